// The company a console works in for a module, from the applications table
// UTAPPLTB.DAT.
#include <cstring>

#include "base/byte_order.h"
#include "base/format.h"
#include "services/applications_table.h"
#include "services/environment.h"
#include "services/message_line.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr char kApplicationsFile[] = "UTAPPLTB.DAT";
constexpr int16_t kCompanyLocation = 91;
constexpr int kModuleField = 5;
constexpr int kCompanyEntryOffset = 5;
constexpr int kCompanyEntrySize = 3;

bool same_module(const uint8_t* record, const char* module) {
  char stored[kModuleField + 1] = {};
  std::memcpy(stored, record, kModuleField);
  return std::strncmp(stored, module, kModuleField) == 0;
}

// Reads records 1 to the last for the module's entry; 0 with the company set,
// kNoCompany when no record names the module, or the failing read's status.
Status find_module_entry(int16_t file, const char* module, char* company) {
  uint8_t header[16];
  Status s = svc_read_block(header, 0, sizeof header, file);
  if (s != kOk) return s;
  int32_t last = get_be32s(header + 12);
  uint8_t record[kApplicationRecordSize];
  for (int32_t i = 1; i <= last; ++i) {
    s = svc_read_block(record, i, kApplicationRecordSize, file);
    if (s != kOk) return s;
    if (!same_module(record, module)) continue;
    const uint8_t* entry = record + kCompanyEntryOffset + kCompanyEntrySize * console_number();
    std::memcpy(company, entry, kCompanyEntrySize - 1);
    company[kCompanyEntrySize - 1] = '\0';
    return kOk;
  }
  return kNoCompany;
}

void report_failure(Status s, const char* module) {
  if (message_line_flag()) return;
  if (s == kNoCompany) {
    // A module menu without a company stays silent.
    if (std::strcmp(module, "AVIK") == 0 || program_context().program_number != 0) {
      show_message(kCompanyLocation, kNoCompanyForConsole, kApplicationsFile);
    }
    return;
  }
  show_message(kCompanyLocation, s, kApplicationsFile);
}

}  // namespace

Status company_for_console(const char* module, char* company) {
  char name[128];
  format_to_buffer(name, "%s%s", env_or_empty("AUSER"), kApplicationsFile);
  int16_t file;
  Status s = svc_open_file(name, 0, &file);
  if (s == kNotFound) s = kNoCompany;
  if (s == kOk) {
    s = find_module_entry(file, module, company);
    ignore_status(svc_close_file(file));
  }
  if (s != kOk) report_failure(s, module);
  return s;
}

}  // namespace qx
