// A song document as an automation object: its one property "Application"
// gives the application object; writing it does nothing. The object holds no
// pointer to the document, so a script may keep it past the document.
#pragma once

#include "com/CDispatchImpl.h"

class CDocAutomation final : public CDispatchImpl {
public:
  enum : DISPID { kApplication = 1 };

  // A new object with one reference, owned by the caller.
  static CDocAutomation* Create() { return new CDocAutomation; }

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override;

private:
  CDocAutomation();
  ~CDocAutomation() = default;
  ULONG m_refs = 1;
};
