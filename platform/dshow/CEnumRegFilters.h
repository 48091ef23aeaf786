// The filters a search of the registrations found (IEnumRegFilters): a
// list fixed when the search ran; each record handed out is one block of
// task memory with the name inside, freed by the caller.
#pragma once

#include <string>
#include <vector>

#include "CSimpleUnknown.h"

class CEnumRegFilters final : public CSimpleUnknown<IEnumRegFilters, &IID_IEnumRegFilters> {
 public:
  struct Entry {
    CLSID clsid;
    std::u16string name;
  };
  explicit CEnumRegFilters(std::vector<Entry> found, size_t at = 0) : m_found(std::move(found)), m_at(at) {}

  HRESULT Next(ULONG count, REGFILTER** filters, ULONG* fetched) override;
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumRegFilters** out) override;

 private:
  std::vector<Entry> m_found;
  size_t m_at;
};
