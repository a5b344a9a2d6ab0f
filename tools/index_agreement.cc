/*
 * Checks an index against its data file by comparing two sorted lists of keys: those built afresh
 * from the records in use, and those verify_index collected from the tree. Problems are gathered
 * as texts, and the check goes on past a bad record; only an unreadable header or a file that is
 * not open ends it early. check_open_indexes runs this over the open files of a session.
 */
#include "tools/index_agreement.h"

#include <algorithm>

#include "data/index_verify.h"
#include "data/key_index.h"
#include "data/open_file_table.h"
#include "data/record_file.h"
#include "tools/kit_source.h"

namespace qx::kit {

std::vector<std::string> index_disagreements(const CompanySession& s, int data_file,
                                             int index_file) {
  std::vector<std::string> problems;
  const int16_t data = s.handle(data_file);
  const int16_t index = s.handle(index_file);
  if (data < 0 || index < 0) return {"the file or its index is not open"};
  IndexReport report;
  const int32_t node_size = open_file_entry(index).record_length;
  if (Status st = verify_index(index, node_size, &report); st != kOk) {
    return {text_of("the index header cannot be read (status %d)", st)};
  }
  // Faults in the tree do not end the check: the keys it did yield are still compared.
  problems = report.problems;

  FileHeader header;
  if (Status st = read_file_header(&header, data); st != kOk) {
    problems.push_back(text_of("the data file's header cannot be read (status %d)", st));
    return problems;
  }
  std::vector<std::string> wanted;
  for (int32_t r = 1; r <= header.high_water; ++r) {
    // The statuses read the other way round from usual: kOk means the record is free, kRecordInUse
    // that it holds data, and anything else is a failure.
    Status used = record_in_use(r, data);
    if (used == kOk) continue;
    if (used != kRecordInUse) {
      problems.push_back(text_of("record %ld cannot be read (status %d)", r, used));
      continue;
    }
    uint8_t key[256];
    int16_t length = 0;
    int32_t record = r;
    // Must come before build_key, which is handed only the record number and the handles, not the
    // contents.
    if (Status st = record_op(2, &record, data, kRecordGet); st != kOk) {
      problems.push_back(text_of("record %ld cannot be read (status %d)", r, st));
      continue;
    }
    if (Status st = build_key(key, r, data, index, &length); st != kOk) {
      problems.push_back(text_of("the key of record %ld cannot be built (status %d)", r, st));
      continue;
    }
    // Taken by length, since a key may hold zero bytes.
    wanted.emplace_back(reinterpret_cast<const char*>(key), static_cast<size_t>(length));
  }
  // Records skipped above are not in wanted: with 10 in use and one unreadable, this reports 10
  // against 9 as well.
  if (static_cast<int32_t>(wanted.size()) != header.in_use) {
    problems.push_back(text_of("the data file's header counts %ld records in use, %ld are",
                               header.in_use, static_cast<int32_t>(wanted.size())));
  }
  std::vector<std::string> held = report.keys;
  std::sort(wanted.begin(), wanted.end());
  std::sort(held.begin(), held.end());
  std::vector<std::string> missing, extra;
  // Both lists must be sorted for this, and repeated keys are counted: wanted A, A, B against held
  // A, B, C gives A missing and C extra.
  std::set_difference(wanted.begin(), wanted.end(), held.begin(), held.end(),
                      std::back_inserter(missing));
  std::set_difference(held.begin(), held.end(), wanted.begin(), wanted.end(),
                      std::back_inserter(extra));
  for (const std::string& k : missing) {
    problems.push_back("key missing from the index: " + printable_key(k));
  }
  for (const std::string& k : extra) {
    problems.push_back("key without its record: " + printable_key(k));
  }
  return problems;
}

std::vector<std::string> check_open_indexes(const CompanySession& s) {
  std::vector<std::string> lines;
  for (int data_file = 1; data_file < 100; ++data_file) {
    const InstalledFile* f = s.file(data_file);
    if (!f || s.handle(data_file) < 0) continue;
    for (int index : f->indexes) {
      // An index that is not open is passed over without a line, so an empty result says nothing
      // about it.
      if (s.handle(index) < 0) continue;
      for (const std::string& p : index_disagreements(s, data_file, index)) {
        // Module QXPY, company 01 and index 2 give "QXPY0102.DAT: ".
        lines.push_back(text_of("%s%s%02d.DAT: ", s.module().c_str(), s.company().c_str(), index) +
                        p);
      }
    }
  }
  return lines;
}

}  // namespace qx::kit
