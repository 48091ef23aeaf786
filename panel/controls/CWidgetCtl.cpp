#include "CWidgetCtl.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <utility>

#include "CDC.h"
#include "CGdiObject.h"
#include "CPanelShared.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtlFactory.h"

namespace {
WIDGETRECT32 ToRecord(const CRect& r) { return {r.left, r.top, r.right, r.bottom}; }
CRect FromRecord(const WIDGETRECT32& r) { return CRect(r.left, r.top, r.right, r.bottom); }
}  // namespace

CWidgetCtl::CWidgetCtl(CWidget* pWidget)
    : m_clrFore(CPanelShared::s_clrFace),
      m_clrBack(CPanelShared::s_clrFace),
      m_clrLabel(CPanelShared::s_clrText),
      m_clrValue(CPanelShared::s_clrText),
      m_pWidget(pWidget) {}

CWidgetCtl::~CWidgetCtl() { FreeLabel(); }

CWidgetCtl* CWidgetCtl::Clone(CWidget* pNewOwner) const {
  CWidgetCtlFactory* f = GetFactory();
  CWidgetCtl* c = f ? f->Create(pNewOwner) : nullptr;
  if (c) c->CopyFrom(*this);
  return c;
}

void CWidgetCtl::SetBounds(int x, int y, int w, int h) {
  m_rcFrame.SetRect(x, y, x + w, y + h);
  CWidget::StackChanged();
  // A frame 2 pixels or less across leaves an empty inner rectangle, never
  // an inverted one: strips and body collapse onto it.
  int ix = x + 1, iy = y + 1;
  int iw = std::max(0, w - 2), ih = std::max(0, h - 2);
  m_rcInner.SetRect(ix, iy, ix + iw, iy + ih);
  if (m_bShowValue) {
    int th = CPanelShared::TextHeight(GetValueFont());
    m_rcValue.SetRect(ix, iy, ix + iw, std::min(iy + th, iy + ih));
  } else {
    m_rcValue.SetRect(ix, iy, ix + iw, iy);
  }
  if (m_bShowLabel && m_pszLabel && *m_pszLabel) {
    int th = CPanelShared::TextHeight(GetLabelFont());
    m_rcLabel.SetRect(ix, std::max(iy + ih - th, iy), ix + iw, iy + ih);
  } else {
    m_rcLabel.SetRect(ix, iy + ih, ix + iw, iy + ih);
  }
  // Too low for both strips: the body is the band where they overlap.
  m_rcBody.SetRect(ix, std::min(m_rcValue.bottom, m_rcLabel.top), ix + iw, std::max(m_rcValue.bottom, m_rcLabel.top));
  if (m_bSquareBody) {
    int bw = m_rcBody.Width(), bh = m_rcBody.Height();
    if (bw > bh) {
      m_rcBody.left += (bw - bh) / 2;
      m_rcBody.right -= (bw - bh) / 2;
    } else if (bh > bw) {
      m_rcBody.top += (bh - bw) / 2;
      m_rcBody.bottom -= (bh - bw) / 2;
    }
  }
}

void CWidgetCtl::GetPosition(int* x, int* y) const {
  if (x) *x = m_rcFrame.left;
  if (y) *y = m_rcFrame.top;
}

void CWidgetCtl::GetSize(int* w, int* h) const {
  if (w) *w = m_rcFrame.Width();
  if (h) *h = m_rcFrame.Height();
}

int CWidgetCtl::GetSizeEx(int* w, int* h) const {
  *w = m_rcFrame.Width();
  *h = m_rcFrame.Height();
  return *h;
}

