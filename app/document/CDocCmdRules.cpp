#include "CDocCmdRules.h"

#include "CSeq.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "CTrkEvtSelection.h"
#include "SeqEngine.h"
#include "SniffAudioEvents.h"

BOOL CDocCmdRules::IsPlaying() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bPlaying;
}

BOOL CDocCmdRules::IsRecording() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bRecording;
}

BOOL CDocCmdRules::IsThisSongPlaying(CTarvelinDoc* pDoc) {
  return IsPlaying() && pDoc && SeqGetPlaySong() == pDoc->GetSeq();
}

BOOL CDocCmdRules::HasSelection(CTarvelinDoc* pDoc) {
  CTrkEvtSelection* sel = pDoc ? pDoc->GetSelection() : nullptr;
  return sel && !sel->IsEventSelectionEmpty();
}

BOOL CDocCmdRules::HasAudioInSelection(CTarvelinDoc* pDoc) {
  return pDoc && SniffAudioEvents(pDoc->GetSelection(), nullptr);
}

BOOL CDocCmdRules::HasMapItemInRange(CTarvelinDoc* pDoc) {
  CTrkEvtSelection* sel = pDoc ? pDoc->GetSelection() : nullptr;
  return sel && (sel->HasTempoInRange() || sel->HasMeterKeyInRange() || sel->HasMarkerInRange());
}

BOOL CDocCmdRules::CurrentTrackExists(CTarvelinDoc* pDoc) {
  return pDoc && pDoc->GetSeq()->GetTrack(pDoc->GetCurrentTrack()) != nullptr;
}
