// The track console's layout in its song: the six named blobs and the
// view-layout record. All integers are 32-bit little-endian, floats 32-bit
// IEEE, whatever the machine; a GUID is its first word, two half-words,
// then its eight bytes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "ConsoleBytes.h"
#include "AfxFrame.h"
#include "CAuxStrip.h"
#include "CBaseConsoleControl.h"
#include "CBaseConsoleGroupMgr.h"
#include "CBaseConsoleStrip.h"
#include "CCmdFaderRecord.h"
#include "CFile.h"
#include "CSeq.h"
#include "CSeqBag.h"
#include "CTarvConsoleControl.h"
#include "CTarvConsoleStrip.h"
#include "CTarvConsoleView.h"

// These names are the keys by which the blobs are found again in a saved song; with a changed
// name, the blob of an existing song is no longer found.
const char* const CTarvConsoleView::kVersionBag = "Console View Version";
const char* const CTarvConsoleView::kStripsBag = "Console View Strips";
const char* const CTarvConsoleView::kGroupsBag = "Console View Groups";
const char* const CTarvConsoleView::kRemoteBag = "Console View Remote Control";
const char* const CTarvConsoleView::kAuxBag = "Aux Bus Custom Names";
const char* const CTarvConsoleView::kConfigsBag = "Console View Control Configs";

namespace {

// Four fields of four bytes: control id, strip kind, strip number and default value.
constexpr DWORD kConfigRecord = 16;
// The largest frame width or height a stored placement may give (pixels).
constexpr int64_t kMaxFrameExtent = 16384;

using consolebytes::GetFloat;
using consolebytes::GetInt;
using consolebytes::PutFloat;
using consolebytes::PutInt;

// Needs room for 16 bytes at p. The half-words are split by hand, so 0x1234 is stored as 34 12;
// Data4 is already bytes and is copied as it stands.
void PutGuid(BYTE* p, const GUID& g) {
  PutInt(p, (int32_t)g.Data1);
  p[4] = (BYTE)g.Data2;
  p[5] = (BYTE)(g.Data2 >> 8);
  p[6] = (BYTE)g.Data3;
  p[7] = (BYTE)(g.Data3 >> 8);
  std::memcpy(p + 8, g.Data4, 8);
}

// Compares in the stored form, so p needs no alignment, but 16 bytes must be readable there;
// ReadVersionBlob checks the size first.
BOOL SameGuid(const BYTE* p, const GUID& g) {
  BYTE want[16];
  PutGuid(want, g);
  return std::memcmp(p, want, 16) == 0;
}

// Null stands both for no song and for no bag of that name, so callers need only one test.
const CSeqBag* FindBag(CSeq* seq, const char* name) {
  CSeqBag* bag = nullptr;
  return seq && seq->m_Bags.Find(name, &bag) ? bag : nullptr;
}

// The bag of the name gets the bytes (made when missing); a bag that cannot
// be had or filled stays as it was.
void PutBag(CSeq* seq, const char* name, const std::vector<BYTE>& bytes) {
  CSeqBag* bag = seq ? seq->m_Bags.FindOrAdd(name) : nullptr;
  if (!bag) return;
  bag->SetData(bytes.empty() ? nullptr : bytes.data(), (DWORD)bytes.size());
}

// A BOOL may hold any nonzero value; the records store exactly 0 or 1.
int32_t Flag(BOOL b) { return b ? 1 : 0; }

}  // namespace

// The number must equal what GetStripNumber gives for the same strip, because ApplyStripRecords
// finds the strip again by kind and number.
CTarvConsoleView::SStripInfoPersist CTarvConsoleView::MakeStripRecord(const SStripInfo* pInfo) {
  CBaseConsoleStrip* s = pInfo->strip;
  const int kind = s->GetKind();
  const int number = kind == 0 || kind == 1 ? s->GetTrackNumber() : kind == 4 ? s->GetStripNumber() : -1;
  return SStripInfoPersist{number, kind, Flag(pInfo->bKindHidden), Flag(pInfo->bInLayout), s->GetMeterRange(),
                           s->GetMeterStep()};
}

