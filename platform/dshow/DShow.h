// The streaming layer's interfaces, identifiers and result codes: filters
// with pins that agree on media types, allocators of media samples, reference
// clocks, the filter graph's control, events and seeking, and the device
// enumeration by category.
//
// The graph is small and synchronous: a sample travels from an output pin
// to the input pin it is connected to by a plain call (Receive) on the
// pushing thread, and a filter's state changes are calls on the controlling
// thread. Only sources that derive from CSourceStream have a thread of their
// own, started when the graph pauses.
//
// Times (REFERENCE_TIME) are in 100 ns units. Every interface pointer handed
// out carries one reference, as in the component layer.
#pragma once

#include "com/ObjBase.h"
#include "com/OleAuto.h"
#include "mme/MmReg.h"
#include "win32/Win32Types.h"

typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

typedef LONGLONG REFERENCE_TIME;
typedef double REFTIME;   // seconds, for IMediaPosition
typedef LONG_PTR OAEVENT;
typedef LONG_PTR OAHWND;
typedef long OAFilterState;
typedef DWORD_PTR HEVENT;
typedef DWORD_PTR HSEMAPHORE;

constexpr REFERENCE_TIME UNITS = 10000000;       // 100 ns units in a second
constexpr REFERENCE_TIME MILLISECONDS = 10000;   // 100 ns units in a millisecond

