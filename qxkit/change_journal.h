// A tool's change of a company's files that is all or nothing, even when the process
// is killed part way (kill -9, a crash, the machine stopping).
//
// While the change runs, its process holds the company's change lock (a lock on one
// byte of the company file far past its end, which no station takes; the system drops
// it when the process ends, however it ends), so no two such changes overlap and no
// other tool takes a running change for one that was cut short. Before the first byte
// is written, the files as they are go into the journal AUSER/<m><c>CHANGE.SAV: written
// under a temporary name, synced and renamed into place, so that it is there whole or
// not at all. When the change has gone through, the files are synced and the journal
// removed. A journal found by the next tool that takes the lock is a change that was
// cut short: the tool says so and writes every file back as the journal holds it, then
// removes the journal (a tool killed while it puts the files back leaves the journal
// for the next one).
//
// The journal's form: "QXKIT CHANGE 1\n\0" (16 bytes), a description of the change
// (big-endian 16-bit length, the text), the number of files (32 bits), each file as
// its path (16-bit length, the text) and its bytes (32-bit length, the bytes), then
// the FNV-1a 64-bit hash of everything before it.
#ifndef QX_QXKIT_CHANGE_JOURNAL_H_
#define QX_QXKIT_CHANGE_JOURNAL_H_

#include <cstdint>
#include <string>
#include <vector>

namespace qx::kit {

struct SavedFile {
  std::string path;  // absolute
  std::vector<uint8_t> bytes;
};

// The journal's form, for the journal and its tests.
std::vector<uint8_t> journal_image(const std::string& what, const std::vector<SavedFile>& files);
// False when the bytes are not a whole journal.
bool read_journal_image(const std::vector<uint8_t>& image, std::string* what,
                        std::vector<SavedFile>* files);

// Writes `bytes` over the file at `path` in place (stations that have it open keep the
// same file), cuts it to their length and syncs it.
bool write_file_back(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why);

class ChangeJournal {
 public:
  ChangeJournal() = default;
  ~ChangeJournal();  // gives the lock back
  ChangeJournal(const ChangeJournal&) = delete;
  ChangeJournal& operator=(const ChangeJournal&) = delete;

  // Takes the change lock of the company (`auser` ends with '/') and puts back a change
  // that was cut short, telling what it did in *said. False with *why set when another
  // change of the company is running (*busy then set), or when a cut-short change
  // cannot be put back (its journal stays for the next try).
  bool begin(const std::string& auser, const std::string& module, const std::string& company,
             std::string* said, bool* busy, std::string* why);
  // Saves the files into the journal before the change writes; `what` describes it.
  bool save(const std::string& what, const std::vector<SavedFile>& files, std::string* why);
  // The change went through: the saved files are synced and the journal removed.
  bool commit(std::string* why);
  // The change failed and its files were put back: the journal goes.
  void discard();
  const std::string& path() const { return path_; }

 private:
  void end();

  std::string path_;
  std::vector<std::string> saved_;
  int lock_fd_ = -1;
};

}  // namespace qx::kit

#endif  // QX_QXKIT_CHANGE_JOURNAL_H_
