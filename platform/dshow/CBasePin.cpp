/*
 * Negotiates a connection between two pins and keeps its outcome: the peer, the media type and the
 * segment. Connect picks candidate types and gives each to AttemptConnection, which calls
 * ReceiveConnection on the other pin. Both sides go through CheckConnect, CheckMediaType,
 * SetMediaType and CompleteConnect in that order, and undo a failure with BreakConnect.
 * m_Connected is set before SetMediaType, so the later hooks can already use the peer. Connecting
 * and disconnecting require a stopped filter.
 */
#include "CBasePin.h"

#include "CSimpleUnknown.h"

#include <cstdlib>
#include <new>

namespace {

// The types a pin offers, asked of the pin as the enumeration goes.
class CEnumMediaTypes final : public CSimpleUnknown<IEnumMediaTypes, &IID_IEnumMediaTypes> {
 public:
  // A reference on the pin counts on its filter, so an open enumerator keeps the filter and its
  // pins alive.
  CEnumMediaTypes(CBasePin* pin, int pos) : m_pin(pin), m_pos(pos) { m_pin->AddRef(); }
  ~CEnumMediaTypes() override { m_pin->Release(); }
  HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override {
    // A caller asking for more than one type must pass fetched, or it could not tell how many
    // entries were filled.
    if (!types || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < count) {
      CMediaType mt;
      // The end of the list is VFW_S_NO_MORE_ITEMS, a success code, so only S_OK means that a type
      // was given.
      if (m_pin->GetMediaType(m_pos, &mt) != S_OK) break;
      m_pos++;
      types[n] = CreateMediaType(&mt);
      if (!types[n]) break;
      n++;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    m_pos += (int)count;
    CMediaType mt;
    // Tests the last type skipped. With two types, Skip(2) from the start checks position 1 and
    // gives S_OK; Skip(3) checks position 2 and gives S_FALSE, with the position left past the
    // end.
    return m_pin->GetMediaType(m_pos - 1, &mt) == S_OK ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    m_pos = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumMediaTypes** out) override {
    if (!out) return E_POINTER;
    return HandOut(new (std::nothrow) CEnumMediaTypes(m_pin, m_pos), out);
  }

 private:
  CBasePin* m_pin;
  int m_pos;
};

}  // namespace

CBasePin::CBasePin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT*, LPCWSTR name,
                   PIN_DIRECTION dir)
    : CUnknown(objectName, nullptr), m_strName(name ? name : u""), m_dir(dir), m_pLock(lock), m_pFilter(filter) {}

CBasePin::~CBasePin() {
  if (m_Connected) m_Connected->Release();
}

HRESULT CBasePin::QueryInterface(REFIID iid, void** out) { return NonDelegatingQueryInterface(iid, out); }
// The pin has no count of its own: each reference to it is one on the filter.
ULONG CBasePin::AddRef() { return m_pFilter->AddRef(); }
ULONG CBasePin::Release() { return m_pFilter->Release(); }

HRESULT CBasePin::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  // IUnknown is answered with the IPin pointer, because the pin has several interface bases and
  // COM identity needs the same pointer each time.
  if (iid == IID_IPin || iid == IID_IUnknown) return GetInterface(static_cast<IPin*>(this), out);
  if (iid == IID_IQualityControl) return GetInterface(static_cast<IQualityControl*>(this), out);
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT CBasePin::SetMediaType(const CMediaType* pmt) {
  m_mt = *pmt;
  return S_OK;
}

