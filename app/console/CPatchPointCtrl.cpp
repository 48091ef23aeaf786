/*
 * Shows the effects of one plug-in chain as a list of rows and lets the user insert, delete,
 * reorder and drag them, also between bins of the same process. Menu commands, keys and drops end
 * in InsertEffect, DeleteEffect, MoveEffect or DropEffect, which change the chain first and the
 * row list after it has agreed, so that row numbers can serve as chain positions. A drag carries a
 * bin token and a row number instead of a pointer: the target bin looks the source up in a
 * process-wide map and moves the effect, and the source bin drops its own row when the drag
 * returns. LayoutRows computes the row rectangles that hit tests, painting and tips read, so it
 * has to run after a change to the list or the scroll position.
 */
#include "CPatchPointCtrl.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "AfxClipboard.h"
#include "CAppShell.h"
#include "CBaseConsoleView.h"
#include "CDC.h"
#include "COleDataObject.h"
#include "COleDataSource.h"
#include "CEffectChangeGuard.h"
#include "CEffectPropsViewFactory.h"
#include "CShellHooks.h"
#include "CTarvConsoleView.h"
#include "CTarvelinDoc.h"
#include "CWaitCursor.h"
#include "ConsoleRes.h"
#include "DocHints.h"
#include "HardwareState.h"
#include "IFxFactory.h"
#include "IPlugInCommands.h"
#include "Transport.h"
#include "VnxDraw.h"
#include "dshow/DShow.h"
#include "win32/Win32Beep.h"

// {AE8236C0-1507-11D3-9A5E-006008C4F42D}
const IID IID_IEqSwitch = {0xAE8236C0, 0x1507, 0x11D3, {0x9A, 0x5E, 0x00, 0x60, 0x08, 0xC4, 0xF4, 0x2D}};

namespace {

// The live bins of this process by token; tokens start at a random number
// of the session, so another process's records name none of ours.
std::map<uint32_t, CPatchPointCtrl*>& Bins() {
  // Function-local, so the map is built at its first use and does not depend on the initialization
  // order of other statics.
  static std::map<uint32_t, CPatchPointCtrl*> bins;
  return bins;
}
// Drawn once and constant until the process ends. MakeDragOrigin puts it into the data of a drag
// and ReadDragRecord compares it, so a value that changed between the two would make the process
// refuse its own drags.
uint64_t SessionNonce() {
  static const uint64_t nonce = [] {
    std::random_device rd;
    return ((uint64_t)rd() << 32) ^ rd() ^ (uint64_t)getpid();
  }();
  return nonce;
}
// The first token is made odd and is therefore not 0. After 0xFFFFFFFF the counter wraps to 0; the
// loop skips that value and any token a live bin still holds.
uint32_t NextToken() {
  static uint32_t next = (uint32_t)(SessionNonce() >> 16) | 1u;
  uint32_t t;
  do t = next++;
  while (t == 0 || Bins().count(t));
  return t;
}

IPlugInCommands* Manager(int kind) {
  return kind == 0 ? IPlugInCommands::GetAudioInstance() : IPlugInCommands::GetMidiInstance();
}

// Clears the whole field first and copies at most one byte less than its size, so a long name is
// cut but stays terminated, and no old bytes are left in a record that MakeDragRecord later copies
// out raw.
void CopyName(FxInfo& info, const CString& name) {
  std::memset(info.szName, 0, sizeof info.szName);
  std::strncpy(info.szName, name.GetString(), sizeof info.szName - 1);
}

// The text of the item with the id anywhere in the menu or its pop-ups.
BOOL FindItemText(CMenu* pMenu, UINT nId, CString& out) {
  // Depth first, and the first match wins. An item that opens a pop-up is searched but not
  // compared itself. The output is untouched on FALSE, so OnPlugInCommand can test its empty
  // string for "not found".
  if (!pMenu) return FALSE;
  for (int i = 0; i < pMenu->GetMenuItemCount(); ++i) {
    if (CMenu* sub = pMenu->GetSubMenu(i)) {
      if (FindItemText(sub, nId, out)) return TRUE;
    } else if (pMenu->GetMenuItemID(i) == nId) {
      pMenu->GetMenuString((UINT)i, out, MF_BYPOSITION);
      return TRUE;
    }
  }
  return FALSE;
}

// Equal names, say "Echo" and "Echo", collapse to "Echo" unless bAlways is set, when they give
// "Echo Echo".
CString DisplayOf(const CString& name, const CString& name2, BOOL bAlways) {
  if (!bAlways && name == name2) return name;
  return name + " " + name2;
}

}  // namespace

// ---- the chain adapter

int CPatchPointCtrl::CChain::GetCount() const {
  // An adapter with neither pointer set counts as an empty chain, so LoadEffects needs no check of
  // its own for a bin without one.
  return m_pMidi ? m_pMidi->GetCount() : m_pAudio ? m_pAudio->GetCount() : 0;
}

BOOL CPatchPointCtrl::CChain::Insert(int i, REFCLSID clsid) const {
  return m_pMidi ? m_pMidi->Insert(i, clsid) : m_pAudio ? m_pAudio->Insert(i, &clsid) : FALSE;
}

BOOL CPatchPointCtrl::CChain::Remove(int i) const {
  return m_pMidi ? m_pMidi->Remove(i) : m_pAudio ? m_pAudio->Remove(i) : FALSE;
}

