// "Import Instrument Definitions": the instruments a definition file holds,
// sorted, of which the user picks one or more. After OK the caller's list
// holds only the chosen names, in the list's (alphabetical) order.
#pragma once

#include "CGenDialog.h"
#include "CNameStringArray.h"

class CImportInstrumentsDlg : public CGenDialog {
 public:
  CImportInstrumentsDlg(CNameStringArray* pNames, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnOK() override;

 private:
  void EnableOk();
  CNameStringArray* m_pNames;
};
