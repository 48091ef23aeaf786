/*
 * Builds, converts and compares tagged values, reporting a failed conversion as a thrown
 * COleException.
 */
#include "COleVariant.h"

#include <cstring>

void AfxThrowOleException(HRESULT sc) { throw COleException(sc); }

COleVariant::COleVariant(long v, VARTYPE type) {
  VariantInit(this);
  vt = type;
  // The long is narrowed to the type asked for; a type not listed is replaced by VT_I4, so VT_R8
  // also gives an integer.
  switch (type) {
    case VT_BOOL: boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_I2: iVal = (SHORT)v; break;
    case VT_UI1: bVal = (BYTE)v; break;
    default: vt = VT_I4; lVal = v; break;
  }
}

void COleVariant::ChangeType(VARTYPE type, const VARIANT* src) {
  HRESULT hr = VariantChangeType(this, src ? src : this, 0, type);
  if (FAILED(hr)) AfxThrowOleException(hr);
}

bool COleVariant::operator==(const VARIANT& v) const {
  if (vt != v.vt) return false;
  switch (vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_BSTR:
      // Lengths are compared first, then the raw characters, so embedded zeros count and case
      // matters.
      return SysStringLen(bstrVal) == SysStringLen(v.bstrVal) &&
             memcmp(bstrVal, v.bstrVal, SysStringLen(bstrVal) * sizeof(OLECHAR)) == 0;
    case VT_R8: return dblVal == v.dblVal;
    case VT_BOOL: return boolVal == v.boolVal;
    case VT_I2: return iVal == v.iVal;
    default: return lVal == v.lVal;
  }
}
