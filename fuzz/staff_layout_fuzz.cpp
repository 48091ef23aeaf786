// The staff layout engine on songs made from untrusted bytes: notes, meters,
// keys, lyrics, pedal events and split tracks, every line laid out. Nothing
// crashes or trips the sanitizers, and every voice fills its measure.
#include <cstdio>
#include <cstdlib>

#include "../app/tests/StaffFuzzSong.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault = stafffuzz::LayOutBytes(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "staff layout: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
