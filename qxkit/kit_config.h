// The configuration files of an installation: UTCONFIG.DAT (kit/stations.kit),
// UTAPPLTB.DAT (kit/applications.kit), the company file "%s%4s%2sDS.DAT"
// (kit/company.kit) and the path table UTPATHTB.DAT (kit/paths.kit).
//
// UTCONFIG.DAT, 810-byte records: record 0 the file header; record n + 1 the station
// record of console n (services/station_record.h); record 33 + p the record of printer
// p: 0..24 its name, 25 + 15m the start string of print mode m, 175 + 15m its end
// string (zero-terminated, at most 14 bytes).
// UTAPPLTB.DAT, 128-byte records: record 0 the file header (offset 12 = last record);
// record i: 0..4 module code, 5 + 3c the company code of console c.
// Company file, 216-byte records, no header: record 0 the descriptor (0..1 code, 3..33
// name, 34/65/96/127 four texts of 31 bytes, 189..215 product title), record 1 byte k
// the path-table index of program k's directory (0 = not installed), record 2 the
// authorization table (108 big-endian 16-bit codes; 0 = none asked).
// UTPATHTB.DAT, 52-byte records: record 0 the header (offset 12 = last entry);
// entries 1 to last are directory prefixes, zero-terminated.
#ifndef QX_QXKIT_KIT_CONFIG_H_
#define QX_QXKIT_KIT_CONFIG_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "qxkit/kit_source.h"

namespace qx::kit {

inline constexpr int kConsoles = 32;
inline constexpr int kPrinterRecordBase = 33;
inline constexpr int kPrinters = 8;  // printers 0 to 7 (7 is the highest of any OS type)
inline constexpr int kModeStringSize = 15;
inline constexpr int kApplicationRecordSize = 128;
inline constexpr int kCompanyRecordSize = 216;
inline constexpr int kAuthorizationEntries = 108;
inline constexpr int kReprintAuthorization = 103;
inline constexpr int kFirstAuthorizedFunction = 100;
inline constexpr int kLastAuthorizedFunction = 104;
// The functions of entries 100 to 104, as the kit and qxkit codes name them.
inline constexpr const char* kAuthorizationFunctions[] = {"clear", "purge", "delete", "reprint",
                                                          "system manager"};
inline constexpr int kPathRecordSize = 52;

// The date text of the two-century calendar: MM/DD/YY for 1900 to 1999, MM.DD.YY for
// 2000 to 2099.
std::string date_text(const LocalTime& t);

// The entry of the authorization table that a key names: a program number (0 to 99 and
// the unused 105 to 107) or a function's name; -1 for anything else.
int authorization_entry(const std::string& key);

bool parse_stations(const SourceFile& source, const std::string& working_date,
                    std::vector<uint8_t>* image, Diagnostics* d);

bool parse_applications(const SourceFile& source, std::vector<uint8_t>* image,
                        std::vector<std::string>* modules, Diagnostics* d);

struct Company {
  std::string code;
  std::vector<uint8_t> image;      // three 216-byte records
  std::vector<int> programs;       // installed program numbers
  std::vector<uint8_t> locations;  // path-table indexes used by them
  int reprint_code = 0;
};

bool parse_company(const SourceFile& source, Company* out, Diagnostics* d);

struct PathEntry {
  int index = 0;
  std::string pattern;  // with {DIR}, {AUSER}, {APROGS}, {AFILES}
  Place at;
};

bool parse_paths(const SourceFile& source, std::vector<PathEntry>* out, Diagnostics* d);
std::vector<uint8_t> path_table_image(const std::vector<std::string>& entries);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_CONFIG_H_
