// The one place where the names of the product's files are built: the file names that
// the data layer opens and the short names that messages quote.
//
//   data dictionary          "%s%4s%2sFR.DAT"    AUSER, module, company
//   data file                "%s%4s%2s%02d.DAT"  path-table directory, module, company, number
//   path table               "%sUTPATHTB.DAT"    AUSER
//   screen format map        "%s%4sSCFM.DAT"     AFILES, module
//   company print layouts    "%s%4s%2sPL.DAT"    AUSER, module, company
//   common print layouts     "%s%4s00PL.DAT"     AFILES, module
//   console work file        "%s%02dWK.DAT"      module, console (behind the work directory)
//   station configuration    "%sUTCONFIG.DAT"    AUSER
//
// Display names in messages:
//   open failures            "%4.4s%2.2s%2.2s.DAT"  module, company, "%02d" of the number or "FR"
//   record and field errors  "%s%s%02d.DAT"         module, company, file number
//   dictionary (work files)  "%s%sFR.DAT"           module, company
//   path table               "UTPATHTB.DAT"
//
// Directory prefixes (the environment's, at most 68 characters, and path-table
// entries, at most 51) are put in front unchanged; every name fits kFileNameSize.
#ifndef QX_DATA_FILE_NAMES_H_
#define QX_DATA_FILE_NAMES_H_

#include <cstddef>
#include <cstdint>

namespace qx {

inline constexpr size_t kFileNameSize = 128;
inline constexpr size_t kDisplayNameSize = 24;
inline constexpr char kPathTableDisplayName[] = "UTPATHTB.DAT";

// Every builder writes a NUL-terminated name into `out` of `capacity` bytes (cut to
// fit) and returns `out`.
char* dictionary_file_name(char* out, size_t capacity, const char* module, const char* company);
char* data_file_name(char* out, size_t capacity, const char* directory, const char* module,
                     const char* company, int16_t file_number);
char* path_table_file_name(char* out, size_t capacity);
char* screen_format_map_name(char* out, size_t capacity, const char* module);
char* company_print_layouts_name(char* out, size_t capacity, const char* module,
                                 const char* company);
char* common_print_layouts_name(char* out, size_t capacity, const char* module);
char* configuration_file_name(char* out, size_t capacity);
// The console's work file without its directory.
char* work_file_base_name(char* out, size_t capacity, const char* module, int16_t console);

// Open failures: the data file's name, or the dictionary's when file_number is negative.
char* open_failure_display_name(char* out, size_t capacity, const char* module, const char* company,
                                int16_t file_number);
char* record_display_name(char* out, size_t capacity, const char* module, const char* company,
                          int16_t file_number);
char* dictionary_display_name(char* out, size_t capacity, const char* module, const char* company);

}  // namespace qx

#endif  // QX_DATA_FILE_NAMES_H_
