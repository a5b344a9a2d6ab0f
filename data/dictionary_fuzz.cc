// Any bytes as the data dictionary: opening a file-open list over it, then reading
// and writing every field it describes, must never read or write outside a buffer,
// never loop for ever, and never describe a field outside its file's record buffer.
//
// Input: byte 0 gives the number of list entries (1 to 6), the next bytes one entry
// each (bits 0-5: file number - 1, bit 6: inquiry, bit 7: optional); the rest is the
// dictionary file.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "data/dictionary.h"
#include "data/field_access.h"
#include "platform/fault_platform.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/services.h"

namespace {

using namespace qx;

void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct World {
  std::string dir;
  FaultPlatform fp;
  World() {
    dir = (std::filesystem::temp_directory_path() /
           ("qx_dictionary_fuzz_" + std::to_string(::getpid())))
              .string() +
          "/";
    std::filesystem::create_directories(dir);
    fp.set_env("AUSER", dir.c_str());
    fp.set_env("AFILES", dir.c_str());
    fp.capture_console(true);
    fp.trap_exit(true);
    fp.trap_exec(true);
    // The path table: entries 1 and 2 both name the directory.
    std::string table(52 * 3, '\0');
    auto* b = reinterpret_cast<uint8_t*>(table.data());
    put_be32(b + 12, 2);
    table.replace(52, dir.size(), dir);
    table.replace(104, dir.size(), dir);
    write(dir + "UTPATHTB.DAT", table);
    set_program_context("Fuzz", "QXPY", "02.01", 18);
    std::snprintf(program_context().company, 3, "01");
  }
};

World& world() {
  static World w;
  return w;
}

// Every descriptor of a file with a record buffer lies inside it: data within the
// record, shadow copies within the block.
void check_layout(int16_t handle) {
  const OpenFileEntry& e = open_file_entry(handle);
  FieldDescriptor* first = find_field(0, 0, handle);
  if (!first || !first->data) return;
  const uint8_t* start = first->data;
  const uint8_t* record_end = start + e.record_length;
  const uint8_t* block_end = start + heap_block_size(start);
  for (FieldDescriptor* d = e.fields; !is_terminator(*d); ++d) {
    if (d->data && (d->data < start || d->data + d->length > record_end)) std::abort();
    if (d->shadow && (d->shadow < record_end || d->shadow + d->length > block_end)) std::abort();
  }
}

// Reads and writes back every field of the file.
void exercise_fields(int16_t handle) {
  for (FieldDescriptor* d = open_file_entry(handle).fields; !is_terminator(*d); ++d) {
    uint8_t value[300] = {};
    if (get_field(d->record_type, d->field_number, value, handle) == kOk) {
      ignore_status(put_field(d->record_type, d->field_number, value, handle));
    }
    message_line_flag() = 0;
  }
  ignore_status(clear_record_buffer(2, handle));
  fill_record_buffer(handle);
}

void reset() {
  release_all_held_locks();
  for (int16_t h = 3; h < kHandleCount; ++h) {
    if (h != kStandardPrinterHandle) ignore_status(svc_close_file(h));
  }
  clear_open_file_table();
  heap_reset();
  message_line_flag() = 0;
  world().fp.clear_console_output();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  if (size < 2) return 0;
  size_t count = 1 + data[0] % 6;
  if (size < 1 + count) return 0;
  std::vector<int> numbers;
  std::vector<FileOpenEntry> list;
  std::vector<int16_t> handles(count, 0);
  for (size_t i = 0; i < count; ++i) {
    uint8_t b = data[1 + i];
    int number = (b & 0x3F) + 1;
    if (std::find(numbers.begin(), numbers.end(), number) != numbers.end()) continue;
    numbers.push_back(number);
    list.push_back({static_cast<int16_t>(b & 0x80 ? -number : number),
                    static_cast<uint8_t>(b & 0x40 ? 1 : 0), 0, &handles[i]});
  }
  std::sort(list.begin(), list.end(), [](const FileOpenEntry& a, const FileOpenEntry& b) {
    return std::abs(a.file_number) < std::abs(b.file_number);
  });
  list.push_back({0, 0, 0, nullptr});
  w.fp.script_console(std::string(64, '\r'));
  write(w.dir + "QXPY01FR.DAT",
        std::string(reinterpret_cast<const char*>(data + 1 + count), size - 1 - count));
  for (int n : numbers) {
    char name[32];
    std::snprintf(name, sizeof name, "QXPY01%02d.DAT", n);
    write(w.dir + name, std::string(64, '\xFF'));
  }
  try {
    if (open_company_files("QXPY", "01", list.data()) == kOk) {
      for (const FileOpenEntry& e : list) {
        if (!e.handle) continue;
        if (!valid_file_handle(*e.handle)) std::abort();
        check_layout(*e.handle);
        exercise_fields(*e.handle);
      }
    }
  } catch (const ProcessExit&) {
    // Out of memory or leaving for the module menu: a way out of the program.
  } catch (...) {
    // The dispatcher's return point, once chaining ends a program that way.
  }
  reset();
  return 0;
}
