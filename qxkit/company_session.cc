/*
 * Reads an installation's dictionary and path table into a map of files, then opens, keeps and
 * restores files by their numbers in that map. begin() has to succeed first, since open(), keep()
 * and kept_files() look numbers up in what it filled. keep() must run before the first write, so
 * that restore() has the old bytes to put back. The environment, program context, message flag and
 * sometimes the working directory are changed for the whole process and stay so after the session
 * ends.
 */
#include "qxkit/company_session.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/file_names.h"
#include "data/path_table.h"
#include "platform/platform.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_install.h"
#include "qxkit/kit_source.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"

namespace qx::kit {

namespace {

// Places in a file description, counted in bytes from 0. The key slots lie two bytes apart, at 34,
// 36, 38 and so on, and the first byte of a slot is the index file's number.
constexpr int kDescriptionRecord = 0;
constexpr int kPathIndexOffset = 28;
constexpr int kKindOffset = 31;
constexpr int kKeySlotsOffset = 34;

// Sets the variable once both checks have passed. When a later folder fails in begin(), the
// variables set before it stay set.
bool set_directory_variable(const char* name, const std::string& value, std::string* why) {
  if (value.size() > static_cast<size_t>(kDirectoryVariableLimit)) {
    *why = fmt::format("the folder {} is longer than the {} characters the stations allow for {}",
                       value, kDirectoryVariableLimit, name);
    return false;
  }
  if (!platform().is_directory(value.c_str())) {
    *why = fmt::format("the folder {} is missing", value);
    return false;
  }
  platform().set_environment(name, value.c_str());
  return true;
}

}  // namespace

std::string status_text(Status st, const std::string& what) {
  return fmt::format("{}: the record layer answered status {}", what, st);
}

// Closes the files but does not put kept bytes back: a caller whose change failed must call
// restore() itself.
CompanySession::~CompanySession() { close(); }

bool CompanySession::begin(const std::string& folder, const std::string& module,
                           const std::string& company, std::string* why) {
  if (!absolute_folder(folder, &folder_, why)) return false;
  module_ = module;
  company_ = company;
  const std::string auser = folder_ + "AUSER/";
  const std::string dictionary = auser + module + company + "FR.DAT";
  // Checked before the process's environment is touched, so a folder without an installation
  // leaves it as it was.
  for (const std::string& f : {auser + "UTCONFIG.DAT", dictionary, auser + "UTPATHTB.DAT"}) {
    if (!platform().path_exists(f.c_str())) {
      *why = fmt::format("{} holds no installation ({} is missing); make one with qxkit install {}",
                         folder_, f, folder);
      return false;
    }
  }
  if (!set_directory_variable("AUSER", auser, why) ||
      !set_directory_variable("AFILES", folder_ + "AFILES/", why) ||
      !set_directory_variable("APROGS", folder_ + "APROGS/", why))
    return false;
  set_program_context("Installation Kit", module.c_str(), "02.01", 0);
  char* code = program_context().company;
  // A longer company code is cut so that the closing zero still fits.
  const size_t kept = std::min(company.size(), sizeof program_context().company - 1);
  std::memcpy(code, company.data(), kept);
  code[kept] = '\0';
  message_line_flag() = 1;

  // The file descriptions of the installed dictionary.
  char name[kFileNameSize];
  dictionary_file_name(name, sizeof name, module.c_str(), company.c_str());
  int16_t h = -1;
  if (Status st = svc_open_file(name, 0, &h); st != kOk) {
    *why = status_text(st, fmt::format("cannot open {}", dictionary));
    return false;
  }
  uint8_t record[kDictionaryRecordSize];
  Status st = svc_read_block(record, 0, kFileHeaderSize, h);
  // The value at byte 12 is one past the last record read: with 5 there, records 1 to 4 are read.
  // After a failed header read it is 0 and the loop does not run.
  const int32_t last = st == kOk ? get_be32s(record + 12) : 0;
  for (int32_t n = 1; st == kOk && n < last; ++n) {
    st = svc_read_block(record, n, kDictionaryRecordSize, h);
    // After a failed read, continue leads to the loop's own test of st, which ends the loop with
    // the status kept for the message below.
    if (st != kOk || record[1] != kDescriptionRecord) continue;
    InstalledFile f;
    f.number = record[0];
    f.record_length = get_be16(record + 2);
    f.path_index = record[kPathIndexOffset];
    f.kind = static_cast<char>(record[kKindOffset]);
    for (int k = 0; k < kKeySlotCount && record[kKeySlotsOffset + 2 * k] != 0; ++k) {
      f.indexes.push_back(record[kKeySlotsOffset + 2 * k]);
    }
    files_[f.number] = f;
  }
  ignore_status(svc_close_file(h));
  if (st != kOk) {
    *why = status_text(st, fmt::format("cannot read {}", dictionary));
    return false;
  }
  bool relative = false;
  for (auto& [number, f] : files_) {
    char directory[kPathEntrySize] = "";
    Status r = lookup_path(f.path_index, directory);
    if (r != kOk) {
      *why = fmt::format("file {} of {} names path-table entry {}, which {}", number, dictionary,
                         int{f.path_index},
                         r == kNoPathEntry ? "the path table does not hold" : "cannot be read");
      return false;
    }
    data_file_name(name, sizeof name, directory, module.c_str(), company.c_str(),
                   static_cast<int16_t>(number));
    f.path = name;
    // keep() and restore() use this path directly, and a journal needs it absolute: with folder
    // "/srv/qx/", "DATA/QXPY0113.DAT" becomes "/srv/qx/DATA/QXPY0113.DAT".
    if (f.path[0] != '/') relative = true, f.path = folder_ + f.path;
  }
  // Relative path-table entries name folders inside the installation, as the stations
  // started there see them.
  if (int r = relative ? platform().change_directory(folder_.c_str()) : 0; r < 0) {
    *why = fmt::format("cannot work in {}: {}", folder_, std::strerror(-r));
    return false;
  }
  return true;
}

const InstalledFile* CompanySession::file(int number) const {
  auto it = files_.find(number);
  return it == files_.end() ? nullptr : &it->second;
}

// Closes the earlier set first, so handles from a previous open() are void even when this one is
// refused.
bool CompanySession::open(const std::vector<int>& numbers, std::string* why) {
  close();
  std::vector<FileOpenEntry> list;
  // Sized in full here because the list holds pointers to its elements; growing it later would
  // leave them dangling.
  std::vector<int16_t> handles(numbers.size(), -1);
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (!file(numbers[i])) {
      *why = fmt::format("the installation's dictionary has no file {}", numbers[i]);
      return false;
    }
    // Equal numbers are refused too: 13, 14 passes, 13, 13 does not.
    if (i > 0 && numbers[i] <= numbers[i - 1]) {
      *why = "the files to open must be given in ascending order";
      return false;
    }
    // The minus sign asks for an optional open: file 13 goes in as -13.
    list.push_back({static_cast<int16_t>(-numbers[i]), 0, 0, &handles[i]});
  }
  // The list is passed without a count, so this zero entry marks its end.
  list.push_back({0, 0, 0, nullptr});
  Status st = open_company_files(module_.c_str(), company_.c_str(), list.data());
  // Handles that did open are recorded before failures are looked for, so that the close() below
  // also gives back those of a partly failed open.
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (handles[i] >= 0) handles_[numbers[i]] = handles[i];
  }
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (st == kOk && handles[i] >= 0) continue;
    *why = fmt::format(
        "cannot open {}: it is missing or unreadable, or a station holds it for "
        "itself",
        file(numbers[i])->path);
    close();
    return false;
  }
  return true;
}