void CWidgetCtl::CopyFrom(const CWidgetCtl& s) {
  m_rcFrame = s.m_rcFrame;
  CWidget::StackChanged();
  m_rcInner = s.m_rcInner;
  m_rcBody = s.m_rcBody;
  m_rcValue = s.m_rcValue;
  m_rcLabel = s.m_rcLabel;
  SetVisible(s.m_bVisible);
  m_bRaised = s.m_bRaised;
  m_bShowLabel = s.m_bShowLabel;
  m_bShowValue = s.m_bShowValue;
  m_bEnabled = s.m_bEnabled;
  m_bCluster = s.m_bCluster;
  m_bRedraw = s.m_bRedraw;
  m_bSquareBody = s.m_bSquareBody;
  m_nMin = s.m_nMin;
  m_nMax = s.m_nMax;
  m_nValue = s.m_nValue;
  m_nReleaseMode = s.m_nReleaseMode;
  m_clrFore = s.m_clrFore;
  m_clrBack = s.m_clrBack;
  m_clrLabel = s.m_clrLabel;
  m_clrValue = s.m_clrValue;
  m_hLabelFont = s.m_hLabelFont;
  m_hValueFont = s.m_hValueFont;
  SetLabelText(s.m_pszLabel);
  SetBounds(s.m_rcFrame.left, s.m_rcFrame.top, s.m_rcFrame.Width(), s.m_rcFrame.Height());
  m_foreBitmap = s.m_foreBitmap;
  m_backBitmap = s.m_backBitmap;
  m_nForeKey = s.m_nForeKey;
  m_nBackKey = s.m_nBackKey;
}

void CWidgetCtl::SetLabelText(LPCSTR text) {
  if (text == m_pszLabel) return;
  FreeLabel();
  if (text && *text) {
    size_t n = strlen(text);
    m_pszLabel = static_cast<LPSTR>(panelpool::Allocate(n + 1));
    memcpy(m_pszLabel, text, n + 1);
  }
}

void CWidgetCtl::FreeLabel() {
  // The label is never changed in place: its length is the block's.
  if (m_pszLabel) panelpool::Free(m_pszLabel, strlen(m_pszLabel) + 1);
  m_pszLabel = nullptr;
}

void CWidgetCtl::GetLabelText(LPSTR buffer, int size) const {
  if (!buffer || size <= 0) return;
  snprintf(buffer, (size_t)size, "%s", GetLabel());
}

void CWidgetCtl::SetVisible(BOOL b) {
  m_bVisible = b ? TRUE : FALSE;
  if (m_pWidget) m_pWidget->UpdateVisibility(m_pWidget->GetParent() ? m_pWidget->GetParent()->IsShown() : TRUE);
}

BOOL CWidgetCtl::IsVisible() const { return m_bVisible && (!m_pWidget || m_pWidget->IsShown()); }

HFONT CWidgetCtl::SetLabelFont(HFONT f) { return std::exchange(m_hLabelFont, f); }
HFONT CWidgetCtl::SetValueFont(HFONT f) { return std::exchange(m_hValueFont, f); }
HFONT CWidgetCtl::GetLabelFont() const { return m_hLabelFont ? m_hLabelFont : CPanelShared::s_hLabelFont; }
HFONT CWidgetCtl::GetValueFont() const { return m_hValueFont ? m_hValueFont : CPanelShared::s_hSmallFont; }

void CWidgetCtl::SetForeBitmap(CSharedBitmap b) {
  m_nForeKey = b.IsValid() ? b.GetKey() : 0;
  m_foreBitmap = std::move(b);
  if (GetKind() == kKindSlider) SetBounds(m_rcFrame.left, m_rcFrame.top, m_rcFrame.Width(), m_rcFrame.Height());
}

void CWidgetCtl::SetBackBitmap(CSharedBitmap b) {
  m_nBackKey = b.IsValid() ? b.GetKey() : 0;
  m_backBitmap = std::move(b);
}

BOOL CWidgetCtl::IsCustomBitmapKey(DWORD key) { return !CWidgetCtlFactory::IsDefaultBitmapKey(key); }

void CWidgetCtl::SaveToRecord(WIDGETRECORD& r) const {
  r.rcFrame = ToRecord(m_rcFrame);
  r.rcInner = ToRecord(m_rcInner);
  r.rcBody = ToRecord(m_rcBody);
  r.rcValue = ToRecord(m_rcValue);
  r.rcLabel = ToRecord(m_rcLabel);
  r.nMin = m_nMin;
  r.nMax = m_nMax;
  r.nCtlValue = m_nValue;
  r.nReleaseMode = (DWORD)m_nReleaseMode;
  r.clrFore = m_clrFore;
  r.clrBack = m_clrBack;
  r.clrLabel = m_clrLabel;
  r.clrValue = m_clrValue;
  IWidgetPanel* panel = WidgetPanelOf(m_pWidget);
  r.nForeBitmapKey = HasForeBitmap() ? (panel ? panel->EnterBitmapForWrite(m_foreBitmap) : m_nForeKey) : 0;
  r.nBackBitmapKey = HasBackBitmap() ? (panel ? panel->EnterBitmapForWrite(m_backBitmap) : m_nBackKey) : 0;
  r.bSquareBody = (DWORD)m_bSquareBody;
  DWORD flags = WIDGETFLAG_WRITTEN;
  if (m_bVisible) flags |= WIDGETFLAG_VISIBLE;
  if (m_bShowLabel) flags |= WIDGETFLAG_SHOWLABEL;
  if (m_bShowValue) flags |= WIDGETFLAG_SHOWVALUE;
  if (m_bRaised) flags |= WIDGETFLAG_RAISED;
  r.nFlags = flags;
  r.bEnabled = (DWORD)m_bEnabled;
}

