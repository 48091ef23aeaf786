// The console views' tool bar in its first form: the readout of the control
// being moved, a controller label with its value ("Volume=64", "CC#93=40")
// or a gain in decibels. The bar's buttons and fields come with its full
// form.
#pragma once

#include "CToolBar.h"

class CToolBarConsole : public CToolBar {
public:
  // The controller's name in the instrument of the port and channel: the
  // part after the first '-', cut at the first blank and to 9 characters;
  // "CC#%d" when the instrument names it without a '-' or not at all.
  static CString ControllerLabel(int nController, int nPort, int nChannel);
  // The buttons of a tool-bar resource, each captioned by the function
  // (the console's: the letter key of the command).
  BOOL LoadButtons(UINT nId, CString (*pCaption)(UINT nCommand));
  // The readout becomes "label=value".
  void FormatControllerLabel(int nValue, int nController, int nPort, int nChannel);
  // The readout becomes the gain as decibel text.
  void SetFieldText(float gain);
  const CString& GetReadout() const { return m_strReadout; }

private:
  CString m_strReadout;
};
