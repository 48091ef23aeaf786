// The Toolbars dialog: a check box for every bar of the main window and one
// for the flat look. Every click takes effect at once, while the dialog
// stays open: a bar's box posts that bar's show-or-hide command to the main
// window, the flat box switches the look of all twelve bars.
#pragma once

#include "CGenDialog.h"

class CMainFrame;

class CToolbarDlg : public CGenDialog {
public:
  explicit CToolbarDlg(CMainFrame* pFrame);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // The boxes and the commands they post, in the dialog's order; 0 for the
  // flat box.
  struct Box {
    UINT nBox;
    UINT nCommand;
  };
  static const Box kBoxes[14];
  // The box's state: the bar is visible, or the look is flat.
  BOOL IsOn(const Box& box) const;
  // The large transport bar's box is disabled while that bar is not built.
  BOOL HasBar(const Box& box) const;

private:
  CMainFrame* m_pFrame;
};
