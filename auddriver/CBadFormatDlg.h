// "Unsupported Audio Format": lists the output devices, then the input
// devices, that refused the device format; OK disables them.
#pragma once

#include <set>

#include "CAudConfigDialog.h"

class CBadFormatDlg : public CAudConfigDialog {
public:
  CBadFormatDlg(HINSTANCE inst, HWND parent, const std::set<int>& badOut, const std::set<int>& badIn);
  BOOL OnInitDialog() override;
  void OnCommand(int id, HWND ctl, UINT code) override;

private:
  const std::set<int>& m_badOut;
  const std::set<int>& m_badIn;
};
