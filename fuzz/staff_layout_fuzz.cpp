// The staff layout engine on songs made from untrusted bytes: notes, meters,
// keys, lyrics, pedal events and split tracks, every line laid out. Nothing
// crashes or trips the sanitizers, and every voice fills its measure.
#include <cstdio>
#include <cstdlib>

#include "../app/tests/StaffFuzzSong.h"

namespace {
void Setup() {
  // Lyrics are measured on a memory DC: no display is needed for it. The
  // staff options read the registry: a temporary one, never the user's.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char tmpl[] = "/tmp/staff_layout_fuzz_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) abort();
  setenv("FRETMORA_CONFIG_DIR", dir, 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool s_ready = (Setup(), true);
  (void)s_ready;
  std::string fault = stafffuzz::LayOutBytes(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "staff layout: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
