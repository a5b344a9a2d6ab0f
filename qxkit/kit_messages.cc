/*
 * Reads the message and help sources and builds the record files made from them. Messages are kept
 * by number and help entries sorted by key; errors go to Diagnostics while reading goes on. The
 * image functions check nothing themselves, so give them only what a parse returned true for:
 * message_file_image takes the first line of a message without asking whether there is one. In the
 * message file a number leads straight to its record, while the help file has one record per line.
 */
#include "qxkit/kit_messages.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "base/byte_order.h"
#include "qxkit/kit_format.h"
#include "qxkit/record_image.h"

namespace qx::kit {

namespace {

const char kManualText[] = "Please refer to manual for error description.";

// A window line is a format with the caller's text as its one argument: only "%s"
// (once) and "%%" may stand in it.
bool valid_window_format(const std::string& line) {
  int strings = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%') continue;
    if (i + 1 == line.size()) return false;
    if (line[i + 1] == 's')
      ++strings;
    else if (line[i + 1] != '%')
      return false;
    // Steps over the character after the '%', so that in "%%s" the second '%' is not taken as the
    // start of a %s.
    ++i;
  }
  return strings <= 1;
}

// The tests do not stop at the first failure, so one message can give several errors. Those about
// the whole message point at its section, those about a text at that line.
void check_message(const Message& m, const SourceFile& src, Diagnostics* d) {
  auto err = [&](const std::string& text) { d->error(src.name, m.at.line, text); };
  if (m.type == 'F') err("no message of this system may be fatal (type F)");
  if (m.lines.empty()) err("a message needs its text ('|' lines)");
  if (!m.window && m.lines.size() > 1) err("a message of more than one line is a window (W)");
  if (m.number == kCachedMessage && m.window) {
    err("message 62 is shown from the message cache: one line, not a window");
  }
  for (size_t i = 0; i < m.lines.size(); ++i) {
    const std::string& line = m.lines[i];
    auto line_err = [&](const std::string& text) { d->error(src.name, m.line_numbers[i], text); };
    if (!m.window && line.size() > kMessageLineWidth) {
      line_err(fmt::format("the message line shows {} characters; this text has {}",
                           kMessageLineWidth, static_cast<int>(line.size())));
    }
    if (m.window && line.size() > kWindowLineWidth) {
      line_err(fmt::format("a window line holds {} characters", kWindowLineWidth));
    }
    // The message line and line mode show the text as stored, so no '%' belongs there.
    if (!m.window && line.find('%') != std::string::npos) {
      line_err("a line message is shown as written: '%' belongs only in window messages");
    }
    if (m.window && !valid_window_format(line)) {
      line_err("a window line may hold one %s (the caller's text) and %%, nothing else");
    }
  }
}

// Writes one line of a message. Type, window flag and line count are repeated in each record of a
// chain. next is the record of the following line, and 0 can end the chain because record 0 is the
// file header.
void put_message_record(uint8_t* r, char type, bool window, int lines, const std::string& text,
                        int32_t next) {
  r[0] = static_cast<uint8_t>(type);
  r[1] = window ? 'W' : 'L';
  r[2] = static_cast<uint8_t>(lines);
  put_c_text(r + 3, kMessageTextSize, text);
  put_be32(r + 64, static_cast<uint32_t>(next));
}

}  // namespace

// parse_help sorts with this, so it also sets the record order of the help file: program, then
// section, kind and number.
bool HelpKey::operator<(const HelpKey& o) const {
  return std::tie(program, section, kind, number) <
         std::tie(o.program, o.section, o.kind, o.number);
}
bool HelpKey::operator==(const HelpKey& o) const {
  return std::tie(program, section, kind, number) ==
         std::tie(o.program, o.section, o.kind, o.number);
}

bool parse_messages(const SourceFile& source, std::map<int, Message>* out, Diagnostics* d) {
  size_t before = d->messages().size();
  out->clear();
  for (const Section& s : source.sections) {
    Message m;
    m.at = source.place(s.line);
    int64_t n;
    // The tests run left to right: the word count guards words[2] and words[3], and n is set only
    // if parse_number was reached, so a failed section must not go on to use n.
    bool ok = s.words[0] == "message" && (s.words.size() == 3 || s.words.size() == 4) &&
              parse_number(s.words[1], 1, 9999, &n) && s.words[2].size() == 1 &&
              (s.words.size() == 3 || s.words[3] == "W");
    if (!ok) {
      d->error(source.name, s.line, "expected [message <number> <type letter>] or [... W]");
      continue;
    }
    m.number = static_cast<int>(n);
    m.type = s.words[2][0];
    m.window = s.words.size() == 4;
    for (const Block& b : s.blocks) {
      if (!b.name.empty()) d->error(source.name, b.line, "a message's text is its '|' lines");
      for (const TextLine& l : b.lines) {
        m.lines.push_back(l.text);
        m.line_numbers.push_back(l.line);
      }
    }
    if (!s.properties.empty() || !s.rows.empty()) {
      d->error(source.name, s.line, "a message holds only its '|' lines");
    }
    check_message(m, source, d);
    // emplace leaves an existing entry alone, so the first message with a number stays.
    if (!out->emplace(m.number, m).second) {
      d->error(source.name, s.line, fmt::format("message {} is written twice", m.number));
    }
  }
  return d->messages().size() == before;
}

