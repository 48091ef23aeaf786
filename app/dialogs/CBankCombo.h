// The bank of a bank/patch change: a drop-down combo box with an edit
// field, listing "---" (no bank) and the banks the instrument on a port and
// channel names ("bank-list name"); any other bank is typed as a number.
//
// The bank is kept while the box has no window (see CBankSelMethodCombo).
#pragma once

#include "AfxCtrl.h"

class CBankCombo : public CComboBox {
 public:
  enum { kMaxBank = 16383 };

  void Fill(int nPort, int nChannel);
  void SetBank(int nBank);
  // The leading number of the box's text (at most 16383), or -1 when the
  // text does not start with a digit ("---", empty).
  int GetBank();

  // The bank a text stands for, by the rule of GetBank.
  static int BankFromText(LPCSTR psz);

  void OnDestroy() override;

 private:
  int m_nBank = -1;
};
