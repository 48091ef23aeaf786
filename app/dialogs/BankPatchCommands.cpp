/*
 * Lets the user edit a bank and patch change in a dialog and inserts a new one at the current
 * time. The insert command prepares an event, has EditPatchEvent fill it, and then stores the
 * result either in the track's settings or in the clip under that time, in both cases as an
 * undoable step. The command reaches the rest of the program through the document hook table.
 */
#include "BankPatchCommands.h"

#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "BankPatchRes.h"
#include "CBankPatchDlg.h"
#include "CDocCommandHooks.h"
#include "CEvent.h"
#include "CInsertEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CUndoDupeAndSwap.h"
#include "TransportRes.h"

BOOL EditPatchEvent(CSeq* pSeq, int nTrack, CEvent& event, CWnd* pParent, int nFocus) {
  CTrack* track = pSeq ? pSeq->GetTrack(nTrack) : nullptr;
  if (!track) return FALSE;
  CBankPatchDlg dlg(pParent, nFocus);
  dlg.m_nPort = track->m_nPort;
  // A track channel of -1 means none is set, so the event's own channel is used.
  dlg.m_nChannel = track->m_nChannel == -1 ? event.GetChannel() : track->m_nChannel;
  dlg.m_patch.SetPatch(event.GetPatch());
  // The cast through short turns a stored 0xFFFF into -1, the dialog's "no bank"; without it the
  // value would be 65535. The method byte is widened with its sign for the same reason.
  dlg.m_bank.SetBank((int)(short)event.GetBank());
  dlg.m_method.SetMethod((int)(signed char)event.GetBankSelMethod());
  if (dlg.DoModal() != IDOK) return FALSE;
  // Nothing chosen in a list keeps what the event had.
  if (dlg.GetPatch() >= 0) event.SetByte(4, (BYTE)dlg.GetPatch());
  if (dlg.GetMethod() >= 0) event.SetByte(5, (BYTE)dlg.GetMethod());
  // Unlike patch and method, the bank is written even when it is -1, which the mask stores as
  // 0xFFFF.
  event.SetBank((WORD)(dlg.GetBank() & 0xFFFF));
  return TRUE;
}

void InsertBankPatchChange(CTarvelinDoc* pDoc) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  if (!seq) return;
  const int nTrack = pDoc->GetCurrentTrack();
  if (!EnsureTrackExists(seq, nTrack, TRUE, TRUE, nullptr)) return;
  const LONG now = seq->GetNow();
  CEvent e{};
  e.Init(CEvent::Patch, (DWORD)now);
  e.SetByte(4, 0);
  e.SetByte(5, 0);
  e.SetBank(0xFFFF);  // no bank
  if (!EditPatchEvent(seq, nTrack, e, nullptr)) return;
  CTrack* track = seq->GetTrack(nTrack);
  BOOL ok = FALSE;
  if (track && e.GetTime() == 0) {
    // At the start the track's own settings say it; no event is needed.
    CTrack* copy = nullptr;
    CUndoDupeAndSwap* step =
        CUndoDupeAndSwap::CreateForStream(IDS_INSERT_BANKPATCH, pDoc->GetSelection(), track, &copy);
    if (step && copy) {
      copy->SetBank((int)(short)e.GetBank());
      copy->SetPatch(e.GetPatch());
      ok = step->Commit();
    }
    // A step that was not committed still belongs to this function; after a successful commit it
    // must not be deleted here.
    if (!ok) delete step;
  } else if (CStream* clip = track ? track->FindClipAt(now) : nullptr) {
    ok = CInsertEvent::DoUndoable(clip, clip->FindFirstAtOrAfter(now), e, nullptr);
  }
  if (!ok) AfxMessageBox(AfxLoadResString(IDS_OUT_OF_MEMORY).c_str(), MB_ICONEXCLAMATION);
  e.FreePayload();
}

void InstallBankPatchCommands() {
  CDocCommandHooks::Get().insertBankPatchChange = [](CTarvelinDoc* pDoc) { InsertBankPatchChange(pDoc); };
}
