#include "report/print_file_buffer.h"

#include <cstring>

#include "report/print_failure.h"
#include "report/print_state.h"
#include "services/services.h"

namespace qx {

namespace {

struct Block {
  char bytes[kPrintFileBlockSize];
  int length = 0;
};

Block& block() {
  static Block b;
  return b;
}

}  // namespace

void write_print_file(const char* line, int length) {
  if (print_failure() != kOk) return;  // the report has stopped
  Block& b = block();
  if (b.length + length > kPrintFileBlockSize && flush_print_file() != kOk) return;
  if (length > kPrintFileBlockSize) {
    Status s = svc_write_block(line, -1, length, print_file_handle());
    if (s != kOk) stop_at_print_file_failure(s);
    return;
  }
  std::memcpy(b.bytes + b.length, line, static_cast<size_t>(length));
  b.length += length;
}

Status flush_print_file() {
  Block& b = block();
  if (b.length == 0) return kOk;
  if (print_failure() != kOk) {
    b.length = 0;  // the report has stopped: nothing more goes to the file
    return print_failure();
  }
  Status s = svc_write_block(b.bytes, -1, b.length, print_file_handle());
  b.length = 0;
  if (s != kOk) stop_at_print_file_failure(s);
  return s;
}

void discard_print_file_lines() { block().length = 0; }

}  // namespace qx