// ---- result codes --------------------------------------------------------
constexpr HRESULT VFW_S_NO_MORE_ITEMS = (HRESULT)0x00040103u;
constexpr HRESULT VFW_E_INVALIDMEDIATYPE = (HRESULT)0x80040200u;
constexpr HRESULT VFW_E_INVALIDSUBTYPE = (HRESULT)0x80040201u;
constexpr HRESULT VFW_E_NEED_OWNER = (HRESULT)0x80040202u;
constexpr HRESULT VFW_E_ENUM_OUT_OF_SYNC = (HRESULT)0x80040203u;
constexpr HRESULT VFW_E_ALREADY_CONNECTED = (HRESULT)0x80040204u;
constexpr HRESULT VFW_E_FILTER_ACTIVE = (HRESULT)0x80040205u;
constexpr HRESULT VFW_E_NO_TYPES = (HRESULT)0x80040206u;
constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = (HRESULT)0x80040207u;
constexpr HRESULT VFW_E_INVALID_DIRECTION = (HRESULT)0x80040208u;
constexpr HRESULT VFW_E_NOT_CONNECTED = (HRESULT)0x80040209u;
constexpr HRESULT VFW_E_NO_ALLOCATOR = (HRESULT)0x8004020Au;
constexpr HRESULT VFW_E_RUNTIME_ERROR = (HRESULT)0x8004020Bu;
constexpr HRESULT VFW_E_BUFFER_NOTSET = (HRESULT)0x8004020Cu;
constexpr HRESULT VFW_E_BUFFER_OVERFLOW = (HRESULT)0x8004020Du;
constexpr HRESULT VFW_E_BADALIGN = (HRESULT)0x8004020Eu;
constexpr HRESULT VFW_E_ALREADY_COMMITTED = (HRESULT)0x8004020Fu;
constexpr HRESULT VFW_E_BUFFERS_OUTSTANDING = (HRESULT)0x80040210u;
constexpr HRESULT VFW_E_NOT_COMMITTED = (HRESULT)0x80040211u;
constexpr HRESULT VFW_E_SIZENOTSET = (HRESULT)0x80040212u;
constexpr HRESULT VFW_E_NO_CLOCK = (HRESULT)0x80040213u;
constexpr HRESULT VFW_E_NO_SINK = (HRESULT)0x80040214u;
constexpr HRESULT VFW_E_NO_INTERFACE = (HRESULT)0x80040215u;
constexpr HRESULT VFW_E_NOT_FOUND = (HRESULT)0x80040216u;
constexpr HRESULT VFW_E_CANNOT_CONNECT = (HRESULT)0x80040217u;
constexpr HRESULT VFW_E_CANNOT_RENDER = (HRESULT)0x80040218u;
constexpr HRESULT VFW_E_CHANGING_FORMAT = (HRESULT)0x80040219u;
constexpr HRESULT VFW_E_STATE_CHANGED = (HRESULT)0x80040223u;
constexpr HRESULT VFW_E_NOT_STOPPED = (HRESULT)0x80040224u;
constexpr HRESULT VFW_E_NOT_PAUSED = (HRESULT)0x80040225u;
constexpr HRESULT VFW_E_NOT_RUNNING = (HRESULT)0x80040226u;
constexpr HRESULT VFW_E_WRONG_STATE = (HRESULT)0x80040227u;
constexpr HRESULT VFW_E_START_TIME_AFTER_END = (HRESULT)0x80040228u;
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = (HRESULT)0x8004022Au;
constexpr HRESULT VFW_E_SAMPLE_REJECTED = (HRESULT)0x8004022Bu;
constexpr HRESULT VFW_E_SAMPLE_REJECTED_EOS = (HRESULT)0x8004022Cu;
constexpr HRESULT VFW_E_DUPLICATE_NAME = (HRESULT)0x8004022Du;
constexpr HRESULT VFW_S_DUPLICATE_NAME = (HRESULT)0x0004022Du;
constexpr HRESULT VFW_E_TIMEOUT = (HRESULT)0x8004022Eu;
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = (HRESULT)0x8004022Fu;
constexpr HRESULT VFW_E_ENUM_OUT_OF_RANGE = (HRESULT)0x80040230u;
constexpr HRESULT VFW_E_CIRCULAR_GRAPH = (HRESULT)0x80040231u;
constexpr HRESULT VFW_E_TIME_ALREADY_PASSED = (HRESULT)0x80040233u;
constexpr HRESULT VFW_E_ALREADY_CANCELLED = (HRESULT)0x80040234u;
constexpr HRESULT VFW_E_ADVISE_ALREADY_SET = (HRESULT)0x80040236u;
constexpr HRESULT VFW_S_STATE_INTERMEDIATE = (HRESULT)0x00040237u;
constexpr HRESULT VFW_E_NO_ADVISE_SET = (HRESULT)0x80040239u;
constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = (HRESULT)0x80040240u;
constexpr HRESULT VFW_E_CANNOT_LOAD_SOURCE_FILTER = (HRESULT)0x80040241u;
constexpr HRESULT VFW_S_PARTIAL_RENDER = (HRESULT)0x00040242u;
constexpr HRESULT VFW_E_FILE_TOO_SHORT = (HRESULT)0x80040243u;
constexpr HRESULT VFW_E_INVALID_CLSID = (HRESULT)0x80040247u;
constexpr HRESULT VFW_E_INVALID_MEDIA_TYPE = (HRESULT)0x80040248u;
constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = (HRESULT)0x80040249u;
constexpr HRESULT VFW_E_MEDIA_TIME_NOT_SET = (HRESULT)0x80040251u;
constexpr HRESULT VFW_E_NO_TIME_FORMAT_SET = (HRESULT)0x80040252u;
constexpr HRESULT VFW_E_NO_AUDIO_HARDWARE = (HRESULT)0x80040256u;
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = (HRESULT)0x80040265u;
constexpr HRESULT VFW_E_NO_TIME_FORMAT = (HRESULT)0x80040266u;
constexpr HRESULT VFW_E_NOT_ALLOWED_TO_SAVE = (HRESULT)0x80040232u;
constexpr HRESULT VFW_S_NO_STOP_TIME = (HRESULT)0x00040270u;

// The text of a result code of this layer (or a plain one such as E_FAIL)
// into buffer, cut to size - 1 characters; the characters written (0 when
// the code has no text here or the buffer is too small to hold any).
DWORD AMGetErrorText(HRESULT hr, char* buffer, DWORD size);

