/*
 * Keeps a group of console controls moving together by carrying one member's place in its normal
 * range over to the others. ControlMoved does this for each move; AddControl, RemoveControl and
 * SetType prepare the ranges it reads, which live in the controls and not in the group.
 * ExtendStarts, ExtendEnds and AlignDirections rework the ranges of several members at once.
 * SaveBlock and LoadBlock store finished ranges, so loading lists members without applying the
 * joining rules.
 */
#include "CBaseConsoleGroupMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ConsoleBytes.h"
#include "CBaseConsoleControl.h"
#include "CBaseConsoleStrip.h"
#include "CBaseConsoleView.h"

// {148CD9C0-DC82-11D2-AF6B-00104BC9200C}, the first three fields little-endian.
const BYTE CBaseConsoleGroupMgr::kBlockId[16] = {0xC0, 0xD9, 0x8C, 0x14, 0x82, 0xDC, 0xD2, 0x11,
                                                  0xAF, 0x6B, 0x00, 0x10, 0x4B, 0xC9, 0x20, 0x0C};

namespace {

// A member as the range rules see it: v its value, s..e its normal range
// (which may run downwards), lo..hi its widget range.
struct SMember {
  CBaseConsoleControl* c;
  float v, s, e, lo, hi;
  // A snapshot: SetNormalRange on the control does not update s and e here, so code that changes a
  // range and needs the new one builds another SMember.
  explicit SMember(CBaseConsoleControl* p) : c(p) {
    v = p->GetValue();
    p->GetNormalRange(&s, &e);
    p->GetRange(&lo, &hi);
  }
  bool Up() const { return s <= e; }
  // Up means towards the range's end, whichever way it runs: for 100..0 at value 30 the room up is
  // 30 and the room down 70.
  float RoomUp() const { return Up() ? e - v : v - e; }
  float RoomDown() const { return Up() ? v - s : s - v; }
  // The range (d below, u above the value), its direction kept.
  void SetSpan(float d, float u) const {
    if (Up())
      c->SetNormalRange(v - d, v + u);
    else
      c->SetNormalRange(v + d, v - u);
  }
};

constexpr float kFar = 10000.0f;

using consolebytes::GetFloat;
using consolebytes::GetInt;
using consolebytes::PutFloat;
using consolebytes::PutInt;

}  // namespace

CBaseConsoleGroupMgr::CBaseConsoleGroupMgr(EGroupType type, CString name, int index, CBaseConsoleView* pView,
                                           COLORREF color)
    : m_pView(pView), m_eType(type), m_strName(name), m_nIndex(index), m_crColor(color),
      m_crNormal(GetSysColor(COLOR_BTNFACE)) {}

CBaseConsoleGroupMgr::~CBaseConsoleGroupMgr() = default;

// Returns a copy, so a loop over it stays valid when a call inside changes m_members.
std::vector<CBaseConsoleControl*> CBaseConsoleGroupMgr::Members() const {
  std::vector<CBaseConsoleControl*> out;
  for (POSITION pos = m_members.GetHeadPosition(); pos;) out.push_back(m_members.GetNext(pos));
  return out;
}

CBaseConsoleControl* CBaseConsoleGroupMgr::GetMember(int i) const {
  POSITION pos = m_members.FindIndex(i);
  return pos ? m_members.GetAt(pos) : nullptr;
}

CBaseConsoleControl* CBaseConsoleGroupMgr::FirstOther(CBaseConsoleControl* x) const {
  for (CBaseConsoleControl* m : Members())
    if (m != x) return m;
  return nullptr;
}

BOOL CBaseConsoleGroupMgr::HasControl(CBaseConsoleControl* pControl) {
  return m_members.Find(pControl) != nullptr;
}

void CBaseConsoleGroupMgr::ControlMoved(CBaseConsoleControl* moved, float value, float, float, float) {
  if (!moved) return;
  float a, b;
  moved->GetNormalRange(&a, &b);
  if (m_bBusy) return;
  m_bBusy = TRUE;
  for (CBaseConsoleControl* m : Members()) {
    if (m == moved) continue;
    float c, d;
    m->GetNormalRange(&c, &d);
    // A move to 25 in 0..100 puts a member with range 0..2 at 0.5. When either range is a single
    // value there is no place to carry over, and the member goes to its start.
    float x = (a == b || c == d) ? c : c + (d - c) * (value - a) / (b - a);
    x = std::clamp(x, std::min(c, d), std::max(c, d));
    m->SetValue(x, 1);
  }
  m_bBusy = FALSE;
}

