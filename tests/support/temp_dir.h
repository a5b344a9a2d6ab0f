// A fresh directory under the system's temporary directory, removed with its
// contents when the object goes away.
#ifndef QX_TESTS_SUPPORT_TEMP_DIR_H_
#define QX_TESTS_SUPPORT_TEMP_DIR_H_

#include <string>

namespace qx::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, ending with "/".
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// Reads a whole file; empty when it cannot be read.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace qx::testing

#endif  // QX_TESTS_SUPPORT_TEMP_DIR_H_
