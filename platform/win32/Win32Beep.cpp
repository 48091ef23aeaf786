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

BOOL MessageBeep(UINT type) { return Beep(type == 0xFFFFFFFFu ? 750 : 1000, 100); }
