// What became of a drawing: done, or where it failed and why. The callers put it into
// their own words (a message, a line on standard error).
#ifndef QX_PRINTOUT_DRAW_OUTCOME_H_
#define QX_PRINTOUT_DRAW_OUTCOME_H_

#include <string>

namespace qx {

struct [[nodiscard]] DrawOutcome {
  int error = 0;                // the errno a file operation met; 0 when none
  std::string file;             // the file (or folder) it concerns
  const char* fault = nullptr;  // why, where no errno applies (the drawing library's)

  bool ok() const { return error == 0 && fault == nullptr; }
};

inline DrawOutcome file_failure(int error, const std::string& file) { return {error, file}; }

inline DrawOutcome drawing_failure(const char* fault, const std::string& file) {
  return {0, file, fault};
}

}  // namespace qx

#endif  // QX_PRINTOUT_DRAW_OUTCOME_H_
