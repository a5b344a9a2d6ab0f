/*
 * Builds the company file's name in two steps, base name then directory, and opens it by the full
 * name.
 */
#include "services/company_file.h"

#include "base/format.h"
#include "services/environment.h"
#include "services/services.h"

namespace qx {

char* company_file_base_name(char* out, size_t capacity, const char* module,
                             const char* company) {
  // "UTIL" and "01" give "UTIL01DS.DAT"; a shorter module code is padded with spaces on the left.
  format_to_buffer(out, capacity, "%4s%2sDS.DAT", module, company);
  return out;
}

char* company_file_name(char* out, size_t capacity, const char* module, const char* company) {
  char base[kCompanyFileNameSize];
  company_file_base_name(base, sizeof base, module, company);
  // No separator is put in between, so AUSER must end with its own.
  format_to_buffer(out, capacity, "%s%s", env_or_empty("AUSER"), base);
  return out;
}

Status open_company_file(const char* module, const char* company, int16_t* handle) {
  char name[kCompanyFileNameSize];
  company_file_name(name, sizeof name, module, company);
  return svc_open_file(name, 0, handle);
}

}  // namespace qx
