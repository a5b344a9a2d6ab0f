#include "report/print_file_buffer.h"

#include <cstring>

#include "report/print_failure.h"
#include "report/print_state.h"
#include "services/fatal_exit.h"
#include "services/services.h"

namespace qx {

namespace {

struct Block {
  char bytes[kPrintFileBlockSize];
  int length = 0;
  bool writing = false;  // a write of the block is under way
};

Block& block() {
  static Block b;
  return b;
}

Status write_block(Block& b) {
  b.writing = true;
  Status s = svc_write_block(b.bytes, -1, b.length, print_file_handle());
  b.writing = false;
  b.length = 0;
  return s;
}

// The fatal exit's step: the lines gathered go to the file before it is closed, so
// that a report cut short by a hang-up keeps every line it printed. Nothing is shown;
// a block whose write was under way (a fault in the middle of it) is left alone.
void write_out_for_exit() {
  Block& b = block();
  if (b.length == 0 || b.writing || print_failure() != kOk) return;
  if (print_destination() != kToFile || print_file_handle() <= 0 ||
      print_file_handle() == kNoPrintFile) {
    return;
  }
  ignore_status(write_block(b));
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
  if (b.length == 0) set_exit_step(write_out_for_exit);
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
  Status s = write_block(b);
  if (s != kOk) stop_at_print_file_failure(s);
  return s;
}

void close_print_file() {
  ignore_status(flush_print_file());  // a failure is the report's (print_failure)
  Status closed = svc_close_file(print_file_handle());
  print_file_handle() = kNoPrintFile;
  if (closed != kOk) stop_at_print_file_failure(closed);
}

void discard_print_file_lines() { block().length = 0; }

}  // namespace qx
