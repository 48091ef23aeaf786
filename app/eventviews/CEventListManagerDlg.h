// Event Manager: which kinds one event list shows, one box per kind in three
// groups (MIDI, Special, Notation), each group with an All/None button.
// Every click takes effect at once.
#pragma once

#include "CGenDialog.h"

class CEventView;

class CEventListManagerDlg : public CGenDialog {
 public:
  CEventListManagerDlg(CEventView* pView, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // All/None of group 0 (MIDI), 1 (Special) or 2 (Notation): the opposite
  // of the group's first box for every kind of the group.
  void SetGroup(int nGroup);

 private:
  CEventView* m_pView;
};
