/*
 * Builds file names by formatting a directory prefix, the module, the company and a kind or number
 * into the caller's buffer, which is also the return value so that a call can stand as an
 * argument. Nothing is put between prefix and name, so a prefix has to bring its own closing
 * separator.
 */
#include "data/file_names.h"

#include "base/format.h"
#include "services/environment.h"

namespace qx {

char* dictionary_file_name(char* out, size_t capacity, const char* module, const char* company) {
  // A width of 4 pads a shorter module with spaces on the left but does not cut a longer one.
  format_to_buffer(out, capacity, "%s%4s%2sFR.DAT", env_or_empty("AUSER"), module, company);
  return out;
}

char* data_file_name(char* out, size_t capacity, const char* directory, const char* module,
                     const char* company, int16_t file_number) {
  // For module QXPY, company 01 and file 13 the name ends in QXPY0113.DAT; file 5 would give 05.
  format_to_buffer(out, capacity, "%s%4s%2s%02d.DAT", directory, module, company, file_number);
  return out;
}

char* path_table_file_name(char* out, size_t capacity) {
  format_to_buffer(out, capacity, "%sUTPATHTB.DAT", env_or_empty("AUSER"));
  return out;
}

char* screen_format_map_name(char* out, size_t capacity, const char* module) {
  format_to_buffer(out, capacity, "%s%4sSCFM.DAT", env_or_empty("AFILES"), module);
  return out;
}

char* company_print_layouts_name(char* out, size_t capacity, const char* module,
                                 const char* company) {
  format_to_buffer(out, capacity, "%s%4s%2sPL.DAT", env_or_empty("AUSER"), module, company);
  return out;
}

char* common_print_layouts_name(char* out, size_t capacity, const char* module) {
  format_to_buffer(out, capacity, "%s%4s00PL.DAT", env_or_empty("AFILES"), module);
  return out;
}

char* configuration_file_name(char* out, size_t capacity) {
  format_to_buffer(out, capacity, "%sUTCONFIG.DAT", env_or_empty("AUSER"));
  return out;
}

char* work_file_base_name(char* out, size_t capacity, const char* module, int16_t console) {
  format_to_buffer(out, capacity, "%s%02dWK.DAT", module, console);
  return out;
}

char* open_failure_display_name(char* out, size_t capacity, const char* module, const char* company,
                                int16_t file_number) {
  char number[8];
  // A negative number stands for the dictionary: -1 with QXPY and 01 gives QXPY01FR.DAT.
  if (file_number >= 0) {
    format_to_buffer(number, "%02d", file_number);
  } else {
    format_to_buffer(number, "FR");
  }
  // The precisions cut as well as pad, so the name keeps to 12 characters: a file number 123 would
  // appear as 12.
  format_to_buffer(out, capacity, "%4.4s%2.2s%2.2s.DAT", module, company, number);
  return out;
}

char* record_display_name(char* out, size_t capacity, const char* module, const char* company,
                          int16_t file_number) {
  format_to_buffer(out, capacity, "%s%s%02d.DAT", module, company, file_number);
  return out;
}

char* dictionary_display_name(char* out, size_t capacity, const char* module, const char* company) {
  format_to_buffer(out, capacity, "%s%sFR.DAT", module, company);
  return out;
}

}  // namespace qx
