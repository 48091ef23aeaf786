// The kinds of strip sections: one control (name label, effects bin), two or
// three buttons side by side, a knob with a button, a fader with a meter or
// a peak lamp, four controls in a pair arrangement. W below is the width
// after the width rule and (L, T) the section's top-left; divisions by 2
// truncate toward zero.
#pragma once

#include <initializer_list>

#include "CBaseSection.h"

// A section over a fixed list of controls that it shows and hides together.
class CControlsSection : public CBaseSection {
public:
  void Show() override;
  void Hide() override;
  void Refresh() override { Reposition(); }

protected:
  CControlsSection(int nWidth, int nMinWidth, std::initializer_list<CWnd*> controls);
  CWnd* m_ctl[4] = {};
  int m_nCtl = 0;
};

// The name label at (L, T), W x height.
class CNameSection : public CControlsSection {
public:
  CNameSection(CWnd* label, int height, int width, int minWidth);
  BOOL HasControls() override { return m_ctl[0] != nullptr; }
  void Reposition() override;
  int m_nHeight;
};

// The effects bin at (L, T), W x 50; 0 high without one, yet it reports
// that it has its controls.
class CPatchSection : public CControlsSection {
public:
  CPatchSection(CWnd* bin, int width, int minWidth);
  BOOL HasControls() override { return TRUE; }
  void Reposition() override;
};

// Mute and phase centred with a 6-pixel gap; at least 2 x buttonW + 14 wide.
class CMutePhaseSection : public CControlsSection {
public:
  CMutePhaseSection(CWnd* mute, CWnd* phase, int buttonW, int buttonH, int width);
  BOOL HasControls() override { return m_ctl[0] && m_ctl[1]; }
  void Reposition() override;
  int m_nButtonW, m_nButtonH;
};

// Mute, solo and record arm in a row, 4 pixels in, centred when the
// section is wider than its minimum of 3 x buttonW + 8.
class CMuteSoloArmSection : public CControlsSection {
public:
  CMuteSoloArmSection(CWnd* mute, CWnd* solo, CWnd* arm, int buttonW, int buttonH, int width);
  BOOL HasControls() override { return m_ctl[0] && m_ctl[1] && m_ctl[2]; }
  void Reposition() override;
  int m_nButtonW, m_nButtonH;
};

// A 30 x 30 knob with an optional square button at its right, 34 high.
class CTrackAuxSection : public CControlsSection {
public:
  CTrackAuxSection(CWnd* knob, CWnd* button, int buttonSize, int width, int minWidth);
  BOOL HasControls() override { return m_ctl[0] != nullptr; }
  void Reposition() override;
  int m_nButtonSize;
};

// The fader (33 wide on a screen at least 700 high, else 37) with a meter
// or a peak lamp beside it, 180 high. Show leaves it as it is: strips show
// it with ShowWithMeter.
class CTrackMainSection : public CControlsSection {
public:
  CTrackMainSection(CWnd* fader, CWnd* meter, CWnd* lamp, int width, int minWidth);
  BOOL HasControls() override { return m_ctl[0] != nullptr; }
  void Show() override {}
  void Hide() override;
  void Reposition() override;
  void ShowWithMeter(BOOL withMeter);
  void ShowMeter();
  void SetMeter(CWnd* meter);
  void SetPeakLamp(CWnd* lamp);
  int GetFaderWidth() const { return m_nFaderW; }

  static constexpr int kHeight = 180;
  int m_nGivenMin;   // the constructor's minimum; -1 = from the fader
  int m_nFaderW;
};

// Two pairs side by side: a and b on top (heightAB), c and d below them
// (heightCD), each half the width.
class CZoomFaderLabelPairSection : public CControlsSection {
public:
  CZoomFaderLabelPairSection(CWnd* a, CWnd* b, CWnd* c, CWnd* d, int heightCD, int heightAB, int width, int minWidth);
  BOOL HasControls() override { return m_ctl[0] && m_ctl[1] && m_ctl[2] && m_ctl[3]; }
  void Reposition() override;
  int m_nHeightCD, m_nHeightAB;
};

// The same four stacked: a, c, b, d, each the full width.
class CZoomFaderLabelVertPairSection : public CZoomFaderLabelPairSection {
public:
  CZoomFaderLabelVertPairSection(CWnd* a, CWnd* b, CWnd* c, CWnd* d, int heightCD, int heightAB, int width, int minWidth);
  void Reposition() override;
};
