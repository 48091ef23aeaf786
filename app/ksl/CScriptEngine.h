// The script site: creates a script engine of a language by class id, hands
// it the one named item "Application" (the application's automation
// object), runs the parsed text and reports the script's errors in message
// boxes. Reference counted: made with one reference, freed at the last
// Release; the engine held is released when closed or replaced.
#pragma once

#include "CCmdTarget.h"
#include "script/ActivScp.h"

class CScriptEngine : public CCmdTarget, public IActiveScriptSite, public IActiveScriptSiteWindow {
public:
  CScriptEngine();

  // FALSE when the engine could not be made ready (its message shown).
  BOOL Create(REFCLSID clsid);
  HRESULT ParseScriptText(LPCOLESTR text);
  // Connects the engine, which runs the parsed text: the failure of that
  // call, else E_FAIL when a script error was reported during the run.
  HRESULT Run();
  void Close();

  // IUnknown (both interfaces).
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IActiveScriptSite.
  HRESULT GetLCID(LCID* lcid) override;
  HRESULT GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** typeInfo) override;
  HRESULT GetDocVersionString(BSTR* version) override;
  HRESULT OnScriptTerminate(const VARIANT* result, const EXCEPINFO* info) override;
  HRESULT OnStateChange(SCRIPTSTATE state) override;
  HRESULT OnScriptError(IActiveScriptError* error) override;
  HRESULT OnEnterScript() override;
  HRESULT OnLeaveScript() override;

  // IActiveScriptSiteWindow.
  HRESULT GetWindow(HWND* window) override;
  HRESULT EnableModeless(BOOL enable) override;

protected:
  ~CScriptEngine() override;

private:
  void ReleaseEngine();
  HRESULT m_hrError = S_OK;   // of the last run
  IActiveScript* m_pScript = nullptr;
  IActiveScriptParse* m_pParse = nullptr;
  ULONG m_refs = 1;
};