// Matches by kind and number, not by position, so a changed strip order does no harm. When two
// records name the same strip, the later one wins. The list is kept, since ApplyLayoutRecord may
// apply it a second time.
void CTarvConsoleView::ApplyStripRecords() {
  for (const SStripInfoPersist& r : m_restoredStrips) {
    SStripInfo* info = nullptr;
    for (POSITION pos = m_allStrips.GetHeadPosition(); pos && !info;) {
      SStripInfo* s = m_allStrips.GetNext(pos);
      if (s->strip->GetKind() == r.nKind && GetStripNumber(s->strip) == r.nNumber) info = s;
    }
    // A record of a track the song no longer has, or of a kind this console
    // does not show, is passed over.
    if (!info || (r.nKind != 0 && r.nKind != 1 && r.nKind != 3 && r.nKind != 4)) continue;
    CBaseConsoleStrip* s = info->strip;
    info->bKindHidden = r.bKindHidden != 0;
    info->bInLayout = r.bInLayout != 0;
    // Before the strip has a window only the flags are set. Leaving the layout outranks a hidden
    // kind: with bInLayout 0 and bKindHidden 1 the strip goes through HideStrip.
    if (s->m_hWnd) {
      if (!info->bInLayout) s->HideStrip();
      else if (info->bKindHidden) s->ShowWindow(SW_HIDE);
      else s->ShowStrip();
    }
    if (auto* t = dynamic_cast<CTarvConsoleStrip*>(s)) t->SetChaseEnabled(m_bChaseSwitch);
    // Records of the older layout carry no meter fields and hold 0 there; skipping them keeps the
    // strip's own range and step.
    if (m_bCurrentLayout) {
      s->SetMeterRange(r.nMeterRange);
      s->SetMeterStep(r.nMeterStep);
    }
  }
}

// ---- writing

void CTarvConsoleView::SaveConsoleChunks() {
  CSeq* seq = GetSeq();
  if (!seq) return;
  std::vector<BYTE> bytes(16);
  PutGuid(bytes.data(), kGuid);
  PutBag(seq, kVersionBag, bytes);

  // Sized from the list's count, 24 bytes a strip: three strips give 72. The pointer is taken
  // after the assign, which may move the buffer, and then advances in step with the list.
  bytes.assign(kStripRecord * (size_t)m_allStrips.GetCount(), 0);
  BYTE* p = bytes.data();
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos; p += kStripRecord) {
    const SStripInfoPersist r = MakeStripRecord(m_allStrips.GetNext(pos));
    const int32_t fields[] = {r.nNumber, r.nKind, r.bKindHidden, r.bInLayout, r.nMeterRange, r.nMeterStep};
    for (int i = 0; i < 6; ++i) PutInt(p + 4 * i, fields[i]);
  }
  PutBag(seq, kStripsBag, bytes);

  // The smaller of the count and the array size keeps GetAt within the array.
  const int faders = std::min<int>(m_nFaderGroups, (int)m_faderGroups.GetSize());
  const int buttons = std::min<int>(m_nBtnGroups, (int)m_btnGroups.GetSize());
  std::vector<CBaseConsoleGroupMgr*> groups;
  for (int i = 0; i < faders; ++i) groups.push_back(m_faderGroups.GetAt(i));
  for (int i = 0; i < buttons; ++i) groups.push_back(m_btnGroups.GetAt(i));
  // The two leading counts promise one block per group, so if a manager is missing the whole bag
  // is left as it was.
  if (std::find(groups.begin(), groups.end(), nullptr) == groups.end()) {
    size_t size = 8;
    for (CBaseConsoleGroupMgr* g : groups) size += g->GetSaveSize();
    bytes.assign(size, 0);
    PutInt(bytes.data(), faders);
    PutInt(bytes.data() + 4, buttons);
    size_t at = 8;
    // SaveBlock reports how much it wrote, and the next block starts right there. The buffer is
    // exactly the sum of the GetSaveSize results, so the two methods must agree.
    for (CBaseConsoleGroupMgr* g : groups) {
      UINT n = 0;
      g->SaveBlock(bytes.data() + at, &n);
      at += n;
    }
    PutBag(seq, kGroupsBag, bytes);
  }

  // The names go only with an aux container, and an empty list leaves the
  // bag as it was.
  if (m_pAuxContainer) {
    // The first call, with null, only returns the size; the second fills the buffer.
    std::vector<BYTE> names(m_pAuxContainer->WriteCustomNames(nullptr));
    m_pAuxContainer->WriteCustomNames(names.data());
    if (!names.empty()) PutBag(seq, kAuxBag, names);
  }

  const std::vector<CTarvConsoleControl*> controls = CCmdFaderRecord::RecordableFaders(&m_allStrips);
  // A count, then 16 bytes per control: two controls give 36 bytes.
  bytes.assign(4 + kConfigRecord * controls.size(), 0);
  PutInt(bytes.data(), (int32_t)controls.size());
  p = bytes.data() + 4;
  for (CTarvConsoleControl* c : controls) {
    PutInt(p, c->m_nId);
    PutInt(p + 4, c->m_pStrip ? c->m_pStrip->GetKind() : -1);
    PutInt(p + 8, GetStripNumber(c->m_pStrip));
    PutFloat(p + 12, c->GetDefaultValue());
    p += kConfigRecord;
  }
  PutBag(seq, kConfigsBag, bytes);
}

