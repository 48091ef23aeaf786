/*
 * Takes the input monitor down before playback is suspended, and undoes the two in the opposite
 * order.
 */
#include "CEffectChangeGuard.h"

#include <new>

#include "CAudChannels.h"
#include "CPlaybackSuspend.h"
#include "CTarvConsoleStrip.h"

CEffectChangeGuard::CEffectChangeGuard(BOOL bMonitoring, CSeq* pSeq) {
  if (bMonitoring && !CTarvConsoleStrip::IsTransportPlaying()) {
    CAudChannels::EnableInputMonitor(FALSE);
    m_bMonitorOff = TRUE;
  }
  if (pSeq) m_pSuspend.reset(new (std::nothrow) CPlaybackSuspend(pSeq));
}

CEffectChangeGuard::~CEffectChangeGuard() {
  // Ended first, so the transport test below sees whether playback has restarted.
  m_pSuspend.reset();
  if (m_bMonitorOff && !CTarvConsoleStrip::IsTransportPlaying()) CAudChannels::EnableInputMonitor(TRUE);
}
