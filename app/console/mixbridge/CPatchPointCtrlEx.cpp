/*
 * Shows the effects of one driver chain as a column of entries and lets the user select, delete
 * and drag them. Reload copies the chain's effects into m_entries, Layout gives each entry its
 * rectangle, and painting and hit tests work from those rectangles. An edit goes to the driver
 * first and to m_entries only after it succeeds, so list and chain indexes must stay in step. A
 * drag carries a token in place of a pointer, and the receiving bin finds the source through the
 * process-wide table and changes both chains.
 */
#include "CPatchPointCtrlEx.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unistd.h>

#include "AfxMsgBox.h"
#include "COleDataSource.h"
#include "CAppShell.h"
#include "CBaseConsoleView.h"
#include "CDC.h"
#include "CEffectChangeGuard.h"
#include "CTarvelinDoc.h"
#include "CWaitCursor.h"
#include "MixbridgeRes.h"
#include "Transport.h"
#include "win32/CodePage.h"
#include "win32/Win32Beep.h"

namespace {

// The live bins of this process by token; a drop looks its source up here.
std::mutex g_binsLock;
// Callers hold g_binsLock around each use of the returned map.
std::map<uint64_t, CPatchPointCtrlEx*>& Bins() {
  static std::map<uint64_t, CPatchPointCtrlEx*> bins;
  return bins;
}
// Tokens only count up from 1, so a payload left over from a destroyed bin does not find a newer
// one, and a token of 0 matches no bin.
uint64_t g_nextToken = 1;

CString Narrow(LPCOLESTR s) {
  if (!s) return CString();
  char b[256] = {};
  WideCharToMultiByte(CP_ACP, 0, s, -1, b, (int)sizeof b - 1, nullptr, nullptr);
  return CString(b);
}

// Null for no owner or for a document of another type.
CSeq* OwnerSeq(CDocument* owner) {
  auto* doc = dynamic_cast<CTarvelinDoc*>(owner);
  return doc ? doc->GetSeq() : nullptr;
}

}  // namespace

CPatchPointCtrlEx::CPatchPointCtrlEx()
    : m_crFrame(GetSysColor(COLOR_BTNFACE)), m_crBack(GetSysColor(COLOR_BTNFACE)), m_crText(GetSysColor(COLOR_BTNTEXT)) {
  std::lock_guard<std::mutex> g(g_binsLock);
  m_nToken = g_nextToken++;
  Bins()[m_nToken] = this;
}

CPatchPointCtrlEx::~CPatchPointCtrlEx() {
  {
    // The token goes before anything is torn down, so a lookup cannot return a bin that is half
    // destroyed. The inner block drops the lock before the driver and window calls below.
    std::lock_guard<std::mutex> g(g_binsLock);
    Bins().erase(m_nToken);
  }
  Clear();
  if (m_pChain) m_pChain->Release();
  m_pChain = nullptr;
  m_dropTarget.Revoke();
  if (m_hWnd) DestroyWindow();
}

CPatchPointCtrlEx* CPatchPointCtrlEx::FindByToken(uint64_t token) {
  std::lock_guard<std::mutex> g(g_binsLock);
  auto it = Bins().find(token);
  return it == Bins().end() ? nullptr : it->second;
}

BOOL CPatchPointCtrlEx::Create(const RECT& rc, CWnd* pParent, UINT nId, CDocument* pOwner, CBaseConsoleView* pView) {
  m_pOwner = pOwner;
  m_pView = pView;
  if (!CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, pParent, nId)) return FALSE;
  CClientDC dc(this);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  // Must be set before Layout, which derives the row height from it. A font 13 high with no
  // external leading gives 14; a tiny font still gives 8.
  m_nLineHeight = std::max(8, (int)(tm.tmHeight + tm.tmExternalLeading + 1));
  if (!m_scroll.Create(this)) return FALSE;
  CRect client;
  GetClientRect(&client);
  m_scroll.Place(client.Width(), client.Height());
  m_tip.Create(this);
  m_dropTarget.Register(this);
  Layout();
  return TRUE;
}

void CPatchPointCtrlEx::OnMouseMove(UINT, CPoint p) {
  if (!m_tip.m_hWnd) return;
  // Another entry under the mouse (or none) puts the old tip away first.
  const int hit = HitTest(p);
  if ((hit < 0 || hit != m_nHovered) && !m_entries.empty()) {
    m_tip.Activate(FALSE);
    m_nHovered = hit;
  }
  if (m_nHovered >= 0) m_tip.Activate(TRUE);
}

