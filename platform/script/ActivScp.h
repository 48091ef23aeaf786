// Script engines the program hosts: an engine runs a script text that sees
// the objects its host names (late-bound, through IDispatch), and tells the
// host's site of errors, with their line, as they happen.
//
// The engines are built in: ScriptEngineCreateInstance knows them by class
// id from a fixed table and never looks a class up in the registry, so no
// setting can make a library load as a script engine.
//
// The life of an engine: SetScriptSite, InitNew, AddNamedItem for each
// object the host gives, ParseScriptText (compiles, runs nothing while the
// engine is only initialised), SetScriptState(SCRIPTSTATE_CONNECTED) runs
// the parsed texts in order on the calling thread, Close. Errors, also
// syntax errors found while parsing, reach IActiveScriptSite::OnScriptError
// before the call that met them returns. Lines are counted from 1, the first
// line of the text being line 1.
#pragma once

#include "com/ObjBase.h"
#include "com/OleAuto.h"
#include "com/Unknwn.h"

typedef struct HWND__* HWND;

enum SCRIPTSTATE {
  SCRIPTSTATE_UNINITIALIZED = 0,
  SCRIPTSTATE_STARTED = 1,
  SCRIPTSTATE_CONNECTED = 2,
  SCRIPTSTATE_DISCONNECTED = 3,
  SCRIPTSTATE_CLOSED = 4,
  SCRIPTSTATE_INITIALIZED = 5,
};

enum SCRIPTTHREADSTATE { SCRIPTTHREADSTATE_NOTINSCRIPT = 0, SCRIPTTHREADSTATE_RUNNING = 1 };

constexpr DWORD SCRIPTITEM_ISVISIBLE = 0x2;
constexpr DWORD SCRIPTITEM_ISSOURCE = 0x4;
constexpr DWORD SCRIPTINFO_IUNKNOWN = 0x1;
constexpr DWORD SCRIPTINFO_ITYPEINFO = 0x2;

constexpr HRESULT OLESCRIPT_E_SYNTAX = (HRESULT)0x80020101u;
constexpr HRESULT SCRIPT_E_REPORTED = (HRESULT)0x80020101u;

extern const IID IID_IActiveScript;
extern const IID IID_IActiveScriptParse;
extern const IID IID_IActiveScriptSite;
extern const IID IID_IActiveScriptSiteWindow;
extern const IID IID_IActiveScriptError;

// The languages by their class ids. Only JScript has an engine here.
extern const CLSID CLSID_JScript;    // {F414C260-6AC0-11CF-B6D1-00AA00BBBB58}
extern const CLSID CLSID_VBScript;   // {B54F3741-5B07-11CF-A4B0-00AA004A55E8}

// An error met by the engine: where it lies and what it is.
class IActiveScriptError : public IUnknown {
public:
  // bstrSource names the engine's error kind, bstrDescription says what went
  // wrong; scode is the error's result. The caller frees the texts.
  STDMETHOD(GetExceptionInfo)(EXCEPINFO* info) = 0;
  // The context cookie of the text, its line (from 1) and the character
  // position in that line (from 0; -1 when unknown).
  STDMETHOD(GetSourcePosition)(DWORD* context, ULONG* line, LONG* charPosition) = 0;
  // The text of the error's line (E_FAIL when there is none).
  STDMETHOD(GetSourceLineText)(BSTR* line) = 0;

protected:
  ~IActiveScriptError() = default;
};

// The host's side: the objects by name and the notices of the run.
class IActiveScriptSite : public IUnknown {
public:
  STDMETHOD(GetLCID)(LCID* lcid) = 0;
  // What a named item is: its IUnknown (SCRIPTINFO_IUNKNOWN, one reference
  // for the engine) and its type information (SCRIPTINFO_ITYPEINFO).
  STDMETHOD(GetItemInfo)(LPCOLESTR name, DWORD mask, IUnknown** unknown, ITypeInfo** typeInfo) = 0;
  STDMETHOD(GetDocVersionString)(BSTR* version) = 0;
  STDMETHOD(OnScriptTerminate)(const VARIANT* result, const EXCEPINFO* info) = 0;
  STDMETHOD(OnStateChange)(SCRIPTSTATE state) = 0;
  STDMETHOD(OnScriptError)(IActiveScriptError* error) = 0;
  STDMETHOD(OnEnterScript)() = 0;
  STDMETHOD(OnLeaveScript)() = 0;

protected:
  ~IActiveScriptSite() = default;
};

// The host's window, for anything an engine shows.
class IActiveScriptSiteWindow : public IUnknown {
public:
  STDMETHOD(GetWindow)(HWND* window) = 0;
  STDMETHOD(EnableModeless)(BOOL enable) = 0;

protected:
  ~IActiveScriptSiteWindow() = default;
};

class IActiveScript : public IUnknown {
public:
  // The engine keeps a reference to the site until Close or a new site.
  STDMETHOD(SetScriptSite)(IActiveScriptSite* site) = 0;
  STDMETHOD(GetScriptSite)(REFIID iid, void** out) = 0;
  STDMETHOD(SetScriptState)(SCRIPTSTATE state) = 0;
  STDMETHOD(GetScriptState)(SCRIPTSTATE* state) = 0;
  // Drops the parsed texts, the named items and the site.
  STDMETHOD(Close)() = 0;
  // A top-level name of the scripts; its object is asked of the site when a
  // script first runs.
  STDMETHOD(AddNamedItem)(LPCOLESTR name, DWORD flags) = 0;

protected:
  ~IActiveScript() = default;
};

class IActiveScriptParse : public IUnknown {
public:
  STDMETHOD(InitNew)() = 0;
  // Compiles the text (lines counted from startLine). While the engine is
  // started or connected the text runs at once; before, it waits for the
  // state change. A syntax error is told to the site and answers
  // OLESCRIPT_E_SYNTAX; result and info may be null.
  STDMETHOD(ParseScriptText)(LPCOLESTR code, LPCOLESTR itemName, IUnknown* context, LPCOLESTR delimiter,
                             DWORD_PTR sourceContextCookie, ULONG startLine, DWORD flags, VARIANT* result,
                             EXCEPINFO* info) = 0;

protected:
  ~IActiveScriptParse() = default;
};

// Creates a built-in engine (in-process only) and asks it for the
// interface. REGDB_E_CLASSNOTREG for a class id with no engine here
// (VBScript among them), CLASS_E_NOAGGREGATION with an outer object.
HRESULT ScriptEngineCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);
