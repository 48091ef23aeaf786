/*
 * Keeps a row of text panes and draws them along the bar. SetIndicators builds the panes from ids,
 * Layout gives each its rectangle, and DoPaint draws from those rectangles, so a change of width
 * or style has to go through Layout before the repaint. OnUpdateCmdUI offers each indicator to the
 * frame's handlers through a CStatusCmdUI, whose calls come back as changes to that pane's style
 * or text.
 */
#include "CStatusBar.h"

#include <QFontMetrics>
#include <QWidget>

#include "AfxRes.h"
#include "AfxText.h"
#include "CFrameWnd.h"

namespace {
// Left free on each side of a pane, so neighbours stand twice this apart.
constexpr int kPaneGap = 2;
}

// The top border of 2 keeps the panes clear of the highlight line that DoPaint draws along the
// upper edge.
CStatusBar::CStatusBar() { m_rectBorders = CRect(0, 2, 0, 0); }

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  if (!CreateBar(style, parent, id, STATUSCLASSNAME)) return FALSE;
  // The height follows the font but is at least 20: a font 16 high gives 24, one 10 high gives 20.
  if (QWidget* w = AfxGetWidget()) m_cyBar = std::max(20, QFontMetrics(w->font()).height() + 8);
  return TRUE;
}

// Replaces all panes, so texts and styles set earlier are lost. A separator starts with no text
// and zero width; other panes are as wide as their string, or 8 for each character when there is
// no widget to measure with. The first pane always becomes the borderless, stretching one.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  m_panes.clear();
  QWidget* w = AfxGetWidget();
  for (int i = 0; i < count; ++i) {
    Pane p;
    p.id = ids ? ids[i] : 0;
    if (p.id != ID_SEPARATOR) {
      p.text = AfxLoadResString(p.id).c_str();
      p.width = w ? QFontMetrics(w->font()).horizontalAdvance(AfxToQString(p.text)) : 8 * p.text.GetLength();
    }
    if (i == 0) p.style = SBPS_NOBORDERS | SBPS_STRETCH;
    m_panes.push_back(p);
  }
  Layout();
  Invalidate(FALSE);
  return TRUE;
}

int CStatusBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_panes[(size_t)i].id == id) return i;
  return -1;
}

UINT CStatusBar::GetItemID(int index) const { return index >= 0 && index < GetCount() ? m_panes[(size_t)index].id : 0; }

void CStatusBar::GetItemRect(int index, LPRECT r) const {
  *r = index >= 0 && index < GetCount() ? (RECT)m_panes[(size_t)index].rect : RECT{};
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  if (index < 0 || index >= GetCount()) {
    id = style = 0;
    width = 0;
    return;
  }
  const Pane& p = m_panes[(size_t)index];
  id = p.id;
  style = p.style;
  width = p.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  Pane& p = m_panes[(size_t)index];
  p.id = id;
  p.style = style;
  p.width = width;
  Layout();
  Invalidate(FALSE);
}

UINT CStatusBar::GetPaneStyle(int index) const { return index >= 0 && index < GetCount() ? m_panes[(size_t)index].style : 0; }

// An unchanged style returns before the layout and repaint, so handlers may set the same state
// again and again at little cost.
void CStatusBar::SetPaneStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount() || m_panes[(size_t)index].style == style) return;
  m_panes[(size_t)index].style = style;
  Layout();
  Invalidate(FALSE);
}

CString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[(size_t)index].text : CString();
}

// Changes the text but not the pane's width, which stays as SetIndicators or SetPaneInfo left it.
// Null counts as empty text, and with update off the new text waits for the next repaint.
BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update) {
  if (index < 0 || index >= GetCount()) return FALSE;
  Pane& p = m_panes[(size_t)index];
  CString t = text ? text : "";
  if (p.text == t) return TRUE;
  p.text = t;
  if (update) Invalidate(FALSE);
  return TRUE;
}

// For a bar 300 wide starting at 0, with a stretching pane and one of width 40, the fixed part is
// 40 + 4 + 4 = 48 and 300 - 48 - 4 - 12 leaves 236. The panes then span 2 to 238 and 242 to 286.
// In a narrow bar the stretching pane shrinks to zero, not below.
void CStatusBar::Layout() {
  CRect rc;
  GetClientRect(&rc);
  int fixed = 0, stretch = -1;
  for (int i = 0; i < GetCount(); ++i) {
    if (m_panes[(size_t)i].style & SBPS_STRETCH) stretch = i;
    else fixed += m_panes[(size_t)i].width + 2 * kPaneGap + 4;
  }
  int x = rc.left + kPaneGap;
  int avail = rc.Width() - fixed - 2 * kPaneGap - 12;   // room for the size grip
  for (int i = 0; i < GetCount(); ++i) {
    Pane& p = m_panes[(size_t)i];
    int w = i == stretch ? std::max(0, avail) : p.width + 4;
    p.rect = CRect(x, rc.top + m_rectBorders.top, x + w, rc.bottom);
    x += w + 2 * kPaneGap;
  }
}

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  return CSize(stretch ? 32767 : 200, m_cyBar);
}

// The window's text is the text of pane 0. A size message lays out the panes and still goes on to
// the base class.
BOOL CStatusBar::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_SIZE) Layout();
  if (msg == WM_SETTEXT) {
    SetPaneText(0, (LPCSTR)l);
    *result = TRUE;
    return TRUE;
  }
  if (msg == WM_GETTEXTLENGTH) {
    *result = GetPaneText(0).GetLength();
    return TRUE;
  }
  return CControlBar::OnWndMsg(msg, w, l, result);
}

void CStatusBar::DoPaint(CDC* pdc) {
  CDC& dc = *pdc;
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(rc.left, rc.top, rc.Width(), 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  CFont* old = nullptr;
  if (HFONT f = AfxGetFontHandle()) old = dc.SelectObject(CFont::FromHandle(f));
  for (auto& p : m_panes) {
    CRect r = p.rect;
    if (!(p.style & SBPS_NOBORDERS)) dc.Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    // A disabled pane keeps its frame and only its text is left out, which is how Enable(FALSE)
    // blanks an indicator.
    if (p.style & SBPS_DISABLED) continue;
    r.DeflateRect(3, 1);
    dc.DrawText(p.text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (old) dc.SelectObject(old);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  CStatusCmdUI ui;
  ui.m_pBar = this;
  for (int i = 0; i < GetCount(); ++i) {
    if (m_panes[(size_t)i].id == ID_SEPARATOR) continue;
    ui.m_nID = m_panes[(size_t)i].id;
    // Tells the CStatusCmdUI calls made during DoUpdate which pane to change.
    ui.m_nIndex = (UINT)i;
    // Indicators without a handler keep their state: they show fixed text.
    ui.DoUpdate(target, FALSE);
  }
}

void CStatusCmdUI::Enable(BOOL on) {
  m_bEnabled = on;
  m_bEnableChanged = TRUE;
  // Clears the one bit and sets it again if needed, so the pane's other style bits survive.
  UINT s = m_pBar->GetPaneStyle((int)m_nIndex) & ~SBPS_DISABLED;
  if (!on) s |= SBPS_DISABLED;
  m_pBar->SetPaneStyle((int)m_nIndex, s);
}

void CStatusCmdUI::SetCheck(int check) {
  UINT s = m_pBar->GetPaneStyle((int)m_nIndex) & ~SBPS_POPOUT;
  if (check) s |= SBPS_POPOUT;
  m_pBar->SetPaneStyle((int)m_nIndex, s);
}

void CStatusCmdUI::SetText(LPCSTR text) { m_pBar->SetPaneText((int)m_nIndex, text); }