void CWidgetCtl::LoadFromRecord(const WIDGETRECORD& r) {
  m_nMin = r.nMin;
  m_nMax = r.nMax;
  m_nValue = ClampToRange(r.nCtlValue, m_nMin, m_nMax);
  m_nReleaseMode = (int)r.nReleaseMode;
  m_clrFore = r.clrFore;
  m_clrBack = r.clrBack;
  m_clrLabel = r.clrLabel;
  m_clrValue = r.clrValue;
  m_nForeKey = r.nForeBitmapKey;
  m_nBackKey = r.nBackBitmapKey;
  m_bSquareBody = r.bSquareBody != 0;
  if (r.nFlags & WIDGETFLAG_NEWFORM) {
    SetVisible((r.nFlags & WIDGETFLAG_VISIBLE) != 0);
    m_bShowLabel = (r.nFlags & WIDGETFLAG_SHOWLABEL) != 0;
    m_bShowValue = (r.nFlags & WIDGETFLAG_SHOWVALUE) != 0;
    m_bRaised = (r.nFlags & WIDGETFLAG_RAISED) != 0;
  } else {
    SetVisible(r.nFlags != 0);
  }
  m_bEnabled = r.bEnabled != 0;
  m_rcInner = FromRecord(r.rcInner);
  m_rcBody = FromRecord(r.rcBody);
  m_rcValue = FromRecord(r.rcValue);
  m_rcLabel = FromRecord(r.rcLabel);
  // A frame from a file is brought within the pixels a panel can have, so
  // that no arithmetic of the layout overflows; an inverted one is empty.
  static constexpr LONG kFar = 1 << 24;
  auto pull = [](LONG v) { return std::clamp<LONG>(v, -kFar, kFar); };
  CRect f(pull(r.rcFrame.left), pull(r.rcFrame.top), pull(r.rcFrame.right), pull(r.rcFrame.bottom));
  SetBounds(f.left, f.top, std::max(0, f.Width()), std::max(0, f.Height()));
}

void CWidgetCtl::ResolveBitmaps() {
  IWidgetPanel* panel = WidgetPanelOf(m_pWidget);
  if (m_nForeKey) {
    CSharedBitmap b;
    if (panel && panel->ResolveBitmapKey(m_nForeKey, b)) {
      m_nForeKey = b.IsValid() ? b.GetKey() : 0;
      m_foreBitmap = std::move(b);
    } else {
      m_foreBitmap = {};
      SetForeBitmap(GetDefaultForeBitmap());
    }
  }
  if (m_nBackKey) {
    CSharedBitmap b;
    if (panel && panel->ResolveBitmapKey(m_nBackKey, b)) {
      m_nBackKey = b.IsValid() ? b.GetKey() : 0;
      m_backBitmap = std::move(b);
    } else {
      SetBackBitmap(GetDefaultBackBitmap());
    }
  }
  if (GetKind() == kKindSlider) SetBounds(m_rcFrame.left, m_rcFrame.top, m_rcFrame.Width(), m_rcFrame.Height());
}

void CWidgetCtl::InvertSelectionFrame(HDC hdc, int dx, int dy, int dw, int dh) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return;
  CRect r(m_rcFrame.left + dx, m_rcFrame.top + dy, m_rcFrame.right + dx + dw, m_rcFrame.bottom + dy + dh);
  // Four bands 3 pixels deep just inside the frame; drawn twice they vanish.
  int band = std::min({3, r.Width() / 2, r.Height() / 2});
  if (band <= 0) return;
  CRect top(r.left, r.top, r.right, r.top + band), bottom(r.left, r.bottom - band, r.right, r.bottom);
  CRect left(r.left, r.top + band, r.left + band, r.bottom - band);
  CRect right(r.right - band, r.top + band, r.right, r.bottom - band);
  for (const CRect* b : {&top, &bottom, &left, &right})
    if (!b->IsRectEmpty()) dc->InvertRect(b);
}

