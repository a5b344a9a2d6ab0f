/*
 * Turns a kit folder into one filled Kit, reading the sources in an order set by what they need
 * from each other. installation.kit comes first, since it gives the module that names a help
 * source and the programs whose screens and layouts are read. Those need a dictionary without
 * errors; the remaining sources are parsed regardless, so one run can report errors from several
 * of them. Checks between sources wait until no message has been added. Success is judged by the
 * number of messages in the shared Diagnostics.
 */
#include "qxkit/kit_compile.h"

#include <algorithm>
#include <cstring>

#include "qxkit/kit_format.h"
#include "qxkit/kit_requirements.h"

namespace qx::kit {

// The pointer goes into the programs vector, so adding a program may invalidate it. Null when the
// number is not listed; the first match wins.
const ProgramInfo* Kit::program(int number) const {
  for (const ProgramInfo& p : programs) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

bool load_source(const std::string& folder, const std::string& name, SourceFile* out,
                 Diagnostics* d) {
  std::string path = folder + "/" + name;
  std::string text;
  std::string why;
  if (!read_whole_file(path, &text, &why)) {
    d->error(path, 0, why);
    return false;
  }
  return parse_source(path, text, out, d);
}

namespace {

bool valid_module(const std::string& m) {
  return m.size() == 4 && std::all_of(m.begin(), m.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

// Holds the state of one compilation. The kit and the diagnostics belong to the caller and must
// outlive run().
class KitCompiler {
 public:
  KitCompiler(const std::string& folder, const std::string& date, Kit* kit, Diagnostics* d)
      : folder_(folder), date_(date), kit_(kit), d_(d) {}

  bool run() {
    // Messages are counted from here, so those the caller already had in the Diagnostics do not
    // make this kit fail.
    size_t before = d_->messages().size();
    *kit_ = Kit{};
    kit_->folder = folder_;
    if (!installation()) return false;
    SourceFile src;
    if (load_source(folder_, "dictionary.kit", &src, d_))
      parse_dictionary(src, &kit_->dictionary, d_);
    // Screens and layouts are checked against the dictionary's files; with a faulty dictionary
    // they would add errors that are merely its consequences.
    bool dictionary_ok = d_->messages().size() == before;
    if (dictionary_ok) {
      for (const ProgramInfo& p : kit_->programs) program_sources(p);
    }
    if (load_source(folder_, "messages.kit", &src, d_)) parse_messages(src, &kit_->messages, d_);
    if (load_source(folder_, "help/UTILHELP.kit", &src, d_))
      parse_help(src, true, &kit_->library_help, d_);
    std::string module_help = "help/" + kit_->module + "HELP.kit";
    if (load_source(folder_, module_help, &src, d_)) parse_help(src, false, &kit_->module_help, d_);
    if (load_source(folder_, "stations.kit", &src, d_))
      parse_stations(src, date_, &kit_->config, d_);
    if (load_source(folder_, "applications.kit", &src, d_)) {
      parse_applications(src, &kit_->applications, &kit_->application_modules, d_);
    }
    if (load_source(folder_, "company.kit", &src, d_)) parse_company(src, &kit_->company_file, d_);
    if (load_source(folder_, "paths.kit", &src, d_)) parse_paths(src, &kit_->paths, d_);
    // The cross checks compare parsed results, which may be partly filled after an error. The
    // requirements in turn run on a kit that has passed the cross checks.
    if (d_->messages().size() == before) cross_checks();
    if (d_->messages().size() == before) check_requirements(*kit_, d_);
    return d_->messages().size() == before;
  }

 private:
  void error(const Place& at, const std::string& m) { d_->error(at.file, at.line, m); }

  bool installation() {
    SourceFile src;
    if (!load_source(folder_, "installation.kit", &src, d_)) return false;
    size_t before = d_->messages().size();
    for (const Section& s : src.sections) {
      if (s.words[0] == "installation") {
        const Property* m = s.find("module");
        const Property* c = s.find("company");
        if (m == nullptr || !valid_module(m->value))
          error(src.place(s.line), "module = <four capitals>");
        else
          kit_->module = m->value;
        if (c == nullptr || c->value.size() != 2 || c->value == "00" ||
            !std::all_of(c->value.begin(), c->value.end(),
                         [](char ch) { return ch >= '0' && ch <= '9'; })) {
          error(src.place(s.line), "company = <two digits other than 00>");
        } else {
          kit_->company = c->value;
        }
      } else if (s.words[0] == "program") {
        program(src, s);
      } else {
        error(src.place(s.line),
              "unknown section [" + s.words[0] + "] (expected installation, program)");
      }
    }
    // An [installation] section with a bad module has already added a message, so an empty module
    // without any means that the section is absent.
    if (kit_->module.empty() && d_->messages().size() == before) {
      error(src.place(1), "installation.kit needs an [installation] section");
    }
    return d_->messages().size() == before;
  }

  void program(const SourceFile& src, const Section& s) {
    int64_t n;
    if (s.words.size() != 2 || !parse_number(s.words[1], 1, 99, &n)) {
      error(src.place(s.line), "expected [program <number 1 to 99>]");
      return;
    }
    ProgramInfo p;
    p.number = static_cast<uint8_t>(n);
    p.at = src.place(s.line);
    // Looked up before this program is added, so a match is an earlier section. The duplicate is
    // still stored, but the error makes installation() fail.
    if (kit_->program(p.number)) error(p.at, "program listed twice");
    if (const Property* t = s.find("title")) p.title = t->value;
    if (const Property* o = s.find("opens")) {
      for (const std::string& w : split_words(o->value)) {
        int64_t f;
        if (!parse_number(w, 1, 99, &f))
          error(src.place(o->line), "opens lists file numbers");
        else
          p.opens.push_back(static_cast<uint8_t>(f));
      }
    }
    // Each program must name a screens source, while layouts may be left out, for a program
    // without reports.
    const Property* sc = s.find("screens");
    if (sc == nullptr)
      error(p.at, "missing property screens");
    else
      p.screens = sc->value;
    if (const Property* l = s.find("layouts")) p.layouts = l->value;
    kit_->programs.push_back(p);
  }

  void program_sources(const ProgramInfo& p) {
    SourceFile src;
    if (!p.screens.empty() && load_source(folder_, p.screens, &src, d_)) {
      // Checked here rather than when [program n] is read, because the dictionary is not yet
      // loaded at that point.
      for (uint8_t f : p.opens) {
        if (!kit_->dictionary.file(f))
          error(p.at,
                fmt::format("program {} opens file {}, which the dictionary does not describe",
                            p.number, f));
      }
      ProgramScreens screens;
      if (parse_screens(src, p, kit_->dictionary, kit_->module, &screens, d_)) {
        kit_->screens.push_back(std::move(screens));
      }
    }
    if (!p.layouts.empty() && load_source(folder_, p.layouts, &src, d_)) {
      std::vector<Report> reports;
      if (parse_layouts(src, p, kit_->dictionary, kit_->module, &reports, d_)) {
        // The reports of all programs go into one list, in the order of the program sections,
        // whereas screens stay grouped by program.
        for (Report& r : reports) kit_->reports.push_back(std::move(r));
      }
    }
  }

  void cross_checks() {
    // parse_paths accepts only entries numbered 1, 2, 3 and so on without a gap, so the count is
    // also the highest valid index: with three entries, path 4 is an error.
    int paths = static_cast<int>(kit_->paths.size());
    const Dictionary& dict = kit_->dictionary;
    for (const FileDef& f : dict.files) {
      if (f.path > paths) error(f.at, fmt::format("path {} is not an entry of paths.kit", f.path));
    }
    if (dict.work_path > paths)
      error(dict.work_at, fmt::format("path {} is not an entry of paths.kit", dict.work_path));
    // Both sources name the company. Compiling with different codes would give a company file that
    // does not belong to the installation.
    if (kit_->company_file.code != kit_->company) {
      error(Place{folder_ + "/company.kit", 1},
            "the company code differs from installation.kit's company = " + kit_->company);
    }
    if (std::find(kit_->application_modules.begin(), kit_->application_modules.end(),
                  kit_->module) == kit_->application_modules.end()) {
      error(Place{folder_ + "/applications.kit", 1}, "no [module " + kit_->module + "] record");
    }
  }

  std::string folder_;
  std::string date_;
  Kit* kit_;
  Diagnostics* d_;
};

}  // namespace

// On false the kit may be partly filled and is not to be used; the reasons are in the diagnostics.
bool compile_kit(const std::string& folder, const std::string& working_date, Kit* kit,
                 Diagnostics* d) {
  return KitCompiler(folder, working_date, kit, d).run();
}

}  // namespace qx::kit
