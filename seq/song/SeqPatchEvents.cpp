#include "SeqPatchEvents.h"

#include "CRpnTranslator.h"
#include "CStream.h"

namespace {

const WORD kNoBank = 0xFFFF;
const int kNoProgram = 255;
const LONG kBankControllerWindow = 480;  // ticks
const LONG kBankPatchWindow = 15;        // ticks

void ControllerEvent(CEvent& e, int nChannel, LONG lTime, int nNumber, int nValue) {
  e.InitChannel(CEvent::Control | (nChannel & 0x0F), nNumber, nValue & 0x7F);
  e.SetTime((DWORD)lTime);
}

void ProgramEvent(CEvent& e, int nChannel, LONG lTime, int nProgram) {
  e.Init(CEvent::Patch | (nChannel & 0x0F), (DWORD)lTime);
  e.SetByte(4, (BYTE)(nProgram & 0x7F));
}

// The bank-select events of a method into out; 0 when the bank cannot
// travel by that method (the program change goes all the same).
int ExpandBank(int nMethod, int nBank, int nChannel, LONG lTime, CEvent* out) {
  if (nMethod < 0 || nMethod > 3 || nBank < 0 || nBank > 16383) return 0;
  switch (nMethod) {
    case 0:
      ControllerEvent(out[0], nChannel, lTime, 0, nBank >> 7);
      ControllerEvent(out[1], nChannel, lTime, 32, nBank & 127);
      return 2;
    case 1:
      ControllerEvent(out[0], nChannel, lTime, 0, nBank & 127);
      return 1;
    case 2:
      ControllerEvent(out[0], nChannel, lTime, 32, nBank <= 127 ? nBank : (nBank >> 7) & 127);
      return 1;
    default:
      ProgramEvent(out[0], nChannel, lTime, nBank + 100 < 127 ? nBank + 100 : 127);
      return 1;
  }
}

// The walk of the two searches: from *pnIndex - 1 down while events lie
// within the window before the patch; a note met clears *pbRemove.
template <class F>
BOOL FindBefore(const CEvent& patch, CStream* pClip, int* pnIndex, BOOL* pbRemove, LONG lWindow, F&& fnIsMatch) {
  const LONGLONG lPatchTime = patch.GetTime();
  const int nChannel = patch.GetChannel();
  // Only a note between the event found and the patch keeps that event: a
  // search that finds nothing leaves *pbRemove alone, or the bank selects a
  // writer puts before every patch would stay beside the folded patch and
  // multiply with each save and load.
  BOOL bNoteBetween = FALSE;
  if (*pnIndex <= 0) return FALSE;
  // The records lie in one block that nothing changes during the walk.
  const CEvent* pRecords = pClip->GetEventRef(0);
  const LONG lStart = pClip->GetStart();
  for (int i = *pnIndex - 1; i >= 0; i--) {
    const CEvent* e = &pRecords[i];
    const LONG t = lStart + (LONG)e->GetTime();
    if ((LONGLONG)t + lWindow < lPatchTime) return FALSE;
    if (e->GetType() == CEvent::Note) {
      bNoteBetween = TRUE;  // a note sounded after the bank select: it stays
      continue;
    }
    if (e->GetChannel() == nChannel && fnIsMatch(*e)) {
      if (bNoteBetween) *pbRemove = FALSE;
      *pnIndex = i;
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

int SeqExpandPatchEvent(const CEvent& patch, CEvent out[3]) {
  const int nChannel = patch.GetChannel();
  const LONG lTime = (LONG)patch.GetTime();
  int n = 0;
  if (patch.GetBank() != kNoBank)
    n = ExpandBank(patch.GetBankSelMethod(), (SHORT)patch.GetBank(), nChannel, lTime, out);
  if (patch.GetPatch() != kNoProgram) ProgramEvent(out[n++], nChannel, lTime, patch.GetPatch());
  return n;
}

int SeqPatchMessages(const CEvent& patch, int nChannel, DWORD msgs[3]) {
  CEvent out[3];
  const int n = SeqExpandPatchEvent(patch, out);
  for (int i = 0; i < n; i++) {
    const int status = (out[i].GetType() | (nChannel & 0x0F)) & 0xFF;
    const int d2 = out[i].GetType() == CEvent::Control ? out[i].GetByte(5) & 0x7F : 0;
    msgs[i] = (DWORD)status | (DWORD)(out[i].GetByte(4) & 0x7F) << 8 | (DWORD)d2 << 16;
  }
  return n;
}

BOOL SeqFindBankController(const CEvent& patch, int nNumber, CStream* pClip, int* pnIndex, BOOL* pbRemove) {
  return FindBefore(patch, pClip, pnIndex, pbRemove, kBankControllerWindow,
                    [nNumber](const CEvent& e) { return e.GetType() == CEvent::Control && e.GetCtrlNum() == nNumber; });
}

BOOL SeqFindBankPatchChange(const CEvent& patch, CStream* pClip, int* pnIndex, BOOL* pbRemove) {
  return FindBefore(patch, pClip, pnIndex, pbRemove, kBankPatchWindow, [](const CEvent& e) {
    return e.GetType() == CEvent::Patch && e.GetPatch() >= 100 && e.GetPatch() <= 127;
  });
}

BOOL SeqAddPatchEvent(const CEvent& patch, CStream* pClip, int nIndex, BOOL bRemove, BOOL bControllers) {
  int nBank = -1, nMethod = 0;
  int i = nIndex;
  if (nIndex > 0 && SeqFindBankPatchChange(patch, pClip, &i, &bRemove)) {
    nMethod = 3;
    nBank = pClip->GetEventRef(i)->GetPatch() - 100;
    if (bRemove && pClip->RemoveEvents(i, 1)) nIndex--;
  } else if (nIndex > 0 && bControllers) {
    int i32 = nIndex;
    BOOL bFound32 = SeqFindBankController(patch, 32, pClip, &i32, &bRemove);
    if (bFound32) {
      nMethod = 2;
      nBank = pClip->GetEventRef(i32)->GetCtrlValue();
      if (bRemove && pClip->RemoveEvents(i32, 1)) nIndex--;
    }
    int i0 = bFound32 ? i32 : nIndex;
    if (i0 > 0 && SeqFindBankController(patch, 0, pClip, &i0, &bRemove)) {
      int v = pClip->GetEventRef(i0)->GetCtrlValue();
      if (bFound32) {
        nMethod = 0;
        nBank += v * 128;
      } else {
        nMethod = 1;
        nBank = v;
      }
      if (bRemove && pClip->RemoveEvents(i0, 1)) nIndex--;
    }
  }
  CEvent e(patch);
  e.SetByte(5, (BYTE)nMethod);
  e.SetBank(nBank < 0 ? kNoBank : (WORD)nBank);
  return pClip->InsertEvent(nIndex, e);
}

BOOL SeqInsertPatchEvents(int nMethod, int nBank, int nProgram, int nChannel, CStream* pClip, LONG lTime, int nIndex) {
  CEvent events[3];
  int n = nBank != -1 ? ExpandBank(nMethod, nBank, nChannel, lTime, events) : 0;
  if (nProgram != -1) ProgramEvent(events[n++], nChannel, lTime, nProgram);
  for (int k = 0; k < n; k++)
    if (!pClip->InsertEvent(nIndex + k, events[k])) return FALSE;
  return TRUE;
}

BOOL SeqInsertPatchEventsOf(const CEvent& patch, CStream* pClip, int nIndex) {
  return SeqInsertPatchEvents(patch.GetBankSelMethod(), (SHORT)patch.GetBank(), (signed char)patch.GetPatch(),
                              patch.GetChannel(), pClip, (LONG)patch.GetTime(), nIndex);
}

BOOL CRpnTranslator::AddToStream(LONG lTime, int nChannel, int nNumber, int nValue, CStream* pClip, int nCount) {
  CEvent prev, out;
  if (nCount > 0) pClip->GetEvent(prev, nCount - 1);
  switch (Translate(lTime, nChannel, nNumber, nValue, nCount > 0 ? &prev : nullptr, &out)) {
    case Emit:
      return pClip->InsertEvent(nCount, out);
    case AmendedPrevious:
      pClip->SetEvent(nCount - 1, prev);
      return TRUE;
    default:
      return TRUE;
  }
}