HRESULT CBasePin::CheckConnect(IPin* pin) {
  PIN_DIRECTION dir;
  HRESULT hr = pin->QueryDirection(&dir);
  if (FAILED(hr)) return hr;
  return dir == m_dir ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT CBasePin::GetMediaType(int position, CMediaType*) {
  return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
}

// Tries one type with the receiving pin. Connect calls it with the lock held; on failure the pin
// is left unconnected, ready for the next candidate.
HRESULT CBasePin::AttemptConnection(IPin* receivePin, const CMediaType* pmt) {
  HRESULT hr = CheckConnect(receivePin);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  hr = CheckMediaType(pmt);
  if (hr == S_OK) {
    m_Connected = receivePin;
    m_Connected->AddRef();
    hr = SetMediaType(pmt);
    if (SUCCEEDED(hr)) {
      hr = receivePin->ReceiveConnection(this, pmt);
      if (SUCCEEDED(hr)) {
        hr = CompleteConnect(receivePin);
        if (SUCCEEDED(hr)) return hr;
        // The other pin has already recorded the connection by now, so it must be told to drop its
        // side.
        receivePin->Disconnect();
      }
    }
  } else if (SUCCEEDED(hr)) {
    // A success code other than S_OK still means the type is refused, and is turned into an error
    // so that the caller does not take it for a connection.
    hr = VFW_E_TYPE_NOT_ACCEPTED;
  }
  if (m_Connected) {
    m_Connected->Release();
    m_Connected = nullptr;
  }
  // The peer is already cleared here, unlike in DisconnectInternal, so a BreakConnect override
  // must cope with a null m_Connected.
  BreakConnect();
  return hr;
}

HRESULT CBasePin::TryMediaTypes(IPin* receivePin, const CMediaType* partial, IEnumMediaTypes* types) {
  HRESULT first = VFW_E_NO_ACCEPTABLE_TYPES;
  types->Reset();
  for (;;) {
    AM_MEDIA_TYPE* mt = nullptr;
    ULONG got = 0;
    if (types->Next(1, &mt, &got) != S_OK || got != 1) break;
    CMediaType candidate(*mt);
    DeleteMediaType(mt);
    if (partial && !candidate.MatchesPartial(partial)) continue;
    HRESULT hr = AttemptConnection(receivePin, &candidate);
    if (SUCCEEDED(hr)) return hr;
    // Keeps the first error that says more than a plain refusal. Results of
    // VFW_E_TYPE_NOT_ACCEPTED, VFW_E_NO_ALLOCATOR and E_NOINTERFACE in turn yield
    // VFW_E_NO_ALLOCATOR.
    if (first == VFW_E_NO_ACCEPTABLE_TYPES && hr != E_FAIL && hr != E_INVALIDARG && hr != VFW_E_TYPE_NOT_ACCEPTED)
      first = hr;
  }
  return first;
}

HRESULT CBasePin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* pmt) {
  if (!receivePin) return E_POINTER;
  CAutoLock lock(m_pLock);
  if (m_Connected) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  CMediaType partial;
  if (pmt) partial = *pmt;
  if (pmt && !partial.IsPartiallySpecified()) {
    HRESULT hr = AttemptConnection(receivePin, &partial);
    return FAILED(hr) ? (hr == VFW_E_TYPE_NOT_ACCEPTED || hr == E_FAIL ? VFW_E_NO_ACCEPTABLE_TYPES : hr) : hr;
  }
  HRESULT result = VFW_E_NO_ACCEPTABLE_TYPES;
  for (int pass = 0; pass < 2; pass++) {
    IEnumMediaTypes* types = nullptr;
    HRESULT hr = pass == 0 ? receivePin->EnumMediaTypes(&types) : EnumMediaTypes(&types);
    // A pin that cannot enumerate its types only loses its pass; the other pin's types are still
    // tried.
    if (FAILED(hr) || !types) continue;
    hr = TryMediaTypes(receivePin, pmt ? &partial : nullptr, types);
    types->Release();
    if (SUCCEEDED(hr)) return hr;
    // A specific error from the receiving pin's types takes precedence over one from this pin's
    // own.
    if (result == VFW_E_NO_ACCEPTABLE_TYPES) result = hr;
  }
  return result;
}

