// The pan control: CMFC_PanFader with a default value that a Shift-click
// or a double-click on the pointer returns to. CMFC_VertFader, the send
// level's one-sided slider, is the same without the centre line.
#pragma once

#include "CMFC_PanFader.h"

class CMFC_PanFader2 : public CMFC_PanFader {
 public:
  // Clamped into the range whichever way it runs.
  void SetDefault(float v);
  float GetDefault() const { return m_fDefault; }

  void OnLButtonDown(UINT flags, CPoint p) override;
  void OnLButtonDblClk(UINT flags, CPoint p) override;

  float m_fDefault = 0.0f;
  BOOL m_bOnThumb = FALSE;
};

class CMFC_VertFader : public CMFC_PanFader2 {
 protected:
  BOOL HasCentreLine() const override { return FALSE; }
};
