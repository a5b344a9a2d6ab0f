// Builders of the installation's own files for tests: the applications table
// UTAPPLTB.DAT and the company files "%4s%2sDS.DAT", as the bytes that go on disk.
// (UTCONFIG.DAT: write_station_file in ansi_station.h; the message file:
// numbered_message_file in shown_messages.h; the path table: path_table_file.)
#ifndef QX_TESTS_SUPPORT_INSTALLATION_FILES_H_
#define QX_TESTS_SUPPORT_INSTALLATION_FILES_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qx::testing {

// One module's record of the applications table: every console works in `company`
// unless `per_console` names another company for a console.
struct ApplicationEntry {
  std::string module;
  std::string company;
  std::map<int, std::string> per_console = {};
};
// The applications table; `last` is the header's last record (the number of entries
// unless a test says otherwise).
std::string applications_table_file(const std::vector<ApplicationEntry>& entries, int last = -1);

// A company file: the descriptor (record 0) with the company code, the name and the
// product title at byte 189; the program locations (record 1, byte k for program k);
// the authorization codes (record 2, entry k for program or function k).
struct CompanyFile {
  std::string code = "01";
  std::string name = "Test Company";
  std::string product_title = "Varnolite+ Payroll";
  std::map<int, uint8_t> locations = {};
  std::map<int, int16_t> codes = {};
};
std::string company_file(const CompanyFile& c);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_INSTALLATION_FILES_H_
