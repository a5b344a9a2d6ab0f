// Index operations on a corrupt index file. Input:
//   byte 0        node size - 32 (node sizes 32 to 287)
//   byte 1        number of operations n (at most 24)
//   n x 5 bytes   operation (0 insert, 1 delete, 2..4 find modes 1, 0, -1), 4-byte value
//   the rest      the start of the index file: header record and nodes, as stored;
//                 the file goes on with free nodes (0xFF) to 64 KiB
// Every operation must end with a status, never a crash, an overrun or a hang; the
// verifier must read whatever is left.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <cstring>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "data/index_verify.h"
#include "data/key_index.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/open_file_table.h"
#include "services/services.h"

namespace {

std::string g_scratch;

void remove_scratch_file() { std::filesystem::remove(g_scratch); }

// One file per fuzzing process, so that runs of other checkouts never meet it.
int16_t open_scratch_file() {
  static int16_t handle = -1;
  if (handle >= 0) return handle;
  std::random_device rd;
  char name[32];
  std::snprintf(name, sizeof name, "QXFZ%08X.DAT", rd());
  g_scratch = (std::filesystem::temp_directory_path() / name).string();
  std::vector<char> path(g_scratch.begin(), g_scratch.end());
  path.push_back('\0');
  if (qx::svc_create_file(path.data(), 1, &handle) == qx::kOk) std::atexit(remove_scratch_file);
  return handle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t node_size = 32 + data[0];
  const int ops = data[1] % 25;
  const size_t script = 2 + static_cast<size_t>(ops) * 5;
  if (size < script) return 0;
  const size_t image_size = size - script;
  if (image_size > 64 * 1024) return 0;

  qx::heap_reset();
  const int16_t h = open_scratch_file();
  if (h < 0) return 0;
  qx::OpenFileEntry& e = qx::open_file_entry(h);
  e = qx::OpenFileEntry{};
  e.record_length = static_cast<uint16_t>(node_size);
  std::memcpy(e.module, "QXFZ", 5);
  std::memcpy(e.company, "01", 3);

  std::vector<uint8_t> image(data + script, data + size);
  image.resize(image_size < 32 ? 32 : image_size, 0);
  static std::vector<uint8_t> blank(64 * 1024 + 512, 0xFF);
  qx::ignore_status(qx::svc_write_at(blank.data(), 0, static_cast<int32_t>(blank.size()), h));
  qx::ignore_status(qx::svc_write_at(image.data(), 0, static_cast<int32_t>(image.size()), h));

  std::vector<uint8_t> key(64 * 1024, 0);
  for (int i = 0; i < ops; ++i) {
    const uint8_t* op = data + 2 + i * 5;
    for (size_t j = 0; j + 4 <= key.size(); j += 4) std::memcpy(key.data() + j, op + 1, 4);
    qx::message_line_flag() = 1;  // no message waits for a key
    switch (op[0] % 5) {
      case 0: qx::ignore_status(qx::index_insert(key.data(), h)); break;
      case 1: qx::ignore_status(qx::index_delete(key.data(), h)); break;
      default: {
        const int16_t mode = static_cast<int16_t>(op[0] % 5 - 3);
        int32_t record = 0;
        qx::ignore_status(
            qx::index_find(key.data(), static_cast<int16_t>(op[1] % 16), mode, h, &record));
      }
    }
    qx::release_all_held_locks();
  }
  qx::IndexReport report;
  qx::ignore_status(qx::verify_index(h, node_size, &report));
  return 0;
}