void CPatchPointCtrlEx::SetFrameColor(COLORREF c) {
  // The comma stores the colour before the window is tested, so a bin without a window keeps the
  // new colour and only the repaint is skipped.
  if (c != m_crFrame && (m_crFrame = c, m_hWnd)) Invalidate(TRUE);
}
void CPatchPointCtrlEx::SetBkColor(COLORREF c) {
  if (c != m_crBack && (m_crBack = c, m_hWnd)) Invalidate(FALSE);
}
void CPatchPointCtrlEx::SetTextColor(COLORREF c) {
  if (c != m_crText && (m_crText = c, m_hWnd)) Invalidate(FALSE);
}

// A null chain is ignored, so the bin cannot be emptied this way. The same chain is read again
// only when bForce is set.
void CPatchPointCtrlEx::SetTarget(IMixbridgeEffects* pChain, int nKind, BOOL bForce) {
  if (!pChain || (pChain == m_pChain && !bForce)) return;
  // The new reference is taken before the old one is dropped: on a forced reload both are the same
  // chain, and releasing first could end it.
  pChain->AddRef();
  if (m_pChain) m_pChain->Release();
  m_pChain = pChain;
  m_nKind = nKind;
  Reload();
}

// The caller gets its own reference and must release it; the result is null while no chain is set.
IMixbridgeEffects* CPatchPointCtrlEx::GetTarget() {
  if (m_pChain) m_pChain->AddRef();
  return m_pChain;
}

// Each entry owns its pInfo, which has to be freed here before the vector forgets it. The driver's
// chain is not touched.
void CPatchPointCtrlEx::Clear() {
  for (CEffect& e : m_entries) MixbridgeFreeFxInfo(e.pInfo);
  m_entries.clear();
  m_nSelected = -1;
  m_nFirstVisible = 0;
  m_nHovered = -1;
  m_bMoving = FALSE;
  m_nMoving = -1;
}

void CPatchPointCtrlEx::Reload() {
  Clear();
  LONG count = 0;
  if (m_pChain && SUCCEEDED(m_pChain->GetEffectCount(&count))) {
    for (LONG i = 0; i < count; ++i) {
      MixbridgeFxInfo* info = nullptr;
      if (FAILED(m_pChain->GetEffectInfo(i, &info)) || !info) continue;
      CEffect e;
      // The entry keeps its own copy, so the description handed out by the driver can be freed at
      // once.
      e.pInfo = MixbridgeCopyFxInfo(*info);
      e.text = Narrow(info->pszName) + Narrow(info->pszLabel);
      MixbridgeFreeFxInfo(info);
      if (e.pInfo) m_entries.push_back(e);
    }
  }
  Layout();
  if (m_hWnd) Invalidate(TRUE);
}

void CPatchPointCtrlEx::Layout() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int h = m_nLineHeight + 1;
  // With a line height of 14 a row takes 15: in a client 100 high, 6 entries (90) fit, while 7
  // (105) bring up the scroll buttons.
  const BOOL fits = (int)m_entries.size() * h <= client.Height();
  if (fits) m_nFirstVisible = 0;
  // The inner max keeps the upper bound at 0 for an empty list, since clamp needs a low bound no
  // greater than the high one.
  m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, (int)m_entries.size() - 1));
  m_scroll.Show(!fits);
  int y = client.top + 2;
  std::vector<SBinRowTip> tips;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    CEffect& e = m_entries[i];
    // Entries scrolled off the top get an empty rectangle. Those past the bottom still get a real
    // one, which SelectNext compares with the client's bottom edge.
    if ((int)i < m_nFirstVisible) {
      e.rc = CRect(0, 0, 0, 0);
      continue;
    }
    e.rc = CRect(client.left + 1, y, client.right - 1, y + h);
    y += h;
    tips.push_back({e.rc, e.text.IsEmpty() ? Narrow(e.pInfo->pszLabel) : e.text});
  }
  LayBinRowTips(m_tip, this, tips, m_nTipTools);
}

