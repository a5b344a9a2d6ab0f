// Opening a program's company files: one forward pass over the data dictionary builds
// each file's field descriptors and record buffer, then the directories are resolved
// through the path table and the data files opened into the open-file table.
//
// Dictionary "%s%4s%2sFR.DAT", 148-byte records sorted by file number, record type and
// sequence; the header's fourth number is the last record (the work directory's).
//   File description (record type 0):
//     0 file number   2 record length (16)   20 field count (16)   24 shadow size (16)
//     28 path-table index   31 file kind ('M' has a record buffer)
//     34 seven key slots: index file number (0 ends), key kind
//   Field list (record type 1 control record, 2 data records):
//     0 file number   1 record type   2 sequence (0 first)   146 entry count (16, <= 23)
//     4 entries of 6 bytes: field number (16), key role, type letter, length, unused
#include "data/dictionary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "base/byte_order.h"
#include "base/format.h"
#include "data/chaining.h"
#include "data/field_access.h"
#include "data/file_names.h"
#include "data/path_table.h"
#include "data/record_file.h"
#include "services/fatal_exit.h"
#include "services/heap.h"
#include "services/messages.h"
#include "services/open_file_table.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kOpenLocation = 102;
constexpr int kEntriesPerList = 23;
constexpr int kFieldEntrySize = 6;
constexpr uint8_t kInquiry = 1;

// What the working area holds for one file of the list until it is open.
struct PendingFile {
  int16_t listed_number;  // as the list gives it: negative for an optional file
  OpenFileEntry table;    // the fields of its open-file table entry
  uint8_t* record_buffer;
  uint16_t shadow_size;
  uint8_t path_index;
  bool opened;
  char path[kPathEntrySize];
};

// The state of one call of open_company_files, which report_open_failure works on.
struct OpenRun {
  PendingFile* files = nullptr;
  int count = 0;
  Status last_status = kOk;
  char module[5] = "";
  char company[3] = "";
};

OpenRun& run() {
  static OpenRun r;
  return r;
}

void* allocate_or_exit(size_t size) {
  void* p = size <= UINT16_MAX ? heap_allocate(static_cast<uint16_t>(size)) : nullptr;
  if (!p)
    out_of_memory_exit(kOpenLocation, static_cast<uint16_t>(std::min<size_t>(size, UINT16_MAX)));
  return p;
}

void release(void* block) {
  if (block) heap_release(block);
}

// ---- The working area ----------------------------------------------------------

void begin_run(const char* module, const char* company, int count) {
  OpenRun& r = run();
  r = OpenRun{};
  format_to_buffer(r.module, "%s", module);
  format_to_buffer(r.company, "%s", company);
  r.files = static_cast<PendingFile*>(allocate_or_exit(sizeof(PendingFile) * size_t(count)));
  for (int i = 0; i < count; ++i) new (&r.files[i]) PendingFile{};
  r.count = count;
}

// Gives back the descriptors and record buffer of a file that was not opened.
void release_unopened(PendingFile& f) {
  if (f.opened) return;
  release(f.table.fields);
  release(f.record_buffer);
  f.table.fields = nullptr;
  f.record_buffer = nullptr;
}

void release_working_area() {
  OpenRun& r = run();
  release(r.files);
  r.files = nullptr;
  r.count = 0;
}

// ---- Reading the dictionary ----------------------------------------------------

// The record of the dictionary in hand: its number and bytes.
struct DictionaryCursor {
  int16_t handle = -1;
  int32_t last = 0;  // the header's last record: the work directory's, never a field list
  int32_t low = 1;   // where the next search starts
  int32_t at = 0;    // number of the record in `record`, 0 when none
  uint8_t record[kDictionaryRecordSize];
};

Status open_dictionary(DictionaryCursor* d) {
  char name[kFileNameSize];
  dictionary_file_name(name, sizeof name, run().module, run().company);
  Status s = svc_open_file(name, 0, &d->handle);
  if (s != kOk) return s;
  uint8_t header[kFileHeaderSize];
  s = svc_read_block(header, 0, kFileHeaderSize, d->handle);
  if (s == kOk) d->last = get_be32s(header + 12);
  return s;
}

void close_dictionary(DictionaryCursor* d) {
  ignore_status(svc_close_file(d->handle));
  d->handle = -1;
}

