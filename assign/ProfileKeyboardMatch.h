// Whether a keyboard holds what a profile holds: the user's own work in a profile (key
// assignments, keyboard macros, per-key colours), compared with the record a read-back of the
// keyboard filled. Pure unit: no platform calls.
//
// Each part is compared as the keyboard would hold it after the profile writer wrote the
// profile, so a keyboard that got this profile never differs from it:
// - key assignments: an invalid table (no tag, more than 110 entries) counts as the empty table
//   the program makes of it; then the entry count, the entries in use, both knob records and
//   the random-time flag count, not the tag nor the unused slots;
// - macros: only a profile whose macro area holds a committed image says which macros the
//   keyboard holds (the writer leaves the keyboard's macros alone otherwise); the macro lists
//   are compared, not the bytes after the image;
// - per-key colours: as the keyboard stores them (16 bits), except while both show a static
//   preset, whose colours belong to the effect (and follow the keyboard like it).
#pragma once

#include "protocol/SettingsImage.h"

enum ProfileKeyboardDifference : unsigned {
  kProfileKeyboardSame = 0,
  kProfileKeyboardAssignments = 1u << 0,
  kProfileKeyboardMacros = 1u << 1,
  kProfileKeyboardColors = 1u << 2,
};

// The parts in which the keyboard's record differs from the profile's (a set of the flags).
unsigned CompareProfileWithKeyboard(const SettingsImage& profile, const SettingsImage& keyboard);
