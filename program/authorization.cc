// The authorization prompt: the code that the company file asks for a program or one of
// the functions 100 to 104, typed blind (an "X" for each character).
#include <cstring>

#include "base/byte_order.h"
#include "base/format.h"
#include "console/field_editor.h"
#include "console/help.h"
#include "program/program_start_up.h"
#include "services/company_file.h"
#include "services/keys.h"
#include "services/print.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kHighestFunction = 104;
constexpr int16_t kFirstFunction = 100;
constexpr int16_t kPromptRow = 22;
constexpr int16_t kPromptFlags = 1;
constexpr uint8_t kAuthorizationHelp = 'Z';
constexpr const char* kFunctionNames[] = {"Clear", "Purge", "Delete", "Reprint",
                                          "System Manager"};

// Entry `number` of the company's authorization table, or the failing status.
Status read_code(const char* module, const char* company, int16_t number, int16_t* code) {
  int16_t file;
  Status s = open_company_file(module, company, &file);
  if (s == kNotFound) return kMissingCompanyFile;
  if (s != kOk) return s;
  uint8_t table[kCompanyRecordSize];
  s = svc_read_block(table, kAuthorizationRecord, kCompanyRecordSize, file);
  Status closed = svc_close_file(file);
  if (s == kOk) s = closed;
  if (s == kOk) *code = get_be16s(table + 2 * number);
  return s;
}

// Reads up to five characters, echoing "X" for each, until Enter.
void read_code_text(int16_t column, char* typed) {
  int length = 0;
  for (;;) {
    char key_text[2] = {};
    int16_t key = edit_field(kPromptRow, static_cast<int16_t>(column + length), kPromptFlags, 0,
                             key_text);
    if (key == kKeyEnter) break;
    if (key == kKeyHelp && length == 0) {
      help(0, 0, kAuthorizationHelp, 0);
      continue;
    }
    if (length == kAuthorizationCodeLimit) {  // full: every further key beeps
      print("\a");
      continue;
    }
    if (key < 0) continue;  // a special key is not a character of the code
    typed[length++] = static_cast<char>(key);
    print_at(kPromptRow, static_cast<int16_t>(column + length - 1), kPromptFlags, "X");
  }
  typed[length] = '\0';
}

// Whether the typed text is the code: digits only, whose decimal value is the code
// (leading zeros allowed: 00123 is 123). The value is taken whole, five digits at most,
// so no number past 65535 wraps onto a code, and "1234X" is not 1234.
bool typed_matches(const char* typed, uint16_t code) {
  if (*typed == '\0') return false;
  int32_t value = 0;
  for (const char* p = typed; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
  }
  return value == code;
}

}  // namespace

Status authorization(const char* module, const char* company, int16_t number) {
  if (number < 0 || number > kHighestFunction) return kWrongAuthorization;
  int16_t code = 0;
  Status s = read_code(module, company, number, &code);
  if (s != kOk) return s;
  if (code == 0) return kOk;
  char name[32];
  if (number < kFirstFunction) {
    format_to_buffer(name, "Program %4s%02d", module, number);
  } else {
    format_to_buffer(name, "%s", kFunctionNames[number - kFirstFunction]);
  }
  char prompt[96];
  int16_t length = static_cast<int16_t>(
      format_to_buffer(prompt, "Enter Company %2s's Authorization For %s:", company, name));
  blank_line(kPromptRow);
  print_at(kPromptRow, 0, kPromptFlags, "%s", prompt);
  char typed[kAuthorizationCodeLimit + 1];
  read_code_text(length, typed);
  blank_line(kPromptRow);
  if (!typed_matches(typed, static_cast<uint16_t>(code))) return kWrongAuthorization;
  if (number >= kFirstFunction && number < kHighestFunction) {
    print_at(kPromptRow, 0, kPromptFlags, "%s Selected.", name);
  }
  return kOk;
}

}  // namespace qx
