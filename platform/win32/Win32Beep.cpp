#include "Win32Beep.h"

#include <atomic>

namespace {
std::atomic<IBeepSink*> g_sink{nullptr};
}

IBeepSink* SetBeepSink(IBeepSink* sink) { return g_sink.exchange(sink); }

BOOL Beep(DWORD freq, DWORD durationMs) {
  if (freq < 37 || freq > 32767) return FALSE;
  if (IBeepSink* s = g_sink.load()) s->Tone(durationMs == 0 ? 0 : freq, durationMs);
  return TRUE;
}

BOOL MessageBeep(UINT type) {
  // One tone for every alert kind; the kind only picks the pitch.
  Beep((type & 0xF0) ? 880 : 660, 120);
  return TRUE;
}
