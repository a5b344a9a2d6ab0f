#include "report/print_file_check.h"

#include <cstring>
#include <string>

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
// it does not exist.
std::string resolved_folder(const std::string& prefix) {
  char buf[kResolvedSize];
  if (platform().resolve_path(prefix.empty() ? "." : prefix.c_str(), buf, sizeof buf) < 0) {
    return "";
  }
  return buf;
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
  if (platform().is_symbolic_link(name)) return kLinkRefused;
  const char* slash = std::strrchr(name, '/');
  const std::string prefix = slash ? std::string(name, static_cast<size_t>(slash - name) + 1) : "";
  const std::string base = slash ? slash + 1 : name;
  const std::string folder = resolved_folder(prefix);
  if (folder.empty()) return kOk;
  for (const char* variable : kDirectoryVariables) {
    const char* value = platform().get_env(variable);
    if (value && *value && inside(folder, resolved_folder(value))) return kPrintFileRefused;
  }
  if (product_file_name(base) && folder_of_product_files(folder)) return kPrintFileRefused;
  return kOk;
}

}  // namespace qx
