#include "standins/standin_programs.h"

#include <cstring>

#include "base/format.h"
#include "console/menu.h"
#include "console/screen_header.h"
#include "data/chaining.h"
#include "payroll/checks/qxpy0602_programs.h"
#include "payroll/register/qxpy0702_programs.h"
#include "platform/platform.h"
#include "program/program_start_up.h"
#include "services/environment.h"
#include "services/fatal_exit.h"
#include "services/keys.h"
#include "services/messages.h"
#include "services/print.h"
#include "services/program_context.h"
#include "services/services.h"
#include "services/station_record.h"

namespace qx {

namespace {

constexpr char kVersion[] = "02.01";
constexpr int16_t kTitleRow = 3;
constexpr int16_t kListRow = 5;
constexpr int16_t kListColumn = 16;
constexpr int16_t kHintRow = 19;
constexpr int16_t kMessageLineRow = 23;
constexpr int kMaxOffered = 8;

// The check-processing programs, with the table of the executable that holds each.
struct Candidate {
  OfferedProgram program;
  const ProgramTableEntry* table;
  const char* group;
};

const ProgramTableEntry* entry_named(const ProgramTableEntry* table, const char* name) {
  for (; table->name; ++table) {
    if (std::strcmp(table->name, name) == 0) return table;
  }
  return nullptr;
}

// ---- QXPY00: the payroll module's menu ----------------------------------------

constexpr int16_t kModuleMenuLocation = 21;

// Whether the executable is where the launcher looks for it: in the program's folder
// (the current directory when it has none), then in APROGS.
bool executable_found(const char* directory, const char* executable) {
  char path[512];
  format_to_buffer(path, "%s%s", directory, executable);
  if (platform().path_exists(path)) return true;
  const char* programs = env_or_empty("APROGS");
  if (programs[0] == '\0') return false;
  format_to_buffer(path, "%s%s", programs, executable);
  return platform().path_exists(path);
}

// Whether program `number` of the payroll module runs in this installation: 0; 62 when
// the module has no such program; 510, with the program and its executable in `text`,
// when the company's program locations leave it out or its group's executable is
// nowhere the launcher looks. So a choice that would end in a load error is answered
// at the menu.
Status program_installed(int number, char* text) {
  char name[8];
  format_to_buffer(name, "QXPY%02d", number);
  const ProgramTableEntry* e = entry_named(module_menu_programs(), name);
  if (e == nullptr) return kInvalidEntry;
  if (number == 0) return kOk;
  char executable[16];
  format_to_buffer(executable, "QXPY%.2s02.EXE", e->group);
  format_to_buffer(text, kJumpCheckTextSize, "%s (%s)", name, executable);
  char directory[kDirectorySize] = {};
  if (find_program_directory("QXPY", static_cast<int16_t>(number), directory) == 1) {
    return kProgramNotInstalled;
  }
  return executable_found(directory, executable) ? kOk : kProgramNotInstalled;
}

// The menu's look at a jump: programs of this module must be installed.
Status check_jump(const ProgramJump& jump, char* text) {
  if (std::strcmp(jump.module, "QXPY") != 0) return kOk;
  return program_installed(jump.number, text);
}

int16_t module_menu() {
  set_program_context("Payroll Menu", "QXPY", kVersion, 0);
  program_start_up();
  set_program_jump_check(check_jump);
  const std::vector<OfferedProgram> offer = programs_on_offer();
  const char* items[kMaxOffered + 1] = {nullptr};
  const auto count = static_cast<int16_t>(offer.size());
  for (int16_t i = 0; i < count; ++i) items[i + 1] = offer[static_cast<size_t>(i)].item;
  for (;;) {
    screen_header(kHeaderResetAndDraw);
    print_at(kTitleRow, kListColumn, 1, "Check Processing");
    for (int16_t i = 0; i < count; ++i) {
      const OfferedProgram& p = offer[static_cast<size_t>(i)];
      print_at(static_cast<int16_t>(kListRow + i), kListColumn, 0, "%-10s P%02d  %s", p.item,
               p.number, p.title);
    }
    if (count == 0) {
      print_at(kListRow, kListColumn, 0, "No program of check processing is built yet.");
    }
    print_at(kHintRow, kListColumn, 0, "Type the first letters of a choice, or P and a number.");
    int16_t choice = menu(items, count, kModuleMenu);
    if (choice < 1 || choice > count) continue;
    const int number = offer[static_cast<size_t>(choice - 1)].number;
    char text[kJumpCheckTextSize] = "";
    if (Status s = program_installed(number, text); s != kOk) {
      show_message(kModuleMenuLocation, s, text);
      continue;
    }
    char reference[8];
    format_to_buffer(reference, "P%02d", number);
    chain_to(reference);
  }
}

// ---- QAVIK: the product menu ----------------------------------------------------

int16_t product_menu() {
  set_program_context("Product Menu", "AVIK", kVersion, 0);
  program_start_up();
  static const char* const kItems[] = {nullptr, "Payroll", "Stations"};
  for (;;) {
    screen_header(kHeaderResetAndDraw);
    print_at(kTitleRow, kListColumn, 1, "Modules");
    print_at(kListRow, kListColumn, 0, "Payroll    the payroll module's check processing");
    print_at(kListRow + 1, kListColumn, 0, "Stations   this station's set-up (Utility Program 2)");
    print_at(kHintRow, kListColumn, 0, "Quit leaves for the operating system.");
    int16_t choice = menu(kItems, 2, kSubMenu);
    if (choice == 0) {
      screen_header(kHeaderResetOnly);
      quit_exit();
    }
    if (choice == 1) chain_to("PQXPY00");
    if (choice == 2) chain_to("PUTIL02");
  }
}

// ---- UTIL02: Utility Program 2, the station set-up ------------------------------

enum class StationState { kDefined, kNoFile, kLocked, kNoRecord, kUndefined, kUnreadable };

// What UTCONFIG.DAT says of this console; the record is left in `record`.
StationState read_station(int16_t console, uint8_t* record, Status* status) {
  char name[128];
  format_to_buffer(name, "%s%s", env_or_empty("AUSER"), "UTCONFIG.DAT");
  int16_t file = -1;
  *status = svc_open_file(name, 0, &file);
  if (*status == kNotFound) return StationState::kNoFile;
  if (*status == kAccessDenied) return StationState::kLocked;
  if (*status != kOk) return StationState::kUnreadable;
  *status = svc_read_block(record, console + 1, kStationRecordSize, file);
  ignore_status(svc_close_file(file));
  if (*status == kShortTransfer) return StationState::kNoRecord;
  if (*status != kOk) return StationState::kUnreadable;
  char station[kStationStringSize + 1] = {};
  std::memcpy(station, record + kStationName, kStationStringSize);
  if (std::strcmp(station, "UNDEFINED") == 0) return StationState::kUndefined;
  for (const char* c = station; *c; ++c) {
    if (*c != ' ') return StationState::kDefined;
  }
  return StationState::kUndefined;
}

// The folder to name to qxkit station: AUSER, or the current directory when unset.
const char* station_folder() {
  const char* auser = env_or_empty("AUSER");
  return auser[0] ? auser : ".";
}

// The qxkit program built beside this one (the stand-ins and qxkit share bin/), so
// that the command can be typed where qxkit is not on the PATH.
bool qxkit_beside_this_program(char* out, size_t capacity) {
  char self[512];
  const int n = platform().executable_path(self, sizeof self);
  if (n <= 0) return false;
  char* slash = std::strrchr(self, '/');
  if (!slash) return false;
  slash[1] = '\0';
  format_to_buffer(out, capacity, "%sqxkit", self);
  return std::strlen(out) == std::strlen(self) + 5 && platform().path_exists(out);
}

void explain_missing_station(StationState state, int16_t console, Status status) {
  const char* auser = env_or_empty("AUSER");
  print("\n\nUtility Program 2 - Specify Station\n\n");
  switch (state) {
    case StationState::kNoFile:
      print("Console %d is not set up: there is no station file\n    %sUTCONFIG.DAT\n", console,
            auser);
      break;
    case StationState::kNoRecord:
      print("Console %d is not set up: the station file\n    %sUTCONFIG.DAT\n", console, auser);
      print("holds no station record for it.\n");
      break;
    case StationState::kUndefined:
      print("Console %d is not set up: its station record in\n    %sUTCONFIG.DAT\n", console,
            auser);
      print("is marked UNDEFINED.\n");
      break;
    case StationState::kLocked:
      print("The station file\n    %sUTCONFIG.DAT\nis locked: another station is changing it.\n",
            auser);
      break;
    default:
      print("Console %d cannot be read from the station file\n    %sUTCONFIG.DAT\n", console,
            auser);
      print("(status %d).\n", status);
      break;
  }
  if (platform().get_env("TERMNO"))
    print("(TERMNO chose console %d.)\n", console);
  else
    print("(This terminal is console %d; TERMNO chooses another.)\n", console);
  print("\nTo set it up as an ANSI terminal (xterm, tmux, the Linux console, an SSH\n");
  print("session) with the station definition of the installation kit, run\n\n");
  print("    qxkit station %s %d\n\n", station_folder(), console);
  char qxkit[512];
  if (qxkit_beside_this_program(qxkit, sizeof qxkit)) print("(qxkit of this build: %s)\n\n", qxkit);
  print("It writes console %d's station record into UTCONFIG.DAT and leaves every\n", console);
  print("other station as it is (qxkit station --help tells more).\n");
  print("\nPress Enter once it is done, or Q to leave: ");
}

void show_defined_station(int16_t console) {
  program_start_up();
  screen_header(kHeaderResetAndDraw);
  print_at(kTitleRow, kListColumn, 1, "This Station");
  print_at(kListRow, kListColumn, 0, "Console      %02d", console);
  print_at(kListRow + 1, kListColumn, 0, "Station      %.25s", station_text(kStationName));
  print_at(kListRow + 2, kListColumn, 0, "Working date %.8s", station_text(kStationWorkingDate));
  print_at(kListRow + 4, kListColumn, 0, "The station records are kept in %.30s", "UTCONFIG.DAT");
  print_at(kListRow + 5, kListColumn, 0, "of the AUSER folder. To set this one up again from the");
  print_at(kListRow + 6, kListColumn, 0, "installation kit, run:  qxkit station AUSER-folder %d",
           console);
  // The message line says which console this terminal is, and why: two terminals
  // whose TERMNO differ by 32 are one console, and only one of them can run.
  const char* termno = platform().get_env("TERMNO");
  if (termno) {
    print_at(kMessageLineRow, 0, 0, "This terminal is console %d (TERMNO=%.10s, taken modulo 32).",
             console, termno);
  } else {
    print_at(kMessageLineRow, 0, 0, "This terminal is console %d (TERMNO chooses another).",
             console);
  }
  static const char* const kNoItems[] = {nullptr};
  menu(kNoItems, 0, kSubMenu);
  chain_to("MAINMENU");
}

int16_t utility_program_2() {
  set_program_context("Specify Station", "UTIL", kVersion, 2);
  const int16_t console = console_number();
  uint8_t record[kStationRecordSize];
  Status status = kOk;
  StationState state = read_station(console, record, &status);
  if (state == StationState::kDefined) show_defined_station(console);
  for (;;) {
    explain_missing_station(state, console, status);
    for (;;) {
      int16_t key = read_key(0);
      if (key == 'q' || key == 'Q') {
        print("\n");
        quit_exit();
      }
      if (key == '\r' || key == '\n') break;
    }
    state = read_station(console, record, &status);
    if (state == StationState::kDefined) chain_to("MAINMENU");
  }
}

}  // namespace

std::vector<OfferedProgram> programs_on_offer() {
  static const Candidate kCandidates[] = {
      {{17, "Checks", "Print checks, reprint them, manual checks"}, kQxpy0602Programs, "06"},
      {{18, "Register", "Check register"}, kQxpy0702Programs, "07"},
      {{23, "Deposits", "Direct deposit report"}, kQxpy0702Programs, "07"},
      {{24, "Union", "Union report"}, kQxpy0702Programs, "07"},
      {{51, "Leave", "Post sick, vacation and other leave"}, kQxpy0602Programs, "06"},
  };
  std::vector<OfferedProgram> offer;
  for (const Candidate& c : kCandidates) {
    char name[8];
    format_to_buffer(name, "QXPY%02d", c.program.number);
    const ProgramTableEntry* e = entry_named(c.table, name);
    if (e && e->entry && std::strcmp(e->group, c.group) == 0) offer.push_back(c.program);
  }
  return offer;
}

const ProgramTableEntry* module_menu_programs() {
  // The payroll table of group 06 holds every program of the module with its group;
  // here QXPY00 runs the menu.
  static ProgramTableEntry table[kQxpy0602ProgramCount + 1];
  static bool made = false;
  if (!made) {
    std::memcpy(table, kQxpy0602Programs, sizeof table);
    for (ProgramTableEntry& e : table) {
      if (!e.name) break;
      e.entry = std::strcmp(e.name, "QXPY00") == 0 ? module_menu : nullptr;
    }
    made = true;
  }
  return table;
}

const ProgramTableEntry* product_menu_programs() {
  // The product menu's overlay name is its own program name, and the dispatcher takes
  // the executable's group from the 5th and 6th characters of the executable's own name
  // ("QAVIK.OVR": "K.").
  static const ProgramTableEntry table[] = {
      {kProductMenuName, product_menu, "K."},
      {nullptr, nullptr, nullptr},
  };
  return table;
}

const ProgramTableEntry* utility_programs() {
  static const ProgramTableEntry table[] = {
      {"UTIL02", utility_program_2, "00"},
      {nullptr, nullptr, nullptr},
  };
  return table;
}

}  // namespace qx
