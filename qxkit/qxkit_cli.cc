/*
 * The command line of qxkit: finds the command in a table, reads its options and runs its handler.
 * read_options collects the options as typed into an Options, and the handlers check and convert
 * them before doing any work. Handlers append to *out and *err instead of printing, and return 0
 * for success, 1 when the work failed and 2 when the command line was wrong. Most commands first
 * compile the kit sources, either from --kit or from the folder default_kit_folder finds near the
 * program. The index command is the exception: it gets the raw words and reads them itself.
 */
#include "qxkit/qxkit_cli.h"

#include <getopt.h>

#include "platform/platform.h"
#include "qxkit/file_resize.h"
#include "qxkit/fill_warnings.h"
#include "qxkit/kit_codes.h"
#include "qxkit/kit_compile.h"
#include "qxkit/kit_dump.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_import.h"
#include "qxkit/kit_install.h"
#include "qxkit/kit_sample.h"
#include "qxkit/kit_station.h"
#include "qxkit/print_pictures.h"
#include "qxkit/qxkit_index.h"
#include "services/message_line.h"
#include "values/calendar.h"

namespace qx::kit {

namespace {

// Shown for help and after an unknown command. The list is written by hand, so a command added to
// commands() needs its line here too.
const char kUsage[] =
    "usage: qxkit <command> [options]\n"
    "\n"
    "The installation kit of the payroll module: it compiles the kit's text sources into\n"
    "the product files and shows product files as text.\n"
    "\n"
    "commands:\n"
    "  install FOLDER   make a complete installation in FOLDER\n"
    "  check            compile the kit sources and report every error, writing nothing\n"
    "  dump FILE...     show product files as readable text\n"
    "  index check|rebuild FILE...\n"
    "                   check index files against their data files, or rebuild them\n"
    "  resize FILE CAPACITY  enlarge a data or index file that is full or nearly so\n"
    "  sample FOLDER    fill the company of an installation with a sample payroll\n"
    "  station FOLDER CONSOLE...  set consoles up from the kit's station definitions\n"
    "  import FOLDER CSV...       load types, employees and checks from CSV files\n"
    "  codes FOLDER [ENTRY=CODE...]  show which programs ask for a code, or change codes\n"
    "  pdf PRINTFILE [OUT.pdf]    draw a print file as a PDF\n"
    "  png PRINTFILE PAGE OUT.png draw one page of a print file as a PNG picture\n"
    "\n"
    "qxkit <command> --help tells more.\n";

// The usage texts state limits and defaults that the handlers enforce with their own numbers, so a
// change in one place needs the same change in the other.
const char kInstallUsage[] =
    "usage: qxkit install [--kit DIR] [--replace] [--relative] [--date MM.DD.YY] FOLDER\n"
    "\n"
    "Compiles the kit sources and writes a complete installation into FOLDER: the AUSER,\n"
    "APROGS and AFILES folders, the station and printer configuration, the applications\n"
    "table, the company file, the path table, the data dictionary, every data file with\n"
    "all its records present and free, every index empty, the screen map, the print\n"
    "layouts, the messages and the help files. A kit source with an error is reported\n"
    "with its file and line and nothing is written.\n"
    "\n"
    "  --kit DIR      the kit sources (default: found from the qxkit program)\n"
    "  --replace      overwrite an installation that FOLDER holds already (its company\n"
    "                 data is lost); without it such a folder is refused\n"
    "  --relative     write the path table relative to FOLDER (the stations then run with\n"
    "                 FOLDER as their working directory); for folders whose absolute\n"
    "                 names make path entries longer than 51 characters\n"
    "  --date D       the working date of stations whose kit date is \"today\"\n"
    "                 (MM.DD.YY for 2000 to 2099, MM/DD/YY for 1900 to 1999)\n";

const char kCheckUsage[] =
    "usage: qxkit check [--kit DIR]\n"
    "\n"
    "Compiles the kit sources and reports every error with its file and line; writes\n"
    "nothing.\n";

const char kDumpUsage[] =
    "usage: qxkit dump [--kit DIR] [--dictionary FILE] [--as KIND] [--all] FILE...\n"
    "\n"
    "Shows each product file as text: its header and its records; for data files each\n"
    "field by number (and by name, when the kit sources are found). The kind of file\n"
    "comes from its name; a truncated file is reported and shown as far as it goes, a\n"
    "foreign one shown as raw bytes.\n"
    "\n"
    "  --dictionary FILE  the data dictionary of data and index files (default: the\n"
    "                     <module><company>FR.DAT beside the file, then in $AUSER)\n"
    "  --as KIND          read the file as: config, applications, paths, messages, help,\n"
    "                     screens, layouts, dictionary, company, data, index\n"
    "  --all              show free records one by one instead of as runs\n";

// The defaults 24, 1 and 6 are the fallbacks that sample() gives to number_option. The upper limit
// of the periods comes from kSampleMaxPeriods there.
const char kSampleUsage[] =
    "usage: qxkit sample [--kit DIR] [--employees N] [--seed S] [--date MM.DD.YY]\n"
    "                    [--periods P] FOLDER\n"
    "\n"
    "Fills the empty company of the installation in FOLDER (made by qxkit install) with a\n"
    "sample payroll, written through the system's own record layer so that every index\n"
    "is built as the stations build it: pay types, deduction types and unions; employees\n"
    "with their leave balances and month, quarter and year totals; the checks of the\n"
    "last pay periods (two weeks each, ending on Fridays) with their pay and deduction\n"
    "lines, printed, manual and voided, and the current run ready to print; and the\n"
    "period-to-date pay and deduction records. The same options give the same company.\n"
    "A company that holds records already is refused; when writing fails, the files are\n"
    "put back as they were.\n"
    "\n"
    "  --kit DIR        the kit sources, for the module and company (default: found from\n"
    "                   the qxkit program)\n"
    "  --employees N    employees (default 24)\n"
    "  --seed S         the seed of the sample's choices (default 1)\n"
    "  --date D         \"today\" for the sample (MM.DD.YY, 2001 to 2099; default: today)\n"
    "  --periods P      pay periods, the current run included (1 to 26, default 6)\n";

const char kStationUsage[] =
    "usage: qxkit station [--kit DIR] [--date MM.DD.YY] FOLDER CONSOLE... | all\n"
    "\n"
    "Sets the consoles up (0 to 31, or all of them) in the station file UTCONFIG.DAT of\n"
    "FOLDER (an installation folder, or its AUSER folder) from the kit's station\n"
    "definitions (stations.kit), leaving every other station and printer as it is. A\n"
    "missing station file is made whole from the kit. Stations may keep working: the\n"
    "file is changed under an exclusive open, as the working-date update changes it.\n"
    "\n"
    "  --kit DIR   the kit sources (default: found from the qxkit program)\n"
    "  --date D    the working date of consoles whose kit date is \"today\"\n"
    "              (MM.DD.YY; default: today)\n";

// Ends at a heading on purpose: commands() appends import_columns_text() to it, so the list of
// columns comes from the import code itself.
const char kImportUsage[] =
    "usage: qxkit import [--kit DIR] FOLDER CSV...\n"
    "\n"
    "Loads pay types, deduction types, employees, checks and check lines from CSV files\n"
    "into the company of the installation in FOLDER, through the system's own record\n"
    "layer. A file's name tells what it holds (pay_types*.csv, deduction_types*.csv,\n"
    "employees*.csv, checks*.csv, check_lines*.csv) and its first row names its columns;\n"
    "they are read in that order of kinds, so a check may name an employee and a line a\n"
    "check and a type of the same import. Every row is checked before anything is\n"
    "written: a file with a refused row is not written at all, and each refused row is\n"
    "reported with its row number and the reason. A check's net amount must be its gross\n"
    "less its deductions, and its lines must add up to both. Dates are MM.DD.YY,\n"
    "MM/DD/YY or YYYY-MM-DD; amounts have at most two decimals. The check column of a\n"
    "checks file names each check for the lines of a check_lines file (it is not stored).\n"
    "The writing is all or nothing: the files as they are go into the journal\n"
    "AUSER/<module><company>CHANGE.SAV first; an import that fails puts them back, and one\n"
    "cut short (killed, the machine stopped) is put back by the next qxkit import or qxkit\n"
    "index check, which says so; then run it again. One import of a company runs at a time.\n"
    "\n"
    "Columns (the required ones before the bar):\n";

// The options of the commands, each known by its long name alone.
enum OptionCode {
  // getopt_long returns these values, so they must stay clear of its own answers: -1 at the end, 0
  // for an option that sets a flag, and the characters ':' (58) and '?' (63). The codes now run
  // from 1 to 13.
  kKitOption = 1,
  kReplaceOption,
  kRelativeOption,
  kAllOption,
  kDateOption,
  kDictionaryOption,
  kAsOption,
  kEmployeesOption,
  kSeedOption,
  kPeriodsOption,
  kLandscapeOption,
  kLinesOption,
  kDpiOption,
};

// One constant for each option, so that commands sharing an option share its spelling and code.
// The null flag pointer makes getopt_long return the code, and required_argument makes sure that
// optarg is set when it does.
constexpr option kKit = {"kit", required_argument, nullptr, kKitOption};
constexpr option kReplace = {"replace", no_argument, nullptr, kReplaceOption};
constexpr option kRelative = {"relative", no_argument, nullptr, kRelativeOption};
constexpr option kAll = {"all", no_argument, nullptr, kAllOption};
constexpr option kDate = {"date", required_argument, nullptr, kDateOption};
constexpr option kDictionary = {"dictionary", required_argument, nullptr, kDictionaryOption};
constexpr option kAs = {"as", required_argument, nullptr, kAsOption};
constexpr option kEmployees = {"employees", required_argument, nullptr, kEmployeesOption};
constexpr option kSeed = {"seed", required_argument, nullptr, kSeedOption};
constexpr option kPeriods = {"periods", required_argument, nullptr, kPeriodsOption};
constexpr option kLandscape = {"landscape", no_argument, nullptr, kLandscapeOption};
constexpr option kLines = {"lines", required_argument, nullptr, kLinesOption};
constexpr option kDpi = {"dpi", required_argument, nullptr, kDpiOption};

// The range of --lines is enforced in print_file_layout, for png as well.
const char kPdfUsage[] =
    "usage: qxkit pdf [--landscape] [--lines N] PRINTFILE [OUT.pdf]\n"
    "\n"
    "Draws a print file (a report printed to a file, destination F) as a PDF on letter\n"
    "paper, in a monospaced font: at 10 characters an inch on a portrait page when its\n"
    "widest line fits 80 columns, otherwise at the compressed 16.67, at which 132 columns\n"
    "fit. Pages end at form feeds and at the page length. A byte that is not text is\n"
    "drawn as a placeholder, and a line longer than the paper is cut at its edge; the\n"
    "command says how many of each. The PDF is written whole or not at all (OUT.pdf.tmp\n"
    "until it is complete); a file OUT.pdf that is there already is replaced, unless it\n"
    "is the print file itself. A print file with nothing to print makes no PDF. Without\n"
    "OUT.pdf it is the print file's name with the extension .pdf.\n"
    "\n"
    "  --landscape   a landscape page instead: 10 characters an inch up to 105 columns,\n"
    "                12 up to 132, else 16.67; 8 lines an inch where 6 would not fit\n"
    "  --lines N     the page length, 1 to 255 lines (default 66; the check form has 33)\n";

// The range of --dpi is enforced in png(), which also holds the default of 100.
const char kPngUsage[] =
    "usage: qxkit png [--landscape] [--lines N] [--dpi N] PRINTFILE PAGE OUT.png\n"
    "\n"
    "Draws page PAGE (1 is the first) of a print file as a PNG picture, laid out as qxkit\n"
    "pdf lays it out, black on white: a letter page at 100 dots an inch is 850 x 1100\n"
    "pixels (1100 x 850 in landscape). The picture is written whole or not at all.\n"
    "\n"
    "  --landscape   a landscape page (see qxkit pdf --help)\n"
    "  --lines N     the page length, 1 to 255 lines (default 66)\n"
    "  --dpi N       dots an inch, 20 to 600 (default 100)\n";

const char kResizeUsage[] =
    "usage: qxkit resize FILE CAPACITY\n"
    "\n"
    "Enlarges a data file or an index file of the installation to CAPACITY records (an\n"
    "index: nodes), the new ones free: for a file that is full or nearly so, for which a\n"
    "station shows message 31 (\"File or index full\"). The file is named as on disk, for\n"
    "example QXPY0114.DAT (module QXPY, company 01, file 14), and found as the stations\n"
    "find it, through the data dictionary and the path table of the folder that AUSER\n"
    "names: run qxkit with the stations' environment. The resize opens the file for\n"
    "itself, so it is refused while a station holds it (leave the programs that use it\n"
    "first), and holds its header lock throughout. The new records are written and put\n"
    "on the disk first and the header takes the new capacity last, so a resize that is\n"
    "cut short leaves the file as the stations saw it before; run it again then.\n"
    "\n"
    "CAPACITY goes up to what the file form allows: record numbers are 32-bit (at most\n"
    "2147483647) and the file ends below 1 TiB. Each index needs room for the keys of its\n"
    "data file's records: the indexes of a data file that would be too small for so many\n"
    "records are enlarged first, each in the same way.\n";

const char kCodesUsage[] =
    "usage: qxkit codes [--kit DIR] FOLDER [ENTRY=CODE...]\n"
    "\n"
    "Changes the authorization codes of the company of the installation in FOLDER, kept\n"
    "in its company file AUSER/<module><company>DS.DAT: the code a clerk types to start a\n"
    "program or to use a function such as Reprint. ENTRY is a program number (17 or P17)\n"
    "or a function: clear, purge, delete, reprint, system-manager. CODE is 1 to 5 digits,\n"
    "1 to 65535 (typed with leading zeros or without: 00123 is 123), or 0 to ask no code.\n"
    "Without ENTRY=CODE it only shows which programs and functions ask for a code (never\n"
    "the codes). The table is written in place in one write, the rest of the file as it\n"
    "was; stations read it at every start of a program, so a change counts from the next.\n"
    "The kit's sample code for Reprint (1234) is known to everyone: change it.\n"
    "\n"
    "  --kit DIR   the kit sources, for the module and company (default: found from the\n"
    "              qxkit program)\n";

// Options as they were typed. An empty string means not given, so an option with an empty value,
// such as --lines "", counts as absent too.
struct Options {
  std::string kit;
  bool replace = false;
  bool relative = false;
  bool all = false;
  std::string date;
  std::string dictionary;
  std::string kind;
  std::string employees;
  std::string seed;
  std::string periods;
  bool landscape = false;
  std::string lines;
  std::string dpi;
  std::vector<std::string> operands;
};

struct Command;
using Handler = int (*)(const Command& command, const Options& o, std::string* out,
                        std::string* err);

// A command of qxkit: its name, its help text, the options it takes and what runs it.
// A command without a handler reads its own words (run).
struct Command {
  const char* name;
  // A std::string rather than a pointer, because the usage text of import is put together at run
  // time.
  std::string usage;
  std::vector<option> options;
  Handler handler = nullptr;
  // When set, run is used instead of handler, and usage and options are not consulted.
  int (*run)(const std::vector<std::string>& args, std::string* out, std::string* err) = nullptr;
};

// value is null for options declared with no_argument, so their cases must not use it. A new case
// that assigns value needs its option declared with required_argument, since a std::string cannot
// take a null pointer.
void take_option(int code, const char* value, Options* o) {
  switch (code) {
    case kKitOption:
      o->kit = value;
      break;
    case kReplaceOption:
      o->replace = true;
      break;
    case kRelativeOption:
      o->relative = true;
      break;
    case kAllOption:
      o->all = true;
      break;
    case kDateOption:
      o->date = value;
      break;
    case kDictionaryOption:
      o->dictionary = value;
      break;
    case kAsOption:
      o->kind = value;
      break;
    case kEmployeesOption:
      o->employees = value;
      break;
    case kSeedOption:
      o->seed = value;
      break;
    case kPeriodsOption:
      o->periods = value;
      break;
    case kLandscapeOption:
      o->landscape = true;
      break;
    case kLinesOption:
      o->lines = value;
      break;
    case kDpiOption:
      o->dpi = value;
      break;
    // Not reached through read_options as long as each option in the table has a case above.
    default:
      break;
  }
}

// Reads the options and operands of a command (args[0] is its name) with getopt_long:
// options and operands in any order, "--" ending the options. False with err set on an
// unknown option or one without its value.
bool read_options(const Command& command, const std::vector<std::string>& args, Options* o,
                  std::string* err) {
  // getopt_long needs writable char pointers and may reorder them, so it works on a copy. words
  // must not grow or change after this point, as argv points into its strings.
  std::vector<std::string> words = args;
  words[0] = std::string("qxkit ") + command.name;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  // The scan expects a null pointer after the last word, as main's argv has; argc below does not
  // count it.
  argv.push_back(nullptr);
  std::vector<option> options = command.options;
  // An all-zero entry ends the option list; without it getopt_long would read past the vector.
  options.push_back(option{nullptr, 0, nullptr, 0});
  const std::string prefix = std::string("qxkit ") + command.name + ": ";
  optind = 0;  // a fresh scan: qxkit may be run more than once in a process
  opterr = 0;  // the messages are qxkit's own
  const int argc = static_cast<int>(words.size());
  for (;;) {
    // No short options are defined. The leading ':' makes a missing value come back as ':' instead
    // of '?', so the two mistakes get different messages. getopt_long also accepts a long name
    // shortened as far as it stays unique, such as --land for --landscape.
    const int code = getopt_long(argc, argv.data(), ":", options.data(), nullptr);
    if (code == -1) break;
    // For an unknown short option such as -x, optopt holds the letter. For an unknown long one it
    // is 0, and the word just passed, argv[optind - 1], is shown instead.
    if (code == '?') {
      *err += prefix + "unknown option " +
              (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1]) +
              "\n";
      return false;
    }
    // A value can be missing only when the option is the last word, so argv[optind - 1] is the
    // option itself.
    if (code == ':') {
      *err += prefix + argv[optind - 1] + " needs a value\n";
      return false;
    }
    take_option(code, optarg, o);
  }
  // By now getopt_long has moved the operands behind the options, in their own order: "a --dpi 50
  // 1 b.png" leaves a, 1 and b.png.
  for (int i = optind; i < argc; ++i) o->operands.push_back(argv[i]);
  return true;
}

// Gives the folder named with --kit as it is, or else the one found near the program. Only the
// lack of both is an error here; a wrong --kit shows when the kit is compiled.
bool kit_folder(const Options& o, std::string* folder, std::string* err) {
  *folder = o.kit.empty() ? default_kit_folder() : o.kit;
  if (folder->empty()) {
    *err += "qxkit: the kit sources were not found beside the program; give them with --kit DIR\n";
    return false;
  }
  return true;
}

// The strict way to a kit, for commands that cannot go on without one: every message of the
// compiler goes to *err, followed by their count. dump, sample and module_and_company try
// compile_kit themselves first, because they can do without the kit.
bool compile(const Options& o, const std::string& date, Kit* kit, std::string* err) {
  std::string folder;
  if (!kit_folder(o, &folder, err)) return false;
  Diagnostics d;
  if (!compile_kit(folder, date, kit, &d)) {
    for (const std::string& m : d.messages()) *err += m + "\n";
    *err += fmt::format("qxkit: {} error(s) in the kit sources; nothing was written\n",
                        static_cast<int>(d.messages().size()));
    return false;
  }
  return true;
}

// A day of the calendar written MM.DD.YY (2000 to 2099) or MM/DD/YY (1900 to 1999).
bool real_date(const std::string& d) {
  // The length is tested first, so the fixed positions exist. Both separators must be the same:
  // "01.05/24" is refused.
  if (d.size() != 8 || (d[2] != '/' && d[2] != '.') || d[5] != d[2]) return false;
  // Digits are required in all six places, so std::stoi below cannot throw: "1a.05.24" ends here.
  for (int i : {0, 1, 3, 4, 6, 7}) {
    if (d[i] < '0' || d[i] > '9') return false;
  }
  char checked[kDateTextSize];
  // Month, day and year go in as numbers, together with the separator, which carries the century.
  // Whether the day exists in that month is decided there; the text it writes is not used.
  return write_valid_date(std::stoi(d.substr(0, 2)), std::stoi(d.substr(3, 2)),
                          std::stoi(d.substr(6, 2)), d[2], checked);
}

// The --date of the stations' working date: today when not given; false with err set
// when it is not a day of the calendar.
bool working_date(const Options& o, const char* command, std::string* date, std::string* err) {
  *date = o.date.empty() ? date_text(platform().local_time()) : o.date;
  // The default goes through the same test, so a machine clock that gives no usable date is
  // reported like a wrong --date.
  if (real_date(*date)) return true;
  *err += fmt::format("qxkit {}: --date takes MM.DD.YY (2000 to 2099) or MM/DD/YY (1900 to 1999)\n",
                      command);
  return false;
}

int install(const Command& command, const Options& o, std::string* out, std::string* err) {
  if (o.operands.size() != 1) {
    *err += std::string("qxkit install: give one installation folder\n") + command.usage;
    return 2;
  }
  std::string date;
  // Settled before the compile, as compile_kit takes the date for stations whose kit date is
  // "today".
  if (!working_date(o, "install", &date, err)) return 2;
  Kit kit;
  if (!compile(o, date, &kit, err)) return 1;
  InstallPlan plan;
  std::string why;
  // The whole plan is made first and writing starts only if that succeeded, so a planning error
  // leaves the folder untouched. Both steps report through the same why.
  if (!plan_installation(kit, o.operands[0], o.relative, &plan, &why) ||
      !write_installation(plan, o.replace, &why)) {
    *err += "qxkit install: " + why + "\n";
    return 1;
  }
  *out +=
      fmt::format("installed {} files into {}\n", static_cast<int>(plan.files.size()), plan.folder);
  *out += "  AUSER=" + plan.folder + "AUSER/ AFILES=" + plan.folder +
          "AFILES/ APROGS=" + plan.folder + "APROGS/\n";
  // A reprint code of 0 asks for no code, so there is nothing to warn about then.
  if (kit.company_file.reprint_code != 0) {
    *out +=
        "  the company file asks for the kit's sample authorization code for Reprint; change it\n"
        "  before a real installation: qxkit codes " +
        o.operands[0] + " reprint=CODE\n";
  }
  return 0;
}

int check(const Command& command, const Options& o, std::string* out, std::string* err) {
  if (!o.operands.empty()) {
    *err += std::string("qxkit check: takes no operands\n") + command.usage;
    return 2;
  }
  Kit kit;
  // No station date matters for a mere check, so a fixed text takes its place. It goes straight to
  // the compiler and does not pass real_date, which is for dates the user gives.
  if (!compile(o, "00/00/00", &kit, err)) return 1;
  *out += "the kit sources in " + kit.folder + " are correct\n";
  return 0;
}

int dump(const Command& command, const Options& o, std::string* out, std::string* err) {
  if (o.operands.empty()) {
    *err += std::string("qxkit dump: give one or more files\n") + command.usage;
    return 2;
  }
  // Field names come from the kit sources when they are at hand; dumping works without.
  Kit kit;
  std::string folder = o.kit.empty() ? default_kit_folder() : o.kit;
  Diagnostics d;
  // The compiler's messages stay in d and are not shown, since dump works without a kit. Only a
  // kit asked for by --kit that fails gets a warning, and the dump still goes on.
  bool named = !folder.empty() && compile_kit(folder, "00/00/00", &kit, &d);
  if (!o.kit.empty() && !named)
    *err +=
        "qxkit dump: the kit in " + o.kit + " does not compile; fields are shown without names\n";
  DumpOptions dopt;
  dopt.dictionary = o.dictionary;
  dopt.kind = o.kind;
  dopt.all = o.all;
  // Null tells dump_file that there are no field names; kit must outlive the loop, because dopt
  // only points to it.
  dopt.kit = named ? &kit : nullptr;
  int code = 0;
  for (const std::string& f : o.operands) {
    std::string text;
    std::string why;
    if (!dump_file(f, dopt, &text, &why)) {
      *err += "qxkit dump: " + why + "\n";
      // A file that cannot be shown does not stop the rest, but the exit code stays 1 even if
      // later files succeed.
      code = 1;
      continue;
    }
    *out += text;
  }
  return code;
}

// A number option: empty keeps `fallback`; false with err set when it is not a number
// from low to high.
bool number_option(const std::string& value, const char* name, int64_t low, int64_t high,
                   int64_t fallback, int64_t* out, std::string* err) {
  // An option that was not given takes the fallback without the range test, so callers must pass
  // one inside the range.
  if (value.empty()) {
    *out = fallback;
    return true;
  }
  // The message names qxkit sample, so the function fits that command alone. Its limits are
  // printed as 32-bit numbers; the largest passed is 2147483647, which just fits.
  if (!parse_number(value, low, high, out)) {
    *err += fmt::format("qxkit sample: {} takes a number from {} to {}\n", name,
                        static_cast<int32_t>(low), static_cast<int32_t>(high));
    return false;
  }
  return true;
}

int sample(const Command& command, const Options& o, std::string* out, std::string* err) {
  if (o.operands.size() != 1) {
    *err += std::string("qxkit sample: give one installation folder\n") + command.usage;
    return 2;
  }
  int64_t employees = 0, seed = 0, periods = 0;
  // The chain stops at the first wrong option, so one message is given at a time.
  if (!number_option(o.employees, "--employees", 1, 9999, 24, &employees, err) ||
      !number_option(o.seed, "--seed", 0, 2147483647, 1, &seed, err) ||
      !number_option(o.periods, "--periods", 1, kSampleMaxPeriods, 6, &periods, err))
    return 2;
  std::string date = o.date.empty() ? date_text(platform().local_time()) : o.date;
  // The dot rules out the years 1900 to 1999, and the comparison rules out 2000: "03.15.00" is
  // refused and "03.15.01" accepted.
  if (!real_date(date) || date[2] != '.' || date.compare(6, 2, "00") == 0) {
    *err += "qxkit sample: --date takes a date MM.DD.YY from 2001 to 2099\n";
    return 2;
  }
  // The module and the company come from the kit; without one, those of the payroll kit.
  std::string module = "QXPY", company = "01";
  Kit kit;
  Diagnostics d;
  std::string folder = o.kit.empty() ? default_kit_folder() : o.kit;
  // Tried quietly first, because the names above are good enough when no kit is at hand.
  if (!folder.empty() && compile_kit(folder, "00/00/00", &kit, &d)) {
    module = kit.module;
    company = kit.company;
  } else if (!o.kit.empty()) {
    // Reached when the kit named with --kit did not compile. The first attempt kept its messages
    // in d, so compile is run to put them in *err.
    return compile(o, "00/00/00", &kit, err) ? 0 : 1;
  }
  SampleOptions so;
  // The range tests above make these conversions lossless.
  so.employees = static_cast<int>(employees);
  so.seed = static_cast<uint64_t>(seed);
  so.periods = static_cast<int>(periods);
  so.date = parse_date(date.c_str());
  SampleCounts n;
  std::string why;
  if (!fill_sample_company(o.operands[0], module, company, so, &n, &why)) {
    *err += "qxkit sample: " + why + "\n";
    return 1;
  }
  *out += fmt::format("filled company {} of {} with the sample dated {} (seed {}):\n", company,
                      o.operands[0], date, static_cast<int32_t>(seed));
  *out += fmt::format("  {} employees, {} pay types, {} deduction types, {} unions\n", n.employees,
                      n.pay_types, n.deduction_types, n.unions);
  *out += fmt::format(
      "  {} checks ({} printed, {} manual, {} voided, {} ready to print) with {} "
      "lines\n",
      n.checks, n.printed, n.manual, n.voided, n.to_print, n.lines);
  *out += fmt::format("  {} period-to-date records; every index checked sound\n", n.period_records);
  *err += fill_warnings(o.operands[0], module, company);
  // Warnings about files filling up go to *err but leave the exit code at 0, since the company was
  // filled.
  return 0;
}

int station(const Command& command, const Options& o, std::string* out, std::string* err) {
  if (o.operands.size() < 2) {
    *err += std::string("qxkit station: give the folder and the consoles\n") + command.usage;
    return 2;
  }
  std::vector<int> consoles;
  // Operand 0 is the folder, so the consoles start at 1. Numbers and "all" may be mixed, and
  // repeats are kept: "3 all" lists console 3 twice.
  for (size_t i = 1; i < o.operands.size(); ++i) {
    int64_t c = 0;
    if (o.operands[i] == "all") {
      for (int k = 0; k < kConsoles; ++k) consoles.push_back(k);
    } else if (parse_number(o.operands[i], 0, kConsoles - 1, &c)) {
      consoles.push_back(static_cast<int>(c));
    } else {
      *err += "qxkit station: " + o.operands[i] + " is not a console (0 to 31, or all)\n";
      // A wrong console ends the command before the kit is compiled or the station file touched,
      // even if the consoles before it were right.
      return 2;
    }
  }
  std::string date;
  if (!working_date(o, "station", &date, err)) return 2;
  Kit kit;
  if (!compile(o, date, &kit, err)) return 1;
  std::string done, why;
  // done receives the report of what was set up, which is passed on only when the whole call
  // succeeded.
  if (!set_up_stations(kit, o.operands[0], consoles, &done, &why)) {
    *err += "qxkit station: " + why + "\n";
    return 1;
  }
  *out += done;
  return 0;
}

int import(const Command& command, const Options& o, std::string* out, std::string* err) {
  if (o.operands.size() < 2) {
    *err += "qxkit import: give the installation folder and the CSV files\n" + command.usage;
    return 2;
  }
  Kit kit;
  if (!compile(o, "00/00/00", &kit, err)) return 1;
  // The first operand is the folder; the CSV files keep the order given, and their order of kinds
  // is left to import_csv_files.
  std::vector<std::string> files(o.operands.begin() + 1, o.operands.end());
  // Messages and exit code are those of the import itself, so nothing is added here.
  return import_csv_files(kit, o.operands[0], files, out, err);
}

// The module and the company of the kit; without one, those of the payroll kit. False
// with err set when a kit named with --kit does not compile.
bool module_and_company(const Options& o, std::string* module, std::string* company,
                        std::string* err) {
  *module = "QXPY";
  *company = "01";
  Kit kit;
  Diagnostics d;
  std::string folder = o.kit.empty() ? default_kit_folder() : o.kit;
  // On a failed compile the outputs keep the payroll kit's names set above.
  if (!folder.empty() && compile_kit(folder, "00/00/00", &kit, &d)) {
    *module = kit.module;
    *company = kit.company;
    return true;
  }
  // Without --kit the defaults count as an answer. With it, compile repeats the failed attempt so
  // that its errors reach *err.
  return o.kit.empty() || compile(o, "00/00/00", &kit, err);
}

int codes(const Command& command, const Options& o, std::string* out, std::string* err) {
  if (o.operands.empty()) {
    *err += "qxkit codes: give the installation folder\n" + command.usage;
    return 2;
  }
  std::vector<CodeChange> changes;
  // Every ENTRY=CODE word is parsed before the company file is opened, so one wrong word means
  // that no code changes at all.
  for (size_t i = 1; i < o.operands.size(); ++i) {
    CodeChange c;
    std::string why;
    if (!parse_code_change(o.operands[i], &c, &why)) {
      *err += "qxkit codes: " + why + "\n";
      return 2;
    }
    changes.push_back(c);
  }
  std::string module, company, folder, why;
  if (!module_and_company(o, &module, &company, err)) return 1;
  if (!absolute_folder(o.operands[0], &folder, &why)) {
    *err += "qxkit codes: " + why + "\n";
    return 1;
  }
  // The company file's name is built from the kit's names: module QXPY and company 01 give
  // QXPY01DS.DAT. folder is joined directly, so it must end in a slash.
  const std::string path = folder + "AUSER/" + module + company + "DS.DAT";
  std::vector<uint16_t> table;
  // Without changes the list is empty and the call leads on to the reading. The table is read back
  // after the change, so the list below shows what the file holds now.
  if (!change_codes(path, changes, &why) || !read_codes(path, &table, &why)) {
    *err += "qxkit codes: " + why + "\n";
    return 1;
  }
  for (const CodeChange& c : changes) {
    *out += fmt::format("{}: {}\n", authorization_name(c.entry, module),
                        c.code ? "code changed" : "asks no code from now on");
  }
  std::string asking;
  // The index in the table is the entry's number, and 0 means that no code is asked. Only names
  // are collected here; the codes themselves must not reach the output.
  for (size_t e = 0; e < table.size(); ++e) {
    if (table[e] != 0) asking += "\n  " + authorization_name(static_cast<int>(e), module);
  }
  *out += fmt::format(
      "company {} ({}): {}\n", company, path,
      asking.empty() ? "no program or function asks for a code" : "these ask for a code:" + asking);
  return 0;
}

int resize(const Command& command, const Options& o, std::string* out, std::string* err) {
  int64_t capacity = 0;
  // The operand count is tested first, so operands[1] exists when it is parsed. A capacity that is
  // out of range or not a number gets the same message as a missing one.
  if (o.operands.size() != 2 || !parse_number(o.operands[1], 1, kLargestCapacity, &capacity)) {
    *err += fmt::format("qxkit resize: give the file and its new capacity (1 to {})\n",
                        kLargestCapacity) +
            command.usage;
    return 2;
  }
  // The tool reports for itself: no message of the system waits for a key.
  message_line_flag() = 1;
  ResizeOutcome r;
  std::string why;
  if (!resize_file(o.operands[0], capacity, &r, &why)) {
    *err += "qxkit resize: " + why + "\n";
    return 1;
  }
  auto told = [out](const FileChange& c) {
    *out += fmt::format("{}: enlarged from {} to {} {} of {} bytes\n", c.file, c.old_capacity,
                        c.new_capacity, c.index ? "nodes" : "records", c.record_length);
  };
  // Reported before the file itself, in the order the work is done: the indexes of a data file
  // must have room for its keys before the file grows.
  for (const FileChange& i : r.indexes) told(i);
  told(r.file);
  return 0;
}

// The layout options of pdf and png; false with err set when --lines is not a page
// length.
bool print_file_layout(const Options& o, const char* command, PrintFileLayout* layout,
                       std::string* err) {
  // Stays at the default when --lines is absent, because parse_number is then not called.
  int64_t lines = kDefaultPageLength;
  if (!o.lines.empty() && !parse_number(o.lines, 1, 255, &lines)) {
    *err += fmt::format("qxkit {}: --lines takes a page length from 1 to 255\n", command);
    return false;
  }
  layout->landscape = o.landscape;
  layout->page_length = static_cast<int>(lines);
  return true;
}

int pdf(const Command& command, const Options& o, std::string* out, std::string* err) {
  if (o.operands.empty() || o.operands.size() > 2) {
    *err += "qxkit pdf: give the print file and, if you like, the PDF\n" + command.usage;
    return 2;
  }
  PrintFileLayout layout;
  if (!print_file_layout(o, "pdf", &layout, err)) return 2;
  const std::string& in = o.operands[0];
  // With a single operand the PDF lands beside the print file: "out/REGISTER.PRN" is drawn into
  // "out/REGISTER.pdf".
  const std::string target = o.operands.size() == 2 ? o.operands[1] : pdf_name_for(in);
  return print_file_to_pdf(in, target, layout, out, err);
}

int png(const Command& command, const Options& o, std::string* out, std::string* err) {
  if (o.operands.size() != 3) {
    *err += "qxkit png: give the print file, the page and the picture\n" + command.usage;
    return 2;
  }
  PrintFileLayout layout;
  if (!print_file_layout(o, "png", &layout, err)) return 2;
  // At 100 dots an inch a letter page of 8.5 x 11 inches is 850 x 1100 pixels; at 50 in landscape
  // it is 550 x 425.
  int64_t page = 0, dpi = 100;
  // The upper limit only keeps the number small enough for an int. A page past the end of the file
  // passes here, and the drawing reports it with exit code 1 instead of 2.
  if (!parse_number(o.operands[1], 1, 1000000, &page)) {
    *err += "qxkit png: " + o.operands[1] + " is not a page number (1 is the first)\n";
    return 2;
  }
  if (!o.dpi.empty() && !parse_number(o.dpi, 20, 600, &dpi)) {
    *err += "qxkit png: --dpi takes a number from 20 to 600\n";
    return 2;
  }
  return print_file_page_to_png(o.operands[0], static_cast<int>(page), o.operands[2], layout,
                                static_cast<int>(dpi), out, err);
}

// The commands of qxkit, in the order of its usage text.
const std::vector<Command>& commands() {
  // Built once, on the first call. A command accepts just the options in its row, so "check
  // --date" is reported as an unknown option; a handler that starts to use another field of
  // Options needs the option added here.
  static const std::vector<Command> table = {
      {"install", kInstallUsage, {kKit, kReplace, kRelative, kDate}, install},
      {"check", kCheckUsage, {kKit}, check},
      {"dump", kDumpUsage, {kKit, kDictionary, kAs, kAll}, dump},
      {"index", "", {}, nullptr, run_index_command},
      {"resize", kResizeUsage, {}, resize},
      {"sample", kSampleUsage, {kKit, kEmployees, kSeed, kDate, kPeriods}, sample},
      {"station", kStationUsage, {kKit, kDate}, station},
      {"import", std::string(kImportUsage) + import_columns_text(), {kKit}, import},
      {"codes", kCodesUsage, {kKit}, codes},
      {"pdf", kPdfUsage, {kLandscape, kLines}, pdf},
      {"png", kPngUsage, {kLandscape, kLines, kDpi}, png},
  };
  return table;
}

// Takes a folder with its final slash and returns the one above, also with a slash. For
// "/opt/qx/bin/" the search starts before the last slash, finds the one at 7 and gives "/opt/qx/".
// "/opt/" and "/" both give "/".
std::string parent(const std::string& dir) {
  size_t slash = dir.find_last_of('/', dir.size() > 1 ? dir.size() - 2 : 0);
  return slash == std::string::npos || slash == 0 ? "/" : dir.substr(0, slash + 1);
}

}  // namespace

