#include "report/print_file_buffer.h"

#include <cstring>

#include "report/print_state.h"
#include "services/messages.h"
#include "services/services.h"

namespace qx {

namespace {

constexpr int16_t kFileWriteLocation = 66;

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
  Block& b = block();
  if (b.length + length > kPrintFileBlockSize) flush_print_file();
  if (length > kPrintFileBlockSize) {
    Status s = svc_write_block(line, -1, length, print_file_handle());
    note_write_failure(s);
    if (s != kOk) show_message(kFileWriteLocation, s, "");
    return;
  }
  std::memcpy(b.bytes + b.length, line, static_cast<size_t>(length));
  b.length += length;
}

Status flush_print_file() {
  Block& b = block();
  if (b.length == 0) return kOk;
  Status s = svc_write_block(b.bytes, -1, b.length, print_file_handle());
  b.length = 0;
  note_write_failure(s);
  if (s != kOk) show_message(kFileWriteLocation, s, "");
  return s;
}

void discard_print_file_lines() { block().length = 0; }

}  // namespace qx