BOOL CBaseConsoleGroupMgr::AddControl(CBaseConsoleControl* pControl) {
  if (!pControl) return FALSE;
  m_members.AddTail(pControl);
  pControl->SetGroupColor(m_crColor);
  const SMember x(pControl);
  CBaseConsoleControl* first = FirstOther(pControl);
  switch (m_eType) {
    case Absolute: {
      const float ux = x.RoomUp(), dx = x.RoomDown();
      if (!first) {
        x.SetSpan(dx, ux);
        break;
      }
      const SMember m(first);
      const float um = m.RoomUp(), dm = m.RoomDown();
      if (um <= ux && dm <= dx) {
        x.SetSpan(dm, um);
        break;
      }
      // The tighter side wins for everybody: a group with 60 down and 40 up, joined by a control
      // with 80 and 20, becomes 60 and 20 around each member's value.
      const float u = std::min(um, ux), d = std::min(dm, dx);
      for (CBaseConsoleControl* c : Members()) SMember(c).SetSpan(d, u);
      break;
    }
    case Relative: {
      if (!first) {
        pControl->SetNormalRange(x.s, x.e);
        break;
      }
      AlignDirections();
      // Read after AlignDirections, which may have swapped the ranges; x still holds the one from
      // before.
      const SMember xa(pControl), m(first);
      // Puts the joiner's value at the same fraction of its range as the first member's: with that
      // one at 50 in 0..100, a joiner with start 0 and value 25 gets the end 50. A first member at
      // its start gives no ratio, so the joiner keeps its end.
      const float e = m.s == m.v ? xa.e : xa.s + (m.e - m.s) * (xa.v - xa.s) / (m.v - m.s);
      pControl->SetNormalRange(xa.s, e);
      ExtendEnds();
      break;
    }
    case Custom: pControl->SetNormalRange(x.s, x.e); break;
    case Buttons: break;
  }
  return TRUE;
}

BOOL CBaseConsoleGroupMgr::RemoveControl(CBaseConsoleControl* pControl, BOOL bReset) {
  if (!pControl) return FALSE;
  POSITION at = m_members.Find(pControl);
  const BOOL removed = at != nullptr;
  if (at) m_members.RemoveAt(at);
  pControl->SetGroupColor(dynamic_cast<CBaseConsoleZoomFader*>(pControl) ? GetSysColor(COLOR_BTNTEXT) : m_crNormal);
  if (!removed) return FALSE;
  switch (m_eType) {
    case Absolute: {
      // The span grows to the widest one the remaining members can share: upward members at 30 and
      // 80 in 0..100 allow 30 down and 20 up, so they get 0..50 and 50..100.
      float d = kFar, u = kFar;
      for (CBaseConsoleControl* c : Members()) {
        const SMember y(c);
        const float lo = y.Up() ? y.lo : y.hi, hi = y.Up() ? y.hi : y.lo;
        d = std::min(d, std::fabs(y.v - lo));
        u = std::min(u, std::fabs(hi - y.v));
      }
      for (CBaseConsoleControl* c : Members()) SMember(c).SetSpan(d, u);
      if (bReset) {
        float lo, hi;
        pControl->GetRange(&lo, &hi);
        pControl->SetNormalRange(lo, hi);
      }
      break;
    }
    case Relative:
    case Custom: {
      if (bReset) {
        const SMember x(pControl);
        pControl->SetNormalRange(x.lo, x.hi);
        // x keeps the range from before the reset. An end that sat on a widget limit may have held
        // the others back, so that side is stretched again.
        if (x.s == x.lo || x.s == x.hi) ExtendStarts();
        if (x.e == x.lo || x.e == x.hi) ExtendEnds();
      } else {
        ExtendStarts();
        ExtendEnds();
      }
      AlignDirections();
      break;
    }
    case Buttons: break;
  }
  return TRUE;
}

