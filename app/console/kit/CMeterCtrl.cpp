/*
 * Stores the readings of one or two channels and paints them as upright bars with held peak
 * markers, clip lamps and a scale. SetLevels is the tick: it takes new readings, ages the markers,
 * counts ticks at the ceiling and invalidates only the bands that changed, and OnPaint later draws
 * from the stored state. Both use BarRect and LevelToY, so what is invalidated matches what is
 * drawn. Range changes end in Layout, which derives the floor from the range. The live meters
 * share one font and one pen.
 */
#include "CMeterCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ConsoleKitRes.h"

IMPLEMENT_DYNCREATE(CMeterCtrl, CObject)

namespace {

// Palette-relative colours of the bars and lamps.
constexpr COLORREF PalRgb(int r, int g, int b) { return 0x02000000u | RGB(r, g, b); }
constexpr COLORREF kUnlitGreen = PalRgb(0, 128, 0), kUnlitAmber = PalRgb(128, 64, 0), kUnlitLamp = PalRgb(128, 0, 0);
constexpr COLORREF kLitGreen = PalRgb(0, 245, 0), kLitOrange = PalRgb(255, 128, 0), kLitLamp = PalRgb(255, 0, 0);
constexpr COLORREF kWhite = PalRgb(255, 255, 255);

// The scale font and the scale pen, shared by every live meter.
int g_nMeters = 0;
CFont* g_pScaleFont = nullptr;
CPen* g_pScalePen = nullptr;

}  // namespace

CMeterCtrl::CMeterCtrl() {
  // The readings start at the floor, so the bars stay empty until the first tick.
  for (SChannel& c : m_ch) c = SChannel{m_fFloor, m_fFloor, m_fFloor, m_fFloor, 0, FALSE, FALSE};
  if (g_nMeters++ == 0) {
    g_pScaleFont = new CFont;
    g_pScaleFont->CreateFont(10, 6, 0, 0, 100, 0, 0, 0, 0, 5, 15, 0, 0, "Time New Roman");
    g_pScalePen = new CPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  }
}

CMeterCtrl::~CMeterCtrl() {
  if (m_hWnd) DestroyWindow();
  if (--g_nMeters == 0) {
    delete g_pScaleFont;
    delete g_pScalePen;
    g_pScaleFont = nullptr;
    g_pScalePen = nullptr;
  }
}

CRect CMeterCtrl::BarRect(int ch) const {
  CRect rc;
  GetClientRect(&rc);
  if (m_bClipLamps) rc.top += kLampStrip;
  if (!m_bStereo) return rc;
  // The bars hug the outer edges and an odd pixel goes to the gap: 42 wide with a scale width of 5
  // gives bars of 18 and a gap of 6.
  const int barW = (rc.Width() - m_nScaleWidth) / 2;
  return ch == 0 ? CRect(rc.left, rc.top, rc.left + barW, rc.bottom) : CRect(rc.right - barW, rc.top, rc.right, rc.bottom);
}

CRect CMeterCtrl::LampRect(int ch) const {
  // The lamp takes its width from the bar but sits in the strip that BarRect leaves free above it.
  CRect bar = BarRect(ch);
  return CRect(bar.left, (kLampStrip - kLampHeight) / 2, bar.right, (kLampStrip - kLampHeight) / 2 + kLampHeight);
}

int CMeterCtrl::LevelToY(float dB) const {
  // Both bars share top and height, so the first serves for either channel.
  const CRect bar = BarRect(0);
  const int H = bar.Height();
  // A ceiling at (or below) the floor leaves no range: everything below the
  // ceiling is empty, the rest full.
  float frac = m_fCeiling > m_fFloor ? (dB - m_fFloor) / (m_fCeiling - m_fFloor) : (dB >= m_fCeiling ? 1.0f : 0.0f);
  frac = std::clamp(frac, 0.0f, 1.0f);
  // Rows count downwards: from -60 to 0 dB on a bar 120 high starting at 0, -15 dB fills 90 rows
  // and gives y = 30. Levels outside the range end at the bar's edges.
  return bar.top + H - (int)std::floor(frac * (float)H);
}

CRect CMeterCtrl::Band(int ch, int y1, int y2) const {
  CRect bar = BarRect(ch);
  // Two rows more on either side cover the peak marker, which is drawn around its level.
  CRect r(bar.left, std::min(y1, y2) - 2, bar.right, std::max(y1, y2) + 2);
  r.IntersectRect(r, bar);
  return r;
}

