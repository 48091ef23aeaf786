/*
 * Plays each clip of the selected MIDI tracks through the track's MFX chain and puts the output
 * back as the clip's events. Execute keeps a CMidiFxContext alive around the whole run, Body walks
 * the tracks, and OnTrack passes events between two queues that change roles after each filter.
 * The chain and the end time come from the live song, the clips from the selection being worked
 * on.
 */
#include "CCmdApplyMidiFx.h"

#include <utility>

#include "CDocCmdRules.h"
#include "CEvent.h"
#include "CMidiEventQueue.h"
#include "CMidiFxContext.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "IFxChain.h"
#include "IMfxEventFilter.h"
#include "PlugInHostRes.h"
#include "com/ObjBase.h"

CApplyMidiFxDlg::CApplyMidiFxDlg() : CApplyInsertsDlg(IDD_APPLY_MIDIFX) {}

BOOL CCmdApplyMidiFx::CanApply(CTarvelinDoc* pDoc) { return CDocCmdRules::CanApplyMidiFx(pDoc); }

BOOL CCmdApplyMidiFx::Execute(CTrkEvtSelection* pSel) {
  CApplyMidiFxDlg dlg;
  if (!AskAndSetDocument(dlg, pSel)) return FALSE;
  CSeq* seq = pSel->GetSeq();
  m_pContext = new CMidiFxContext(seq);
  // The selection spans the song from 0 to its end, whatever part the user selected.
  m_pContext->SetSelection(0, seq->GetEndTime(), 0, 0, 0);
  const BOOL bOk = Do(pSel);
  m_pContext->Release();
  m_pContext = nullptr;
  m_pDoc = nullptr;
  return bOk;
}

BOOL CCmdApplyMidiFx::Body(CTrkEvtSelection* pDupSel) {
  if (!pDupSel->ForEachTrack(this)) return FALSE;
  if (m_bDeleteEffects) {
    if (m_pDoc) m_pDoc->NotifyViews(nullptr, HINT_EFFECTS, -1);
    // Emptying the inserts may have dropped the last references to some plug-ins, so COM gets a
    // chance to unload their libraries.
    CoFreeUnusedLibraries();
  }
  return TRUE;
}

int CCmdApplyMidiFx::OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) {
  if (pTrack->m_nPort < 0 || !m_pDoc) return FOREACH_NEXT;
  CSeq* live = m_pDoc->GetSeq();
  IFxChain* chain = nullptr;
  if (!live->GetMidiFxInsert(pTrack->m_nNumber, nullptr, &chain, FALSE) || !chain || chain->GetCount() == 0)
    return FOREACH_NEXT;
  CSeq* seq = pSel->GetSeq();
  const int clipsBefore = pTrack->GetClipCount();
  int created = 0;
  if (!EnsureTrackExists(seq, pTrack->m_nNumber, FALSE, FALSE, &created)) return FOREACH_STOP;
  // Remembers a clip that EnsureTrackExists added just now, so that it can be dropped below if the
  // chain puts nothing into it.
  CStream* made = created && pTrack->GetClipCount() > clipsBefore ? pTrack->GetClip(0) : nullptr;
  const LONG end = live->GetEndTime();
  for (int c = 0; c < pTrack->GetClipCount(); c++) {
    CStream* clip = pTrack->GetClip(c);
    auto* in = new CMidiEventQueue;
    for (int i = 0; i < clip->GetEventCount(); i++) {
      CEvent e;
      clip->GetEvent(e, i);
      SeqEventsToMfxQueue(in, e, pTrack->m_nPort);
    }
    auto* out = new CMidiEventQueue(in->GetBufferFactory());
    // The events are already in the queue, so the clip can be cleared to receive the output.
    clip->RemoveAllEvents();
    // Each plug-in of the chain takes the one before's output.
    for (int f = 0; f < chain->GetCount(); f++) {
      IUnknown* unk = nullptr;
      if (!chain->GetAt(f, &unk) || !unk) continue;
      IMfxEventFilter* filter = nullptr;
      if (SUCCEEDED(unk->QueryInterface(IID_IMfxEventFilter, (void**)&filter)) && filter) {
        filter->OnStart(0, out);
        filter->OnEvents(0, end, in, out);
        filter->OnStop(end, out);
        filter->Release();
        // The input is emptied before the swap, so the next filter finds an empty output queue.
        // With two filters, the second reads what the first wrote, and its own output ends up in
        // "in" again. An entry without the filter interface changes neither queue and is passed
        // over.
        in->RemoveAll();
        std::swap(in, out);
      }
      unk->Release();
    }
    // After the last swap "in" holds the final result, or the original events if no filter ran.
    for (LONG i = 0; i < in->GetCount(); i++) {
      CEvent e = SeqMfxEventToEvent(in, (int)i);
      clip->InsertEvent(clip->FindFirstAtOrAfter((LONG)e.GetTime()), e);
    }
    in->Release();
    out->Release();
  }
  if (made) {
    if (made->GetEventCount() > 0) SnapshotStream(made);
    else CStream::Destroy(made);
  }
  if (m_bDeleteEffects) EmptyInsert(chain);
  return FOREACH_NEXT;
}
