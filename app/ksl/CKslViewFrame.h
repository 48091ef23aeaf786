// The MDI child window of a KSL editor, with its own tool bar (Run, Record,
// Stop Record). It hands the edit view's change notices to the view.
#pragma once

#include "CMDIChildWnd.h"
#include "CToolBar.h"

class CKslViewFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CKslViewFrame)
 public:
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  CToolBar m_wndToolBar;
};

// The document template of KSL programs (documents of .KSL files).
class CMultiDocTemplate;
CMultiDocTemplate* GetKslDocTemplate();
void DestroyKslDocTemplate();
