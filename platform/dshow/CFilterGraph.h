// The filter graph manager (class CLSID_FilterGraph): holds filters by
// reference under unique names, connects their pins, changes their states
// together (downstream filters first, so that a sample in flight always
// meets a filter that can take or refuse it), keeps the event queue with its
// event handle, passes seeking on to its renderers and sets one clock on
// every filter.
//
// Without a clock (none set, and no filter offers one when the graph
// chooses its default) samples are rendered as they arrive: offline graphs
// run as fast as their sources push.
//
// EC_COMPLETE is reported once, when every renderer (a filter with a
// connected input pin and no connected output pin) has completed, unless
// CancelDefaultHandling(EC_COMPLETE) passes each through.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CCritSec.h"
#include "CUnknown.h"

class CFilterGraph : public CUnknown,
                     public IGraphBuilder,
                     public IMediaControl,
                     public IMediaEventEx,
                     public IMediaEventSink,
                     public IMediaFilter,
                     public IMediaSeeking,
                     public IMediaPosition {
 public:
  CFilterGraph(const char* name, IUnknown* outer, HRESULT* hr);
  ~CFilterGraph() override;
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  // IFilterGraph / IGraphBuilder
  HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
  HRESULT RemoveFilter(IBaseFilter* filter) override;
  HRESULT EnumFilters(IEnumFilters** out) override;
  HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
  HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* pmt) override;
  HRESULT Reconnect(IPin* pin) override;
  HRESULT Disconnect(IPin* pin) override;
  HRESULT SetDefaultSyncSource() override;
  HRESULT Connect(IPin* out, IPin* in) override;
  HRESULT Render(IPin* out) override;
  HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override;
  HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR filterName, IBaseFilter** filter) override;
  HRESULT SetLogFile(DWORD_PTR) override { return S_OK; }
  HRESULT Abort() override { return S_OK; }
  HRESULT ShouldOperationContinue() override { return S_OK; }

  // IMediaControl (and IMediaFilter's Stop and Pause)
  HRESULT Run() override;
  HRESULT Pause() override;
  HRESULT Stop() override;
  HRESULT GetState(LONG msTimeout, OAFilterState* state) override;
  HRESULT RenderFile(BSTR file) override;
  HRESULT AddSourceFilter(BSTR file, IUnknown** filter) override;
  HRESULT StopWhenReady() override { return Stop(); }

  // IMediaEvent(Ex)
  HRESULT GetEventHandle(OAEVENT* event) override;
  HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long msTimeout) override;
  HRESULT WaitForCompletion(long msTimeout, long* code) override;
  HRESULT CancelDefaultHandling(long code) override;
  HRESULT RestoreDefaultHandling(long code) override;
  HRESULT FreeEventParams(long, LONG_PTR, LONG_PTR) override { return S_OK; }
  HRESULT SetNotifyWindow(OAHWND window, long msg, LONG_PTR lParam) override;
  HRESULT SetNotifyFlags(long flags) override;
  HRESULT GetNotifyFlags(long* flags) override;

  // IMediaEventSink
  HRESULT Notify(long code, LONG_PTR param1, LONG_PTR param2) override;

  // IMediaFilter
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT GetState(DWORD msTimeout, FILTER_STATE* state) override;
  HRESULT SetSyncSource(IReferenceClock* clock) override;
  HRESULT GetSyncSource(IReferenceClock** clock) override;

  // IMediaSeeking, passed on to the renderers that answer it. A time
  // format other than media time is one every such renderer takes; positions
  // then go to them and come from them in it, and they convert it. The
  // graph's own stream time (no renderer tracks the position) is converted
  // by them too. IMediaPosition stays in seconds of media time.
  HRESULT GetCapabilities(DWORD* caps) override;
  HRESULT CheckCapabilities(DWORD* caps) override;
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT QueryPreferredFormat(GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT GetCurrentPosition(LONGLONG* current) override;
  HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                            const GUID* sourceFormat) override;
  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
  HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT SetRate(double rate) override;
  HRESULT GetRate(double* rate) override;
  HRESULT GetPreroll(LONGLONG* preroll) override;

  // IMediaPosition: the same positions in seconds.
  HRESULT get_Duration(REFTIME* length) override;
  HRESULT put_CurrentPosition(REFTIME time) override;
  HRESULT get_CurrentPosition(REFTIME* time) override;
  HRESULT get_StopTime(REFTIME* time) override;
  HRESULT put_StopTime(REFTIME time) override;
  HRESULT get_PrerollTime(REFTIME* time) override;
  HRESULT put_PrerollTime(REFTIME) override { return E_NOTIMPL; }
  HRESULT put_Rate(double rate) override { return SetRate(rate); }
  HRESULT get_Rate(double* rate) override { return GetRate(rate); }
  HRESULT CanSeekForward(LONG* can) override;
  HRESULT CanSeekBackward(LONG* can) override;

 private:
  struct Entry {
    IBaseFilter* filter;   // with a reference
    std::u16string name;
  };
  struct Event {
    long code;
    LONG_PTR p1, p2;
  };
  // The filters, downstream first.
  std::vector<IBaseFilter*> OrderDownstreamFirst();
  // Filters with a connected input pin and no connected output pin.
  std::vector<IBaseFilter*> Renderers();
  HRESULT ChangeState(FILTER_STATE to, REFERENCE_TIME start);
  void QueueEvent(long code, LONG_PTR p1, LONG_PTR p2);
  // The renderers' seeking interfaces, each with a reference.
  std::vector<IMediaSeeking*> SeekingRenderers();

  CCritSec m_lock;   // filters, state, clock
  std::vector<Entry> m_filters;
  FILTER_STATE m_state = State_Stopped;
  IReferenceClock* m_pClock = nullptr;   // with a reference
  BOOL m_bClockChosen = FALSE;           // SetSyncSource was called (null included)
  REFERENCE_TIME m_tStart = 0;
  REFERENCE_TIME m_tPausedAt = 0;        // stream time when paused from running
  double m_dRate = 1.0;
  GUID m_timeFormat = TIME_FORMAT_MEDIA_TIME;   // of IMediaSeeking, under m_lock

  std::mutex m_eventLock;
  std::condition_variable m_eventArrived;
  std::deque<Event> m_events;
  HANDLE m_hEvent;
  std::set<long> m_noDefault;            // codes passed through as they come
  std::set<IBaseFilter*> m_completed;    // renderers that reported EC_COMPLETE this run
  size_t m_nRenderers = 0;
  OAHWND m_hwndNotify = 0;
  long m_msgNotify = 0;
  LONG_PTR m_lParamNotify = 0;
  long m_lNotifyFlags = 0;
};

// Filter sources by file: the backend that opens media files installs it.
// Null when no backend is installed: AddSourceFilter gives
// VFW_E_UNKNOWN_FILE_TYPE.
typedef HRESULT (*LPFNCREATESOURCEFILTER)(LPCWSTR file, IBaseFilter** out);
void AMSetSourceFilterHandler(LPFNCREATESOURCEFILTER handler);
