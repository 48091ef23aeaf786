// The plug-in library's face to the effect libraries: the process-wide
// factory table, the class objects answered from it, and the COM
// self-registration of every class in it.
//
// A plug-in library has no class objects of its own. When it attaches it
// hands each of its factories to AddFactory (filter factories first, its
// page factory last), and its DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer and DllUnregisterServer forward here.
//
// The table: at most 64 rows, and at most 16 factories of each kind
// (in-place, buffer-to-buffer, asynchronous, page). Each row remembers the
// library whose factory made it, so that one library's requests are answered
// from its own rows and RegisterAX can take a freed library's rows away.
// Factories are not reference-counted: they are static objects of their
// library and outlive its rows.
#pragma once

#include "ITarvelinPlugIn.h"
#include "com/ObjBase.h"

class CActiveMovieManager {
 public:
  // S_OK; E_POINTER for null; E_UNEXPECTED when the table (64) or the
  // kind (16) is full.
  static HRESULT AddFactory(IInPlaceFactory* factory);
  static HRESULT AddFactory(IBufToBufFactory* factory);
  static HRESULT AddFactory(IAsyncFactory* factory);
  static HRESULT AddFactory(IPropPageFactory* factory);

  // A new class object (IUnknown or IClassFactory only) bound to the first
  // row of the class; CLASS_E_CLASSNOTAVAILABLE without one.
  static HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** ppv);
  // The same, answered only from the rows of the library (its instance
  // handle): what a library's DllGetClassObject calls, so that two
  // libraries sharing a class id each answer their own.
  static HRESULT GetClassObject(HINSTANCE library, REFCLSID clsid, REFIID iid, void** ppv);
  // S_FALSE while a server lock is held or an object made through the table
  // lives, else S_OK.
  static HRESULT CanUnloadNow();

  // Registers every row (of this library, when given) in the registry and
  // with the filter mapper: the class keys, the "TarvelinPlugIns" keys, the
  // filter data at merit 0x600000, then the wrapper's own setup data through
  // IAMovieSetup (merit 0x200000), and the library's type library.
  static HRESULT RegisterServer(HINSTANCE library);
  // Removes what RegisterServer wrote for the rows (of this library, when
  // given): the filter registrations, the class keys and the
  // "TarvelinPlugIns" keys. Unregistering twice is harmless.
  static HRESULT UnregisterServer();
  static HRESULT UnregisterServer(HINSTANCE library);

  // Takes away the rows of a library: what a library calls when its attach
  // fails half-way or when it detaches, so that no row outlives its
  // factory.
  static void ForgetLibrary(HINSTANCE library);

  // Rows in use (a count for tests and diagnostics).
  static int GetRowCount();
};

// Registers one plug-in library by path: loads it (only a library directly
// in the install's library folder), runs its DllRegisterServer, frees it and
// removes the rows its loading added. TRUE when the entry exists and
// succeeds; FALSE with nothing loaded for a library outside the folder.
extern "C" BOOL RegisterAX(const char* path);
