/*
 * Turns a compiled kit into files on disk in two stages. plan_installation works out folders,
 * modes and file images in an InstallPlan without touching the disk beyond asking for the working
 * directory. write_installation then makes the folders, writes each file under a temporary name
 * and finally renames them all. The plan ties the stages together: its folder must be set before
 * directories are added, its path entries must be complete before data files are placed, and its
 * directories must stay parents first. Failures come back as false with a message in *error.
 */
#include "qxkit/kit_install.h"

#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "qxkit/kit_format.h"

namespace qx::kit {

namespace {

std::string with_slash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

// Replaces the {NAME} placeholders of a path-table pattern.
bool expand(const std::string& pattern, const std::string& dir, bool relative, std::string* out,
            std::string* error) {
  std::string r;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '{') {
      r += pattern[i];
      continue;
    }
    // An unclosed '{' leaves name empty, which matches no placeholder and ends in the error below,
    // so i = end is reached only with a real position.
    size_t end = pattern.find('}', i);
    std::string name = end == std::string::npos ? "" : pattern.substr(i + 1, end - i - 1);
    // With dir "/srv/kit/", "{AUSER}WORK/" becomes "/srv/kit/AUSER/WORK/", or "AUSER/WORK/" when
    // relative. A relative "{DIR}" expands to nothing.
    std::string base = relative ? "" : dir;
    if (name == "DIR")
      r += base;
    else if (name == "AUSER" || name == "AFILES" || name == "APROGS")
      r += base + name + "/";
    else {
      *error = "unknown placeholder in path entry \"" + pattern +
               "\" (use {DIR}, {AUSER}, {AFILES}, {APROGS})";
      return false;
    }
    i = end;
  }
  *out = r;
  return true;
}

// The directory a path-table entry names, as seen from here.
std::string resolve(const std::string& entry, const std::string& dir) {
  // An empty entry, as a relative "{DIR}" gives, resolves to dir itself.
  return !entry.empty() && entry[0] == '/' ? entry : dir + entry;
}

std::string file_name(const std::string& module, const std::string& company, const char* tail) {
  return module + company + tail;
}

// Whether the stations only read what lies in `path`: AFILES and APROGS, and what
// they hold.
bool read_only_place(const std::string& path, const std::string& dir) {
  for (const char* folder : {"AFILES/", "APROGS/"}) {
    const std::string f = dir + folder;
    // Since f ends with '/', the folder itself matches but a neighbour such as "AFILES2/" does
    // not.
    if (path.compare(0, f.size(), f) == 0) return true;
  }
  return false;
}

// A folder to make; one inside the installation folder (or that folder itself, when
// the install makes it) gets the installation's mode.
void add_directory(InstallPlan* plan, const std::string& d) {
  for (const PlannedFolder& have : plan->directories) {
    // Keeping the first occurrence preserves the parents-first order when path entries share
    // folders.
    if (have.path == d) return;
  }
  const std::string& dir = plan->folder;
  int mode = 0;
  // A parent of dir is shorter than dir and cannot match, so it keeps mode 0. For "/srv/kit/",
  // "/srv/" gets 0, "/srv/kit/" 02770 and "/srv/kit/AFILES/" 02750.
  if (d.compare(0, dir.size(), dir) == 0) {
    mode = read_only_place(d, dir) ? kReadFolderMode : kSharedFolderMode;
  }
  plan->directories.push_back(PlannedFolder{d, mode});
}

bool set_mode(const std::string& path, int mode, std::string* error) {
  int r = platform().set_mode(path.c_str(), mode);
  if (r < 0) {
    *error = fmt::format("cannot set the mode {:o} of {}: {}", mode, path, std::strerror(-r));
    return false;
  }
  return true;
}

