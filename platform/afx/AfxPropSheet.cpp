/*
 * Runs a modal property sheet whose pages are dialog procedures, on top of the CPropertySheet
 * classes. PropertySheet checks each page description, makes a CProcPage for it and runs a
 * CProcSheet over them. The sheet's virtual calls on a page become WM_NOTIFY messages to the
 * page's own window, which reach the procedure through OnWndMsg and Route, and the answer travels
 * back as the return value.
 */
#include "AfxPropSheet.h"

#include <memory>
#include <vector>

#include "AfxProcDlgImpl.h"
#include "CPropertySheet.h"
#include "win32/Resources.h"

namespace {

// A page whose messages go to its procedure; the sheet's calls become
// notifications.
class CProcPage : public CPropertyPage, public AfxProcDlg {
public:
  explicit CProcPage(const PROPSHEETPAGE& psp) : AfxProcDlg(psp.pfnDlgProc, 0), m_psp(psp) {
    // Points to the page's own copy, so the procedure may keep the pointer for as long as the page
    // lives.
    m_init = (LPARAM)&m_psp;
    if (psp.dwFlags & PSP_DLGINDIRECT)
      m_pTemplate = psp.pResource;
    else
      m_nTemplateId = (UINT)(uintptr_t)psp.pszTemplate;
    m_nIDHelp = m_nTemplateId;
    if ((psp.dwFlags & PSP_USETITLE) && psp.pszTitle) m_strCaption = psp.pszTitle;
  }

  LONG_PTR Notify(UINT code) {
    // On the stack, which is enough because SendMessage returns only after the procedure has
    // answered.
    PSHNOTIFY n{{m_hWnd, 0, code}, 0};
    return SendMessage(WM_NOTIFY, 0, (LPARAM)&n);
  }

  BOOL OnSetActive() override {
    Notify(PSN_SETACTIVE);
    return TRUE;
  }
  // A zero answer allows the change: a procedure that sets 1 makes this FALSE and keeps its page.
  BOOL OnKillActive() override { return Notify(PSN_KILLACTIVE) == 0; }
  BOOL OnApply() override { return Notify(PSN_APPLY) != PSNRET_INVALID; }
  void OnReset() override { Notify(PSN_RESET); }
  BOOL OnQueryCancel() override { return Notify(PSN_QUERYCANCEL) == 0; }

  // The procedure sees every message first; the class's own handling runs only for what it leaves.
  BOOL OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) override {
    if (Route(this, msg, w, l, result)) return TRUE;
    return CPropertyPage::OnWndMsg(msg, w, l, result);
  }

  PROPSHEETPAGE m_psp;
};

class CProcSheet : public CPropertySheet {
public:
  using CPropertySheet::CPropertySheet;

  BOOL OnInitDialog() override {
    if (m_pfnCallback) m_pfnCallback(m_hWnd, PSCB_INITIALIZED, 0);
    return TRUE;
  }
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override {
    // With handlerInfo set, the call goes on to the base class and no help is sent.
    if (code == CN_COMMAND && !handlerInfo && id == IDHELP) {
      if (auto* p = dynamic_cast<CProcPage*>(GetActivePage())) p->Notify(PSN_HELP);
      return TRUE;
    }
    return CPropertySheet::OnCmdMsg(id, code, extra, handlerInfo);
  }

  PFNPROPSHEETCALLBACK m_pfnCallback = nullptr;
};

}  // namespace

INT_PTR PropertySheet(const PROPSHEETHEADER* h) {
  if (!h || !h->ppsp || h->nPages == 0) return -1;
  // Declared before the sheet so that the pages outlive it: the sheet is given plain pointers.
  std::vector<std::unique_ptr<CProcPage>> pages;
  for (UINT i = 0; i < h->nPages; ++i) {
    const PROPSHEETPAGE& psp = h->ppsp[i];
    if (!psp.pfnDlgProc) return -1;
    if (psp.dwFlags & PSP_DLGINDIRECT) {
      if (!psp.pResource) return -1;
    } else {
      if (!IS_INTRESOURCE(psp.pszTemplate)) return -1;
      UINT id = (UINT)(uintptr_t)psp.pszTemplate;
      // Without a module the template cannot be looked up here, so only the form of the id is
      // checked.
      if (psp.hInstance && !ResFindDialog(psp.hInstance, id)) return -1;
    }
    pages.push_back(std::make_unique<CProcPage>(psp));
  }
  CProcSheet sheet(h->pszCaption, h->hwndParent ? CWnd::FromHandle(h->hwndParent) : nullptr, h->nStartPage);
  sheet.m_psh.dwFlags = h->dwFlags;
  if (h->dwFlags & PSH_USECALLBACK) sheet.m_pfnCallback = h->pfnCallback;
  for (auto& p : pages) sheet.AddPage(p.get());
  INT_PTR r = sheet.DoModal();
  if (r < 0) return -1;
  return r == IDOK ? 1 : 0;
}

int PropSheet_GetCurrentPageIndex(HWND h) {
  auto* s = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(h));
  return s ? s->GetActiveIndex() : -1;
}

BOOL PropSheet_SetCurSel(HWND h, int index) {
  auto* s = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(h));
  return s ? s->SetActivePage(index) : FALSE;
}

// Returns after the sheet has handled the click. The handle may be that of another kind of window
// too, which then gets the same command.
void PropSheet_PressButton(HWND h, int id) {
  if (CWnd* s = CWnd::FromHandle(h)) s->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}
