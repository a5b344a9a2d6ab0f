/*
 * Runs the union report in two passes through the same entry: the first asks the options, collects
 * the lines and goes off to the sort; the second finds the sorted work file before the menu
 * appears and prints it. The entry resets the state each time, so the run's options reach the
 * second pass in the work file's header.
 */
#include "payroll/register/union_report.h"

#include "console/menu.h"
#include "console/screen_header.h"
#include "data/screen_formats.h"
#include "payroll/register/union_collect.h"
#include "payroll/register/union_options.h"
#include "payroll/register/union_print.h"
#include "payroll/register/union_work_file.h"
#include "payroll/register/work_file.h"
#include "program/program_start_up.h"
#include "services/program_context.h"
#include "services/services.h"
#include "values/screen_layout.h"

namespace qx {
namespace {

constexpr char kTitle[] = "Union Report";
constexpr char kModule[] = "QXPY";
constexpr char kVersion[] = "02.00";
constexpr uint8_t kProgramScreen = 1;
constexpr uint8_t kCollectingScreen = 11;

// The empty first slot makes a choice equal to its index; the count given to menu leaves it out.
constexpr const char* kMenuItems[] = {nullptr, "Audit", "Report"};
constexpr int16_t kAuditItem = 1;
constexpr int16_t kReportItem = 2;

constexpr WorkFileForm kUnionWorkFile{kUnionProgram, kUnionTagOffset, kUnionRecordSize,
                                      kUnionRecordSize};

}  // namespace

void show_union_screen() {
  screen_header(kHeaderResetAndDraw);
  ignore_status(paint_screen(kProgramScreen));
}

void run_union_report(UnionState& state, UnionMode mode) {
  if (ask_union_options(state, mode)) {
    ignore_status(paint_screen(kCollectingScreen));
    collect_and_sort(state);  // on to the sort, which does not come back
  }
  show_union_screen();
}

void print_leftover_union_report(UnionState& state) {
  uint8_t record[kUnionRecordSize];
  int16_t work = -1;
  int32_t count = 0;
  if (take_leftover_work_file(kUnionWorkFile, union_record_check(), record, &work, &count) !=
      LeftoverWorkFile::kOwn) {
    return;
  }
  // From here the open work file has to be closed and deleted on either path: below when it is
  // empty, otherwise by print_union_report.
  UnionHeader header = decode_union_header(record);
  if (header.count == 0) {  // begun, and no line written
    ignore_status(svc_close_file(work));
    ignore_status(delete_work_file());
    return;
  }
  print_union_report(state, work, header);
}

int16_t union_report_entry() {
  set_program_context(kTitle, kModule, kVersion, kUnionProgram);
  program_start_up();
  ignore_status(load_screen_formats());
  UnionState& state = union_state();
  // Reset before the files are opened, as a later reset would wipe their handles.
  state = UnionState{};
  open_union_files(state);
  bind_union_options(state);
  // Before the menu, because a new run writes the same work file; after the files are opened,
  // because printing reads the records its lines point to.
  print_leftover_union_report(state);
  show_union_screen();
  for (;;) {
    screen_header(kCollectingScreen);  // its area blanked before each menu
    int16_t choice = menu(kMenuItems, 2, kProgramMenu);
    if (choice == kAuditItem) run_union_report(state, UnionMode::kAudit);
    if (choice == kReportItem) run_union_report(state, UnionMode::kReport);
  }
}

}  // namespace qx
