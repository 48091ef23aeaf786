/*
 * Lays out the control groups of a strip, each as a rectangle whose height follows from its
 * contents. Constructors store the control pointers and run their own Reposition, which settles
 * the width first, then the bottom edge, then places the controls from the top-left corner. The
 * position of a pointer in m_ctl is its role, so an absent control stays as a null entry. The
 * fader section differs in that its owner decides when the fader and its meter or lamp appear.
 */
#include "StripSections.h"

namespace {

// The current height of a control's window (0 without one).
int WindowHeight(CWnd* w) {
  if (!w || !w->m_hWnd) return 0;
  CRect r;
  w->GetWindowRect(&r);
  return r.Height();
}

}  // namespace

CControlsSection::CControlsSection(int nWidth, int nMinWidth, std::initializer_list<CWnd*> controls)
    : CBaseSection(nWidth, nMinWidth) {
  for (CWnd* c : controls)
    if (m_nCtl < 4) m_ctl[m_nCtl++] = c;
}

void CControlsSection::Show() {
  CBaseSection::Show();
  for (int i = 0; i < m_nCtl; ++i) ShowCtl(m_ctl[i], TRUE);
}

void CControlsSection::Hide() {
  CBaseSection::Hide();
  for (int i = 0; i < m_nCtl; ++i) ShowCtl(m_ctl[i], FALSE);
}

CNameSection::CNameSection(CWnd* label, int height, int width, int minWidth)
    : CControlsSection(width, minWidth, {label}), m_nHeight(height) {
  Reposition();
}

void CNameSection::Reposition() {
  ZeroMissingMinimum();
  ApplyWidthRule();
  m_rc.bottom = m_rc.top + m_nHeight;
  Place(m_ctl[0], m_rc.left, m_rc.top, m_rc.Width(), m_nHeight);
}

CPatchSection::CPatchSection(CWnd* bin, int width, int minWidth) : CControlsSection(width, minWidth, {bin}) {
  Reposition();
}

void CPatchSection::Reposition() {
  ZeroMissingMinimum();
  ApplyWidthRule();
  m_rc.bottom = m_rc.top + (m_ctl[0] ? 50 : 0);
  // Place is called without a bin too, so it has to accept a null control.
  Place(m_ctl[0], m_rc.left, m_rc.top, m_rc.Width(), 50, TRUE);
}

CMutePhaseSection::CMutePhaseSection(CWnd* mute, CWnd* phase, int buttonW, int buttonH, int width)
    : CControlsSection(width, -1, {mute, phase}), m_nButtonW(buttonW), m_nButtonH(buttonH) {
  Reposition();
}

void CMutePhaseSection::Reposition() {
  // The minimum has to be set before the width rule is applied. For buttons 17 wide it is 48; half
  // is then 24, mute spans 4 to 21 and phase 27 to 44, which leaves 4 pixels at each side.
  m_nMinWidth = 2 * m_nButtonW + 14;
  ApplyWidthRule();
  m_rc.bottom = m_rc.top + m_nButtonH;
  const int half = m_rc.Width() / 2;
  Place(m_ctl[0], m_rc.left + half - 3 - m_nButtonW, m_rc.top, m_nButtonW, m_nButtonH);
  Place(m_ctl[1], m_rc.left + half + 3, m_rc.top, m_nButtonW, m_nButtonH);
}

CMuteSoloArmSection::CMuteSoloArmSection(CWnd* mute, CWnd* solo, CWnd* arm, int buttonW, int buttonH, int width)
    : CControlsSection(width, -1, {mute, solo, arm}), m_nButtonW(buttonW), m_nButtonH(buttonH) {
  Reposition();
}

void CMuteSoloArmSection::Reposition() {
  m_nMinWidth = 3 * m_nButtonW + 8;
  ApplyWidthRule();
  m_rc.bottom = m_rc.top + m_nButtonH;
  // With buttons 17 wide the minimum is 59. A width of 79 gives (79 - 59) / 2 + 4 = 14, so the row
  // spans 14 to 65 with 14 left over at the right.
  const int x0 = m_nWidth > m_nMinWidth ? (m_rc.Width() - m_nMinWidth) / 2 + 4 : 4;
  for (int i = 0; i < 3; ++i) Place(m_ctl[i], m_rc.left + x0 + i * m_nButtonW, m_rc.top, m_nButtonW, m_nButtonH);
}

CTrackAuxSection::CTrackAuxSection(CWnd* knob, CWnd* button, int buttonSize, int width, int minWidth)
    : CControlsSection(width, minWidth, {knob, button}), m_nButtonSize(buttonSize) {
  Reposition();
}

void CTrackAuxSection::Reposition() {
  // 2 + 30 + 2 pixels come before the button and 2 after it, so a button of 20 needs 56. It is
  // centred on the knob's middle at 17 and spans 7 to 27.
  m_nMinWidth = m_nButtonSize + 36;
  ApplyWidthRule();
  m_rc.bottom = m_rc.top + 34;
  Place(m_ctl[0], m_rc.left + 2, m_rc.top + 2, 30, 30);
  Place(m_ctl[1], m_rc.left + 34, m_rc.top + 17 - m_nButtonSize / 2, m_nButtonSize, m_nButtonSize);
}

