#include "CPlugInPage.h"

#include "PlugInModule.h"

CPlugInPage::CPlugInPage(const IID& params, bool presets) : CDialog(kDialogId), m_iidParams(params), m_bWantsPresets(presets) {}

CPlugInPage::~CPlugInPage() {
  if (m_pParams) m_pParams->Release();
  if (m_pPresets) m_pPresets->Release();
}

HRESULT CPlugInPage::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPlugInPropPage || iid == IID_IPlugInPropPageMFC) {
    *out = static_cast<IPlugInPropPageMFC*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CPlugInPage::Release() {
  const int n = --m_refs;
  if (n == 0) {
    CPlugInModuleState state;
    if (m_hWnd) DestroyWindow();
    delete this;
  }
  return (ULONG)n;
}

BOOL CPlugInPage::SetObject(IUnknown* plugIn) {
  CPlugInModuleState state;
  ReleaseObject();
  if (!plugIn) return FALSE;
  IDispatch* params = nullptr;
  if (FAILED(plugIn->QueryInterface(m_iidParams, (void**)&params)) || !params) return FALSE;
  m_pParams = params;
  if (m_bWantsPresets) {
    IStaticFilterPreset* presets = nullptr;
    if (SUCCEEDED(plugIn->QueryInterface(IID_IStaticFilterPreset, (void**)&presets)) && presets) {
      m_pPresets = presets;
      if (FAILED(presets->GetCount(&m_nPresets))) m_nPresets = 0;
    }
  }
  ReadParams();
  return TRUE;
}

BOOL CPlugInPage::ReleaseObject() {
  CPlugInModuleState state;
  if (m_pParams) m_pParams->Release();
  if (m_pPresets) m_pPresets->Release();
  m_pParams = nullptr;
  m_pPresets = nullptr;
  m_nPresets = 0;
  return TRUE;
}

BOOL CPlugInPage::Activate() {
  CPlugInModuleState state;
  m_bActivated = true;
  CreateControls();
  return TRUE;
}

BOOL CPlugInPage::Deactivate() {
  CPlugInModuleState state;
  if (WritesOnLeave() && m_pParams) {
    WriteParams();
    m_bWritten = true;
  }
  m_bDeactivated = true;
  m_bActivated = false;
  DestroyControls();
  return TRUE;
}

BOOL CPlugInPage::Show(int cmd) {
  CPlugInModuleState state;
  if (cmd == 1 || cmd == 5) {
    Refresh();
    FocusFirst();
  }
  return TRUE;
}

BOOL CPlugInPage::Apply() {
  CPlugInModuleState state;
  if (WritesOnLeave() && m_pParams) {
    WriteParams();
    m_bWritten = true;
    if (m_pSink) m_pSink->SetDirty();
  }
  return TRUE;
}

BOOL CPlugInPage::Update() {
  CPlugInModuleState state;
  Refresh();
  return TRUE;
}

HWND CPlugInPage::Create(HWND parent) {
  CPlugInModuleState state;
  // The page lives inside the host's frame: a child of the given window.
  if (!CreateFromTemplate(kDialogId, CWnd::FromHandle(parent), true)) return nullptr;
  if (CWnd* w = CWnd::FromHandle(m_hWnd)) w->ShowWindow(SW_SHOW);
  return m_hWnd;
}

BOOL CPlugInPage::Destroy() {
  CPlugInModuleState state;
  return DestroyWindow();
}
