#include "data/chaining.h"

#include <cstring>

#include "base/format.h"
#include "base/scratch_text.h"
#include "base/text_helpers.h"
#include "data/path_table.h"
#include "data/print_layout.h"
#include "services/applications_table.h"
#include "services/company_file.h"
#include "services/console_state.h"
#include "services/environment.h"
#include "services/heap.h"
#include "services/messages.h"
#include "services/next_program.h"
#include "services/open_file_table.h"
#include "services/program_context.h"
#include "services/screen_output.h"
#include "services/services.h"

namespace qx {
namespace {

constexpr int16_t kCompanyFileLocation = 65;
constexpr int kReferenceLimit = 80;
constexpr int kModuleSize = 5;

bool application_module(const char* module) { return module[0] == 'Q'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number the text begins with, read up to the first character that is not a
// digit; anything above 99 gives 0.
int16_t program_number_of(const char* text) {
  int n = 0;
  for (const char* p = text; is_digit(*p); ++p) {
    n = n * 10 + (*p - '0');
    if (n > 99) return 0;
  }
  return static_cast<int16_t>(n);
}

void build_next_program_name(const char* directory, const char* module, int16_t number) {
  char name[kNextProgramNameSize];
  format_to_buffer(name, "%s%4s%02d%02d.OVR", directory, module, number, kSubNumber);
  set_next_program_name(name);
}

void empty(char* directory) { directory[0] = '\0'; }

// The directory for a path-table index that is not in the table: APROGS, when it fits
// the directory area; a longer one leaves the directory empty, so that the launcher
// looks for the executable in the current directory and then under APROGS itself.
void take_programs_directory(char* directory) {
  const char* programs = env_or_empty("APROGS");
  if (std::strlen(programs) >= static_cast<size_t>(kDirectorySize)) {
    empty(directory);
    return;
  }
  std::strcpy(directory, programs);
}

}  // namespace

void chain_to_program(char* reference) {
  scratch_text()[0] = '\0';
  upper_case_string(reference);
  if (std::strcmp(reference, "MAINMENU") == 0) go_to_product_menu();
  char module[kModuleSize] = {};
  int16_t number;
  // "P" and a digit names a program of the current module, as in the menu; anything
  // else after "P" begins with a module code.
  if (reference[0] != '\0' && (reference[1] == '\0' || is_digit(reference[1]))) {
    std::memcpy(module, program_context().module, kModuleSize - 1);
    number = program_number_of(reference + 1);
  } else {
    std::strncpy(module, reference + 1, kModuleSize - 1);
    number = program_number_of(reference + 1 + std::strlen(module));
  }
  char directory[kDirectorySize] = {};
  if (application_module(module) && find_program_directory(module, number, directory) == 1) {
    module_menu_fallback(directory, module, number);
  }
  build_next_program_name(directory, module, number);
  end_program();
}

void chain_to(const char* reference) {
  char copy[kReferenceLimit + 1] = {};
  std::strncpy(copy, reference, kReferenceLimit);
  chain_to_program(copy);
}

void go_to_product_menu() {
  set_next_program_name(kProductMenuName);
  end_program();
}

void end_program() {
  if (console_state().full_screen) {
    console_state().depth = 0;  // row 23 of the screen; the windows go with the heap below
    move_cursor(23, 0);
    flush_console();
  }
  for (int16_t h = 0; h < kHandleCount; ++h) ignore_status(svc_close_file(h));
  release_all_held_locks();
  heap_reset();
  forget_format_maps();  // their tables were heap blocks
  clear_open_file_table();
  return_to_dispatcher(0);
}

int16_t find_program_directory(const char* module, int16_t number, char* directory) {
  char company[3] = {};
  if (company_for_console(module, company) != kOk) {
    empty(directory);
    return 0;
  }
  char base[kCompanyFileNameSize];
  company_file_base_name(base, sizeof base, module, company);
  char* name = scratch_text();
  format_to_buffer(name, kScratchTextSize, "%s%s", env_or_empty("AUSER"), base);
  int16_t file;
  Status s = svc_open_file(name, 0, &file);
  if (s != kOk) {
    show_message(kCompanyFileLocation, s, base);
    if (number == 0) {
      empty(directory);
      return 0;
    }
    module_menu_fallback(directory, module, number);
  }
  uint8_t locations[kCompanyRecordSize];
  s = svc_read_block(locations, kProgramLocationRecord, kCompanyRecordSize, file);
  ignore_status(svc_close_file(file));
  if (s != kOk) {
    show_message(kCompanyFileLocation, s, base);
    empty(directory);
    return 0;
  }
  uint8_t index = locations[number >= 0 && number <= 99 ? number : 0];
  if (index == 0) return 1;
  std::memset(directory, 0, kDirectorySize);
  // A failing look-up has shown its message and leaves the directory empty.
  if (lookup_path(index, directory) == kNoPathEntry) take_programs_directory(directory);
  directory[kDirectorySize - 1] = '\0';
  return 0;
}

void module_menu_fallback(char* directory, const char* module, int16_t number) {
  if (number == 0) go_to_product_menu();
  empty(directory);
  if (application_module(module) && find_program_directory(module, 0, directory) == 1) {
    go_to_product_menu();
  }
  build_next_program_name(directory, module, 0);
  end_program();
}

}  // namespace qx
