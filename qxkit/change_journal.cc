/*
 * Makes a change to several files all-or-nothing, even when the process is killed or the machine
 * stops. begin locks the company and puts back what a cut-short change left half done; save then
 * records the files' old contents on disk, before the caller alters them; commit syncs the altered
 * files and removes the journal, and from then on the change stands. A journal found by the next
 * begin therefore means that its change did not finish. saved_ carries the paths from save to
 * commit.
 */
#include "qxkit/change_journal.h"

#include <cerrno>
#include <cstring>

#include "base/byte_order.h"
#include "platform/platform.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_source.h"

namespace qx::kit {

namespace {

constexpr char kMagic[16] = "QXKIT CHANGE 1\n";
constexpr int64_t kChangeLockOffset = int64_t{1} << 40;  // far past any company file's end
constexpr size_t kHashSize = 8;

// The xor comes before the multiplication; changing the order or the constants would make journals
// already on disk fail their check.
uint64_t fnv1a(const uint8_t* data, size_t n) {
  uint64_t h = 14695981039346656037ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= data[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Length first, in two big-endian bytes, then the text: AB becomes 00 02 41 42. The text must not
// exceed 65535 bytes.
void put_text(std::vector<uint8_t>* out, const std::string& text) {
  uint8_t n[2];
  put_be16(n, static_cast<uint16_t>(text.size()));
  out->insert(out->end(), n, n + 2);
  out->insert(out->end(), text.begin(), text.end());
}

// Reads the journal's fields in order; any read past the end fails every later one.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& b, size_t end) : b_(b), end_(end) {}
  bool ok() const { return ok_; }
  uint32_t u32() {
    if (!take(4)) return 0;
    return get_be32(b_.data() + at_ - 4);
  }
  std::string text() {
    if (!take(2)) return "";
    const size_t n = get_be16(b_.data() + at_ - 2);
    if (!take(n)) return "";
    return std::string(b_.begin() + static_cast<std::ptrdiff_t>(at_ - n),
                       b_.begin() + static_cast<std::ptrdiff_t>(at_));
  }
  std::vector<uint8_t> bytes(size_t n) {
    if (!take(n)) return {};
    return std::vector<uint8_t>(b_.begin() + static_cast<std::ptrdiff_t>(at_ - n),
                                b_.begin() + static_cast<std::ptrdiff_t>(at_));
  }
  bool skip(size_t n) { return take(n); }
  bool at_end() const { return ok_ && at_ == end_; }

 private:
  // at_ never passes end_, so the subtraction cannot wrap. A success moves at_ past the field,
  // which is why the callers read from at_ - n.
  bool take(size_t n) {
    if (!ok_ || end_ - at_ < n) return ok_ = false;
    at_ += n;
    return true;
  }
  const std::vector<uint8_t>& b_;
  size_t end_;
  size_t at_ = 0;
  bool ok_ = true;
};

// Refuses a path that already exists, so a leftover temporary journal has to be removed
// beforehand, as begin does. On a failure after creation the file is removed again.
bool write_new_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
  Platform& p = platform();
  int fd = p.open_file(path.c_str(), kOpenWrite | kOpenCreate | kOpenExclusive | kOpenNoFollow);
  if (fd < 0) {
    *why = fmt::format("cannot make {}: {}", path, std::strerror(-fd));
    return false;
  }
  size_t done = 0;
  int64_t n = 1;
  while (done < bytes.size() && n > 0) {
    n = p.write_at(fd, bytes.data() + done, bytes.size() - done, static_cast<int64_t>(done));
    if (n > 0) done += static_cast<size_t>(n);
  }
  const int synced = done == bytes.size() ? p.sync_file(fd) : -EIO;
  p.close_file(fd);
  if (done != bytes.size() || synced < 0) {
    *why = fmt::format("cannot write {}: {}", path,
                       n < 0 ? std::strerror(static_cast<int>(-n)) : std::strerror(-synced));
    p.remove_file(path.c_str());
    return false;
  }
  return true;
}

// Syncs a file or a folder (a folder: so that a rename or a removal in it lasts).
int sync_path(const std::string& path) {
  Platform& p = platform();
  int fd = p.open_file(path.c_str(), kOpenRead);
  if (fd < 0) return fd;
  int r = p.sync_file(fd);
  p.close_file(fd);
  return r;
}

// Keeps the slash: /a/b gives /a/.
std::string folder_of(const std::string& path) {
  return path.substr(0, path.find_last_of('/') + 1);
}

}  // namespace

// Layout: magic, description, file count, then path, size and contents per file, and last the hash
// of all that precedes it. The count and the sizes are 32-bit.
std::vector<uint8_t> journal_image(const std::string& what, const std::vector<SavedFile>& files) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  put_text(&out, what);
  uint8_t n[4];
  put_be32(n, static_cast<uint32_t>(files.size()));
  out.insert(out.end(), n, n + 4);
  for (const SavedFile& f : files) {
    put_text(&out, f.path);
    put_be32(n, static_cast<uint32_t>(f.bytes.size()));
    out.insert(out.end(), n, n + 4);
    out.insert(out.end(), f.bytes.begin(), f.bytes.end());
  }
  const uint64_t h = fnv1a(out.data(), out.size());
  for (int i = 7; i >= 0; --i) out.push_back(static_cast<uint8_t>(h >> (8 * i)));
  return out;
}

