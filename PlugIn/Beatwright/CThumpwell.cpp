#include "CThumpwell.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "win32/Win32Module.h"

namespace {
std::atomic<LONG> g_nLive{0};

void PutLong(BYTE* p, LONG v) {
  const DWORD u = (DWORD)v;
  p[0] = (BYTE)u, p[1] = (BYTE)(u >> 8), p[2] = (BYTE)(u >> 16), p[3] = (BYTE)(u >> 24);
}
LONG GetLong(const BYTE* p) { return (LONG)(p[0] | p[1] << 8 | p[2] << 16 | (DWORD)p[3] << 24); }
}  // namespace

LONG CThumpwell::LiveObjects() { return g_nLive.load(); }

CThumpwell::CThumpwell() : m_state(kStateSize, 0) {
  thumpwell::ReadDefaultPreset(m_drumMap, &m_nPort, &m_nChannel);
  ++g_nLive;
}

CThumpwell::~CThumpwell() {
  Disconnect();
  m_song.clear();
  m_patterns.clear();
  --g_nLive;
}

HRESULT CThumpwell::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IMfxEventFilter)
    *out = static_cast<IMfxEventFilter*>(this);
  else if (iid == IID_IPersistStream || iid == IID_IPersist)
    *out = static_cast<IPersistStream*>(this);
  else if (iid == IID_ISpecifyPropertyPages)
    *out = static_cast<ISpecifyPropertyPages*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CThumpwell::AddRef() { return (ULONG)++m_nRef; }

ULONG CThumpwell::Release() {
  const LONG n = --m_nRef;
  if (n == 0) delete this;
  return (ULONG)n;
}

// --- the host ---

HRESULT CThumpwell::Connect(IUnknown* pContext) {
  if (!pContext) return E_POINTER;
  Disconnect();
  HRESULT hr = pContext->QueryInterface(IID_IMfxDocumentFactory, (void**)&m_pDocFactory);
  if (SUCCEEDED(hr)) hr = pContext->QueryInterface(IID_IMfxTempoMap, (void**)&m_pTempoMap);
  if (SUCCEEDED(hr)) hr = pContext->QueryInterface(IID_IMfxMeterMap, (void**)&m_pMeterMap);
  if (FAILED(hr) || !m_pDocFactory || !m_pTempoMap || !m_pMeterMap) {
    Disconnect();
    pContext->Release();
    return E_FAIL;
  }
  IUnknown* selection = nullptr;
  m_bOffline = SUCCEEDED(pContext->QueryInterface(IID_IMfxSelection, (void**)&selection)) && selection;
  if (selection) selection->Release();
  pContext->Release();
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_folder = thumpwell::ReadContentPath();
    FillStyleList();
  }
  return S_OK;
}

HRESULT CThumpwell::Disconnect() {
  for (IUnknown** p : {(IUnknown**)&m_pDocFactory, (IUnknown**)&m_pTempoMap, (IUnknown**)&m_pMeterMap}) {
    if (*p) (*p)->Release();
    *p = nullptr;
  }
  return S_OK;
}

int CThumpwell::HostTimebase() const {
  const int tb = m_pTempoMap ? m_pTempoMap->GetTimebase() : 0;
  return tb > 0 ? tb : 0;
}

HRESULT CThumpwell::OnStart(LONG, IMfxEventQueue*) {
  if (!m_pTempoMap) return E_FAIL;
  const int tb = HostTimebase();
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (tb > 0) {
      for (CPattern& p : m_patterns) Rescale(p, tb);
      for (CPattern& p : m_song) Rescale(p, tb);
    }
  }
  m_bPlaying = true;
  return S_OK;
}

HRESULT CThumpwell::OnStop(LONG, IMfxEventQueue*) {
  m_bPlaying = false;
  return S_OK;
}

HRESULT CThumpwell::OnInput(IMfxDataQueue* pqIn, IMfxDataQueue* pqOut) {
  if (!pqIn || !pqOut) return E_POINTER;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  int n = 0;
  pqIn->GetCount(&n);
  for (int i = 0; i < n; i++) {
    MfxData d{};
    if (SUCCEEDED(pqIn->GetAt(i, &d))) pqOut->Add(&d);
  }
  return S_OK;
}