bool asks_for_help(const std::vector<std::string>& args) {
  // Any word counts, wherever it stands, even one meant as an option's value or placed after "--".
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

std::string default_kit_folder() {
  char self[4096];
  int n = platform().executable_path(self, sizeof self);
  // Without the program's path there is nowhere to search from, and the empty result makes
  // kit_folder ask for --kit.
  if (n <= 0) return "";
  std::string dir = std::string(self, static_cast<size_t>(n));
  // Keeps the slash, so that names can be appended directly. A path without any slash gives an
  // empty dir, and the loop below is skipped.
  dir = dir.substr(0, dir.find_last_of('/') + 1);
  std::string program_dir = dir;
  // Looks in the program's folder and up to five above it. For /work/build/bin/qxkit these are
  // /work/build/bin/kit, /work/build/kit, /work/kit and /kit; the break at "/" ends the climb
  // there, as the parent of "/" is "/" again.
  for (int level = 0; level < 6 && !dir.empty(); ++level) {
    std::string candidate = dir + "kit";
    // A folder named kit counts only if it holds installation.kit, so an unrelated folder of that
    // name does not end the search.
    if (platform().path_exists((candidate + "/installation.kit").c_str())) return candidate;
    if (dir == "/") break;
    dir = parent(dir);
  }
  // The layout of an installed program, with bin and share side by side. It is tried last, so a
  // kit nearer the program wins.
  std::string shared = program_dir + "../share/qxpay/kit";
  if (platform().path_exists((shared + "/installation.kit").c_str())) return shared;
  return "";
}

int run_qxkit(const std::vector<std::string>& args, std::string* out, std::string* err) {
  if (args.empty()) {
    *err += kUsage;
    return 2;
  }
  const std::string& name = args[0];
  if (name == "--help" || name == "-h" || name == "help") {
    *out += kUsage;
    return 0;
  }
  for (const Command& c : commands()) {
    if (name != c.name) continue;
    // Comes before the test for help, because such a command has no usage text in the table and
    // must answer --help itself.
    if (c.run) return c.run(args, out, err);
    // Help is answered before the options are read, so it works on an incomplete or wrong line:
    // "png --bad --help" shows the text and returns 0.
    if (asks_for_help(args)) return *out += c.usage, 0;
    Options o;
    if (!read_options(c, args, &o, err)) return 2;
    return c.handler(c, o, out, err);
  }
  *err += "qxkit: unknown command " + name + "\n" + kUsage;
  return 2;
}

}  // namespace qx::kit
