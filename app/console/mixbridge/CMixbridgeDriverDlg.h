// The modal dialog in which the user picks a Mixbridge driver: one line per
// subkey of HKEY_CLASSES_ROOT\Mixbridge (the class's user type name), in the
// registry's order, up to the first subkey that cannot be listed.
#pragma once

#include "AfxCtrl.h"
#include "CDialog.h"
#include "win32/Guid.h"

class CMixbridgeDriverDlg : public CDialog {
public:
  CMixbridgeDriverDlg();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  CListBox m_list;
  CLSID m_clsid{};   // all zero until a choice is read
};
