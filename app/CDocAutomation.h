// A song document as an automation object: its one property "Application"
// gives the application object; writing it does nothing. The object holds no
// pointer to the document, so a script may keep it past the document.
#pragma once

#include "com/OleAuto.h"

class CDocAutomation final : public IDispatch {
public:
  enum : DISPID { kApplication = 1 };

  // A new object with one reference, owned by the caller.
  static CDocAutomation* Create() { return new CDocAutomation; }

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override;

private:
  CDocAutomation() = default;
  ~CDocAutomation() = default;
  ULONG m_refs = 1;
};
