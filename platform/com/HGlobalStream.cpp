/*
 * Streams work on a private copy of a global block's bytes and write the whole content back after
 * each successful Write or SetSize. Creation reads the block once, so later changes made directly
 * to the block are not seen by the stream. A private interface id lets GetHGlobalFromStream
 * recognise these streams among other IStream objects and reach the block handle.
 */
#include "HGlobalStream.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

std::vector<BYTE> BlockBytes(HGLOBAL h) {
  std::vector<BYTE> bytes(GlobalSize(h));
  if (!bytes.empty()) {
    const void* p = GlobalLock(h);
    if (p) std::memcpy(bytes.data(), p, bytes.size());
    GlobalUnlock(h);
  }
  return bytes;
}

// A memory stream whose bytes are mirrored into its block after each change.
class CHGlobalStream : public CMemoryStream {
 public:
  CHGlobalStream(HGLOBAL h, BOOL bDelete) : CMemoryStream(BlockBytes(h)), m_h(h), m_bDelete(bDelete) {}
  ~CHGlobalStream() override {
    if (m_bDelete) GlobalFree(m_h);
  }
  STDMETHOD(Write)(const void* buffer, ULONG size, ULONG* written) override {
    const HRESULT hr = CMemoryStream::Write(buffer, size, written);
    return FAILED(hr) ? hr : Mirror();
  }
  STDMETHOD(SetSize)(ULARGE_INTEGER size) override {
    const HRESULT hr = CMemoryStream::SetSize(size);
    return FAILED(hr) ? hr : Mirror();
  }
  HGLOBAL GetBlock() const { return m_h; }
  static const IID& Iid() {
    // Private: only GetHGlobalFromStream asks for it.
    static const IID iid = {0x7a1c2e90, 0x4b1f, 0x4c3e, {0x9d, 0x15, 0x62, 0x0b, 0x8e, 0x41, 0x93, 0x27}};
    return iid;
  }
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    // The pointer stored is the CHGlobalStream itself, which the cast from void* in
    // GetHGlobalFromStream relies on.
    if (out && iid == Iid()) {
      *out = this;
      AddRef();
      return S_OK;
    }
    return CMemoryStream::QueryInterface(iid, out);
  }

 private:
  HRESULT Mirror() {
    const std::vector<BYTE>& b = Bytes();
    // Growing from 10 to 12 bytes resizes the block first, then copies all 12. An unchanged size
    // skips the reallocation.
    if (GlobalSize(m_h) != b.size() && !GlobalReAlloc(m_h, b.size(), GMEM_MOVEABLE)) return E_OUTOFMEMORY;
    if (!b.empty()) {
      void* p = GlobalLock(m_h);
      if (!p) return E_OUTOFMEMORY;
      std::memcpy(p, b.data(), b.size());
      GlobalUnlock(m_h);
    }
    return S_OK;
  }

  HGLOBAL m_h;
  BOOL m_bDelete;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL deleteOnRelease, IStream** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // A size of 0 fits both an empty block and a bad handle, so a trial lock tells them apart.
  if (!hGlobal) {
    hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!hGlobal) return E_OUTOFMEMORY;
  } else if (GlobalSize(hGlobal) == 0 && !GlobalLock(hGlobal)) {
    return E_INVALIDARG;  // not a block
  } else if (GlobalSize(hGlobal) == 0) {
    // Balances the trial lock above.
    GlobalUnlock(hGlobal);
  }
  auto* s = new (std::nothrow) CHGlobalStream(hGlobal, deleteOnRelease);
  if (!s) return E_OUTOFMEMORY;
  *out = s;
  return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* out) {
  if (!stream || !out) return E_INVALIDARG;
  void* p = nullptr;
  if (FAILED(stream->QueryInterface(CHGlobalStream::Iid(), &p)) || !p) return E_INVALIDARG;
  auto* s = static_cast<CHGlobalStream*>(p);
  *out = s->GetBlock();
  // Gives back the reference QueryInterface added; the block handle stays owned as before.
  s->Release();
  return S_OK;
}
