// The dialogues that every field of the system offers, installed into the field editor
// and form entry: the pop-up calculator on Ctrl-C, and the look-up list of a field
// that has one (the look-up key in form entry).
#ifndef QX_PROGRAM_DIALOGUE_HOOKS_H_
#define QX_PROGRAM_DIALOGUE_HOOKS_H_

namespace qx {

void install_dialogue_hooks();

}  // namespace qx

#endif  // QX_PROGRAM_DIALOGUE_HOOKS_H_
