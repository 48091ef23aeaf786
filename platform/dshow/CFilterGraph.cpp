/*
 * Keeps a list of filters under unique names, connects their pins, drives them through stop, pause
 * and run, and carries events and seeks between them and the application. m_lock guards the list
 * and the state; it is recursive, so Run can call Pause while holding it. The event queue has its
 * own m_eventLock, and Notify takes no other, because filters report while holding their own
 * locks. State changes reach the most downstream filters first. Seeking calls go to the connected
 * renderers, which SeekingRenderers collects under m_lock and which are then called after it has
 * let the lock go.
 */
#include "CFilterGraph.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <new>

#include "CEnumInterfaces.h"
#include "win32/Win32PostQueue.h"
#include "win32/Win32Sync.h"

namespace {

// One handler for the whole process, shared by all graphs; while it is null, AddSourceFilter
// answers VFW_E_UNKNOWN_FILE_TYPE.
std::atomic<LPFNCREATESOURCEFILTER> g_sourceHandler{nullptr};

using CEnumFilters = CEnumInterfaces<IEnumFilters, IBaseFilter, &IID_IEnumFilters>;

// The pins of a filter, each with a reference.
std::vector<IPin*> PinsOf(IBaseFilter* f) {
  // A filter that cannot enumerate its pins gives an empty list. The reference that Next adds
  // passes to the caller, who gives it back with ReleaseAll.
  std::vector<IPin*> pins;
  IEnumPins* e = nullptr;
  if (FAILED(f->EnumPins(&e)) || !e) return pins;
  IPin* p = nullptr;
  ULONG got = 0;
  while (e->Next(1, &p, &got) == S_OK && got == 1) pins.push_back(p);
  e->Release();
  return pins;
}

void ReleaseAll(std::vector<IPin*>& pins) {
  for (IPin* p : pins) p->Release();
  pins.clear();
}

// The filters that the filter's connected output pins feed, with references.
std::vector<IBaseFilter*> DownstreamOf(IBaseFilter* f) {
  std::vector<IBaseFilter*> out;
  std::vector<IPin*> pins = PinsOf(f);
  for (IPin* p : pins) {
    PIN_DIRECTION dir;
    IPin* peer = nullptr;
    if (SUCCEEDED(p->QueryDirection(&dir)) && dir == PINDIR_OUTPUT && SUCCEEDED(p->ConnectedTo(&peer)) && peer) {
      PIN_INFO info;
      // The reference QueryPinInfo puts on pFilter moves into the list. A filter fed by two pins
      // is listed twice, with a reference for each entry.
      if (SUCCEEDED(peer->QueryPinInfo(&info)) && info.pFilter) out.push_back(info.pFilter);
      peer->Release();
    }
  }
  ReleaseAll(pins);
  return out;
}

void ConnectedCounts(IBaseFilter* f, int& inputs, int& outputs) {
  inputs = outputs = 0;
  std::vector<IPin*> pins = PinsOf(f);
  for (IPin* p : pins) {
    PIN_DIRECTION dir;
    IPin* peer = nullptr;
    if (SUCCEEDED(p->QueryDirection(&dir)) && SUCCEEDED(p->ConnectedTo(&peer)) && peer) {
      (dir == PINDIR_INPUT ? inputs : outputs)++;
      peer->Release();
    }
  }
  ReleaseAll(pins);
}

}  // namespace

void AMSetSourceFilterHandler(LPFNCREATESOURCEFILTER handler) { g_sourceHandler = handler; }

CFilterGraph::CFilterGraph(const char* name, IUnknown* outer, HRESULT* hr)
    : CUnknown(name, outer), m_hEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {
  // A failed event is reported through hr only; CreateInstance then skips the query and its
  // release destroys the graph.
  if (hr && !m_hEvent) *hr = E_OUTOFMEMORY;
}

CFilterGraph::~CFilterGraph() {
  // Leaves m_state stopped, so RemoveFilter below need not stop the filters again.
  Stop();
  // Filters leave with their connections broken, so that no filter keeps
  // another alive through a pin.
  while (!m_filters.empty()) RemoveFilter(m_filters.back().filter);
  if (m_pClock) m_pClock->Release();
  if (m_hEvent) CloseHandle(m_hEvent);
}

HRESULT CFilterGraph::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  auto* g = new (std::nothrow) CFilterGraph("Filter graph", outer, &hr);
  if (!g) return E_OUTOFMEMORY;
  // The count must be above zero while the query runs, since the query may add and release
  // references. The matching release leaves the caller's reference, or destroys the graph if none
  // was handed out.
  g->NonDelegatingAddRef();
  if (SUCCEEDED(hr)) hr = g->NonDelegatingQueryInterface(iid, out);
  g->NonDelegatingRelease();
  return hr;
}