// Checks the length, magic and hash before parsing, so a torn journal is refused early. The
// results count only when it returns true, as they may be partly filled otherwise.
bool read_journal_image(const std::vector<uint8_t>& image, std::string* what,
                        std::vector<SavedFile>* files) {
  if (image.size() < sizeof kMagic + kHashSize ||
      std::memcmp(image.data(), kMagic, sizeof kMagic) != 0)
    return false;
  const size_t end = image.size() - kHashSize;
  uint64_t h = 0;
  for (size_t i = end; i < image.size(); ++i) h = (h << 8) | image[i];
  if (h != fnv1a(image.data(), end)) return false;
  Reader r(image, end);
  r.skip(sizeof kMagic);
  *what = r.text();
  const uint32_t count = r.u32();
  files->clear();
  for (uint32_t i = 0; r.ok() && i < count; ++i) {
    SavedFile f;
    f.path = r.text();
    f.bytes = r.bytes(r.u32());
    // A failed read of the path yields an empty one and stops here. Relative paths are refused
    // too, as the journal may be replayed from another current directory, so save must be given
    // absolute ones.
    if (f.path.empty() || f.path[0] != '/') return false;
    files->push_back(std::move(f));
  }
  return r.at_end();
}

// Writes over the file in place and then cuts it to the saved length: one that grew from 810 to
// 1620 bytes is 810 again. Repeating it gives the same result, which lets an interrupted
// restoration start over.
bool write_file_back(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
  Platform& p = platform();
  int fd = p.open_file(path.c_str(), kOpenWrite | kOpenCreate | kOpenNoFollow);
  if (fd < 0) {
    *why = fmt::format("cannot open {}: {}", path, std::strerror(-fd));
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    int64_t n =
        p.write_at(fd, bytes.data() + done, bytes.size() - done, static_cast<int64_t>(done));
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && p.truncate_file(fd, static_cast<int64_t>(bytes.size())) == 0 && p.sync_file(fd) == 0;
  p.close_file(fd);
  if (!ok) *why = fmt::format("cannot write {} back", path);
  return ok;
}

// Leaves the journal on disk when neither commit nor discard has removed it, so the next begin
// puts the files back.
ChangeJournal::~ChangeJournal() { end(); }

void ChangeJournal::end() {
  if (lock_fd_ >= 0) platform().close_file(lock_fd_);  // the lock goes with it
  lock_fd_ = -1;
}

bool ChangeJournal::begin(const std::string& auser, const std::string& module,
                          const std::string& company, std::string* said, bool* busy,
                          std::string* why) {
  Platform& p = platform();
  *busy = false;
  end();
  const std::string company_file = auser + module + company + "DS.DAT";
  path_ = auser + module + company + "CHANGE.SAV";
  lock_fd_ = p.open_file(company_file.c_str(), kOpenRead | kOpenWrite | kOpenNoFollow);
  if (lock_fd_ < 0) {
    *why =
        fmt::format("cannot open the company file {}: {}", company_file, std::strerror(-lock_fd_));
    lock_fd_ = -1;
    return false;
  }
  // The lock must be held before the journal is looked at; otherwise the journal of a change still
  // running would be taken for one cut short and its files overwritten.
  if (int r = p.lock_range(lock_fd_, LockKind::kWrite, kChangeLockOffset, 1); r < 0) {
    end();
    *busy = r == -EAGAIN;
    *why = *busy ? fmt::format(
                       "another qxkit command is changing company {} of {} now; try "
                       "again when it has ended",
                       company, auser)
                 : fmt::format("cannot lock {}: {}", company_file, std::strerror(-r));
    return false;
  }
  // A journal under its temporary name is from a change killed before it wrote
  // anything: the files are as they were.
  p.remove_file((path_ + ".new~").c_str());
  if (!p.path_exists(path_.c_str())) return true;
  std::string text;
  if (!read_whole_file(path_, &text, why)) return false;
  std::string what;
  std::vector<SavedFile> files;
  if (!read_journal_image(std::vector<uint8_t>(text.begin(), text.end()), &what, &files)) {
    *why = fmt::format(
        "{} is the journal of a change that was cut short, but it is damaged; the company's "
        "files may be half changed: put back a copy of the installation from before it",
        path_);
    return false;
  }
  std::string names;
  for (const SavedFile& f : files) {
    if (!write_file_back(f.path, f.bytes, why)) {
      *why = "a change that was cut short cannot be put back: " + *why + "; its journal " + path_ +
             " stays for the next try";
      return false;
    }
    names += (names.empty() ? "" : ", ") + f.path.substr(f.path.find_last_of('/') + 1);
  }
  // The journal may go only after all its files are written and synced; until then a failure
  // leaves it for another try.
  if (int r = p.remove_file(path_.c_str()); r < 0) {
    *why = fmt::format("the files are put back, but {} cannot be removed: {}", path_,
                       std::strerror(-r));
    return false;
  }
  sync_path(folder_of(path_));
  *said += fmt::format(
      "{} was cut short before it ended (its process was killed, or the machine stopped); "
      "the files it had begun to change are put back as they were before it: {}\n",
      what, names);
  return true;
}

// Needs a successful begin, which sets path_, and must succeed before the first file is altered.
// The rename gives the journal its real name only once it is complete and synced, so begin does
// not meet a half-written one under that name.
bool ChangeJournal::save(const std::string& what, const std::vector<SavedFile>& files,
                         std::string* why) {
  const std::string temp = path_ + ".new~";
  if (!write_new_file(temp, journal_image(what, files), why)) return false;
  if (int r = platform().rename_file(temp.c_str(), path_.c_str()); r < 0) {
    *why = fmt::format("cannot put {} in place: {}", path_, std::strerror(-r));
    platform().remove_file(temp.c_str());
    return false;
  }
  sync_path(folder_of(path_));
  saved_.clear();
  for (const SavedFile& f : files) saved_.push_back(f.path);
  return true;
}

bool ChangeJournal::commit(std::string* why) {
  // Syncing comes before the removal: without it a stopped machine could lose the new contents
  // after the old ones were gone. A failure keeps the journal and the lock.
  for (const std::string& f : saved_) {
    if (int r = sync_path(f); r < 0) {
      *why = fmt::format("cannot sync {}: {}", f, std::strerror(-r));
      return false;
    }
  }
  if (int r = platform().remove_file(path_.c_str()); r < 0) {
    *why = fmt::format("cannot remove {}: {}", path_, std::strerror(-r));
    return false;
  }
  sync_path(folder_of(path_));
  saved_.clear();
  end();
  return true;
}

// Restores nothing, so it suits only a change whose files are still, or once more, as they were.
void ChangeJournal::discard() {
  platform().remove_file(path_.c_str());
  saved_.clear();
  end();
}

}  // namespace qx::kit
