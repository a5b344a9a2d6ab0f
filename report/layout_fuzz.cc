// Layout files that may be anything. Input:
//   byte 0      the program number (screen map) and byte 1 the report number
//   the rest    the file, used as the company's print layout file and as the screen
//               format map
// Loading either, printing every set of the layout in every kind of style to a print
// file, painting the screens and showing and blanking their values must end with a
// status, never a crash, an overrun or a hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "data/print_layout.h"
#include "data/screen_formats.h"
#include "platform/fault_platform.h"
#include "report/print_device.h"
#include "report/print_line.h"
#include "report/print_set.h"
#include "report/print_state.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/program_context.h"
#include "services/services.h"
#include "values/screen_layout.h"
#include "values/variable_binding.h"

namespace {

std::filesystem::path g_dir;

void remove_dir() { std::filesystem::remove_all(g_dir); }

// One folder per fuzzing process, and a platform that never waits for a key.
qx::FaultPlatform& set_up() {
  static qx::FaultPlatform* platform = nullptr;
  if (platform != nullptr) return *platform;
  std::random_device rd;
  char name[32];
  std::snprintf(name, sizeof name, "qxlayoutfuzz%08X", rd());
  g_dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(g_dir);
  std::atexit(remove_dir);
  platform = new qx::FaultPlatform();
  std::string dir = g_dir.string() + "/";
  platform->set_env("AUSER", dir.c_str());
  platform->set_env("AFILES", dir.c_str());
  platform->capture_console(true);
  platform->script_console("", /*then_timeout=*/true);
  platform->trap_exit(true);  // an out-of-memory exit is an answer too
  qx::set_program_context("Fuzz", "QXPY", "02.01", 0);
  std::snprintf(qx::program_context().company, 3, "01");
  return *platform;
}

void write(const std::string& name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen((g_dir / name).c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

alignas(8) uint8_t g_variables[4][256];

void print_layout_sets() {
  if (qx::load_print_layout() != qx::kOk) return;
  for (uint8_t set = 0; set < 8; ++set) {
    for (uint16_t v = 0; v < 4; ++v) {
      qx::ignore_status(qx::bind_variable('R', set, v, g_variables[v]));
    }
  }
  std::string file = (g_dir / "FUZZ.PRN").string();
  std::snprintf(qx::print_state().print_file_name, qx::kPrintFileNameSize, "%s", file.c_str());
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (f) std::fclose(f);
  qx::print_destination() = qx::kToFile;
  qx::print_file_handle() = qx::kNoPrintFile;
  qx::start_print();
  const char styles[] = {'N', 'X', 'Y', 'A', 1, 5};
  for (int16_t set = -2; set < 8; ++set) {
    for (char style : styles) {
      for (int16_t line = 0; line < 3; ++line) qx::print_set(set, line, style);
    }
    qx::SetInfo info;
    qx::ignore_status(qx::set_info(set, &info));
  }
  qx::end_page();
  qx::finish_report();
  qx::stop_print();
  qx::release_print_layout();
}

void show_screens() {
  if (qx::load_screen_formats() != qx::kOk) return;
  for (uint8_t screen = 0; screen < 6; ++screen) {
    for (uint16_t v = 0; v < 4; ++v) {
      qx::ignore_status(qx::bind_variable('S', screen, v, g_variables[v]));
    }
    qx::ignore_status(qx::paint_screen(screen));
    qx::screen_positions(screen);
    for (int16_t position = 0; position < 30; position += 7) {
      qx::show_screen_values(screen, position);
      qx::blank_screen_fields(screen, position);
    }
  }
  qx::release_screen_formats();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 128 * 1024) return 0;
  qx::FaultPlatform& platform = set_up();
  platform.clear_console_output();
  qx::heap_reset();
  qx::message_line_flag() = 1;  // no message waits for a key
  qx::print_layout() = qx::PrintLayout{};
  qx::screen_formats() = qx::ScreenFormats{};
  qx::print_state() = qx::PrintState{};
  for (auto& v : g_variables) {
    for (size_t i = 0; i < sizeof v; ++i) v[i] = static_cast<uint8_t>(data[i % size]);
    v[sizeof v - 1] = 0;
  }
  write("QXPY01PL.DAT", data + 2, size - 2);
  write("QXPYSCFM.DAT", data + 2, size - 2);
  qx::program_context().program_number = data[0];
  qx::program_context().report_number = data[1];
  try {
    print_layout_sets();
    show_screens();
  } catch (const qx::ProcessExit&) {
  }
  for (int16_t h = 5; h < qx::kHandleCount; ++h) qx::ignore_status(qx::svc_close_file(h));
  return 0;
}