CTrackMainSection::CTrackMainSection(CWnd* fader, CWnd* meter, CWnd* lamp, int width, int minWidth)
    : CControlsSection(width, minWidth, {fader, meter, lamp}), m_nGivenMin(minWidth), m_nFaderW(33) {
  Reposition();
}

void CTrackMainSection::Reposition() {
  // A small screen gets the wider fader: its thumb stays easy to hit.
  m_nFaderW = GetSystemMetrics(SM_CYSCREEN) >= 700 ? 33 : 37;
  // m_nGivenMin keeps the constructor's -1, because m_nMinWidth is overwritten here and must be
  // derived again when the fader width changes. For 33 it is 53: the fader spans 2 to 35 and the
  // meter 37 to 53.
  if (m_nGivenMin == -1) m_nMinWidth = m_nFaderW + 20;
  ApplyWidthRule();
  m_rc.bottom = m_rc.top + kHeight;
  Place(m_ctl[0], m_rc.left + 2, m_rc.top, m_nFaderW, kHeight);
  Place(m_ctl[1], m_rc.left + m_nFaderW + 4, m_rc.top, 16, kHeight);
  // The lamp lies over the top of the meter's column with the same right edge, which is why
  // ShowMeter shows just one of the two.
  Place(m_ctl[2], m_rc.left + m_nFaderW + 8, m_rc.top, 12, 12);
}

void CTrackMainSection::Hide() {
  CBaseSection::Hide();
  for (int i = 0; i < 3; ++i) ShowCtl(m_ctl[i], FALSE);
}

void CTrackMainSection::ShowWithMeter(BOOL withMeter) {
  CBaseSection::Show();
  ShowCtl(m_ctl[0], TRUE);
  // FALSE leaves the meter and lamp as they are; it does not hide them.
  if (withMeter) ShowMeter();
}

void CTrackMainSection::ShowMeter() {
  if (m_ctl[1]) ShowCtl(m_ctl[1], TRUE);
  else ShowCtl(m_ctl[2], TRUE);
}

void CTrackMainSection::SetMeter(CWnd* meter) {
  m_ctl[1] = meter;
  // A null meter only clears the slot. The previous meter's window is neither hidden nor
  // destroyed, and a new one still has to be shown with ShowMeter.
  if (meter) Reposition();
}

void CTrackMainSection::SetPeakLamp(CWnd* lamp) {
  m_ctl[2] = lamp;
  if (lamp) Reposition();
}

CZoomFaderLabelPairSection::CZoomFaderLabelPairSection(CWnd* a, CWnd* b, CWnd* c, CWnd* d, int heightCD, int heightAB,
                                                       int width, int minWidth)
    : CControlsSection(width, minWidth, {a, b, c, d}), m_nHeightCD(heightCD), m_nHeightAB(heightAB) {
  // The layout waits for all four controls, since it measures the first one's window.
  if (a && b && c && d) CZoomFaderLabelPairSection::Reposition();
}

void CZoomFaderLabelPairSection::Reposition() {
  ApplyWidthRule();
  m_rc.bottom = m_rc.top + m_nHeightAB + 1 + m_nHeightCD;
  // ha is a's window height before this pass places it, and the lower row hangs from it. The
  // section's bottom is counted from the stored heights, so the two agree when a already has
  // height m_nHeightAB.
  const int half = m_rc.Width() / 2, ha = WindowHeight(m_ctl[0]);
  const int L = m_rc.left, T = m_rc.top;
  Place(m_ctl[0], L, T, half, m_nHeightAB);
  Place(m_ctl[1], L + half, T, half, m_nHeightAB);
  Place(m_ctl[2], L, T + 1 + ha, half, m_nHeightCD);
  Place(m_ctl[3], L + half, T + 1 + ha, half, m_nHeightCD);
}

CZoomFaderLabelVertPairSection::CZoomFaderLabelVertPairSection(CWnd* a, CWnd* b, CWnd* c, CWnd* d, int heightCD,
                                                               int heightAB, int width, int minWidth)
    : CZoomFaderLabelPairSection(a, b, c, d, heightCD, heightAB, width, minWidth) {
  // The base constructor has already made the side-by-side layout; this one replaces it.
  if (a && b && c && d) CZoomFaderLabelVertPairSection::Reposition();
}

void CZoomFaderLabelVertPairSection::Reposition() {
  ApplyWidthRule();
  // With all heights 15, the tops are 0 for a, 16 for c, 32 for b and 48 for d, and the section
  // ends at 63.
  m_rc.bottom = m_rc.top + 2 * (m_nHeightAB + m_nHeightCD) + 3;
  const int W = m_rc.Width(), ha = WindowHeight(m_ctl[0]);
  const int L = m_rc.left, T = m_rc.top;
  Place(m_ctl[0], L, T, W, m_nHeightAB);
  Place(m_ctl[2], L, T + 1 + ha, W, m_nHeightCD);
  Place(m_ctl[1], L, T + ha + m_nHeightCD + 2, W, m_nHeightAB);
  Place(m_ctl[3], L, T + 2 * ha + m_nHeightCD + 3, W, m_nHeightCD);
}