void CWidgetCtl::FillBackground(HDC hdc, const RECT* rect) {
  CWCluster* parent = m_pWidget ? m_pWidget->GetParent() : nullptr;
  if (parent && parent->GetCtl()) parent->GetCtl()->FillBackground(hdc, rect);
}

void CWidgetCtl::Paint(HDC hdc, const RECT* clip) {
  if (!IsVisible()) return;
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return;
  CPoint origin;
  if (IWidgetPanel* panel = WidgetPanelOf(m_pWidget)) origin = panel->GetScrollOrigin();
  CRect frame = m_rcFrame;
  frame.OffsetRect(-origin.x, -origin.y);
  if (clip) {
    CRect i;
    if (!i.IntersectRect(frame, *clip)) return;
  }
  if (m_bRaised) {
    DrawRaisedFrame(dc);
    CRect inside = m_rcFrame;
    inside.DeflateRect(1, 1);
    FillBackground(hdc, &inside);
  }
  DrawBody(hdc);
  DrawValueText(hdc);
  DrawLabel(hdc);
  if (!m_bEnabled) {
    // The disabled stipple over the frame: an 8 x 8 pattern of rows 0x44
    // and 0x11 in turn whose dots are blackened, the rest left as drawn
    // (what masking with the pattern does).
    static const BYTE rows[2] = {0x44, 0x11};
    for (int y = m_rcFrame.top; y < m_rcFrame.bottom; ++y) {
      BYTE row = rows[(y & 7) % 2];
      for (int x = m_rcFrame.left; x < m_rcFrame.right; ++x)
        if (row & (0x80 >> (x & 7))) dc->FillSolidRect(x, y, 1, 1, RGB(0, 0, 0));
    }
  }
}

void CWidgetCtl::DrawRaisedFrame(CDC* dc) const {
  CRect shown, inside = m_rcFrame;
  dc->GetClipBox(&shown);
  inside.DeflateRect(1, 1);
  CRect within;
  within.IntersectRect(shown, m_rcFrame);
  if (within.IsRectEmpty()) return;
  if (within.left >= inside.left && within.top >= inside.top && within.right <= inside.right &&
      within.bottom <= inside.bottom)
    return;
  dc->Draw3dRect(&m_rcFrame, CPanelShared::s_clrHighlight, CPanelShared::s_clrShadow);
}

CRect CWidgetCtl::TextSpillBounds(BOOL bOwnFrame) const {
  CWCluster* parent = m_pWidget ? m_pWidget->GetParent() : nullptr;
  CRect r = m_rcFrame;
  if (!bOwnFrame && parent && parent->GetCtl()) r = parent->GetCtl()->m_rcFrame;
  r.DeflateRect(1, 1);
  return r;
}

void CWidgetCtl::DrawStripText(HDC hdc, const CRect& strip, const char* text, COLORREF color, HFONT font,
                               BOOL bOwnFrame) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return;
  CWCluster* parent = m_pWidget ? m_pWidget->GetParent() : nullptr;
  // The text may spill sideways over the parent, never outside it; the
  // strip's background and the text stay within clipRect.
  CRect spill = TextSpillBounds(bOwnFrame);
  CRect clipRect(std::min(strip.left, spill.left), strip.top, std::max(strip.right, spill.right), strip.bottom);
  // By handle: a font object wrapped for the call and the one it gives back
  // cost more than the selection itself, for every strip of every paint.
  HGDIOBJ oldFont = font ? dc->SelectObject(font) : nullptr;
  int saved = 0;
  if (parent) {
    // Only siblings in front of what is drawn are cut out: the strip and
    // the text, which reaches no further than a line's height beyond its
    // advance (the spill bounds span the whole parent, and every cut makes
    // the clip dearer).
    const int len = (int)strlen(text);
    const CSize extent = len ? dc->GetTextExtent(text, len) : CSize(0, 0);
    const int centre = strip.left + strip.Width() / 2;
    CRect drawn(centre - extent.cx / 2 - extent.cy, strip.top, centre + extent.cx - extent.cx / 2 + extent.cy,
                strip.bottom);
    drawn.IntersectRect(drawn, clipRect);
    drawn.UnionRect(drawn, strip);
    if (AnyInFront(drawn)) {
      saved = dc->SaveDC();
      parent->ExcludeSiblingsInFront(hdc, m_pWidget, &drawn);
    }
  }
  COLORREF oldBk = dc->SetBkColor(m_clrBack), oldText = dc->SetTextColor(color);
  UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  int oldMode = dc->SetBkMode(TRANSPARENT);
  FillBackground(hdc, &strip);
  dc->ExtTextOut(strip.left + strip.Width() / 2, strip.top, ETO_CLIPPED, &clipRect, text, (UINT)strlen(text), nullptr);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
  if (oldFont) dc->SelectObject(oldFont);
  if (saved) dc->RestoreDC(saved);
}

