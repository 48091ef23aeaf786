// The host's factory of variable-size data blocks for plug-in events. All
// blocks live in one private heap of at most 512 KB that is discarded as a
// whole (Reset), so the play thread never frees single blocks.
//
// A handle is a 32-bit token: the heap's serial number in the high 12 bits
// and the block's index + 1 in the low 20. A handle of an earlier heap (before
// a Reset) or of another factory does not resolve.
#pragma once

#include <vector>

#include "MfxEvent.h"

class CIMfxBufferFactory final : public IMfxBufferFactory {
public:
  enum : DWORD {
    InitialHeapSize = 4096,
    MaxHeapSize = 0x80000,
  };

  CIMfxBufferFactory();   // one reference, held by the creator
  CIMfxBufferFactory(const CIMfxBufferFactory&) = delete;
  CIMfxBufferFactory& operator=(const CIMfxBufferFactory&) = delete;

  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Create(DWORD cbSize, MFX_HBUFFER* phBuffer) override;
  HRESULT Resize(MFX_HBUFFER hOld, DWORD cbNewSize, MFX_HBUFFER* phNew) override;
  HRESULT GetPointer(MFX_HBUFFER hBuffer, void** ppData, DWORD* pcbSize) override;

  // Destroys the heap and starts a new, empty one; every earlier handle
  // becomes invalid.
  void Reset();

  // The block's data and size, or null when the handle does not resolve.
  const BYTE* Resolve(MFX_HBUFFER h, DWORD* pcbSize) const;

  // Bytes of the heap in use (block headers included).
  DWORD GetHeapUsed() const { return m_cbUsed; }

private:
  ~CIMfxBufferFactory();
  BOOL EnsureHeap();
  void FreeHeap();
  BYTE* Allocate(DWORD cbBlock);
  BYTE* BlockOf(MFX_HBUFFER h) const;

  volatile LONG m_nRef = 1;
  bool m_bHeap = false;
  DWORD m_dwSerial = 0;            // 1..4095 while a heap exists
  DWORD m_cbUsed = 0;
  std::vector<BYTE*> m_Chunks;     // heap memory; never moved while the heap lives
  DWORD m_cbChunkFree = 0;         // room left in the last chunk
  BYTE* m_pChunkNext = nullptr;
  DWORD m_cbNextChunk = InitialHeapSize;
  std::vector<BYTE*> m_Blocks;     // index + 1 = the handle's low bits; each points at its size word
};
