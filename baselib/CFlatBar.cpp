/*
 * Draws a tool bar's flat look by hand while the bar is flat and the common controls are too old
 * for it; otherwise painting and command updates go to CToolBar. A mouse move marks the hot button
 * and invalidates what changed; a timer takes the mark away once the pointer has left the window,
 * since no further move need arrive then. Painting asks for the pointer's position itself and does
 * not use the mark. Command updates store styles silently, and the bar then invalidates the
 * buttons that differ.
 */
#include "CFlatBar.h"

#include <cstring>

#include "win32/Win32Module.h"

namespace {
BOOL g_bEmulated = TRUE;                  // can only go from TRUE to FALSE
DLLGETVERSIONPROC g_probe = nullptr;      // a test's answer in place of the library's
constexpr UINT kHotTimerMs = 250;
}  // namespace

void CFlatBar::SetComCtlVersionProbeForTest(DLLGETVERSIONPROC probe) {
  g_probe = probe;
  g_bEmulated = TRUE;
}

// The outputs are written only on success. A library loaded here stays loaded until its function
// has answered and is then freed; a failing answer, whatever its code, becomes E_FAIL.
HRESULT CFlatBar::GetComCtlVersion(DWORD* major, DWORD* minor) {
  if (!major || !minor) return E_INVALIDARG;
  DLLGETVERSIONPROC get = g_probe;
  HMODULE lib = nullptr;
  if (!get) {
    lib = LoadLibrary("comctl32.dll");
    if (!lib) return E_FAIL;
    get = (DLLGETVERSIONPROC)GetProcAddress(lib, "DllGetVersion");
    if (!get) {
      FreeLibrary(lib);
      *major = 4;
      *minor = 0;
      return S_OK;
    }
  }
  DLLVERSIONINFO info{};
  info.cbSize = sizeof info;
  HRESULT hr = get(&info);
  if (SUCCEEDED(hr)) {
    *major = info.dwMajorVersion;
    *minor = info.dwMinorVersion;
  } else {
    hr = E_FAIL;
  }
  if (lib) FreeLibrary(lib);
  return hr;
}

// While the flag is TRUE each call asks for the version again, so a failed query keeps the
// emulation on. Version 4.70 emulates; 4.71 and 5.0 do not, and end the asking.
BOOL CFlatBar::IsFlatEmulated() {
  DWORD major = 0, minor = 0;
  if (g_bEmulated && SUCCEEDED(GetComCtlVersion(&major, &minor)) && (major > 4 || (major == 4 && minor >= 71)))
    g_bEmulated = FALSE;
  return g_bEmulated;
}

CFlatBar::CFlatBar() {
  m_bFlat = TRUE;
  m_bEmbossDisabled = TRUE;
  ReadColors();
  RecalcImageOffset();
  LOGFONT lf{};
  CFont* gui = CFont::FromHandle((HFONT)GetStockObject(DEFAULT_GUI_FONT));
  if (!gui || !gui->GetLogFont(&lf)) {
    CFont* sys = CFont::FromHandle((HFONT)GetStockObject(SYSTEM_FONT));
    if (sys) sys->GetLogFont(&lf);
    // Reached only without a usable GUI font: weight and face are replaced, the other fields keep
    // what the system font gave.
    lf.lfWeight = 400;
    strcpy(lf.lfFaceName, "MS Sans Serif");
  }
  lf.lfHeight = 6;
  lf.lfWidth = 0;
  m_font.CreateFontIndirect(&lf);
}

CFlatBar::~CFlatBar() { m_font.DeleteObject(); }

void CFlatBar::ReadColors() {
  m_clrBtnFace = GetSysColor(COLOR_BTNFACE);
  m_clrBtnHilite = GetSysColor(COLOR_BTNHIGHLIGHT);
  m_clrBtnShadow = GetSysColor(COLOR_BTNSHADOW);
  m_clrBtnLight = GetSysColor(COLOR_3DLIGHT);
  // A pressed button that is not hot is filled with the light colour. If that equalled the face
  // colour the fill would not show, so the highlight takes its place.
  if (m_clrBtnLight == m_clrBtnFace) m_clrBtnLight = m_clrBtnHilite;
}

void CFlatBar::RecalcImageOffset() { m_ptImageOffset = ImageOffset(); }

int CFlatBar::OnCreate(LPCREATESTRUCT cs) {
  if (CToolBar::OnCreate(cs) == -1) return -1;
  // A bar is created flat; SetFlat changes the look afterwards.
  m_bFlat = TRUE;
  return 0;
}

