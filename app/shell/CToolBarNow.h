// The Position bar: Now as measure:beat:tick (field 50) and as SMPTE (field
// 51), both edited in place, and a slider over the song's measures.
#pragma once

#include "CFieldToolBar.h"

class CToolBarNow : public CFieldToolBar {
public:
  BOOL CreateControls() override;
  // The idle Now display: both fields and the slider's position (limited to
  // its range's top, moved only when it differs).
  void ShowNowTime(LONG nNow, CSeq* pSeq);
  // Edits field 50 or 51 and sets Now from it.
  void EditNow(UINT nFieldId);

  CSliderCtrl m_slider;

protected:
  void UpdateFields(CSeq* pSeq) override;
  void OnControl(UINT nId, WORD nCode) override;
  void OnSlider(UINT nCode, int nPos, CWnd* pSlider) override;
  void OnLButtonUp(UINT flags, CPoint p) override;
};
