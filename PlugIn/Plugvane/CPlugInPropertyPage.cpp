/*
 * Shows a plug-in's page in a COM property frame by forwarding the frame's calls to one of two
 * page interfaces. The constructor picks the interface once, and every later call follows that
 * choice. The frame gives a site and one object, activates the page into a window, and applies or
 * deactivates it; the methods that need a window check m_hWnd and fail without one. Changes come
 * back from the page through SetDirty, which marks the page and tells the site. The last release
 * clears site and object before the page interfaces go.
 */
#include "CPlugInPropertyPage.h"

#include <cstring>
#include <new>

#include "afx/AfxDialogBox.h"
#include "afx/AfxMsg.h"
#include "afx/CWnd.h"
#include "win32/Resources.h"

CPlugInPropertyPage::CPlugInPropertyPage(IPropPageFactory* factory, IUnknown* outer, HRESULT* hr)
    : CUnknown("Plug-In Properties", outer), m_pFactory(factory) {
  if (FAILED(*hr)) return;
  IUnknown* obj = factory->CreateInstance();
  if (!obj) {
    *hr = E_OUTOFMEMORY;
    return;
  }
  // Held only for the queries below. After the matching Release, the interfaces obtained are what
  // keeps the page object alive.
  obj->AddRef();
  // The first generation first; only without it the second, and only with
  // the second its own-window form.
  if (FAILED(obj->QueryInterface(IID_IPlugInPage, (void**)&m_pPage)) || !m_pPage) {
    m_pPage = nullptr;
    HRESULT q = obj->QueryInterface(IID_IPlugInPropPage, (void**)&m_pPropPage);
    if (FAILED(q) || !m_pPropPage) {
      m_pPropPage = nullptr;
      *hr = FAILED(q) ? q : E_NOINTERFACE;
    } else if (FAILED(obj->QueryInterface(IID_IPlugInPropPageMFC, (void**)&m_pMFC))) {
      m_pMFC = nullptr;
    }
  }
  obj->Release();
}

CPlugInPropertyPage::~CPlugInPropertyPage() {
  if (m_pMFC) m_pMFC->Release();
  if (m_pPropPage) m_pPropPage->Release();
  if (m_pPage) m_pPage->Release();
}

HRESULT CPlugInPropertyPage::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IPropertyPage) return GetInterface(static_cast<IPropertyPage*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

ULONG CPlugInPropertyPage::NonDelegatingRelease() {
  const LONG n = --m_cRef;
  if (n == 0 && !m_bReleasing) {
    // The site and the objects go before the page interfaces; the count is
    // held up meanwhile so that their releases do not free it twice.
    m_bReleasing = true;
    m_cRef = 1;
    SetPageSite(nullptr);
    // SetObjects ends in PageRelease, which uses m_pPropPage whenever m_pPage is null, so one of
    // the two must exist.
    if (m_pPage || m_pPropPage) SetObjects(0, nullptr);
    m_cRef = 0;
    delete this;
    return 0;
  }
  return (ULONG)(n < 0 ? 0 : n);
}

// Holds one site at a time: a second one is refused until the first is cleared with null. Clearing
// when there is none succeeds, so the final release can do it unconditionally.
HRESULT CPlugInPropertyPage::SetPageSite(IPropertyPageSite* site) {
  if (site && !m_pSite) {
    m_pSite = site;
    site->AddRef();
    return S_OK;
  }
  if (!site && m_pSite) {
    m_pSite->Release();
    m_pSite = nullptr;
    return S_OK;
  }
  return site ? E_UNEXPECTED : S_OK;
}

INT_PTR CPlugInPropertyPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The creation parameter arrives with WM_INITDIALOG and is stored on the window, where later
  // messages find the page again. Messages before that, and those of the measuring dialog created
  // with 0, find null and never reach the page.
  if (message == WM_INITDIALOG) SetDialogUserData(window, lParam);
  auto* self = reinterpret_cast<CPlugInPropertyPage*>(GetDialogUserData(window));
  if (!self) return TRUE;
  return self->PageDialogProc(window, message, wParam, lParam);
}