HRESULT CThumpwell::OnEvents(LONG lFrom, LONG lThru, IMfxEventQueue* pqIn, IMfxEventQueue* pqOut) {
  if (!pqIn || !pqOut) return E_POINTER;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // The track's own events always pass, unchanged and first.
  int n = 0;
  pqIn->GetCount(&n);
  for (int i = 0; i < n; i++) {
    MfxEvent e{};
    if (SUCCEEDED(pqIn->GetAt(i, &e))) pqOut->Add(&e);
  }
  if (m_patterns.empty()) return S_OK;
  // An offline application takes the whole arrangement at once; a live
  // window that happens to be [0, 0] is just that window.
  if (m_bOffline) {
    RenderSong(0, INT32_MAX, true, pqOut);
    return S_OK;
  }
  if (m_bPreviewMode) return RenderPreview(lFrom, lThru, pqOut);
  if (m_bSongMode) RenderSong(lFrom, lThru, false, pqOut);
  return S_OK;
}

void CThumpwell::Emit(const MfxEvent& src, LONG lTime, IMfxEventQueue* out) const {
  if (src.m_eType != MfxEvent::Note) return;
  MfxEvent e = src;
  e.m_lTime = lTime;
  e.m_Note.m_byKey = m_drumMap[e.m_Note.m_byKey & 127];
  e.m_byPort = (BYTE)m_nPort;
  if (m_nChannel >= 1 && m_nChannel <= 16) e.m_byChan = (BYTE)(m_nChannel - 1);
  out->Add(&e);
}

// One pattern looping for ever: its first repetition repeated every L ticks.
HRESULT CThumpwell::RenderPreview(LONG lFrom, LONG lThru, IMfxEventQueue* out) {
  if (lFrom > lThru) return S_OK;
  if (!m_pTempoMap) return E_FAIL;
  const int index = m_nPreview;
  // No pattern chosen (or one that is gone): nothing to hear, nothing wrong.
  if (index < 0 || index >= (int)m_patterns.size()) return S_OK;
  const CPattern& p = m_patterns[index];
  if (p.m_loops.empty() || p.m_loops[0].m_events.empty()) return S_OK;
  const std::vector<MfxEvent>& ev = p.m_loops[0].m_events;
  const int64_t L = std::max<LONG>(p.m_lLength, 1);
  const int64_t from = lFrom, thru = lThru;
  int64_t base = L * (from / L);
  if (from < 0 && from % L) base -= L;
  size_t i = 0;
  auto next = [&] {
    if (++i == ev.size()) {
      i = 0;
      base += L;
    }
  };
  while (base + ev[i].m_lTime < from) next();
  while (base + ev[i].m_lTime <= thru) {
    Emit(ev[i], (LONG)(base + ev[i].m_lTime), out);
    next();
  }
  return S_OK;
}

// The song's repetitions in order, their events on the song's timeline;
// repeating, the whole song comes again every S ticks. Entries, their
// repetitions and the events in each lie in time order, so the window's
// start is found by halving, not by walking the song.
void CThumpwell::RenderSong(LONG lFrom, LONG lThru, bool bOnce, IMfxEventQueue* out) {
  if (m_song.empty()) return;
  const int64_t S = m_song.back().End();
  if (S <= 0) return;   // only empty patterns: no period to repeat
  const int64_t from = lFrom, thru = lThru;
  int64_t base = bOnce ? 0 : S * (from / S);
  if (!bOnce && from < 0 && from % S) base -= S;
  // The first repetition that ends at or after the window's start.
  auto entryIt = std::partition_point(m_song.begin(), m_song.end(),
                                      [&](const CPattern& e) { return e.End() + base < from; });
  if (entryIt == m_song.end()) {
    if (bOnce) return;
    entryIt = m_song.begin();   // the window starts exactly at a period's end
    base += S;
  }
  size_t entry = (size_t)(entryIt - m_song.begin());
  const CPattern& first = m_song[entry];
  size_t loop = (size_t)(std::partition_point(first.m_loops.begin(), first.m_loops.end(),
                                              [&](const CPattern::CPatLoop& l) {
                                                return l.m_lStart + first.m_lLength + base < from;
                                              }) -
                         first.m_loops.begin());
  if (loop >= first.m_loops.size()) loop = first.m_loops.size() - 1;
  if (first.m_loops[loop].m_lStart + first.m_lLength + base <= 0) return;
  // Steps to the next repetition; false when a song played once ends.
  auto nextLoop = [&]() -> bool {
    if (++loop < m_song[entry].m_loops.size()) return true;
    loop = 0;
    if (++entry < m_song.size()) return true;
    entry = 0;
    if (bOnce) return false;
    base += S;
    return true;
  };
  // Within the first repetition, the first event at or after the start.
  const std::vector<MfxEvent>& ev0 = first.m_loops[loop].m_events;
  size_t i = (size_t)(std::partition_point(ev0.begin(), ev0.end(),
                                           [&](const MfxEvent& e) { return e.m_lTime + base < from; }) -
                      ev0.begin());
  // Repetitions without events are passed over; a song whose every
  // repetition is empty ends after one fruitless pass.
  size_t emptyRun = 0, total = 0;
  for (;;) {
    const std::vector<MfxEvent>& ev = m_song[entry].m_loops[loop].m_events;
    if (ev.empty()) {
      if (!total)
        for (const CPattern& e : m_song) total += e.m_loops.size();
      if (++emptyRun > total) return;
    } else {
      emptyRun = 0;
      m_nPlayingEntry = (int)entry;
      for (; i < ev.size(); i++) {
        const int64_t t = ev[i].m_lTime + base;
        if (t < from) continue;
        if (t > thru) return;
        Emit(ev[i], (LONG)t, out);
      }
    }
    i = 0;
    if (!nextLoop()) return;
  }
}