void CMeterCtrl::SetLevels(float left, float right) {
  const float v[2] = {left, right};
  const int nch = m_bStereo ? 2 : 1;
  for (int ch = 0; ch < nch; ++ch) {
    SChannel& c = m_ch[ch];
    c.previous = c.level;
    c.level = v[ch];
    // Taken before the marker moves, so that its old place is repainted too.
    const int oldHeldY = LevelToY(c.held);
    if (c.level > c.highest) c.highest = c.level;
    BOOL heldMoved = FALSE;
    if (m_bPeakHold) {
      // Only a rising level above the marker lifts it, and that restarts the hold.
      if (c.level > c.previous && c.level > c.held) {
        c.held = c.level;
        c.peakMoved = TRUE;
        c.holdCount = 0;
      } else if (++c.holdCount > kHoldTicks && c.held > m_fFloor) {
        // The count is not reset here, so once the hold has run out the marker drops 1 dB at every
        // further tick, down to the floor, until a new peak.
        c.held = std::max(c.held - 1.0f, m_fFloor);
        c.peakMoved = TRUE;
      }
      if (c.held <= m_fFloor) c.holdCount = 0;
      heldMoved = c.peakMoved;
      c.peakMoved = FALSE;
    }
    // Each channel counts its own run of ticks at the ceiling; any lower
    // level ends the run.
    if (c.level >= m_fCeiling) ++m_nClip[ch];
    else m_nClip[ch] = 0;
    // With m_nClipCount at 3, the third tick in a row at the ceiling lights the lamp. Later quiet
    // ticks leave it lit; ResetPeaks puts it out.
    if (!c.clipLatched && m_bClipLamps && m_nClip[ch] >= m_nClipCount) {
      c.clipLatched = TRUE;
      if (m_hWnd) InvalidateBand(LampRect(ch));
    }
    // Without a window the readings are still kept; only the repainting is skipped.
    if (!m_hWnd) continue;
    if (c.level != c.previous) InvalidateBand(Band(ch, LevelToY(c.previous), LevelToY(c.level)));
    if (heldMoved) InvalidateBand(Band(ch, oldHeldY, LevelToY(c.held)));
  }
  m_bDirty = TRUE;
}

void CMeterCtrl::Reset(BOOL peaksOnly) {
  if (peaksOnly) {
    ResetPeaks();
    return;
  }
  // A full reset empties the bars but does not touch the lamps' latches.
  for (SChannel& c : m_ch) {
    c.level = c.highest = c.held = c.previous = m_fFloor;
    c.holdCount = 0;
  }
  m_nClip[0] = m_nClip[1] = 0;
  if (m_hWnd) Invalidate(FALSE);
}

void CMeterCtrl::ResetPeaks() {
  for (SChannel& c : m_ch) {
    c.clipLatched = FALSE;
    // Peaks fall to the present level, not to the floor, so the marker stays with a running
    // signal.
    c.highest = c.held = c.level;
    c.holdCount = 0;
  }
  m_nClip[0] = m_nClip[1] = 0;
  if (m_hWnd) Invalidate(FALSE);
}

void CMeterCtrl::ResetLevels() {
  // Held markers are left out, which is why Layout raises them itself.
  for (SChannel& c : m_ch) c.level = c.highest = m_fFloor;
}

void CMeterCtrl::SetFloor(float dB) {
  if (dB == m_fFloor) return;
  m_fFloor = dB;
  ResetLevels();
  if (m_hWnd) Invalidate(FALSE);
}

void CMeterCtrl::SetCeiling(float dB) {
  if (dB == m_fCeiling) return;
  m_fCeiling = dB;
  ResetLevels();
  if (m_hWnd) Invalidate(FALSE);
}

void CMeterCtrl::SetRange(int dB) {
  // Anything outside the list becomes 60.
  m_nRange = (dB == 24 || dB == 42 || dB == 60 || dB == 78 || dB == 90) ? dB : 60;
  Layout();
}

void CMeterCtrl::SetScaleStep(int dB) {
  m_nScaleStep = (dB == 2 || dB == 3 || dB == 6 || dB == 12) ? dB : 6;
  Layout();
}

void CMeterCtrl::Layout() {
  // A range of 60 puts the floor at -60, replacing a floor set through SetFloor; the ceiling keeps
  // its value.
  m_fFloor = -(float)m_nRange;
  ResetLevels();
  // Held markers below the new floor would hang under the bar.
  for (SChannel& c : m_ch) c.held = std::max(c.held, m_fFloor);
  if (m_bLayoutDirty) {
    CalcScaleWidth();
    m_bLayoutDirty = FALSE;
  }
  if (m_hWnd) Invalidate(TRUE);
}