void CFlatBar::SetFlat(BOOL flat) {
  if (flat == m_bFlat) return;
  if (!IsFlatEmulated()) {
    CToolBar::SetFlat(flat);
    return;
  }
  m_bFlat = flat;
  if (m_hWnd) Invalidate(TRUE);
}

// An index out of range is ignored. The caller has to invalidate the button, as OnUpdateCmdUI does
// after its updates.
void CFlatBar::StoreButtonStyle(int index, UINT style) {
  if (index >= 0 && index < GetCount()) m_buttons[(size_t)index].style = style;
}

void CFlatBarCmdUI::Enable(BOOL on) {
  m_bEnabled = on;
  m_bEnableChanged = TRUE;
  UINT s = m_pBar->GetButtonStyle((int)m_nIndex) & ~TBBS_DISABLED;
  if (!on) s |= TBBS_DISABLED;
  m_pBar->StoreButtonStyle((int)m_nIndex, s);
}

void CFlatBarCmdUI::SetCheck(int check) {
  m_nCheck = check;
  UINT old = m_pBar->GetButtonStyle((int)m_nIndex);
  UINT s = old & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
  if (check == 1) s |= TBBS_CHECKED;
  else if (check == 2) s |= TBBS_INDETERMINATE;
  // Even check 0 turns a plain button into a check box, unless it belongs to a group. Check 2 on a
  // plain button gives TBBS_INDETERMINATE together with TBBS_CHECKBOX.
  if (!(s & (TBBS_CHECKBOX | TBBS_GROUP))) s |= TBBS_CHECKBOX;
  if (s != old) m_pBar->StoreButtonStyle((int)m_nIndex, s);
}

void CFlatBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  if (!Emulating()) {
    CToolBar::OnUpdateCmdUI(target, disableIfNoHandler);
    return;
  }
  // The styles are noted before any handler runs, so a change that is undone within the same pass
  // costs no redraw.
  std::vector<UINT> before;
  for (int i = 0; i < GetCount(); ++i) before.push_back(GetButtonStyle(i));
  CFlatBarCmdUI ui;
  ui.m_pBar = this;
  for (int i = 0; i < GetCount(); ++i) {
    if (GetButtonStyle(i) & TBBS_SEPARATOR) continue;
    ui.m_nID = GetItemID(i);
    ui.m_nIndex = (UINT)i;
    // One object serves all the buttons: a flag left over from the previous button would keep
    // DoUpdate from disabling this one for want of a handler.
    ui.m_bEnableChanged = FALSE;
    // The bar's own handlers come first; the target is asked only when they leave the command
    // unhandled.
    if (!OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) ui.DoUpdate((CCmdTarget*)target, disableIfNoHandler);
  }
  UpdateDialogControls((CCmdTarget*)target, disableIfNoHandler);
  for (int i = 0; i < GetCount(); ++i)
    if (GetButtonStyle(i) != before[(size_t)i]) {
      CRect r;
      GetItemRect(i, &r);
      InvalidateRect(&r, TRUE);
    }
}

void CFlatBar::DrawSeparator(CDC* dc, const CRect& r) {
  if (r.Width() > 8) return;   // wider separators carry controls
  if (IsHorz() || IsFloating()) {
    // Centres a line of two pixel columns, shadow then highlight: a separator from 100 to 108
    // gives x = 103 and fills columns 103 and 104.
    int x = (r.left + r.right) / 2 - 1;
    dc->Draw3dRect(x, r.top, 2, r.Height(), m_clrBtnShadow, m_clrBtnHilite);
  } else {
    dc->Draw3dRect(r.left - m_sizeButton.cx, r.bottom + 1, m_sizeButton.cx, 2, m_clrBtnShadow, m_clrBtnHilite);
  }
}

void CFlatBar::DrawGripper(CDC* dc) {
  if ((m_dwStyle & CBRS_FLOATING) || IsFloating() || !(m_dwDockStyle & CBRS_ALIGN_ANY) || !m_nGripper) return;
  CRect rc;
  GetClientRect(&rc);
  // The bar draws its own edges here: the ridges lie in the gripper's strip
  // at the bar's leading edge, 4 pixels in from its other sides.
  if (IsHorz()) {
    // Two raised ridges of 3 pixels each lie side by side, so the gripper takes 6 pixels from the
    // border's inner edge.
    int x = m_rectBorders.left;
    dc->Draw3dRect(x, rc.top + 4, 3, rc.Height() - 8, m_clrBtnHilite, m_clrBtnShadow);
    dc->Draw3dRect(x + 3, rc.top + 4, 3, rc.Height() - 8, m_clrBtnHilite, m_clrBtnShadow);
  } else {
    int y = m_rectBorders.top;
    dc->Draw3dRect(rc.left + 4, y, rc.Width() - 8, 3, m_clrBtnHilite, m_clrBtnShadow);
    dc->Draw3dRect(rc.left + 4, y + 3, rc.Width() - 8, 3, m_clrBtnHilite, m_clrBtnShadow);
  }
}