// ---- event codes (IMediaEventSink::Notify, IMediaEvent::GetEvent) ----------
constexpr long EC_COMPLETE = 0x01;
constexpr long EC_USERABORT = 0x02;
constexpr long EC_ERRORABORT = 0x03;
constexpr long EC_TIME = 0x04;
constexpr long EC_REPAINT = 0x05;
constexpr long EC_STREAM_ERROR_STOPPED = 0x06;
constexpr long EC_STREAM_ERROR_STILLPLAYING = 0x07;
constexpr long EC_ERROR_STILLPLAYING = 0x08;
constexpr long EC_PALETTE_CHANGED = 0x09;
constexpr long EC_VIDEO_SIZE_CHANGED = 0x0A;
constexpr long EC_QUALITY_CHANGE = 0x0B;
constexpr long EC_SHUTTING_DOWN = 0x0C;
// The full-screen window lost the screen (the user left it or another
// window took it).
constexpr long EC_FULLSCREEN_LOST = 0x12;
constexpr long EC_CLOCK_CHANGED = 0x0D;
constexpr long EC_PAUSED = 0x0E;
constexpr long EC_OPENING_FILE = 0x10;
constexpr long EC_BUFFERING_DATA = 0x11;
constexpr long EC_WINDOW_DESTROYED = 0x15;
constexpr long EC_STARVATION = 0x17;
constexpr long EC_STREAM_CONTROL_STOPPED = 0x1A;
constexpr long EC_STREAM_CONTROL_STARTED = 0x1B;
constexpr long EC_END_OF_SEGMENT = 0x1C;
constexpr long EC_SEGMENT_STARTED = 0x1D;
constexpr long EC_LENGTH_CHANGED = 0x1E;
constexpr long EC_USER = 0x8000;

// ---- identifiers -----------------------------------------------------------
extern const GUID MEDIATYPE_Audio, MEDIATYPE_Video, MEDIATYPE_Stream, MEDIATYPE_Interleaved;
extern const GUID MEDIASUBTYPE_PCM, MEDIASUBTYPE_IEEE_FLOAT, MEDIASUBTYPE_PCMAudio_Obsolete;
extern const GUID MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB32, MEDIASUBTYPE_Avi;
extern const GUID FORMAT_WaveFormatEx, FORMAT_VideoInfo, FORMAT_None;
extern const GUID TIME_FORMAT_NONE, TIME_FORMAT_MEDIA_TIME, TIME_FORMAT_SAMPLE, TIME_FORMAT_FRAME;

extern const CLSID CLSID_FilterGraph, CLSID_FilterGraphNoThread, CLSID_SystemDeviceEnum, CLSID_FilterMapper2,
    CLSID_FilterMapper;
extern const CLSID CLSID_MemoryAllocator, CLSID_SystemClock;
// Device and filter categories.
extern const CLSID CLSID_LegacyAmFilterCategory, CLSID_AudioCompressorCategory, CLSID_VideoCompressorCategory,
    CLSID_AudioRendererCategory, CLSID_AudioInputDeviceCategory, CLSID_VideoInputDeviceCategory,
    CLSID_ActiveMovieCategories;

extern const IID IID_IPin, IID_IEnumPins, IID_IEnumMediaTypes, IID_IMediaFilter, IID_IBaseFilter,
    IID_IEnumFilters, IID_IFilterGraph, IID_IGraphBuilder, IID_IMediaControl, IID_IMediaEvent,
    IID_IMediaEventEx, IID_IMediaEventSink, IID_IMediaSeeking, IID_IMediaPosition, IID_IMemAllocator,
    IID_IMemInputPin, IID_IMediaSample, IID_IReferenceClock, IID_IQualityControl, IID_IAMovieSetup,
    IID_ICreateDevEnum, IID_IFilterMapper2, IID_IFilterMapper, IID_IEnumRegFilters, IID_IMoniker,
    IID_IEnumMoniker, IID_IPropertyBag,
    IID_IVideoWindow, IID_IBasicVideo, IID_IBasicAudio, IID_IAMVideoCompression, IID_IAMStreamConfig,
    IID_IFullScreenVideo;

// ---- media types -----------------------------------------------------------
struct AM_MEDIA_TYPE {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  ULONG lSampleSize;
  GUID formattype;
  IUnknown* pUnk;
  ULONG cbFormat;
  BYTE* pbFormat;   // from CoTaskMemAlloc when the type was made by this layer
};

struct VIDEOINFOHEADER {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;
  struct {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
  } bmiHeader;
};

// Format blocks and types handed across filters live in task memory
// (CoTaskMemFree releases them).
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* src);   // null when out of memory
HRESULT CopyMediaType(AM_MEDIA_TYPE* dst, const AM_MEDIA_TYPE* src);
void FreeMediaType(AM_MEDIA_TYPE& mt);      // the format block and pUnk, not the struct
void DeleteMediaType(AM_MEDIA_TYPE* pmt);   // both (null does nothing)

