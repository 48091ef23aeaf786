// The base of the program's dialogs: binds control ids to typed values (see
// CPropertyBinder), and presses OK on a double-click in a list, a combo box
// or a radio button.
#pragma once

#include "CPropertyBinder.h"

class CDialogPainter;

class CGenDialog : public CDialog {
public:
  CGenDialog(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
  // The painter goes with the object, also when the window outlives the
  // class's own destruction handling.
  ~CGenDialog() override;
  BOOL BindProperty(int controlId, CProperty* value) { return m_binder.Bind(controlId, value); }
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override { CDialog::OnOK(); }
  void OnCancel() override;
  void DiscardEdits() { m_binder.DiscardEdits(); }
  void OnDestroy() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  CPropertyBinder m_binder;
  // The song the bound times convert with; null: the active one.
  CSeq* m_pSong = nullptr;
  CDialogPainter* m_pPainter = nullptr;   // the painted look comes with the painting kit
};

// The double-click test shared by dialogs and pages: TRUE when the command
// is a double-click that should act as OK.
BOOL IsDoubleClickAsOK(WPARAM w, LPARAM l);
