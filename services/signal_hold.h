// Signals from outside the program (a hang-up, a terminal closed, a kill, a user
// signal) never end it in the middle of what it is doing. Their handler only notes
// the signal; the fatal exit with it runs at the next safe point: a wait for a key
// (at once: the wait is woken), the end of a record or index change, the next line of
// a report, the next pause of a retry. Record and index changes run with signals held
// (SignalHold): a signal noted meanwhile waits until the change is complete, so that
// no index split or record add is left half written.
//
// A fault of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP)
// and a terminal stop raised by the program's own terminal input or output (SIGTTIN,
// SIGTTOU) cannot wait: they still end it from the handler.
#ifndef QX_SERVICES_SIGNAL_HOLD_H_
#define QX_SERVICES_SIGNAL_HOLD_H_

#include <cstdint>

namespace qx {

// Holds noted signals for its lifetime; holds nest. The end of a hold does not act on
// a signal itself (a destructor must not end the program): the change's caller does,
// with act_on_noted_signal, once the change is complete.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
};

// The handler of the signals from outside: notes the signal and wakes a wait for a
// key. Safe in a signal handler.
void note_outside_signal(int signal_number);

// Takes the fatal exit with the noted signal, unless none is noted or a hold is in
// place. Every safe point calls it.
void act_on_noted_signal();

// The signal noted and not acted on yet, 0 when none.
int16_t noted_signal();

// True while a SignalHold is in place.
bool signals_held();

// Runs `change` with signals held, then acts on a signal noted meanwhile.
template <typename Change>
auto run_with_signals_held(Change&& change) {
  auto result = [&] {
    SignalHold held;
    return change();
  }();
  act_on_noted_signal();
  return result;
}

}  // namespace qx

#endif  // QX_SERVICES_SIGNAL_HOLD_H_