// ---- interfaces ----------------------------------------------------------------
class IPin;
class IBaseFilter;
class IFilterGraph;
class IMemAllocator;
class IMediaSample;
class IReferenceClock;
class IEnumMediaTypes;

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

constexpr int MAX_PIN_NAME = 128;
constexpr int MAX_FILTER_NAME = 128;

struct PIN_INFO {
  IBaseFilter* pFilter;   // with a reference
  PIN_DIRECTION dir;
  WCHAR achName[MAX_PIN_NAME];
};
struct FILTER_INFO {
  WCHAR achName[MAX_FILTER_NAME];
  IFilterGraph* pGraph;   // with a reference, or null
};

class IEnumPins : public IUnknown {
 public:
  virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumPins** out) = 0;
};

class IEnumMediaTypes : public IUnknown {
 public:
  // Each type is a new AM_MEDIA_TYPE the caller frees with DeleteMediaType.
  virtual HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumMediaTypes** out) = 0;
};

class IPin : public IUnknown {
 public:
  virtual HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* pmt) = 0;
  virtual HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* pmt) = 0;
  virtual HRESULT Disconnect() = 0;
  virtual HRESULT ConnectedTo(IPin** pin) = 0;
  virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* pmt) = 0;
  virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
  virtual HRESULT QueryDirection(PIN_DIRECTION* dir) = 0;
  virtual HRESULT QueryId(LPWSTR* id) = 0;
  virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* pmt) = 0;
  virtual HRESULT EnumMediaTypes(IEnumMediaTypes** out) = 0;
  virtual HRESULT QueryInternalConnections(IPin** pins, ULONG* count) = 0;
  virtual HRESULT EndOfStream() = 0;
  virtual HRESULT BeginFlush() = 0;
  virtual HRESULT EndFlush() = 0;
  virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;
};

class IMediaFilter : public IPersist {
 public:
  virtual HRESULT Stop() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Run(REFERENCE_TIME start) = 0;
  virtual HRESULT GetState(DWORD msTimeout, FILTER_STATE* state) = 0;
  virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;
  virtual HRESULT GetSyncSource(IReferenceClock** clock) = 0;
};

class IBaseFilter : public IMediaFilter {
 public:
  virtual HRESULT EnumPins(IEnumPins** out) = 0;
  virtual HRESULT FindPin(LPCWSTR id, IPin** pin) = 0;
  virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
  // The graph calls this when it adds (graph, name) or removes (null, null)
  // the filter; a filter keeps the graph without a reference.
  virtual HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) = 0;
  virtual HRESULT QueryVendorInfo(LPWSTR* info) = 0;
};

class IEnumFilters : public IUnknown {
 public:
  virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFilters** out) = 0;
};

class IFilterGraph : public IUnknown {
 public:
  virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
  virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
  virtual HRESULT EnumFilters(IEnumFilters** out) = 0;
  virtual HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) = 0;
  virtual HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* pmt) = 0;
  virtual HRESULT Reconnect(IPin* pin) = 0;
  virtual HRESULT Disconnect(IPin* pin) = 0;
  virtual HRESULT SetDefaultSyncSource() = 0;
};

class IGraphBuilder : public IFilterGraph {
 public:
  virtual HRESULT Connect(IPin* out, IPin* in) = 0;
  virtual HRESULT Render(IPin* out) = 0;
  virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
  virtual HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR filterName, IBaseFilter** filter) = 0;
  virtual HRESULT SetLogFile(DWORD_PTR file) = 0;
  virtual HRESULT Abort() = 0;
  virtual HRESULT ShouldOperationContinue() = 0;
};

class IMediaControl : public IUnknown {
 public:
  virtual HRESULT Run() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT GetState(LONG msTimeout, OAFilterState* state) = 0;
  virtual HRESULT RenderFile(BSTR file) = 0;
  virtual HRESULT AddSourceFilter(BSTR file, IUnknown** filter) = 0;
  virtual HRESULT StopWhenReady() = 0;
};

