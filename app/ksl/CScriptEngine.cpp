/*
 * Hosts a script engine: creates it by class id, gives it the text to run and answers its calls
 * back as its site. Create must succeed before ParseScriptText and Run, which otherwise return
 * E_UNEXPECTED. A script error arrives in OnScriptError while Run is still at work, and m_hrError
 * carries it back to Run's caller. The engine and this site refer to each other, so the owner
 * calls Close to part them before its own Release.
 */
#include "CScriptEngine.h"

#include <cstdio>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CAppAutomation.h"
#include "CWnd.h"
#include "win32/CodePage.h"

namespace {
// The length comes from the BSTR itself, so embedded nulls survive; a null BSTR gives an empty
// string.
std::string Ansi(BSTR b) { return b ? Utf16ToAnsi(std::u16string_view(b, SysStringLen(b))) : std::string(); }

// The main window's window the user works in: an active pop-up it owns, or
// the main window itself.
CWnd* ActivePopup() {
  CWnd* main = GetThreadMainWnd();
  if (!main) return nullptr;
  CWnd* active = CWnd::FromHandle(GetActiveWindow());
  // Goes up the owner chain of the active window, so a dialog owned by another dialog of the main
  // window counts too; an active window of another chain yields the main window.
  for (CWnd* w = active; w; w = w->GetOwner())
    if (w == main) return active;
  return main;
}
}  // namespace

CScriptEngine::CScriptEngine() = default;

CScriptEngine::~CScriptEngine() { ReleaseEngine(); }

// Clearing the pointers makes a second call harmless and lets ParseScriptText and Run see that
// there is no engine.
void CScriptEngine::ReleaseEngine() {
  if (m_pParse) m_pParse->Release();
  if (m_pScript) m_pScript->Release();
  m_pParse = nullptr;
  m_pScript = nullptr;
}

BOOL CScriptEngine::Create(REFCLSID clsid) {
  ReleaseEngine();
  auto fail = [this](const char* text) {
    AfxMessageBox(text);
    ReleaseEngine();
    return FALSE;
  };
  if (FAILED(ScriptEngineCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, (void**)&m_pScript)))
    return fail("Failed to create script engine.");
  if (FAILED(m_pScript->SetScriptSite(this))) return fail("Failed to set script engine's site.");
  if (FAILED(m_pScript->QueryInterface(IID_IActiveScriptParse, (void**)&m_pParse)))
    return fail("Failed to obtain script engine's IActiveScriptParse interface.");
  if (FAILED(m_pParse->InitNew())) return fail("Failed to initialize script engine.");
  // The name is only announced here; the engine asks GetItemInfo for the object behind it.
  if (FAILED(m_pScript->AddNamedItem(u"Application", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE)))
    return fail("Failed to initialize script engine.");
  return TRUE;
}

HRESULT CScriptEngine::ParseScriptText(LPCOLESTR text) {
  if (!m_pParse) return E_UNEXPECTED;
  return m_pParse->ParseScriptText(text, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr);
}

HRESULT CScriptEngine::Run() {
  if (!m_pScript) return E_UNEXPECTED;
  // OnScriptError may set this during SetScriptState: when that call succeeds but a script error
  // was reported, the caller gets E_FAIL.
  m_hrError = S_OK;
  HRESULT hr = m_pScript->SetScriptState(SCRIPTSTATE_CONNECTED);
  return FAILED(hr) ? hr : m_hrError;
}

void CScriptEngine::Close() {
  if (m_pScript) m_pScript->Close();
}

HRESULT CScriptEngine::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IActiveScriptSite) *out = static_cast<IActiveScriptSite*>(this);
  else if (iid == IID_IActiveScriptSiteWindow) *out = static_cast<IActiveScriptSiteWindow*>(this);
  else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CScriptEngine::AddRef() { return ++m_refs; }

ULONG CScriptEngine::Release() {
  ULONG n = --m_refs;
  if (n == 0) delete this;
  return n;
}

// The engine then falls back on the system's default locale.
HRESULT CScriptEngine::GetLCID(LCID*) { return E_NOTIMPL; }

HRESULT CScriptEngine::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** typeInfo) {
  if (unknown) *unknown = nullptr;
  if (typeInfo) *typeInfo = nullptr;
  static const DISPNAME kItems[] = {{"Application", 1}};
  DISPID item;
  if (FAILED(DispIdOfName(kItems, 1, name, &item))) return E_UNEXPECTED;
  // TRUE adds a reference, which the engine takes over and releases.
  if ((mask & SCRIPTINFO_IUNKNOWN) && unknown) *unknown = CAppAutomation::Get().GetIDispatch(TRUE);
  return S_OK;
}

HRESULT CScriptEngine::GetDocVersionString(BSTR*) { return S_OK; }
HRESULT CScriptEngine::OnScriptTerminate(const VARIANT*, const EXCEPINFO*) { return S_OK; }
HRESULT CScriptEngine::OnStateChange(SCRIPTSTATE) { return S_OK; }
HRESULT CScriptEngine::OnEnterScript() { return S_OK; }
HRESULT CScriptEngine::OnLeaveScript() { return S_OK; }

HRESULT CScriptEngine::OnScriptError(IActiveScriptError* error) {
  DWORD context = 0;
  ULONG line = 0;
  LONG position = 0;
  error->GetSourcePosition(&context, &line, &position);
  BSTR lineText = nullptr;
  error->GetSourceLineText(&lineText);
  EXCEPINFO info{};
  error->GetExceptionInfo(&info);
  char head[64];
  snprintf(head, sizeof head, "Script error detected at line %lu.", (unsigned long)line);
  std::string text = head;
  if (lineText && SysStringLen(lineText)) text += "\nSource line: " + Ansi(lineText);
  if (info.bstrDescription && SysStringLen(info.bstrDescription)) text += "\nDescription: " + Ansi(info.bstrDescription);
  // The strings belong to this method once the engine has handed them out; freeing a null one does
  // nothing.
  SysFreeString(lineText);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
  m_hrError = E_FAIL;
  // S_OK tells the engine that the error is dealt with; the failure reaches the caller through
  // m_hrError.
  return S_OK;
}

HRESULT CScriptEngine::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  CWnd* w = ActivePopup();
  *window = w ? w->m_hWnd : nullptr;
  return S_OK;
}

HRESULT CScriptEngine::EnableModeless(BOOL enable) {
  if (CWnd* w = ActivePopup()) w->EnableWindow(enable);
  return S_OK;
}
