// The console views' tool bar: the console's command buttons after a
// right-aligned "Value:" label and the field that shows the control being
// moved, a controller label with its value ("Volume=64", "CC#93=40") or a
// gain in decibels, cyan on black.
#pragma once

#include <memory>

#include "CFakeEdit.h"
#include "CToolBar.h"
#include "COurToolTipCtrl.h"

class CToolBarConsole : public CToolBar {
public:
  // The controller's name in the instrument of the port and channel: the
  // part after the first '-', cut at the first blank and to 9 characters;
  // "CC#%d" when the instrument names it without a '-' or not at all.
  static CString ControllerLabel(int nController, int nPort, int nChannel);
  // The buttons of a tool-bar resource, each captioned by the function
  // (the console's: the letter key of the command).
  BOOL LoadButtons(UINT nId, CString (*pCaption)(UINT nCommand));
  // The label and the field in separators before the buttons (the label as
  // wide as its text, the field 15 average characters); the buttons at
  // index 6 and 8 then become check buttons. FALSE when a control cannot
  // be made.
  BOOL PlaceFields();
  CFakeEdit* GetField() const { return m_pField.get(); }
  CWnd* GetLabel() const { return m_pLabel.get(); }

  // The Faderly view's button is never enabled here.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  // The readout becomes "label=value".
  void FormatControllerLabel(int nValue, int nController, int nPort, int nChannel);
  // The readout becomes the gain as decibel text.
  void SetFieldText(float gain);
  const CString& GetReadout() const { return m_strReadout; }

protected:
  void PlaceControls() override;

private:
  void ShowReadout();
  CString m_strReadout;
  std::unique_ptr<CWnd> m_pLabel;
  std::unique_ptr<CFakeEdit> m_pField;
  COurToolTipCtrl m_toolTip;
  CBrush m_brushBlack;
};