class IMediaEvent : public IUnknown {
 public:
  // A manual-reset event (a HANDLE of the platform layer) that is set while
  // events are queued; the graph owns it.
  virtual HRESULT GetEventHandle(OAEVENT* event) = 0;
  // E_ABORT when no event arrives within msTimeout.
  virtual HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long msTimeout) = 0;
  virtual HRESULT WaitForCompletion(long msTimeout, long* code) = 0;
  virtual HRESULT CancelDefaultHandling(long code) = 0;
  virtual HRESULT RestoreDefaultHandling(long code) = 0;
  virtual HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) = 0;
};

class IMediaEventEx : public IMediaEvent {
 public:
  // The graph posts msg with lParam to the window each time it queues an event.
  virtual HRESULT SetNotifyWindow(OAHWND window, long msg, LONG_PTR lParam) = 0;
  virtual HRESULT SetNotifyFlags(long flags) = 0;   // 1: no notifications
  virtual HRESULT GetNotifyFlags(long* flags) = 0;
};
constexpr long AM_MEDIAEVENT_NONOTIFY = 0x01;

class IMediaEventSink : public IUnknown {
 public:
  virtual HRESULT Notify(long code, LONG_PTR param1, LONG_PTR param2) = 0;
};

enum AM_SEEKING_SEEKING_FLAGS : DWORD {
  AM_SEEKING_NoPositioning = 0,
  AM_SEEKING_AbsolutePositioning = 0x1,
  AM_SEEKING_RelativePositioning = 0x2,
  AM_SEEKING_IncrementalPositioning = 0x3,
  AM_SEEKING_PositioningBitsMask = 0x3,
  AM_SEEKING_SeekToKeyFrame = 0x4,
  AM_SEEKING_ReturnTime = 0x8,
};
enum AM_SEEKING_SEEKING_CAPABILITIES : DWORD {
  AM_SEEKING_CanSeekAbsolute = 0x1,
  AM_SEEKING_CanSeekForwards = 0x2,
  AM_SEEKING_CanSeekBackwards = 0x4,
  AM_SEEKING_CanGetCurrentPos = 0x8,
  AM_SEEKING_CanGetStopPos = 0x10,
  AM_SEEKING_CanGetDuration = 0x20,
};

class IMediaSeeking : public IUnknown {
 public:
  virtual HRESULT GetCapabilities(DWORD* caps) = 0;
  virtual HRESULT CheckCapabilities(DWORD* caps) = 0;
  virtual HRESULT IsFormatSupported(const GUID* format) = 0;
  virtual HRESULT QueryPreferredFormat(GUID* format) = 0;
  virtual HRESULT GetTimeFormat(GUID* format) = 0;
  virtual HRESULT IsUsingTimeFormat(const GUID* format) = 0;
  virtual HRESULT SetTimeFormat(const GUID* format) = 0;
  virtual HRESULT GetDuration(LONGLONG* duration) = 0;
  virtual HRESULT GetStopPosition(LONGLONG* stop) = 0;
  virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
  virtual HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                    const GUID* sourceFormat) = 0;
  virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;
  virtual HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) = 0;
  virtual HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) = 0;
  virtual HRESULT SetRate(double rate) = 0;
  virtual HRESULT GetRate(double* rate) = 0;
  virtual HRESULT GetPreroll(LONGLONG* preroll) = 0;
};

// Positions in seconds.
class IMediaPosition : public IUnknown {
 public:
  virtual HRESULT get_Duration(REFTIME* length) = 0;
  virtual HRESULT put_CurrentPosition(REFTIME time) = 0;
  virtual HRESULT get_CurrentPosition(REFTIME* time) = 0;
  virtual HRESULT get_StopTime(REFTIME* time) = 0;
  virtual HRESULT put_StopTime(REFTIME time) = 0;
  virtual HRESULT get_PrerollTime(REFTIME* time) = 0;
  virtual HRESULT put_PrerollTime(REFTIME time) = 0;
  virtual HRESULT put_Rate(double rate) = 0;
  virtual HRESULT get_Rate(double* rate) = 0;
  virtual HRESULT CanSeekForward(LONG* can) = 0;
  virtual HRESULT CanSeekBackward(LONG* can) = 0;
};

struct ALLOCATOR_PROPERTIES {
  long cBuffers;
  long cbBuffer;
  long cbAlign;
  long cbPrefix;
};
constexpr DWORD AM_GBF_PREVFRAMESKIPPED = 1;
constexpr DWORD AM_GBF_NOTASYNCPOINT = 2;
constexpr DWORD AM_GBF_NOWAIT = 4;

