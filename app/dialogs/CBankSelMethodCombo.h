// The bank-select method of a bank/patch change as an owner-drawn drop-down
// list: "Normal", "Controller 0", "Controller 32", "Patch 100..", the
// method of the instrument on the combo's port and channel marked with "*".
//
// The method is kept while the box has no window: a value set before the
// dialog opens is selected when the box is filled, and the choice is kept
// when its window goes.
#pragma once

#include "AfxCtrl.h"

class CBankSelMethodCombo : public CComboBox {
 public:
  CBankSelMethodCombo();

  void Fill(int nPort, int nChannel);
  void SetMethod(int nMethod);
  // 0..3, or -1 when none is chosen.
  int GetMethod();

  // The text drawn for an entry: its label, followed by "*" when the entry is
  // the bank-select method of the instrument on the port and channel.
  CString GetEntryText(int nItem) const;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void OnDestroy() override;

 private:
  int m_nMethod = -1;
  int m_nPort = 0;
  int m_nChannel = 0;
};