BOOL CPatchPointCtrl::CChain::GetInfo(int i, FxInfo* out) const {
  static_assert(sizeof(FXPLUGININFO) == sizeof(FxInfo), "both chains describe an effect in 152 bytes");
  if (!out) return FALSE;
  if (m_pMidi) return m_pMidi->GetInfo(i, out);
  if (!m_pAudio) return FALSE;
  FXPLUGININFO info{};
  if (!m_pAudio->GetInfo(i, &info)) return FALSE;
  // The assertion above covers the size alone; this raw copy also needs both structures to keep
  // their fields at the same offsets. The terminator is then forced because the name is read as a
  // C string.
  std::memcpy(out, &info, sizeof *out);
  out->szName[sizeof out->szName - 1] = 0;
  return TRUE;
}

// On success the caller owns a reference and must release it or hand it on. The output is cleared
// before anything can fail, which DeleteEffect relies on when it ignores the result and tests the
// pointer.
BOOL CPatchPointCtrl::CChain::GetAt(int i, IUnknown** out) const {
  if (!out) return FALSE;
  *out = nullptr;
  if (m_pMidi) return m_pMidi->GetAt(i, out);
  IBaseFilter* f = nullptr;
  if (!m_pAudio || !m_pAudio->GetObject(i, &f) || !f) return FALSE;
  *out = f;
  return TRUE;
}

// Both ends must be of the same kind; a move between a MIDI and an audio chain, or to an unset
// one, gives FALSE and touches neither.
BOOL CPatchPointCtrl::CChain::Move(int i, const CChain& target, int j) const {
  if (m_pMidi && target.m_pMidi) return m_pMidi->Move(i, target.m_pMidi, j);
  if (m_pAudio && target.m_pAudio) return m_pAudio->Move(i, target.m_pAudio, j);
  return FALSE;
}

// The entry owns the reference that IsEq obtained from QueryInterface, so deleting an entry is
// what gives the equalizer interface back.
CPatchPointCtrl::CEffect::~CEffect() {
  if (pEq) pEq->Release();
}

// ---- the bin

CPatchPointCtrl::CPatchPointCtrl(CDocument* pDoc, CBaseConsoleView* pView)
    : m_pView(pView),
      m_pDoc(pDoc),
      m_crEntry(GetSysColor(COLOR_BTNFACE)),
      m_crText(GetSysColor(COLOR_BTNTEXT)),
      m_crBack(GetSysColor(COLOR_BTNFACE)) {
  m_nToken = NextToken();
  Bins()[m_nToken] = this;
  // Called for its effect: the clipboard format is registered with the first bin instead of at the
  // first drag.
  RecordFormat();
}

CPatchPointCtrl::~CPatchPointCtrl() {
  // With the token gone, ReadDragRecord refuses a drag record that names this bin instead of
  // handing out a dangling pointer.
  Bins().erase(m_nToken);
  Clear();
  delete m_pMenu;
  m_dropTarget.Revoke();
  if (m_hWnd) DestroyWindow();
}

CPatchPointCtrl* CPatchPointCtrl::FindByToken(uint32_t token) {
  auto it = Bins().find(token);
  return it == Bins().end() ? nullptr : it->second;
}

CLIPFORMAT CPatchPointCtrl::RecordFormat() {
  static const CLIPFORMAT cf = (CLIPFORMAT)RegisterClipboardFormat("FXINFO");
  return cf;
}

// A clipboard format name is shared by all programs of a session, so a record under the other
// format may come from elsewhere. This second format carries the process identity that
// ReadDragRecord checks before it believes the token.
CLIPFORMAT CPatchPointCtrl::OriginFormat() {
  static const CLIPFORMAT cf = (CLIPFORMAT)RegisterClipboardFormat("Fretmora FXINFO Origin");
  return cf;
}

