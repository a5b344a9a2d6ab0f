#include "payroll/checks/form_alignment.h"

#include "console/field_editor.h"
#include "console/help.h"
#include "data/record_file.h"
#include "payroll/checks/check_form.h"
#include "report/print_device.h"
#include "report/print_line.h"
#include "report/print_set.h"
#include "report/print_state.h"
#include "services/keys.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kPromptRow = 22;
constexpr int16_t kPromptColumn = 55;
constexpr int16_t kAnswerColumn = 73;
constexpr int16_t kUpperCase = 64;
constexpr int16_t kAlignmentLocation = 81;
constexpr uint8_t kAlignmentHelp = 'A';
constexpr char kPrompt[] = "Alignment Correct   (Y/N)";
constexpr int kPromptLength = sizeof kPrompt - 1;
constexpr uint8_t kFormSet = 1;

enum class Answer { kYes, kNo, kCancel, kOther };

Answer ask() {
  for (;;) {
    print_at(kPromptRow, kPromptColumn, 0, "%s", kPrompt);
    char answer[2] = "N";
    int16_t k = edit_field(kPromptRow, kAnswerColumn, kUpperCase, 1, answer);
    if (k == kKeyHelp) {
      help(0, 0, kAlignmentHelp, 0);
      continue;
    }
    print_at(kPromptRow, kPromptColumn, 0, "%*r", kPromptLength, ' ');
    if (k == kFieldPrevious || k == kFieldEscape) return Answer::kCancel;
    if (answer[0] == 'Y' && answer[1] == '\0') return Answer::kYes;
    if (answer[0] == 'N' && answer[1] == '\0') return Answer::kNo;
    return Answer::kOther;
  }
}

void print_test_form(const CheckRun& run) {
  for (int16_t k = 1; k <= run.layout.form_lines; ++k) {
    for (int16_t i = 0; i < run.layout.across; ++i) print_set(kFormSet, k, kStyleTestPattern);
  }
  ignore_status(write_out_form());
}

// Whether the clerk has typed Escape (the keys typed meanwhile are read as the field
// editor reads them, so that a special key is one key).
bool escape_typed() {
  while (key_waiting()) {
    char no_text[2] = {};
    if (edit_field(kPromptRow, kAnswerColumn, 0, 0, no_text) == kKeyEscape) return true;
  }
  return false;
}

// The printer closed and opened again after a test form, so that the form is handed
// over. False when the test ends: the printer is no printer, or Escape while it is not
// attached.
bool reopen_printer() {
  ignore_status(svc_close_printer());
  const int16_t printer = print_state().printer;
  Status s = svc_open_printer(printer);
  RetryPause pause;
  while (s == kPrinterNotAttached) {
    show_message(kAlignmentLocation, s, "");
    pause.wait();
    if (escape_typed()) return false;
    s = svc_open_printer(printer);
  }
  if (s == kInvalidDevice) {
    show_message(kAlignmentLocation, s, "");
    return false;
  }
  return true;
}

}  // namespace

AlignmentOutcome alignment_test(const CheckRun& run) {
  AlignmentOutcome outcome;
  const uint8_t destination = print_destination();
  if (destination == kToScreen || destination == kToFile) return outcome;
  for (;;) {
    finish_report();
    switch (ask()) {
      case Answer::kCancel:
        ignore_status(svc_close_printer());
        outcome.aligned = false;
        return outcome;
      case Answer::kYes:
        start_print();
        return outcome;
      case Answer::kNo:
        start_print();
        print_test_form(run);
        ++outcome.forms;
        if (destination != kToAuxPort && !reopen_printer()) {
          outcome.aligned = false;
          return outcome;
        }
        break;
      case Answer::kOther:
        show_message(kAlignmentLocation, kInvalidEntry, "");
        break;
    }
  }
}

}  // namespace qx
