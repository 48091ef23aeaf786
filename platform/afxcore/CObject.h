// The root of the class library's objects with run-time classes: a class
// that declares itself dynamic can be named by its CRuntimeClass and made
// from it (document templates make documents, frames and views so). The
// run-time class is a static record per class; IsKindOf walks the bases.
#pragma once

#include "win32/Win32Types.h"

class CObject;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  CObject* (*m_pfnCreateObject)();  // null for a class that cannot be made by name
  const CRuntimeClass* m_pBaseClass;

  // A new object of the class; null when the class is not creatable.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBase) const;
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  static const CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

// In the class: its run-time class, without or with creation by name.
#define DECLARE_DYNAMIC(cls)                           \
 public:                                               \
  static const CRuntimeClass class##cls;               \
  const CRuntimeClass* GetRuntimeClass() const override;
#define DECLARE_DYNCREATE(cls) \
  DECLARE_DYNAMIC(cls)         \
  static CObject* CreateObject();

// In the class's source file.
#define IMPLEMENT_RUNTIMECLASS_(cls, base, pfn)                                         \
  const CRuntimeClass cls::class##cls = {#cls, (int)sizeof(cls), pfn, RUNTIME_CLASS(base)}; \
  const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }
#define IMPLEMENT_DYNAMIC(cls, base) IMPLEMENT_RUNTIMECLASS_(cls, base, nullptr)
#define IMPLEMENT_DYNCREATE(cls, base)          \
  CObject* cls::CreateObject() { return new cls; } \
  IMPLEMENT_RUNTIMECLASS_(cls, base, &cls::CreateObject)
