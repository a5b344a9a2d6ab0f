// A company with years of history for the benchmarks of the reports of one pay period:
// employees paid every two weeks, each period's checks with their detail lines, all
// printed but those of the last period, which is the check run at hand.
//
// The records go in through the system's own record layer (the kit's payroll writer:
// record_op adds, which keep every index by the index code itself, as the stations
// keep them); a file larger than the kit installs is enlarged first as `qxkit resize`
// enlarges it. Every index is then checked as `qxkit index check` checks it.
//
//   HistoryShape shape;             // 2,000 employees, 260 periods (ten years)
//   HistoryFacts facts;
//   make_history_company(folder, shape, &facts, &why);
//
// A company "of one period" is the same company with only that period's checks kept
// (first_kept = last_kept): the yardstick of a report of that period.
#ifndef QX_BENCH_HISTORY_COMPANY_H_
#define QX_BENCH_HISTORY_COMPANY_H_

#include <cstdint>
#include <string>

namespace qx::bench {

struct HistoryShape {
  int employees = 2000;
  int periods = 260;     // two weeks each, the last one ending on `last_period_date`
  int first_kept = 1;    // only the checks of periods first_kept to last_kept are written
  int last_kept = 260;   // (1 = the oldest period)
  std::string last_period_date = "03.13.26";  // a Friday; the working date is 03.15.26
};

struct HistoryFacts {
  int32_t checks = 0;
  int64_t details = 0;
  int32_t first_period_date = 0;   // day numbers of the oldest and the last period
  int32_t last_period_date = 0;
  int32_t report_period_date = 0;  // the last printed period, whose reports are measured
  std::string next_check_number;   // the first number of the run: after the last printed
  double seconds = 0;              // the time the company took to make
};

// The day number of period p (1 = the oldest) of the shape.
int32_t period_date(const HistoryShape& shape, int p);

// Installs the kit into `folder` (made afresh) and writes the company. False with *why
// set when that fails.
bool make_history_company(const std::string& folder, const HistoryShape& shape,
                          HistoryFacts* facts, std::string* why);

}  // namespace qx::bench

#endif  // QX_BENCH_HISTORY_COMPANY_H_
