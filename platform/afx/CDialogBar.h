// A control bar made from a dialog template: the template's controls at
// their places in dialog units of the template's font, the bar as large as
// the template. The controls' commands go to the frame; at idle time the
// frame's update handlers enable the controls that have one.
#pragma once

#include "CControlBar.h"
#include "CGdiObject.h"

class CDialogBar : public CControlBar {
public:
  CDialogBar();
  ~CDialogBar() override;

  // FALSE when the template is missing or the window cannot be made.
  BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
  void MapDialogRect(LPRECT r) const;

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

  CSize m_sizeDefault;   // the template's size in pixels

protected:
  CFont m_font;
  int m_baseX = 6, m_baseY = 13;
};
