/*
 * open_file_entry indexes a fixed array directly, so a doubtful handle goes through
 * valid_file_handle first.
 */
#include "services/open_file_table.h"

namespace qx {
namespace {

OpenFileEntry g_table[20];

}  // namespace

OpenFileEntry& open_file_entry(int16_t handle) { return g_table[handle]; }

bool valid_file_handle(int16_t handle) { return handle >= 0 && handle < 20; }

void clear_open_file_table() {
  for (OpenFileEntry& e : g_table) e = OpenFileEntry{};
}

}  // namespace qx