BOOL CPatchPointCtrl::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                             void* context) {
  if (!CWnd::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  m_dropTarget.Register(this);
  if (!m_scroll.Create(this)) return FALSE;
  CRect client;
  GetClientRect(&client);
  m_scroll.Place(client.Width(), client.Height());
  m_tip.Create(this);
  CClientDC dc(this);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  // A font 13 high without external leading gives 14; LayoutRows adds one more pixel, so rows are
  // 15 apart. The floor of 8 keeps rows usable with a tiny or unreported font height.
  m_nLineHeight = std::max(8, (int)(tm.tmHeight + tm.tmExternalLeading + 1));
  LayoutRows();
  return TRUE;
}

void CPatchPointCtrl::SetFont(CFont* pFont, BOOL bRedraw) {
  CWnd::SetFont(pFont, bRedraw);
  if (!m_hWnd || !pFont) return;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(pFont);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  // The new height takes effect at the next LayoutRows, which derives the rectangles from it.
  m_nLineHeight = std::max(8, (int)(tm.tmHeight + tm.tmExternalLeading + 1));
}

void CPatchPointCtrl::SetBkColor(COLORREF cr) {
  if (cr == m_crEntry) return;
  m_crEntry = cr;
  if (m_hWnd) Invalidate(FALSE);
}
void CPatchPointCtrl::SetTextColor(COLORREF cr) {
  if (cr == m_crText) return;
  m_crText = cr;
  if (m_hWnd) Invalidate(FALSE);
}
// Sets the ground behind the rows; the outline itself is drawn in system colours by OnPaint.
void CPatchPointCtrl::SetFrameColor(COLORREF cr) {
  if (cr == m_crBack) return;
  m_crBack = cr;
  if (m_hWnd) Invalidate(TRUE);
}

// The pointer type and bMidi have to agree. A null chain or a MIDI chain flagged as audio is
// ignored, and the bin keeps the chain it has; the audio overload mirrors this.
void CPatchPointCtrl::SetTarget(::IFxChain* pChain, BOOL bMidi, BOOL bForce) {
  if (pChain && bMidi) Bind(CChain(pChain), 1, bForce);
}

void CPatchPointCtrl::SetTarget(aud::IFxChain* pChain, BOOL bMidi, BOOL bForce) {
  if (pChain && !bMidi) Bind(CChain(pChain), 0, bForce);
}

// Binding the same chain again does nothing unless forced, because a reload loses the selection
// and the scroll position. Force it when the chain's contents changed elsewhere. The kind must be
// set before LoadEffects, whose name lookup picks the plug-in manager by it.
void CPatchPointCtrl::Bind(const CChain& chain, int nKind, BOOL bForce) {
  if (chain == m_chain && !bForce) return;
  m_chain = chain;
  m_nKind = nKind;
  m_dropTarget.m_nKind = nKind;
  ++m_nReloads;
  LoadEffects();
}

// The kind is stored right away so that an empty bin already offers the right plug-in menu and
// accepts the right drags before it has a chain. A bin that is already bound keeps the kind of its
// chain.
void CPatchPointCtrl::SetChainMaker(BOOL bMidi, std::function<CChain()> make) {
  m_makeChain = std::move(make);
  if (m_chain.IsSet()) return;
  m_nKind = bMidi ? 1 : 0;
  m_dropTarget.m_nKind = m_nKind;
}

// Runs the maker at the moment a first plug-in arrives, from InsertEffect or DropEffect. A chain
// of the wrong kind is dropped and the answer is FALSE; as nothing was stored, the maker is asked
// again next time.
BOOL CPatchPointCtrl::EnsureChain() {
  if (m_chain.IsSet() || !m_makeChain) return m_chain.IsSet();
  const CChain made = m_makeChain();
  // Only a chain of the bin's kind; the list is empty until then.
  if (made.IsSet() && made.GetKind() == m_nKind) m_chain = made;
  return m_chain.IsSet();
}

int CPatchPointCtrl::GetSelectedIndex() const { return m_nSelected; }

CSeq* CPatchPointCtrl::GetSeq() const {
  auto* doc = dynamic_cast<CTarvelinDoc*>(m_pDoc);
  return doc ? doc->GetSeq() : nullptr;
}

BOOL CPatchPointCtrl::Monitoring() const {
  CTarvConsoleView* v = CTarvConsoleView::FindForSeq(m_pDoc);
  return v ? v->m_bMonitoring : FALSE;
}

// Deletes the entries this bin owns and resets what refers to them by index or pointer: the
// selection, the top row, a move in progress and the hovered entry.
void CPatchPointCtrl::Clear() {
  for (CEffect* e : m_entries) delete e;
  m_entries.clear();
  m_nSelected = -1;
  m_nFirstVisible = 0;
  m_bMoving = FALSE;
  m_nMoving = -1;
  m_pHovered = nullptr;
}

BOOL CPatchPointCtrl::FindPlugInOfCommand(UINT nId, CLSID* pClsid, CString* pName, CString* pName2) const {
  IPlugInCommands* m = Manager(m_nKind);
  std::string a, b;
  if (!m || !m->DescribeCommand(nId, pClsid, &a, &b)) return FALSE;
  if (pName) *pName = a.c_str();
  if (pName2) *pName2 = b.c_str();
  return TRUE;
}

BOOL CPatchPointCtrl::FindPlugInOfClsid(REFCLSID clsid, CString* pName, CString* pName2) const {
  IPlugInCommands* m = Manager(m_nKind);
  std::string a, b;
  if (!m || !m->DescribeClsid(clsid, &a, &b)) return FALSE;
  if (pName) *pName = a.c_str();
  if (pName2) *pName2 = b.c_str();
  return TRUE;
}

void CPatchPointCtrl::LoadEffects() {
  Clear();
  const int n = m_chain.GetCount();
  for (int i = 0; i < n; ++i) {
    FxInfo info{};
    if (!m_chain.GetInfo(i, &info)) continue;
    auto* e = new CEffect(info);
    CString name, name2;
    if (FindPlugInOfClsid(info.clsid, &name, &name2)) {
      // The display text goes to the row's tip, while info.szName is what OnPaint draws. An effect
      // the manager does not know keeps the chain's name and an empty display, for which
      // LayoutRows falls back to that name.
      e->display = DisplayOf(name, name2, TRUE);
      CopyName(e->info, name2);
    }
    m_entries.push_back(e);
    // The test indexes m_entries, so the entry has to be in the list before it can be asked.
    if (IsEq((int)m_entries.size() - 1)) CopyName(e->info, "EQ");
  }
  m_nFirstVisible = 0;
  LayoutRows();
  if (m_hWnd) Invalidate(TRUE);
}

// Asks the effect once and remembers the answer, since painting and clicking call this repeatedly.
// The row number is used as the chain position, so list and chain must be in step at the first
// call for an entry. A found interface stays referenced until the entry is deleted.
BOOL CPatchPointCtrl::IsEq(int nEntry) {
  if (nEntry < 0 || nEntry >= (int)m_entries.size()) return FALSE;
  CEffect* e = m_entries[(size_t)nEntry];
  if (e->pEq) return TRUE;
  if (e->bEqTested) return FALSE;
  e->bEqTested = TRUE;
  IUnknown* fx = nullptr;
  if (m_chain.GetAt(nEntry, &fx) && fx) {
    void* eq = nullptr;
    if (SUCCEEDED(fx->QueryInterface(IID_IEqSwitch, &eq)) && eq) e->pEq = static_cast<IEqSwitch*>(eq);
    fx->Release();
  }
  return e->pEq != nullptr;
}

// With a client height of 100 and rows 15 apart this gives (100 - 4) / 15 = 6. Without a window it
// is 0.
int CPatchPointCtrl::RowsThatFit() const {
  if (!m_hWnd) return 0;
  CRect client;
  GetClientRect(&client);
  return std::max(0, (client.Height() - 4) / (m_nLineHeight + 1));
}

// Rows scrolled off the top get an empty rectangle, so no point hits them; rows below the bottom
// edge still get real ones. For example, three entries 15 apart do not fit a height of 40; with
// the top row at 1, row 0 is empty, row 1 spans 2 to 17 and row 2 spans 17 to 32.
void CPatchPointCtrl::LayoutRows() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  CRect area(client.left + 1, client.top + 2, client.right - 1, client.bottom - 2);
  const int h = m_nLineHeight + 1;
  const BOOL fits = h * (int)m_entries.size() <= client.Height();
  if (fits) m_nFirstVisible = 0;
  // The inner maximum keeps the upper bound at 0 for an empty list; std::clamp requires a lower
  // bound no greater than the upper one.
  m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, (int)m_entries.size() - 1));
  m_scroll.Show(!fits);
  int y = area.top;
  std::vector<SBinRowTip> tips;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    CEffect* e = m_entries[i];
    if ((int)i < m_nFirstVisible) {
      e->rc = CRect(0, 0, 0, 0);
      continue;
    }
    e->rc = CRect(area.left, y, area.right, y + h);
    y += h;
    tips.push_back({e->rc, e->display.IsEmpty() ? CString(e->info.szName) : e->display});
  }
  LayBinRowTips(m_tip, this, tips, m_nTipTools);
}

