/*
 * Takes a dialog resource through the life of a property page: the frame gives it a site and an
 * object, activates it into a child window, applies edits and takes it down again. The connected
 * object and the window have separate lifetimes, each opened and closed by its own calls, and the
 * derived page's hooks run inside them. Dialog messages find their page through a pointer kept in
 * the dialog's user data.
 */
#include "CBasePropertyPage.h"

#include <cstring>
#include <string>

#include "afx/CWnd.h"
#include "win32/Resources.h"

namespace {

// The page's dialog template, in whichever module holds it.
const ResDialog* FindTemplate(int id) {
  for (HINSTANCE m : ResGetModules())
    if (const ResDialog* d = ResFindDialog(m, (UINT)id)) return d;
  return nullptr;
}

// Widens byte by byte without decoding, which is exact for ASCII. The block comes from
// CoTaskMemAlloc because whoever receives the page info frees it.
LPOLESTR TaskString(const char* text) {
  const std::u16string wide(text, text + std::strlen(text));
  auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
  if (out) std::memcpy(out, wide.c_str(), (wide.size() + 1) * sizeof(OLECHAR));
  return out;
}

}  // namespace

CBasePropertyPage::CBasePropertyPage(const char* name, IUnknown* outer, int dialogId)
    : CUnknown(name, outer), m_nDialogId(dialogId) {}

// The derived part is already destroyed here, so these calls reach the base's empty hooks; a
// derived page's own cleanup runs only if the frame deactivates and disconnects it first.
CBasePropertyPage::~CBasePropertyPage() {
  Deactivate();
  SetObjects(0, nullptr);
  SetPageSite(nullptr);
}

HRESULT CBasePropertyPage::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IPropertyPage) return GetInterface(static_cast<IPropertyPage*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

HRESULT CBasePropertyPage::SetPageSite(IPropertyPageSite* site) {
  if (site && m_pSite) return E_UNEXPECTED;
  if (site) site->AddRef();
  if (m_pSite) m_pSite->Release();
  m_pSite = site;
  return S_OK;
}

// A template of 200 by 100 dialog units reports 300 by 162 pixels, as the integer division drops
// the half.
HRESULT CBasePropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  const ResDialog* d = FindTemplate(m_nDialogId);
  if (!d) return E_FAIL;
  info->cb = sizeof *info;
  info->pszTitle = TaskString(d->pszCaption);
  // Dialog units of the frame's font: about 6 by 13 pixels a character.
  info->size = SIZE{d->cx * 6 / 4, d->cy * 13 / 8};
  info->pszDocString = nullptr;
  info->pszHelpFile = nullptr;
  info->dwHelpContext = 0;
  return info->pszTitle ? S_OK : E_OUTOFMEMORY;
}

HRESULT CBasePropertyPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count == 0) {
    if (!m_pObject) return S_OK;
    // The hook runs before the release, so a derived page can still use the object in it.
    const HRESULT hr = OnDisconnect();
    m_pObject->Release();
    m_pObject = nullptr;
    m_bDirty = FALSE;
    return hr;
  }
  if (!objects || !objects[0]) return E_POINTER;
  if (m_pObject) SetObjects(0, nullptr);
  m_pObject = objects[0];
  m_pObject->AddRef();
  const HRESULT hr = OnConnect(m_pObject);
  // A refused object is dropped without a call to OnDisconnect, so an OnConnect that fails must
  // undo its own partial work.
  if (FAILED(hr)) {
    m_pObject->Release();
    m_pObject = nullptr;
  }
  return hr;
}

HRESULT CBasePropertyPage::Activate(HWND parent, LPCRECT rect, BOOL) {
  if (!rect) return E_POINTER;
  if (m_hwnd) return E_UNEXPECTED;
  m_hwnd = CreateDialogParam(nullptr, MAKEINTRESOURCE(m_nDialogId), parent, &DialogProc, (LPARAM)this);
  if (!m_hwnd) return E_OUTOFMEMORY;
  // The dialog is filled before it is placed and shown; a failure here also passes through
  // OnDeactivate.
  const HRESULT hr = OnActivate();
  if (FAILED(hr)) {
    Deactivate();
    return hr;
  }
  Move(rect);
  return Show(SW_SHOWNORMAL);
}

HRESULT CBasePropertyPage::Deactivate() {
  if (!m_hwnd) return S_OK;
  // Runs while the controls still exist, so their contents can be read; its failure is returned
  // but does not keep the window alive.
  const HRESULT hr = OnDeactivate();
  if (CWnd* w = CWnd::FromHandle(m_hwnd)) w->DestroyWindow();
  m_hwnd = nullptr;
  return hr;
}

HRESULT CBasePropertyPage::Show(UINT show) {
  if (!m_hwnd) return E_UNEXPECTED;
  if (show != SW_SHOW && show != SW_SHOWNORMAL && show != SW_HIDE) return E_INVALIDARG;
  CWnd::FromHandle(m_hwnd)->ShowWindow((int)show);
  return S_OK;
}

HRESULT CBasePropertyPage::Move(LPCRECT rect) {
  if (!rect) return E_POINTER;
  if (!m_hwnd) return E_UNEXPECTED;
  MoveWindow(m_hwnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

HRESULT CBasePropertyPage::Apply() {
  if (!m_pObject || !m_pSite) return E_UNEXPECTED;
  if (!m_bDirty) return S_OK;
  const HRESULT hr = OnApplyChanges();
  if (SUCCEEDED(hr)) m_bDirty = FALSE;
  return hr;
}

void CBasePropertyPage::SetDirty() {
  // Set before the site is told, so a site that asks IsPageDirty from inside the call gets S_OK.
  m_bDirty = TRUE;
  if (m_pSite) m_pSite->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

void CBasePropertyPage::SetItemText(int id, const char* text) {
  if (m_hwnd) CWnd::FromHandle(m_hwnd)->SetDlgItemText(id, text);
}

INT_PTR CBasePropertyPage::DialogProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_INITDIALOG) {
    SetDialogUserData(h, (LONG_PTR)l);
    return TRUE;
  }
  // Messages that arrive before WM_INITDIALOG find no page pointer yet and go unhandled.
  auto* page = reinterpret_cast<CBasePropertyPage*>(GetDialogUserData(h));
  return page ? page->OnReceiveMessage(h, msg, w, l) : FALSE;
}

void CBasePropertyPage::RegisterClass(CClassFactory* factory) {
  DWORD cookie = 0;
  CoRegisterClassObject(factory->GetClassId(), factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
}

HRESULT CBasePropertyPage::OnePage(REFCLSID page, CAUUID* pages) {
  if (!pages) return E_POINTER;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  pages->cElems = pages->pElems ? 1 : 0;
  if (!pages->pElems) return E_OUTOFMEMORY;
  pages->pElems[0] = page;
  return S_OK;
}
