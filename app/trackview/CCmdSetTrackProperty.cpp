#include "CCmdSetTrackProperty.h"

#include <climits>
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

namespace {
constexpr int kLastTrack = 255;
}

int FoldScriptPort(int nPort, int nMidi, int nAudio) {
  if (nPort >= 0) return nMidi > 0 ? nPort % nMidi : 0;
  if (nAudio <= 0) return 0;
  // -(p + 1) cannot overflow for p = INT_MIN + 1 .. -1; INT_MIN folds as INT_MIN + 1.
  const int nIndex = nPort == INT_MIN ? INT_MAX : -nPort - 1;
  return -(nIndex % nAudio) - 1;
}

CCmdSetTrackProperty::CCmdSetTrackProperty(int nValue) : m_nTrack(-1), m_nValue(nValue) {}

BOOL CCmdSetTrackProperty::HoldsTracks(CTrkEvtSelection* pSel) {
  for (int n = 0; n <= kLastTrack; n++)
    if (pSel->IsTrackSelected(n, FALSE)) return TRUE;
  return FALSE;
}

int CCmdSetTrackProperty::TargetTrack(CTrkEvtSelection* pSel) const {
  if (m_nTrack != -1) return m_nTrack;
  auto* doc = dynamic_cast<CBaseDocument*>(pSel->GetDoc());
  return doc ? doc->GetCurrentTrack() : -1;
}

std::string CCmdSetTrackProperty::RecordedText(CTrkEvtSelection*) const {
  char line[64];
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
    return FALSE;
  } else if (def.eKind == TrackPropDef::Text) {
    CPropText text("");
    CSinglePropDlg dlg(&text, def.pszCaption, def.pszLabel, def.nHelpId);
    if (dlg.DoModal() != IDOK) return FALSE;
    SetTextValue(text.m_strText);
  } else {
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
  if (m_nTrack == -1 && HoldsTracks(pSel)) return TRUE;  // the selection's own snapshot covers them
  const int n = TargetTrack(pSel);
  if (!pSel->GetSeq()->GetTrack(n)) return TRUE;
  return pSnapshot->DupeTrack(n, nullptr);
}

BOOL CCmdSetTrackProperty::Body(CTrkEvtSelection* pSel) {
  BOOL bOk;
  if (m_nTrack == -1 && HoldsTracks(pSel)) {
    bOk = pSel->ForEachTrack(this);
  } else {
    const int n = TargetTrack(pSel);
    if (n < 0 || n > kLastTrack) return FALSE;
    CSeq* seq = pSel->GetSeq();
    CTrack* t = seq->GetTrack(n);
    if (!t) {
      t = CTrack::Create(seq, n);
      if (!t) return FALSE;
      SnapshotTrack(t);
    }
    bOk = OnTrack(pSel, t) == FOREACH_NEXT;
  }
  if (bOk) {
    if (ISongDocument* doc = pSel->GetDoc()) {
      doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, -1);
      if (Def().nExtraHint) doc->NotifyViews(nullptr, Def().nExtraHint, -1);
    }
  }
  return bOk;
}
