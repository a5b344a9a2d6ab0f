/*
 * Opens a company's payroll files in one session, tests each header's count in use against nine
 * tenths of its capacity and joins the warning lines into one text. A header that cannot be read
 * skips only its own file.
 */
#include "qxkit/fill_warnings.h"

#include <algorithm>
#include <cstdint>

#include "data/record_file.h"
#include "qxkit/company_session.h"
#include "qxkit/file_resize.h"
#include "qxkit/kit_dictionary.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_sample.h"

namespace qx::kit {

std::string fill_warnings(const std::string& folder, const std::string& module,
                          const std::string& company) {
  CompanySession s;
  std::string why;
  if (!s.begin(folder, module, company, &why)) return "";
  const std::vector<int> files = payroll_files_with_indexes(s);
  if (!s.open(files, &why)) return "";
  std::string out;
  for (int number : files) {
    // A data file's header and an index header have the counts at the same places.
    FileHeader h{};
    if (!s.header(number, &h, &why) || h.capacity <= 0) continue;
    // Whole-number test: 900 of 1000 gives 9000 against 9000 and no warning, while 901 gives 9010
    // and warns.
    if (int64_t{h.in_use} * 10 <= int64_t{h.capacity} * 9) continue;
    const InstalledFile* f = s.file(number);
    const bool index = f && f->kind == kIndexKind;
    const std::string name = fmt::format("{}{}{:02}.DAT", module, company, number);
    // Widened to 64 bits before doubling, since twice a capacity above 1073741823 does not fit 32
    // bits.
    const int64_t doubled =
        std::min<int64_t>(int64_t{h.capacity} * 2, largest_capacity(f ? f->record_length : 1));
    out += fmt::format(
        "warning: {} is {}% full ({} of {} {} in use); enlarge it before it fills up: qxkit "
        "resize {} {}\n",
        name, int64_t{h.in_use} * 100 / h.capacity, h.in_use, h.capacity,
        index ? "nodes" : "records", name, doubled);
  }
  s.close();
  return out;
}

}  // namespace qx::kit