class IMemAllocator : public IUnknown {
 public:
  virtual HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) = 0;
  virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES* props) = 0;
  virtual HRESULT Commit() = 0;
  virtual HRESULT Decommit() = 0;
  virtual HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) = 0;
  virtual HRESULT ReleaseBuffer(IMediaSample* sample) = 0;
};

class IMediaSample : public IUnknown {
 public:
  virtual HRESULT GetPointer(BYTE** buffer) = 0;
  virtual long GetSize() = 0;
  virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  virtual HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  virtual HRESULT IsSyncPoint() = 0;
  virtual HRESULT SetSyncPoint(BOOL sync) = 0;
  virtual HRESULT IsPreroll() = 0;
  virtual HRESULT SetPreroll(BOOL preroll) = 0;
  virtual long GetActualDataLength() = 0;
  virtual HRESULT SetActualDataLength(long length) = 0;
  // S_FALSE and null when the type did not change; else a new type the
  // caller frees with DeleteMediaType.
  virtual HRESULT GetMediaType(AM_MEDIA_TYPE** type) = 0;
  virtual HRESULT SetMediaType(AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT IsDiscontinuity() = 0;
  virtual HRESULT SetDiscontinuity(BOOL discontinuity) = 0;
  virtual HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) = 0;
  virtual HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) = 0;
};

class IMemInputPin : public IUnknown {
 public:
  virtual HRESULT GetAllocator(IMemAllocator** allocator) = 0;
  virtual HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) = 0;
  virtual HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) = 0;
  virtual HRESULT Receive(IMediaSample* sample) = 0;
  virtual HRESULT ReceiveMultiple(IMediaSample** samples, long count, long* processed) = 0;
  virtual HRESULT ReceiveCanBlock() = 0;
};

class IReferenceClock : public IUnknown {
 public:
  virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
  // Sets the event (a platform HANDLE) once when the clock reaches base + offset.
  virtual HRESULT AdviseTime(REFERENCE_TIME base, REFERENCE_TIME offset, HEVENT event, DWORD_PTR* cookie) = 0;
  // Releases the semaphore once at start and at every period after it.
  virtual HRESULT AdvisePeriodic(REFERENCE_TIME start, REFERENCE_TIME period, HSEMAPHORE semaphore,
                                 DWORD_PTR* cookie) = 0;
  virtual HRESULT Unadvise(DWORD_PTR cookie) = 0;
};

struct Quality {
  int Type;
  long Proportion;
  REFERENCE_TIME Late;
  REFERENCE_TIME TimeStamp;
};
class IQualityControl : public IUnknown {
 public:
  virtual HRESULT Notify(IBaseFilter* self, Quality q) = 0;
  virtual HRESULT SetSink(IQualityControl* sink) = 0;
};

// ---- device enumeration and the filter mapper ----------------------------------
class IBindCtx;
class IErrorLog;

class IPropertyBag : public IUnknown {
 public:
  virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) = 0;
  virtual HRESULT Write(LPCOLESTR name, VARIANT* value) = 0;
};

// A device or filter of a category: binds to the object (created by class
// id) and to its property bag ("FriendlyName", "CLSID" as text).
class IMoniker : public IUnknown {
 public:
  virtual HRESULT BindToObject(IBindCtx* ctx, IMoniker* left, REFIID iid, void** out) = 0;
  virtual HRESULT BindToStorage(IBindCtx* ctx, IMoniker* left, REFIID iid, void** out) = 0;
  virtual HRESULT GetDisplayName(IBindCtx* ctx, IMoniker* left, LPOLESTR* name) = 0;   // task memory
};

class IEnumMoniker : public IUnknown {
 public:
  virtual HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumMoniker** out) = 0;
};

class ICreateDevEnum : public IUnknown {
 public:
  // S_FALSE and a null enumerator when the category has no member.
  virtual HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** out, DWORD flags) = 0;
};

constexpr DWORD MERIT_PREFERRED = 0x800000;
constexpr DWORD MERIT_NORMAL = 0x600000;
constexpr DWORD MERIT_UNLIKELY = 0x400000;
constexpr DWORD MERIT_DO_NOT_USE = 0x200000;

// A media type a registered pin takes; a null or GUID_NULL member takes any.
struct REGPINTYPES {
  const CLSID* clsMajorType;
  const CLSID* clsMinorType;
};