// Sets up the file's table fields, its descriptor array and, for kind 'M', its record
// buffer from the description record in hand. A record length below the file header's
// 16 bytes is refused.
Status describe_file(const uint8_t* rec, uint8_t access_mode, PendingFile* f) {
  OpenFileEntry& t = f->table;
  t.file_number = rec[0];
  t.record_length = get_be16(rec + 2);
  t.access_mode = access_mode;
  t.kind = rec[31];
  std::memcpy(t.module, run().module, sizeof t.module);
  std::memcpy(t.company, run().company, sizeof t.company);
  for (int k = 0; k < kKeySlotCount; ++k) {
    t.key_slots[k] = KeySlot{rec[34 + 2 * k], rec[35 + 2 * k]};
  }
  f->path_index = rec[28];
  if (t.record_length < kFileHeaderSize) return kDictionaryInvalid;
  size_t field_count = get_be16(rec + 20);
  t.fields =
      static_cast<FieldDescriptor*>(allocate_or_exit(sizeof(FieldDescriptor) * (field_count + 1)));
  for (size_t i = 0; i <= field_count; ++i) {
    new (&t.fields[i]) FieldDescriptor{nullptr, nullptr, -1, 0xFF, 0xFF, 0xFF, kNoShadow};
  }
  if (t.kind == 'M') {
    f->shadow_size = access_mode == kInquiry ? 0 : get_be16(rec + 24);
    size_t size = size_t{t.record_length} + f->shadow_size;
    f->record_buffer = static_cast<uint8_t*>(allocate_or_exit(size));
    std::memset(f->record_buffer, 0, size);
  }
  return kOk;
}

// Where the next field of a file goes: its descriptor and, for kind 'M', its bytes.
struct FieldCursor {
  size_t next = 0;      // next descriptor to fill
  size_t capacity = 0;  // descriptors announced by the description record
  uint8_t* data = nullptr;
  uint8_t* shadow = nullptr;
};

// Fills descriptors from one field list record. More entries than the file announced,
// a field past the end of the record, a shadow copy past the shadow area or a numeric
// field shorter than its form make the dictionary invalid.
Status add_field_list(const uint8_t* rec, PendingFile* f, FieldCursor* c) {
  OpenFileEntry& t = f->table;
  bool bound = t.kind == 'M';
  uint8_t* record_end = f->record_buffer + (bound ? t.record_length : 0);
  uint8_t* shadow_end = record_end + (bound ? f->shadow_size : 0);
  if (bound && rec[2] == 0) {
    c->data = f->record_buffer;
    c->shadow = record_end;
  }
  int count = std::min<int>(get_be16(rec + 146), kEntriesPerList);
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = rec + 4 + kFieldEntrySize * i;
    if (c->next >= c->capacity) return kDictionaryInvalid;
    FieldDescriptor& d = t.fields[c->next++];
    d.record_type = rec[1];
    d.field_number = get_be16s(e);
    d.type_letter = e[3];
    d.length = e[4];
    if (!bound) continue;
    if (d.length < numeric_form_width(d.type_letter)) return kDictionaryInvalid;
    d.change_flag = kNoShadow;
    d.shadow = nullptr;
    if (t.access_mode != kInquiry && (e[2] == 'P' || e[2] == 'S')) {
      if (shadow_end - c->shadow < d.length) return kDictionaryInvalid;
      d.change_flag = e[2] == 'P' ? kShadowKept : kUnchanged;
      d.shadow = c->shadow;
      c->shadow += d.length;
    }
    if (record_end - c->data < d.length) return kDictionaryInvalid;
    d.data = c->data;
    c->data += d.length;
  }
  return kOk;
}

// Reads the file's field list records, which follow its description record, until a
// record of another file or the dictionary's last record.
Status read_field_lists(DictionaryCursor* d, PendingFile* f) {
  FieldCursor c{0, get_be16(d->record + 20), f->record_buffer,
                f->record_buffer ? f->record_buffer + f->table.record_length : nullptr};
  uint8_t number = d->record[0];
  for (int32_t next = d->at + 1; next < d->last; ++next) {
    Status s = svc_read_block(d->record, next, kDictionaryRecordSize, d->handle);
    if (s != kOk) {
      d->at = 0;
      return s;
    }
    d->at = next;
    if (d->record[0] != number) break;
    if (Status v = add_field_list(d->record, f, &c); v != kOk) return v;
  }
  return kOk;
}