CString CPatchPointCtrl::GetTipText(CPoint point) const {
  return m_tip.GetTextAt(const_cast<CPatchPointCtrl*>(this), point);
}

int CPatchPointCtrl::HitTest(CPoint point) const {
  for (size_t i = (size_t)m_nFirstVisible; i < m_entries.size(); ++i)
    if (m_entries[i]->rc.PtInRect(point)) return (int)i;
  return -1;
}

// The right-hand quarter of an equalizer row, empty for other rows. For a row from 1 to 99 the
// quarter is 24, so the name bar ends at 74 and the box spans 75 to 97. OnPaint computes the bar
// on its own, so both formulas must be changed together.
CRect CPatchPointCtrl::SwitchBox(int nEntry) {
  if (!IsEq(nEntry)) return CRect(0, 0, 0, 0);
  const CRect r = m_entries[(size_t)nEntry]->rc;
  const int barRight = r.right - 1 - r.Width() / 4;
  return CRect(barRight + 1, r.top + 1, r.right - 2, r.bottom - 1);
}

// Edits are open while the transport is idle; while it plays or records they are open only to bins
// of the song it runs.
BOOL CPatchPointCtrl::CanEditChain() const {
  CAppShell* app = CAppShell::Get();
  const BOOL running = app && (app->m_bPlaying || app->m_bRecording);
  return !running || GetTransportSeq() == GetSeq();
}

void CPatchPointCtrl::Notify() {
  if (!m_pDoc) return;
  m_pDoc->SetModifiedFlag(TRUE);
  if (auto* doc = dynamic_cast<CTarvelinDoc*>(m_pDoc)) doc->NotifyViews(m_pView, HINT_EFFECTS, -1);
}

namespace {
BOOL ReportChainError() {
  auto& hook = CShellHooks::Get().reportAudioError;
  return hook ? hook() : FALSE;
}
// The hardware's state goes out before a change while the transport is idle.
void BeforeChange(CDocument* pDoc) {
  CAppShell* app = CAppShell::Get();
  if (app && app->m_bPlaying) return;
  if (auto* doc = dynamic_cast<CTarvelinDoc*>(pDoc)) SendHardwareState(doc);
}
}  // namespace

void CPatchPointCtrl::InsertEffect(const FxInfo& info, CPoint point, const CString& display) {
  // Declared ahead of the first change and alive until the method returns, so the whole edit,
  // including the notification, falls within it.
  CEffectChangeGuard guard(Monitoring(), GetSeq());
  CWaitCursor wait;
  BeforeChange(m_pDoc);
  auto* e = new CEffect(info);
  e->display = display;
  const int hit = HitTest(point);
  // A point on a row inserts before that row; any other point, or an empty bin, appends.
  const int at = hit >= 0 ? hit : (int)m_entries.size();
  if (EnsureChain() && m_chain.Insert(at, info.clsid)) {
    m_entries.insert(m_entries.begin() + at, e);
    if (hit >= 0 && hit == m_nFirstVisible) m_nFirstVisible = at;
    // Keeps the selection on the same effect: an insertion at 1 while row 2 is selected moves the
    // selection to 3.
    if (m_nSelected >= at) ++m_nSelected;
    Notify();
  } else {
    delete e;
    ReportChainError();
  }
  LayoutRows();
}

void CPatchPointCtrl::DeleteEffect(int nEntry) {
  if (nEntry < 0 || nEntry >= (int)m_entries.size()) {
    LayoutRows();
    if (m_hWnd) Invalidate(TRUE);
    return;
  }
  CEffectChangeGuard guard(Monitoring(), GetSeq());
  CWaitCursor wait;
  BeforeChange(m_pDoc);
  // The count before the removal. Deleting the selected last of three rows selects row 1, deleting
  // the selected row 0 leaves 0 selected, which is now the former row 1, and deleting a lone row
  // gives -1.
  const int n = (int)m_entries.size();
  IUnknown* fx = nullptr;
  // This reference keeps the effect alive past Remove, so its property view can still be found and
  // closed by the pointer.
  m_chain.GetAt(nEntry, &fx);
  if (m_chain.Remove(nEntry)) {
    // The effect's property view goes with it.
    if (fx) CEffectPropsViewFactory::GetInstance().CloseEffect(fx);
    delete m_entries[(size_t)nEntry];
    m_entries.erase(m_entries.begin() + nEntry);
    // The next entry takes the selection, or the one before the last.
    if (m_nSelected == nEntry) m_nSelected = nEntry < n - 1 ? nEntry : nEntry - 1;
    else if (m_nSelected > nEntry) --m_nSelected;
    // When a row above the top one goes, stepping back by one keeps the same effects in view: top
    // 2, delete 0, top 1. The second test steps back when the top row was the last and is now
    // gone.
    if (m_nFirstVisible > nEntry || m_nFirstVisible >= (int)m_entries.size())
      m_nFirstVisible = std::max(0, m_nFirstVisible - 1);
    // Otherwise releasing Ctrl would make OnKeyUp move whatever now has that index.
    if (m_bMoving && m_nMoving == nEntry) m_bMoving = FALSE;
  } else {
    ReportChainError();
  }
  if (fx) fx->Release();
  Notify();
  LayoutRows();
  if (m_hWnd) Invalidate(TRUE);
}