// A registered pin: what it is and the media types it takes. (The graph
// asks pins themselves when it connects; the registration serves searches
// that must not create a filter to see its pins.)
struct REGFILTERPINS {
  LPCWSTR strName;
  BOOL bRendered;   // an input that renders what it takes
  BOOL bOutput;
  BOOL bZero;       // the filter may have none of this pin
  BOOL bMany;       // the filter may make several of this pin
  const CLSID* clsConnectsToFilter;
  LPCWSTR strConnectsToPin;
  UINT nMediaTypes;
  const REGPINTYPES* lpMediaType;
};

// What a registration says about a filter beyond its name: its merit and
// its pins.
struct REGFILTER2 {
  DWORD dwVersion;
  DWORD dwMerit;
  ULONG cPins;
  const REGFILTERPINS* rgPins;
};

// A filter found by a search of the registrations: one block of task memory
// with its name inside (freed with one CoTaskMemFree).
struct REGFILTER {
  CLSID Clsid;
  LPWSTR Name;
};

class IEnumRegFilters : public IUnknown {
 public:
  // S_FALSE when fewer than count were left.
  virtual HRESULT Next(ULONG count, REGFILTER** filters, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumRegFilters** out) = 0;
};

// The older mapper's search (class CLSID_FilterMapper): the filters
// registered in the legacy filter category whose registered pins match,
// highest merit first, read from the registrations alone (no filter is
// created and no filter's library loaded to ask its pins).
class IFilterMapper : public IUnknown {
 public:
  // Merit at least merit; with inputNeeded an input pin that takes
  // (inMajor, inMinor) and, with render, renders it; with outputNeeded an
  // output pin that gives (outMajor, outMinor). GUID_NULL matches any.
  virtual HRESULT EnumMatchingFilters(IEnumRegFilters** out, DWORD merit, BOOL inputNeeded, CLSID inMajor,
                                      CLSID inMinor, BOOL render, BOOL outputNeeded, CLSID outMajor,
                                      CLSID outMinor) = 0;
  // The older registration, into the same store (the legacy category):
  // the filter first (without pins; pins registered before go), then each
  // pin, then each pin's types. A pin or type of a filter not registered
  // gives VFW_E_NOT_FOUND; a type of a pin not registered the same.
  virtual HRESULT RegisterFilter(CLSID filter, LPCWSTR name, DWORD merit) = 0;
  virtual HRESULT RegisterPin(CLSID filter, LPCWSTR name, BOOL rendered, BOOL output, BOOL zero, BOOL many,
                              CLSID connectsToFilter, LPCWSTR connectsToPin) = 0;
  virtual HRESULT RegisterPinType(CLSID filter, LPCWSTR pin, CLSID major, CLSID minor) = 0;
  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a filter not registered.
  virtual HRESULT UnregisterFilter(CLSID filter) = 0;
};

class IFilterMapper2 : public IUnknown {
 public:
  virtual HRESULT CreateCategory(REFCLSID category, DWORD merit, LPCWSTR description) = 0;
  virtual HRESULT UnregisterFilter(const CLSID* category, LPCOLESTR instance, REFCLSID filter) = 0;
  virtual HRESULT RegisterFilter(REFCLSID filter, LPCWSTR name, IMoniker** moniker, const CLSID* category,
                                 LPCOLESTR instance, const REGFILTER2* rf2) = 0;
};

// A filter's own registration: it registers (or removes) its setup data
// with the filter mapper.
class IAMovieSetup : public IUnknown {
 public:
  virtual HRESULT Register() = 0;
  virtual HRESULT Unregister() = 0;
};

// Filters built into the process (no server library, no registry entry):
// listed in their category by the device enumerator and created by the
// function when bound. The registration lasts for the process.
typedef HRESULT (*LPFNCREATEFILTER)(REFIID iid, void** out);
HRESULT AMRegisterBuiltInFilter(REFCLSID category, REFCLSID clsid, const char* friendlyName,
                                LPFNCREATEFILTER create);
// The same with a context handed to the function at each creation (one
// function serving several members of a category).
typedef HRESULT (*LPFNCREATEFILTERWITH)(void* context, REFIID iid, void** out);
HRESULT AMRegisterBuiltInFilter(REFCLSID category, REFCLSID clsid, const char* friendlyName,
                                LPFNCREATEFILTERWITH create, void* context);
