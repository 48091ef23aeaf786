// Property pages and the sheet that shows them: a tab per page, the active
// page inside, and OK, Cancel, Apply (unless PSH_NOAPPLYNOW) and Help (with
// PSH_HASHELP) in a row below.
#pragma once

#include <vector>

#include "CDialog.h"

constexpr DWORD PSH_PROPTITLE = 0x1, PSH_NOAPPLYNOW = 0x80, PSH_HASHELP = 0x200;
constexpr UINT ID_APPLY_NOW = 0x3021;
constexpr int AFX_IDC_TAB_CONTROL = 0x3020;

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
  CPropertyPage() = default;
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);

  // The page becomes active, or is left (FALSE keeps it: its data is refused).
  virtual BOOL OnSetActive() { return TRUE; }
  virtual BOOL OnKillActive() { return UpdateData(TRUE); }
  // OK or Apply: the default saves through OnOK.
  virtual BOOL OnApply() {
    OnOK();
    return TRUE;
  }
  virtual void OnReset() { OnCancel(); }
  virtual BOOL OnQueryCancel() { return TRUE; }
  // Pages neither end nor save by themselves: the sheet decides.
  void OnOK() override {}
  void OnCancel() override {}
  void SetModified(BOOL changed = TRUE) { m_bModified = changed; }
  CString GetCaption() const;
  // The page's window on its own, without a sheet: a modeless child of
  // parent (a window that hosts the page itself, such as a property page
  // object's site).
  BOOL CreateAsChild(CWnd* parent) { return CreateFromTemplate(m_nTemplateId, parent, true); }

  UINT m_nCaptionId = 0;
  CString m_strCaption;
  BOOL m_bModified = FALSE;
  CPropertySheet* m_pSheet = nullptr;
};

class CPropertySheet : public CWnd {
public:
  CPropertySheet() = default;
  explicit CPropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT firstPage = 0);
  ~CPropertySheet() override;

  struct {
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
  } m_psh;

  void AddPage(CPropertyPage* page);
  int GetPageCount() const { return (int)m_pages.size(); }
  CPropertyPage* GetPage(int i) const { return i >= 0 && i < (int)m_pages.size() ? m_pages[(size_t)i] : nullptr; }
  CPropertyPage* GetActivePage() const { return GetPage(m_active); }
  int GetActiveIndex() const { return m_active; }
  BOOL SetActivePage(int index);
  CWnd* GetTabControl() const { return GetDlgItem(AFX_IDC_TAB_CONTROL); }
  void SetTitle(LPCSTR title) { m_strCaption = title; }

  virtual INT_PTR DoModal();
  // The sheet inside another window (a dialog): the tab control and the
  // pages without buttons of its own; OK and Cancel go to the parent. With
  // WS_EX_CONTROLPARENT, Tab moves on through the pages' controls.
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE, DWORD exStyle = 0);
  BOOL IsEmbedded() const { return m_bEmbedded; }
  virtual BOOL OnInitDialog();
  void EndDialog(int result);
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override;
  LRESULT DefWindowProc(UINT msg, WPARAM w, LPARAM l) override;

  CString m_strCaption;
  CWnd* m_pParentWnd = nullptr;

  // Tests drive modal sheets through this hook, as for dialogs.
  static void SetModalHook(std::function<void(CPropertySheet*)> hook);

protected:
  BOOL Build(CWnd* pChildOf = nullptr, DWORD style = 0, DWORD exStyle = 0);
  void PressOK();
  void PressCancel();
  std::vector<CPropertyPage*> m_pages;
  int m_active = -1;
  int m_nModalResult = -1;
  void* m_pLoop = nullptr;
  CFont m_font;
  int m_baseX = 6, m_baseY = 13;
  BOOL m_bEmbedded = FALSE;
};
