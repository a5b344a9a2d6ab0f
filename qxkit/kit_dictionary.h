// The data dictionary of a module as the kit describes it, and the files it makes:
// the dictionary file "%s%4s%2sFR.DAT", the empty data files and the empty indexes.
//
// Dictionary file, 148-byte records; record 0 holds the file header, of which offset 12
// is the last record. Records 1 to last are sorted by file number, record type and
// sequence byte; the last record (file byte 255) names the work directory in byte 28.
//   file description (byte 1 = 0):
//     0 file number, 2..3 record length, 4..19 the file's name (zero-terminated; only
//     for people), 20..21 field count, 24..25 shadow-area size, 28 path-table index,
//     31 file kind, 34..47 seven key slots (index file number, key kind)
//   field list (byte 1 = record type 1 or 2):
//     0 file number, 2 sequence, 4..141 up to 23 entries of 6 bytes (field number 2,
//     key role, type letter, length, spare), 146..147 entry count
// Index files are dictionary files too: record length = node size, record-type-1 list =
// the indexed file's key fields in key order.
#ifndef QX_QXKIT_KIT_DICTIONARY_H_
#define QX_QXKIT_KIT_DICTIONARY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxkit/kit_source.h"

namespace qx::kit {

inline constexpr int kDictionaryRecordSize = 148;
inline constexpr int kFieldsPerListRecord = 23;
inline constexpr uint8_t kWorkRecordFile = 255;
inline constexpr char kIndexKind = 'K';  // file kind of the index files
inline constexpr int kIndexHeaderSize = 32;

struct FieldDef {
  uint16_t number = 0;
  char role = ' ';  // 'P', 'S' or ' '
  char type = 'T';
  uint8_t length = 0;
  std::string name;
  std::string initial;  // control fields only; empty = spaces or zero
  Place at;
};

struct KeySlot {
  uint8_t index_file = 0;
  char kind = 'S';
};

struct FileDef {
  uint8_t number = 0;
  std::string name;
  char kind = 'M';
  uint8_t path = 0;
  uint16_t record_length = 0;
  int32_t capacity = 0;           // data records, or index nodes
  std::vector<FieldDef> control;  // record type 1
  std::vector<FieldDef> data;     // record type 2
  std::vector<KeySlot> keys;
  // Index files.
  bool is_index = false;
  uint8_t indexed_file = 0;
  std::vector<uint16_t> key_fields;
  char key_kind = 'S';
  uint16_t key_length = 0;     // K, record number included
  uint16_t node_capacity = 0;  // C
  uint16_t max_height = 0;
  Place at;

  // The field of record type rt (1 or 2) with this number, or null.
  const FieldDef* field(int rt, int number) const;
  // Byte offset of a field within its record type.
  int offset_of(int rt, int number) const;
};

struct Dictionary {
  std::vector<FileDef> files;  // ascending file numbers
  uint8_t work_path = 0;
  Place work_at;

  const FileDef* file(int number) const;
};

// Reads kit/dictionary.kit. Record lengths, key lengths, node sizes and key slots are
// worked out here.
bool parse_dictionary(const SourceFile& source, Dictionary* out, Diagnostics* d);

std::vector<uint8_t> dictionary_image(const Dictionary& dict);
// An empty data file: record 0 = header and the control record's initial values,
// records 1 to capacity free.
std::vector<uint8_t> data_file_image(const FileDef& file);
// An empty index: record 0 = the 32-byte index header, nodes 1 to capacity free.
std::vector<uint8_t> index_file_image(const FileDef& file);
// Record 0 alone of either, for a file whose free records are written without being
// held in memory (a capacity may make a file of many gigabytes).
std::vector<uint8_t> empty_file_record_0(const FileDef& file);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_DICTIONARY_H_
