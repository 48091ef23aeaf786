/*
 * Paints the pages' backgrounds and lets controls look transparent. A COffscreenPaint gathers a
 * control's drawing in memory, CopyParentBackground can fill it with the parent's pixels first,
 * and the destructor puts the result on the window. PaintPageBackground chooses between flat fill
 * and gradient by a colour count such as DisplayColourCount returns.
 */
#include "PageDrawing.h"

#include <cstring>

#include "PlugInModule.h"
#include "afx/AfxRes.h"

void FillVerticalGradient(CDC* dc, const CRect& r, COLORREF top, COLORREF bottom) {
  const COLORREF oldBk = dc->GetBkColor();
  const int h = r.Height();
  // From 200 to 160 over h = 10, row 9 gets 200 + MulDiv(-40, 9, 10) = 164, so the bottom colour
  // itself is not quite reached. An empty rectangle skips the loop, which keeps h = 0 from being a
  // divisor.
  auto channel = [&](int a, int b, int i) { return a + MulDiv(b - a, i, h); };
  for (int i = 0; i < h; i++) {
    const COLORREF c = RGB(channel(GetRValue(top), GetRValue(bottom), i), channel(GetGValue(top), GetGValue(bottom), i),
                           channel(GetBValue(top), GetBValue(bottom), i));
    CBrush row(c);
    CRect line(r.left, r.top + i, r.right, r.top + i + 1);
    dc->FillRect(&line, &row);
  }
  dc->SetBkColor(oldBk);
}

long long DisplayColourCount() {
  CDC display;
  display.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  const int bits = display.GetDeviceCaps(PLANES) * display.GetDeviceCaps(BITSPIXEL);
  // 8 bits give 256, which PaintPageBackground still fills flat; 16 bits give 65536 and the
  // gradient.
  return bits >= 31 ? (1LL << 31) : (1LL << bits);
}

void PaintPageBackground(CDC* dc, const CRect& client, long long colours) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (colours <= 256) {
    dc->FillSolidRect(&client, face);
    return;
  }
  const COLORREF bottom = RGB((int)(GetRValue(face) * 0.8), (int)(GetGValue(face) * 0.8), (int)(GetBValue(face) * 0.8));
  FillVerticalGradient(dc, client, face, bottom);
}

char LabelMnemonic(const char* label) {
  const char* amp = label ? std::strchr(label, '&') : nullptr;
  return amp && amp[1] ? amp[1] : ' ';
}

void CopyParentBackground(CWnd* control, CDC* dc) {
  CRect rc;
  control->GetClientRect(&rc);
  CWnd* parent = control->GetParent();
  if (!parent) {
    dc->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    return;
  }
  CRect at = rc;
  control->MapWindowPoints(parent, &at);
  // The pixels are read from the parent's window, so the parent must have painted before its
  // control does.
  CClientDC under(parent);
  dc->BitBlt(0, 0, rc.Width(), rc.Height(), &under, at.left, at.top, SRCCOPY);
}

COffscreenPaint::COffscreenPaint(CWnd* control) : m_paint(control) {
  control->GetClientRect(&m_client);
  CreateCompatibleDC(&m_paint);
  m_bitmap.CreateCompatibleBitmap(&m_paint, m_client.Width(), m_client.Height());
  m_pOld = SelectObject(&m_bitmap);
}

COffscreenPaint::~COffscreenPaint() {
  m_paint.BitBlt(0, 0, m_client.Width(), m_client.Height(), this, 0, 0, SRCCOPY);
  // The bitmap must leave the DC here: m_bitmap is destroyed before the CDC base, and a bitmap
  // still selected cannot be deleted.
  SelectObject(m_pOld);
}

CRect ChildRect(const CWnd* parent, int id) {
  CRect r(0, 0, 0, 0);
  if (CWnd* item = parent->GetDlgItem(id)) {
    item->GetWindowRect(&r);
    parent->ScreenToClient(&r);
  }
  return r;
}

void UseLibraryWindowClass(CREATESTRUCT& cs, const char* name) {
  WNDCLASS wc{};
  // A class already registered under this name is reused, so later controls of the same kind skip
  // the registration.
  if (!GetClassInfo(PlugInInstance(), name, &wc)) {
    wc = WNDCLASS{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = PlugInInstance();
    wc.lpszClassName = name;
    if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
  }
  cs.lpszClass = name;
}
