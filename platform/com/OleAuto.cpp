/*
 * BSTR strings carry their byte length in front of the text, and VARIANT values own the string or
 * object reference they hold. Clearing, copying and converting are built on that ownership: a copy
 * duplicates text or adds a reference, and a clear gives it back. Numeric conversion goes through
 * a double as the common middle form, then is rounded and range-checked for the target kind. The
 * destination must be initialised before a copy or conversion, because its old value is cleared.
 */
#include "OleAuto.h"

#include "win32/CodePage.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <new>

namespace {
// Reads a numeric kind as a double, which holds every 32-bit integer exactly. Empty counts as 0
// and a true boolean as -1. Text, VT_NULL, objects and error codes give false and leave *out
// unset.
bool ToDouble(const VARIANT* v, double* out) {
  switch (v->vt) {
    case VT_EMPTY: *out = 0; return true;
    case VT_I1: *out = v->cVal; return true;
    case VT_UI1: *out = v->bVal; return true;
    case VT_I2: *out = v->iVal; return true;
    case VT_UI2: *out = v->uiVal; return true;
    case VT_I4: case VT_INT: *out = v->lVal; return true;
    case VT_UI4: case VT_UINT: *out = v->ulVal; return true;
    case VT_R4: *out = v->fltVal; return true;
    case VT_R8: *out = v->dblVal; return true;
    case VT_BOOL: *out = v->boolVal ? -1 : 0; return true;
    default: return false;
  }
}
}  // namespace

// The returned pointer points past a UINT byte count. For 3 characters the block has 4 + 8 bytes,
// the count is 6 and the closing zero is not counted. A null source gives zeroed text of that
// length.
BSTR SysAllocStringLen(const OLECHAR* s, UINT len) {
  auto* block = (char*)malloc(sizeof(UINT) + (size_t)(len + 1) * sizeof(OLECHAR));
  if (!block) return nullptr;
  UINT bytes = len * (UINT)sizeof(OLECHAR);
  memcpy(block, &bytes, sizeof bytes);
  BSTR b = (BSTR)(block + sizeof(UINT));
  if (s) memcpy(b, s, len * sizeof(OLECHAR));
  else memset(b, 0, len * sizeof(OLECHAR));
  b[len] = 0;
  return b;
}

BSTR SysAllocString(const OLECHAR* s) {
  if (!s) return nullptr;
  UINT n = 0;
  while (s[n]) ++n;
  return SysAllocStringLen(s, n);
}

void SysFreeString(BSTR s) {
  // The block begins at the count, so that address, not the text pointer, goes back to free.
  if (s) free((char*)s - sizeof(UINT));
}

// Read from the stored count, not by searching for a zero, so embedded zeros are included. Null
// counts as length 0.
UINT SysStringLen(BSTR s) {
  if (!s) return 0;
  UINT bytes;
  memcpy(&bytes, (char*)s - sizeof(UINT), sizeof bytes);
  return bytes / (UINT)sizeof(OLECHAR);
}

