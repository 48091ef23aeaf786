// Small SoundFont 2 files for the tests and benchmarks: named melodic
// presets of bank 0, each an instrument over a looped sample of its own wave
// shape, and as much padding sample data as asked (to make large files).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sfwrite {

enum class Shape { Sine, Square, Saw };

struct Preset {
  std::string name;   // at most 19 characters
  int program = 0;    // 0..127, bank 0
  Shape shape = Shape::Sine;
};

// Writes the file; false when it cannot be written. padBytes of extra sample
// data (never played) follow the presets' samples.
bool Write(const std::string& path, const std::vector<Preset>& presets, uint64_t padBytes = 0);

}  // namespace sfwrite