HRESULT CFilterGraph::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IGraphBuilder) return GetInterface(static_cast<IGraphBuilder*>(this), out);
  if (iid == IID_IFilterGraph) return GetInterface(static_cast<IFilterGraph*>(this), out);
  if (iid == IID_IMediaControl) return GetInterface(static_cast<IMediaControl*>(this), out);
  if (iid == IID_IMediaEvent) return GetInterface(static_cast<IMediaEvent*>(this), out);
  if (iid == IID_IMediaEventEx) return GetInterface(static_cast<IMediaEventEx*>(this), out);
  if (iid == IID_IMediaEventSink) return GetInterface(static_cast<IMediaEventSink*>(this), out);
  if (iid == IID_IMediaFilter) return GetInterface(static_cast<IMediaFilter*>(this), out);
  if (iid == IID_IMediaPosition) return GetInterface(static_cast<IMediaPosition*>(this), out);
  if (iid == IID_IPersist) return GetInterface(static_cast<IPersist*>(this), out);
  if (iid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), out);
  if (iid == IID_IVideoWindow || iid == IID_IBasicVideo || iid == IID_IBasicAudio || iid == IID_IFullScreenVideo) {
    // The first filter that answers: the graph's video window is its renderer's.
    CAutoLock lock(&m_lock);
    // The pointer handed out is the filter's own interface, not one of the graph's, and which
    // filter answers depends on the order in which they were added.
    for (Entry& e : m_filters)
      if (SUCCEEDED(e.filter->QueryInterface(iid, out)) && *out) return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

// ---- filters and connections ---------------------------------------------------

HRESULT CFilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR name) {
  if (!filter) return E_POINTER;
  CAutoLock lock(&m_lock);
  for (Entry& e : m_filters)
    if (e.filter == filter) return VFW_E_DUPLICATE_NAME;
  std::u16string base = name ? std::u16string(name) : std::u16string(u"Filter");
  // Leaves room for the suffix, a space and four digits, within MAX_FILTER_NAME with the
  // terminator.
  if (base.size() > MAX_FILTER_NAME - 8) base.resize(MAX_FILTER_NAME - 8);
  std::u16string unique = base;
  HRESULT result = S_OK;
  // A second "Video" becomes "Video 0001" and a third "Video 0002". The suffix goes on the base
  // name each time, not on the last attempt. VFW_S_DUPLICATE_NAME is a success code: the filter is
  // added, under another name than the one asked for.
  for (int n = 1;; n++) {
    bool taken = std::any_of(m_filters.begin(), m_filters.end(), [&](const Entry& e) { return e.name == unique; });
    if (!taken) break;
    char suffix[8];
    snprintf(suffix, sizeof suffix, " %04d", n % 10000);
    unique = base;
    for (const char* c = suffix; *c; c++) unique += (char16_t)*c;
    result = VFW_S_DUPLICATE_NAME;
  }
  // The filter joins before it is listed or referenced, so a refusal leaves nothing to undo.
  HRESULT hr = filter->JoinFilterGraph(this, unique.c_str());
  if (FAILED(hr)) return hr;
  filter->AddRef();
  m_filters.push_back({filter, unique});
  // A filter added after the clock was set would otherwise run without it.
  if (m_pClock) filter->SetSyncSource(m_pClock);
  return result;
}

HRESULT CFilterGraph::RemoveFilter(IBaseFilter* filter) {
  CAutoLock lock(&m_lock);
  auto it = std::find_if(m_filters.begin(), m_filters.end(), [&](const Entry& e) { return e.filter == filter; });
  if (it == m_filters.end()) return VFW_E_NOT_FOUND;
  // A filter must be stopped before its pins are disconnected; the rest of the graph keeps its
  // state.
  if (m_state != State_Stopped) filter->Stop();
  std::vector<IPin*> pins = PinsOf(filter);
  for (IPin* p : pins) {
    IPin* peer = nullptr;
    if (SUCCEEDED(p->ConnectedTo(&peer)) && peer) {
      // Both ends are told, since disconnecting one pin does not clear the other's record of the
      // connection.
      peer->Disconnect();
      peer->Release();
    }
    p->Disconnect();
  }
  ReleaseAll(pins);
  filter->SetSyncSource(nullptr);
  filter->JoinFilterGraph(nullptr, nullptr);
  m_filters.erase(it);
  m_completed.erase(filter);
  // Last, because this may destroy the filter, and the calls above still need it.
  filter->Release();
  return S_OK;
}

HRESULT CFilterGraph::EnumFilters(IEnumFilters** out) {
  if (!out) return E_POINTER;
  CAutoLock lock(&m_lock);
  std::vector<IBaseFilter*> list;
  // The pointers are borrowed under m_lock; the enumerator's constructor adds its own references
  // before the lock is released. Filters added or removed later do not change the enumeration.
  for (Entry& e : m_filters) list.push_back(e.filter);
  return HandOut(new (std::nothrow) CEnumFilters(std::move(list), 0), out);
}

// Matches the name stored by AddFilter, which may carry a suffix: a filter added as the second
// "Video" is found as "Video 0001".
HRESULT CFilterGraph::FindFilterByName(LPCWSTR name, IBaseFilter** filter) {
  if (!name || !filter) return E_POINTER;
  *filter = nullptr;
  CAutoLock lock(&m_lock);
  for (Entry& e : m_filters)
    if (e.name == name) {
      (*filter = e.filter)->AddRef();
      return S_OK;
    }
  return VFW_E_NOT_FOUND;
}