bool CWidgetCtl::AnyInFront(const CRect& area) const {
  CWCluster* parent = m_pWidget ? m_pWidget->GetParent() : nullptr;
  if (!parent) return false;
  CPoint origin;
  if (IWidgetPanel* panel = WidgetPanelOf(m_pWidget)) origin = panel->GetScrollOrigin();
  CRect at = area;
  at.OffsetRect(origin.x, origin.y);
  const bool known = m_nClearStamp == CWidget::s_nStackStamp;
  if (known && at.left >= m_rcClear.left && at.top >= m_rcClear.top && at.right <= m_rcClear.right &&
      at.bottom <= m_rcClear.bottom)
    return false;
  if (parent->AnyChildAbove(m_pWidget, area)) return true;
  if (!known || (long long)at.Width() * at.Height() > (long long)m_rcClear.Width() * m_rcClear.Height()) {
    m_nClearStamp = CWidget::s_nStackStamp;
    m_rcClear = at;
  }
  return false;
}

void CWidgetCtl::DrawValueText(HDC hdc) {
  if (!IsVisible() || !m_bShowValue || !m_bEnabled) return;
  // The number as "%d" writes it, without the format's parsing.
  char text[16];
  *std::to_chars(text, text + sizeof text - 1, m_pWidget ? m_pWidget->GetValue() : m_nValue).ptr = 0;
  DrawStripText(hdc, m_rcValue, text, m_clrValue, GetValueFont(), FALSE);
}

void CWidgetCtl::DrawLabel(HDC hdc) {
  if (!IsVisible() || m_rcLabel.IsRectEmpty() || !m_pszLabel) return;
  DrawStripText(hdc, m_rcLabel, m_pszLabel, m_clrLabel, GetLabelFont(), GetKind() == kKindCluster);
}

CRect CWidgetCtl::GetValueChangeRect(int oldValue) const {
  CRect r;
  if (!GetMovingPartChange(oldValue, &r)) return m_rcFrame;
  if (!m_rcValue.IsRectEmpty()) r.UnionRect(r, m_rcValue);
  return r;
}

int CWidgetCtl::GetValueChangeRects(int oldValue, CRect rects[2]) const {
  CRect moving;
  if (!GetMovingPartChange(oldValue, &moving)) {
    rects[0] = m_rcFrame;
    return 1;
  }
  rects[0] = moving;
  if (m_rcValue.IsRectEmpty()) return 1;
  auto area = [](const CRect& r) { return (long long)r.Width() * r.Height(); };
  CRect both;
  both.UnionRect(moving, m_rcValue);
  // A little between them costs less than a rectangle more.
  if (area(both) * 4 <= (area(moving) + area(m_rcValue)) * 5) {
    rects[0] = both;
    return 1;
  }
  rects[1] = m_rcValue;
  return 2;
}

void CWidgetCtl::DrawValueChange(HDC hdc) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return;
  int saved = dc->SaveDC();
  if (CWCluster* parent = m_pWidget ? m_pWidget->GetParent() : nullptr) parent->ExcludeSiblingsInFront(hdc, m_pWidget);
  DrawValueText(hdc);
  DrawBody(hdc);
  dc->RestoreDC(saved);
}

void CWidgetCtl::ClipToMovedFrame(HDC hdc, int dx, int dy, int dw, int dh) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return;
  CPoint org = dc->GetWindowOrg();
  CRgn rgn;
  rgn.CreateRectRgn(m_rcFrame.left + dx - org.x, m_rcFrame.top + dy - org.y, m_rcFrame.right + dx + dw - org.x,
                    m_rcFrame.bottom + dy + dh - org.y);
  dc->SelectClipRgn(&rgn);
}
