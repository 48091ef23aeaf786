/*
 * Walks a fixed list of found filters with m_at, which stays between 0 and the list's size.
 */
#include "CEnumRegFilters.h"

#include <cstring>
#include <new>

#include "com/ObjBase.h"

HRESULT CEnumRegFilters::Next(ULONG count, REGFILTER** filters, ULONG* fetched) {
  if (fetched) *fetched = 0;
  if (!filters) return E_POINTER;
  if (count > 1 && !fetched) return E_POINTER;
  ULONG n = 0;
  for (; n < count && m_at < m_found.size(); n++, m_at++) {
    const Entry& e = m_found[m_at];
    // Record and name share one block: a name of 3 characters adds 4 WCHARs, the terminator
    // included.
    const size_t bytes = sizeof(REGFILTER) + (e.name.size() + 1) * sizeof(WCHAR);
    auto* r = static_cast<REGFILTER*>(CoTaskMemAlloc(bytes));
    if (!r) {
      // All or nothing: the records already made are freed and m_at goes back, so a retry starts
      // at the same entry.
      for (ULONG i = 0; i < n; i++) {
        CoTaskMemFree(filters[i]);
        filters[i] = nullptr;
      }
      m_at -= n;
      return E_OUTOFMEMORY;
    }
    r->Clsid = e.clsid;
    r->Name = reinterpret_cast<LPWSTR>(r + 1);
    std::memcpy(r->Name, e.name.c_str(), (e.name.size() + 1) * sizeof(WCHAR));
    filters[n] = r;
  }
  if (fetched) *fetched = n;
  return n == count ? S_OK : S_FALSE;
}

HRESULT CEnumRegFilters::Skip(ULONG count) {
  // Comparing with what is left avoids overflow in m_at + count.
  const size_t left = m_found.size() - m_at;
  if (count > left) {
    m_at = m_found.size();
    return S_FALSE;
  }
  m_at += count;
  return S_OK;
}

HRESULT CEnumRegFilters::Reset() {
  m_at = 0;
  return S_OK;
}

HRESULT CEnumRegFilters::Clone(IEnumRegFilters** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return HandOut(new (std::nothrow) CEnumRegFilters(m_found, m_at), out);
}