void CMeterCtrl::CalcScaleWidth() {
  // Measured once, as soon as there is a window to lend a device context; "96" is the sample for
  // two-digit labels.
  if (m_hWnd && m_sizeLabel.cx == 0 && g_pScaleFont) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(g_pScaleFont);
    m_sizeLabel = dc.GetTextExtent("96", 2);
    dc.SelectObject(old);
  }
  // A label 12 wide makes the gap 18, which leaves 3 pixels on either side of the text in
  // DrawScale.
  m_nScaleWidth = !m_bStereo ? 0 : (m_bScaleBetween ? m_sizeLabel.cx + 6 : 5);
  if (m_hWnd) {
    CRect rc;
    GetClientRect(&rc);
    m_nCentre = rc.Width() / 2;
  }
}

void CMeterCtrl::SetStereo(BOOL b) {
  m_bStereo = b;
  // A scale between the bars needs two of them; going back to stereo does not restore it.
  if (!b) m_bScaleBetween = FALSE;
  CalcScaleWidth();
  if (m_hWnd) Invalidate(TRUE);
}

void CMeterCtrl::SetScaleBetween(BOOL b) {
  // Has no effect in mono, so SetStereo has to come first.
  m_bScaleBetween = b && m_bStereo;
  CalcScaleWidth();
  if (m_hWnd) Invalidate(TRUE);
}

void CMeterCtrl::SetHorizontal(BOOL b) {
  if (b == m_bHorizontal) return;
  m_bHorizontal = b;
  if (m_hWnd) Invalidate(TRUE);
}

void CMeterCtrl::SetShowScale(BOOL b) {
  if (b == m_bShowScale) return;
  m_bShowScale = b;
  if (m_hWnd) Invalidate(TRUE);
}

void CMeterCtrl::SetClipLamps(BOOL b) {
  if (b == m_bClipLamps) return;
  m_bClipLamps = b;
  // The lamp strip shifts the top of the bars, so the whole window is redrawn.
  if (m_hWnd) Invalidate(TRUE);
}

void CMeterCtrl::OnSize(UINT, int, int) {
  m_bLayoutDirty = TRUE;
  CalcScaleWidth();
  Invalidate(TRUE);
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CMeterCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CMeterCtrl::OnLButtonDown(UINT, CPoint) {
  ResetPeaks();
  if (CWnd* owner = GetOwner()) owner->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0x0201), (LPARAM)m_hWnd);
}

void CMeterCtrl::OnRButtonDown(UINT, CPoint p) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_METER_RANGE_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  // A range of 78 maps to no command here, so no entry is checked.
  const UINT current = m_nRange == 24 ? ID_METER_RANGE_24 : m_nRange == 42 ? ID_METER_RANGE_42
                       : m_nRange == 60 ? ID_METER_RANGE_60 : m_nRange == 90 ? ID_METER_RANGE_90 : 0;
  if (current) popup->CheckMenuItem(current, MF_BYCOMMAND | MF_CHECKED);
  ClientToScreen(&p);
  // TPM_RETURNCMD makes the call return the chosen id. A dismissed menu returns 0, which
  // ChooseRange ignores.
  ChooseRange((UINT)popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, p.x, p.y, this));
}

void CMeterCtrl::ChooseRange(UINT cmd) {
  switch (cmd) {
    // Range and step are set together and followed by one Layout, where SetRange and SetScaleStep
    // would each run it.
    case ID_METER_RANGE_24: m_nRange = 24; m_nScaleStep = 3; break;
    case ID_METER_RANGE_42: m_nRange = 42; m_nScaleStep = 3; break;
    case ID_METER_RANGE_60: m_nRange = 60; m_nScaleStep = 6; break;
    case ID_METER_RANGE_90: m_nRange = 90; m_nScaleStep = 6; break;
    default: return;
  }
  Layout();
}

