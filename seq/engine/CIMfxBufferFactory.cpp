/*
 * Hands out data blocks by moving a pointer through malloc'ed chunks and names them by handle
 * instead of address. Create and Resize both allocate a new block, and BlockOf is the one place
 * where a handle is checked and turned back into memory. Single blocks are never freed: their
 * memory goes when Reset or the destructor calls FreeHeap. Pointers from GetPointer and Resolve
 * die with it.
 */
#include "CIMfxBufferFactory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr DWORD kIndexBits = 20;
constexpr DWORD kIndexMask = (1u << kIndexBits) - 1;
constexpr DWORD kBlockAlign = 8;

// Serial numbers of heaps across the process, so that a handle of one
// factory or of a discarded heap does not name a block of another.
std::atomic<DWORD> g_nextSerial{0};

DWORD NextSerial() {
  for (;;) {
    DWORD s = (g_nextSerial.fetch_add(1) + 1) & 0xFFF;
    // 0 is skipped because m_dwSerial is 0 while there is no heap.
    if (s != 0) return s;
  }
}

// A block is its size word plus the data, rounded up to 8 bytes: 5 bytes of data cost 16, and an
// empty block costs 8.
DWORD BlockCost(DWORD cbData) { return (DWORD)((sizeof(DWORD) + (size_t)cbData + kBlockAlign - 1) & ~(size_t)(kBlockAlign - 1)); }

}  // namespace

CIMfxBufferFactory::CIMfxBufferFactory() = default;

CIMfxBufferFactory::~CIMfxBufferFactory() { FreeHeap(); }

HRESULT CIMfxBufferFactory::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IMfxBufferFactory) {
    *ppv = static_cast<IMfxBufferFactory*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG CIMfxBufferFactory::AddRef() { return (ULONG)InterlockedIncrement(&m_nRef); }

ULONG CIMfxBufferFactory::Release() {
  LONG n = InterlockedDecrement(&m_nRef);
  if (n == 0) delete this;
  return (ULONG)n;
}

// Only starts the bookkeeping; the first Allocate gets the memory.
BOOL CIMfxBufferFactory::EnsureHeap() {
  if (m_bHeap) return TRUE;
  m_bHeap = true;
  m_dwSerial = NextSerial();
  m_cbUsed = 0;
  m_cbNextChunk = InitialHeapSize;
  return TRUE;
}

void CIMfxBufferFactory::FreeHeap() {
  for (BYTE* p : m_Chunks) std::free(p);
  m_Chunks.clear();
  m_Blocks.clear();
  m_cbChunkFree = 0;
  m_pChunkNext = nullptr;
  m_cbUsed = 0;
  m_bHeap = false;
  m_dwSerial = 0;
}

void CIMfxBufferFactory::Reset() {
  FreeHeap();
  EnsureHeap();
}

BYTE* CIMfxBufferFactory::Allocate(DWORD cbBlock) {
  // m_cbUsed never passes MaxHeapSize, so the subtraction cannot wrap.
  if (cbBlock > MaxHeapSize - m_cbUsed) return nullptr;
  if ((size_t)m_Blocks.size() >= kIndexMask) return nullptr;
  if (cbBlock > m_cbChunkFree) {
    // A new chunk: doubling from the initial size, never beyond what the
    // heap may still hold, at least the block.
    DWORD cb = m_cbNextChunk;
    // A 5000-byte buffer costs 5008, so as the first block it gets a chunk of 5008 rather than
    // 4096. The cap below cannot cut under the block, since the first test already found room for
    // it.
    if (cb < cbBlock) cb = cbBlock;
    if (cb > MaxHeapSize - m_cbUsed) cb = MaxHeapSize - m_cbUsed;
    BYTE* p = static_cast<BYTE*>(std::malloc(cb));
    if (!p) return nullptr;
    try {
      m_Chunks.push_back(p);
    } catch (const std::bad_alloc&) {
      std::free(p);
      return nullptr;
    }
    m_pChunkNext = p;
    m_cbChunkFree = cb;
    if (m_cbNextChunk < MaxHeapSize) m_cbNextChunk *= 2;
  }
  // The block is listed before the pointer and counters move, so a failure here leaves the chunk's
  // room for the next call.
  try {
    m_Blocks.push_back(m_pChunkNext);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  BYTE* p = m_pChunkNext;
  m_pChunkNext += cbBlock;
  m_cbChunkFree -= cbBlock;
  m_cbUsed += cbBlock;
  return p;
}

BYTE* CIMfxBufferFactory::BlockOf(MFX_HBUFFER h) const {
  if (h == 0 || !m_bHeap) return nullptr;
  // For serial 3 the first block's handle is 0x00300001: 3 above the low 20 bits, 1 within them.
  if ((h >> kIndexBits) != m_dwSerial) return nullptr;
  DWORD index = h & kIndexMask;
  if (index == 0 || index > m_Blocks.size()) return nullptr;
  return m_Blocks[index - 1];
}

const BYTE* CIMfxBufferFactory::Resolve(MFX_HBUFFER h, DWORD* pcbSize) const {
  BYTE* b = BlockOf(h);
  if (!b) return nullptr;
  if (pcbSize) std::memcpy(pcbSize, b, sizeof(DWORD));
  return b + sizeof(DWORD);
}

HRESULT CIMfxBufferFactory::Create(DWORD cbSize, MFX_HBUFFER* phBuffer) { return Resize(0, cbSize, phBuffer); }

HRESULT CIMfxBufferFactory::Resize(MFX_HBUFFER hOld, DWORD cbNewSize, MFX_HBUFFER* phNew) {
  if (!phNew) return E_POINTER;
  if (!EnsureHeap()) return E_FAIL;
  // Tested before BlockCost, so that adding the size word and rounding cannot overflow.
  if (cbNewSize > MaxHeapSize) return E_OUTOFMEMORY;
  // An old handle that does not resolve, such as the 0 from Create, is no error: the new block
  // just starts without copied data.
  BYTE* pOld = BlockOf(hOld);
  BYTE* b = Allocate(BlockCost(cbNewSize));
  if (!b) return E_OUTOFMEMORY;
  std::memcpy(b, &cbNewSize, sizeof(DWORD));
  if (pOld) {
    DWORD cbOld;
    std::memcpy(&cbOld, pOld, sizeof(DWORD));
    // Growing from 10 to 20 bytes copies 10 and leaves the rest unset; shrinking cuts the data.
    // The old block stays, and its handle still resolves until the heap is discarded.
    std::memcpy(b + sizeof(DWORD), pOld + sizeof(DWORD), cbOld < cbNewSize ? cbOld : cbNewSize);
  }
  *phNew = (m_dwSerial << kIndexBits) | (DWORD)m_Blocks.size();
  return S_OK;
}

HRESULT CIMfxBufferFactory::GetPointer(MFX_HBUFFER hBuffer, void** ppData, DWORD* pcbSize) {
  if (!ppData) return E_POINTER;
  BYTE* b = BlockOf(hBuffer);
  if (!b) return E_INVALIDARG;
  *ppData = b + sizeof(DWORD);
  if (pcbSize) std::memcpy(pcbSize, b, sizeof(DWORD));
  return S_OK;
}
