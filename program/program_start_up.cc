/*
 * Prepares the console and the shared program context before a program's own work begins. The
 * steps build on one another: the station record must be loaded before its working date is
 * examined, and the company must be chosen before authorization is checked and the descriptor
 * read. A step that chains away ends the start-up there, so the later ones do not run.
 */
#include "program/program_start_up.h"

#include <cstring>

#include "base/format.h"
#include "base/scratch_text.h"
#include "console/abort_prompt.h"
#include "console/field_editor.h"
#include "data/chaining.h"
#include "program/dialogue_hooks.h"
#include "program/dispatcher.h"
#include "report/print_state.h"
#include "services/company_file.h"
#include "services/console_state.h"
#include "services/messages.h"
#include "services/program_context.h"
#include "services/screen_output.h"
#include "services/station_record.h"
#include "values/calendar.h"
#include "values/date_entry.h"

namespace qx {
namespace {

char g_sub_number_text[3] = "02";

bool full_edition() { return std::strncmp(kProductMenuName, "QAVIK", 5) == 0; }

// Application modules begin with the letter that begins QXPY (QXPY, QXBU, ...); the
// others (UTIL, AVIK) are the product's own modules.
bool application_module(const char* module) { return module[0] == 'Q'; }

// Works on a copy in scratch text, so normalising leaves the station record alone. An empty date
// forces the update, since set_working_date(false) would do nothing if the last-update date were
// already today.
void take_working_date() {
  char* date = scratch_text();
  std::memcpy(date, station_text(kStationWorkingDate), kDateTextSize);
  date[kDateTextSize] = '\0';
  normalise_date_text(date);
  if (std::strcmp(date, kEmptyDate) == 0) set_working_date(true);
}

void check_authorization() {
  ProgramContext& p = program_context();
  Status s = authorization(p.module, p.company, p.program_number);
  if (s == kOk) return;
  char name[kCompanyFileNameSize];
  show_message(0, s, s == kWrongAuthorization ? "" : company_file_base_name(name, sizeof name,
                                                                           p.module, p.company));
  chain_to("P00");
}

}  // namespace

const char* sub_number_text() { return g_sub_number_text; }

void program_start_up() {
  set_abort_prompt_hook(abort_prompt);
  install_dialogue_hooks();
  load_station_record();
  if (!console_state().full_screen) chain_to(full_edition() ? "PUTIL02" : "PQXBU02");
  set_attributes(0);
  format_to_buffer(g_sub_number_text, "%02d", kSubNumber);
  reset_print_state();
  load_message_cache();
  take_working_date();
  ProgramContext& p = program_context();
  if (!application_module(p.module)) {
    std::memcpy(p.company, "00", 3);
  } else {
    ignore_status(company_for_console(p.module, p.company));
  }
  // Program 0 is exempt because a refusal chains to P00: checking there too could refuse again and
  // chain without end.
  if (p.program_number != 0 && std::strcmp(p.company, "00") != 0 && application_module(p.module)) {
    check_authorization();
  }
  ignore_status(load_company_descriptor(p.module, p.company));
}

void reset_start_up_for_testing() {
  reset_message_cache_for_testing();
  std::memset(company_descriptor(), 0, kCompanyRecordSize);
}

}  // namespace qx
