#include "SeqPatchEvents.h"

#include <new>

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

// The walk of the two searches over a clip's records (times relative to
// lStart): from *pnIndex - 1 down while events lie within the window before
// the patch; a note met clears *pbRemove.
template <class F>
BOOL FindBefore(const CEvent& patch, const CEvent* pRecords, LONG lStart, int* pnIndex, BOOL* pbRemove, LONG lWindow,
                F&& fnIsMatch) {
  const LONGLONG lPatchTime = patch.GetTime();
  const int nChannel = patch.GetChannel();
  // Only a note between the event found and the patch keeps that event: a
  // search that finds nothing leaves *pbRemove alone, or the bank selects a
  // writer puts before every patch would stay beside the folded patch and
  // multiply with each save and load.
  BOOL bNoteBetween = FALSE;
  if (*pnIndex <= 0) return FALSE;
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

bool IsBankController(const CEvent& e, int nNumber) {
  return e.GetType() == CEvent::Control && e.GetCtrlNum() == nNumber;
}

bool IsBankPatchChange(const CEvent& e) {
  return e.GetType() == CEvent::Patch && e.GetPatch() >= 100 && e.GetPatch() <= 127;
}

// A clip, and a reader's records not yet in one, as SeqAddPatchEvent edits
// them. The records are fetched afresh for each search: a removal may move
// them to a smaller block.
struct ClipRecords {
  CStream* pClip;
  const CEvent* Records() const { return pClip->GetEventRef(0); }
  LONG Start() const { return pClip->GetStart(); }
  BOOL Remove(int i) { return pClip->RemoveEvents(i, 1); }
  BOOL Insert(int i, const CEvent& e) { return pClip->InsertEvent(i, e); }
};

struct VectorRecords {
  SeqRecordArray& recs;
  const CEvent* Records() const { return recs.data(); }
  LONG Start() const { return 0; }
  BOOL Remove(int i) {
    recs.erase(recs.begin() + i);
    return TRUE;
  }
  BOOL Insert(int i, const CEvent& e) {
    try {
      if ((size_t)i == recs.size())
        recs.push_back(e);
      else
        recs.insert(recs.begin() + i, e);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return TRUE;
  }
};

template <class R>
BOOL AddPatch(const CEvent& patch, R r, int nIndex, BOOL bRemove, BOOL bControllers) {
  int nBank = -1, nMethod = 0;
  int i = nIndex;
  if (nIndex > 0 && FindBefore(patch, r.Records(), r.Start(), &i, &bRemove, kBankPatchWindow, IsBankPatchChange)) {
    nMethod = 3;
    nBank = r.Records()[i].GetPatch() - 100;
    if (bRemove && r.Remove(i)) nIndex--;
  } else if (nIndex > 0 && bControllers) {
    auto isBank = [](int n) { return [n](const CEvent& e) { return IsBankController(e, n); }; };
    int i32 = nIndex;
    BOOL bFound32 = FindBefore(patch, r.Records(), r.Start(), &i32, &bRemove, kBankControllerWindow, isBank(32));
    if (bFound32) {
      nMethod = 2;
      nBank = r.Records()[i32].GetCtrlValue();
      if (bRemove && r.Remove(i32)) nIndex--;
    }
    int i0 = bFound32 ? i32 : nIndex;
    if (i0 > 0 && FindBefore(patch, r.Records(), r.Start(), &i0, &bRemove, kBankControllerWindow, isBank(0))) {
      int v = r.Records()[i0].GetCtrlValue();
      if (bFound32) {
        nMethod = 0;
        nBank += v * 128;
      } else {
        nMethod = 1;
        nBank = v;
      }
      if (bRemove && r.Remove(i0)) nIndex--;
    }
  }
  CEvent e(patch);
  e.SetByte(5, (BYTE)nMethod);
  e.SetBank(nBank < 0 ? kNoBank : (WORD)nBank);
  return r.Insert(nIndex, e);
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
  if (*pnIndex <= 0) return FALSE;
  return FindBefore(patch, pClip->GetEventRef(0), pClip->GetStart(), pnIndex, pbRemove, kBankControllerWindow,
                    [nNumber](const CEvent& e) { return IsBankController(e, nNumber); });
}

BOOL SeqFindBankPatchChange(const CEvent& patch, CStream* pClip, int* pnIndex, BOOL* pbRemove) {
  if (*pnIndex <= 0) return FALSE;
  return FindBefore(patch, pClip->GetEventRef(0), pClip->GetStart(), pnIndex, pbRemove, kBankPatchWindow,
                    IsBankPatchChange);
}

BOOL SeqAddPatchEvent(const CEvent& patch, CStream* pClip, int nIndex, BOOL bRemove, BOOL bControllers) {
  return AddPatch(patch, ClipRecords{pClip}, nIndex, bRemove, bControllers);
}

BOOL SeqAddPatchEventToRecords(const CEvent& patch, SeqRecordArray& recs, BOOL bRemove, BOOL bControllers) {
  return AddPatch(patch, VectorRecords{recs}, (int)recs.size(), bRemove, bControllers);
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

BOOL CRpnTranslator::AddToRecords(LONG lTime, int nChannel, int nNumber, int nValue, SeqRecordArray& recs) {
  // The event is made in its slot, which goes again when nothing is emitted;
  // an amended event is completed in place.
  try {
    recs.emplace_back();
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  const size_t n = recs.size();
  if (Translate(lTime, nChannel, nNumber, nValue, n > 1 ? &recs[n - 2] : nullptr, &recs[n - 1]) != Emit) recs.pop_back();
  return TRUE;
}
