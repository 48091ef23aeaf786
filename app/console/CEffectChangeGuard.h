// Held while an effect of a chain is inserted, removed or replaced: the
// song's playback is suspended (and restarts afterwards when it ran), and
// the engine's input monitor, when the console monitors while the transport
// is idle, is off for the change and on again after it.
#pragma once

#include <memory>

#include "win32/Win32Types.h"

class CPlaybackSuspend;
class CSeq;

class CEffectChangeGuard {
public:
  CEffectChangeGuard(BOOL bMonitoring, CSeq* pSeq);
  ~CEffectChangeGuard();
  CEffectChangeGuard(const CEffectChangeGuard&) = delete;
  CEffectChangeGuard& operator=(const CEffectChangeGuard&) = delete;

  BOOL SwitchedMonitorOff() const { return m_bMonitorOff; }

private:
  std::unique_ptr<CPlaybackSuspend> m_pSuspend;
  BOOL m_bMonitorOff = FALSE;
};
