/*
 * Turns the arguments of the index command into a check or a rebuild of each named index file and
 * gathers the text to print. Control runs from run_index_command, which settles help and usage
 * first, through index_names to check_one or rebuild_one for each opened pair. Imports that were
 * cut short are put back before the first pair is opened, because that changes the files the
 * indexes are held against. A file that fails does not stop the ones after it; it only turns the
 * exit code to 1.
 */
#include "qxkit/qxkit_index.h"

#include <set>

#include "platform/platform.h"
#include "qxkit/change_journal.h"
#include "qxkit/index_check.h"
#include "qxkit/index_files.h"
#include "qxkit/index_rebuild.h"
#include "qxkit/kit_format.h"
#include "qxkit/kit_source.h"
#include "qxkit/qxkit_cli.h"
#include "services/heap.h"
#include "services/message_line.h"
#include "services/open_file_table.h"

namespace qx {

namespace {

constexpr size_t kProblemsShown = 60;  // a badly broken index need not flood the screen

const char kIndexUsage[] =
    "usage: qxkit index check INDEX-FILE...\n"
    "       qxkit index rebuild INDEX-FILE...\n"
    "\n"
    "A station marks an index damaged when a change of it fails or is cut short (a\n"
    "station killed part way through), or when a node it reads is not what the tree needs\n"
    "there; from then on every station refuses the index and says it must be rebuilt. This\n"
    "is where that is done. An index file is named as on disk, for example QXPY0115.DAT\n"
    "(module QXPY, company 01, file 15); the data file it indexes is the one whose key\n"
    "slots name it in the data dictionary. Both are found as the stations find them, in\n"
    "the data dictionary and the path table of the folder that AUSER names, so run qxkit\n"
    "with the stations' environment.\n"
    "\n"
    "qxkit index --help, qxkit index check --help and qxkit index rebuild --help tell more.\n";

const char kCheckUsage[] =
    "usage: qxkit index check INDEX-FILE...\n"
    "\n"
    "Reads each index file whole and holds it against its data file, under the header\n"
    "locks of both (stations wait meanwhile): the header's values and counts, the damaged\n"
    "flag, keys in ascending order, every node but the root at least half full, all\n"
    "leaves at the same depth, no node reached twice, every node outside the tree free and\n"
    "all 0xFF, and every record in use holding exactly its one key, with no key naming a\n"
    "free record; and the data file's header: its count of records in use and its\n"
    "high-water mark against the records (a rebuild sets them right). Prints what is\n"
    "wrong, one line each, and exits with 1 when anything is; with 0 when every index is\n"
    "sound. An import that was cut short is put back first (see qxkit import --help).\n";

const char kRebuildUsage[] =
    "usage: qxkit index rebuild INDEX-FILE...\n"
    "\n"
    "Makes each index file anew from its data file, under the header locks of both, so\n"
    "that no station changes either meanwhile: every node freed, then the key of every\n"
    "record in use put in, in key order. The index stays marked damaged until the last key\n"
    "is in, so a rebuild that is cut short leaves an index the stations refuse; then run\n"
    "it again. The node capacity, the capacity and the largest height are kept where they\n"
    "are possible ones (the capacity grows when the keys need more nodes), and the damaged\n"
    "flag is cleared. The data file's header is set right where it disagrees with the\n"
    "records: its count of records in use, a high-water mark below the last of them.\n";

// Parses the names; false with err set when one is not an index file's name.
bool index_names(const std::vector<std::string>& args, std::vector<IndexName>* names,
                 std::string* err) {
  // Starts at 2 because args[0] is "index" and args[1] the subcommand, which the messages below
  // quote.
  for (size_t i = 2; i < args.size(); ++i) {
    IndexName n;
    if (!args[i].empty() && args[i][0] == '-') {
      *err += "qxkit index " + args[1] + ": unknown option " + args[i] + "\n";
      return false;
    }
    if (!parse_index_name(args[i], &n)) {
      *err += "qxkit index " + args[1] + ": " + args[i] +
              " is not the name of an index file (MMMMCCNN.DAT)\n";
      return false;
    }
    names->push_back(n);
  }
  if (names->empty()) {
    *err += "qxkit index " + args[1] + ": give one or more index files\n";
    return false;
  }
  return true;
}

// Adds the report on one open pair to out. True only when neither the index nor the data file's
// header has a problem; a check that could not be carried out counts as a failure, with its reason
// in place of findings.
bool check_one(const IndexPair& pair, std::string* out) {
  IndexCheck c;
  std::string why;
  if (!check_index(pair, &c, &why)) {
    *out += pair.index.text + ": cannot be checked: " + why + "\n";
    return false;
  }
  for (const std::string& n : c.data_problems) *out += n + "\n";
  // Only the data file's header is wrong here, so the advice follows without a problem count. When
  // the index has problems too, the data lines stand first and the index's own list and advice
  // come after them.
  if (c.problems.empty() && !c.data_problems.empty()) {
    *out += "  set it right with: qxkit index rebuild " + pair.index.text + "\n";
    return false;
  }
  if (c.problems.empty()) {
    *out += fmt::format(
        "{}: sound: {} keys for the {} records in use of {}, height {}, "
        "{} nodes in use\n",
        pair.index.text, static_cast<long>(c.keys), static_cast<long>(c.records_in_use),
        pair.data_name, c.height, static_cast<long>(c.nodes_in_use));
    return true;
  }
  *out += fmt::format("{}: {} problem(s) against {}:\n", pair.index.text,
                      static_cast<int>(c.problems.size()), pair.data_name);
  // With 75 problems this prints 60 and the line after it says 15 more; with exactly 60 that line
  // is left out.
  for (size_t i = 0; i < c.problems.size() && i < kProblemsShown; ++i) {
    *out += "  " + c.problems[i] + "\n";
  }
  if (c.problems.size() > kProblemsShown) {
    *out +=
        fmt::format("  ... and {} more\n", static_cast<int>(c.problems.size() - kProblemsShown));
  }
  *out += "  rebuild it with: qxkit index rebuild " + pair.index.text + "\n";
  return false;
}

bool rebuild_one(const IndexPair& pair, std::string* out) {
  IndexRebuild r;
  std::string why;
  if (!rebuild_index(pair, &r, &why)) {
    *out += pair.index.text + ": not rebuilt: " + why + "\n";
    return false;
  }
  // What was set right in the data file's header is told first, then the summary of the new index.
  for (const std::string& f : r.data_fixes) *out += f + "\n";
  *out += fmt::format("{}: rebuilt from {}: {} keys, height {}, {} of {} nodes in use\n",
                      pair.index.text, pair.data_name, static_cast<long>(r.keys), r.height,
                      static_cast<long>(r.nodes_in_use), static_cast<long>(r.capacity));
  return true;
}

}  // namespace

int run_index_command(const std::vector<std::string>& args, std::string* out, std::string* err) {
  // The size is tested first, as a lone "index" has no args[1] to compare. A missing subcommand is
  // wrong usage (text to err, 2), while help that was asked for goes to out with 0.
  if (args.size() < 2 || args[1] == "--help" || args[1] == "-h") {
    if (args.size() < 2) {
      *err += kIndexUsage;
      return 2;
    }
    *out += kIndexUsage;
    return 0;
  }
  const bool check = args[1] == "check";
  if (!check && args[1] != "rebuild") {
    *err += "qxkit index: unknown command " + args[1] + "\n" + kIndexUsage;
    return 2;
  }
  // Must come before the names are parsed, since index_names would turn down --help as an unknown
  // option.
  if (kit::asks_for_help(args)) {
    *out += check ? kCheckUsage : kRebuildUsage;
    return 0;
  }
  std::vector<IndexName> names;
  // All names are parsed before any file is opened, so one bad name among several ends the command
  // with nothing changed.
  if (!index_names(args, &names, err)) return 2;
  // The tool reports for itself: no message of the system waits for a key.
  message_line_flag() = 1;
  bool all_good = true;
  // A change of qxkit (an import) that was cut short is put back first: the indexes
  // are then checked or rebuilt against the files as they were before it.
  std::set<std::string> companies;
  const char* auser = platform().get_env("AUSER");
  for (const IndexName& name : names) {
    // The set holds module and company joined, such as QXPY01, so two indexes of one company go
    // through the journal once. Without AUSER there is no folder to look in and the step is passed
    // over.
    if (!auser || !companies.insert(std::string(name.module) + name.company).second) continue;
    std::string folder = auser;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    kit::ChangeJournal journal;
    std::string said, why;
    bool busy = false;
    const bool began = journal.begin(folder, name.module, name.company, &said, &busy, &why);
    *out += said;
    // A busy journal gives only a note and leaves the exit code alone. Other failures count while
    // the journal's file is still on disk; without that file they are passed over.
    if (!began && busy) {
      *out += "note: " + why + "; what it has begun may show below\n";
    } else if (!began && platform().path_exists(journal.path().c_str())) {
      *out += why + "\n";
      all_good = false;
    }
  }
  for (const IndexName& name : names) {
    // Done for each pair, so that none starts with heap blocks or file entries left by the one
    // before it.
    heap_reset();
    clear_open_file_table();
    IndexPair pair;
    std::string why;
    if (!open_index_pair(name, &pair, &why)) {
      *out += name.text + ": " + why + "\n";
      all_good = false;
      continue;
    }
    // The work stands to the left of && so that it runs even after an earlier file has failed; the
    // other way round, the files after the first bad one would be skipped.
    all_good = (check ? check_one(pair, out) : rebuild_one(pair, out)) && all_good;
    close_index_pair(&pair);
  }
  return all_good ? 0 : 1;
}

}  // namespace qx