HRESULT CBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* pmt) {
  if (!connector || !pmt) return E_POINTER;
  // When the connector is a CBasePin, its Connect already holds its own lock here, so the order is
  // the connecting pin's lock, then this one.
  CAutoLock lock(m_pLock);
  if (m_Connected) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  HRESULT hr = CheckConnect(connector);
  if (FAILED(hr)) {
    BreakConnect();
    return hr;
  }
  CMediaType mt(*pmt);
  hr = CheckMediaType(&mt);
  if (hr != S_OK) {
    BreakConnect();
    return SUCCEEDED(hr) ? VFW_E_TYPE_NOT_ACCEPTED : hr;
  }
  m_Connected = connector;
  m_Connected->AddRef();
  hr = SetMediaType(&mt);
  if (SUCCEEDED(hr)) {
    hr = CompleteConnect(connector);
    if (SUCCEEDED(hr)) return S_OK;
  }
  m_Connected->Release();
  m_Connected = nullptr;
  BreakConnect();
  return hr;
}

HRESULT CBasePin::DisconnectInternal() {
  if (!m_Connected) return S_FALSE;
  // BreakConnect runs while the peer is still set, and if it fails the connection stays in place.
  HRESULT hr = BreakConnect();
  if (FAILED(hr)) return hr;
  m_Connected->Release();
  m_Connected = nullptr;
  return S_OK;
}

HRESULT CBasePin::Disconnect() {
  CAutoLock lock(m_pLock);
  if (!IsStopped()) return VFW_E_NOT_STOPPED;
  return DisconnectInternal();
}

HRESULT CBasePin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  *pin = m_Connected;
  if (!m_Connected) return VFW_E_NOT_CONNECTED;
  m_Connected->AddRef();
  return S_OK;
}

HRESULT CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* pmt) {
  if (!pmt) return E_POINTER;
  CAutoLock lock(m_pLock);
  if (!m_Connected) {
    CMediaType empty;
    *pmt = empty;
    // Leaves the caller no format block to free.
    pmt->pbFormat = nullptr;
    return VFW_E_NOT_CONNECTED;
  }
  return CopyMediaType(pmt, &m_mt);
}

HRESULT CBasePin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = m_pFilter;
  m_pFilter->AddRef();
  size_t n = m_strName.size() < MAX_PIN_NAME - 1 ? m_strName.size() : MAX_PIN_NAME - 1;
  for (size_t i = 0; i < n; i++) info->achName[i] = m_strName[i];
  info->achName[n] = 0;
  info->dir = m_dir;
  return S_OK;
}

HRESULT CBasePin::QueryDirection(PIN_DIRECTION* dir) {
  if (!dir) return E_POINTER;
  *dir = m_dir;
  return S_OK;
}

HRESULT CBasePin::QueryId(LPWSTR* id) {
  if (!id) return E_POINTER;
  // The full name is returned, where QueryPinInfo cuts it to fit, so the id matches in
  // CBaseFilter::FindPin. The caller frees it with CoTaskMemFree.
  auto* s = static_cast<WCHAR*>(CoTaskMemAlloc((m_strName.size() + 1) * sizeof(WCHAR)));
  if (!s) return E_OUTOFMEMORY;
  for (size_t i = 0; i < m_strName.size(); i++) s[i] = m_strName[i];
  s[m_strName.size()] = 0;
  *id = s;
  return S_OK;
}

HRESULT CBasePin::QueryAccept(const AM_MEDIA_TYPE* pmt) {
  if (!pmt) return E_POINTER;
  CMediaType mt(*pmt);
  HRESULT hr = CheckMediaType(&mt);
  // The question is yes or no, so an error from CheckMediaType is reported as S_FALSE.
  return FAILED(hr) ? S_FALSE : hr;
}

HRESULT CBasePin::EnumMediaTypes(IEnumMediaTypes** out) {
  if (!out) return E_POINTER;
  return HandOut(new (std::nothrow) CEnumMediaTypes(this, 0), out);
}

HRESULT CBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  m_tStart = start;
  m_tStop = stop;
  m_dRate = rate;
  return S_OK;
}

HRESULT CBasePin::SetSink(IQualityControl* sink) {
  m_pQSink = sink;
  return S_OK;
}
