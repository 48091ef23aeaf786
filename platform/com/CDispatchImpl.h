// The common part of an automation object without type information: its
// interface look-up (IUnknown, IDispatch) and its names by a member table,
// compared without regard to case. The object counts its own references and
// answers Invoke.
#pragma once

#include "OleAuto.h"

class CDispatchImpl : public IDispatch {
public:
  HRESULT QueryInterface(REFIID iid, void** out) override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  // The first name is the member; named arguments are not taken.
  HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID lcid, DISPID* ids) override;

protected:
  // The table outlives the object (a constant of the derived class).
  CDispatchImpl(const DISPNAME* members, UINT count) : m_members(members), m_count(count) {}
  ~CDispatchImpl() = default;

private:
  const DISPNAME* m_members;
  UINT m_count;
};