// Writes `bytes` at `at`; false with *error set when the write fails.
bool write_bytes(int fd, const std::string& path, const uint8_t* bytes, size_t size, int64_t at,
                 std::string* error) {
  size_t done = 0;
  while (done < size) {
    size_t chunk = std::min<size_t>(size - done, 1 << 20);
    int64_t n = platform().write_at(fd, bytes + done, chunk, at + static_cast<int64_t>(done));
    // Short writes are continued from done, but a write of zero bytes must count as a failure or
    // the loop would never end.
    if (n <= 0) {
      *error = fmt::format("cannot write {}: {}", path,
                           n < 0 ? std::strerror(static_cast<int>(-n)) : "nothing written");
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Leaves a partial file behind on failure; write_installation removes it.
bool write_file(const PlannedFile& f, const std::string& path, std::string* error) {
  Platform& p = platform();
  int fd = p.open_file(path.c_str(), kOpenWrite | kOpenCreate | kOpenTruncate);
  if (fd < 0) {
    *error = fmt::format("cannot create {}: {}", path, std::strerror(-fd));
    return false;
  }
  bool written = write_bytes(fd, path, f.bytes.data(), f.bytes.size(), 0, error);
  // The test also guards the division below, since record_length is 0 for files without free
  // records.
  if (written && f.free_records > 0) {
    // The free records in pieces of about 4 MB.
    const int64_t per_piece = std::max<int64_t>(1, (int64_t{4} << 20) / f.record_length);
    // Whole records per piece: at 148 bytes a record, 4194304 / 148 gives 28339 records, or
    // 4194172 bytes. A record longer than 4 MB still gets a piece of its own. The same buffer
    // serves every write, and the last one is cut at end.
    const std::vector<uint8_t> piece(static_cast<size_t>(per_piece * f.record_length), 0xFF);
    const auto end = static_cast<int64_t>(f.bytes.size()) + f.free_records * f.record_length;
    for (auto at = static_cast<int64_t>(f.bytes.size()); written && at < end;
         at += per_piece * f.record_length) {
      written = write_bytes(fd, path, piece.data(),
                            static_cast<size_t>(std::min<int64_t>(end - at, per_piece * f.record_length)),
                            at, error);
    }
  }
  if (!written) {
    p.close_file(fd);
    return false;
  }
  // The descriptor is closed even when the sync fails, and the sync's error is the one reported if
  // both fail.
  int s = p.sync_file(fd);
  int c = p.close_file(fd);
  if (s < 0 || c < 0) {
    *error = fmt::format("cannot write {}: {}", path, std::strerror(-(s < 0 ? s : c)));
    return false;
  }
  return true;
}

}  // namespace

// With the working directory "/srv", "./kit" gives "/srv/kit/" and "." gives "/srv/". Parts such
// as ".." are kept as written.
bool absolute_folder(const std::string& folder, std::string* out, std::string* error) {
  if (folder.empty()) {
    *error = "no folder given";
    return false;
  }
  if (folder[0] == '/') {
    *out = with_slash(folder);
    return true;
  }
  char cwd[4096];
  int n = platform().current_directory(cwd, sizeof cwd);
  if (n < 0) {
    *error = fmt::format("cannot find the working directory: {}", std::strerror(-n));
    return false;
  }
  std::string f = folder;
  while (f.size() >= 2 && f.compare(0, 2, "./") == 0) f.erase(0, 2);
  *out = with_slash(with_slash(cwd) + (f == "." ? "" : f));
  return true;
}

bool plan_installation(const Kit& kit, const std::string& folder, bool relative, InstallPlan* plan,
                       std::string* error) {
  *plan = InstallPlan{};
  if (!absolute_folder(folder, &plan->folder, error)) return false;
  const std::string& dir = plan->folder;
  std::string auser = dir + "AUSER/";
  std::string afiles = dir + "AFILES/";
  // The folder and any of its parents that do not exist yet.
  for (size_t slash = dir.find('/', 1); slash != std::string::npos;
       slash = dir.find('/', slash + 1)) {
    // The search starts at 1 to pass over the root's slash: "/a/b/" adds "/a/" and "/a/b/".
    // Folders that already exist are listed too, and write_installation does not make them again.
    add_directory(plan, dir.substr(0, slash + 1));
  }
  add_directory(plan, auser);
  add_directory(plan, dir + "APROGS/");
  add_directory(plan, afiles);
  for (const PathEntry& e : kit.paths) {
    std::string text;
    if (!expand(e.pattern, dir, relative, &text, error)) return false;
    // The limit applies to the expanded text, so it depends on the folder chosen. "{AUSER}WORK/"
    // adds 11 characters, which leaves 40 for an absolute folder with its final slash.
    if (text.size() > kMaxPathEntry) {
      *error = fmt::format(
          "path entry {} \"{}\" is longer than {} characters; install into a folder "
          "with a shorter name, or use --relative",
          e.index, text, kMaxPathEntry);
      return false;
    }
    // File names are appended directly to the entry, hence the required slash. An empty entry
    // passes because it resolves to the folder itself.
    if (!text.empty() && text.back() != '/') {
      *error = fmt::format("path entry {} \"{}\" must end with '/'", e.index, text);
      return false;
    }
    plan->path_entries.push_back(text);
    std::string where = resolve(text, dir);
    // An entry outside the installation folder adds no directories to the plan.
    if (where.compare(0, dir.size(), dir) == 0) {
      // Create every directory from DIR down to the entry.
      for (size_t slash = where.find('/', dir.size()); slash != std::string::npos;
           slash = where.find('/', slash + 1)) {
        add_directory(plan, where.substr(0, slash + 1));
      }
    }
  }
  const std::string& m = kit.module;
  const std::string& c = kit.company;
  auto add = [&](const std::string& path, std::vector<uint8_t> bytes) {
    const int mode = read_only_place(path, dir) ? kReadFileMode : kSharedFileMode;
    plan->files.push_back(PlannedFile{path, std::move(bytes), mode});
  };
  add(auser + "UTCONFIG.DAT", kit.config);
  add(auser + "UTAPPLTB.DAT", kit.applications);
  add(auser + "UTPATHTB.DAT", path_table_image(plan->path_entries));
  add(auser + file_name(m, c, "DS.DAT"), kit.company_file.image);
  add(auser + file_name(m, c, "FR.DAT"), dictionary_image(kit.dictionary));
  add(auser + file_name(m, c, "PL.DAT"), layout_file_image(kit.reports));
  for (const FileDef& f : kit.dictionary.files) {
    // f.path counts from 1 and must lie within the path entries.
    std::string where = resolve(plan->path_entries[f.path - 1], dir);
    std::string name = fmt::format("{}{}{:02}.DAT", m, c, f.number);
    add(where + name, empty_file_record_0(f));
    // add has just appended this file, so back() is its plan. Only record 0 is held in memory; the
    // f.capacity free records are generated during writing.
    plan->files.back().free_records = f.capacity;
    plan->files.back().record_length = f.record_length;
  }
  add(afiles + m + "SCFM.DAT", screen_map_image(kit.screens));
  add(afiles + m + "00PL.DAT", layout_file_image(kit.reports));
  add(afiles + "UTMESSAG.DAT", message_file_image(kit.messages));
  add(afiles + "UTILHELP.DAT", help_file_image(kit.library_help));
  add(afiles + m + "HELP.DAT", help_file_image(kit.module_help));
  return true;
}

std::string existing_installation(const InstallPlan& plan) {
  // One planned file is enough to count as an installation, including a data file that the path
  // table puts elsewhere.
  for (const PlannedFile& f : plan.files) {
    if (platform().path_exists(f.path.c_str())) return f.path;
  }
  return "";
}

bool write_installation(const InstallPlan& plan, bool replace, std::string* error) {
  Platform& p = platform();
  std::string existing = existing_installation(plan);
  // Checked before any folder is made, so a refusal changes nothing on disk.
  if (!existing.empty() && !replace) {
    *error = plan.folder + " already holds an installation (" + existing +
             " exists); use --replace to overwrite it";
    return false;
  }
  for (const PlannedFolder& d : plan.directories) {
    // Drops the trailing slash, except for the root, which would become empty.
    std::string path = d.path.size() > 1 ? d.path.substr(0, d.path.size() - 1) : d.path;
    const bool existed = p.is_directory(path.c_str());
    if (!existed) {
      int r = p.make_directory(path.c_str());
      // EEXIST is accepted if a directory now stands there, as when another process made it after
      // the check above.
      if (r < 0 && !(r == -EEXIST && p.is_directory(path.c_str()))) {
        *error = fmt::format("cannot create the folder {}: {}", path, std::strerror(-r));
        return false;
      }
    }
    // The installation folder is the administrator's when it was there before.
    if (d.mode == 0 || (existed && d.path == plan.folder)) continue;
    if (!set_mode(path, d.mode, error)) return false;
  }
  // Filled in the order of plan.files, so staged[i] belongs to plan.files[i] in the rename loop.
  std::vector<std::string> staged;
  auto discard = [&]() {
    for (const std::string& s : staged) p.remove_file(s.c_str());
  };
  for (const PlannedFile& f : plan.files) {
    // A name in the same folder lets the rename replace the target without copying between file
    // systems. The mode is set before the rename, so the file appears under its final name with
    // the right one.
    std::string temp = f.path + ".new~";
    if (!write_file(f, temp, error) || !set_mode(temp, f.mode, error)) {
      // The failing file is not in staged yet, so discard would miss it.
      p.remove_file(temp.c_str());
      discard();
      return false;
    }
    staged.push_back(temp);
  }
  for (size_t i = 0; i < plan.files.size(); ++i) {
    int r = p.rename_file(staged[i].c_str(), plan.files[i].path.c_str());
    if (r < 0) {
      *error = fmt::format("cannot put {} in place: {}", plan.files[i].path, std::strerror(-r));
      // Files before i have already left their temporary names, so the removal starts at the one
      // that failed.
      for (size_t k = i; k < staged.size(); ++k) p.remove_file(staged[k].c_str());
      return false;
    }
  }
  return true;
}

}  // namespace qx::kit