// Finds the file's description record (unless it is in hand already) and builds the
// file from it and its field lists. Returns 0, or what open_company_files returns.
int16_t load_file(DictionaryCursor* d, const FileOpenEntry& entry, PendingFile* f) {
  int16_t positive = static_cast<int16_t>(std::abs(int{entry.file_number}));
  uint8_t key[2] = {static_cast<uint8_t>(positive & 0xFF), 0};
  if (!(d->at > 0 && d->record[0] == key[0] && d->record[1] == 0)) {
    // A read that fails names the dictionary; a file it lacks is named itself.
    char dictionary[kDisplayNameSize];
    open_failure_display_name(dictionary, sizeof dictionary, run().module, run().company, -1);
    int32_t found = 0;
    Status searched = search_sorted_file(d->low, d->last, key, 2, d->record,
                                         kDictionaryRecordSize, 0, d->handle, kOpenLocation, 0,
                                         &found, dictionary);
    if (searched == kOk && found == 0) {
      char file[kDisplayNameSize];
      open_failure_display_name(file, sizeof file, run().module, run().company, positive);
      show_message(kOpenLocation, kFileNotInDictionary, file);
    }
    if (found == 0) {
      run().last_status = searched;
      close_dictionary(d);
      return report_open_failure(positive, kOpenStageNotInDictionary);
    }
    d->low = found;
    d->at = found;
  }
  Status s = describe_file(d->record, entry.access_mode, f);
  if (s == kOk) s = read_field_lists(d, f);
  if (s != kOk) {
    run().last_status = s;
    close_dictionary(d);
    return report_open_failure(entry.file_number, kOpenStageDictionaryRecord);
  }
  return kOk;
}

// ---- Directories and data files ------------------------------------------------

int16_t resolve_directories() {
  OpenRun& r = run();
  for (int i = 0; i < r.count; ++i) {
    PendingFile& f = r.files[i];
    if (i > 0 && f.path_index == r.files[i - 1].path_index) {
      std::memcpy(f.path, r.files[i - 1].path, sizeof f.path);
      continue;
    }
    Status s = lookup_path(f.path_index, f.path);
    if (s != kOk) {
      r.last_status = s;
      return report_open_failure(f.listed_number, kOpenStageDictionaryRecord);
    }
  }
  return kOk;
}

int16_t open_data_files(const FileOpenEntry* list) {
  OpenRun& r = run();
  for (int i = 0; i < r.count; ++i) {
    PendingFile& f = r.files[i];
    char name[kFileNameSize];
    data_file_name(name, sizeof name, f.path, r.module, r.company, f.table.file_number);
    int16_t handle = -1;
    Status s = svc_open_file(name, list[i].open_mode, &handle);
    if (list[i].handle) *list[i].handle = s == kOk ? handle : -1;
    if (s != kOk) {
      r.last_status = s;
      return report_open_failure(f.listed_number, kOpenStageDataFile);
    }
    open_file_entry(handle) = f.table;
    f.opened = true;
  }
  return kOk;
}

int count_entries(const FileOpenEntry* list) {
  int n = 0;
  while (list[n].file_number != 0) ++n;
  return n;
}

}  // namespace

Status open_company_files(const char* module, const char* company, const FileOpenEntry* list) {
  int count = count_entries(list);
  if (count == 0) return kOk;
  begin_run(module, company, count);
  OpenRun& r = run();
  // Every handle variable says -1 until its file is open, also those of the files after
  // an optional one that fails, which the program goes on without.
  for (int i = 0; i < count; ++i) {
    if (list[i].handle) *list[i].handle = -1;
  }
  DictionaryCursor d;
  if (Status s = open_dictionary(&d); s != kOk) {
    r.last_status = s;
    close_dictionary(&d);
    return report_open_failure(list[0].file_number, kOpenStageDictionary);
  }
  for (int i = 0; i < count; ++i) {
    r.files[i].listed_number = list[i].file_number;
    if (int16_t failed = load_file(&d, list[i], &r.files[i]); failed != kOk) return failed;
  }
  close_dictionary(&d);
  if (int16_t failed = resolve_directories(); failed != kOk) return failed;
  if (int16_t failed = open_data_files(list); failed != kOk) return failed;
  release_working_area();
  return kOk;
}

int16_t report_open_failure(int16_t file_number, int16_t stage) {
  OpenRun& r = run();
  if (stage == kOpenStageDictionary && file_number < 0) {
    release_working_area();
    return r.last_status;
  }
  char name[kDisplayNameSize];
  int16_t shown_number =
      stage == kOpenStageDataFile ? static_cast<int16_t>(std::abs(int{file_number})) : -1;
  open_failure_display_name(name, sizeof name, r.module, r.company, shown_number);
  show_message(kOpenLocation, r.last_status == -1 ? Status{kNoDataDirectory} : r.last_status, name);
  if (file_number < 0) {
    // Nothing half-built stays behind: the files that were not opened give back their
    // descriptors and record buffers.
    for (int i = 0; i < r.count; ++i) release_unopened(r.files[i]);
    release_working_area();
    return -1;
  }
  char menu[] = "P00";
  chain_to_program(menu);
}

}  // namespace qx
