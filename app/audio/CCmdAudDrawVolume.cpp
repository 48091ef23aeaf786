/*
 * Builds the segment table for one straight ramp and clears m_perEvent before handing the command
 * over; the caller owns the result and must check it for null.
 */
#include "CCmdAudDrawVolume.h"

#include <new>

#include "AudioCmdRes.h"
#include "ResString.h"

CCmdAudDrawVolume::CCmdAudDrawVolume(const AudFadeParams* pSegments) : CCmdAudVolume(pSegments) {}

CCmdAudDrawVolume* CCmdAudDrawVolume::ForLine(LONG lStartGain, LONG lEndGain) {
  const AudFadeParams segments[2] = {{1, lStartGain, lEndGain, 16384}, {0, 0, 0, 0}};
  CCmdAudDrawVolume* cmd = new (std::nothrow) CCmdAudDrawVolume(segments);
  if (cmd) cmd->m_perEvent = 0;
  return cmd;
}

LPCSTR CCmdAudDrawVolume::GetName() { return GetCachedResString(nullptr, IDS_DRAW_AUDIO_VOLUME); }