void VariantInit(VARIANT* v) {
  memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

HRESULT DispIdOfName(const DISPNAME* table, UINT count, const OLECHAR* name, DISPID* id) {
  if (!id) return E_POINTER;
  *id = DISPID_UNKNOWN;
  if (!name) return DISP_E_UNKNOWNNAME;
  // The first entry that matches wins. Both texts must end together, so "Name" does not match
  // "NameLocal". Only A to Z are folded.
  for (UINT i = 0; i < count; ++i) {
    const char* a = table[i].name;
    const OLECHAR* b = name;
    auto low = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    while (*a && *b && low((unsigned char)*a) == low(*b)) ++a, ++b;
    if (!*a && !*b) {
      *id = table[i].id;
      return S_OK;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT VariantClear(VARIANT* v) {
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  if (v->vt == VT_DISPATCH && v->pdispVal) v->pdispVal->Release();
  // Leaves the value VT_EMPTY, so clearing it again frees nothing twice.
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  // Without this test, copying a value onto itself would clear the source before it was read.
  if (dest == src) return S_OK;
  VariantClear(dest);
  *dest = *src;
  if (src->vt == VT_DISPATCH && src->pdispVal) src->pdispVal->AddRef();
  if (src->vt == VT_BSTR) {
    // The bitwise copy above still shares the source's string; this gives dest its own, embedded
    // zeros included. A null source string becomes an allocated empty one.
    dest->bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (src->bstrVal && !dest->bstrVal) {
      VariantInit(dest);
      return E_OUTOFMEMORY;
    }
  }
  return S_OK;
}

// A null text gives an empty BSTR, not null. A negative len means the text ends at its zero.
BSTR AnsiToBstr(const char* s, int len) {
  if (!s) s = "";
  if (len < 0) len = (int)strlen(s);
  std::u16string u = AnsiToUtf16(std::string_view(s, (size_t)len));
  return SysAllocStringLen(u.data(), (UINT)u.size());
}

std::string BstrToAnsi(BSTR s) { return Utf16ToAnsi(std::u16string_view(s ? s : u"", SysStringLen(s))); }

// The result is built in tmp and moved to dest only at the end, so dest may be src, and a failed
// conversion leaves dest unchanged.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT, VARTYPE vt) {
  VARIANT tmp;
  VariantInit(&tmp);
  if (src->vt == vt) {
    HRESULT hr = VariantCopy(&tmp, src);
    if (FAILED(hr)) return hr;
  } else if (vt == VT_BSTR) {
    char buf[64];
    double d;
    // Booleans become words, floating values keep up to 15 significant digits (0.1 gives "0.1"),
    // and the integer kinds print without a fraction. VT_EMPTY gives "0".
    if (src->vt == VT_BOOL) snprintf(buf, sizeof buf, "%s", src->boolVal ? "True" : "False");
    else if (src->vt == VT_R8 || src->vt == VT_R4) snprintf(buf, sizeof buf, "%.15g", src->vt == VT_R8 ? src->dblVal : src->fltVal);
    else if (ToDouble(src, &d)) snprintf(buf, sizeof buf, "%.0f", d);
    else return DISP_E_TYPEMISMATCH;
    tmp.vt = VT_BSTR;
    tmp.bstrVal = AnsiToBstr(buf);
  } else {
    double d;
    if (src->vt == VT_BSTR) {
      std::string s = BstrToAnsi(src->bstrVal);
      // The words are accepted for a boolean target only: "true" to VT_I4 reaches strtod and is a
      // type mismatch.
      if (vt == VT_BOOL && (strcasecmp(s.c_str(), "true") == 0 || strcasecmp(s.c_str(), "false") == 0)) {
        d = strcasecmp(s.c_str(), "true") == 0 ? -1 : 0;
      } else {
        char* end = nullptr;
        // strtod reports overflow through errno and does not reset it, so an old error must be
        // cleared first.
        errno = 0;
        d = strtod(s.c_str(), &end);
        while (end && *end == ' ') ++end;
        // The platform reads no "nan" or "inf": such text is no number.
        if (s.empty() || !end || *end || errno || !std::isfinite(d)) return DISP_E_TYPEMISMATCH;
      }
    } else if (!ToDouble(src, &d)) {
      return DISP_E_TYPEMISMATCH;
    }
    // Integers round to the nearest, halves to even, as the platform converts.
    double r = std::nearbyint(d);
    // A NaN fails every range test below; it fits no integer either.
    if (std::isnan(r) && vt != VT_R8 && vt != VT_R4 && vt != VT_BOOL) return DISP_E_OVERFLOW;
    tmp.vt = vt;
    // Ranges are tested on the rounded value, before the cast, which is undefined for a value that
    // does not fit. For VT_UI1, 255.4 rounds to 255 and fits, while 255.5 rounds to 256 and
    // overflows.
    switch (vt) {
      case VT_I4: case VT_INT:
        if (r < -2147483648.0 || r > 2147483647.0) return DISP_E_OVERFLOW;
        tmp.lVal = (LONG)r;
        break;
      case VT_UI4: case VT_UINT:
        if (r < 0 || r > 4294967295.0) return DISP_E_OVERFLOW;
        tmp.ulVal = (ULONG)r;
        break;
      case VT_I2:
        if (r < -32768 || r > 32767) return DISP_E_OVERFLOW;
        tmp.iVal = (SHORT)r;
        break;
      case VT_UI2:
        if (r < 0 || r > 65535) return DISP_E_OVERFLOW;
        tmp.uiVal = (USHORT)r;
        break;
      case VT_UI1:
        if (r < 0 || r > 255) return DISP_E_OVERFLOW;
        tmp.bVal = (BYTE)r;
        break;
      case VT_I1:
        if (r < -128 || r > 127) return DISP_E_OVERFLOW;
        tmp.cVal = (CHAR)r;
        break;
      // Floating and boolean targets use the unrounded d, so 0.4 stays 0.4 and counts as true,
      // although r is 0.
      case VT_R8: tmp.dblVal = d; break;
      case VT_R4: tmp.fltVal = (FLOAT)d; break;
      case VT_BOOL: tmp.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
      default: return DISP_E_TYPEMISMATCH;
    }
  }
  // Nothing can fail from here on. Ownership of any string or reference in tmp passes to dest with
  // the plain copy, so tmp must not be cleared.
  VariantClear(dest);
  *dest = tmp;
  return S_OK;
}