// ---- reading

void CTarvConsoleView::ReadVersionBlob(const BYTE* p, DWORD n) {
  // No chunk, or one without its sixteen bytes: the older layout.
  m_bCurrentLayout = p && n >= 16 && SameGuid(p, kGuid);
}

// ReadVersionBlob must have run, as its result picks the record size. A blob that is present
// replaces the earlier list even when it holds no whole record. With 50 bytes of the current
// layout, records are taken at 0 and 24 and the last two bytes are ignored.
void CTarvConsoleView::ReadStripsBlob(const BYTE* p, DWORD n) {
  if (!p) return;
  const DWORD size = m_bCurrentLayout ? kStripRecord : kOldStripRecord;
  m_restoredStrips.clear();
  for (DWORD at = 0; at + size <= n; at += size) {
    // An older record ends after these four fields, so reading on at offset 16 would run into the
    // next record or past the end.
    SStripInfoPersist r{GetInt(p + at), GetInt(p + at + 4), GetInt(p + at + 8), GetInt(p + at + 12), 0, 0};
    if (m_bCurrentLayout) {
      r.nMeterRange = GetInt(p + at + 16);
      r.nMeterStep = GetInt(p + at + 20);
    }
    m_restoredStrips.push_back(r);
  }
}

// Fader groups come first, then button groups, in one run of blocks of varying length; each
// block's size is needed to find the next. A negative count is taken as zero.
void CTarvConsoleView::ReadGroupsBlob(const BYTE* p, DWORD n) {
  if (!p || n < 8) return;
  // The counts say how many blocks follow; the console keeps its own twelve
  // of each, and the blocks past them are skipped by their sizes.
  const int64_t counts[2] = {std::max<int32_t>(0, GetInt(p)), std::max<int32_t>(0, GetInt(p + 4))};
  DWORD at = 8;
  for (int kind = 0; kind < 2; ++kind) {
    for (int64_t i = 0; i < counts[kind] && at + CBaseConsoleGroupMgr::kBlockHeader <= n; ++i) {
      CBaseConsoleGroupMgr* g = nullptr;
      if (kind == 0 && i < std::min<int64_t>(m_nFaderGroups, m_faderGroups.GetSize())) g = m_faderGroups.GetAt((INT_PTR)i);
      if (kind == 1 && i < std::min<int64_t>(m_nBtnGroups, m_btnGroups.GetSize())) g = m_btnGroups.GetAt((INT_PTR)i);
      UINT used = 0;
      if (g) {
        used = g->LoadBlock(p + at, n - at);
      } else {
        const int64_t members = GetInt(p + at + 24);
        // Each member takes 20 bytes, so a block of three is its header plus 60. The sum is done
        // in 64 bits so that a huge count cannot wrap; a negative or too large one uses up the
        // rest of the blob and so ends both loops.
        const int64_t need = CBaseConsoleGroupMgr::kBlockHeader + 20 * members;
        used = members < 0 || need > (int64_t)(n - at) ? n - at : (UINT)need;
      }
      // Without a size the next block cannot be found, so reading ends here; the groups loaded
      // before it stay loaded.
      if (used == 0) return;
      at += used;
    }
  }
}

