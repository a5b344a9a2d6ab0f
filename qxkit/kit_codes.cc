/*
 * Reads and changes the table of 16-bit authorization codes held in the third record of a company
 * file. parse_code_change turns command text into a CodeChange without touching a file, and
 * change_codes then puts a batch of them into the table. read_codes and change_codes share
 * read_table, which checks that the whole record is there and hands back an open descriptor that
 * its caller must close. Failures come back as false with a message in *why.
 */
#include "qxkit/kit_codes.h"

#include <cctype>
#include <cstring>

#include "base/byte_order.h"
#include "platform/platform.h"
#include "qxkit/kit_config.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_source.h"

namespace qx::kit {

namespace {

// With the 216-byte record the table starts at byte 432, so the code of entry 103 is at 432 + 206
// = 638.
constexpr int64_t kTableOffset = int64_t{2} * kCompanyRecordSize;
constexpr int kEntriesShown = kLastAuthorizedFunction + 1;  // 105 to 107 are not used
constexpr const char* kFunctionTitles[] = {"Clear", "Purge", "Delete", "Reprint", "System Manager"};

// The table's bytes, with the file open for `flags`; fd stays open on success.
bool read_table(const std::string& path, int flags, int* fd, uint8_t* table, std::string* why) {
  Platform& p = platform();
  *fd = p.open_file(path.c_str(), flags | kOpenNoFollow);
  if (*fd < 0) {
    *why = fmt::format("cannot open the company file {}: {}", path, std::strerror(-*fd));
    return false;
  }
  const int64_t n = p.read_at(*fd, table, kCompanyRecordSize, kTableOffset);
  // A negative count is a negated errno. A file that ends before byte 648 gives a short count, so
  // a file without the full third record is refused here, before change_codes could write to it.
  if (n != kCompanyRecordSize) {
    *why = n < 0 ? fmt::format("cannot read {}: {}", path, std::strerror(static_cast<int>(-n)))
                 : fmt::format("{} is too short to hold the authorization table", path);
    p.close_file(*fd);
    return false;
  }
  return true;
}

}  // namespace

bool parse_code_change(const std::string& text, CodeChange* change, std::string* why) {
  const size_t equals = text.find('=');
  std::string entry = equals == std::string::npos ? text : text.substr(0, equals);
  // Dashes become blanks because the function keys are matched with blanks: "System-Manager" is
  // looked up as "system manager".
  for (char& c : entry) c = c == '-' ? ' ' : static_cast<char>(std::tolower(c));
  // P17 names program 17, as the module menu does; a function goes by its name.
  const bool program =
      entry.size() > 1 && entry[0] == 'p' && std::isdigit(static_cast<unsigned char>(entry[1]));
  if (program) entry.erase(0, 1);
  const int number = authorization_entry(entry);
  // The p prefix is for programs alone: P17 gives entry 17, but P100 is refused because 100 is
  // already a function's number.
  if (equals == std::string::npos || number < 0 || number > kLastAuthorizedFunction ||
      (program && number >= kFirstAuthorizedFunction)) {
    *why = fmt::format(
        "{} is not ENTRY=CODE (ENTRY a program 0 to 99 or clear, purge, delete, reprint, "
        "system-manager)",
        printable_text(text, 40));
    return false;
  }
  const std::string code = text.substr(equals + 1);
  int64_t value = 0;
  // The length is tested apart from the value: 00042 is accepted as 42, while 000042 is refused as
  // six characters. The digit test keeps out signs and blanks.
  if (code.empty() || code.size() > 5 ||
      code.find_first_not_of("0123456789") != std::string::npos ||
      !parse_number(code, 0, kLargestCode, &value)) {
    *why = fmt::format(
        "the code of {} is 1 to 5 digits, from 1 to {} (0: no code asked), not \"{}\"",
        printable_text(text.substr(0, equals), 40), kLargestCode, printable_text(code, 40));
    return false;
  }
  change->entry = number;
  change->code = static_cast<uint16_t>(value);
  return true;
}

std::string authorization_name(int entry, const std::string& module) {
  if (entry >= kFirstAuthorizedFunction && entry <= kLastAuthorizedFunction) {
    return kFunctionTitles[entry - kFirstAuthorizedFunction];
  }
  return fmt::format("Program {}{:02}", module, entry);
}

bool read_codes(const std::string& path, std::vector<uint16_t>* codes, std::string* why) {
  int fd = -1;
  uint8_t table[kCompanyRecordSize];
  if (!read_table(path, kOpenRead, &fd, table, why)) return false;
  platform().close_file(fd);
  // Cleared after the read has succeeded, so the caller's list is unchanged on failure.
  codes->clear();
  for (int e = 0; e < kEntriesShown; ++e) codes->push_back(get_be16(table + 2 * e));
  return true;
}

bool change_codes(const std::string& path, const std::vector<CodeChange>& changes,
                  std::string* why) {
  Platform& p = platform();
  int fd = -1;
  uint8_t table[kCompanyRecordSize];
  if (!read_table(path, kOpenRead | kOpenWrite, &fd, table, why)) return false;
  // Entries are not range-checked here, so they must come from parse_code_change or keep its limit
  // of 104. If an entry occurs twice, the later change wins.
  for (const CodeChange& c : changes) put_be16(table + 2 * c.entry, c.code);
  // One write of the whole record: a station reading the table meanwhile sees the old
  // one or the new one.
  const int64_t n = p.write_at(fd, table, kCompanyRecordSize, kTableOffset);
  const int synced = n == kCompanyRecordSize ? p.sync_file(fd) : 0;
  const int closed = p.close_file(fd);
  if (n != kCompanyRecordSize || synced < 0 || closed < 0) {
    // The first failing step gives the message: write, then sync, then close. Zero is left for a
    // write that stopped early without an error number.
    const int err = n < 0 ? static_cast<int>(-n) : synced < 0 ? -synced : closed < 0 ? -closed : 0;
    *why = fmt::format("cannot write the authorization table into {}: {}", path,
                       err ? std::strerror(err) : "short write");
    return false;
  }
  return true;
}

}  // namespace qx::kit