HRESULT CPlugInPropertyPage::Activate(HWND parent, LPCRECT rect, BOOL) {
  if (!rect) return E_POINTER;
  if (m_hWnd) return E_UNEXPECTED;
  // A page with the own-window form creates its window itself. Otherwise the dialog is made from
  // the factory's template, with this object as its creation parameter for DialogProc.
  if (m_pMFC)
    m_hWnd = m_pMFC->Create(parent);
  else
    m_hWnd = CreateDialogParam(m_pFactory->GetInstanceHandle(), MAKEINTRESOURCE(m_pFactory->GetDialogId() & 0xFFFF),
                               parent, &CPlugInPropertyPage::DialogProc, reinterpret_cast<LPARAM>(this));
  if (!m_hWnd) return E_OUTOFMEMORY;
  // The style lets the frame's dialog navigation, such as the Tab key, go into the controls of
  // this child window.
  SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, GetWindowLongPtr(m_hWnd, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  // The sink is in place before the page is activated, so a change reported during activation
  // already reaches SetDirty.
  if (m_pPropPage) m_pPropPage->SetChangeSink(this);
  PageActivate();
  Move(rect);
  return Show(SW_SHOWNORMAL);
}

HRESULT CPlugInPropertyPage::Deactivate() {
  if (!m_hWnd) return E_UNEXPECTED;
  // The page may refuse. Window, sink and style are then untouched and it stays active.
  if (!PageDeactivate()) return E_FAIL;
  if (m_pPropPage) m_pPropPage->SetChangeSink(nullptr);
  SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, GetWindowLongPtr(m_hWnd, GWL_EXSTYLE) & ~(LONG_PTR)WS_EX_CONTROLPARENT);
  if (m_pMFC)
    m_pMFC->Destroy();
  else if (CWnd* w = CWnd::FromHandle(m_hWnd))
    w->DestroyWindow();
  m_hWnd = nullptr;
  return S_OK;
}

HRESULT CPlugInPropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  const WCHAR* title = m_pFactory->GetName();
  if (!title) return E_UNEXPECTED;
  size_t n = 0;
  while (title[n]) n++;
  // The caller frees the title with CoTaskMemFree, so it gets a copy from that allocator. The
  // terminating zero is included: "Gain" takes 5 characters, 10 bytes.
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(WCHAR)));
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(copy, title, (n + 1) * sizeof(WCHAR));
  info->cb = 28;   // the record's size on the platform the pages were made for
  info->pszTitle = copy;
  // These stay as the fallback size when the measuring dialog cannot be created.
  info->size.cx = 100;
  info->size.cy = 100;
  info->pszDocString = nullptr;
  info->pszHelpFile = nullptr;
  info->dwHelpContext = 0;
  // The page's size is its template's: a dialog made to be measured, with no
  // procedure of the page behind it.
  if (HWND probe = CreateDialogParam(m_pFactory->GetInstanceHandle(),
                                     MAKEINTRESOURCE(m_pFactory->GetDialogId() & 0xFFFF), GetDesktopWindow(),
                                     &CPlugInPropertyPage::DialogProc, 0)) {
    RECT r{};
    GetWindowRect(probe, &r);
    info->size.cx = r.right - r.left;
    info->size.cy = r.bottom - r.top;
    if (CWnd* w = CWnd::FromHandle(probe)) w->DestroyWindow();
  }
  return S_OK;
}

// The page edits exactly one object: a count of 1 sets it and refreshes the controls, 0 lets it
// go, and a larger count is refused.
HRESULT CPlugInPropertyPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count == 1) {
    if (!objects || !objects[0]) return E_POINTER;
    if (!PageSetObject(objects[0])) return E_FAIL;
    return PageUpdate() ? S_OK : E_FAIL;
  }
  if (count == 0) return PageRelease() ? S_OK : E_FAIL;
  return E_UNEXPECTED;
}

HRESULT CPlugInPropertyPage::Show(UINT show) {
  if (!m_hWnd) return E_UNEXPECTED;
  if (show != SW_HIDE && show != SW_SHOWNORMAL && show != SW_SHOW) return E_INVALIDARG;
  if (CWnd* w = CWnd::FromHandle(m_hWnd)) {
    w->ShowWindow((int)show);
    w->InvalidateRect(nullptr, TRUE);
  }
  if (m_pPropPage) return m_pPropPage->Show((int)show) ? S_OK : E_FAIL;
  return E_FAIL;   // the first generation has no show of its own
}

HRESULT CPlugInPropertyPage::Move(LPCRECT rect) {
  if (!rect) return E_POINTER;
  if (!m_hWnd) return E_UNEXPECTED;
  MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

HRESULT CPlugInPropertyPage::Apply() {
  if (!m_hWnd || !m_pSite) return E_UNEXPECTED;
  if (!PageApply()) return E_FAIL;
  // Cleared only once the page has accepted the apply; after a failure the changes still count as
  // pending.
  m_bDirty = FALSE;
  return S_OK;
}

HRESULT CPlugInPropertyPage::SetDirty() {
  m_bDirty = TRUE;
  // Without a site the change is still recorded, and IsPageDirty reports it.
  return m_pSite ? m_pSite->OnStatusChange(PROPPAGESTATUS_DIRTY) : S_OK;
}

IUnknown* CreatePageWrapper(IPropPageFactory* factory, IUnknown* outer, HRESULT* hr) {
  *hr = S_OK;
  auto* p = new (std::nothrow) CPlugInPropertyPage(factory, outer, hr);
  if (!p) {
    *hr = E_OUTOFMEMORY;
    return nullptr;
  }
  if (FAILED(*hr)) {
    // Deleting runs the destructor, which releases whichever page interfaces had been obtained
    // before the failure.
    delete p;
    return nullptr;
  }
  return p->GetInner();
}
