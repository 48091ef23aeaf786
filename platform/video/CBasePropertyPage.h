// A property page over a dialog resource of this layer, for the frame that
// shows a filter's pages (OleCreatePropertyFrame): the page's window is the
// dialog, made as a child of the frame's page area when the page activates
// and destroyed when it deactivates. Its title is the dialog's caption.
//
// A derived page reads its object in OnConnect (the object the frame edits,
// held with a reference until OnDisconnect), fills the dialog in
// OnActivate, and writes what changed in OnApplyChanges (only while dirty:
// SetDirty tells the frame's site). Used on the user-interface thread.
#pragma once

#include <new>

#include "afx/AfxDialogBox.h"
#include "com/CClassFactory.h"
#include "com/OleCtl.h"
#include "dshow/PropPages.h"
#include "dshow/CUnknown.h"

class CBasePropertyPage : public CUnknown, public IPropertyPage {
 public:
  CBasePropertyPage(const char* name, IUnknown* outer, int dialogId);
  ~CBasePropertyPage() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  HRESULT SetPageSite(IPropertyPageSite* site) override;
  HRESULT Activate(HWND parent, LPCRECT rect, BOOL modal) override;
  HRESULT Deactivate() override;
  HRESULT GetPageInfo(PROPPAGEINFO* info) override;
  HRESULT SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT Show(UINT show) override;
  HRESULT Move(LPCRECT rect) override;
  HRESULT IsPageDirty() override { return m_bDirty ? S_OK : S_FALSE; }
  HRESULT Apply() override;
  HRESULT Help(LPCOLESTR) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }

  // The dialog while the page is active, else null.
  HWND GetWindow() const { return m_hwnd; }

  // A page class made through COM (the frame makes pages by class id): the
  // factory, a static object of the page's file, is registered once.
  static void RegisterClass(CClassFactory* factory);
  // A page class's factory, registered as the static object is made.
  template <class TPage>
  struct CRegistration {
    explicit CRegistration(REFCLSID clsid) : factory(clsid, &CBasePropertyPage::Create<TPage>, &locks) {
      RegisterClass(&factory);
    }
    volatile LONG locks = 0;
    CClassFactory factory;
  };
  // The page's object as the filter class it shows (null for another object).
  template <class TFilter>
  static TFilter* FilterOf(IUnknown* object) {
    IBaseFilter* f = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IBaseFilter, (void**)&f)) || !f) return nullptr;
    TFilter* t = dynamic_cast<TFilter*>(f);
    f->Release();   // the page holds the object
    return t;
  }
  // A filter's answer to ISpecifyPropertyPages::GetPages: the one page.
  static HRESULT OnePage(REFCLSID page, CAUUID* pages);
  template <class TPage>
  static HRESULT Create(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* page = new (std::nothrow) TPage(outer);
    if (!page) return E_OUTOFMEMORY;
    page->NonDelegatingAddRef();
    const HRESULT hr = page->NonDelegatingQueryInterface(iid, out);
    page->NonDelegatingRelease();
    return hr;
  }

 protected:
  virtual HRESULT OnConnect(IUnknown*) { return S_OK; }
  virtual HRESULT OnDisconnect() { return S_OK; }
  virtual HRESULT OnActivate() { return S_OK; }
  virtual HRESULT OnDeactivate() { return S_OK; }
  virtual HRESULT OnApplyChanges() { return S_OK; }
  // The dialog's messages after WM_INITDIALOG; FALSE: not handled.
  virtual INT_PTR OnReceiveMessage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
  void SetDirty();
  void SetItemText(int id, const char* text);

 private:
  static INT_PTR DialogProc(HWND h, UINT msg, WPARAM w, LPARAM l);

  int m_nDialogId;
  HWND m_hwnd = nullptr;
  IPropertyPageSite* m_pSite = nullptr;   // with a reference
  IUnknown* m_pObject = nullptr;          // with a reference, between the connect and the disconnect
  BOOL m_bDirty = FALSE;
};

// A page over one filter class: connects to an object of that class alone
// (E_NOINTERFACE for any other) and holds it as that class until the
// disconnect (the base holds the reference).
template <class TFilter>
class CFilterPropPage : public CBasePropertyPage {
 public:
  using CBasePropertyPage::CBasePropertyPage;

 protected:
  HRESULT OnConnect(IUnknown* object) override {
    m_pFilter = FilterOf<TFilter>(object);
    return m_pFilter ? S_OK : E_NOINTERFACE;
  }
  HRESULT OnDisconnect() override {
    m_pFilter = nullptr;
    return S_OK;
  }

  TFilter* m_pFilter = nullptr;
};
