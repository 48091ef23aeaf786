// Dialogs built from dialog resources: caption, size, font and the controls
// with their ids, kinds, styles and texts. Controls are placed at their
// template coordinates in dialog units of the dialog's font; a template that
// gives none is laid out in rows (a label beside its field, buttons at the
// bottom). Modal dialogs run a local loop until EndDialog; modeless ones
// live until destroyed.
#pragma once

#include <functional>

#include "CWnd.h"

struct ResDialog;
class CDialog;

// The data exchange of UpdateData: saving reads the controls into members,
// loading shows the members in the controls. Fail moves the focus to the
// control last prepared and ends the exchange (the dialog stays open).
class CUserException {};

class CDataExchange {
public:
  CDataExchange(CWnd* dlg, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(dlg) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_Slider(CDataExchange* dx, int id, int& value);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);

class CDialog : public CWnd {
public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDHelp(templateId), m_nTemplateId(templateId), m_pParentWnd(parent) {}
  ~CDialog() override;

  virtual INT_PTR DoModal();
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);
  BOOL UpdateData(BOOL save = TRUE);
  virtual void DoDataExchange(CDataExchange* dx) {}
  void NextDlgCtrl() const;
  void GotoDlgCtrl(CWnd* ctl);
  void SetDefID(UINT id);
  DWORD GetDefID() const;
  // Dialog units to pixels with the dialog's font.
  void MapDialogRect(LPRECT r) const;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  LRESULT DefWindowProc(UINT msg, WPARAM w, LPARAM l) override;
  // The dialog manager's keys for the dialog's own controls: Tab and
  // Shift+Tab to the next control with WS_TABSTOP in template order (into a
  // radio group at its checked button), the arrow keys within a radio group
  // (an automatic button is checked as it gets the focus), Alt with a
  // label's mnemonic to the control after the label. Controls that ask for
  // those keys (WM_GETDLGCODE) keep them; buttons' own mnemonics are the
  // buttons'.
  BOOL PreTranslateMessage(MSG* msg) override;

  UINT m_nIDHelp = 0;
  UINT m_nTemplateId = 0;
  // A template in memory in place of the resource of m_nTemplateId (its
  // owner keeps it alive while the dialog is made).
  const ResDialog* m_pTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;

  // Tests drive modal dialogs through this hook: it runs once the dialog
  // is shown and initialised, inside the dialog's loop.
  static void SetModalHook(std::function<void(CDialog*)> hook);

protected:
  // Builds the window and its controls from the template (a child window
  // for pages: DS_CONTROL and WS_CHILD added).
  BOOL CreateFromTemplate(UINT templateId, CWnd* parent, bool asChild);
  int m_nModalResult = -1;
  bool m_bModal = false;
  void* m_pLoop = nullptr;
  int m_baseX = 6, m_baseY = 13;
  CFont m_font;
  UINT m_defId = IDOK;
  friend class CPropertySheet;
};