BOOL CBaseConsoleGroupMgr::RefreshControl(CBaseConsoleControl* pControl) {
  if (!pControl) return TRUE;
  float s, e;
  pControl->GetNormalRange(&s, &e);
  // The reset in RemoveControl sets the range to lo..hi, so a downward direction is noted here and
  // restored before AddControl reads it.
  const bool down = e < s;
  RemoveControl(pControl, TRUE);
  if (down) {
    pControl->GetNormalRange(&s, &e);
    pControl->SetNormalRange(e, s);
  }
  AddControl(pControl);
  return TRUE;
}

namespace {

// The member whose range end (of the side the distance measures) lies
// nearest its widget's limit: members of a single-value range are left
// out, the later of equals wins, a distance above kFar is never chosen.
template <class Distance>
CBaseConsoleControl* NearestToLimit(const std::vector<CBaseConsoleControl*>& members, Distance distance) {
  CBaseConsoleControl* best = nullptr;
  float bestDist = kFar;
  for (CBaseConsoleControl* c : members) {
    const SMember y(c);
    if (y.s == y.e) continue;
    const float dist = distance(y);
    if (dist <= bestDist) {
      bestDist = dist;
      best = c;
    }
  }
  return best;
}

}  // namespace

void CBaseConsoleGroupMgr::ExtendStarts() {
  // Room left at the start, measured away from the end: in a widget range of 0..100, the range
  // 20..80 has 20 left and 90..10 has 10.
  CBaseConsoleControl* best = NearestToLimit(Members(), [](const SMember& y) {
    if (y.lo < y.hi) return y.s < y.e ? y.s - y.lo : y.hi - y.s;
    return y.s < y.e ? y.s - y.hi : y.lo - y.s;
  });
  if (!best) return;
  {
    const SMember m(best);
    best->SetNormalRange(m.s < m.e ? m.lo : m.hi, m.e);
  }
  const SMember m(best);
  for (CBaseConsoleControl* c : Members()) {
    const SMember y(c);
    // Ends stay and starts move until each value has the chosen member's share of its range: with
    // that one at 50 in 0..100, a member with end 80 and value 60 gets the start 40. A chosen
    // member at its end gives no ratio, so starts stay.
    const float s = m.e == m.v ? y.s : y.e - (m.e - m.s) * (y.e - y.v) / (m.e - m.v);
    c->SetNormalRange(s, y.e);
  }
}

void CBaseConsoleGroupMgr::ExtendEnds() {
  CBaseConsoleControl* best = NearestToLimit(Members(), [](const SMember& y) {
    if (y.lo < y.hi) return y.e > y.s ? y.hi - y.e : y.e - y.lo;
    return y.e > y.s ? y.lo - y.e : y.e - y.hi;
  });
  if (!best) return;
  {
    const SMember m(best);
    best->SetNormalRange(m.s, m.s < m.e ? m.hi : m.lo);
  }
  const SMember m(best);
  for (CBaseConsoleControl* c : Members()) {
    const SMember y(c);
    // Mirror of the step in ExtendStarts, with starts fixed: for a chosen member at 25 in 0..100,
    // a member with start 0 and value 20 gets the end 80.
    const float e = m.s == m.v ? y.e : y.s + (m.e - m.s) * (y.v - y.s) / (m.v - m.s);
    c->SetNormalRange(y.s, e);
  }
}

void CBaseConsoleGroupMgr::AlignDirections() {
  const std::vector<CBaseConsoleControl*> all = Members();
  for (CBaseConsoleControl* c : all) {
    float s, e;
    c->GetNormalRange(&s, &e);
    // One upward range is enough to leave all of them as they are; a single-value range does not
    // count as upward.
    if (s < e) return;
  }
  for (CBaseConsoleControl* c : all) {
    float s, e;
    c->GetNormalRange(&s, &e);
    c->SetNormalRange(e, s);
  }
}

BOOL CBaseConsoleGroupMgr::SetType(EGroupType type) {
  if (type == m_eType) return FALSE;
  // This list outlives the first loop, which empties m_members. The type changes between the
  // loops, so members leave under the old rules and join under the new.
  const std::vector<CBaseConsoleControl*> all = Members();
  for (CBaseConsoleControl* c : all) RemoveControl(c, TRUE);
  m_eType = type;
  for (CBaseConsoleControl* c : all) AddControl(c);
  return TRUE;
}

// ---- the group's block

