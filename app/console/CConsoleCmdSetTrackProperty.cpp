#include "CConsoleCmdSetTrackProperty.h"

#include <climits>

#include "CBaseDocument.h"
#include "CDuperSwapper.h"
#include "CPropPlain.h"
#include "CSeq.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "Ksl.h"
#include "KslSong.h"
#include "KslValue.h"
#include "SeqEngine.h"

namespace {
constexpr int kLastTrack = 255;
// A track's output port changed; -1.
constexpr int kHintTrackPort = 7;
}

BOOL CConsoleCmdSetTrackProperty::HoldsSelectedTracks(CTrkEvtSelection* pSel) {
  for (int n = 0; n <= kLastTrack; n++)
    if (pSel->IsTrackSelected(n, FALSE)) return TRUE;
  return FALSE;
}

int CConsoleCmdSetTrackProperty::TargetTrack(CTrkEvtSelection* pSel) const {
  if (m_nTrack != -1) return m_nTrack;
  auto* doc = dynamic_cast<CBaseDocument*>(pSel->GetDoc());
  return doc ? doc->GetCurrentTrack() : -1;
}

BOOL CConsoleCmdSetTrackProperty::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  if (m_nTrack == -1 && HoldsSelectedTracks(pSel)) return TRUE;
  const int n = TargetTrack(pSel);
  if (!pSel->GetSeq()->GetTrack(n)) return TRUE;
  return pSnapshot->DupeTrack(n, nullptr);
}

BOOL CConsoleCmdSetTrackProperty::Body(CTrkEvtSelection* pSel) {
  if (m_nTrack == -1 && HoldsSelectedTracks(pSel)) {
    if (!pSel->ForEachTrack(this)) return FALSE;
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
    if (OnTrack(pSel, t) != FOREACH_NEXT) return FALSE;
  }
  if (ISongDocument* doc = pSel->GetDoc()) doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, -1);
  return TRUE;
}

LPCSTR CConsoleCmdTrackPort::GetName() { return NameFromMenu(GetCommandId()); }

BOOL CConsoleCmdTrackPort::Body(CTrkEvtSelection* pSel) {
  if (!CConsoleCmdSetTrackProperty::Body(pSel)) return FALSE;
  if (ISongDocument* doc = pSel->GetDoc()) doc->NotifyViews(nullptr, kHintTrackPort, -1);
  return TRUE;
}

int CConsoleCmdTrackPort::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  pTrack->SetPort(m_nPort);
  return FOREACH_NEXT;
}

BOOL CConsoleCmdTrackPort::FoldPort(int nPort, int nMidi, int nAudio, int* pOut) {
  if (nPort >= 0) {
    if (nMidi <= 0) return FALSE;
    *pOut = nPort % nMidi;
    return TRUE;
  }
  if (nAudio <= 0) return FALSE;
  // -p - 1 cannot overflow for p = INT_MIN + 1 .. -1; INT_MIN folds as INT_MIN + 1.
  const int q = nPort == INT_MIN ? INT_MAX : -nPort - 1;
  *pOut = -(q % nAudio) - 1;
  return TRUE;
}

KslValue* CConsoleCmdTrackPort::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens,
                                                  char** ppTokens, KslContext* pCtx) {
  *pResult = KslValue::Nil();
  const int nArgs = nTokens - 1;
  if (nArgs != 1 && nArgs != 2) {
    KslRaiseIfRunning(ppTokens[0]);
    return pResult;
  }
  CPropInt port(0);
  CPropInt track(-1);
  CProperty* props[3] = {&port, nArgs == 2 ? &track : nullptr, nullptr};
  KslArgsToPropList(nTokens, ppTokens, pCtx, props);
  m_nTrack = track.m_nValue;
  // With no output of the kind asked for there is nothing to fold onto.
  if (!FoldPort(port.m_nValue, SeqGetMidiOutPortCount(), SeqGetAudioOutputCount(), &m_nPort))
    KslRaise(KSLERR_RANGE, ppTokens[0]);
  Do(pSel);
  return pResult;
}
