// The class library's VARIANT wrapper: owns its value, converts in place and
// raises COleException when a conversion is impossible.
#pragma once

#include "OleAuto.h"

class COleException {
public:
  explicit COleException(HRESULT sc) : m_sc(sc) {}
  HRESULT m_sc;
};
[[noreturn]] void AfxThrowOleException(HRESULT sc);

class COleVariant : public VARIANT {
public:
  COleVariant() { VariantInit(this); }
  COleVariant(const VARIANT& v) { VariantInit(this); Copy(v); }
  COleVariant(const COleVariant& v) : VARIANT() { VariantInit(this); Copy(v); }
  COleVariant(long v, VARTYPE type = VT_I4);
  COleVariant(int v) : COleVariant((long)v) {}
  COleVariant(double v) { VariantInit(this); vt = VT_R8; dblVal = v; }
  COleVariant(const char* s) { VariantInit(this); vt = VT_BSTR; bstrVal = AnsiToBstr(s); }
  ~COleVariant() { VariantClear(this); }
  COleVariant& operator=(const VARIANT& v) { Copy(v); return *this; }
  COleVariant& operator=(const COleVariant& v) { Copy(v); return *this; }
  COleVariant& operator=(long v) { VariantClear(this); vt = VT_I4; lVal = v; return *this; }
  COleVariant& operator=(const char* s) { VariantClear(this); vt = VT_BSTR; bstrVal = AnsiToBstr(s); return *this; }
  void Clear() { VariantClear(this); }
  // Converts this value (or the source) to the kind; raises COleException.
  void ChangeType(VARTYPE type, const VARIANT* src = nullptr);
  bool operator==(const VARIANT& v) const;

private:
  void Copy(const VARIANT& v) {
    HRESULT hr = VariantCopy(this, &v);
    if (FAILED(hr)) AfxThrowOleException(hr);
  }
};