CAppView* CPatchPointCtrl::ShowSelectedEffect(int nOwnerKind) {
  const int sel = GetSelectedIndex();
  FxInfo info{};
  IUnknown* fx = nullptr;
  // The reference is requested last, so the earlier failures have nothing to release.
  if (sel < 0 || !m_chain.GetInfo(sel, &info) || !m_chain.GetAt(sel, &fx) || !fx) return nullptr;
  // The factory takes the reference over.
  return CEffectPropsViewFactory::GetInstance().ShowEffect(dynamic_cast<CTarvelinDoc*>(m_pDoc), fx, info, nOwnerKind);
}

void CPatchPointCtrl::MoveEffect(int nFrom, int nTo) {
  if (nFrom == nTo) return;
  const int n = (int)m_entries.size();
  if (nFrom < 0 || nTo < 0 || nFrom >= n || nTo >= n) {
    LayoutRows();
    if (m_hWnd) Invalidate(TRUE);
    return;
  }
  CEffectChangeGuard guard(Monitoring(), GetSeq());
  CWaitCursor wait;
  BeforeChange(m_pDoc);
  if (m_chain.Move(nFrom, m_chain, nTo)) {
    // The target position counts the list as it is before the removal. Moving 0 to 3 in A B C D
    // puts A before D: B C A D, where A has index 2.
    int to = nFrom < nTo ? nTo - 1 : nTo;
    CEffect* e = m_entries[(size_t)nFrom];
    m_entries.erase(m_entries.begin() + nFrom);
    m_entries.insert(m_entries.begin() + to, e);
    // The moved row becomes the top one, then the list scrolls back until the space below is used.
    // With 10 entries, 6 fitting rows and the effect at 8, the top goes from 8 to 3 and rows 3 to
    // 8 show.
    m_nSelected = m_nFirstVisible = to;
    while ((int)m_entries.size() - 1 - m_nFirstVisible < RowsThatFit() && m_nFirstVisible > 0) --m_nFirstVisible;
  } else {
    ReportChainError();
  }
  Notify();
  LayoutRows();
  if (m_hWnd) Invalidate(TRUE);
}

BOOL CPatchPointCtrl::DropEffect(const FxInfo& info, CPoint point, const CChain& source, int nSource,
                                 const CString& display) {
  CEffectChangeGuard guard(Monitoring(), GetSeq());
  CWaitCursor wait;
  BeforeChange(m_pDoc);
  const int hit = HitTest(point);
  const int at = hit >= 0 ? hit : (int)m_entries.size();
  // Taken before EnsureChain can replace m_chain. A bin without a chain is never the source of the
  // drag, so the comparison stays right.
  const BOOL same = source == m_chain;
  BOOL ok = EnsureChain() && source.Move(nSource, m_chain, at);
  if (ok) {
    // In a drag within one bin the list now briefly holds two rows for one effect. OnLButtonDown
    // removes the old one after DoDragDrop returns.
    auto* e = new CEffect(info);
    e->display = display;
    // Remembered by pointer because the insertion below may shift its index.
    CEffect* selected = same && m_nSelected >= 0 ? m_entries[(size_t)m_nSelected] : nullptr;
    m_entries.insert(m_entries.begin() + at, e);
    if (hit >= 0 && hit == m_nFirstVisible) m_nFirstVisible = at;
    // The source's own entry goes when the drag ends (the source bin takes
    // it out); within one bin the selection stays on its entry.
    m_nSelected = -1;
    for (size_t i = 0; selected && i < m_entries.size(); ++i)
      if (m_entries[i] == selected) m_nSelected = (int)i;
    Notify();
  } else {
    ReportChainError();
  }
  LayoutRows();
  return ok;
}

