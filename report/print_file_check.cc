#include "report/print_file_check.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/format.h"
#include "data/path_table.h"
#include "platform/platform.h"
#include "services/environment.h"
#include "services/program_context.h"

namespace qx {
namespace {

constexpr const char* kDirectoryVariables[] = {"AUSER", "AFILES", "APROGS"};
constexpr int kLastPathEntry = 255;  // a path-table index is one byte
constexpr size_t kResolvedSize = 4096;

// The folder `prefix` names ("" the current one) with every link resolved, or "" when
// it cannot be resolved (with the errno in *error, when asked).
std::string resolved_folder(const std::string& prefix, int* error = nullptr) {
  char buf[kResolvedSize];
  int r = platform().resolve_path(prefix.empty() ? "." : prefix.c_str(), buf, sizeof buf);
  if (error) *error = r < 0 ? -r : 0;
  return r < 0 ? "" : buf;
}

// Whether the system can open a file of this name: the whole name within kPathLimit
// characters, each folder or file name in it within kNameLimit.
bool fits_path_limits(const char* name) {
  if (std::strlen(name) > static_cast<size_t>(kPathLimit)) return false;
  for (const char* part = name; *part;) {
    const char* end = std::strchr(part, '/');
    size_t length = end ? static_cast<size_t>(end - part) : std::strlen(part);
    if (length > static_cast<size_t>(kNameLimit)) return false;
    if (!end) break;
    part = end + 1;
  }
  return true;
}

// What a folder that cannot be resolved means to the user: not there (or a file where
// a folder is named), a name too long, or something the file services will say.
Status folder_failure(int error) {
  if (error == ENOENT || error == ENOTDIR) return kFolderNotFound;
  if (error == ENAMETOOLONG) return kNameTooLong;
  return kOk;
}

// True when `folder` is `top` or lies below it (both resolved).
bool inside(const std::string& folder, const std::string& top) {
  if (top.empty()) return false;
  if (folder == top) return true;
  const std::string below = top == "/" ? top : top + "/";
  return folder.compare(0, below.size(), below) == 0;
}

// Upper-cases the letters of the file's own name in place, as the file services do.
void upper_case_file_name(char* name) {
  char* slash = std::strrchr(name, '/');
  for (char* c = slash ? slash + 1 : name; *c; ++c) {
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  }
}

// The product's own file names (upper-cased): the utility files (UTCONFIG.DAT,
// UTPATHTB.DAT, UTMESSAG.DAT, ...) and the module's (data files, the dictionary, the
// company file, layouts, work and distribution files).
bool product_file_name(const std::string& base) {
  const std::string module = program_context().module;
  const bool dat = base.size() > 4 && base.compare(base.size() - 4, 4, ".DAT") == 0;
  return dat && (base.rfind("UT", 0) == 0 || (!module.empty() && base.rfind(module, 0) == 0));
}

// True when `folder` is one of the folders whose product files are the installation's:
// a path-table entry's, or the current one that an unset directory variable names.
bool folder_of_product_files(const std::string& folder) {
  for (const char* variable : kDirectoryVariables) {
    const char* value = platform().get_env(variable);
    if ((!value || !*value) && folder == resolved_folder("")) return true;
  }
  char entries[kLastPathEntry][kPathEntrySize];
  const int count = path_table_entries(entries, kLastPathEntry);
  for (int i = 0; i < count; ++i) {
    if (folder == resolved_folder(entries[i])) return true;
  }
  return false;
}

}  // namespace

Status check_print_file_name(char* name) {
  upper_case_file_name(name);
  if (!fits_path_limits(name)) return kNameTooLong;
  if (platform().is_symbolic_link(name)) return kLinkRefused;
  const char* slash = std::strrchr(name, '/');
  const std::string prefix = slash ? std::string(name, static_cast<size_t>(slash - name) + 1) : "";
  const std::string base = slash ? slash + 1 : name;
  int error = 0;
  const std::string folder = resolved_folder(prefix, &error);
  if (folder.empty()) return folder_failure(error);
  for (const char* variable : kDirectoryVariables) {
    const char* value = platform().get_env(variable);
    if (value && *value && inside(folder, resolved_folder(value))) return kPrintFileRefused;
  }
  if (product_file_name(base) && folder_of_product_files(folder)) return kPrintFileRefused;
  return kOk;
}

void print_file_folder(const char* name, char* out, size_t size) {
  const char* slash = std::strrchr(name, '/');
  const int length = slash ? static_cast<int>(slash - name) + 1 : 0;
  format_to_buffer(out, size, "%.*s", length, name);
}

}  // namespace qx
