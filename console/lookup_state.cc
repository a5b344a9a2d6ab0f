/*
 * Keeps one look-up state and one record number that callers change through references.
 */
#include "console/lookup_list.h"
#include "console/lookup_state.h"

namespace qx {
namespace {

LookupState g_state;
int32_t g_chosen_record = 0;

}  // namespace

LookupState& lookup_state() { return g_state; }
int32_t& chosen_record_number() { return g_chosen_record; }

}  // namespace qx