void CTarvConsoleView::ReadControlConfigsBlob(const BYTE* p, DWORD n) {
  if (!p || n < 4) return;
  const int64_t count = GetInt(p);
  DWORD at = 4;
  // Ends at the stored count or at the last whole record, whichever comes first; a negative count
  // reads nothing.
  for (int64_t i = 0; i < count && at + kConfigRecord <= n; ++i, at += kConfigRecord) {
    const float value = GetFloat(p + at + 12);
    // The record holds the id before the kind, while the lookup takes the kind first, hence the
    // crossed offsets.
    CBaseConsoleControl* c = FindStripControl(GetInt(p + at + 4), GetInt(p + at), GetInt(p + at + 8));
    // A NaN would pass through the clamp below unchanged, so it is dropped here; the loop still
    // steps on to the next record.
    if (!c || !std::isfinite(value)) continue;
    // A stored value never widens the control's range.
    float lo = 0, hi = 0;
    c->GetRange(&lo, &hi);
    // std::clamp needs its lower bound first, and the min and max ensure that even for a range
    // given in reverse. In a range of 0 to 1, a stored 1.5 becomes 1.
    c->SetDefaultValue(std::clamp(value, std::min(lo, hi), std::max(lo, hi)));
  }
}

// The order matters: the version sets the strip record size, and the strip states must be on the
// strips before the layout list is rebuilt. The version reader runs even without a bag, so that
// the older layout is then assumed. The strips must already exist, or their records find nothing
// to apply to.
void CTarvConsoleView::ReadConsoleChunks() {
  CSeq* seq = GetSeq();
  const CSeqBag* version = FindBag(seq, kVersionBag);
  ReadVersionBlob(version ? version->pData : nullptr, version ? version->nSize : 0);
  if (const CSeqBag* strips = FindBag(seq, kStripsBag)) ReadStripsBlob(strips->pData, strips->nSize);
  ApplyStripRecords();
  RebuildLayoutList();
  if (const CSeqBag* groups = FindBag(seq, kGroupsBag)) ReadGroupsBlob(groups->pData, groups->nSize);
  if (const CSeqBag* configs = FindBag(seq, kConfigsBag)) ReadControlConfigsBlob(configs->pData, configs->nSize);
}

// ---- the view-layout record

void CTarvConsoleView::MakeLayoutRecord(BYTE* p) {
  // Without a frame window the rectangle stays zero, and ApplyLayoutRecord then finds no width and
  // leaves the frame's placement alone.
  WINDOWPLACEMENT wp{};
  if (CWnd* frame = GetParentFrame(); frame && frame->m_hWnd) GetWindowPlacement(frame->m_hWnd, &wp);
  wp.length = sizeof wp;
  const int32_t place[11] = {(int32_t)wp.length,
                             (int32_t)wp.flags,
                             (int32_t)wp.showCmd,
                             (int32_t)wp.ptMinPosition.x,
                             (int32_t)wp.ptMinPosition.y,
                             (int32_t)wp.ptMaxPosition.x,
                             (int32_t)wp.ptMaxPosition.y,
                             (int32_t)wp.rcNormalPosition.left,
                             (int32_t)wp.rcNormalPosition.top,
                             (int32_t)wp.rcNormalPosition.right,
                             (int32_t)wp.rcNormalPosition.bottom};
  for (int i = 0; i < 11; ++i) PutInt(p + 4 * i, place[i]);
  // Field i lands at byte 44 + 4 * i, the offset ApplyLayoutRecord reads: the meter period, i = 7,
  // is at 72. Eleven placement fields and these twelve make up the 92 bytes, so a new field needs
  // a larger kLayoutRecord.
  const int32_t fields[12] = {Flag(m_bShowMidi),      Flag(m_bShowAudio),   Flag(m_bShowAux),   Flag(m_bShowMains),
                              Flag(m_bOutputMeters),  Flag(m_bInputMeters), Flag(m_bPeaksOnly), m_nMeterPeriod,
                              Flag(m_bChaseSwitch),   (int32_t)m_allStrips.GetCount(),
                              m_nFaderGroups,         m_nBtnGroups};
  for (int i = 0; i < 12; ++i) PutInt(p + 44 + 4 * i, fields[i]);
}