HRESULT AMUnregisterBuiltInFilter(REFCLSID category, REFCLSID clsid);

// A compressor's settings: key frames every so many frames, quality 0..1.
enum { CompressionCaps_CanQuality = 0x01, CompressionCaps_CanCrunch = 0x02, CompressionCaps_CanKeyFrame = 0x04,
       CompressionCaps_CanBFrame = 0x08, CompressionCaps_CanWindow = 0x10 };
class IAMVideoCompression : public IUnknown {
 public:
  virtual HRESULT put_KeyFrameRate(long rate) = 0;
  virtual HRESULT get_KeyFrameRate(long* rate) = 0;
  virtual HRESULT put_Quality(double quality) = 0;
  virtual HRESULT get_Quality(double* quality) = 0;
  // Any pointer may be null; the strings are not filled (sizes become 0).
  virtual HRESULT GetInfo(LPWSTR version, int* versionSize, LPWSTR description, int* descriptionSize,
                          long* defaultKeyFrameRate, long* defaultPFramesPerKey, double* defaultQuality,
                          long* capabilities) = 0;
};
// The format an output stream produces (for a video compressor, its
// VIDEOINFOHEADER's bit rate among others).
class IAMStreamConfig : public IUnknown {
 public:
  virtual HRESULT SetFormat(AM_MEDIA_TYPE* pmt) = 0;
  virtual HRESULT GetFormat(AM_MEDIA_TYPE** pmt) = 0;   // DeleteMediaType when done
};

// Video window and video properties, answered by a video renderer and passed
// on by the graph.
class IVideoWindow : public IUnknown {
 public:
  virtual HRESULT put_Owner(OAHWND owner) = 0;
  virtual HRESULT get_Owner(OAHWND* owner) = 0;
  virtual HRESULT put_Visible(long visible) = 0;
  virtual HRESULT get_Visible(long* visible) = 0;
  virtual HRESULT SetWindowPosition(long left, long top, long width, long height) = 0;
  virtual HRESULT GetWindowPosition(long* left, long* top, long* width, long* height) = 0;
  virtual HRESULT put_MessageDrain(OAHWND drain) = 0;
  virtual HRESULT put_WindowStyle(long style) = 0;
  // The window's edges in its owner's client coordinates, one at a time.
  virtual HRESULT put_Left(long left) = 0;
  virtual HRESULT put_Top(long top) = 0;
  virtual HRESULT put_Width(long width) = 0;
  virtual HRESULT put_Height(long height) = 0;
  virtual HRESULT get_Width(long* width) = 0;
  virtual HRESULT get_Height(long* height) = 0;
  // OATRUE: the window covers its screen, alone; OAFALSE: back in its
  // owner where it was.
  virtual HRESULT put_FullScreenMode(long mode) = 0;
  virtual HRESULT get_FullScreenMode(long* mode) = 0;
};
constexpr long OATRUE = -1;
constexpr long OAFALSE = 0;
// How a video window shows full screen: on which monitor (0 the primary,
// 1 the one its owner is on; E_INVALIDARG for one there is not), the window
// that hears its keys and clicks there, and the caption it carries.
class IFullScreenVideo : public IUnknown {
 public:
  virtual HRESULT SetMonitor(long monitor) = 0;
  virtual HRESULT SetMessageDrain(OAHWND drain) = 0;
  virtual HRESULT SetCaption(LPCSTR caption) = 0;
};
class IBasicVideo : public IUnknown {
 public:
  virtual HRESULT get_AvgTimePerFrame(REFTIME* time) = 0;
  virtual HRESULT get_SourceWidth(long* width) = 0;
  virtual HRESULT get_SourceHeight(long* height) = 0;
  virtual HRESULT GetVideoSize(long* width, long* height) = 0;
  virtual HRESULT GetCurrentImage(long* size, long* image) = 0;
};
class IBasicAudio : public IUnknown {
 public:
  virtual HRESULT put_Volume(long volume) = 0;
  virtual HRESULT get_Volume(long* volume) = 0;
  virtual HRESULT put_Balance(long balance) = 0;
  virtual HRESULT get_Balance(long* balance) = 0;
};
