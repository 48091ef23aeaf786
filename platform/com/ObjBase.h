// The component layer: class factories, in-process servers and object
// creation by class id, in the shapes the system calls them.
//
// Rules an object of this layer keeps (and every server built on it):
// - QueryInterface for an interface the object has stores it, adds one
//   reference and returns S_OK; for any other it stores null and returns
//   E_NOINTERFACE. IID_IUnknown always answers with the same pointer, so two
//   pointers are the same object exactly when their IUnknowns are equal.
// - Every pointer handed out carries one reference that its receiver owns
//   and gives back with Release; the object frees itself at zero.
// - An aggregated (inner) object passes reference counts and interface
//   requests of its outer faces to the outer IUnknown it was created with.
//
// An in-process server is a shared library of the install's library folder
// that exports DllGetClassObject (and, to be unloaded early, DllCanUnloadNow).
// A class is registered under HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32
// in our registry files; its default value is the library's path or bare
// name. A library outside the library folder is never loaded: the folder of
// the path, with links resolved, must be the library folder itself.
#pragma once

#include "Unknwn.h"
#include "win32/Win32Module.h"
// An entry point a server library exports by its plain name.
#define STDAPI extern "C" __attribute__((visibility("default"))) HRESULT

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_ALL = 0x17;

constexpr HRESULT CO_E_NOTINITIALIZED = (HRESULT)0x800401F0u;
constexpr HRESULT CO_E_DLLNOTFOUND = (HRESULT)0x800401F8u;
constexpr HRESULT CO_E_ERRORINDLL = (HRESULT)0x800401F9u;
constexpr HRESULT CO_E_APPNOTFOUND = (HRESULT)0x800401F5u;
constexpr HRESULT REGDB_E_READREGDB = (HRESULT)0x80040150u;

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

extern const IID IID_IClassFactory;   // {00000001-0000-0000-C000-000000000046}

class IClassFactory : public IUnknown {
public:
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID iid, void** out) = 0;
  STDMETHOD(LockServer)(BOOL lock) = 0;

protected:
  ~IClassFactory() = default;
};

typedef HRESULT (*LPFNGETCLASSOBJECT)(REFCLSID clsid, REFIID iid, void** out);
typedef HRESULT (*LPFNCANUNLOADNOW)();

// Counted per process: the first call gives S_OK, later ones S_FALSE; each
// must be balanced by CoUninitialize. The last CoUninitialize unloads every
// server library that has no object alive (DllCanUnloadNow S_OK or missing).
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();

// Loads a server library by bare name or by path. A path is accepted only
// when its file, links resolved, lies directly in the install's library
// folder. Null (ERROR_BAD_PATHNAME in GetLastError for a path outside the
// folder, ERROR_MOD_NOT_FOUND for a missing file). With autoFree the layer
// may free it in CoFreeUnusedLibraries; else the caller frees it with
// CoFreeLibrary (or FreeLibrary).
HINSTANCE CoLoadLibrary(LPCSTR pathOrName, BOOL autoFree);
void CoFreeLibrary(HINSTANCE library);
// Frees every auto-free server library whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

// The class factory (or other interface) of a registered in-process class.
// REGDB_E_CLASSNOTREG for a class without an InprocServer32 entry,
// CO_E_DLLNOTFOUND when its library cannot be loaded or lies outside the
// library folder, CO_E_ERRORINDLL when it exports no DllGetClassObject; else
// what DllGetClassObject returns. CO_E_NOTINITIALIZED before CoInitialize.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID reserved, REFIID iid, void** out);
// CoGetClassObject for IClassFactory, then CreateInstance; the factory is
// released before it returns. *out is null on any failure.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);

// Class objects of the process itself (classes built into a library that is
// linked, not loaded as a server): CoGetClassObject asks them before the
// registry, also before CoInitialize (no server library is loaded for
// them). One registration per class (CO_E_OBJISREG for a second); the
// layer holds a reference until CoRevokeClassObject (CO_E_OBJNOTREG for an
// unknown cookie). Only in-process contexts are accepted; the flags
// (REGCLS_*) are kept for the call's shape: every registration serves many.
constexpr DWORD REGCLS_SINGLEUSE = 0, REGCLS_MULTIPLEUSE = 1;
constexpr HRESULT CO_E_OBJISREG = (HRESULT)0x800401FCu;
constexpr HRESULT CO_E_OBJNOTREG = (HRESULT)0x800401FBu;
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags, LPDWORD cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// Class registration in our registry files: HKEY_CLASSES_ROOT\CLSID\{clsid}
// with the name as its default value and InprocServer32 with the module.
// E_FAIL when a key cannot be written.
HRESULT CoRegisterInprocServer(REFCLSID clsid, LPCSTR name, LPCSTR modulePath);
// Removes the class's key; S_OK also when it was not there.
HRESULT CoUnregisterInprocServer(REFCLSID clsid);

// Text forms of class ids as the registry keeps them ("{...}", upper case).
// StringFromGUID2 writes at most size - 1 characters and a zero and returns
// the characters written with the zero, 0 when it does not fit.
int StringFromGUID2(REFGUID guid, LPSTR buffer, int size);
HRESULT CLSIDFromString(LPCSTR text, CLSID* out);

// Task memory: blocks that cross a library boundary (a text an interface
// hands out) and are freed by the receiver. Aligned as malloc aligns;
// CoTaskMemFree of null does nothing.
LPVOID CoTaskMemAlloc(size_t cb);
LPVOID CoTaskMemRealloc(LPVOID pv, size_t cb);
void CoTaskMemFree(LPVOID pv);

// The user-type name of a registered class, in place of the OLE look-up:
// the default value of HKEY_CLASSES_ROOT\CLSID\{clsid} (its ANSI text) for
// the full form; the short form and the application name are the values of
// its AuxUserType\2 and AuxUserType\3 keys, the full name when those are
// absent. *out is a new UTF-16 text in task memory (the caller frees it).
// REGDB_E_CLASSNOTREG without the class key, REGDB_E_READREGDB when the key
// names nothing.
constexpr DWORD USERCLASSTYPE_FULL = 1;
constexpr DWORD USERCLASSTYPE_SHORT = 2;
constexpr DWORD USERCLASSTYPE_APPNAME = 3;
HRESULT OleRegGetUserType(REFCLSID clsid, DWORD form, LPOLESTR* out);

// The register step of a server library (by bare name or path, loaded from
// the library folder only, as CoLoadLibrary): runs its DllRegisterServer,
// or DllUnregisterServer with bUnregister, and frees the library again.
// CO_E_DLLNOTFOUND when it cannot be loaded, CO_E_ERRORINDLL when it exports
// no such entry; else the entry's result.
HRESULT CoRegisterServerLibrary(LPCSTR pathOrName, BOOL bUnregister);
typedef HRESULT (*LPFNREGISTERSERVER)();
