/*
 * Keeps a list of buttons, gives each a rectangle, paints them and turns mouse clicks into
 * messages. Layout is the one place that computes the rectangles, so the methods that change
 * sizes, styles or the list call it before anything is painted or hit-tested. Painting is split in
 * two: DoPaint draws edges, separators and captions, DoPaintImage the pictures. A click goes to
 * the dock site, or to the parent without one, as WM_COMMAND or a drop-down notification; in the
 * other direction OnUpdateCmdUI lets handlers enable and check the buttons through CToolCmdUI.
 */
#include "CToolBar.h"

#include <QPainter>
#include <algorithm>

#include "AfxGdiImpl.h"
#include "AfxResImpl.h"
#include "CFrameWnd.h"
#include "win32/Resources.h"

namespace {
constexpr int kSeparatorWidth = 8;
constexpr int kGripperWidth = 8;
constexpr int kDropArrowWidth = 11;
}  // namespace

// The four numbers are margins (left, top, right, bottom) between the bar's edge and its buttons,
// not a rectangle with an area.
CToolBar::CToolBar() { m_rectBorders = CRect(1, 2, 1, 2); }

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, CRect(0, 0, 0, 0), id); }

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect borders, UINT id) {
  m_bFlat = (ctrlStyle & TBSTYLE_FLAT) != 0;
  if (!borders.IsRectEmpty()) m_rectBorders = borders;
  return CreateBar(style, parent, id, TOOLBARCLASSNAME);
}

const ResToolBar* AfxFindToolBarResource(UINT id) {
  // The modules are tried in list order and the first one that has the id wins.
  for (HINSTANCE m : AfxResourceModules())
    if (const ResToolBar* tb = ResFindToolBar(m, id)) return tb;
  return nullptr;
}

BOOL CToolBar::LoadToolBar(UINT id) {
  const ResToolBar* tb = AfxFindToolBarResource(id);
  if (!tb) return FALSE;
  // A missing bitmap stops here, before sizes and buttons are touched, so the bar keeps its former
  // ones.
  if (!LoadBitmap(id)) return FALSE;
  // The 7 extra pixels leave room for edge and padding: a 16 by 15 image gives a 23 by 22 button,
  // the same as the member defaults.
  SetSizes(CSize(tb->cxButton + 7, tb->cyButton + 7), CSize(tb->cxButton, tb->cyButton));
  return SetButtons(tb->pIds, tb->nIds);
}

BOOL CToolBar::LoadBitmap(UINT id) {
  QImage img;
  if (!AfxFindBitmapResource(MAKEINTRESOURCE(id), &img)) return FALSE;
  m_images = img.convertToFormat(QImage::Format_ARGB32);
  // Its own drawing for screens of twice the resolution, used only when it
  // covers the same buttons.
  QImage twice;
  // Dropped before the search, so that a double-size strip of an earlier bitmap cannot be paired
  // with the new one.
  m_images2x = QImage();
  if (AfxFindBitmapResource2x(MAKEINTRESOURCE(id), &twice) && twice.width() == 2 * img.width() &&
      twice.height() == 2 * img.height()) {
    m_images2x = twice.convertToFormat(QImage::Format_ARGB32);
    m_images2x.setDevicePixelRatio(2.0);
  }
  Invalidate();
  return TRUE;
}

// Replaces the whole list. The image number advances for real buttons alone, so the ids {A,
// ID_SEPARATOR, B} get the images 0, -1 and 1. With null ids it makes count buttons of id 0, to be
// filled in later through SetButtonInfo.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  m_buttons.clear();
  int image = 0;
  for (int i = 0; i < count; ++i) {
    Button b;
    b.id = ids ? ids[i] : 0;
    if (ids && b.id == ID_SEPARATOR) b.style = TBBS_SEPARATOR;
    else b.image = image++;
    m_buttons.push_back(b);
  }
  Layout();
  return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
  m_sizeButton = button;
  m_sizeImage = image;
  Layout();
}