UINT CBaseConsoleGroupMgr::GetSaveSize() const { return kBlockHeader + kMemberRecord * (UINT)m_members.GetCount(); }

BOOL CBaseConsoleGroupMgr::SaveBlock(BYTE* pBuffer, UINT* pSize) const {
  // Without a buffer the size is still stored, so a caller can ask first and allocate; 3 members
  // need 28 + 60 = 88 bytes. The buffer must hold that many, as its length is not passed.
  if (pSize) *pSize = GetSaveSize();
  if (!pBuffer) return FALSE;
  std::memcpy(pBuffer, kBlockId, 16);
  PutInt(pBuffer + 16, m_nIndex);
  PutInt(pBuffer + 20, (int32_t)m_eType);
  PutInt(pBuffer + 24, (int32_t)m_members.GetCount());
  BYTE* p = pBuffer + kBlockHeader;
  for (CBaseConsoleControl* cc : Members()) {
    float s, e;
    cc->GetNormalRange(&s, &e);
    PutInt(p, cc->m_nId);
    PutInt(p + 4, cc->m_pStrip ? cc->m_pStrip->GetStripNumber() : -1);
    PutInt(p + 8, cc->m_pStrip ? cc->m_pStrip->GetKind() : -1);
    PutFloat(p + 12, s);
    PutFloat(p + 16, e);
    p += kMemberRecord;
  }
  return TRUE;
}

UINT CBaseConsoleGroupMgr::LoadBlock(const BYTE* pBuffer, UINT nLeft) {
  if (!pBuffer) return 0;
  if (nLeft < kBlockHeader) return nLeft;
  const int32_t count = GetInt(pBuffer + 24);
  // Computed in 64 bits: a count of 214748365 times 20 would wrap to 4 in 32 bits and pass the
  // size test.
  const uint64_t need = kBlockHeader + (uint64_t)kMemberRecord * (uint64_t)(uint32_t)count;
  if (count < 0 || need > nLeft) return nLeft;
  const int32_t type = GetInt(pBuffer + 20);
  if (type >= Absolute && type <= Buttons) m_eType = (EGroupType)type;
  const BYTE* p = pBuffer + kBlockHeader;
  for (int32_t i = 0; i < count; ++i, p += kMemberRecord) {
    CBaseConsoleControl* c = m_pView ? m_pView->FindStripControl(GetInt(p + 8), GetInt(p), GetInt(p + 4)) : nullptr;
    const float start = GetFloat(p + 12), end = GetFloat(p + 16);
    // A range that is no number cannot be mapped through: the member stays out.
    if (!c || !std::isfinite(start) || !std::isfinite(end)) continue;
    c->SetNormalRange(start, end);
    c->SetGroupColor(m_crColor);
    c->SetGroup(this);
    m_members.AddTail(c);
  }
  return (UINT)need;
}

// ---- button groups

CBaseConsoleBtnGroupMgr::CBaseConsoleBtnGroupMgr(CString name, int index, CBaseConsoleView* pView)
    : CBaseConsoleGroupMgr(Buttons, name, index, pView, 0) {}

BOOL CBaseConsoleBtnGroupMgr::AddControl(CBaseConsoleControl* pControl) {
  if (!pControl) return FALSE;
  m_members.AddTail(pControl);
  return TRUE;
}

void CBaseConsoleBtnGroupMgr::ButtonMoved(CBaseConsoleControl* pressed, int, int, int) {
  if (m_bBusy) return;
  m_bBusy = TRUE;
  for (CBaseConsoleControl* c : Members()) {
    if (c == pressed) continue;
    // The value is cut to an integer first, so 0.6 counts as 0 and becomes 1.
    c->SetValue((int)c->GetValue() == 0 ? 1.0f : 0.0f, 1);
  }
  m_bBusy = FALSE;
}

// Leaves the button's colour and range untouched, unlike RemoveControl, since AddControl above
// sets neither. Null fails the cast and gives FALSE.
BOOL CBaseConsoleBtnGroupMgr::RemoveButton(CBaseConsoleControl* pControl) {
  if (!dynamic_cast<CBaseConsoleButton*>(pControl)) return FALSE;
  POSITION at = m_members.Find(pControl);
  if (!at) return FALSE;
  m_members.RemoveAt(at);
  return TRUE;
}
