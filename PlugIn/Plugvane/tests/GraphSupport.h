// A small graph for the wrapper tests: a source of 16-bit mono buffers, the
// wrapper under test and a collecting renderer.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "TestEnv.h"
#include "com/ObjBase.h"
#include "dshow/CBaseRenderer.h"
#include "dshow/CFilterGraph.h"
#include "dshow/CSource.h"
#include "dshow/CSourceStream.h"

namespace pvtest {

inline const CLSID CLSID_PvSource = {0x7E57A001, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01}};
inline const CLSID CLSID_PvCollector = {0x7E57A002, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x02}};

// formatBytes cuts the format block short: 18 bytes is the whole WAVEFORMATEX, 16 leaves out
// cbSize, and 14 also leaves out wBitsPerSample. It must not exceed sizeof(WAVEFORMATEX), because
// that many bytes are read from the local structure.
inline CMediaType Pcm16Mono(int rate = 44100, ULONG formatBytes = sizeof(WAVEFORMATEX)) {
  CMediaType mt(&MEDIATYPE_Audio);
  mt.SetSubtype(&MEDIASUBTYPE_PCM);
  mt.SetFormatType(&FORMAT_WaveFormatEx);
  // Mono 16-bit makes a frame of 2 bytes, so the byte rate is twice the sample rate: 44100 gives
  // 88200.
  WAVEFORMATEX wf = {WAVE_FORMAT_PCM, 1, (DWORD)rate, (DWORD)(rate * 2), 2, 16, 0};
  mt.SetFormat((const BYTE*)&wf, formatBytes);
  mt.SetSampleSize(2);
  return mt;
}

// `count` buffers of `frames` samples; sample i of the whole stream is i.
class CPcmStream : public CSourceStream {
 public:
  CPcmStream(CSource* f, HRESULT* hr, int count, int frames)
      : CSourceStream("pcm", hr, f, u"Out", TRUE), m_count(count), m_frames(frames) {}
  HRESULT GetMediaType(CMediaType* pmt) override {
    *pmt = Pcm16Mono();
    return S_OK;
  }
  HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES*) override {
    // Two buffers of one FillBuffer each, in bytes: 256 frames need 512. FillBuffer writes
    // m_frames samples without asking for the size, so this request must keep up with it.
    ALLOCATOR_PROPERTIES want = {2, m_frames * 2, 1, 0}, got;
    return a->SetProperties(&want, &got);
  }
  HRESULT FillBuffer(IMediaSample* s) override {
    // S_FALSE tells the base class that the stream is over, and end of stream follows.
    if (m_next >= m_count) return S_FALSE;
    BYTE* p = nullptr;
    s->GetPointer(&p);
    auto* v = reinterpret_cast<short*>(p);
    // The modulo keeps values within a short. With 256 frames the second buffer starts at 256, and
    // three buffers run from 0 to 767 without wrapping.
    for (int i = 0; i < m_frames; i++) v[i] = (short)((m_next * m_frames + i) % 30000);
    s->SetActualDataLength(m_frames * 2);
    // Nothing sets this back, so a source that has run out delivers no data on a second run.
    m_next++;
    return S_OK;
  }
  int m_count, m_frames, m_next = 0;
};

class CPcmSource : public CSource {
 public:
  CPcmSource(int count, int frames) : CSource("source", nullptr, CLSID_PvSource) {
    HRESULT hr = S_OK;
    // As in the DirectShow base classes, the stream enters itself into its CSource, which deletes
    // it; m_stream is just a way to reach it.
    m_stream = new CPcmStream(this, &hr, count, frames);
  }
  CPcmStream* m_stream;
};

class CCollector : public CBaseRenderer {
 public:
  CCollector() : CBaseRenderer(CLSID_PvCollector, "collector", nullptr, nullptr) {}
  // Any audio format passes, so the wrapper's output side decides the type, while DoRenderSample
  // reads the bytes as 16-bit samples whatever was agreed.
  HRESULT CheckMediaType(const CMediaType* mt) override { return *mt->Type() == MEDIATYPE_Audio ? S_OK : E_INVALIDARG; }
  HRESULT DoRenderSample(IMediaSample* s) override {
    BYTE* p = nullptr;
    s->GetPointer(&p);
    // Samples arrive on the streaming thread. Reading m_samples directly is for when the graph has
    // finished; Count() takes the lock for use while it runs.
    std::lock_guard<std::mutex> lock(m_lock);
    const short* v = reinterpret_cast<const short*>(p);
    m_samples.insert(m_samples.end(), v, v + s->GetActualDataLength() / 2);
    m_buffers++;
    return S_OK;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_samples.size();
  }
  std::mutex m_lock;
  std::vector<short> m_samples;
  int m_buffers = 0;
};

// A newly made filter starts with no references, so the graph's last release would delete it. This
// takes the test's own reference, to be given back with NonDelegatingRelease.
template <class T>
T* Hold(T* p) {
  p->NonDelegatingAddRef();
  return p;
}

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&m_graph),
              S_OK);
    ASSERT_EQ(m_graph->QueryInterface(IID_IMediaControl, (void**)&m_control), S_OK);
    ASSERT_EQ(m_graph->QueryInterface(IID_IMediaEventEx, (void**)&m_events), S_OK);
  }
  void TearDown() override {
    // TearDown runs even after a fatal failure in SetUp, so each pointer may still be null.
    // Streaming stops before the interfaces are released, and COM goes last.
    if (m_control) m_control->Stop();
    if (m_events) m_events->Release();
    if (m_control) m_control->Release();
    if (m_graph) m_graph->Release();
    CoUninitialize();
  }
  static IPin* Pin(IBaseFilter* f, int n) {
    IEnumPins* e = nullptr;
    f->EnumPins(&e);
    IPin* p = nullptr;
    for (int i = 0; i <= n; i++) {
      if (p) p->Release();
      // Cleared each round, so that running past the last pin returns null and not the pin just
      // released.
      p = nullptr;
      e->Next(1, &p, nullptr);
    }
    e->Release();
    return p;   // with a reference
  }
  // source -> filter -> collector, connected directly.
  void Chain(IBaseFilter* src, IBaseFilter* mid, IBaseFilter* dst) {
    ASSERT_EQ(m_graph->AddFilter(src, u"src"), S_OK);
    ASSERT_EQ(m_graph->AddFilter(mid, u"fx"), S_OK);
    ASSERT_EQ(m_graph->AddFilter(dst, u"dst"), S_OK);
    IPin *a = Pin(src, 0), *b = Pin(mid, 0), *c = Pin(mid, 1), *d = Pin(dst, 0);
    // Connected in the direction of the data, so the wrapper already has its input type when its
    // output is connected.
    ASSERT_EQ(m_graph->ConnectDirect(a, b, nullptr), S_OK);
    ASSERT_EQ(m_graph->ConnectDirect(c, d, nullptr), S_OK);
    a->Release();
    b->Release();
    c->Release();
    d->Release();
  }
  std::vector<long> Events() {
    std::vector<long> codes;
    long code = 0;
    LONG_PTR p1, p2;
    // A timeout of 0 empties the queue without waiting. For EC_ERRORABORT the first parameter
    // carries the failure code, which is kept in m_abort.
    while (m_events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
      codes.push_back(code);
      if (code == EC_ERRORABORT) m_abort = (HRESULT)p1;
    }
    return codes;
  }
  IGraphBuilder* m_graph = nullptr;
  IMediaControl* m_control = nullptr;
  IMediaEventEx* m_events = nullptr;
  HRESULT m_abort = S_OK;
};

}  // namespace pvtest
