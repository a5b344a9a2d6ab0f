/*
 * Splits the text in one pass, with a single position moving forward through rows, fields and
 * quoted parts. Line ends are counted as they are passed, so that rows and messages carry line
 * numbers. On a refusal, the rows finished before the fault stay in *rows.
 */
#include "qxkit/csv_file.h"

#include "qxkit/kit_format.h"
#include "qxkit/kit_source.h"

namespace qx::kit {

namespace {

// A line holding just "" counts as blank too, while a lone comma gives two empty fields and is
// kept.
bool blank_row(const CsvRow& r) { return r.fields.size() == 1 && r.fields[0].empty(); }

}  // namespace

bool parse_csv(const std::string& text, std::vector<CsvRow>* rows, std::string* why) {
  rows->clear();
  int line = 1;
  size_t i = 0;
  // A byte-order mark some spreadsheets put first.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  while (i < text.size()) {
    CsvRow row;
    row.number = line;
    std::string field;
    bool quoted_field = false;
    for (;;) {
      if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
        row.fields.push_back(field);
        // CR LF is taken as one line end, and a CR alone also ends the row.
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
        ++line;
        break;
      }
      const char c = text[i];
      if (c == ',') {
        row.fields.push_back(field);
        field.clear();
        quoted_field = false;
        ++i;
        continue;
      }
      if (c == '"' && field.empty() && !quoted_field) {
        // A quoted field: up to the closing quote; a doubled quote is one quote.
        const int started = line;
        ++i;
        for (;;) {
          if (i == text.size()) {
            *why = fmt::format("row {}: a quoted field is not closed", started);
            return false;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field += text[i++];
        }
        quoted_field = true;
        // Refuses "ab"c; what may follow is left for the outer loop to handle.
        if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
          *why = fmt::format("row {}: text after a quoted field's closing quote", row.number);
          return false;
        }
        continue;
      }
      if (c == '"') {
        *why =
            fmt::format("row {}: a quote inside a field that does not begin with one", row.number);
        return false;
      }
      field += c;
      ++i;
    }
    if (!blank_row(row)) rows->push_back(row);
  }
  return true;
}

}  // namespace qx::kit
