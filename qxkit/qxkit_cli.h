// The qxkit command: the installation kit's utility. Commands:
//   qxkit install [--kit DIR] [--replace] [--relative] [--date MM.DD.YY] FOLDER
//   qxkit check   [--kit DIR]
//   qxkit dump    [--kit DIR] [--dictionary FILE] [--as KIND] [--all] FILE...
//   qxkit index   check|rebuild INDEX-FILE...   (qxkit/qxkit_index.h)
//   qxkit sample  [--kit DIR] [--employees N] [--seed S] [--date D] [--periods P] FOLDER
//   qxkit station [--kit DIR] [--date D] FOLDER CONSOLE... | all
//   qxkit import  [--kit DIR] FOLDER CSV...
//   qxkit pdf     [--landscape] [--lines N] PRINTFILE [OUT.pdf]   (qxkit/print_pictures.h)
//   qxkit png     [--landscape] [--lines N] [--dpi N] PRINTFILE PAGE OUT.png
// Each command is an entry of one table (its name, help text, options and handler);
// its options are read with getopt_long, in any order among the operands, as
// --name VALUE or --name=VALUE, "--" ending them; --help or -h anywhere asks for its
// help.
// The kit sources are the folder given with --kit; without it, the first "kit" folder
// holding installation.kit found beside the qxkit program or in one of the folders
// above it (the source tree, when qxkit runs from its build folder), then
// <program folder>/../share/qxpay/kit.
#ifndef QX_QXKIT_QXKIT_CLI_H_
#define QX_QXKIT_QXKIT_CLI_H_

#include <string>
#include <vector>

namespace qx::kit {

// Runs qxkit with its arguments (without the program name); what it prints goes to
// out and err. Returns the exit code: 0 done, 1 failed, 2 wrong usage.
int run_qxkit(const std::vector<std::string>& args, std::string* out, std::string* err);

// Whether the arguments ask for a command's help (--help or -h anywhere among them).
bool asks_for_help(const std::vector<std::string>& args);

// The kit folder used when --kit is not given, or empty when none is found.
std::string default_kit_folder();

}  // namespace qx::kit

#endif  // QX_QXKIT_QXKIT_CLI_H_
