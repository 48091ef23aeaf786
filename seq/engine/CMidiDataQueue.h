// A host-owned queue of raw short messages of live input, in time order.
#pragma once

#include "CMfxRecordArray.h"
#include "MfxEvent.h"

// Plug-ins use the overridden calls, which check arguments and copy; the host uses the short
// overloads below, which do neither.
class CMidiDataQueue : public IMfxDataQueue {
public:
  CMidiDataQueue() = default;
  CMidiDataQueue(const CMidiDataQueue&) = delete;
  CMidiDataQueue& operator=(const CMidiDataQueue&) = delete;
  virtual ~CMidiDataQueue() = default;

  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Add(const MfxData* pData) override;
  HRESULT GetCount(int* pnCount) override;
  HRESULT GetAt(int nIndex, MfxData* pData) override;

  LONG GetCount() const { return m_Items.GetCount(); }
  LONG GetCapacity() const { return m_Items.GetCapacity(); }
  // Points into the array's own storage without a range check. The pointer must not be kept across
  // an Add or RemoveAll, which may reallocate the block.
  MfxData* GetAt(LONG i) { return m_Items.At(i); }
  void RemoveAll() { m_Items.RemoveAll(); }

private:
  // The creator owns this first reference.
  volatile LONG m_nRef = 1;
  CMfxRecordArray<MfxData> m_Items;
};
