// The patch of a bank/patch change: a drop-down list whose entry i is patch
// i, named by the instrument on a port and channel for a bank.
//
// The patch is kept while the box has no window (see CBankSelMethodCombo).
#pragma once

#include "AfxCtrl.h"

class CPatchCombo : public CComboBox {
 public:
  void Fill(int nPort, int nChannel, int nBank);
  void SetPatch(int nPatch);
  // 0..127, or -1 when none is chosen.
  int GetPatch();

  void OnDestroy() override;

 private:
  int m_nPatch = -1;
};
