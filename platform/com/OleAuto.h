// OLE automation values: VARIANT with the kinds the system uses (integers,
// doubles, booleans, strings), BSTR strings in UTF-16 with their length
// before them, and conversion between kinds.
#pragma once

#include <string>

#include "win32/Unknown.h"
#include "win32/Win32Types.h"

typedef WCHAR OLECHAR;
typedef OLECHAR* BSTR;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
  VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_BSTR = 8, VT_DISPATCH = 9, VT_ERROR = 10,
  VT_BOOL = 11, VT_I1 = 16, VT_UI1 = 17, VT_UI2 = 18, VT_UI4 = 19, VT_INT = 22, VT_UINT = 23,
};

constexpr HRESULT DISP_E_TYPEMISMATCH = (HRESULT)0x80020005u;
constexpr HRESULT DISP_E_OVERFLOW = (HRESULT)0x8002000Au;
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = (HRESULT)0x80020001u;
constexpr HRESULT DISP_E_MEMBERNOTFOUND = (HRESULT)0x80020003u;
constexpr HRESULT DISP_E_PARAMNOTFOUND = (HRESULT)0x80020004u;
constexpr HRESULT DISP_E_UNKNOWNNAME = (HRESULT)0x80020006u;
constexpr HRESULT DISP_E_EXCEPTION = (HRESULT)0x80020009u;
constexpr HRESULT DISP_E_BADPARAMCOUNT = (HRESULT)0x8002000Eu;

class IDispatch;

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
    IDispatch* pdispVal;   // owns one reference
  };
};
typedef VARIANT VARIANTARG;

// Late-bound calls on an object by member name: the caller looks a name up
// once (GetIDsOfNames, case-blind) and invokes the member by its number as a
// method, a property read or a property write. Arguments lie in reverse
// order (the last one first); a property write passes its value as the one
// argument named DISPID_PROPERTYPUT. A member asked for a kind it is not (a
// method read as a property) answers DISP_E_MEMBERNOTFOUND. No type
// information is offered here: GetTypeInfoCount gives 0.
typedef LONG DISPID;
typedef DWORD LCID;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr LCID LOCALE_USER_DEFAULT = 0x400;

struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

// What a failed call or a script error tells; the receiver frees the texts.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  void* pfnDeferredFillIn;
  HRESULT scode;
};

class ITypeInfo;   // a type library's description of an interface (com/TypeLib.h)

extern const IID IID_IDispatch;   // {00020400-0000-0000-C000-000000000046}

class IDispatch : public IUnknown {
public:
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID lcid, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* excep, UINT* argErr) = 0;

protected:
  ~IDispatch() = default;
};

// A member table of an object: GetIDsOfNames of one name, compared without
// regard to case (ASCII). DISP_E_UNKNOWNNAME with DISPID_UNKNOWN when absent.
struct DISPNAME {
  const char* name;
  DISPID id;
};
HRESULT DispIdOfName(const DISPNAME* table, UINT count, const OLECHAR* name, DISPID* id);

BSTR SysAllocString(const OLECHAR* s);
BSTR SysAllocStringLen(const OLECHAR* s, UINT len);
void SysFreeString(BSTR s);
UINT SysStringLen(BSTR s);

// VariantClear releases an object (VT_DISPATCH) and VariantCopy adds a
// reference to it, as they free and copy texts.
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
