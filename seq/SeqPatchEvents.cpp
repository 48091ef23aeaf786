#include "SeqPatchEvents.h"

#include "CStream.h"

namespace {

// The backwards walk of both searches: window in ticks, and the test of one
// event. A note between the event found and the patch keeps the event in the
// clip (it sounded under that bank). Notes met by a search that finds
// nothing count for nothing: were they to, the bank selects that a writer
// puts before a patch would stay beside the folded patch, and every save
// and load would add another copy of them.
template <class Match>
BOOL FindBefore(const CEvent& patch, CStream* pClip, int* pnIndex, BOOL* pbRemove, LONG lWindow, Match match) {
  LONG lPatch = (LONG)patch.GetTime();
  BOOL bNoteBetween = FALSE;
  for (int i = *pnIndex - 1; i >= 0; i--) {
    const CEvent* e = pClip->GetEventRef(i);
    LONG t = pClip->GetEventTime(i);
    if (t + lWindow < lPatch) return FALSE;
    if (e->GetChannel() == patch.GetChannel() && match(*e)) {
      if (bNoteBetween) *pbRemove = FALSE;
      *pnIndex = i;
      return TRUE;
    }
    if (e->GetType() == CEvent::Note) bNoteBetween = TRUE;
  }
  return FALSE;
}

}  // namespace

int SeqExpandPatchEvent(const CEvent& rec, CEvent out[3]) {
  int n = 0;
  int ch = rec.GetChannel();
  DWORD t = rec.GetTime();
  WORD bank = rec.GetBank();
  int method = rec.GetBankSelMethod();
  if (bank != 0xFFFF) {
    SHORT sb = (SHORT)bank;
    if (method > 3 || (method == 0 && (sb < 0 || sb > 16383))) return 0;
    switch (method) {
      case 0:
        out[n++].InitChannel(CEvent::Control | ch, 0, bank >> 7);
        out[n++].InitChannel(CEvent::Control | ch, 32, bank & 127);
        break;
      case 1:
        out[n++].InitChannel(CEvent::Control | ch, 0, bank & 127);
        break;
      case 2:
        out[n++].InitChannel(CEvent::Control | ch, 32, bank <= 127 ? bank : (bank >> 7) & 127);
        break;
      default: {
        int p = bank + 100;
        out[n].Init(CEvent::Patch | ch, 0);
        out[n++].SetByte(4, (BYTE)(p > 127 ? 127 : p));
        break;
      }
    }
  }
  if (rec.GetPatch() != 255) {
    out[n].Init(CEvent::Patch | ch, 0);
    out[n++].SetByte(4, (BYTE)(rec.GetPatch() & 127));
  }
  for (int i = 0; i < n; i++) out[i].SetTime(t);
  return n;
}

BOOL SeqFindBankController(const CEvent& patch, int nNumber, CStream* pClip, int* pnIndex, BOOL* pbRemove) {
  return FindBefore(patch, pClip, pnIndex, pbRemove, 480, [nNumber](const CEvent& e) {
    return e.GetType() == CEvent::Control && e.GetCtrlNum() == nNumber;
  });
}

BOOL SeqFindBankPatchChange(const CEvent& patch, CStream* pClip, int* pnIndex, BOOL* pbRemove) {
  return FindBefore(patch, pClip, pnIndex, pbRemove, 15, [](const CEvent& e) {
    return e.GetType() == CEvent::Patch && e.GetPatch() >= 100 && e.GetPatch() <= 127;
  });
}

BOOL SeqAddPatchEvent(const CEvent& rec, CStream* pClip, int nIndex, BOOL bRemove) {
  int bank = -1, method = 0;
  int i = nIndex;
  BOOL remove = bRemove;
  if (nIndex > 0 && SeqFindBankPatchChange(rec, pClip, &i, &remove)) {
    method = 3;
    bank = pClip->GetEventRef(i)->GetPatch() - 100;
    if (remove && pClip->RemoveEvents(i, 1)) nIndex--;
  } else {
    BOOL found32 = FALSE;
    int i32 = nIndex;
    if (nIndex > 0 && SeqFindBankController(rec, 32, pClip, &i32, &remove)) {
      found32 = TRUE;
      method = 2;
      bank = pClip->GetEventRef(i32)->GetCtrlValue();
    }
    int i0 = found32 ? i32 : nIndex;
    BOOL remove0 = remove;
    if (i0 > 0 && SeqFindBankController(rec, 0, pClip, &i0, &remove0)) {
      int v = pClip->GetEventRef(i0)->GetCtrlValue();
      if (found32) {
        method = 0;
        bank += v * 128;
      } else {
        method = 1;
        bank = v;
      }
    } else {
      i0 = -1;
    }
    // Remove the later controller first so that the earlier index holds.
    if (found32 && remove && pClip->RemoveEvents(i32, 1)) nIndex--;
    if (i0 >= 0 && remove0 && pClip->RemoveEvents(i0, 1)) nIndex--;
  }
  CEvent e(rec);
  e.SetByte(5, (BYTE)method);
  e.SetBank(bank < 0 ? 0xFFFF : (WORD)bank);
  return pClip->InsertEvent(nIndex, e);
}
