// The track console's layout readers on untrusted bytes: the song's blobs
// (version, strips, groups, control configs, aux names) and the view-layout
// record, read into one console that lives throughout and written again.
// Nothing crashes, hangs or trips the sanitizers, and the console keeps its
// twelve groups of each kind and a meter period inside its range.
#include <cstdio>
#include <cstdlib>

#include "ConsoleBlobsHarness.h"

namespace {
consoleblobs::CHarness* Harness() {
  static consoleblobs::CHarness* h = [] {
    // The console reads and writes settings: a temporary folder, never the
    // user's; no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char tmpl[] = "/tmp/console_blobs_fuzz_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) abort();
    setenv("FRETMORA_CONFIG_DIR", dir, 1);
    auto* made = new consoleblobs::CHarness;
    if (!made->View()) abort();
    return made;
  }();
  return h;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  consoleblobs::CHarness* h = Harness();
  h->Feed(data, size);
  CTarvConsoleView* v = h->View();
  if (v->m_nFaderGroups != 12 || v->m_nBtnGroups != 12 || v->GetMeterPeriod() < 20 || v->GetMeterPeriod() > 1000) {
    std::fprintf(stderr, "console blobs: groups %d/%d, period %d\n", v->m_nFaderGroups, v->m_nBtnGroups, v->GetMeterPeriod());
    std::abort();
  }
  return 0;
}
