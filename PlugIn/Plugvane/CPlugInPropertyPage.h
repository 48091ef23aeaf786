// "Plug-In Properties": the COM property page the plug-in library makes of
// each plug-in page class, so that any property frame can show it. It
// drives the page through IPlugInPage when the page has it (the first
// generation is preferred), else through IPlugInPropPage (with
// IPlugInPropPageMFC when the page makes its own window). Used on the
// frame's thread only.
#pragma once

#include "ITarvelinPlugIn.h"
#include "PlugInCreate.h"
#include "com/OleCtl.h"
#include "dshow/CUnknown.h"

class CPlugInPropertyPage : public CUnknown, public IPropertyPage, public IPlugInPageSite {
 public:
  CPlugInPropertyPage(IPropPageFactory* factory, IUnknown* outer, HRESULT* hr);
  ~CPlugInPropertyPage() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;
  ULONG NonDelegatingRelease() override;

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
  HRESULT TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

  // IPlugInPageSite
  HRESULT SetDirty() override;

  HWND GetWindow() const { return m_hWnd; }

 private:
  static INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL PageSetObject(IUnknown* o) { return m_pPage ? m_pPage->SetObject(o) : m_pPropPage->SetObject(o); }
  BOOL PageRelease() { return m_pPage ? m_pPage->ReleaseObject() : m_pPropPage->ReleaseObject(); }
  BOOL PageActivate() { return m_pPage ? m_pPage->Activate() : m_pPropPage->Activate(); }
  BOOL PageDeactivate() { return m_pPage ? m_pPage->Deactivate() : m_pPropPage->Deactivate(); }
  BOOL PageApply() { return m_pPage ? m_pPage->Apply() : m_pPropPage->Apply(); }
  BOOL PageUpdate() { return m_pPage ? m_pPage->Update() : m_pPropPage->Update(); }
  BOOL PageDialogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return m_pPage ? m_pPage->DialogProc(h, m, w, l) : m_pPropPage->DialogProc(h, m, w, l);
  }

  IPropertyPageSite* m_pSite = nullptr;   // one reference
  HWND m_hWnd = nullptr;
  BOOL m_bDirty = TRUE;
  IPropPageFactory* m_pFactory;           // not owned
  IPlugInPropPage* m_pPropPage = nullptr;
  IPlugInPage* m_pPage = nullptr;
  IPlugInPropPageMFC* m_pMFC = nullptr;
  bool m_bReleasing = false;
  CPlugInObjectCounter m_counter;
};
