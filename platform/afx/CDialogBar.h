// A dialog bar: a control bar whose face is a dialog template, the
// template's controls at their places in its font. The controls speak to
// the bar's frame (WM_COMMAND with their ids); during idle time the frame's
// update handlers enable, check and label them by id. Along an edge the
// bar keeps the template's height (top, bottom) or width (left, right) and
// takes the whole length.
#pragma once

#include "CControlBar.h"
#include "CGdiObject.h"

class CDialogBar : public CControlBar {
public:
  CDialogBar();
  ~CDialogBar() override;

  // The bar along the frame's edge of the CBRS_ style; FALSE when the
  // template is missing or the window cannot be made.
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  // The template's size in pixels.
  CSize m_sizeDefault;
  UINT m_nTemplateId = 0;

protected:
  CFont m_font;
};
