// Makes the company with years of history in a folder, for a look at it with the
// stations (scripts/start.sh FOLDER) or for the period benchmarks to reuse
// (QX_HISTORY_FOLDER):
//   build/release/bench/history_company FOLDER [EMPLOYEES [PERIODS]]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/history_company.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: %s FOLDER [EMPLOYEES [PERIODS]]\n", argv[0]);
    return 2;
  }
  qx::bench::HistoryShape shape;
  if (argc > 2) shape.employees = std::atoi(argv[2]);
  if (argc > 3) shape.periods = shape.last_kept = std::atoi(argv[3]);
  if (shape.employees < 1 || shape.periods < 2) {
    std::fprintf(stderr, "%s: at least one employee and two periods\n", argv[0]);
    return 2;
  }
  qx::bench::HistoryFacts facts;
  std::string why;
  if (!qx::bench::make_history_company(argv[1], shape, &facts, &why)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], why.c_str());
    return 1;
  }
  std::printf("%s: %d employees, %ld checks, %lld detail lines in %.1f s; the check run "
              "starts at %s\n",
              argv[1], shape.employees, static_cast<long>(facts.checks),
              static_cast<long long>(facts.details), facts.seconds,
              facts.next_check_number.c_str());
  return 0;
}