void CMeterCtrl::OnPaint() {
  CPaintDC dc(this);
  CPalette* oldPal = m_pPalette ? dc.SelectPalette(m_pPalette, FALSE) : nullptr;
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  const int nch = m_bStereo ? 2 : 1;
  // The top 6 dB form the upper zone: with a floor of -24, a ceiling of 0 and a bar 120 high, that
  // is the first 30 rows.
  const int zoneY = LevelToY(m_fCeiling - 6.0f);
  for (int ch = 0; ch < nch; ++ch) {
    const SChannel& c = m_ch[ch];
    CRect bar = BarRect(ch);
    dc.Draw3dRect(&bar, RGB(0, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    CRect in = bar;
    in.DeflateRect(1, 1);
    // The unlit colours fill the bar first and the lit part is drawn over them. The max calls keep
    // heights from going negative when the zone begins above the inner edge.
    dc.FillSolidRect(in.left, in.top, in.Width(), std::max(0, zoneY - (int)in.top), kUnlitAmber);
    dc.FillSolidRect(in.left, std::max(zoneY, (int)in.top), in.Width(), std::max(0, (int)in.bottom - std::max(zoneY, (int)in.top)),
                     kUnlitGreen);
    if (c.level > m_fFloor) {
      const int y = std::max(LevelToY(c.level), (int)in.top);
      // Green starts at the level or the zone's edge, whichever is lower on screen; orange covers
      // the rest above it.
      const int greenTop = std::max(y, zoneY);
      dc.FillSolidRect(in.left, greenTop, in.Width(), std::max(0, (int)in.bottom - greenTop), kLitGreen);
      if (y < zoneY) dc.FillSolidRect(in.left, y, in.Width(), zoneY - y, kLitOrange);
    }
    if (m_bClipLamps) {
      CRect lamp = LampRect(ch);
      dc.Draw3dRect(&lamp, RGB(0, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
      lamp.DeflateRect(1, 1);
      dc.FillSolidRect(&lamp, c.clipLatched ? kLitLamp : kUnlitLamp);
    }
    // Decided by the highest reading, not the marker: with lamps, reaching the ceiling hides the
    // marker until a reset; without them, only passing it does.
    const bool markerShown = m_bClipLamps ? c.highest < m_fCeiling : c.highest <= m_fCeiling;
    if (m_bPeakHold && c.highest > m_fFloor && markerShown) {
      const int y = LevelToY(c.held);
      const COLORREF col = c.held >= m_fCeiling ? kWhite : (y < zoneY ? kLitOrange : kLitGreen);
      dc.FillSolidRect(in.left, std::max(y - 1, (int)in.top), in.Width(), 2, col);
    }
  }
  if (m_bShowScale) DrawScale(&dc);
  if (oldPal) dc.SelectPalette(oldPal, FALSE);
  m_bDirty = FALSE;
}

std::vector<std::pair<int, int>> CMeterCtrl::ScaleLabels() const {
  std::vector<std::pair<int, int>> out;
  // A step of 0 would never end the loop below.
  if (m_nScaleStep <= 0) return out;
  // Labels count dB down from the top: range 24, step 6 and a bar 120 high at 0 give 6 at 30, 12
  // at 60 and 18 at 90. The bottom itself gets none.
  const CRect bar = BarRect(0);
  // Equal spacing of H / (range / step) rows down from the top.
  for (int n = m_nScaleStep; n < m_nRange; n += m_nScaleStep) out.emplace_back(n, bar.top + n * bar.Height() / m_nRange);
  return out;
}

void CMeterCtrl::DrawScale(CDC* dc) {
  if (!g_pScaleFont || m_nScaleStep <= 0) return;
  CFont* oldFont = dc->SelectObject(g_pScaleFont);
  CPen* oldPen = dc->SelectObject(g_pScalePen);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  const CRect left = BarRect(0), right = BarRect(1);
  const int nch = m_bStereo ? 2 : 1;
  for (auto [n, y] : ScaleLabels()) {
    char label[16];
    const int len = std::snprintf(label, sizeof label, "%d", n);
    // Half the text height up, so the label is centred on its tick.
    const int ty = y - m_sizeLabel.cy / 2;
    // Between the bars one label serves both, with a tick from each side; otherwise each bar
    // carries its own ticks and labels on top of its colours.
    if (m_bScaleBetween && m_bStereo) {
      dc->MoveTo(left.right, y);
      dc->LineTo(left.right + 2, y);
      dc->TextOut(left.right + (m_nScaleWidth - m_sizeLabel.cx) / 2, ty, label, len);
      dc->MoveTo(right.left - 2, y);
      dc->LineTo(right.left, y);
    } else {
      for (int ch = 0; ch < nch; ++ch) {
        const CRect bar = BarRect(ch);
        dc->MoveTo(bar.left, y);
        dc->LineTo(bar.left + 3, y);
        dc->TextOut(bar.left + 4, ty, label, len);
      }
    }
  }
  // The shared pen and font must leave this device context, as the last meter to go deletes them.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldFont);
}