UINT CToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_buttons[(size_t)index].id : 0;
}

int CToolBar::CommandToIndex(UINT id) const {
  // Separators are passed over because one that reserves room for a control may carry that
  // control's id.
  for (int i = 0; i < GetCount(); ++i)
    if (m_buttons[(size_t)i].id == id && !(m_buttons[(size_t)i].style & TBBS_SEPARATOR)) return i;
  return -1;
}

void CToolBar::GetItemRect(int index, LPRECT r) const {
  *r = index >= 0 && index < GetCount() ? (RECT)m_buttons[(size_t)index].rect : RECT{};
}

UINT CToolBar::GetButtonStyle(int index) const {
  return index >= 0 && index < GetCount() ? m_buttons[(size_t)index].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  // Update handlers set styles over and over, mostly to the value already there; leaving early
  // avoids a new layout and a repaint each time.
  if (index < 0 || index >= GetCount() || m_buttons[(size_t)index].style == style) return;
  m_buttons[(size_t)index].style = style;
  Layout();
  Invalidate(FALSE);
}

BOOL CToolBar::InsertSeparator(int index, int width, UINT id) {
  // Layout reads an image field of zero or less as "use the default width", so such a width could
  // not be stored.
  if (width <= 0) return FALSE;
  if (index < 0 || index > GetCount()) index = GetCount();
  Button b;
  b.id = id;
  b.style = TBBS_SEPARATOR;
  b.image = width;   // a separator's image field is its width
  m_buttons.insert(m_buttons.begin() + index, b);
  Layout();
  Invalidate(FALSE);
  return TRUE;
}

// The pressed, hot and dropped marks are positions in m_buttons. Erasing shifts the buttons behind
// index, so the marks are cleared rather than left pointing at a neighbour.
BOOL CToolBar::DeleteButton(int index) {
  if (index < 0 || index >= GetCount()) return FALSE;
  m_buttons.erase(m_buttons.begin() + index);
  // The images keep their places in the strip: the others keep their image.
  m_nPressed = m_nHot = m_nDropped = -1;
  Layout();
  Invalidate(FALSE);
  return TRUE;
}

// An unknown command gives index -1, which DeleteButton answers with FALSE.
BOOL CToolBar::RemoveButtonOfCommand(UINT id) { return DeleteButton(CommandToIndex(id)); }

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
  id = GetItemID(index);
  style = GetButtonStyle(index);
  image = index >= 0 && index < GetCount() ? m_buttons[(size_t)index].image : -1;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  if (index < 0 || index >= GetCount()) return;
  Button& b = m_buttons[(size_t)index];
  // The new value is complete before it is assigned, so b.text can be read from the button being
  // overwritten. The rectangle is empty until Layout fills it again.
  b = Button{id, style, image, {}, b.text};   // the caption stays
  Layout();
  Invalidate(FALSE);
}

BOOL CToolBar::SetButtonText(int index, LPCSTR text) {
  if (index < 0 || index >= GetCount()) return FALSE;
  m_buttons[(size_t)index].text = text ? text : "";
  Invalidate(FALSE);
  return TRUE;
}

CString CToolBar::GetButtonText(int index) const {
  return index >= 0 && index < GetCount() ? m_buttons[(size_t)index].text : CString();
}

BOOL CToolBar::HasButtonText() const {
  for (const Button& b : m_buttons)
    if (!b.text.IsEmpty()) return TRUE;
  return FALSE;
}

// With the default sizes, 23 by 22 and 16 by 15, the offset is (3, 3). One caption anywhere on the
// bar moves all images up to the top border, so that they stay in line.
CPoint CToolBar::ImageOffset() const {
  return CPoint((m_sizeButton.cx - m_sizeImage.cx) / 2,
                HasButtonText() ? m_rectBorders.top : (m_sizeButton.cy - m_sizeImage.cy) / 2);
}

