/*
 * Supplies the texts of a library's factories from its string table and the COM answers its effect
 * objects share. PlugInInstance finds the module that the loaders read from.
 * CPropPageFactory::CreateInstance also makes that module current, through CPlugInModuleState,
 * while a page is being made.
 */
#include "PlugInFactories.h"

#include "PlugInModule.h"
#include "afx/AfxRes.h"
#include "com/ObjBase.h"
#include "win32/CodePage.h"
#include "win32/Resources.h"
#include "win32/Win32Module.h"

HINSTANCE PlugInInstance() {
  // The module whose image holds this code: the library, or the program
  // that builds the sources in.
  static const HINSTANCE module = ModuleFromAddress(reinterpret_cast<const void*>(&PlugInInstance));
  return module;
}

CPlugInModuleState::CPlugInModuleState() : m_hPrevious(AfxGetResourceHandle()) {
  AfxSetResourceHandle(PlugInInstance());
}

// Each object puts back the handle it found, so nested ones must end in reverse order, as locals
// do.
CPlugInModuleState::~CPlugInModuleState() { AfxSetResourceHandle(m_hPrevious); }

HRESULT PlugInQueryInterface(REFIID iid, void** out, IInPlaceFilter* filter, IDispatch* params,
                             const IID& paramsIid, IStaticFilterPreset* presets) {
  if (!out) return E_POINTER;
  IUnknown* part = nullptr;
  if (iid == IID_IUnknown || iid == IID_ITarvelinPlugIn || iid == IID_IInPlaceFilter ||
      iid == IID_ISpecifyPropertyPages)
    part = filter;
  else if (iid == IID_IDispatch || iid == paramsIid)
    part = params;
  else if (iid == IID_IStaticFilterPreset)
    part = presets;
  *out = part;
  // A known interface whose part is null, such as presets on an effect without any, is refused
  // like an unknown one, with *out already null.
  if (!part) return E_NOINTERFACE;
  part->AddRef();
  return S_OK;
}

HRESULT PlugInOnePage(CAUUID* pages, const CLSID& page) {
  if (!pages) return E_POINTER;
  // The caller owns the array and frees it with CoTaskMemFree.
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!pages->pElems) {
    pages->cElems = 0;
    return E_OUTOFMEMORY;
  }
  pages->cElems = 1;
  pages->pElems[0] = page;
  return S_OK;
}

void LoadWideInto(UINT id, WCHAR* buffer, int chars) {
  if (!buffer || chars <= 0) return;
  char text[256] = {0};
  LoadString(PlugInInstance(), id, text, (int)sizeof text);
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, chars);
  if (n <= 0) buffer[0] = 0;
  buffer[chars - 1] = 0;
}

const WCHAR* LoadWideString(UINT id) {
  static WCHAR ring[2][256];
  static int next = 0;
  WCHAR* b = ring[next];
  // The slots go 0, 1, 0. LoadAnsiString has a ring of its own, so its loads do not use up these.
  next ^= 1;
  LoadWideInto(id, b, 256);
  return b;
}

const char* LoadAnsiString(UINT id) {
  static char ring[2][256];
  static int next = 0;
  char* b = ring[next];
  next ^= 1;
  // The slot may still hold an earlier text, which would be returned if the load wrote nothing.
  b[0] = 0;
  LoadString(PlugInInstance(), id, b, 256);
  return b;
}

const WCHAR* CPlugInFactory::GetName() {
  LoadWideInto(m_nNameId, m_name, 128);
  return m_name;
}

const char* CPlugInFactory::GetMenuText() {
  m_menu[0] = 0;
  LoadString(PlugInInstance(), m_nMenuId, m_menu, (int)sizeof m_menu);
  return m_menu;
}

const char* CPlugInFactory::GetHelpFilePath() {
  m_help[0] = 0;
  LoadString(PlugInInstance(), m_nHelpId, m_help, (int)sizeof m_help);
  return m_help;
}

const WCHAR* CPropPageFactory::GetName() {
  LoadWideInto(m_nNameId, m_name, 128);
  return m_name;
}

IUnknown* CPropPageFactory::CreateInstance() {
  // Stays in force until m_create has returned, so resources loaded in the page's constructor come
  // under this library's module.
  CPlugInModuleState state;
  return m_create();
}

HINSTANCE CPropPageFactory::GetInstanceHandle() {
  return PlugInInstance();
}
