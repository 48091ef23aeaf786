// Type libraries of in-process servers. A server library compiles its type
// library in as a table and exports it under kTypeLibTableExport; its
// registration writes "TypeLib\{libid}\major.minor\0\linux" naming the
// library file. LoadRegTypeLib finds the file by that key and the table in
// it; the table's ITypeInfo names the properties of one interface and calls
// their get and put slots, so that late-bound callers (scripts) set a
// parameter by its name.
//
// Only properties are described: each has a get and a put slot of the
// interface's table of virtual functions (counted from QueryInterface as 0),
// taking and giving a value of its type; a read-only property has no put
// slot (-1), a write-only one no get slot. The interfaces of this system have
// single inheritance and no virtual destructor, so slot n is the n-th entry
// of the object's table, called with the interface pointer first.
#pragma once

#include "OleAuto.h"

struct TypeLibProperty {
  const char* name;
  DISPID dispid;
  const char* help;
  VARTYPE type;        // VT_R8 (double), VT_R4 (float), VT_I4 (32-bit int), VT_I2 (16-bit int)
  int getSlot, putSlot;   // -1: none
};

struct TypeLibTable {
  GUID libid;
  WORD major, minor;
  const char* name;
  const char* help;
  const IID* iid;      // the interface the properties belong to
  const TypeLibProperty* properties;
  UINT count;
};

// The name under which a server library exports its TypeLibTable.
inline constexpr const char* kTypeLibTableExport = "PlugInTypeLibrary";

constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = (HRESULT)0x8002802Bu;
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = (HRESULT)0x8002801Du;

typedef DISPID MEMBERID;

extern const IID IID_ITypeInfo;   // {00020401-0000-0000-C000-000000000046}
extern const IID IID_ITypeLib;    // {00020402-0000-0000-C000-000000000046}

class ITypeLib;

// The description of one interface (the part of it late binding needs).
class ITypeInfo : public IUnknown {
public:
  // The first name is the member (compared without regard to case, ASCII);
  // named arguments are not described: more names give DISP_E_UNKNOWNNAME
  // with DISPID_UNKNOWN for them.
  virtual HRESULT GetIDsOfNames(OLECHAR** names, UINT count, MEMBERID* ids) = 0;
  // Calls the member's slot on instance (a pointer to the interface this
  // describes). DISPATCH_PROPERTYPUT takes one argument, converted to the
  // property's type; DISPATCH_PROPERTYGET none, the value in result.
  virtual HRESULT Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* excep, UINT* argErr) = 0;
  // The member's name and help string (MEMBERID_NIL: the interface's own);
  // any out pointer may be null.
  virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, DWORD* helpContext, BSTR* helpFile) = 0;
  virtual HRESULT GetContainingTypeLib(ITypeLib** lib, UINT* index) = 0;

protected:
  ~ITypeInfo() = default;
};

constexpr MEMBERID MEMBERID_NIL = -1;

class ITypeLib : public IUnknown {
public:
  virtual UINT GetTypeInfoCount() = 0;
  virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** out) = 0;
  // TYPE_E_ELEMENTNOTFOUND for an interface the library does not describe.
  virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** out) = 0;

protected:
  ~ITypeLib() = default;
};

// The registered library of that version: its file is loaded (the library
// folder's rule) and holds a table of that id and version, which the
// returned object keeps loaded. TYPE_E_LIBNOTREGISTERED when the key, the
// file or a matching table is missing.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** out);

// IDispatch through a type description: what an object's GetIDsOfNames and
// Invoke hand on.
HRESULT DispGetIDsOfNames(ITypeInfo* info, OLECHAR** names, UINT count, DISPID* ids);
HRESULT DispInvoke(void* instance, ITypeInfo* info, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr);