// Connects exactly these two pins, with the graph stopped and the output given first. A null pmt
// leaves the media type to the pins. Connect and Render both come through here, so these checks
// hold for them too.
HRESULT CFilterGraph::ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* pmt) {
  if (!out || !in) return E_POINTER;
  CAutoLock lock(&m_lock);
  if (m_state != State_Stopped) return VFW_E_NOT_STOPPED;
  PIN_DIRECTION d1, d2;
  if (FAILED(out->QueryDirection(&d1)) || FAILED(in->QueryDirection(&d2))) return E_FAIL;
  if (d1 != PINDIR_OUTPUT || d2 != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
  return out->Connect(in, pmt);
}

HRESULT CFilterGraph::Reconnect(IPin* pin) {
  if (!pin) return E_POINTER;
  CAutoLock lock(&m_lock);
  if (m_state != State_Stopped) return VFW_E_NOT_STOPPED;
  IPin* peer = nullptr;
  if (FAILED(pin->ConnectedTo(&peer)) || !peer) return VFW_E_NOT_CONNECTED;
  AM_MEDIA_TYPE mt = {};
  // Read before the pins part, because the type belongs to the connection. The copy is freed below
  // whatever the outcome.
  HRESULT hr = pin->ConnectionMediaType(&mt);
  PIN_DIRECTION dir = PINDIR_INPUT;
  pin->QueryDirection(&dir);
  IPin* o = dir == PINDIR_OUTPUT ? pin : peer;
  IPin* i = dir == PINDIR_OUTPUT ? peer : pin;
  // From here a failure leaves both pins disconnected; the old connection is not restored.
  o->Disconnect();
  i->Disconnect();
  if (SUCCEEDED(hr)) hr = o->Connect(i, &mt);
  FreeMediaType(mt);
  peer->Release();
  return hr;
}

HRESULT CFilterGraph::Disconnect(IPin* pin) {
  if (!pin) return E_POINTER;
  CAutoLock lock(&m_lock);
  return pin->Disconnect();
}

HRESULT CFilterGraph::Connect(IPin* out, IPin* in) {
  HRESULT hr = ConnectDirect(out, in, nullptr);
  if (SUCCEEDED(hr)) return hr;
  // No intermediate filters are tried: a connection the two pins cannot make
  // themselves is refused.
  return hr == VFW_E_NOT_STOPPED || hr == VFW_E_INVALID_DIRECTION || hr == VFW_E_ALREADY_CONNECTED
             ? hr
             : VFW_E_CANNOT_CONNECT;
}

// Tries the unconnected input pins of the other filters already in the graph, in the order the
// filters were added, and stops at the first that accepts. No filter is created. If none accepts,
// the result is VFW_E_CANNOT_RENDER.
HRESULT CFilterGraph::Render(IPin* out) {
  if (!out) return E_POINTER;
  std::vector<IBaseFilter*> filters;
  {
    CAutoLock lock(&m_lock);
    // The references keep the filters alive once m_lock is released; ConnectDirect takes the lock
    // again for each attempt.
    for (Entry& e : m_filters) (filters.emplace_back(e.filter))->AddRef();
  }
  HRESULT result = VFW_E_CANNOT_RENDER;
  PIN_INFO own = {};
  // The pointer is released at once and serves below only as an address to compare, so that a
  // filter is not connected to itself.
  if (SUCCEEDED(out->QueryPinInfo(&own)) && own.pFilter) own.pFilter->Release();
  for (IBaseFilter* f : filters) {
    if (SUCCEEDED(result) || f == own.pFilter) continue;
    std::vector<IPin*> pins = PinsOf(f);
    for (IPin* p : pins) {
      PIN_DIRECTION dir;
      IPin* peer = nullptr;
      if (FAILED(p->QueryDirection(&dir)) || dir != PINDIR_INPUT) continue;
      if (SUCCEEDED(p->ConnectedTo(&peer)) && peer) {
        peer->Release();
        continue;
      }
      if (SUCCEEDED(ConnectDirect(out, p, nullptr))) {
        result = S_OK;
        break;
      }
    }
    ReleaseAll(pins);
  }
  for (IBaseFilter* f : filters) f->Release();
  return result;
}

HRESULT CFilterGraph::AddSourceFilter(LPCWSTR file, LPCWSTR filterName, IBaseFilter** filter) {
  if (!file || !filter) return E_POINTER;
  *filter = nullptr;
  LPFNCREATESOURCEFILTER handler = g_sourceHandler;
  if (!handler) return VFW_E_UNKNOWN_FILE_TYPE;
  IBaseFilter* f = nullptr;
  HRESULT hr = handler(file, &f);
  if (FAILED(hr)) return hr;
  if (!f) return VFW_E_CANNOT_LOAD_SOURCE_FILTER;
  // AddFilter takes the graph's own reference; the one from the handler goes to the caller, or is
  // released if the filter could not be added. Without a name the filter is listed under its file
  // name.
  hr = AddFilter(f, filterName ? filterName : file);
  if (FAILED(hr)) {
    f->Release();
    return hr;
  }
  *filter = f;
  return S_OK;
}

HRESULT CFilterGraph::RenderFile(LPCWSTR file, LPCWSTR) {
  IBaseFilter* source = nullptr;
  HRESULT hr = AddSourceFilter(file, nullptr, &source);
  if (FAILED(hr)) return hr;
  std::vector<IPin*> pins = PinsOf(source);
  int rendered = 0, outputs = 0;
  for (IPin* p : pins) {
    PIN_DIRECTION dir;
    if (FAILED(p->QueryDirection(&dir)) || dir != PINDIR_OUTPUT) continue;
    outputs++;
    if (SUCCEEDED(Render(p))) rendered++;
  }
  ReleaseAll(pins);
  source->Release();
  // With two output pins, two rendered give S_OK, one gives VFW_S_PARTIAL_RENDER and none gives
  // VFW_E_CANNOT_RENDER. The source filter stays in the graph in all three cases.
  if (rendered == 0) return VFW_E_CANNOT_RENDER;
  return rendered < outputs ? VFW_S_PARTIAL_RENDER : S_OK;
}

HRESULT CFilterGraph::RenderFile(BSTR file) { return RenderFile((LPCWSTR)file, nullptr); }

HRESULT CFilterGraph::AddSourceFilter(BSTR file, IUnknown** filter) {
  if (!filter) return E_POINTER;
  IBaseFilter* f = nullptr;
  HRESULT hr = AddSourceFilter((LPCWSTR)file, nullptr, &f);
  *filter = f;
  return hr;
}

// ---- state -------------------------------------------------------------------------

std::vector<IBaseFilter*> CFilterGraph::OrderDownstreamFirst() {
  // Depth = the longest chain of filters below; renderers have depth 0.
  std::map<IBaseFilter*, int> depth;
  // In a chain source, decoder, renderer the depths start at 0, 0, 0 and settle at 2, 1, 0, which
  // gives the order renderer, decoder, source. The list returned carries no references, so callers
  // must hold m_lock while they use it.
  std::map<IBaseFilter*, std::vector<IBaseFilter*>> below;
  for (Entry& e : m_filters) {
    below[e.filter] = DownstreamOf(e.filter);
    depth[e.filter] = 0;
  }
  for (size_t round = 0; round < m_filters.size(); round++) {   // bounded: a cycle cannot loop forever
    bool changed = false;
    for (auto& [f, list] : below)
      for (IBaseFilter* d : list) {
        auto it = depth.find(d);
        // Peers that are not in this graph have no depth and are passed over. How many levels one
        // round settles depends on the map's order, hence the repeated rounds until nothing
        // changes.
        if (it != depth.end() && depth[f] < it->second + 1) {
          depth[f] = it->second + 1;
          changed = true;
        }
      }
    if (!changed) break;
  }
  for (auto& [f, list] : below)
    for (IBaseFilter* d : list) d->Release();
  std::vector<IBaseFilter*> order;
  for (Entry& e : m_filters) order.push_back(e.filter);
  // Stable, so that filters of equal depth keep the order in which they were added.
  std::stable_sort(order.begin(), order.end(), [&](IBaseFilter* a, IBaseFilter* b) { return depth[a] < depth[b]; });
  return order;
}

std::vector<IBaseFilter*> CFilterGraph::Renderers() {
  std::vector<IBaseFilter*> list;
  for (Entry& e : m_filters) {
    int in = 0, out = 0;
    ConnectedCounts(e.filter, in, out);
    // A filter with nothing connected is not a renderer, while one whose output pins are all
    // unconnected is. Callers hold m_lock, since m_filters is walked here.
    if (in > 0 && out == 0) list.push_back(e.filter);
  }
  return list;
}

// Asks all filters even after one has failed, and returns the first failure. Downstream first
// matters both ways: on the way up, a renderer is ready before a source delivers to it; on the way
// down, a renderer's Stop releases a waiting sample, on which an upstream thread may be blocked,
// before the upstream filter is stopped. Callers hold m_lock.
HRESULT CFilterGraph::ChangeState(FILTER_STATE to, REFERENCE_TIME start) {
  std::vector<IBaseFilter*> order = OrderDownstreamFirst();
  HRESULT result = S_OK;
  for (IBaseFilter* f : order) {
    HRESULT hr = to == State_Stopped ? f->Stop() : to == State_Paused ? f->Pause() : f->Run(start);
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

HRESULT CFilterGraph::Pause() {
  CAutoLock lock(&m_lock);
  if (m_state == State_Paused) return S_OK;
  if (m_state == State_Running) {
    REFERENCE_TIME now = 0;
    // Stream time reached so far: started at clock time 48 s and paused at 53 s, this keeps 5 s,
    // from which Run() continues. Without a clock the earlier value stays.
    if (m_pClock && SUCCEEDED(m_pClock->GetTime(&now))) m_tPausedAt = now - m_tStart;
  } else {
    // A new run: completions are counted afresh over the renderers there are now.
    // The pins are asked outside the event lock: filters notify the graph
    // while holding their own locks.
    m_tPausedAt = 0;
    size_t renderers = Renderers().size();
    std::lock_guard<std::mutex> ev(m_eventLock);
    m_completed.clear();
    m_nRenderers = renderers;
  }
  HRESULT hr = ChangeState(State_Paused, 0);
  if (FAILED(hr)) {
    // One refusal takes the whole graph back to stopped, so that filters which did pause are not
    // left ahead of m_state.
    ChangeState(State_Stopped, 0);
    m_state = State_Stopped;
    return hr;
  }
  m_state = State_Paused;
  return S_OK;
}

HRESULT CFilterGraph::Run() {
  CAutoLock lock(&m_lock);
  if (m_state == State_Running) return S_OK;
  // Tested by flag and not by m_pClock, because a null clock set with SetSyncSource is a choice
  // too and must not be replaced here.
  if (!m_bClockChosen) SetDefaultSyncSource();
  if (m_state == State_Stopped) {
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  // Paused at stream time 2 s with the clock now at 50 s, start is 48 s plus the margin, so a
  // sample stamped 2 s falls due at 50 s plus the margin. Without a clock start stays 0.
  REFERENCE_TIME start = 0;
  if (m_pClock) {
    REFERENCE_TIME now = 0;
    m_pClock->GetTime(&now);
    // A little ahead, so that every filter runs before the first sample is due.
    start = now - m_tPausedAt + 10 * MILLISECONDS;
  }
  return Run(start);
}

HRESULT CFilterGraph::Run(REFERENCE_TIME start) {
  CAutoLock lock(&m_lock);
  // Filters go through paused on the way to running, even when a start time is given directly;
  // Pause also counts the renderers that Notify waits for.
  if (m_state == State_Stopped) {
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  m_tStart = start;
  HRESULT hr = ChangeState(State_Running, start);
  if (FAILED(hr)) {
    ChangeState(State_Stopped, 0);
    m_state = State_Stopped;
    return hr;
  }
  m_state = State_Running;
  return S_OK;
}

HRESULT CFilterGraph::Stop() {
  CAutoLock lock(&m_lock);
  HRESULT hr = ChangeState(State_Stopped, 0);
  m_state = State_Stopped;
  m_tPausedAt = 0;
  return hr;
}

HRESULT CFilterGraph::GetState(LONG msTimeout, OAFilterState* state) {
  if (!state) return E_POINTER;
  FILTER_STATE s;
  // The cast turns -1 into the largest DWORD, which is INFINITE.
  HRESULT hr = GetState((DWORD)msTimeout, &s);
  *state = s;
  return hr;
}

// Stores the graph's own state first, so it is valid even when the answer is
// VFW_S_STATE_INTERMEDIATE. The timeout goes to each filter in turn: three filters at 100 ms can
// take 300 ms, with m_lock held throughout.
HRESULT CFilterGraph::GetState(DWORD msTimeout, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  CAutoLock lock(&m_lock);
  *state = m_state;
  // A filter still on its way (a source that has not cued its data) says so.
  for (Entry& e : m_filters) {
    FILTER_STATE fs;
    HRESULT hr = e.filter->GetState(msTimeout, &fs);
    if (hr == VFW_S_STATE_INTERMEDIATE) return hr;
  }
  return S_OK;
}

HRESULT CFilterGraph::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_FilterGraph;
  return S_OK;
}

HRESULT CFilterGraph::SetSyncSource(IReferenceClock* clock) {
  {
    CAutoLock lock(&m_lock);
    // Added before the old clock is released, so that setting the same clock again cannot destroy
    // it in between.
    if (clock) clock->AddRef();
    if (m_pClock) m_pClock->Release();
    m_pClock = clock;
    m_bClockChosen = TRUE;
    for (Entry& e : m_filters) e.filter->SetSyncSource(clock);
  }
  QueueEvent(EC_CLOCK_CHANGED, 0, 0);
  return S_OK;
}

HRESULT CFilterGraph::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  CAutoLock lock(&m_lock);
  *clock = m_pClock;
  if (m_pClock) m_pClock->AddRef();
  return m_pClock ? S_OK : S_FALSE;
}

// Searches downstream first, so a renderer's clock wins over a source's. If no filter offers one,
// the graph is set to run without a clock.
HRESULT CFilterGraph::SetDefaultSyncSource() {
  IReferenceClock* chosen = nullptr;
  {
    CAutoLock lock(&m_lock);
    std::vector<IBaseFilter*> order = OrderDownstreamFirst();
    for (IBaseFilter* f : order)
      if (SUCCEEDED(f->QueryInterface(IID_IReferenceClock, (void**)&chosen)) && chosen) break;
  }
  HRESULT hr = SetSyncSource(chosen);
  // SetSyncSource has taken its own reference; this gives back the one from the query.
  if (chosen) chosen->Release();
  return hr;
}

// ---- events --------------------------------------------------------------------

void CFilterGraph::QueueEvent(long code, LONG_PTR p1, LONG_PTR p2) {
  OAHWND hwnd;
  long msg;
  LONG_PTR lp;
  {
    std::lock_guard<std::mutex> lock(m_eventLock);
    m_events.push_back({code, p1, p2});
    // Set under the lock that GetEvent holds while resetting it, so the handle stays signalled
    // exactly while events are queued.
    SetEvent(m_hEvent);
    // The flag suppresses only the window message; the event is still queued and the handle still
    // set.
    hwnd = (m_lNotifyFlags & AM_MEDIAEVENT_NONOTIFY) ? 0 : m_hwndNotify;
    msg = m_msgNotify;
    lp = m_lParamNotify;
  }
  m_eventArrived.notify_all();
  if (hwnd) PostMessage((HWND)hwnd, (UINT)msg, 0, lp);
}

HRESULT CFilterGraph::Notify(long code, LONG_PTR p1, LONG_PTR p2) {
  if (code == EC_COMPLETE) {
    std::unique_lock<std::mutex> lock(m_eventLock);
    if (!m_noDefault.count(EC_COMPLETE)) {
      // p2 is taken as the filter that reports, and only its address is used. With two renderers
      // the first report is swallowed and the second queues a single EC_COMPLETE; a repeat from
      // the same filter does not count twice. If no renderers were counted, one report is enough.
      m_completed.insert(reinterpret_cast<IBaseFilter*>(p2));
      if (m_completed.size() < (m_nRenderers ? m_nRenderers : 1)) return S_OK;
      m_completed.clear();
      m_completed.clear();
      // QueueEvent takes m_eventLock itself, and that mutex is not recursive.
      lock.unlock();
      QueueEvent(EC_COMPLETE, S_OK, 0);
      return S_OK;
    }
  }
  // EC_COMPLETE also comes here once its default handling is cancelled: the application then gets
  // one event per report, with p2 intact.
  QueueEvent(code, p1, p2);
  return S_OK;
}

HRESULT CFilterGraph::GetEventHandle(OAEVENT* event) {
  if (!event) return E_POINTER;
  *event = (OAEVENT)m_hEvent;
  return S_OK;
}

// Takes the oldest event off the queue. A negative timeout waits without limit; when time runs out
// the answer is E_ABORT with code and parameters set to 0.
HRESULT CFilterGraph::GetEvent(long* code, LONG_PTR* p1, LONG_PTR* p2, long msTimeout) {
  if (!code || !p1 || !p2) return E_POINTER;
  std::unique_lock<std::mutex> lock(m_eventLock);
  auto has = [this] { return !m_events.empty(); };
  // A poll (no time to wait) answers at once: a timed wait that has already
  // expired still sleeps in the kernel, which a loop polling once a buffer
  // pays for every buffer.
  if (msTimeout < 0) {
    m_eventArrived.wait(lock, has);
  } else if (msTimeout == 0 ? !has() : !m_eventArrived.wait_for(lock, std::chrono::milliseconds(msTimeout), has)) {
    *code = 0;
    *p1 = *p2 = 0;
    return E_ABORT;
  }
  Event e = m_events.front();
  m_events.pop_front();
  if (m_events.empty()) ResetEvent(m_hEvent);
  *code = e.code;
  *p1 = e.p1;
  *p2 = e.p2;
  return S_OK;
}

HRESULT CFilterGraph::WaitForCompletion(long msTimeout, long* code) {
  if (!code) return E_POINTER;
  *code = 0;
  {
    CAutoLock lock(&m_lock);
    // m_lock is let go before the wait, so that other threads can still control the graph.
    if (m_state != State_Running) return VFW_E_WRONG_STATE;
  }
  std::unique_lock<std::mutex> lock(m_eventLock);
  // Only looks at the queue: the event that ends the wait stays there, and GetEvent still returns
  // it.
  auto done = [&] {
    for (const Event& e : m_events)
      if (e.code == EC_COMPLETE || e.code == EC_ERRORABORT || e.code == EC_USERABORT) {
        *code = e.code;
        return true;
      }
    return false;
  };
  if (msTimeout < 0) {
    m_eventArrived.wait(lock, done);
    return S_OK;
  }
  return m_eventArrived.wait_for(lock, std::chrono::milliseconds(msTimeout), done) ? S_OK : E_ABORT;
}

HRESULT CFilterGraph::CancelDefaultHandling(long code) {
  std::lock_guard<std::mutex> lock(m_eventLock);
  m_noDefault.insert(code);
  return S_OK;
}

HRESULT CFilterGraph::RestoreDefaultHandling(long code) {
  std::lock_guard<std::mutex> lock(m_eventLock);
  m_noDefault.erase(code);
  return S_OK;
}

// Takes effect for events queued from now on; those already waiting are not posted again. A window
// of 0 turns the messages off.
HRESULT CFilterGraph::SetNotifyWindow(OAHWND window, long msg, LONG_PTR lParam) {
  std::lock_guard<std::mutex> lock(m_eventLock);
  m_hwndNotify = window;
  m_msgNotify = msg;
  m_lParamNotify = lParam;
  return S_OK;
}

HRESULT CFilterGraph::SetNotifyFlags(long flags) {
  if (flags & ~AM_MEDIAEVENT_NONOTIFY) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_eventLock);
  m_lNotifyFlags = flags;
  return S_OK;
}

HRESULT CFilterGraph::GetNotifyFlags(long* flags) {
  if (!flags) return E_POINTER;
  std::lock_guard<std::mutex> lock(m_eventLock);
  *flags = m_lNotifyFlags;
  return S_OK;
}

// ---- seeking ---------------------------------------------------------------------

std::vector<IMediaSeeking*> CFilterGraph::SeekingRenderers() {
  CAutoLock lock(&m_lock);
  std::vector<IMediaSeeking*> list;
  for (IBaseFilter* f : Renderers()) {
    IMediaSeeking* s = nullptr;
    if (SUCCEEDED(f->QueryInterface(IID_IMediaSeeking, (void**)&s)) && s) list.push_back(s);
  }
  return list;
}

namespace {
// Unlike the version for pins this does not clear the list: GetCapabilities still tests
// list.empty() after it. The pointers must not be used again.
void ReleaseAll(std::vector<IMediaSeeking*>& list) {
  for (IMediaSeeking* s : list) s->Release();
}
}  // namespace

HRESULT CFilterGraph::GetCapabilities(DWORD* caps) {
  if (!caps) return E_POINTER;
  std::vector<IMediaSeeking*> list = SeekingRenderers();
  // Starts with all bits set and keeps those that every renderer has: 0x7 and 0x3 give 0x3. A
  // renderer that fails to answer brings the result to 0.
  DWORD all = list.empty() ? 0 : 0xFFFFFFFF;
  for (IMediaSeeking* s : list) {
    DWORD c = 0;
    all &= SUCCEEDED(s->GetCapabilities(&c)) ? c : 0;
  }
  ReleaseAll(list);
  *caps = all;
  return list.empty() ? E_NOTIMPL : S_OK;
}

HRESULT CFilterGraph::CheckCapabilities(DWORD* caps) {
  if (!caps) return E_POINTER;
  DWORD have = 0;
  HRESULT hr = GetCapabilities(&have);
  if (FAILED(hr)) return hr;
  DWORD want = *caps;
  *caps &= have;
  // Asking for 0x3 gives S_OK if both bits are there, S_FALSE with *caps reduced to 0x1 if only
  // that one is, and E_FAIL if neither is.
  return *caps == want ? S_OK : (*caps ? S_FALSE : E_FAIL);
}

HRESULT CFilterGraph::IsFormatSupported(const GUID* format) {
  if (!format) return E_POINTER;
  if (*format == TIME_FORMAT_MEDIA_TIME) return S_OK;
  std::vector<IMediaSeeking*> list = SeekingRenderers();
  // A format counts only if all renderers take it, since SetTimeFormat sets it on each of them.
  // Media time was accepted above without asking.
  bool all = !list.empty();
  for (IMediaSeeking* s : list) all = all && s->IsFormatSupported(format) == S_OK;
  ReleaseAll(list);
  return all ? S_OK : S_FALSE;
}

HRESULT CFilterGraph::QueryPreferredFormat(GUID* format) {
  if (!format) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

HRESULT CFilterGraph::GetTimeFormat(GUID* format) {
  if (!format) return E_POINTER;
  CAutoLock lock(&m_lock);
  *format = m_timeFormat;
  return S_OK;
}

HRESULT CFilterGraph::IsUsingTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  CAutoLock lock(&m_lock);
  return *format == m_timeFormat ? S_OK : S_FALSE;
}

HRESULT CFilterGraph::SetTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  if (IsFormatSupported(format) != S_OK) return E_INVALIDARG;
  std::vector<IMediaSeeking*> list = SeekingRenderers();
  HRESULT result = S_OK;
  for (IMediaSeeking* s : list)
    if (FAILED(result = s->SetTimeFormat(format))) break;
  // A renderer that refused leaves them all in media time.
  if (FAILED(result))
    for (IMediaSeeking* s : list) s->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
  ReleaseAll(list);
  CAutoLock lock(&m_lock);
  // On failure this is media time too, whatever format was set before, to agree with the renderers
  // reset above.
  m_timeFormat = SUCCEEDED(result) ? *format : TIME_FORMAT_MEDIA_TIME;
  return result;
}

HRESULT CFilterGraph::GetDuration(LONGLONG* duration) {
  if (!duration) return E_POINTER;
  *duration = 0;
  std::vector<IMediaSeeking*> list = SeekingRenderers();
  HRESULT result = E_NOTIMPL;
  for (IMediaSeeking* s : list) {
    LONGLONG d = 0;
    if (SUCCEEDED(s->GetDuration(&d))) {
      // The longest stream decides: audio of 60 s and video of 62 s give 62 s. One renderer that
      // answers is enough for success.
      if (d > *duration) *duration = d;
      result = S_OK;
    }
  }
  ReleaseAll(list);
  return result;
}

HRESULT CFilterGraph::GetStopPosition(LONGLONG* stop) {
  if (!stop) return E_POINTER;
  *stop = 0;
  std::vector<IMediaSeeking*> list = SeekingRenderers();
  HRESULT result = E_NOTIMPL;
  for (IMediaSeeking* s : list) {
    LONGLONG t = 0;
    if (SUCCEEDED(s->GetStopPosition(&t))) {
      // The latest stop position of the renderers, chosen in the same way as the duration.
      if (t > *stop) *stop = t;
      result = S_OK;
    }
  }
  ReleaseAll(list);
  return result;
}

HRESULT CFilterGraph::GetCurrentPosition(LONGLONG* current) {
  if (!current) return E_POINTER;
  *current = 0;
  std::vector<IMediaSeeking*> list = SeekingRenderers();
  HRESULT result = E_NOTIMPL;
  for (IMediaSeeking* s : list)
    if (FAILED(result) && SUCCEEDED(s->GetCurrentPosition(current))) result = S_OK;
  ReleaseAll(list);
  if (SUCCEEDED(result)) return result;
  // No renderer tracks its position: the graph's own stream time.
  GUID format;
  {
    CAutoLock lock(&m_lock);
    REFERENCE_TIME now = 0;
    // Running since clock time 48 s with the clock now at 53 s gives 5 s. In other states, or
    // without a readable clock, the position is the one kept in m_tPausedAt.
    if (m_state == State_Running && m_pClock && SUCCEEDED(m_pClock->GetTime(&now))) {
      *current = now - m_tStart;
    } else {
      *current = m_tPausedAt;
    }
    format = m_timeFormat;
  }
  if (format == TIME_FORMAT_MEDIA_TIME) return S_OK;
  // The stream time above is media time, while the caller expects the format in use. *current is
  // passed by value as the source, so it can be the target as well.
  return ConvertTimeFormat(current, &format, *current, &TIME_FORMAT_MEDIA_TIME);
}

HRESULT CFilterGraph::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                        const GUID* sourceFormat) {
  if (!target) return E_POINTER;
  GUID to = TIME_FORMAT_MEDIA_TIME, from = TIME_FORMAT_MEDIA_TIME;
  // A null format, for source or target, stands for the one the graph uses now.
  GetTimeFormat(&to);
  from = to;
  if (targetFormat) to = *targetFormat;
  if (sourceFormat) from = *sourceFormat;
  if (to == from) {
    *target = source;
    return S_OK;
  }
  // The renderers know what their other formats count.
  std::vector<IMediaSeeking*> list = SeekingRenderers();
  HRESULT result = E_INVALIDARG;
  for (IMediaSeeking* s : list)
    if (FAILED(result) && SUCCEEDED(s->ConvertTimeFormat(target, &to, source, &from))) result = S_OK;
  ReleaseAll(list);
  return result;
}

