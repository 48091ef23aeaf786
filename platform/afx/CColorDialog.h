// The colour picker, on Qt's own colour dialog. It starts from the colour
// given (CC_RGBINIT) with the caller's 16 custom colours, which come back as
// the user left them. Colours are COLORREFs (red in the lowest byte).
#pragma once

#include <functional>

#include "CDialog.h"

constexpr DWORD CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2, CC_PREVENTFULLOPEN = 0x4, CC_ENABLEHOOK = 0x10,
                CC_SOLIDCOLOR = 0x80, CC_ANYCOLOR = 0x100;

struct CHOOSECOLOR {
  COLORREF rgbResult = 0;
  COLORREF* lpCustColors = nullptr;  // 16 colours, or null
  DWORD Flags = 0;
};

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  virtual ~CColorDialog() = default;

  // IDOK with a colour chosen, else IDCANCEL.
  virtual INT_PTR DoModal();
  COLORREF GetColor() const { return m_cc.rgbResult; }

  CHOOSECOLOR m_cc;
  // Called with each colour the user makes while the picker is open, before
  // OK or Cancel (in place of the platform's hook procedure, CC_ENABLEHOOK).
  std::function<void(COLORREF)> m_onColorChanged;

 private:
  CWnd* m_pParent;
};
