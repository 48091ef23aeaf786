// The application as an automation object, the "Application" that scripts
// see: the property Play and the methods Minimize, GetActiveDocument and
// Maximize, reached by name through IDispatch. One object per process; it
// outlives every reference handed out (Release never frees it).
#pragma once

#include "com/CDispatchImpl.h"

class CAppAutomation final : public CDispatchImpl {
public:
  // Member numbers, in the order of the dispatch interface.
  enum : DISPID { kPlay = 1, kMinimize = 2, kGetActiveDocument = 3, kMaximize = 4 };

  static CAppAutomation& Get();
  // The object's IDispatch with one reference for the caller.
  IDispatch* GetIDispatch(BOOL addRef);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override;

  // References held by others (for the tests of their balance).
  ULONG RefCount() const { return m_refs; }

private:
  CAppAutomation();
  ULONG m_refs = 0;
};
