// Comma-separated values as spreadsheets write them: one record a line (CR LF or LF),
// fields separated by commas, a field in double quotes may hold commas, line ends and
// doubled quotes (""). Rows are numbered from 1, as a spreadsheet numbers them, so the
// header is row 1; blank lines are passed over but counted.
#ifndef QX_QXKIT_CSV_FILE_H_
#define QX_QXKIT_CSV_FILE_H_

#include <string>
#include <vector>

namespace qx::kit {

struct CsvRow {
  int number = 0;  // the row's line number (of its first line)
  std::vector<std::string> fields;
};

// Splits `text` into rows. False with *why set ("row 7: a quoted field is not closed")
// when the text is not well formed.
bool parse_csv(const std::string& text, std::vector<CsvRow>* rows, std::string* why);

}  // namespace qx::kit

#endif  // QX_QXKIT_CSV_FILE_H_