// --- persistence ---

HRESULT CThumpwell::GetClassID(CLSID* out) {
  if (!out) return E_POINTER;
  *out = CLSID_Thumpwell;
  return S_OK;
}

HRESULT CThumpwell::Save(IStream* stream, BOOL) {
  if (!stream) return E_POINTER;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  std::fill(m_state.begin(), m_state.end(), 0);
  BYTE* b = m_state.data();
  PutLong(b, kStateVersion);
  std::memcpy(b + 4, m_drumMap, 128);
  PutLong(b + 132, m_nPort);
  PutLong(b + 136, m_nChannel);
  // SetContentFolder keeps the folder within the field; one longer from
  // elsewhere is never cut into another folder's name.
  if (m_folder.size() < kFolderField) std::memcpy(b + 140, m_folder.c_str(), m_folder.size() + 1);
  ULONG written = 0;
  const HRESULT hr = stream->Write(b, kStateSize, &written);
  return hr == S_OK && written == kStateSize ? S_OK : E_FAIL;
}

HRESULT CThumpwell::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  std::vector<BYTE> block(kStateSize, 0);
  ULONG read = 0;
  const HRESULT hr = stream->Read(block.data(), kStateSize, &read);
  if (hr != S_OK) return E_FAIL;
  if (read != kStateSize) return S_OK;   // a short block is no state: nothing applied
  m_state = block;
  if (m_pView && m_pView->IsViewReady())
    ApplyState(m_state.data());
  else
    m_bStatePending = true;
  return S_OK;
}

void CThumpwell::ApplyPendingState() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (!m_bStatePending) return;
  m_bStatePending = false;
  ApplyState(m_state.data());
}

void CThumpwell::ApplyState(const BYTE* b) {
  if (GetLong(b) != kStateVersion) return;
  for (int n = 0; n < 128; n++) m_drumMap[n] = (BYTE)(b[4 + n] & 127);
  SetPortAndChannel(GetLong(b + 132), GetLong(b + 136));
  // The folder field ends at its last byte whatever the block holds.
  char folder[kFolderField];
  std::memcpy(folder, b + 140, kFolderField);
  folder[kFolderField - 1] = '\0';
  if (thumpwell::SameText(folder, m_folder)) return;
  m_folder = folder;
  DropPatternsAndSong();
  FillStyleList();
  if (m_pView && m_pView->IsViewReady()) m_pView->ContentFolderChanged();
}

HRESULT CThumpwell::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!pages->pElems) return E_OUTOFMEMORY;
  pages->cElems = 1;
  pages->pElems[0] = CLSID_ThumpwellPropPage;
  return S_OK;
}

// --- settings ---

BOOL CThumpwell::SetContentFolder(const std::string& folder) {
  if (folder.size() >= kFolderField) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_folder = folder;
  return TRUE;
}

void CThumpwell::SetPortAndChannel(int nPort, int nChannel) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_nPort = std::clamp(nPort, 0, 15);
  m_nChannel = std::clamp(nChannel, 0, 16);
}
