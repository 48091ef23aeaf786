/*
 * Writes variants to a byte vector and reads them back from a block of bytes. Each value is its
 * kind followed by a payload whose size depends on that kind, so the cases of WriteVariant and
 * ReadVariant must stay in step. The reader moves a caller-held position, which lets values be
 * read one after another.
 */
#include "VariantArchive.h"

#include <cstring>
#include <string>

namespace {
// Copies the value in the machine's own byte order, which gives the little-endian layout on
// little-endian machines.
template <class T>
void Put(std::vector<BYTE>& out, T v) {
  BYTE b[sizeof(T)];
  memcpy(b, &v, sizeof(T));
  out.insert(out.end(), b, b + sizeof(T));
}
template <class T>
bool Get(const BYTE* d, size_t size, size_t* pos, T* v) {
  // The subtraction wraps when *pos is past size; the second test catches that case.
  if (size - *pos < sizeof(T) || *pos > size) return false;
  memcpy(v, d + *pos, sizeof(T));
  *pos += sizeof(T);
  return true;
}
}  // namespace

void WriteVariant(std::vector<BYTE>& out, const VARIANT& v) {
  Put<WORD>(out, v.vt);
  switch (v.vt) {
    case VT_I4: case VT_INT: case VT_UI4: case VT_UINT: case VT_ERROR: Put<LONG>(out, v.lVal); break;
    case VT_I2: case VT_UI2: case VT_BOOL: Put<SHORT>(out, v.iVal); break;
    case VT_UI1: case VT_I1: Put<BYTE>(out, v.bVal); break;
    case VT_R4: Put<FLOAT>(out, v.fltVal); break;
    case VT_R8: Put<DOUBLE>(out, v.dblVal); break;
    case VT_BSTR: {
      std::string s = BstrToAnsi(v.bstrVal);
      // 0xFF in the byte and 0xFFFF in the WORD mark a longer form, so lengths 255 and 0xFFFF
      // themselves move on to the next form.
      if (s.size() < 255) {
        Put<BYTE>(out, (BYTE)s.size());
      } else if (s.size() < 0xFFFF) {
        Put<BYTE>(out, 0xFF);
        Put<WORD>(out, (WORD)s.size());
      } else {
        Put<BYTE>(out, 0xFF);
        Put<WORD>(out, 0xFFFF);
        Put<DWORD>(out, (DWORD)s.size());
      }
      out.insert(out.end(), s.begin(), s.end());
      break;
    }
    default: break;
  }
}

// On FALSE out is unchanged, but *pos may already stand past the kind or a length.
BOOL ReadVariant(const BYTE* d, size_t size, size_t* pos, COleVariant& out) {
  WORD vt;
  if (!Get(d, size, pos, &vt)) return FALSE;
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  switch (vt) {
    case VT_EMPTY: case VT_NULL: break;
    case VT_I4: case VT_INT: case VT_UI4: case VT_UINT: case VT_ERROR:
      if (!Get(d, size, pos, &v.lVal)) return FALSE;
      break;
    case VT_I2: case VT_UI2: case VT_BOOL:
      if (!Get(d, size, pos, &v.iVal)) return FALSE;
      break;
    case VT_UI1: case VT_I1:
      if (!Get(d, size, pos, &v.bVal)) return FALSE;
      break;
    case VT_R4:
      if (!Get(d, size, pos, &v.fltVal)) return FALSE;
      break;
    case VT_R8:
      if (!Get(d, size, pos, &v.dblVal)) return FALSE;
      break;
    case VT_BSTR: {
      BYTE b;
      if (!Get(d, size, pos, &b)) return FALSE;
      DWORD n = b;
      if (b == 0xFF) {
        WORD w;
        if (!Get(d, size, pos, &w)) return FALSE;
        n = w;
        if (w == 0xFFFF && !Get(d, size, pos, &n)) return FALSE;
      }
      // Compares with the bytes left; adding n to *pos instead could overflow.
      if (n > size - *pos) return FALSE;   // a length that runs past the data
      v.bstrVal = AnsiToBstr((const char*)d + *pos, (int)n);
      *pos += n;
      out = v;
      // out has its own copy of the text by now, so the temporary string is freed here.
      VariantClear(&v);
      return TRUE;
    }
    default: return FALSE;
  }
  out = v;
  return TRUE;
}