// Returns an index into m_entries, not a row on screen: with m_nFirstVisible at 2, a point in the
// top row gives 2. A point on no entry gives -1.
int CPatchPointCtrlEx::HitTest(CPoint point) const {
  for (size_t i = (size_t)m_nFirstVisible; i < m_entries.size(); ++i)
    if (m_entries[i].rc.PtInRect(point)) return (int)i;
  return -1;
}

// While playing or recording, only bins of the transport's own song may be edited; otherwise there
// is no limit.
BOOL CPatchPointCtrlEx::EditingAllowed() const {
  CAppShell* app = CAppShell::Get();
  const BOOL running = app && (app->m_bPlaying || app->m_bRecording);
  return !running || GetTransportSeq() == OwnerSeq(m_pOwner);
}

BOOL CPatchPointCtrlEx::CanDeleteAt(CPoint point) const {
  const int i = HitTest(point);
  return i >= 0 && m_entries[(size_t)i].pInfo && m_entries[(size_t)i].pInfo->bLocked == 0;
}

void CPatchPointCtrlEx::ReportDriverError(HRESULT hr) {
  CString fmt, text;
  fmt.LoadString(IDS_MIXBRIDGE_FX_REFUSED);
  text.Format(fmt, (unsigned)hr);
  AfxMessageBox(text, MB_ICONEXCLAMATION);
}

BOOL CPatchPointCtrlEx::DeleteEffect(int nIndex) {
  if (!m_pChain || nIndex < 0 || nIndex >= (int)m_entries.size()) return FALSE;
  // A locked effect stays, whichever way the deletion was asked for.
  if (m_entries[(size_t)nIndex].pInfo->bLocked) {
    MessageBeep(0);
    return FALSE;
  }
  // The guard lives until the function returns, so the driver calls and the list change all happen
  // under it.
  CEffectChangeGuard guard(m_pView ? m_pView->m_bMonitoring : FALSE, OwnerSeq(m_pOwner));
  CWaitCursor wait;
  IUnknown* fx = nullptr;
  // The effect itself is not used; the call only checks that the driver can still supply it, and a
  // failure ends the deletion without a message.
  if (FAILED(m_pChain->GetEffect(nIndex, &fx))) return FALSE;
  fx->Release();
  const HRESULT hr = m_pChain->RemoveEffect(nIndex, 1);
  if (FAILED(hr)) {
    ReportDriverError(hr);
    return FALSE;
  }
  MixbridgeFreeFxInfo(m_entries[(size_t)nIndex].pInfo);
  m_entries.erase(m_entries.begin() + nIndex);
  m_bMoving = FALSE;
  m_nMoving = -1;
  const int n = (int)m_entries.size();
  // The selection stays at the same index, now the entry that moved up, or falls back to the last
  // one: deleting index 3 of 4 selects 2.
  m_nSelected = n == 0 ? -1 : std::min(nIndex, n - 1);
  if (m_nFirstVisible >= n) m_nFirstVisible = std::max(0, n - 1);
  if (m_pOwner) m_pOwner->SetModifiedFlag(TRUE);
  Layout();
  if (m_hWnd) Invalidate(TRUE);
  return TRUE;
}

// nTo is the gap before which the effect goes, counted while the original is still in place; the
// entry count means the end.
BOOL CPatchPointCtrlEx::MoveWithin(const MixbridgeFxInfo& info, int nFrom, int nTo) {
  // Dropped on itself or just below itself: the order stays.
  if (nTo == nFrom || nTo == nFrom + 1) return TRUE;
  // The copy goes in first, then the original goes: the chain never lacks
  // the effect, and a refused removal takes the copy out again.
  HRESULT hr = m_pChain->InsertEffect(nTo, &info);
  if (FAILED(hr)) {
    ReportDriverError(hr);
    return FALSE;
  }
  // A copy put in at or above the original pushes it down by one: moving 3 to 1 removes index 4,
  // while moving 1 to 3 still removes index 1.
  const int removeAt = nTo <= nFrom ? nFrom + 1 : nFrom;
  hr = m_pChain->RemoveEffect(removeAt, 1);
  if (FAILED(hr)) {
    // The refused removal left the copy at nTo, so the same index takes it out.
    m_pChain->RemoveEffect(nTo, 1);
    ReportDriverError(hr);
    return FALSE;
  }
  CEffect moved = m_entries[(size_t)nFrom];
  const bool wasSelected = m_nSelected == nFrom;
  m_entries.erase(m_entries.begin() + nFrom);
  // The list erases before it inserts, so a downward move lands one lower: in A B C D, moving B
  // from 1 to 3 gives A C B D with B at 2. The entry takes its pInfo along, so nothing is copied
  // or freed.
  const int at = nFrom < nTo ? nTo - 1 : nTo;
  m_entries.insert(m_entries.begin() + at, moved);
  if (wasSelected) m_nSelected = at;
  return TRUE;
}