// Needs all 92 bytes at p. Before the strips are made it only sets the view's switches; afterwards
// it also brings the existing strips and the row into line with them.
void CTarvConsoleView::ApplyLayoutRecord(const BYTE* p) {
  WINDOWPLACEMENT wp{};
  wp.length = (UINT)GetInt(p);
  wp.flags = (UINT)GetInt(p + 4);
  wp.showCmd = (UINT)GetInt(p + 8);
  wp.ptMinPosition = POINT{GetInt(p + 12), GetInt(p + 16)};
  wp.ptMaxPosition = POINT{GetInt(p + 20), GetInt(p + 24)};
  wp.rcNormalPosition = RECT{GetInt(p + 28), GetInt(p + 32), GetInt(p + 36), GetInt(p + 40)};
  // A damaged record could ask for a frame of any size: only a placement
  // of a size a screen can hold is restored.
  const int64_t cx = (int64_t)wp.rcNormalPosition.right - wp.rcNormalPosition.left;
  const int64_t cy = (int64_t)wp.rcNormalPosition.bottom - wp.rcNormalPosition.top;
  if (wp.length == sizeof wp && cx > 0 && cy > 0 && cx <= kMaxFrameExtent && cy <= kMaxFrameExtent) RestorePlacement(&wp);
  m_bShowMidi = GetInt(p + 44) != 0;
  m_bShowAudio = GetInt(p + 48) != 0;
  m_bShowAux = GetInt(p + 52) != 0;
  m_bShowMains = GetInt(p + 56) != 0;
  m_bOutputMeters = GetInt(p + 60) != 0;
  m_bInputMeters = GetInt(p + 64) != 0;
  m_bPeaksOnly = GetInt(p + 68) != 0;
  // A stored 0 becomes 20 and 5000 becomes 1000, so a damaged record cannot set a period outside
  // the limits.
  m_nMeterPeriod = std::clamp<int32_t>(GetInt(p + 72), kMinMeterPeriod, kMaxMeterPeriod);
  m_bChaseSwitch = GetInt(p + 76) != 0;
  // The strip count (80) is not read back; the console keeps its own twelve
  // groups of each kind whatever the record says (84, 88).
  if (m_bStripsCreated) {
    ApplyStripRecords();
    RebuildLayoutList();
    // ApplyStripRecords sets the chase switch only on strips a record names; this pass reaches the
    // others too.
    for (POSITION pos = m_allStrips.GetHeadPosition(); pos;)
      if (auto* s = dynamic_cast<CTarvConsoleStrip*>(m_allStrips.GetNext(pos)->strip)) s->SetChaseEnabled(m_bChaseSwitch);
    LayoutStrips();
    RecalcScrollBars(FALSE, FALSE, FALSE);
    ApplyStripOptions();
  }
  // Emptied even when no strips exist yet, so a layout record applied later does not put these old
  // states back over newer ones.
  m_restoredStrips.clear();
}

// The record is built in memory first and goes out in a single write; an exception from the file
// becomes FALSE.
BOOL CTarvConsoleView::WriteLayout(CFile* pFile) {
  if (!pFile) return FALSE;
  BYTE record[kLayoutRecord] = {};
  MakeLayoutRecord(record);
  try {
    pFile->Write(record, kLayoutRecord);
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

// The view is touched only once all 92 bytes are in, so a short read or an exception leaves it as
// it was. A longer chunk is accepted, but only its first 92 bytes are read.
BOOL CTarvConsoleView::ReadLayout(CFile* pFile, DWORD nLength) {
  if (!pFile || nLength < kLayoutRecord) return FALSE;
  BYTE record[kLayoutRecord] = {};
  try {
    if (pFile->Read(record, kLayoutRecord) != kLayoutRecord) return FALSE;
  } catch (...) {
    return FALSE;
  }
  ApplyLayoutRecord(record);
  return TRUE;
}