// The record is the raw bytes of the structure and has meaning only inside this process. An index
// out of range leaves the effect description zeroed, and ReadDragRecord rejects such a record.
std::string CPatchPointCtrl::MakeDragRecord(int nEntry) const {
  SDragRecord r{};
  r.nSource = nEntry;
  r.nToken = m_nToken;
  if (nEntry >= 0 && nEntry < (int)m_entries.size()) r.info = m_entries[(size_t)nEntry]->info;
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The process id alone could be reused by a later process; the random nonce tells the two apart.
std::string CPatchPointCtrl::MakeDragOrigin() {
  const SDragOrigin o{(uint64_t)getpid(), SessionNonce()};
  return std::string(reinterpret_cast<const char*>(&o), sizeof o);
}

// Accepts a record when its size matches, its origin is this process, its token names a live bin
// and its row exists there. The outputs are written on TRUE only.
BOOL CPatchPointCtrl::ReadDragRecord(COleDataObject* pData, SDragRecord* pRecord, CPatchPointCtrl** ppSource) {
  std::string bytes, origin;
  if (!pData || !pData->AfxGetData(RecordFormat(), bytes) || bytes.size() != sizeof(SDragRecord)) return FALSE;
  if (!pData->AfxGetData(OriginFormat(), origin) || origin != MakeDragOrigin()) return FALSE;
  SDragRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  CPatchPointCtrl* source = FindByToken(r.nToken);
  if (!source || r.nSource < 0 || r.nSource >= source->GetCount()) return FALSE;
  r.info.szName[sizeof r.info.szName - 1] = 0;
  if (pRecord) *pRecord = r;
  if (ppSource) *ppSource = source;
  return TRUE;
}

// The outcome is left in m_bDropRefused, not returned. OnDrop reports it to the drag, and in a
// drag within one bin OnLButtonDown reads the same flag to decide whether its old row goes.
void CPatchPointCtrl::AcceptDrop(CPoint point, COleDataObject* pData) {
  m_bDropRefused = FALSE;
  SDragRecord r;
  CPatchPointCtrl* source = nullptr;
  if (!ReadDragRecord(pData, &r, &source)) {
    m_bDropRefused = TRUE;
    return;
  }
  // Dropped on its own row: nothing changes and the chain is not asked.
  CPoint screen = point;
  // BeginDragOf keeps the starting row in screen coordinates, so the drop point is converted
  // before the comparison.
  if (m_hWnd) ClientToScreen(&screen);
  if (!m_rcDragStart.IsRectEmpty() && m_rcDragStart.PtInRect(screen)) {
    m_bDropRefused = TRUE;
    return;
  }
  // A drop changes the chain as Delete does: not while another song plays.
  if (!CanEditChain()) {
    MessageBeep(0xFFFFFFFF);
    m_bDropRefused = TRUE;
    return;
  }
  CString name, name2, display;
  if (FindPlugInOfClsid(r.info.clsid, &name, &name2)) display = DisplayOf(name, name2, FALSE);
  if (!DropEffect(r.info, point, source->m_chain, r.nSource, display)) m_bDropRefused = TRUE;
  if (m_hWnd) Invalidate(FALSE);
}

void CPatchPointCtrl::OnPlugInCommand(UINT nId) {
  CLSID clsid;
  CString name, name2;
  if (!FindPlugInOfCommand(nId, &clsid, &name, &name2)) return;
  FxInfo info{};
  info.clsid = clsid;
  CString text;
  FindItemText(m_pMenu, nId, text);
  // The row takes the text the user saw in the menu; the plug-in's second name serves when the
  // command is not in the menu or no menu was built yet.
  CopyName(info, text.IsEmpty() ? name2 : text);
  InsertEffect(info, m_ptMenu, DisplayOf(name, name2, FALSE));
  if (m_hWnd) Invalidate(FALSE);
}

void CPatchPointCtrl::ShowContextMenu(CPoint point) {
  // Built at the first use and kept for the life of the bin, so only the state of the delete item
  // is refreshed each time.
  if (!m_pMenu) {
    auto* menu = new CMenu;
    CString anchor, del;
    anchor.LoadString(m_nKind == 0 ? IDS_BIN_AUDIO_ANCHOR : IDS_BIN_MIDI_ANCHOR);
    del.LoadString(IDS_BIN_DELETE);
    if (!menu->CreatePopupMenu() || !menu->AppendMenu(MF_STRING, 0x400, anchor)) {
      delete menu;
      MessageBeep(0xFFFFFFFF);
      return;
    }
    if (IPlugInCommands* m = Manager(m_nKind)) m->BuildMenu(menu, TRUE);
    CMenu* sub = menu->GetSubMenu(0);
    if (sub) {
      sub->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_DELETE_EFFECT, del);
      sub->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    }
    m_pMenu = menu;
  }
  // What pops up is the first submenu, which exists only if BuildMenu put one at position 0.
  // Without it the method just beeps.
  CMenu* sub = m_pMenu->GetSubMenu(0);
  if (!sub || !CanEditChain()) {
    MessageBeep(0xFFFFFFFF);
    return;
  }
  // Stored in client coordinates, since the chosen command arrives separately through OnCommand
  // and needs the point to find the row to delete or to insert before.
  m_ptMenu = point;
  sub->EnableMenuItem(ID_DELETE_EFFECT, MF_BYCOMMAND | (HitTest(point) >= 0 ? MF_ENABLED : MF_GRAYED));
  CPoint screen = point;
  ClientToScreen(&screen);
  sub->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

BOOL CPatchPointCtrl::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w);
  switch (id) {
    case ID_SCROLL_DOWN: SelectNext(); return TRUE;
    case ID_SCROLL_UP: SelectPrev(); return TRUE;
    case ID_DELETE_EFFECT:
      if (HitTest(m_ptMenu) >= 0) DeleteEffect(HitTest(m_ptMenu));
      SetFocus();
      return TRUE;
    default: break;
  }
  // The whole range counts as handled, even an id that names no plug-in; OnPlugInCommand then
  // simply returns.
  if (id >= 0xDE00 && id <= 0xDFFF) {
    OnPlugInCommand(id);
    return TRUE;
  }
  return CWnd::OnCommand(w, l);
}

CString CPatchPointCtrl::FitText(CDC* pDC, const CString& text, int width) const {
  return FitBinText(pDC, text, width);
}

void CPatchPointCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_crBack);
  CRect outline(client.left, client.top, client.right - 1, client.bottom - 1);
  dc.Draw3dRect(&outline, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  for (size_t i = (size_t)m_nFirstVisible; i < m_entries.size(); ++i) {
    CEffect* e = m_entries[i];
    CRect r = e->rc;
    r.right -= 1;
    // Rows run downward, so the first one past the bottom edge ends the painting.
    if (r.top >= client.bottom) break;
    if ((int)i == m_nSelected) {
      CPen dot(PS_DOT, 1, RGB(0, 0, 0));
      CPen* was = dc.SelectObject(&dot);
      dc.MoveTo(r.left, r.bottom - 1);
      dc.LineTo(r.left, r.top);
      dc.LineTo(r.right, r.top);
      dc.LineTo(r.right, r.bottom - 1);
      dc.LineTo(r.left, r.bottom - 1);
      // The pen is destroyed at the end of this block, and a GDI object must not be selected in a
      // device context when it goes.
      dc.SelectObject(was);
    } else {
      dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    CRect inside(r.left + 1, r.top + 1, r.right, r.bottom - 1);
    // While a row is being moved with the keyboard, its text and ground colours change places.
    const BOOL inverted = m_bMoving && (int)i == m_nMoving;
    dc.FillSolidRect(&inside, inverted ? m_crText : m_crEntry);
    dc.SetTextColor(inverted ? m_crEntry : m_crText);
    CRect textRect = inside;
    if (IsEq((int)i)) {
      CRect bar(inside.left, inside.top, inside.right - r.Width() / 4, inside.bottom);
      GradientFillVert(&dc, &bar, RGB(0, 0, 255), RGB(192, 192, 255), RGB(0, 0, 255));
      CRect box = SwitchBox((int)i);
      // IsEq returned TRUE for this row, so pEq is set.
      if (e->pEq->GetSwitch()) {
        dc.DrawEdge(&box, EDGE_RAISED, BF_RECT);
      } else {
        GradientFillVert(&dc, &box, RGB(255, 0, 0), RGB(255, 192, 192), RGB(255, 0, 0));
        dc.DrawEdge(&box, EDGE_SUNKEN, BF_RECT);
      }
      textRect = bar;
    }
    const CString t = FitText(&dc, CString(e->info.szName), textRect.Width() - 2);
    // Centres the text in its part of the row: from 2 with width 96, a text 40 wide starts at 2 +
    // 48 - 20 = 30.
    const int x = textRect.left + textRect.Width() / 2 - dc.GetTextExtent(t).cx / 2;
    dc.TextOut(x, textRect.top, t);
  }
  if (old) dc.SelectObject(old);
}

void CPatchPointCtrl::OnSize(UINT, int cx, int cy) {
  m_scroll.Place(cx, cy);
  LayoutRows();
  Invalidate(TRUE);
}

void CPatchPointCtrl::OnLButtonDown(UINT, CPoint p) {
  // Comes first because gaining the focus makes OnSetFocus select the top visible row, which would
  // overwrite the row chosen below.
  SetFocus();
  const int hit = HitTest(p);
  // A click beside the rows selects the first entry, not none; an empty bin has -1.
  m_nSelected = hit >= 0 ? hit : (m_entries.empty() ? -1 : 0);
  // The switch works while playing too: it does not change the chain.
  if (hit >= 0 && IsEq(hit) && SwitchBox(hit).PtInRect(p)) m_entries[(size_t)hit]->pEq->ToggleSwitch();
  Invalidate(FALSE);
  // A drag runs only while the button is held (a click sent without one is
  // a selection).
  if (hit < 0 || !CanEditChain() || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
  COleDataSource data;
  data.AfxCacheData(RecordFormat(), MakeDragRecord(hit));
  data.AfxCacheData(OriginFormat(), MakeDragOrigin());
  // Resets the refusal flag and records the starting row, both of which AcceptDrop may use before
  // DoDragDrop returns.
  BeginDragOf(hit);
  const CRect start = m_rcDragStart;
  // Held by pointer because a drop in this same bin shifts the indices. Dragging A onto C in A B C
  // first gives A B A C; the old A is then found at 0 and removed, leaving B A C.
  CEffect* dragged = m_entries[(size_t)hit];
  const DROPEFFECT effect = data.DoDragDrop(DROPEFFECT_MOVE, &start);
  // DoDragDrop handles messages while it runs, so the window may have been destroyed by now.
  if (!m_hWnd) return;
  if (effect == DROPEFFECT_MOVE && !m_bDropRefused) {
    // The target has the effect now: this bin's entry goes.
    auto it = std::find(m_entries.begin(), m_entries.end(), dragged);
    if (it != m_entries.end()) {
      const int at = (int)(it - m_entries.begin());
      if (at < m_nFirstVisible || (at == m_nFirstVisible && at == (int)m_entries.size() - 1))
        m_nFirstVisible = std::max(0, m_nFirstVisible - 1);
      delete dragged;
      m_entries.erase(it);
    }
    m_nSelected = -1;
    LayoutRows();
  }
  EndDrag();
  Invalidate(TRUE);
}

// An invalid row leaves the rectangle empty, which AcceptDrop reads as "no starting row".
void CPatchPointCtrl::BeginDragOf(int nEntry) {
  m_rcDragStart.SetRectEmpty();
  m_bDropRefused = FALSE;
  if (nEntry < 0 || nEntry >= (int)m_entries.size()) return;
  m_rcDragStart = m_entries[(size_t)nEntry]->rc;
  if (m_hWnd) ClientToScreen(&m_rcDragStart);
}

void CPatchPointCtrl::OnLButtonDblClk(UINT, CPoint p) {
  SetFocus();
  m_nSelected = HitTest(p);
  Invalidate(FALSE);
  // Sent after the selection is set, so that a parent asking for the selected index gets the row
  // under the mouse, or -1 beside the rows.
  NotifyParent(kNotifyOpen, FALSE);
}

void CPatchPointCtrl::OnRButtonDown(UINT, CPoint p) { ShowContextMenu(p); }

void CPatchPointCtrl::OnMouseMove(UINT, CPoint p) {
  if (!m_tip.m_hWnd) return;
  // Another entry under the mouse (or none) puts the old tip away first.
  const int hit = HitTest(p);
  const CEffect* now = hit >= 0 ? m_entries[(size_t)hit] : nullptr;
  if ((!now || now != m_pHovered) && !m_entries.empty()) {
    m_tip.Activate(FALSE);
    m_pHovered = now;
  }
  if (m_pHovered) m_tip.Activate(TRUE);
}

void CPatchPointCtrl::SelectNext() {
  CRect client;
  GetClientRect(&client);
  // The callback tells the stepping whether a row reaches beyond the bottom edge, judged by the
  // rectangles of the last layout. LayoutRows then recomputes them for the new top row.
  StepBinSelection(m_nSelected, m_nFirstVisible, m_bMoving, m_nMoving, (int)m_entries.size(), true,
                   [&](int i) { return m_entries[(size_t)i]->rc.bottom > client.bottom; });
  LayoutRows();
  Invalidate(TRUE);
}

void CPatchPointCtrl::SelectPrev() {
  StepBinSelection(m_nSelected, m_nFirstVisible, m_bMoving, m_nMoving, (int)m_entries.size(), false,
                   [](int) { return false; });
  LayoutRows();
  Invalidate(TRUE);
}

void CPatchPointCtrl::OnKeyDown(UINT ch, UINT, UINT) {
  switch (ch) {
    case VK_TAB:
    // Posted, so this key handler finishes before the parent acts on it.
    case VK_ESCAPE: NotifyParent(kNotifyNavigate, TRUE); return;
    case VK_RETURN: NotifyParent(kNotifyOpen, FALSE); return;
    case VK_UP: SelectPrev(); return;
    case VK_DOWN: SelectNext(); return;
    case VK_DELETE:
      if (m_nSelected < 0) return;
      if (!CanEditChain()) MessageBeep(0xFFFFFFFF);
      else DeleteEffect(m_nSelected);
      return;
    case VK_APPS:
      if (GetKeyState(VK_CONTROL) & 0x8000) {
        NotifyParent(kNotifyNavigate, TRUE);
      } else {
        CRect r;
        GetClientRect(&r);
        // The centre of the selected row serves as the menu point, so Delete in the menu hits that
        // row; with no selection the centre of the bin is used.
        if (m_nSelected >= 0) r = m_entries[(size_t)m_nSelected]->rc;
        ShowContextMenu(r.CenterPoint());
      }
      return;
    default: return;
  }
}

// Releasing Ctrl completes a keyboard move: the row picked up earlier goes to where the selection
// stands now. If both are the same MoveEffect returns at once, and a selection of -1 leads to a
// mere redraw.
void CPatchPointCtrl::OnKeyUp(UINT ch, UINT, UINT) {
  if (ch != VK_CONTROL || !m_bMoving) return;
  m_bMoving = FALSE;
  MoveEffect(m_nMoving, m_nSelected);
  Invalidate(TRUE);
}

void CPatchPointCtrl::OnSetFocus(CWnd*) {
  m_nSelected = m_entries.empty() ? -1 : m_nFirstVisible;
  Invalidate(TRUE);
}

void CPatchPointCtrl::OnKillFocus(CWnd*) {
  m_nSelected = -1;
  Invalidate(TRUE);
}

// Builds a standard control notification, with the control id in the low word and the code in the
// high one. Sending waits for the parent's handler; posting returns at once.
void CPatchPointCtrl::NotifyParent(WORD code, BOOL bPost) {
  CWnd* parent = GetParent();
  if (!parent) return;
  const WPARAM w = MAKEWPARAM((WORD)GetDlgCtrlID(), code);
  if (bPost) parent->PostMessage(WM_COMMAND, w, (LPARAM)m_hWnd);
  else parent->SendMessage(WM_COMMAND, w, (LPARAM)m_hWnd);
}

// ---- the drop target

DROPEFFECT CPatchPointDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState, CPoint point) {
  // Decides once on entry whether the bin can take the effect; OnDragOver and OnDrop reuse the
  // flag, so the plug-in is not queried on each mouse move.
  m_bAccepted = FALSE;
  CPatchPointCtrl::SDragRecord r;
  CPatchPointCtrl* source = nullptr;
  if (CPatchPointCtrl::ReadDragRecord(pData, &r, &source) && source->GetTarget().GetKind() == m_nKind) {
    IUnknown* fx = nullptr;
    if (source->GetTarget().GetAt(r.nSource, &fx) && fx) {
      void* kind = nullptr;
      const IID& want = m_nKind == 0 ? IID_IBaseFilter : IID_IMfxEventFilter;
      if (SUCCEEDED(fx->QueryInterface(want, &kind)) && kind) {
        // Just the existence of the interface matters, so its reference is returned immediately.
        static_cast<IUnknown*>(kind)->Release();
        m_bAccepted = TRUE;
      }
      fx->Release();
    }
  }
  return OnDragOver(pWnd, pData, dwKeyState, point);
}

DROPEFFECT CPatchPointDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD dwKeyState, CPoint) {
  if (!m_bAccepted) return DROPEFFECT_NONE;
  return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// AcceptDrop reads the record again and applies the checks that depend on the drop point and the
// transport, so a drag accepted on entry can still be refused here.
BOOL CPatchPointDropTarget::OnDrop(CWnd*, COleDataObject* pData, DROPEFFECT, CPoint point) {
  if (!m_bAccepted) return FALSE;
  m_pBin->AcceptDrop(point, pData);
  return !m_pBin->WasDropRefused();
}
