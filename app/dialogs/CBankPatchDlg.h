// "Bank/Patch Change": the bank-select method, bank and patch of one
// bank/patch change, chosen by the names of the instrument on a port and
// channel. The caller sets the port and channel, presets the three values
// through the combos' setters, runs the dialog and after OK reads them back
// from the combos (they keep their values after the window is gone).
#pragma once

#include "CBankCombo.h"
#include "CBankSelMethodCombo.h"
#include "CGdiObject.h"
#include "CGenDialog.h"
#include "CPatchCombo.h"

class CBankPatchDlg : public CGenDialog {
 public:
  // The control that has the focus when the dialog shows.
  enum Focus { kFocusMethod = 0, kFocusBank = 1, kFocusPatch = 2 };

  explicit CBankPatchDlg(CWnd* pParent = nullptr, int nFocus = kFocusMethod);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  int GetMethod() { return m_method.GetMethod(); }
  int GetBank() { return m_bank.GetBank(); }
  int GetPatch() { return m_patch.GetPatch(); }

  int m_nPort = 0;
  int m_nChannel = 0;
  CBankSelMethodCombo m_method;
  CBankCombo m_bank;
  CPatchCombo m_patch;

 private:
  void FillPatches();
  void OnBrowse();

  int m_nFocus;
  CBitmap m_browseBitmap;
};
