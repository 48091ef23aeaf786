/*
 * Runs the stored fade over the scratch track's range and reports a failure to the user.
 */
#include "CCmdAudVolume.h"

#include "ReportAudioError.h"

CCmdAudVolume::CCmdAudVolume(const AudFadeParams* pSegments) : m_fade(pSegments), m_perEvent(1) {}

BOOL CCmdAudVolume::ApplyToTrack(CTrkEvtSelection*) {
  return m_fade.Apply(GetScratchTrack(), m_perEvent, m_lFrom, m_lThru) ? TRUE : ReportAudioError();
}
