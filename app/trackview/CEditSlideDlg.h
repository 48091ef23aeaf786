// The Slide dialog: what moves (events in tracks, markers), by how much and
// in which unit. A kind the selection does not hold cannot be chosen.
#pragma once

#include "CGenDialog.h"

class CCmdSlideProps;

class CEditSlideDlg : public CGenDialog {
 public:
  CEditSlideDlg(CCmdSlideProps* pProps, BOOL bEnableEvents, BOOL bEnableMarkers, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

 private:
  BOOL m_bEnableEvents, m_bEnableMarkers;
};