// The index must be valid; it is not checked here. The text box starts one pixel below the image,
// and the context's background mode and text colour are put back afterwards.
void CToolBar::DrawButtonText(CDC* dc, int index, BOOL pressed) {
  const Button& b = m_buttons[(size_t)index];
  if (b.text.IsEmpty()) return;
  const int d = pressed ? 1 : 0;
  CRect r(b.rect.left + 3 + d, b.rect.top + ImageOffset().y + m_sizeImage.cy + 1 + d, b.rect.right - 3 + d,
          b.rect.bottom - 3 + d);
  int oldMode = dc->SetBkMode(TRANSPARENT);
  COLORREF oldColor = dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  dc->DrawText(b.text, &r, DT_CENTER | DT_VCENTER | DT_NOCLIP);
  dc->SetTextColor(oldColor);
  dc->SetBkMode(oldMode);
}

void CToolBar::SetFlat(BOOL flat) {
  m_bFlat = flat;
  Invalidate(FALSE);
}

// Walks the list once, moving x along a row or y down a column. With a gripper and the default
// margins a row starts at x = 1 + 8 = 9, so two 23-pixel buttons take 9 to 32 and 32 to 55. A
// hidden button gets an empty rectangle and uses no room. PlaceControls comes last because it
// relies on the finished rectangles.
void CToolBar::Layout() {
  // Docked bars with a gripper start after it; a floating bar's caption is its handle.
  m_nGripper = (m_dwStyle & CBRS_GRIPPER) && !IsFloating() ? kGripperWidth : 0;
  bool horz = IsHorz() || IsFloating();
  int x = m_rectBorders.left + (horz ? m_nGripper : 0), y = m_rectBorders.top + (horz ? 0 : m_nGripper);
  for (auto& b : m_buttons) {
    if (b.style & TBBS_HIDDEN) {
      b.rect = CRect();
      continue;
    }
    bool sep = b.style & TBBS_SEPARATOR;
    // A separator's image field is its width (a control placed on the bar).
    int sepWidth = sep && b.image > 0 ? b.image : kSeparatorWidth;
    // A separator has its own width along the bar and the full button size across it.
    int w = sep ? (horz ? sepWidth : m_sizeButton.cx) : m_sizeButton.cx;
    // A button of 23 pixels with an arrow becomes 34 wide.
    if (!sep && (b.style & TBSTYLE_DROPDOWN) && (m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS)) w += kDropArrowWidth;
    int h = sep ? (horz ? m_sizeButton.cy : sepWidth) : m_sizeButton.cy;
    b.rect = CRect(x, y, x + w, y + h);
    if (horz) x += w;
    else y += h;
  }
  PlaceControls();
}

// Lays the bar out for the asked direction and measures the result. The direction is written into
// m_dwStyle first, because Layout reads it from there, and it stays there after the call. A docked
// bar that already lies in that direction keeps its side, so one at the bottom is not moved to the
// top.
CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  DWORD keep = m_dwStyle;
  if (!IsFloating()) {
    m_dwStyle &= ~CBRS_ORIENT_HORZ & ~CBRS_ORIENT_VERT;
    m_dwStyle |= horz ? (keep & CBRS_ORIENT_HORZ ? keep & CBRS_ORIENT_HORZ : CBRS_ALIGN_TOP)
                      : (keep & CBRS_ORIENT_VERT ? keep & CBRS_ORIENT_VERT : CBRS_ALIGN_LEFT);
  }
  Layout();
  CSize size(m_rectBorders.left + m_rectBorders.right, m_rectBorders.top + m_rectBorders.bottom);
  int along = 0;
  // Hidden buttons add nothing, as their rectangles are empty. Three default buttons with a
  // gripper in a row give 69 + 8 + 2 = 79 wide and 22 + 4 = 26 high.
  for (auto& b : m_buttons) along += horz ? b.rect.Width() : b.rect.Height();
  along += m_nGripper;
  if (horz) {
    size.cx += along;
    size.cy += m_sizeButton.cy;
    if (stretch) size.cx = 32767;
  } else {
    size.cy += along;
    size.cx += m_sizeButton.cx;
    if (stretch) size.cy = 32767;
  }
  return size;
}