void CFlatBar::DoPaint(CDC* dc) {
  if (!Emulating()) {
    CToolBar::DoPaint(dc);
    return;
  }
  CRect rc;
  GetClientRect(&rc);
  DrawBorders(dc, rc);
  DrawGripper(dc);
  RecalcImageOffset();
  POINT cur;
  GetCursorPos(&cur);
  ScreenToClient(&cur);
  for (int i = 0; i < GetCount(); ++i) {
    UINT style = GetButtonStyle(i);
    CRect r;
    GetItemRect(i, &r);
    if (style & TBBS_HIDDEN) continue;
    if (style & TBBS_SEPARATOR) {
      if (!((style & TBBS_WRAPPED) && IsFloating())) DrawSeparator(dc, r);
      continue;
    }
    bool pressed = (style & (TBBS_CHECKED | TBBS_PRESSED)) || i == m_nPressed;
    bool enabled = !(style & TBBS_DISABLED);
    // Taken from the pointer and not from m_nHotButton, so a repaint from any other cause also
    // shows the right button as hot.
    bool hot = r.PtInRect(cur) != FALSE;
    COLORREF back = pressed && !hot ? m_clrBtnLight : m_clrBtnFace;
    dc->FillSolidRect(&r, back);
    if (pressed) {
      dc->Draw3dRect(&r, m_clrBtnShadow, m_clrBtnHilite);
      if (!hot) {
        // A ring in the face colour parts the sunken edge from the light fill; a hot button is
        // filled with the face colour already and needs none.
        CRect in = r;
        in.DeflateRect(1, 1);
        dc->Draw3dRect(&in, m_clrBtnFace, m_clrBtnFace);
      }
    } else if (enabled) {
      dc->Draw3dRect(&r, hot ? m_clrBtnHilite : m_clrBtnFace, hot ? m_clrBtnShadow : m_clrBtnFace);
    }
    CFont* oldFont = dc->SelectObject(&m_font);
    DrawButtonText(dc, i, pressed);
    dc->SelectObject(oldFont);
  }
}

void CFlatBar::DoPaintImage(QImage* image) {
  // The images follow the button's state (pressed ones one pixel down and
  // right, disabled ones embossed) whichever look paints the faces.
  CToolBar::DoPaintImage(image);
}

void CFlatBar::OnMouseMove(UINT flags, CPoint p) {
  if (Emulating()) {
    int old = m_nHotButton;
    m_nHotButton = -1;
    for (int i = 0; i < GetCount(); ++i) {
      UINT style = GetButtonStyle(i);
      if (style & (TBBS_SEPARATOR | TBBS_DISABLED | TBBS_HIDDEN)) continue;
      CRect r;
      GetItemRect(i, &r);
      if (r.PtInRect(p)) {
        // Only entering and leaving redraw: a move from button 2 to button 3 invalidates both, a
        // move within button 3 neither.
        if (i != old) InvalidateRect(&r, FALSE);
        m_nHotButton = i;
      } else if (i == old) {
        InvalidateRect(&r, FALSE);
      }
    }
    // Each move restarts the period, so the timer first fires 250 ms after the last move.
    KillTimer(m_nTimer);
    m_nTimer = SetTimer(1, kHotTimerMs);
  }
  CToolBar::OnMouseMove(flags, p);
}

void CFlatBar::OnTimer(UINT_PTR id) {
  if (id != m_nTimer) {
    CToolBar::OnTimer(id);
    return;
  }
  if (m_nHotButton < 0) return;
  POINT cur;
  GetCursorPos(&cur);
  CRect win;
  GetWindowRect(&win);
  // Both are in screen coordinates. While the pointer is inside the window the timer runs on, and
  // OnMouseMove alone changes the mark.
  if (!win.PtInRect(cur)) {
    CRect r;
    GetItemRect(m_nHotButton, &r);
    InvalidateRect(&r, FALSE);
    m_nHotButton = -1;
    KillTimer(m_nTimer);
  }
}

BOOL CFlatBar::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_SYSCOLORCHANGE) {
    ReadColors();
    Invalidate(TRUE);
    *result = 0;
    return TRUE;
  }
  return CToolBar::OnWndMsg(msg, w, l, result);
}