HRESULT CFilterGraph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) {
  std::vector<IMediaSeeking*> list = SeekingRenderers();
  HRESULT result = list.empty() ? E_NOTIMPL : S_OK;
  for (IMediaSeeking* s : list) {
    // Fresh copies for each renderer, because SetPositions may write to its arguments, and one
    // renderer's answer must not become the next one's request. The caller's values are left as
    // they were.
    LONGLONG c = current ? *current : 0, e = stop ? *stop : 0;
    HRESULT hr = s->SetPositions(current ? &c : nullptr, currentFlags, stop ? &e : nullptr, stopFlags);
    if (FAILED(hr)) result = hr;
  }
  ReleaseAll(list);
  // Reached only when all renderers accepted an absolute position. m_tPausedAt is in media time,
  // so the value is converted from the graph's format first.
  if (SUCCEEDED(result) && current && (currentFlags & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_AbsolutePositioning) {
    LONGLONG t = *current;
    if (FAILED(ConvertTimeFormat(&t, &TIME_FORMAT_MEDIA_TIME, *current, nullptr))) t = *current;
    CAutoLock lock(&m_lock);
    if (m_state != State_Running) m_tPausedAt = t;
  }
  return result;
}

HRESULT CFilterGraph::GetPositions(LONGLONG* current, LONGLONG* stop) {
  HRESULT hr = S_OK;
  if (current) hr = GetCurrentPosition(current);
  if (SUCCEEDED(hr) && stop) hr = GetStopPosition(stop);
  return hr;
}

HRESULT CFilterGraph::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  if (earliest) *earliest = 0;
  // The range runs from 0 to the full duration, and the result of GetDuration is passed on only if
  // latest was asked for.
  if (latest) return GetDuration(latest);
  return S_OK;
}