int16_t CompanySession::handle(int number) const {
  auto it = handles_.find(number);
  return it == handles_.end() ? int16_t{-1} : it->second;
}

void CompanySession::close() {
  for (auto& [number, h] : handles_) {
    open_file_entry(h) = OpenFileEntry{};
    ignore_status(svc_close_file(h));
  }
  // Skipped when nothing was open, so the close() at the start of a first open() leaves the heap
  // alone.
  if (!handles_.empty()) heap_reset();
  handles_.clear();
  release_all_held_locks();
}

bool CompanySession::header(int number, FileHeader* h, std::string* why) const {
  int16_t handle_number = handle(number);
  Status st = handle_number < 0 ? kFileNotOpen : read_file_header(h, handle_number);
  if (st != kOk) {
    *why = status_text(st, fmt::format("cannot read the header of file {}", number));
    return false;
  }
  return true;
}

// Reads by path, not by handle. Keeping a number again replaces its bytes with the file's present
// ones.
bool CompanySession::keep(const std::vector<int>& numbers, std::string* why) {
  for (int number : numbers) {
    const InstalledFile* f = file(number);
    if (!f) {
      *why = fmt::format("the installation's dictionary has no file {}", number);
      return false;
    }
    std::string bytes;
    if (!read_whole_file(f->path, &bytes, why)) return false;
    kept_[number].assign(bytes.begin(), bytes.end());
  }
  return true;
}

std::vector<SavedFile> CompanySession::kept_files() const {
  std::vector<SavedFile> files;
  // file() cannot be null here, as keep() stores bytes only for numbers it has found.
  for (const auto& [number, bytes] : kept_) files.push_back(SavedFile{file(number)->path, bytes});
  return files;
}

// Goes on after a failed write so that the other files are still put back, and reports the first
// failure. The kept bytes are dropped either way, so a second call has nothing to write.
bool CompanySession::restore(std::string* why) {
  close();
  bool ok = true;
  for (const auto& [number, bytes] : kept_) {
    std::string failed;
    if (!write_file_back(file(number)->path, bytes, &failed)) {
      if (ok) *why = failed;
      ok = false;
    }
  }
  kept_.clear();
  return ok;
}

}  // namespace qx::kit
