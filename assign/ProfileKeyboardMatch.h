// Whether a keyboard holds what a profile holds: the user's own work in a profile (key
// assignments, keyboard macros, per-key colours), compared with the record a read-back of the
// keyboard filled. Pure unit: no platform calls.
//
// Each part is compared as the keyboard would hold it after the profile writer wrote the
// profile, so a keyboard that got this profile never differs from it:
// - key assignments: an invalid table (no tag, more than 110 entries) counts as the empty table
//   the program makes of it; then the entry count, the entries in use, both knob records and
//   the random-time flag count, not the tag nor the unused slots;
// - macros: the macro lists are compared, not the bytes after the image; a macro area without
//   the commit word holds none (the writer empties the keyboard's macros for it);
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

// The changed-data test of a profile switch: TRUE when the working record holds something the
// user can change that differs from the profile's file: the polling rate, the knob, breath,
// the lighting values and effect, the key assignments and the keyboard macros, each compared as
// above. The per-key colours do not count, nor what only a read-back of the keyboard writes
// and the keyboard may report otherwise than the file has it (reserved bytes, the SPM state,
// the macro-write flag, the bytes of a macro area that hold no macro).
bool HasUserChanges(const SettingsImage& profile, const SettingsImage& working);
