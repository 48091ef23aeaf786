// The application as an automation object, the "Application" that scripts
// see: the property Play and the methods Minimize, GetActiveDocument and
// Maximize, reached by name through IDispatch. One object per process; it
// outlives every reference handed out (Release never frees it).
#pragma once

#include "com/OleAuto.h"

class CAppAutomation final : public IDispatch {
public:
  // Member numbers, in the order of the dispatch interface.
  enum : DISPID { kPlay = 1, kMinimize = 2, kGetActiveDocument = 3, kMaximize = 4 };

  static CAppAutomation& Get();
  // The object's IDispatch with one reference for the caller.
  IDispatch* GetIDispatch(BOOL addRef);

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override;

  // References held by others (for the tests of their balance).
  ULONG RefCount() const { return m_refs; }

private:
  CAppAutomation() = default;
  ULONG m_refs = 0;
};
