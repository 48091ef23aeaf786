/*
 * Defines the interface and class ids of the scripting layer and creates the built-in engine by
 * comparing class ids.
 */
#include "ActivScp.h"

#include "CJScriptEngine.h"

#define SCRIPT_IID(name, d1, d2) \
  const IID name = {d1, d2, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}}
SCRIPT_IID(IID_IActiveScript, 0xBB1A2AE1, 0xA4F9);
SCRIPT_IID(IID_IActiveScriptParse, 0xBB1A2AE2, 0xA4F9);
SCRIPT_IID(IID_IActiveScriptSite, 0xDB01A1E3, 0xA42B);
SCRIPT_IID(IID_IActiveScriptSiteWindow, 0xD10F6761, 0x83E9);
SCRIPT_IID(IID_IActiveScriptError, 0xEAE1BA61, 0xA4ED);

const CLSID CLSID_JScript = {0xF414C260, 0x6AC0, 0x11CF, {0xB6, 0xD1, 0x00, 0xAA, 0x00, 0xBB, 0xBB, 0x58}};
const CLSID CLSID_VBScript = {0xB54F3741, 0x5B07, 0x11CF, {0xA4, 0xB0, 0x00, 0xAA, 0x00, 0x4A, 0x55, 0xE8}};

HRESULT ScriptEngineCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  // The one table of engines: nothing outside it is ever created.
  if (clsid != CLSID_JScript) return REGDB_E_CLASSNOTREG;
  auto* engine = new CJScriptEngine;
  HRESULT hr = static_cast<IActiveScript*>(engine)->QueryInterface(iid, out);
  // The engine starts with one reference of its creator, and a successful QueryInterface adds the
  // caller's. Dropping the creator's leaves the caller as sole owner; after a failed
  // QueryInterface it is the last one and deletes the engine.
  static_cast<IActiveScript*>(engine)->Release();
  return hr;
}