BOOL CPatchPointCtrlEx::DropEffect(const MixbridgeFxInfo& info, CPoint point, CPatchPointCtrlEx* pSource,
                                   int nSourceIndex) {
  if (!m_pChain || !pSource || !pSource->m_pChain) return FALSE;
  if (nSourceIndex < 0 || nSourceIndex >= (int)pSource->m_entries.size()) return FALSE;
  CEffectChangeGuard guard(m_pView ? m_pView->m_bMonitoring : FALSE, OwnerSeq(m_pOwner));
  CWaitCursor wait;
  int target = HitTest(point);
  // A drop on no entry, such as below the last one, appends to the chain.
  if (target < 0) target = (int)m_entries.size();
  BOOL ok;
  // Two bins may show the same chain, so the chains are compared as well as the bins.
  if (pSource == this || pSource->m_pChain == m_pChain) {
    ok = MoveWithin(info, nSourceIndex, target);
  } else {
    HRESULT hr = m_pChain->InsertEffect(target, &info);
    if (SUCCEEDED(hr)) {
      hr = pSource->m_pChain->RemoveEffect(nSourceIndex, 1);
      if (FAILED(hr)) m_pChain->RemoveEffect(target, 1);   // the effect back where it was only
    }
    ok = SUCCEEDED(hr);
    if (!ok) {
      ReportDriverError(hr);
    } else {
      CEffect e;
      e.pInfo = MixbridgeCopyFxInfo(info);
      e.text = Narrow(info.pszName) + Narrow(info.pszLabel);
      if (e.pInfo) m_entries.insert(m_entries.begin() + target, e);
      // info must not be this same pointer, or it would be freed while the caller still holds it;
      // DropPayload passes a copy for that reason.
      MixbridgeFreeFxInfo(pSource->m_entries[(size_t)nSourceIndex].pInfo);
      pSource->m_entries.erase(pSource->m_entries.begin() + nSourceIndex);
      pSource->m_nSelected = -1;
      pSource->Layout();
      if (pSource->m_hWnd) pSource->Invalidate(TRUE);
    }
  }
  if (ok && m_pOwner) m_pOwner->SetModifiedFlag(TRUE);
  Layout();
  if (m_hWnd) Invalidate(TRUE);
  return ok;
}

// Holds only numbers, so the bytes can travel through the drag data; the process id lets a bin
// refuse a payload from another process, where the token would mean nothing.
CPatchPointCtrlEx::SPayload CPatchPointCtrlEx::MakePayload(int nIndex) const {
  SPayload p{};
  p.magic = kMagic;
  p.pid = (uint32_t)getpid();
  p.token = m_nToken;
  p.index = nIndex;
  return p;
}

BOOL CPatchPointCtrlEx::IsLivePayload(const SPayload& payload) const {
  if (payload.magic != kMagic || payload.pid != (uint32_t)getpid()) return FALSE;
  CPatchPointCtrlEx* source = FindByToken(payload.token);
  // The index is checked against the source's present count, because its list may have shrunk
  // since the drag began.
  return source && payload.index >= 0 && payload.index < source->GetCount();
}

BOOL CPatchPointCtrlEx::DropPayload(const SPayload& payload, CPoint point) {
  if (!IsLivePayload(payload)) return FALSE;
  CPatchPointCtrlEx* source = FindByToken(payload.token);
  // Dropped back onto its own entry: nothing happens.
  if (source == this && HitTest(point) == payload.index) return FALSE;
  if (!EditingAllowed()) {
    MessageBeep(0);
    return FALSE;
  }
  MixbridgeFxInfo* info = MixbridgeCopyFxInfo(*source->GetEntry(payload.index).pInfo);
  if (!info) return FALSE;
  const BOOL ok = DropEffect(*info, point, source, payload.index);
  MixbridgeFreeFxInfo(info);
  return ok;
}

