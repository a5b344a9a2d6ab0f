// qxkit sample: fills the company of an installation with the sample company
// (qxkit/sample_company.h), through the record layer. Only an empty company is filled.
// The files are kept before the first record is written; when anything fails on the way
// (a full file, a failing disk) they are put back as they were, so the company is
// either filled completely or left untouched. Every index is read through afterwards.
#ifndef QX_QXKIT_KIT_SAMPLE_H_
#define QX_QXKIT_KIT_SAMPLE_H_

#include <string>
#include <vector>

#include "qxkit/sample_company.h"

namespace qx::kit {

struct SampleCounts {
  int employees = 0, pay_types = 0, deduction_types = 0, unions = 0;
  int checks = 0, printed = 0, manual = 0, voided = 0, to_print = 0;
  int lines = 0, period_records = 0;
};

// What a company of the sample needs, record by record.
SampleCounts count_sample(const Payroll& c);

// The data files the payroll records go into, and their indexes.
std::vector<int> payroll_files_with_indexes(const class CompanySession& s);

bool fill_sample_company(const std::string& folder, const std::string& module,
                         const std::string& company, const SampleOptions& options,
                         SampleCounts* counts, std::string* why);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_SAMPLE_H_