CSize CToolBar::CalcDynamicLayout(int length, DWORD mode) {
  if (mode & (LM_HORZDOCK | LM_VERTDOCK)) return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZDOCK) != 0);
  // Floating: one row.
  return CalcFixedLayout(FALSE, TRUE);
}

// Disabled buttons are found as well, so a caller that must not act on them has to test the style
// itself.
int CToolBar::HitTest(CPoint p) const {
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = m_buttons[(size_t)i];
    if (!(b.style & (TBBS_SEPARATOR | TBBS_HIDDEN)) && b.rect.PtInRect(p)) return i;
  }
  return -1;
}

DWORD CToolBar::SetExtendedStyle(DWORD exStyle) {
  const DWORD old = m_dwExStyle;
  m_dwExStyle = exStyle;
  // The arrows widen the drop-down buttons, so the rectangles behind them move too.
  Layout();
  Invalidate(FALSE);
  return old;
}

CRect CToolBar::GetDropArrowRect(int index) const {
  if (index < 0 || index >= GetCount()) return CRect();
  const Button& b = m_buttons[(size_t)index];
  if (!(b.style & TBSTYLE_DROPDOWN) || !(m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS)) return CRect();
  return CRect(b.rect.right - kDropArrowWidth, b.rect.top, b.rect.right, b.rect.bottom);
}

void CToolBar::OnLButtonDown(UINT, CPoint p) {
  int i = HitTest(p);
  if (i < 0 || (m_buttons[(size_t)i].style & TBBS_DISABLED)) return;
  const Button& b = m_buttons[(size_t)i];
  const BOOL arrows = (m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS) != 0;
  // Without drawn arrows the whole button drops its menu. With them just the arrow part does, and
  // the rest acts as an ordinary button.
  if ((b.style & TBSTYLE_DROPDOWN) && (!arrows || GetDropArrowRect(i).PtInRect(p))) {
    // The owner drops the button's menu; the button stays down meanwhile.
    NMTOOLBAR nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    nm.hdr.code = TBN_DROPDOWN;
    nm.iItem = (int)b.id;
    nm.rcButton = b.rect;
    // Marked before the message goes out, since SendMessage returns only when the handler is done.
    // Id and rectangle were copied into nm, and b is not used after the call, so the handler may
    // change the buttons.
    m_nDropped = i;
    Invalidate(FALSE);
    if (CWnd* target = m_pDockSite ? (CWnd*)m_pDockSite : GetParent())
      target->SendMessage(WM_NOTIFY, (WPARAM)nm.hdr.idFrom, (LPARAM)&nm);
    m_nDropped = -1;
    Invalidate(FALSE);
    return;
  }
  m_nPressed = i;
  // With the capture the bar also gets the button-up when the mouse has left it, so m_nPressed is
  // cleared in that case too.
  SetCapture();
  Invalidate(FALSE);
}

void CToolBar::OnLButtonUp(UINT, CPoint p) {
  // The mark is taken and cleared before the command is sent, so a handler that runs its own
  // message loop finds no button still pressed.
  int i = m_nPressed;
  m_nPressed = -1;
  if (GetCapture() == this) ReleaseCapture();
  Invalidate(FALSE);
  // Letting go over another place cancels the click.
  if (i < 0 || HitTest(p) != i) return;
  UINT id = m_buttons[(size_t)i].id;
  if (CWnd* target = m_pDockSite ? (CWnd*)m_pDockSite : GetParent()) target->SendMessage(WM_COMMAND, id, (LPARAM)m_hWnd);
}

