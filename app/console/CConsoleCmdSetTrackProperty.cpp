/*
 * Runs a property change over the target tracks and then tells the document's views. Prepare
 * snapshots the targets, Body walks them through ForEachTargetTrack with this object as the
 * callback, and the port command sends a second notification once the base Body has succeeded. The
 * script entry fills the same two fields as the constructor, track and port, and goes through Do
 * just as Execute does.
 */
#include "CConsoleCmdSetTrackProperty.h"

#include "CPropPlain.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "ISongDocument.h"
#include "Ksl.h"
#include "KslSong.h"
#include "KslValue.h"
#include "SeqEngine.h"
#include "TrackTargets.h"

namespace {
// A track's output port changed; -1.
constexpr int kHintTrackPort = 7;
}

BOOL CConsoleCmdSetTrackProperty::Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) {
  return SnapshotTargetTrack(pSel, pSnapshot, m_nTrack);
}

BOOL CConsoleCmdSetTrackProperty::Body(CTrkEvtSelection* pSel) {
  if (!ForEachTargetTrack(this, this, pSel, m_nTrack)) return FALSE;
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

KslValue* CConsoleCmdTrackPort::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens,
                                                  char** ppTokens, KslContext* pCtx) {
  *pResult = KslValue::Nil();
  // The first token is the command's own name, so two tokens mean a port alone and three a port
  // and a track.
  const int nArgs = nTokens - 1;
  if (nArgs != 1 && nArgs != 2) {
    KslRaiseIfRunning(ppTokens[0]);
    return pResult;
  }
  CPropInt port(0);
  CPropInt track(-1);
  // With one argument the track has no entry here and keeps -1.
  CProperty* props[3] = {&port, nArgs == 2 ? &track : nullptr, nullptr};
  KslArgsToPropList(nTokens, ppTokens, pCtx, props);
  m_nTrack = track.m_nValue;
  // With no output of the kind asked for there is nothing to fold onto.
  if (!FoldPortOntoOutputs(port.m_nValue, SeqGetMidiOutPortCount(), SeqGetAudioOutputCount(), &m_nPort))
    KslRaise(KSLERR_RANGE, ppTokens[0]);
  Do(pSel);
  return pResult;
}
