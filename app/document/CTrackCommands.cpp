/*
 * Reads and changes four on/off states of tracks. HasFlag, SetFlag and ScriptName map a flag to
 * the track's field, setter and script word. ToggleFlag gathers its targets, settles one new state
 * for them all, changes the tracks that differ, records a macro line for each and tells the views.
 * SetFlagOnAllTracks covers the whole song instead and records nothing.
 */
#include "CTrackCommands.h"

#include "CDocCmdRules.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "MacroRecord.h"

namespace {
// A new flag needs a case here, in SetFlag and in ScriptName. Without one it reads as FALSE, sets
// nothing and records an empty script word.
BOOL HasFlag(const CTrack* t, CTrackCommands::Flag f) {
  switch (f) {
    case CTrackCommands::Muted: return t->m_bMute;
    case CTrackCommands::Archived: return t->m_bArchive;
    case CTrackCommands::Soloed: return t->m_bSolo;
    case CTrackCommands::Armed: return t->m_bArmed;
  }
  return FALSE;
}

void SetFlag(CTrack* t, CTrackCommands::Flag f, BOOL on) {
  switch (f) {
    case CTrackCommands::Muted: t->SetMute(on); break;
    case CTrackCommands::Archived: t->SetArchive(on); break;
    case CTrackCommands::Soloed: t->SetSolo(on); break;
    case CTrackCommands::Armed: t->SetRecordArm(on); break;
  }
}
// The script line that sets the flag a toggle gave a track: 0 sets it, 1
// clears it, so that a replayed macro ends in the same state whatever the
// tracks held before.
const char* ScriptName(CTrackCommands::Flag f) {
  switch (f) {
    case CTrackCommands::Muted: return "TrackActive";
    case CTrackCommands::Archived: return "TrackArchive";
    case CTrackCommands::Soloed: return "TrackSolo";
    case CTrackCommands::Armed: return "TrackRecordEnable";
  }
  return "";
}
}  // namespace

std::vector<CTrack*> CTrackCommands::TargetTracks(CTarvelinDoc* pDoc) {
  std::vector<CTrack*> out;
  CSeq* seq = pDoc->GetSeq();
  CTrkEvtSelection* sel = pDoc->GetSelection();
  const int current = pDoc->GetCurrentTrack();
  for (int i = 0; i < seq->m_Tracks.GetCount(); i++) {
    CTrack* t = seq->m_Tracks.GetValueAt(i);
    // One test joined by "or" takes a track once even when it is both current and selected.
    // Without a selection object only the current track can match.
    if (t->m_nNumber == current || (sel && sel->IsTrackSelected(t->m_nNumber))) out.push_back(t);
  }
  return out;
}

BOOL CTrackCommands::GetFlagState(CTarvelinDoc* pDoc, Flag eFlag) {
  std::vector<CTrack*> tracks = TargetTracks(pDoc);
  if (tracks.empty()) return FALSE;
  for (CTrack* t : tracks)
    if (!HasFlag(t, eFlag)) return FALSE;
  return TRUE;
}

void CTrackCommands::ToggleFlag(CTarvelinDoc* pDoc, Flag eFlag) {
  std::vector<CTrack*> tracks = TargetTracks(pDoc);
  if (tracks.empty()) return;
  // With three targets of which two are muted, GetFlagState is FALSE, so the toggle mutes the
  // third. The next toggle finds all three muted and clears them.
  const BOOL on = !GetFlagState(pDoc, eFlag);
  for (CTrack* t : tracks) {
    if (HasFlag(t, eFlag) != on) SetFlag(t, eFlag, on);
    MacroRecordf("(%s %d %d)", ScriptName(eFlag), on ? 0 : 1, t->m_nNumber);
    // Archiving sends one hint per track with its number; the other flags share a single hint with
    // -1 after the loop.
    if (eFlag == Archived) pDoc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, t->m_nNumber);
  }
  if (eFlag != Archived) pDoc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, -1);
}

void CTrackCommands::ToggleTrackFlag(CTarvelinDoc*, CTrack* pTrack, Flag eFlag) {
  if (!pTrack) return;
  const BOOL on = !HasFlag(pTrack, eFlag);
  SetFlag(pTrack, eFlag, on);
  MacroRecordf("(%s %d %d)", ScriptName(eFlag), on ? 0 : 1, pTrack->m_nNumber);
}

BOOL CTrackCommands::AnyTrackHasFlag(CTarvelinDoc* pDoc, Flag eFlag) {
  CSeq* seq = pDoc->GetSeq();
  for (int i = 0; i < seq->m_Tracks.GetCount(); i++)
    if (HasFlag(seq->m_Tracks.GetValueAt(i), eFlag)) return TRUE;
  return FALSE;
}

void CTrackCommands::SetFlagOnAllTracks(CTarvelinDoc* pDoc, Flag eFlag, BOOL bOn) {
  CSeq* seq = pDoc->GetSeq();
  for (int i = 0; i < seq->m_Tracks.GetCount(); i++) {
    CTrack* t = seq->m_Tracks.GetValueAt(i);
    if (HasFlag(t, eFlag) != bOn) SetFlag(t, eFlag, bOn);
  }
  pDoc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, -1);
}

BOOL CTrackCommands::CanRunTrackCommand(CTarvelinDoc* pDoc) {
  if (CDocCmdRules::IsRecording()) return FALSE;
  if (CDocCmdRules::CurrentTrackExists(pDoc)) return TRUE;
  CSeq* seq = pDoc->GetSeq();
  CTrkEvtSelection* sel = pDoc->GetSelection();
  // A null selection ends the loop before its first round, so the answer is FALSE.
  for (int i = 0; sel && i < seq->m_Tracks.GetCount(); i++)
    if (sel->IsTrackSelected(seq->m_Tracks.GetValueAt(i)->m_nNumber)) return TRUE;
  return FALSE;
}
