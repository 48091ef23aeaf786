// The IDispatch half of an effect's parameter interface (its library's
// IPlugInParams): names and late-bound calls come from the library's
// registered type library, which describes the interface's get and put
// slots. Without the registration every member answers E_NOTIMPL (an index
// other than 0 to GetTypeInfo still E_INVALIDARG); the page and the hosts
// that call the slots directly are unaffected.
//
// The type information is asked of the registration at each call rather
// than kept: a kept description would hold the library that serves it and
// so keep the library from ever unloading.
//
// Params is the parameter interface (derived from IDispatch); the effect
// derives from TParamsDispatch<Params, Lib> and implements the rest, where
// Lib names the type library and the interface (static members kLibId, kIid).
#pragma once

#include "com/OleAuto.h"
#include "com/TypeLib.h"

template <class Params, class Lib>
class TParamsDispatch : public Params {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    ITypeInfo* ti = nullptr;
    *count = Load(&ti) == S_OK ? 1 : 0;
    if (ti) ti->Release();
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index != 0) return E_INVALIDARG;
    return Load(out);
  }
  HRESULT GetIDsOfNames(REFIID, OLECHAR** names, UINT count, LCID, DISPID* ids) override {
    ITypeInfo* ti = nullptr;
    if (Load(&ti) != S_OK) return E_NOTIMPL;
    const HRESULT hr = DispGetIDsOfNames(ti, names, count, ids);
    ti->Release();
    return hr;
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override {
    if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* ti = nullptr;
    if (Load(&ti) != S_OK) return E_NOTIMPL;
    const HRESULT hr = DispInvoke(static_cast<Params*>(this), ti, id, flags, params, result, excep, argErr);
    ti->Release();
    return hr;
  }

 protected:
  TParamsDispatch() = default;
  ~TParamsDispatch() = default;

 private:
  // The registered library's description of the interface (version 1.0,
  // language 0); E_NOTIMPL while the library is not registered.
  static HRESULT Load(ITypeInfo** out) {
    *out = nullptr;
    ITypeLib* lib = nullptr;
    if (LoadRegTypeLib(Lib::kLibId, 1, 0, 0, &lib) != S_OK || !lib) return E_NOTIMPL;
    const HRESULT hr = lib->GetTypeInfoOfGuid(Lib::kIid, out);
    lib->Release();
    return SUCCEEDED(hr) && *out ? S_OK : E_NOTIMPL;
  }
};
