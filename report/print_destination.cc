#include "report/print_destination.h"

#include <cstring>

#include "base/text_helpers.h"
#include "console/field_editor.h"
#include "console/help.h"
#include "platform/platform.h"
#include "report/print_device.h"
#include "report/print_file_check.h"
#include "report/print_failure.h"
#include "report/print_state.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/services.h"
#include "services/signal_hold.h"

namespace qx {

namespace {

constexpr int16_t kPromptRow = 22;
constexpr int16_t kDialogueLocation = 69;
constexpr int16_t kUpperCase = 64;
constexpr int16_t kHelp = -1;
constexpr int16_t kWaitForever = 32767;
constexpr int kPrinterRetryPauseMs = 10;
// The file name: a long field from column 10 to 78 of row 22, taking names as long as
// the system can open.
constexpr int16_t kFileNameColumn = 10;
constexpr int16_t kFileNameWidth = 69;
// A name on a line of its own in a message window, and in the confirmation line.
constexpr int kWindowNameWidth = 60;
constexpr int kSelectedNameWidth = 64;  // "File %s Selected." in 79 columns

constexpr char kDestinationPrompt[] =
    "Select- Screen,Printer,Compressed,Aux Port,File,Mode   (S,P,C,A,F,Mode(0-9))";

enum class Step { kAsk, kDone, kCancelled };

// The library's help entries of this dialogue (kind letters of UTILHELP.DAT).
void show_help(char entry) { help(0, 0, static_cast<uint8_t>(entry), 0); }

// Shows the prompt on a cleared row 22 and edits the answer after it. Escape backs
// out as Up does: both give 45.
int16_t ask(const char* prompt, int16_t column, int16_t flags, int16_t length, char* text) {
  blank_line(kPromptRow);
  print_at(kPromptRow, 0, 0, "%s", prompt);
  int16_t k = edit_field(kPromptRow, column, flags, length, text);
  return k == kFieldEscape ? int16_t{kSelectionCancelled} : k;
}

// The same with the long field of a file name.
int16_t ask_name(const char* prompt, char* text) {
  blank_line(kPromptRow);
  print_at(kPromptRow, 0, 0, "%s", prompt);
  int16_t k = edit_long_field(kPromptRow, kFileNameColumn, 0, kFileNameWidth, kPathLimit, text);
  return k == kFieldEscape ? int16_t{kSelectionCancelled} : k;
}

void confirm(const char* text) {
  blank_line(kPromptRow);
  print_at(kPromptRow, 0, 0, "%s", text);
}

void invalid_entry() { show_message(kDialogueLocation, kInvalidEntry, ""); }

// The printer number of the answer: its digits, with blanks before or after them; an
// empty answer is printer 0. -1 for anything else (a letter, a sign): "A" is no
// printer, not printer 0.
int32_t printer_number(const char* answer) {
  const char* p = answer;
  while (*p == ' ') ++p;
  int32_t n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) n = n * 10 + (*p - '0');
  while (*p == ' ') ++p;
  return *p == '\0' ? n : -1;
}

// Asks for the printer number while there is more than one printer to choose from.
// Returns the number, or -1 when the user cancelled.
int16_t ask_printer_number(char* answer) {
  int16_t highest = highest_printer();
  char prompt[40];
  format_to_buffer(prompt, "Printer No.    (0-%d)", highest);
  for (;;) {
    int16_t k = ask(prompt, 12, kUpperCase, 2, answer);
    if (k == kHelp) {
      show_help('N');
      continue;
    }
    if (k == kSelectionCancelled) return -1;
    int32_t n = printer_number(answer);
    if (n < 0 || n > highest) {
      invalid_entry();
      continue;
    }
    return static_cast<int16_t>(n);
  }
}

// A printer that cannot be opened is shown with what its open met: 10 while another
// station's job holds its device, 437 (with the device, where it prints and why) when
// it cannot be opened at all.
void show_open_failure(Status s) {
  char text[128] = "";
  bool described = describe_printer_failure(text, sizeof text);
  show_message(kDialogueLocation, s == kInvalidDevice && described ? kPrinterOpenFailed : s, text);
}

// Opens the printer, offering to wait while it cannot be opened. False when the user
// declined to wait (or cancelled).
bool open_printer(int16_t printer) {
  int16_t retries = 0;
  Status s = svc_open_printer(printer);
  while (s != kOk) {
    if (retries > 0) {
      act_on_noted_signal();  // a long wait for a printer is a safe point
      platform().sleep_milliseconds(kPrinterRetryPauseMs);
      --retries;
      s = svc_open_printer(printer);
      continue;
    }
    show_open_failure(s);
    char answer[2] = "";
    int16_t k = ask("Do You Want To Wait   (Y/N)", 20, kUpperCase, 1, answer);
    if (k == kHelp) {
      show_help('T');
    } else if (k != kSelectionCancelled && answer[0] == 'Y') {
      retries = kWaitForever;
    } else {
      return false;
    }
    s = svc_open_printer(printer);
  }
  return true;
}

// Destinations P and C: the printer number, its open and the confirmation.
Step printer_dialogue() {
  PrintState& p = print_state();
  int16_t printer = kPrinterNotAsked;
  char answer[3] = "";
  if (highest_printer() > 1) {
    for (;;) {
      printer = ask_printer_number(answer);
      if (printer < 0) return Step::kAsk;
      if (open_printer(printer)) break;
    }
  }
  p.printer = printer == kPrinterNotAsked ? 0 : printer;
  char suffix[16] = "";
  if (print_destination() == kToPrintMode) {
    if (p.print_mode != 0) {
      format_to_buffer(suffix, " Mode %d", p.print_mode);
    } else {
      format_to_buffer(suffix, " Compressed");
    }
    printer_setup(printer, p.print_mode);
  }
  char text[48];
  if (printer == kPrinterNotAsked) {
    format_to_buffer(text, "Printer Selected%s.", suffix);
  } else {
    format_to_buffer(text, "Printer %d Selected%s.", printer, suffix);
  }
  confirm(text);
  return Step::kDone;
}

enum class Overwrite { kYes, kNo, kCancelled };

Overwrite ask_overwrite() {
  for (;;) {
    char answer[2] = "";
    int16_t k = ask("File already exists - Delete   (Y/N)", 29, kUpperCase, 1, answer);
    if (k == kHelp) {
      show_help('E');
      continue;
    }
    if (k == kSelectionCancelled) return Overwrite::kCancelled;
    if (answer[0] == 'Y' && answer[1] == '\0') return Overwrite::kYes;
    if (answer[0] == 'N' && answer[1] == '\0') return Overwrite::kNo;
    invalid_entry();
  }
}

// A name refused by its check, shown with what the message speaks of: the folder
// that does not exist, or the name; on a line of their own in the window, by their
// end when they are longer.
void show_refusal(Status s, const char* name) {
  if (s != kFolderNotFound && s != kNameTooLong) {
    show_message(kDialogueLocation, s, name);
    return;
  }
  char folder[kPrintFileNameSize];
  print_file_folder(name, folder, sizeof folder);
  char shown[kWindowNameWidth + 1];
  shown_tail(s == kFolderNotFound ? folder : name, kWindowNameWidth, shown, sizeof shown);
  show_message(kDialogueLocation, s, shown);
}

// Whether the named file may be written: a name at all, no file of the installation's,
// in a folder that exists, and a file that does not exist or that the user lets be
// replaced. False asks for another name.
bool may_write(char* name) {
  if (name[std::strspn(name, " ")] == '\0') {
    invalid_entry();
    return false;
  }
  if (Status s = check_print_file_name(name); s != kOk) {
    show_refusal(s, name);
    return false;
  }
  int16_t handle = -1;
  Status s = svc_open_own_file(name, 1, &handle);
  if (s == kOk) {
    ignore_status(svc_close_file(handle));
    return ask_overwrite() == Overwrite::kYes;
  }
  if (s == kNotFound) return true;
  show_message(kDialogueLocation, s, name);
  return false;
}

// Destination F: the file name, the replace question and the file created empty.
Step file_dialogue() {
  PrintState& p = print_state();
  for (;;) {
    char answer[kPrintFileNameSize] = "";
    int16_t k = ask_name("File Name", answer);
    if (k == kHelp) {
      show_help('F');
      continue;
    }
    if (k == kSelectionCancelled) {
      p.print_file_name[0] = '\0';
      print_file_handle() = kNoPrintFile;
      return Step::kAsk;
    }
    std::memcpy(p.print_file_name, answer, sizeof answer);
    if (!may_write(p.print_file_name)) continue;
    int16_t handle = -1;
    Status s = svc_create_file(p.print_file_name, 1, &handle);
    if (s != kOk) {
      show_message(kDialogueLocation, s, p.print_file_name);
      continue;
    }
    ignore_status(svc_close_file(handle));
    char shown[kSelectedNameWidth + 1];
    char text[80];
    format_to_buffer(text, "File %s Selected.",
                     shown_tail(p.print_file_name, kSelectedNameWidth, shown, sizeof shown));
    confirm(text);
    print_file_handle() = kNoPrintFile;
    return Step::kDone;
  }
}

// One answer to the destination question and its dialogue.
Step choose(char answer) {
  PrintState& p = print_state();
  if (answer == kToPrintMode) p.print_mode = 0;
  if (answer >= '0' && answer <= '9') {
    p.print_mode = static_cast<int16_t>(answer - '0');
    answer = kToPrintMode;
  }
  print_destination() = static_cast<uint8_t>(answer);
  p.line_on_page = 0;
  switch (answer) {
    case kToScreen:
      confirm("Screen Selected.");
      return Step::kDone;
    case kToAuxPort:
      confirm("Aux Port Selected.");
      return Step::kDone;
    case kToPrinter:
    case kToPrintMode:
      return printer_dialogue();
    case kToFile:
      return file_dialogue();
    default:
      invalid_entry();
      return Step::kAsk;
  }
}

}  // namespace

Status select_destination() {
  for (;;) {
    char answer[2] = "P";
    int16_t k = ask(kDestinationPrompt, 53, kUpperCase, 1, answer);
    if (k == kHelp) {
      show_help('P');
      continue;
    }
    if (k == kSelectionCancelled) {
      print_destination() = 0;
      blank_line(kPromptRow);
      return kSelectionCancelled;
    }
    if (choose(answer[0]) == Step::kDone) return kOk;
  }
}

}  // namespace qx
