// The lexical layer of the installation kit's sources: every kit file is plain text
// made of sections, properties, table rows and text blocks.
//
//   # a comment (the first non-blank character is '#')
//   [file 1 Employees]          a section: its words ("quoted words" keep spaces)
//   capacity = 300              a property: key, '=', value (a " #" ends the value)
//   16  T  6  S  number         a table row: any other line
//   picture at row 3:           a named block: the '|' lines that follow
//   |Date @a......    Page @b.. a block line: the text after the first '|'
//
// A block runs over its '|' lines (comment lines may stand between them) and ends at
// the first blank line or any other line. '|' lines with no block name before them
// form the section's unnamed block.
#ifndef QX_QXKIT_KIT_SOURCE_H_
#define QX_QXKIT_KIT_SOURCE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace qx::kit {

// Errors found in the kit sources, each with its file and line.
class Diagnostics {
 public:
  void error(const std::string& file, int line, const std::string& message);
  bool ok() const { return messages_.empty(); }
  // "file:line: message", in the order found.
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
};

struct Place {
  std::string file;
  int line = 0;
};

struct Property {
  std::string key;
  std::string value;  // comment removed, blanks trimmed, quotes kept
  int line = 0;
};

struct TextLine {
  std::string text;
  int line = 0;
};

struct Block {
  std::string name;  // "" for the unnamed block
  int line = 0;      // line of the name (or of the first '|' line)
  std::vector<TextLine> lines;
};

struct Section {
  std::vector<std::string> words;
  int line = 0;
  std::vector<Property> properties;
  std::vector<TextLine> rows;  // table rows, blanks trimmed
  std::vector<Block> blocks;

  // The property with this key, or null.
  const Property* find(const std::string& key) const;
};

struct SourceFile {
  std::string name;  // as shown in messages, e.g. "kit/messages.kit"
  std::vector<Section> sections;

  Place place(int line) const { return Place{name, line}; }
};

// Splits `text` into sections. Lines before the first section other than comments and
// blank lines are errors.
bool parse_source(const std::string& name, const std::string& text, SourceFile* out,
                  Diagnostics* diagnostics);

// Reads a whole file through the platform seam; false with `error` set on failure, and
// for anything that is not a regular file (a directory, a device, a pipe).
bool read_whole_file(const std::string& path, std::string* text, std::string* error);

// Outside text as a message shows it, so that it cannot steer the terminal: printable
// characters as they are, ESC as \e, a backslash as \\, any other byte as \xHH; with a
// `limit`, the bytes past it are left out and "..." follows.
std::string printable_text(const std::string& text, size_t limit = 0);

// Value helpers. Each returns false (and leaves the output alone) when the text does
// not have the form asked for.
bool parse_number(const std::string& text, int64_t low, int64_t high, int64_t* out);
// A string value: bare or "quoted"; escapes \e (ESC), \r, \n, \t, \\, \", \xHH, \s
// (a space). A NUL byte cannot be written.
bool decode_string(const std::string& value, std::string* out, std::string* error);
// Words separated by blanks; "quoted words" keep their blanks (quotes removed).
std::vector<std::string> split_words(const std::string& text);
// "a-b" or "a" ranges of numbers in [low, high].
bool parse_range(const std::string& text, int64_t low, int64_t high, int64_t* first, int64_t* last);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_SOURCE_H_
