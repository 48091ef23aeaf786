// An enumerator over interface pointers taken when it is made (pins of a
// filter, filters of a graph, members of a category): it holds a reference
// on each, and Next hands each out with another.
#pragma once

#include <new>
#include <vector>

#include "CSimpleUnknown.h"

template <class IEnum, class Item, const IID* Iid>
class CEnumInterfaces final : public CSimpleUnknown<IEnum, Iid> {
 public:
  CEnumInterfaces(std::vector<Item*> items, size_t pos) : m_items(std::move(items)), m_pos(pos) {
    for (Item* i : m_items) i->AddRef();
  }
  ~CEnumInterfaces() override {
    for (Item* i : m_items) i->Release();
  }
  // Takes over the references the caller holds on the items.
  static CEnumInterfaces* Adopt(std::vector<Item*> items) {
    auto* e = new (std::nothrow) CEnumInterfaces(items, 0);
    for (Item* i : items) i->Release();
    return e;
  }
  HRESULT Next(ULONG count, Item** items, ULONG* fetched) override {
    if (!items || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < count && m_pos < m_items.size()) {
      items[n] = m_items[m_pos++];
      items[n++]->AddRef();
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    m_pos += count;
    if (m_pos <= m_items.size()) return S_OK;
    m_pos = m_items.size();
    return S_FALSE;
  }
  HRESULT Reset() override {
    m_pos = 0;
    return S_OK;
  }
  HRESULT Clone(IEnum** out) override {
    if (!out) return E_POINTER;
    return HandOut(new (std::nothrow) CEnumInterfaces(m_items, m_pos), out);
  }

 private:
  std::vector<Item*> m_items;
  size_t m_pos;
};
