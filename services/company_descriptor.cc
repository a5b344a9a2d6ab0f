// The company descriptor of the running program: record 0 of the company file.
#include <cstring>

#include "services/company_file.h"
#include "services/program_context.h"
#include "services/services.h"

namespace qx {
namespace {

uint8_t g_descriptor[kCompanyRecordSize + 1];  // one byte more: the name always ends

// Looks at the last two of at most four characters, so "UTIL" matches and "AVIK" does not; a code
// shorter than two never does.
bool is_utility_module(const char* module) {
  size_t n = strnlen(module, 4);
  return n >= 2 && module[n - 2] == 'I' && module[n - 1] == 'L';
}

}  // namespace

uint8_t* company_descriptor() { return g_descriptor; }

const char* company_name() {
  return reinterpret_cast<const char*>(g_descriptor + kCompanyNameOffset);
}

Status load_company_descriptor(const char* module, const char* company) {
  // Clearing first means that a failed open or read leaves an empty descriptor and name, not those
  // of the previous company.
  std::memset(g_descriptor, 0, sizeof g_descriptor);
  if (is_utility_module(module)) {
    std::memcpy(g_descriptor, "00", 2);
    std::strcpy(reinterpret_cast<char*>(g_descriptor + kCompanyNameOffset), "Vexar Systems, Inc.");
    std::memcpy(program_context().company, "00", 3);
    return kOk;
  }
  // Three characters take in the NUL, so only exactly "00" skips the file.
  if (std::strncmp(company, "00", 3) == 0) return kOk;
  int16_t file;
  Status s = open_company_file(module, company, &file);
  if (s != kOk) return s;
  uint8_t record[kCompanyRecordSize];
  s = svc_read_block(record, kCompanyDescriptorRecord, kCompanyRecordSize, file);
  // Copies only a complete record; the extra last byte stays 0 and ends the name.
  if (s == kOk) std::memcpy(g_descriptor, record, kCompanyRecordSize);
  ignore_status(svc_close_file(file));
  return s;
}

}  // namespace qx
