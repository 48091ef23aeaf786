/*
 * Runs a track-property command as described by the row that Def returns: the row's kind decides
 * how the value is asked for and how a script value is checked. Execute and ExecuteFromScript both
 * leave the value in m_nValue, or pass a text to SetTextValue, and then call Do. Prepare snapshots
 * the target tracks and Body applies the row's setter to them through OnTrack; both choose the
 * tracks by m_nTrack, so it must not change between them.
 */
#include "CCmdSetTrackProperty.h"

#include <cstdio>

#include "CBaseDocument.h"
#include "CDuperSwapper.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "CSinglePropDlg.h"
#include "CTrackPortDlg.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "Ksl.h"
#include "KslSong.h"
#include "KslValue.h"
#include "MacroRecord.h"
#include "SeqEngine.h"
#include "TrackTargets.h"

int FoldScriptPort(int nPort, int nMidi, int nAudio) {
  int out = 0;
  return FoldPortOntoOutputs(nPort, nMidi, nAudio, &out) ? out : 0;
}

CCmdSetTrackProperty::CCmdSetTrackProperty(int nValue) : m_nTrack(-1), m_nValue(nValue) {}

BOOL CCmdSetTrackProperty::HoldsTracks(CTrkEvtSelection* pSel) { return SelectionHoldsTracks(pSel); }

int CCmdSetTrackProperty::TargetTrack(CTrkEvtSelection* pSel) const { return TargetTrackOf(pSel, m_nTrack); }

std::string CCmdSetTrackProperty::RecordedText(CTrkEvtSelection*) const {
  char line[64];
  // The track is written as -1, not as a number, so a played-back line works on the tracks
  // selected at that time, or on the current one.
  std::snprintf(line, sizeof line, "(%s %d -1)", Def().pszKsl, m_nValue);
  return line;
}

BOOL CCmdSetTrackProperty::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  const TrackPropDef& def = Def();
  if (def.eKind == TrackPropDef::Toggle) {
    m_nValue = -1;
  } else if (def.eKind == TrackPropDef::Port) {
    if (!AskTrackPort(pSel, TargetTrack(pSel), &m_nValue)) return FALSE;
  } else if (!def.pszCaption) {
    // Toggle and Port rows are handled above and need no caption. Any other row without one has no
    // value dialog, so it cannot be run interactively.
    return FALSE;
  } else if (def.eKind == TrackPropDef::Text) {
    CPropText text("");
    CSinglePropDlg dlg(&text, def.pszCaption, def.pszLabel, def.nHelpId);
    if (dlg.DoModal() != IDOK) return FALSE;
    SetTextValue(text.m_strText);
  } else {
    // The limits are shifted to the numbers the user sees, and the result is shifted back before
    // it is stored. With a stored range of 0..15 and an offset of 1, the dialog takes 1..16 and a
    // 10 is stored as 9.
    const int lo = def.nMin + def.nShownOffset, hi = def.nMax + def.nShownOffset;
    CPropInt plain(def.nStart, lo, hi);
    CPropPitchOfs pitch(def.nStart, lo, hi);
    CPropTimeOfs time(def.nStart, lo, hi);
    CProperty* value = def.eKind == TrackPropDef::PitchOfs  ? static_cast<CProperty*>(&pitch)
                       : def.eKind == TrackPropDef::TimeOfs ? static_cast<CProperty*>(&time)
                                                              : static_cast<CProperty*>(&plain);
    CSinglePropDlg dlg(value, def.pszCaption, def.pszLabel, def.nHelpId);
    if (dlg.DoModal() != IDOK) return FALSE;
    const int shown = def.eKind == TrackPropDef::PitchOfs  ? pitch.m_nValue
                      : def.eKind == TrackPropDef::TimeOfs ? time.m_nValue
                                                             : plain.m_nValue;
    if (shown < lo || shown > hi) return FALSE;
    m_nValue = shown - def.nShownOffset;
  }
  MacroRecordf("%s", RecordedText(pSel).c_str());
  return Do(pSel);
}

BOOL CCmdSetTrackProperty::AcceptScriptValue(CTrkEvtSelection*) {
  const TrackPropDef& def = Def();
  if (def.eKind == TrackPropDef::Text || def.eKind == TrackPropDef::Toggle) return TRUE;
  if (def.eKind == TrackPropDef::Port) {
    // A port is changed here rather than refused, so this check has to run before Do uses
    // m_nValue.
    m_nValue = FoldScriptPort(m_nValue, SeqGetMidiOutPortCount(), SeqGetAudioOutputCount());
    return TRUE;
  }
  return m_nValue >= def.nMin && m_nValue <= def.nMax;
}

KslValue* CCmdSetTrackProperty::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens,
                                                  char** ppTokens, KslContext* pCtx) {
  *pResult = KslValue::Nil();
  const int nArgs = nTokens - 1;
  if (nArgs != 1 && nArgs != 2) {
    KslRaiseIfRunning(ppTokens[0]);
    return pResult;
  }
  CPropText text("");
  CPropInt value(0);
  // Stays -1 in the one-argument form, which then works on the selected tracks or the current one.
  // The property list below ends at its first null, so the track is parsed only when a second
  // argument is there.
  CPropInt track(-1);
  CProperty* props[3] = {Def().eKind == TrackPropDef::Text ? static_cast<CProperty*>(&text) : &value,
                         nArgs == 2 ? &track : nullptr, nullptr};
  KslArgsToPropList(nTokens, ppTokens, pCtx, props);
  m_nValue = value.m_nValue;
  m_nTrack = track.m_nValue;
  if (Def().eKind == TrackPropDef::Text) SetTextValue(text.m_strText);
  // A value the track cannot hold never reaches it (nor the outputs).
  if (!AcceptScriptValue(pSel)) KslRaise(KSLERR_RANGE, ppTokens[0]);
  Do(pSel);
  return pResult;
}

int CCmdSetTrackProperty::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  Def().pfnApply(pTrack, m_nValue);
  return FOREACH_NEXT;
}

BOOL CCmdSetTrackProperty::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  return SnapshotTargetTrack(pSel, pSnapshot, m_nTrack);
}

BOOL CCmdSetTrackProperty::Body(CTrkEvtSelection* pSel) {
  const BOOL bOk = ForEachTargetTrack(this, this, pSel, m_nTrack);
  if (bOk) {
    if (ISongDocument* doc = pSel->GetDoc()) {
      // Views are told only after the setter pass has succeeded; the general settings hint goes
      // first, then the row's own hint if it has one.
      doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, -1);
      if (Def().nExtraHint) doc->NotifyViews(nullptr, Def().nExtraHint, -1);
    }
  }
  return bOk;
}
