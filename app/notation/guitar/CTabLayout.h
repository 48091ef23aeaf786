// The ways the tablature generator gives notes their strings.
#pragma once

class CTabLayout {
 public:
  // 0 (and anything outside 1..3) assigns no string at all.
  enum EMethod { None = 0, Fixed = 1, Floating = 2, MidiChannel = 3 };
};
