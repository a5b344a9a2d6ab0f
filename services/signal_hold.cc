/*
 * Keeps one signal number and a count of nested holds for the whole program; a later signal
 * replaces one still waiting.
 */
#include "services/signal_hold.h"

#include <csignal>

#include "platform/platform.h"
#include "services/fatal_exit.h"

namespace qx {
namespace {

volatile std::sig_atomic_t g_noted = 0;
int g_holds = 0;

}  // namespace

SignalHold::SignalHold() { ++g_holds; }

SignalHold::~SignalHold() { --g_holds; }

void note_outside_signal(int signal_number) {
  g_noted = signal_number;
  platform().wake_console();
}

void act_on_noted_signal() {
  if (g_noted == 0 || g_holds > 0) return;
  auto signal_number = static_cast<int16_t>(g_noted);
  // Cleared before the exit, so a safe point reached during it does not act twice.
  g_noted = 0;
  fatal_exit(signal_number);
}

int16_t noted_signal() { return static_cast<int16_t>(g_noted); }

bool signals_held() { return g_holds > 0; }

}  // namespace qx
