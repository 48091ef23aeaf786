/*
 * Holds an effect record with its state bytes and gives them back through IPersistStream, as a
 * reference-counted COM object. Create hands out the first reference, and FromUnknown recognises
 * such an object by a private interface id that QueryInterface answers.
 */
#include "CMidiFxPlaceholder.h"

#include <new>

namespace {

// Asked for by the host only, to tell a placeholder from a plug-in.
const IID IID_CMidiFxPlaceholder = {0x3E2A1B70, 0x6C1D, 0x4F0E, {0x9B, 0x41, 0x5D, 0x7A, 0x0C, 0x63, 0x11, 0x2F}};

}  // namespace

CMidiFxPlaceholder* CMidiFxPlaceholder::Create(const FxInfo& info, const BYTE* pState, size_t nState) {
  auto* p = new (std::nothrow) CMidiFxPlaceholder;
  if (!p) return nullptr;
  p->m_Info = info;
  try {
    p->m_State.assign(pState, pState + nState);
  } catch (const std::bad_alloc&) {
    // The object starts with one reference, so this Release deletes it.
    p->Release();
    return nullptr;
  }
  return p;
}

CMidiFxPlaceholder* CMidiFxPlaceholder::FromUnknown(IUnknown* pUnk) {
  CMidiFxPlaceholder* p = nullptr;
  if (!pUnk || FAILED(pUnk->QueryInterface(IID_CMidiFxPlaceholder, (void**)&p))) return nullptr;
  return p;
}

HRESULT CMidiFxPlaceholder::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  // Both bases derive from IUnknown, so one is picked for every such request; COM identity needs
  // the same pointer each time.
  if (iid == IID_IUnknown)
    *ppv = static_cast<IMfxEventFilter*>(this);
  else if (iid == IID_IPersist || iid == IID_IPersistStream)
    *ppv = static_cast<IPersistStream*>(this);
  else if (iid == IID_CMidiFxPlaceholder)
    *ppv = this;
  else
    *ppv = nullptr;
  if (!*ppv) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CMidiFxPlaceholder::AddRef() { return (ULONG)InterlockedIncrement(&m_nRef); }

ULONG CMidiFxPlaceholder::Release() {
  LONG n = InterlockedDecrement(&m_nRef);
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CMidiFxPlaceholder::GetClassID(CLSID* pClsid) {
  if (!pClsid) return E_POINTER;
  *pClsid = m_Info.clsid;
  return S_OK;
}

HRESULT CMidiFxPlaceholder::Load(IStream* pStream) {
  if (!pStream) return E_POINTER;
  std::vector<BYTE> bytes;
  BYTE buf[4096];
  for (;;) {
    ULONG n = 0;
    HRESULT hr = pStream->Read(buf, sizeof buf, &n);
    if (FAILED(hr)) return hr;
    bytes.insert(bytes.end(), buf, buf + n);
    if (n < sizeof buf) break;
  }
  // The bytes are swapped in after the whole stream was read, so a failed read leaves the old
  // state. A stream of 5000 bytes arrives as 4096 and 904, and the short read ends the loop.
  m_State.swap(bytes);
  return S_OK;
}

HRESULT CMidiFxPlaceholder::Save(IStream* pStream, BOOL) {
  if (!pStream) return E_POINTER;
  ULONG n = 0;
  HRESULT hr = m_State.empty() ? S_OK : pStream->Write(m_State.data(), (ULONG)m_State.size(), &n);
  // A write that succeeds but takes fewer bytes is reported as a full medium.
  return FAILED(hr) || n != m_State.size() ? (FAILED(hr) ? hr : STG_E_MEDIUMFULL) : S_OK;
}

HRESULT CMidiFxPlaceholder::GetSizeMax(ULARGE_INTEGER* pSize) {
  if (!pSize) return E_POINTER;
  pSize->QuadPart = m_State.size();
  return S_OK;
}
