/*
 * Streams small counted buffers from a test source through a filter graph to a test renderer, and
 * checks which bytes arrive, when they arrive and which events the graph reports. CCountingStream
 * fills each buffer with its index and CCollector appends what it renders, so the collected bytes
 * show both number and order. Buffers are pushed either by the source's own thread or by a test
 * calling DoBufferProcessingOnce. The tests keep their own references to the filters through Hold
 * and give them up at the end. The last three tests use the clock, the allocator and the media
 * type without a graph.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "CBaseRenderer.h"
#include "CBaseReferenceClock.h"
#include "CFilterGraph.h"
#include "CMemAllocator.h"
#include "CSource.h"
#include "CSourceStream.h"
#include "TestEnv.h"
#include "win32/Win32Sync.h"

namespace {

const CLSID CLSID_TestSource = {0x7A1D0C01, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01}};
const CLSID CLSID_TestRenderer = {0x7A1D0C02, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x02}};

// 16-bit PCM at the given rate and channels.
CMediaType Pcm16(int rate, int channels) {
  CMediaType mt(&MEDIATYPE_Audio);
  mt.SetSubtype(&MEDIASUBTYPE_PCM);
  mt.SetFormatType(&FORMAT_WaveFormatEx);
  // Two bytes a sample: 48000 Hz in stereo gives 192000 bytes a second and a block of 4 bytes.
  WAVEFORMATEX wf = {WAVE_FORMAT_PCM, (WORD)channels, (DWORD)rate, (DWORD)(rate * channels * 2),
                     (WORD)(channels * 2), 16, 0};
  mt.SetFormat((const BYTE*)&wf, sizeof wf);
  mt.SetSampleSize(wf.nBlockAlign);
  return mt;
}

// A source pin that pushes `count` buffers, each filled with its index, and
// answers seeking with a fixed duration.
class CCountingStream : public CSourceStream, public IMediaSeeking {
 public:
  CCountingStream(CSource* f, HRESULT* hr, int count, BOOL ownThread, CMediaType mt)
      : CSourceStream("counting", hr, f, u"Out", ownThread), m_count(count), m_type(std::move(mt)) {}
  // Only IMediaSeeking is added here, and the rest is left to the base class. The cast picks the
  // right base subobject, since the object has two bases with different addresses.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), out);
    return CSourceStream::QueryInterface(iid, out);
  }
  // Both bases declare AddRef and Release, so these overrides send calls through either interface
  // to the one count kept by CSourceStream.
  ULONG AddRef() override { return CSourceStream::AddRef(); }
  ULONG Release() override { return CSourceStream::Release(); }
  HRESULT GetMediaType(CMediaType* pmt) override {
    *pmt = m_type;
    return S_OK;
  }
  // Asks for two buffers of 64 bytes, aligned to 1 and without a prefix, whatever the other side
  // requested. FillBuffer writes 8 bytes into each, so the size must not go below 8.
  HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES* req) override {
    ALLOCATOR_PROPERTIES want = {2, 64, 1, 0}, got;
    return a->SetProperties(&want, &got);
  }
  HRESULT FillBuffer(IMediaSample* s) override {
    // S_FALSE ends the stream. m_next is not set back by a stop or a seek, so a source hands out
    // its m_count buffers once in its life.
    if (m_next >= m_count) return S_FALSE;
    BYTE* p = nullptr;
    s->GetPointer(&p);
    // Index 3 gives eight bytes of value 3, so byte i of everything collected must be i / 8.
    // Indexes above 255 would wrap in the cast.
    for (int i = 0; i < 8; i++) p[i] = (BYTE)m_next;
    s->SetActualDataLength(8);
    if (m_stamp) {
      // Each buffer lasts one second, so index 2 is stamped from 2 s to 3 s. UNITS is one second
      // in REFERENCE_TIME.
      REFERENCE_TIME a = m_next * UNITS, b = a + UNITS;
      s->SetTime(&a, &b);
    }
    m_next++;
    return S_OK;
  }
  // Seeking: only the duration is real.
  HRESULT GetCapabilities(DWORD* c) override { *c = AM_SEEKING_CanGetDuration; return S_OK; }
  HRESULT CheckCapabilities(DWORD*) override { return S_OK; }
  HRESULT IsFormatSupported(const GUID*) override { return S_OK; }
  HRESULT QueryPreferredFormat(GUID* f) override { *f = TIME_FORMAT_MEDIA_TIME; return S_OK; }
  HRESULT GetTimeFormat(GUID* f) override { *f = TIME_FORMAT_MEDIA_TIME; return S_OK; }
  HRESULT IsUsingTimeFormat(const GUID*) override { return S_OK; }
  HRESULT SetTimeFormat(const GUID*) override { return S_OK; }
  // Agrees with the one-second stamps of FillBuffer: three buffers give 3 * UNITS.
  HRESULT GetDuration(LONGLONG* d) override { *d = (LONGLONG)m_count * UNITS; return S_OK; }
  HRESULT GetStopPosition(LONGLONG* s) override { return GetDuration(s); }
  HRESULT GetCurrentPosition(LONGLONG*) override { return E_NOTIMPL; }
  HRESULT ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*) override { return E_NOTIMPL; }
  // Accepts a seek without moving m_next, so the next buffer pushed is the same as without it.
  HRESULT SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) override { return S_OK; }
  HRESULT GetPositions(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT GetAvailable(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT SetRate(double) override { return E_NOTIMPL; }
  HRESULT GetRate(double* r) override { *r = 1; return S_OK; }
  HRESULT GetPreroll(LONGLONG* p) override { *p = 0; return S_OK; }

  int m_count;
  // Has no lock, so only one thread at a time may push buffers.
  int m_next = 0;
  // Off by default, so that samples carry no times. It has to be set before streaming starts,
  // because the pushing thread reads it.
  BOOL m_stamp = FALSE;
  CMediaType m_type;
};

class CCountingSource : public CSource {
 public:
  CCountingSource(int count, BOOL ownThread, CMediaType mt = Pcm16(44100, 1))
      : CSource("source", nullptr, CLSID_TestSource) {
    HRESULT hr = S_OK;
    m_stream = new CCountingStream(this, &hr, count, ownThread, std::move(mt));
  }
  // Lets the tests push buffers and set m_stamp directly, while connections go through GetPin(0).
  CCountingStream* m_stream;
};

class CCollector : public CBaseRenderer {
 public:
  explicit CCollector(int rate = 44100) : CBaseRenderer(CLSID_TestRenderer, "collector", nullptr, nullptr), m_rate(rate) {}
  HRESULT CheckMediaType(const CMediaType* mt) override {
    // The length is checked before the format block is read as a WAVEFORMATEX, since a shorter
    // block would be read past its end.
    if (*mt->Type() != MEDIATYPE_Audio || mt->FormatLength() < sizeof(WAVEFORMATEX)) return E_INVALIDARG;
    // Only the rate decides. Channels and subtype are not looked at, so a test can make a type
    // acceptable or not through m_rate alone.
    return ((WAVEFORMATEX*)mt->Format())->nSamplesPerSec == (DWORD)m_rate ? S_OK : E_INVALIDARG;
  }
  HRESULT DoRenderSample(IMediaSample* s) override {
    BYTE* p = nullptr;
    s->GetPointer(&p);
    // Samples arrive on the pushing thread while the test thread polls Count, and insert may move
    // the vector's storage.
    std::lock_guard<std::mutex> lock(m_lock);
    m_bytes.insert(m_bytes.end(), p, p + s->GetActualDataLength());
    return S_OK;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bytes.size();
  }
  std::mutex m_lock;
  // Tests read this without the lock only once completion has been reported and no more samples
  // come.
  std::vector<BYTE> m_bytes;
  int m_rate;
};

// A clock that stands still until the test moves it.
class CTestClock : public CBaseReferenceClock {
 public:
  CTestClock() : CBaseReferenceClock("test clock", nullptr, nullptr) {}
  // Ends the advise thread while this part of the object still exists, because the thread can call
  // GetPrivateTime, which reads m_now. The base destructor would run too late for that.
  ~CTestClock() override { StopAdviseThread(); }
  REFERENCE_TIME GetPrivateTime() override { return m_now; }
  // Atomic because the test moves it while other threads read the time. It starts at one second,
  // not at zero.
  std::atomic<REFERENCE_TIME> m_now{UNITS};
};

// Takes a reference for the test, so the object outlives its removal from the graph and can still
// be inspected. Each Hold needs a matching NonDelegatingRelease.
template <class T>
T* Hold(T* p) {
  p->NonDelegatingAddRef();
  return p;
}

class FilterGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&m_graph),
              S_OK);
    ASSERT_EQ(m_graph->QueryInterface(IID_IMediaControl, (void**)&m_control), S_OK);
    ASSERT_EQ(m_graph->QueryInterface(IID_IMediaEventEx, (void**)&m_events), S_OK);
  }
  void TearDown() override {
    // Stops streaming before anything is released. The null checks matter because TearDown also
    // runs when SetUp gave up halfway.
    if (m_control) m_control->Stop();
    if (m_events) m_events->Release();
    if (m_control) m_control->Release();
    if (m_graph) m_graph->Release();
    CoUninitialize();
  }
  // Both filters must be in the graph before their pins are connected. A failed ASSERT leaves only
  // this function, so the calling test carries on.
  void Build(CCountingSource* src, CCollector* dst) {
    ASSERT_EQ(m_graph->AddFilter(src, u"src"), S_OK);
    ASSERT_EQ(m_graph->AddFilter(dst, u"dst"), S_OK);
    ASSERT_EQ(m_graph->ConnectDirect(src->GetPin(0), dst->GetPin(0), nullptr), S_OK);
  }
  IGraphBuilder* m_graph = nullptr;
  IMediaControl* m_control = nullptr;
  IMediaEventEx* m_events = nullptr;
};

TEST_F(FilterGraph, ASourceThreadStreamsToTheRendererAndCompletionIsReportedOnce) {
  auto* src = Hold(new CCountingSource(5, TRUE));
  auto* dst = Hold(new CCollector);
  Build(src, dst);
  OAEVENT ev = 0;
  ASSERT_EQ(m_events->GetEventHandle(&ev), S_OK);
  ASSERT_EQ(m_control->Run(), S_OK);
  long code = 0;
  ASSERT_EQ(m_events->WaitForCompletion(10000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  // WaitForCompletion leaves EC_COMPLETE in the queue, so the handle is still signalled and the
  // loop below finds the event exactly once.
  EXPECT_EQ(WaitForSingleObject((HANDLE)ev, 0), WAIT_OBJECT_0);
  // Five buffers of 8 bytes.
  ASSERT_EQ(dst->Count(), 40u);
  for (size_t i = 0; i < 40; i++) EXPECT_EQ(dst->m_bytes[i], i / 8) << i;
  LONG_PTR p1, p2;
  std::vector<long> codes;
  while (m_events->GetEvent(&code, &p1, &p2, 0) == S_OK) codes.push_back(code);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EC_COMPLETE), 1);
  EXPECT_EQ(WaitForSingleObject((HANDLE)ev, 0), WAIT_TIMEOUT) << "the handle is reset once the queue is empty";
  EXPECT_EQ(m_events->GetEvent(&code, &p1, &p2, 0), E_ABORT);
  EXPECT_EQ(m_control->Stop(), S_OK);
  src->NonDelegatingRelease();
  dst->NonDelegatingRelease();
}

TEST_F(FilterGraph, AThreadlessSourceIsPushedByItsOwnerAndEndOfStreamWhilePausedArrivesAtRun) {
  auto* src = Hold(new CCountingSource(2, FALSE));
  auto* dst = Hold(new CCollector);
  Build(src, dst);
  ASSERT_EQ(m_control->Pause(), S_OK);
  // End of stream while paused: held until the graph runs.
  src->m_stream->DeliverEndOfStream();
  long code = 0;
  LONG_PTR p1, p2;
  // Waits 50 ms to show that no completion is reported while the graph is paused.
  EXPECT_EQ(m_events->GetEvent(&code, &p1, &p2, 50), E_ABORT);
  ASSERT_EQ(m_control->Run(), S_OK);
  ASSERT_EQ(m_events->WaitForCompletion(1000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  ASSERT_EQ(m_control->Stop(), S_OK);
  // After a stop the stream starts again; pushes render at once without a clock.
  ASSERT_EQ(m_control->Run(), S_OK);
  // The first run only delivered an end of stream, so m_next is still 0 and both buffers are left.
  // They make the 16 bytes, and the third call finds none.
  EXPECT_EQ(src->m_stream->DoBufferProcessingOnce(), S_OK);
  EXPECT_EQ(src->m_stream->DoBufferProcessingOnce(), S_OK);
  EXPECT_EQ(src->m_stream->DoBufferProcessingOnce(), S_FALSE);
  EXPECT_EQ(dst->Count(), 16u);
  m_control->Stop();
  src->NonDelegatingRelease();
  dst->NonDelegatingRelease();
}

TEST_F(FilterGraph, ConnectionsAgreeOnATypeOrAreRefused) {
  auto* src = Hold(new CCountingSource(1, FALSE, Pcm16(48000, 2)));
  auto* dst = Hold(new CCollector(44100));
  ASSERT_EQ(m_graph->AddFilter(src, u"src"), S_OK);
  ASSERT_EQ(m_graph->AddFilter(dst, u"dst"), S_OK);
  // The source offers 48000 Hz and the collector takes 44100, so no type is common. A refused
  // connection must leave neither pin half connected.
  EXPECT_TRUE(FAILED(m_graph->ConnectDirect(src->GetPin(0), dst->GetPin(0), nullptr)));
  EXPECT_FALSE(src->GetPin(0)->IsConnected());
  EXPECT_FALSE(dst->GetPin(0)->IsConnected());
  EXPECT_EQ(m_graph->ConnectDirect(dst->GetPin(0), src->GetPin(0), nullptr), VFW_E_INVALID_DIRECTION);
  // Makes the same pair of pins compatible, which shows that the refusal came from the type and
  // left nothing behind.
  dst->m_rate = 48000;
  CMediaType want = Pcm16(48000, 2);
  ASSERT_EQ(m_graph->ConnectDirect(src->GetPin(0), dst->GetPin(0), &want), S_OK);
  AM_MEDIA_TYPE got = {};
  ASSERT_EQ(dst->GetPin(0)->ConnectionMediaType(&got), S_OK);
  EXPECT_TRUE(CMediaType(got) == want);
  // The comparison worked on a temporary copy with its own format block, so the block in got still
  // has to be freed.
  FreeMediaType(got);
  EXPECT_EQ(m_graph->ConnectDirect(src->GetPin(0), dst->GetPin(0), nullptr), VFW_E_ALREADY_CONNECTED);
  ASSERT_EQ(m_control->Pause(), S_OK);
  EXPECT_EQ(src->GetPin(0)->Disconnect(), VFW_E_NOT_STOPPED);
  m_control->Stop();
  // Names are unique in a graph; removing a filter breaks its connections.
  auto* dst2 = Hold(new CCollector);
  // A success code: the filter is added all the same, under a changed name, which the search for
  // "dst 0001" confirms.
  EXPECT_EQ(m_graph->AddFilter(dst2, u"dst"), VFW_S_DUPLICATE_NAME);
  IBaseFilter* found = nullptr;
  ASSERT_EQ(m_graph->FindFilterByName(u"dst 0001", &found), S_OK);
  EXPECT_EQ(found, static_cast<IBaseFilter*>(dst2));
  found->Release();
  ASSERT_EQ(m_graph->RemoveFilter(dst), S_OK);
  EXPECT_FALSE(src->GetPin(0)->IsConnected());
  // The test's own reference keeps dst alive after its removal, so it can be passed in again.
  EXPECT_EQ(m_graph->RemoveFilter(dst), VFW_E_NOT_FOUND);
  src->NonDelegatingRelease();
  dst->NonDelegatingRelease();
  dst2->NonDelegatingRelease();
}

TEST_F(FilterGraph, WithAClockSamplesWaitForTheirTimeAndSeekingPassesUpstream) {
  auto* src = Hold(new CCountingSource(3, FALSE));
  src->m_stream->m_stamp = TRUE;
  auto* dst = Hold(new CCollector);
  Build(src, dst);
  auto* clock = Hold(new CTestClock);
  IMediaFilter* mf = nullptr;
  ASSERT_EQ(m_graph->QueryInterface(IID_IMediaFilter, (void**)&mf), S_OK);
  // The clock is set before Run, so samples are timed by it from the start.
  ASSERT_EQ(mf->SetSyncSource(clock), S_OK);
  mf->Release();
  IMediaSeeking* seek = nullptr;
  ASSERT_EQ(m_graph->QueryInterface(IID_IMediaSeeking, (void**)&seek), S_OK);
  LONGLONG duration = 0;
  EXPECT_EQ(seek->GetDuration(&duration), S_OK);
  EXPECT_EQ(duration, 3 * UNITS);
  seek->Release();
  // The same in seconds.
  IMediaPosition* pos = nullptr;
  ASSERT_EQ(m_graph->QueryInterface(IID_IMediaPosition, (void**)&pos), S_OK);
  REFTIME seconds = 0;
  EXPECT_EQ(pos->get_Duration(&seconds), S_OK);
  EXPECT_DOUBLE_EQ(seconds, 3.0);
  EXPECT_EQ(pos->put_CurrentPosition(0.0), S_OK);
  pos->Release();

  ASSERT_EQ(m_control->Run(), S_OK);
  // The graph starts 10 ms ahead of the clock; sample 0 is due then, sample 1 a second later.
  std::thread pusher([&] {
    for (int i = 0; i < 3; i++) src->m_stream->DoBufferProcessingOnce();
  });
  // Reaches the start time, so sample 0, stamped 0 s, becomes due while sample 1 still has a
  // second to wait.
  clock->m_now += 10 * MILLISECONDS;
  auto waitFor = [&](size_t n) {
    // Polls up to 500 times with 2 ms between, about one second at least, and returns the count
    // even when too few bytes came, so the failure shows the number.
    for (int i = 0; i < 500 && dst->Count() < n; i++) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return dst->Count();
  };
  EXPECT_EQ(waitFor(8), 8u);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(dst->Count(), 8u) << "sample 1 is not due yet";
  clock->m_now += UNITS;
  EXPECT_EQ(waitFor(16), 16u);
  // A stop releases a sample still waiting for its time.
  m_control->Stop();
  // Must come after Stop. Sample 2 is due two seconds after the start, which the halted clock does
  // not reach, so joining first would wait forever. The count stays at 16 because the released
  // sample is not rendered.
  pusher.join();
  EXPECT_EQ(dst->Count(), 16u);
  src->NonDelegatingRelease();
  dst->NonDelegatingRelease();
  clock->NonDelegatingRelease();
}

TEST(ReferenceClock, NeverGoesBackAndSignalsAdvisedTimes) {
  auto* clock = Hold(new CTestClock);
  REFERENCE_TIME t = 0;
  clock->m_now = 5 * UNITS;
  EXPECT_EQ(clock->GetTime(&t), S_OK);
  EXPECT_EQ(t, 5 * UNITS);
  clock->m_now = 4 * UNITS;
  // The clock went from 5 s back to 4 s. GetTime repeats the 5 s it gave before and says with
  // S_FALSE that time has not advanced.
  EXPECT_EQ(clock->GetTime(&t), S_FALSE);
  EXPECT_EQ(t, 5 * UNITS);
  HANDLE ev = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  DWORD_PTR cookie = 0;
  // Base 5 s plus offset 1 s asks for a signal at 6 s. The event stays quiet until m_now is moved
  // there.
  ASSERT_EQ(clock->AdviseTime(5 * UNITS, UNITS, (HEVENT)ev, &cookie), S_OK);
  EXPECT_EQ(WaitForSingleObject(ev, 30), WAIT_TIMEOUT);
  clock->m_now = 6 * UNITS;
  EXPECT_EQ(WaitForSingleObject(ev, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(clock->Unadvise(cookie), S_FALSE) << "a one-shot request is gone once signalled";
  CloseHandle(ev);
  clock->NonDelegatingRelease();
}

TEST(Allocator, RefusesWhatItCannotDoAtOnce) {
  IMemAllocator* a = nullptr;
  ASSERT_EQ(CMemAllocator::CreateInstance(&a), S_OK);
  // One buffer of 100 bytes with an alignment of 3, which is refused because it is not a power of
  // two.
  ALLOCATOR_PROPERTIES req = {1, 100, 3, 0}, got = {};
  EXPECT_EQ(a->SetProperties(&req, &got), VFW_E_BADALIGN);
  req.cbAlign = 16;
  ASSERT_EQ(a->SetProperties(&req, &got), S_OK);
  // 100 is not a multiple of 16, and the next one is 7 * 16 = 112.
  EXPECT_EQ(got.cbBuffer, 112) << "rounded up to the alignment";
  IMediaSample* s = nullptr;
  EXPECT_EQ(a->GetBuffer(&s, nullptr, nullptr, 0), VFW_E_NOT_COMMITTED);
  ASSERT_EQ(a->Commit(), S_OK);
  EXPECT_EQ(a->SetProperties(&req, &got), VFW_E_ALREADY_COMMITTED);
  ASSERT_EQ(a->GetBuffer(&s, nullptr, nullptr, 0), S_OK);
  IMediaSample* none = nullptr;
  // The only buffer is held by s, so a call that may not wait fails at once.
  EXPECT_EQ(a->GetBuffer(&none, nullptr, nullptr, AM_GBF_NOWAIT), VFW_E_TIMEOUT);
  // A waiting GetBuffer is released by a decommit.
  std::thread waiter([&] { EXPECT_EQ(a->GetBuffer(&none, nullptr, nullptr, 0), VFW_E_NOT_COMMITTED); });
  // Gives the waiter time to block. If it starts late, it meets a decommitted allocator and gets
  // the same result, so the test does not depend on the timing.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(a->Decommit(), S_OK);
  waiter.join();
  // Decommitting does not take back the sample that s holds, and the properties stay locked until
  // it is released.
  EXPECT_EQ(a->SetProperties(&req, &got), VFW_E_BUFFERS_OUTSTANDING);
  s->Release();
  EXPECT_EQ(a->SetProperties(&req, &got), S_OK);
  a->Release();
}

TEST(MediaType, CopiesDeepAndMatchesPartially) {
  CMediaType a = Pcm16(44100, 2);
  CMediaType b = a;
  // Equal contents at different addresses: each copy owns its format block, so freeing one leaves
  // the other intact.
  EXPECT_NE(a.Format(), b.Format());
  EXPECT_TRUE(a == b);
  CMediaType partial(&MEDIATYPE_Audio);
  // Only the major type is set in partial, and what is left unset matches anything. Once a
  // different subtype is set, the match fails.
  EXPECT_TRUE(a.MatchesPartial(&partial));
  partial.SetSubtype(&MEDIASUBTYPE_IEEE_FLOAT);
  EXPECT_FALSE(a.MatchesPartial(&partial));
  AM_MEDIA_TYPE* c = CreateMediaType(&a);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(CMediaType(*c) == a);
  DeleteMediaType(c);
  char text[64];
  EXPECT_GT(AMGetErrorText(VFW_E_NOT_COMMITTED, text, sizeof text), 0u);
  EXPECT_EQ(AMGetErrorText(VFW_E_NOT_COMMITTED, text, 5), 4u);
  EXPECT_STREQ(text, "Cann");
}

}  // namespace