void CToolBar::OnMouseMove(UINT, CPoint p) {
  int hot = HitTest(p);
  // Repaints when the button under the mouse changes, not at each mouse move.
  if (hot != m_nHot) {
    m_nHot = hot;
    Invalidate(FALSE);
  }
}

void CToolBar::DoPaint(CDC* pdc) {
  CRect rc;
  GetClientRect(&rc);
  {
    CDC& dc = *pdc;
    DrawBorders(&dc, rc);
    if (m_nGripper) {
      bool horz = IsHorz();
      int x = horz ? m_rectBorders.left + 2 : rc.left + 2, y = horz ? rc.top + 1 : m_rectBorders.top + 2;
      if (horz) dc.Draw3dRect(x, y, 3, rc.Height() - 2, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
      else dc.Draw3dRect(x, y, rc.Width() - 4, 3, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    for (int i = 0; i < GetCount(); ++i) {
      const Button& b = m_buttons[(size_t)i];
      if (b.style & TBBS_HIDDEN) continue;
      if (b.style & TBBS_SEPARATOR) {
        if (IsHorz() || IsFloating())
          dc.Draw3dRect(b.rect.left + 3, b.rect.top + 1, 2, b.rect.Height() - 2, GetSysColor(COLOR_BTNSHADOW),
                        GetSysColor(COLOR_BTNHIGHLIGHT));
        else
          dc.Draw3dRect(b.rect.left + 1, b.rect.top + 3, b.rect.Width() - 2, 2, GetSysColor(COLOR_BTNSHADOW),
                        GetSysColor(COLOR_BTNHIGHLIGHT));
        continue;
      }
      // Checked and dropped buttons share the sunken edge of a pressed one. Of the others, those
      // on a flat bar show a raised edge just while the mouse is over them.
      bool pressed = i == m_nPressed || i == m_nDropped || (b.style & TBBS_CHECKED);
      bool hot = i == m_nHot && !(b.style & TBBS_DISABLED);
      if (b.style & TBBS_CHECKED) dc.FillSolidRect(&b.rect, GetSysColor(COLOR_BTNHIGHLIGHT));
      if (pressed) dc.Draw3dRect(&b.rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
      else if (!m_bFlat || hot) dc.Draw3dRect(&b.rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
      const CRect arrow = GetDropArrowRect(i);
      if (!arrow.IsRectEmpty()) {
        // The arrow part: a divider and a small downward triangle.
        if (pressed || !m_bFlat || hot)
          dc.Draw3dRect(arrow.left, arrow.top + 1, 1, arrow.Height() - 2, GetSysColor(COLOR_BTNSHADOW),
                        GetSysColor(COLOR_BTNSHADOW));
        const COLORREF ink = GetSysColor((b.style & TBBS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
        const int cx = arrow.left + arrow.Width() / 2 + 1, cy = arrow.top + arrow.Height() / 2;
        // Three rows of 5, 3 and 1 pixels, each starting one pixel further right, make the
        // downward triangle.
        for (int k = 0; k < 3; k++) dc.FillSolidRect(cx - 2 + k, cy - 1 + k, 5 - 2 * k, 1, ink);
      }
      DrawButtonText(&dc, i, pressed);
    }
  }
}

void CToolBar::DoPaintImage(QImage* img) {
  // The images, with a painter of the backing image itself.
  QPainter p(img);
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = m_buttons[(size_t)i];
    // A separator's image field may hold a width, so it must not be used as a position in the
    // strip.
    if (b.image < 0 || (b.style & (TBBS_SEPARATOR | TBBS_HIDDEN)) || m_images.isNull()) continue;
    QRect src(b.image * m_sizeImage.cx, 0, m_sizeImage.cx, m_sizeImage.cy);
    // Skips a button whose picture would run past the strip: in one 48 pixels wide, image 3 would
    // cover 48 to 63.
    if (src.right() >= m_images.width()) continue;
    // On an image of twice the resolution the strip's own drawing at that size.
    QImage glyph = m_images2x.isNull() || img->devicePixelRatio() != 2.0
                       ? m_images.copy(src)
                       : m_images2x.copy(src.x() * 2, src.y() * 2, src.width() * 2, src.height() * 2);
    // A ratio of 2 makes a 32 by 30 glyph cover 16 by 15 painter units, the size of the normal
    // one.
    if (glyph.width() > src.width()) glyph.setDevicePixelRatio(2.0);
    bool pressed = i == m_nPressed || (b.style & TBBS_CHECKED);
    const CPoint at = ImageOffset();
    int x = b.rect.left + at.x + (pressed ? 1 : 0);
    int y = b.rect.top + at.y + (pressed ? 1 : 0);
    if (b.style & TBBS_DISABLED) {
      // Disabled: the image's shape, embossed in the shadow colour.
      QImage shape = glyph;
      for (int yy = 0; yy < shape.height(); ++yy)
        for (int xx = 0; xx < shape.width(); ++xx) {
          QRgb c = shape.pixel(xx, yy);
          // The brightness is a weighted mean from 0 to 255. Light pixels above 192 count as
          // background and vanish, as do mostly transparent ones: yellow (226) disappears while
          // red (76) turns grey.
          int lum = (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100;
          shape.setPixel(xx, yy, qAlpha(c) < 128 || lum > 192 ? qRgba(0, 0, 0, 0) : qRgba(128, 128, 128, 255));
        }
      if (m_bEmbossDisabled) {
        // Embossed: the shape in the highlight colour one pixel down and
        // right, then in the shadow colour on top.
        QImage hi = shape, sh = shape;
        QColor h = AfxQColor(GetSysColor(COLOR_BTNHIGHLIGHT)), s = AfxQColor(GetSysColor(COLOR_BTNSHADOW));
        for (int yy = 0; yy < shape.height(); ++yy)
          for (int xx = 0; xx < shape.width(); ++xx)
            if (qAlpha(shape.pixel(xx, yy))) {
              hi.setPixelColor(xx, yy, h);
              sh.setPixelColor(xx, yy, s);
            }
        p.drawImage(x + 1, y + 1, hi);
        p.drawImage(x, y, sh);
      } else {
        p.drawImage(x, y, shape);
      }
    } else {
      p.drawImage(x, y, glyph);
    }
  }
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  // One object serves all buttons in turn; m_nIndex tells Enable and SetCheck which of them to
  // change.
  CToolCmdUI ui;
  ui.m_pBar = this;
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = m_buttons[(size_t)i];
    if (b.style & TBBS_SEPARATOR) continue;
    ui.m_nID = b.id;
    ui.m_nIndex = (UINT)i;
    ui.DoUpdate(target, disableIfNoHandler);
  }
}

void CToolCmdUI::Enable(BOOL on) {
  m_bEnabled = on;
  m_bEnableChanged = TRUE;
  // Changes the one bit and leaves the rest of the style, such as the check mark, as it was.
  UINT s = m_pBar->GetButtonStyle((int)m_nIndex) & ~TBBS_DISABLED;
  if (!on) s |= TBBS_DISABLED;
  m_pBar->SetButtonStyle((int)m_nIndex, s);
}

void CToolCmdUI::SetCheck(int check) {
  m_nCheck = check;
  // Both marks are cleared first because they exclude each other: 1 means checked, 2 undetermined,
  // and other values leave the button unchecked. TBBS_CHECKBOX is set in each case, even for 0.
  UINT s = m_pBar->GetButtonStyle((int)m_nIndex) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
  if (check == 1) s |= TBBS_CHECKED;
  else if (check == 2) s |= TBBS_INDETERMINATE;
  m_pBar->SetButtonStyle((int)m_nIndex, s | TBBS_CHECKBOX);
}