HRESULT CFilterGraph::SetRate(double rate) {
  if (rate <= 0) return E_INVALIDARG;
  std::vector<IMediaSeeking*> list = SeekingRenderers();
  HRESULT result = S_OK;
  for (IMediaSeeking* s : list)
    if (HRESULT hr = s->SetRate(rate); FAILED(hr) && hr != E_NOTIMPL) result = hr;
  ReleaseAll(list);
  if (SUCCEEDED(result)) m_dRate = rate;
  return result;
}

HRESULT CFilterGraph::GetRate(double* rate) {
  if (!rate) return E_POINTER;
  *rate = m_dRate;
  return S_OK;
}

HRESULT CFilterGraph::GetPreroll(LONGLONG* preroll) {
  if (!preroll) return E_POINTER;
  *preroll = 0;
  return S_OK;
}

// ---- IMediaPosition ---------------------------------------------------------------

namespace {

// The IMediaPosition calls count in seconds, the seeking calls in units of 100 ns: 2.5 s is
// 25,000,000 units. Units rounds to the nearest, so a product just below a whole unit does not
// lose one.
REFTIME Seconds(LONGLONG t) { return (double)t / (double)UNITS; }
LONGLONG Units(REFTIME s) { return (LONGLONG)std::llround(s * (double)UNITS); }

}  // namespace

