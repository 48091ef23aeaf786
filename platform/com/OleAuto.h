// OLE automation values: VARIANT with the kinds the system uses (integers,
// doubles, booleans, strings), BSTR strings in UTF-16 with their length
// before them, and conversion between kinds.
#pragma once

#include <string>

#include "win32/Win32Types.h"

typedef WCHAR OLECHAR;
typedef OLECHAR* BSTR;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
  VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_BSTR = 8, VT_ERROR = 10,
  VT_BOOL = 11, VT_I1 = 16, VT_UI1 = 17, VT_UI2 = 18, VT_UI4 = 19, VT_INT = 22, VT_UINT = 23,
};

constexpr HRESULT DISP_E_TYPEMISMATCH = (HRESULT)0x80020005u;
constexpr HRESULT DISP_E_OVERFLOW = (HRESULT)0x8002000Au;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1, wReserved2, wReserved3;
  union {
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    HRESULT scode;
  };
};
typedef VARIANT VARIANTARG;

BSTR SysAllocString(const OLECHAR* s);
BSTR SysAllocStringLen(const OLECHAR* s, UINT len);
void SysFreeString(BSTR s);
UINT SysStringLen(BSTR s);

void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts to the kind: numbers between each other (out of range gives
// DISP_E_OVERFLOW), numbers and booleans to and from text (text that is no
// number gives DISP_E_TYPEMISMATCH).
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);

// Text between the ANSI code page of the system's strings and BSTRs.
BSTR AnsiToBstr(const char* s, int len = -1);
std::string BstrToAnsi(BSTR s);
