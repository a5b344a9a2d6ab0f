// Compiling the installation kit: reads every source of the kit folder, checks it and
// makes the images of the product files. Nothing is written here.
//
// The kit folder holds installation.kit (the module, the company and one [program n]
// section per program: title, opens, screens, layouts) and the fixed sources
// dictionary.kit, messages.kit, help/UTILHELP.kit, help/<module>HELP.kit,
// stations.kit, applications.kit, company.kit and paths.kit.
#ifndef QX_QXKIT_KIT_COMPILE_H_
#define QX_QXKIT_KIT_COMPILE_H_

#include <map>
#include <string>
#include <vector>

#include "qxkit/kit_config.h"
#include "qxkit/kit_dictionary.h"
#include "qxkit/kit_layouts.h"
#include "qxkit/kit_messages.h"
#include "qxkit/kit_screens.h"
#include "qxkit/kit_source.h"

namespace qx::kit {

struct Kit {
  std::string folder;
  std::string module;   // "QXPY"
  std::string company;  // "01"
  Dictionary dictionary;
  std::vector<ProgramInfo> programs;
  std::vector<ProgramScreens> screens;
  std::vector<Report> reports;
  std::map<int, Message> messages;
  std::vector<HelpEntry> library_help;
  std::vector<HelpEntry> module_help;
  std::vector<uint8_t> config;        // UTCONFIG.DAT
  std::vector<uint8_t> applications;  // UTAPPLTB.DAT
  std::vector<std::string> application_modules;
  Company company_file;
  std::vector<PathEntry> paths;

  const ProgramInfo* program(int number) const;
};

// working_date: the date text stored for stations whose working date is "today".
bool compile_kit(const std::string& folder, const std::string& working_date, Kit* kit,
                 Diagnostics* d);

// Reads and splits one source of the kit; false (with the error noted) when it cannot be
// read or has a lexical error.
bool load_source(const std::string& folder, const std::string& name, SourceFile* out,
                 Diagnostics* d);

}  // namespace qx::kit

#endif  // QX_QXKIT_KIT_COMPILE_H_
