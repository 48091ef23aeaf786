/*
 * Stores raw short messages for plug-ins and hands out copies by index. Add checks the message
 * bytes, then the record array finds the place by time, so an index can shift after a later Add.
 */
#include "CMidiDataQueue.h"

#include <cstring>

HRESULT CMidiDataQueue::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IMfxDataQueue) {
    *ppv = static_cast<IMfxDataQueue*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG CMidiDataQueue::AddRef() { return (ULONG)InterlockedIncrement(&m_nRef); }

ULONG CMidiDataQueue::Release() {
  LONG n = InterlockedDecrement(&m_nRef);
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CMidiDataQueue::Add(const MfxData* pData) {
  if (!pData) return E_POINTER;
  DWORD m = pData->m_dwData;
  // The low byte must be a status byte and the next two must be data bytes: 0x643C90 passes as 90
  // 3C 64, while 0x64C390 is refused because C3 has its top bit set. The highest byte is not
  // looked at.
  if ((m & 0xFF) < 0x80 || ((m >> 8) & 0xFF) >= 0x80 || ((m >> 16) & 0xFF) >= 0x80) return E_INVALIDARG;
  return m_Items.Insert(*pData) ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMidiDataQueue::GetCount(int* pnCount) {
  if (!pnCount) return E_POINTER;
  *pnCount = m_Items.GetCount();
  return S_OK;
}

HRESULT CMidiDataQueue::GetAt(int nIndex, MfxData* pData) {
  if (!pData) return E_POINTER;
  if (nIndex < 0 || nIndex >= m_Items.GetCount()) return E_INVALIDARG;
  std::memcpy(pData, m_Items.At(nIndex), sizeof(MfxData));
  return S_OK;
}