// Record n belongs to message n, and further lines lie behind the highest number. Message 1 with
// one line and message 3 with three give last 3 and extra 2, so 6 records: 3 links to 4, 4 to 5,
// and 5 ends with 0, while 2 keeps the manual text.
std::vector<uint8_t> message_file_image(const std::map<int, Message>& messages) {
  int32_t last = messages.empty() ? 0 : messages.rbegin()->first;
  int32_t extra = 0;
  for (const auto& [n, m] : messages) extra += static_cast<int32_t>(m.lines.size()) - 1;
  RecordImage image(kMessageRecordSize, last + 1 + extra);
  // Each number up to last gets the manual text first; the loop below overwrites those that have a
  // message.
  for (int32_t n = 1; n <= last; ++n)
    put_message_record(image.record(n), 'E', false, 1, kManualText, 0);
  int32_t next = last + 1;
  for (const auto& [n, m] : messages) {
    int count = static_cast<int>(m.lines.size());
    int32_t link = count > 1 ? next : 0;
    put_message_record(image.record(n), m.type, m.window, count, m.lines[0], link);
    for (int i = 1; i < count; ++i, ++next) {
      put_message_record(image.record(next), m.type, m.window, count, m.lines[i],
                         i + 1 < count ? next + 1 : 0);
    }
  }
  int32_t total = last + extra;
  // The last value stays at the highest message number, since the records behind it are reached by
  // links and not by number.
  image.set_header(total + 1, total, total, last);
  return image.take();
}

bool parse_help(const SourceFile& source, bool library, std::vector<HelpEntry>* out,
                Diagnostics* d) {
  size_t before = d->messages().size();
  out->clear();
  for (const Section& s : source.sections) {
    int64_t program, section, number;
    bool ok = s.words[0] == "help" && s.words.size() == 5 &&
              parse_number(s.words[1], 0, 255, &program) &&
              parse_number(s.words[2], 0, 255, &section) && s.words[3].size() == 1 &&
              parse_number(s.words[4], 0, 65535, &number);
    if (!ok) {
      d->error(source.name, s.line, "expected [help <program> <section> <kind letter> <number>]");
      continue;
    }
    HelpEntry e;
    e.key = HelpKey{static_cast<uint8_t>(program), static_cast<uint8_t>(section), s.words[3][0],
                    static_cast<uint16_t>(number)};
    e.at = source.place(s.line);
    // Decides which of the two help files a key belongs in. A mismatch is an error in either
    // direction: a program's key in the library source, or a library key in the module's.
    bool library_key = program == 0 && section == 0 && number == 0 && e.key.kind != 'O';
    if (library != library_key) {
      d->error(source.name, s.line,
               library ? "library help has program, section and number 0 and a kind other than O"
                       : "this key is read from UTILHELP.DAT, not the module's help file");
    }
    for (const Block& b : s.blocks) {
      for (const TextLine& l : b.lines) {
        if (l.text.size() > kHelpLineWidth) {
          d->error(source.name, l.line,
                   fmt::format("a help line shows {} characters", kHelpLineWidth));
        }
        e.lines.push_back(l.text);
      }
    }
    // The records hold line number and line count in one byte each, hence the limit of 255.
    if (e.lines.empty() || e.lines.size() > 255) {
      d->error(source.name, s.line, "a help entry holds 1 to 255 '|' lines");
    }
    for (const HelpEntry& other : *out) {
      if (other.key == e.key) d->error(source.name, s.line, "this help key is written twice");
    }
    out->push_back(std::move(e));
  }
  std::stable_sort(out->begin(), out->end(),
                   [](const HelpEntry& a, const HelpEntry& b) { return a.key < b.key; });
  return d->messages().size() == before;
}

// Writes the entries in the order given, so they must come sorted from parse_help. An entry of
// three lines takes three neighbouring records numbered 1, 2 and 3, each with the count 3 and the
// full key.
std::vector<uint8_t> help_file_image(const std::vector<HelpEntry>& entries) {
  int32_t last = 0;
  for (const HelpEntry& e : entries) last += static_cast<int32_t>(e.lines.size());
  RecordImage image(kHelpRecordSize, last + 1);
  int32_t n = 1;
  for (const HelpEntry& e : entries) {
    for (size_t i = 0; i < e.lines.size(); ++i, ++n) {
      uint8_t* r = image.record(n);
      r[0] = e.key.program;
      r[1] = e.key.section;
      r[2] = static_cast<uint8_t>(e.key.kind);
      r[3] = 0;
      put_be16(r + 4, e.key.number);
      r[6] = static_cast<uint8_t>(i + 1);
      r[7] = static_cast<uint8_t>(e.lines.size());
      put_c_text(r + 8, kHelpRecordSize - 8, e.lines[i]);
    }
  }
  image.set_header(last + 1, last, last, last);
  return image.take();
}

}  // namespace qx::kit