HRESULT CFilterGraph::get_Duration(REFTIME* length) {
  if (!length) return E_POINTER;
  LONGLONG d = 0;
  HRESULT hr = GetDuration(&d);
  *length = Seconds(d);
  return hr;
}

HRESULT CFilterGraph::put_CurrentPosition(REFTIME time) {
  LONGLONG t = Units(time);
  // The null stop pointer and AM_SEEKING_NoPositioning leave the stop position alone; put_StopTime
  // does the reverse.
  return SetPositions(&t, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

HRESULT CFilterGraph::get_CurrentPosition(REFTIME* time) {
  if (!time) return E_POINTER;
  LONGLONG t = 0;
  HRESULT hr = GetCurrentPosition(&t);
  *time = Seconds(t);
  return hr;
}

HRESULT CFilterGraph::get_StopTime(REFTIME* time) {
  if (!time) return E_POINTER;
  LONGLONG t = 0;
  HRESULT hr = GetStopPosition(&t);
  *time = Seconds(t);
  return hr;
}

HRESULT CFilterGraph::put_StopTime(REFTIME time) {
  LONGLONG t = Units(time);
  return SetPositions(nullptr, AM_SEEKING_NoPositioning, &t, AM_SEEKING_AbsolutePositioning);
}

HRESULT CFilterGraph::get_PrerollTime(REFTIME* time) {
  if (!time) return E_POINTER;
  LONGLONG t = 0;
  HRESULT hr = GetPreroll(&t);
  *time = Seconds(t);
  return hr;
}

HRESULT CFilterGraph::CanSeekForward(LONG* can) {
  if (!can) return E_POINTER;
  DWORD caps = 0;
  // The result is not needed: on failure caps is 0, which reads as "cannot seek", and the call
  // still succeeds.
  GetCapabilities(&caps);
  *can = (caps & AM_SEEKING_CanSeekForwards) ? -1 : 0;   // OATRUE / OAFALSE
  return S_OK;
}

HRESULT CFilterGraph::CanSeekBackward(LONG* can) {
  if (!can) return E_POINTER;
  DWORD caps = 0;
  GetCapabilities(&caps);
  *can = (caps & AM_SEEKING_CanSeekBackwards) ? -1 : 0;
  return S_OK;
}
