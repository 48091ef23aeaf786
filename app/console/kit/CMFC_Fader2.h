// The console's volume fader: CMFC_Fader with a labelled scale of markings
// (the caption at the top right, each marking a tick and its label, flag 1
// in the symbol face, flags other than 0 to 2 a tick only), a default value
// and the reset gestures: a Shift-click, or a double-click on the cap, goes
// to the default. The cap and the markings stand on the nearest pixel.
#pragma once

#include "CMFC_Fader.h"
#include "CMarkings.h"

class CMFC_Fader2 : public CMFC_Fader, public CMarkings {
 public:
  // Clamped into the range whichever way it runs.
  void SetDefault(float v);
  float GetDefault() const { return m_fDefault; }

  int ThumbFromValue(float fValue) const override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;

  float m_fDefault = 0.0f;
  BOOL m_bOnThumb = FALSE;

 protected:
  void DrawScale(CDC& dc, int w, int h) override;
  unsigned ScaleSerial() const override { return GetMarkingsSerial(); }
  int ThumbLeft(int w) const override;
  CPoint CapOrigin(int w) const override;

 private:
  int BitmapWidth() const;
};