void CPatchPointCtrlEx::OnSize(UINT, int cx, int cy) {
  m_scroll.Place(cx, cy);
  Layout();
  Invalidate(FALSE);
}

void CPatchPointCtrlEx::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_crFrame);
  CRect outline(client.left, client.top, client.right - 1, client.bottom - 1);
  dc.Draw3dRect(&outline, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  for (size_t i = (size_t)m_nFirstVisible; i < m_entries.size(); ++i) {
    CRect r = m_entries[i].rc;
    // Rows run downwards in order, so the first one below the client area ends the loop.
    if (r.top >= client.bottom) break;
    if ((int)i == m_nSelected) {
      CPen dot(PS_DOT, 1, RGB(0, 0, 0));
      CPen* was = dc.SelectObject(&dot);
      dc.MoveTo(r.left, r.bottom - 1);
      dc.LineTo(r.left, r.top);
      dc.LineTo(r.right - 1, r.top);
      dc.LineTo(r.right - 1, r.bottom - 1);
      dc.LineTo(r.left, r.bottom - 1);
      // The old pen goes back before dot is destroyed at the end of this block; a pen must not be
      // deleted while selected in a device context.
      dc.SelectObject(was);
    } else {
      dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    CRect inside(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    // The entry of a running Ctrl move is drawn inverted.
    const bool inverted = m_bMoving && (int)i == m_nMoving;
    dc.FillSolidRect(&inside, inverted ? m_crText : m_crBack);
    dc.SetTextColor(inverted ? m_crBack : m_crText);
    // The row shows the label alone, cut to the width; the tip carries name and label together.
    const CString t = FitBinText(&dc, Narrow(m_entries[i].pInfo->pszLabel), inside.Width() - 2);
    // Half the row less half the text centres it: a row 80 wide and a text 50 wide start the text
    // 15 in.
    dc.TextOut(inside.left + inside.Width() / 2 - dc.GetTextExtent(t).cx / 2, inside.top, t);
  }
  if (old) dc.SelectObject(old);
}

void CPatchPointCtrlEx::OnLButtonDown(UINT, CPoint p) {
  SetFocus();
  const int hit = HitTest(p);
  // A click beside the entries selects the first entry of the list, or nothing when the list is
  // empty.
  m_nSelected = hit >= 0 ? hit : (m_entries.empty() ? -1 : 0);
  Invalidate(FALSE);
  // A drag starts only where edits are allowed, once the pointer leaves the
  // entry; the bins it is dropped on make both chains' changes.
  if (hit < 0 || !EditingAllowed()) return;
  const SPayload payload = MakePayload(hit);
  COleDataSource data;
  data.AfxCacheData(CPatchPointDropTargetEx::Format(), std::string((const char*)&payload, sizeof payload));
  CRect start = m_entries[(size_t)hit].rc;
  ClientToScreen(&start);
  data.DoDragDrop(DROPEFFECT_MOVE, &start);
  // The drag has run to its end by now and may have taken the window with it, hence the test.
  if (m_hWnd) Invalidate(TRUE);
}

void CPatchPointCtrlEx::OnLButtonDblClk(UINT, CPoint p) {
  SetFocus();
  m_nSelected = HitTest(p);
  Invalidate(FALSE);
  NotifyParent(0x203, FALSE);
}

void CPatchPointCtrlEx::OnRButtonDown(UINT, CPoint p) { ShowContextMenu(p); }

void CPatchPointCtrlEx::ShowContextMenu(CPoint p) {
  if (!EditingAllowed()) {
    MessageBeep(0);
    return;
  }
  // The menu command arrives in OnCommand without a position, so the point is kept for it.
  m_ptMenu = p;
  // The menu is built once and reused; only the state of its item is set again each time it opens.
  if (!m_menu.m_hMenu) {
    m_menu.CreatePopupMenu();
    CString text;
    text.LoadString(IDS_MIXBRIDGE_DELETE);
    m_menu.AppendMenu(MF_STRING, ID_MIXBRIDGE_DELETE_EFFECT, text);
  }
  m_menu.EnableMenuItem(ID_MIXBRIDGE_DELETE_EFFECT, MF_BYCOMMAND | (CanDeleteAt(p) ? MF_ENABLED : MF_GRAYED));
  CPoint screen = p;
  ClientToScreen(&screen);
  m_menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

BOOL CPatchPointCtrlEx::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w);
  switch (id) {
    case CBinScrollButtons::ID_DOWN: SelectNext(); return TRUE;
    case CBinScrollButtons::ID_UP: SelectPrev(); return TRUE;
    case ID_MIXBRIDGE_DELETE_EFFECT:
      // The point is tested again when the command arrives, so the entry under it at that moment
      // is the one deleted.
      if (CanDeleteAt(m_ptMenu)) DeleteEffect(HitTest(m_ptMenu));
      SetFocus();
      return TRUE;
    default: break;
  }
  if (id >= 0xDE00 && id <= 0xDFFF) return TRUE;
  return CWnd::OnCommand(w, l);
}

void CPatchPointCtrlEx::SelectNext() {
  CRect client;
  GetClientRect(&client);
  // The callback reports whether an entry ends below the client area. Layout must follow, as the
  // rectangles depend on m_nFirstVisible.
  StepBinSelection(m_nSelected, m_nFirstVisible, m_bMoving, m_nMoving, (int)m_entries.size(), true,
                   [&](int i) { return m_entries[(size_t)i].rc.bottom > client.bottom; });
  Layout();
  Invalidate(TRUE);
}

void CPatchPointCtrlEx::SelectPrev() {
  StepBinSelection(m_nSelected, m_nFirstVisible, m_bMoving, m_nMoving, (int)m_entries.size(), false,
                   [](int) { return false; });
  Layout();
  Invalidate(TRUE);
}

void CPatchPointCtrlEx::OnKeyDown(UINT ch, UINT, UINT) {
  switch (ch) {
    case VK_UP: SelectPrev(); return;
    case VK_DOWN: SelectNext(); return;
    case VK_DELETE:
      if (!EditingAllowed()) MessageBeep(0);
      else if (m_nSelected >= 0) DeleteEffect(m_nSelected);
      Invalidate(FALSE);
      return;
    case VK_RETURN: NotifyParent(0x203, FALSE); return;
    case VK_TAB:
    // Posted, not sent, so this key handler has returned before the parent acts on it.
    case VK_ESCAPE: NotifyParent(0x100, TRUE); return;
    case VK_APPS:
      if (GetKeyState(VK_CONTROL) & 0x8000) {
        NotifyParent(0x100, TRUE);
      } else {
        CRect r;
        GetClientRect(&r);
        // The menu opens over the selected entry, so its delete command hits that entry; without a
        // selection it opens at the bin's centre.
        if (m_nSelected >= 0) r = m_entries[(size_t)m_nSelected].rc;
        ShowContextMenu(r.CenterPoint());
      }
      return;
    default: return;
  }
}

void CPatchPointCtrlEx::OnKeyUp(UINT ch, UINT, UINT) {
  if (ch != VK_CONTROL || !m_bMoving) return;
  // The driver's chain keeps its order: the mark only goes.
  CEffectChangeGuard guard(m_pView ? m_pView->m_bMonitoring : FALSE, OwnerSeq(m_pOwner));
  CWaitCursor wait;
  m_bMoving = FALSE;
  m_nMoving = -1;
  Invalidate(TRUE);
}

void CPatchPointCtrlEx::OnSetFocus(CWnd*) {
  // Gives the arrow and Delete keys an entry to work on as soon as the bin has the focus.
  if (m_nSelected < 0 && !m_entries.empty()) m_nSelected = m_nFirstVisible;
  Invalidate(FALSE);
}

void CPatchPointCtrlEx::OnKillFocus(CWnd*) {
  // The menu's delete command is not affected by this, since it works from m_ptMenu and not from
  // the selection.
  m_nSelected = -1;
  Invalidate(FALSE);
}

void CPatchPointCtrlEx::NotifyParent(WORD code, BOOL bPost) {
  CWnd* parent = GetParent();
  if (!parent) return;
  // Packed as a control notification: id in the low word, code in the high word and the window
  // handle in the other parameter. A sent one returns after the parent has handled it.
  const WPARAM w = MAKEWPARAM((WORD)GetDlgCtrlID(), code);
  if (bPost)
    parent->PostMessage(WM_COMMAND, w, (LPARAM)m_hWnd);
  else
    parent->SendMessage(WM_COMMAND, w, (LPARAM)m_hWnd);
}
