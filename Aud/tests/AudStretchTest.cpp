// Time stretch and pitch detection of clips through the optional
// time-stretch component. The component is a stand-in registered with the
// COM layer for the component's class, so AudOpen takes it as it would
// take the real one: it records what the engine sets, stretches by
// repeating frames, and reports one pitch per run to the sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AudError.h"
#include "AudIds.h"
#include "AudLibrary.h"
#include "AudMediaTypes.h"
#include "AudTestPtrs.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CBaseClassFactory.h"
#include "CFileRef.h"
#include "ClipTestSupport.h"
#include "IVariTimeStretch.h"
#include "TestEnv.h"
#include "dshow/CBaseFilter.h"
#include "dshow/CBaseInputPin.h"
#include "dshow/CBaseOutputPin.h"

namespace {

class CStandInStretch;
// The component the engine currently holds. The constructor sets it and the destructor clears it,
// so the tests can read what the engine set, and the teardown can tell whether the engine let go.
CStandInStretch* g_pStandIn = nullptr;

// Takes the audio in and passes it to the filter's Process on the delivering thread; the end of
// the stream goes to Finish.
class CStandInIn : public CBaseInputPin {
 public:
  CStandInIn(CStandInStretch* f, CCritSec* lock, HRESULT* hr);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;

 private:
  CStandInStretch* m_f;
};

// Offers the input's own format downstream and settles the buffers that Process fills.
class CStandInOut : public CBaseOutputPin {
 public:
  CStandInOut(CStandInStretch* f, CCritSec* lock, HRESULT* hr);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int position, CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES* request) override;

 private:
  CStandInStretch* m_f;
};

// The filter and its settings interface in one object. Setters the tests care about store their
// value, while the others accept theirs and read back as 0. Audio enters by m_in, is stretched in
// Process and leaves by m_out within the same Receive call.
class CStandInStretch : public CBaseFilter, public IVariTimeStretch {
 public:
  CStandInStretch() : CBaseFilter("CStandInStretch", nullptr, &m_lock, GUID_NULL), m_in(this, &m_lock, &m_hr), m_out(this, &m_lock, &m_hr) {
    g_pStandIn = this;
  }
  ~CStandInStretch() override {
    // The check keeps an older object from wiping out the pointer to a newer one.
    if (g_pStandIn == this) g_pStandIn = nullptr;
  }
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IVariTimeStretch || iid == IID_IDispatch) {
      *out = static_cast<IVariTimeStretch*>(this);
      AddRef();
      return S_OK;
    }
    return CBaseFilter::NonDelegatingQueryInterface(iid, out);
  }
  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override { return n == 0 ? (CBasePin*)&m_in : n == 1 ? (CBasePin*)&m_out : nullptr; }

  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT get_TimeRatio(double* p) override { return *p = ratio, S_OK; }
  HRESULT put_TimeRatio(double d) override { return ratio = d, S_OK; }
  HRESULT get_OverlapRatio(double* p) override { return *p = 0, S_OK; }
  HRESULT put_OverlapRatio(double) override { return S_OK; }
  HRESULT get_BlockRate(double* p) override { return *p = 0, S_OK; }
  HRESULT put_BlockRate(double) override { return S_OK; }
  HRESULT get_CrossfadeRatio(double* p) override { return *p = 0, S_OK; }
  HRESULT put_CrossfadeRatio(double) override { return S_OK; }
  HRESULT get_XcorrProc(int* p) override { return *p = 0, S_OK; }
  HRESULT put_XcorrProc(int) override { return S_OK; }
  HRESULT get_Algorithm(int* p) override { return *p = algorithm, S_OK; }
  HRESULT put_Algorithm(int n) override { return algorithm = n, S_OK; }
  HRESULT get_SourceMaterial(int* p) override { return *p = material, S_OK; }
  HRESULT put_SourceMaterial(int n) override { return material = n, S_OK; }
  HRESULT get_Transpose(double* p) override { return *p = transpose, S_OK; }
  HRESULT put_Transpose(double d) override { return transpose = d, S_OK; }
  HRESULT SetLinkedStretch(IVariTimeStretch* p) override { return linked = p, S_OK; }
  HRESULT SetPitchAdviseSink(IPitchAdviseSink* p) override { return sink = p, S_OK; }
  HRESULT GetPitchRange(double*, double*) override { return E_NOTIMPL; }
  HRESULT SetPitchRange(double lo, double hi) override { return low = lo, high = hi, S_OK; }

  // Describes the input pin's current type, so it is to be used while that pin is connected.
  const WAVEFORMATEX* Wf() const { return reinterpret_cast<const WAVEFORMATEX*>(m_in.CurrentMediaType().Format()); }
  // Frame j of the output is frame j / ratio of the input (mono).
  HRESULT Process(const BYTE* in, LONG frames) {
    if (failReceive) return E_FAIL;
    const WAVEFORMATEX* wf = Wf();
    // With 100 frames and a ratio of 2 this gives 200 output frames: j = 0 and 1 both copy frame
    // 0, and j = 198 and 199 copy frame 99. Each buffer is stretched on its own, with no state
    // carried to the next.
    const LONG n = std::lround(frames * ratio);
    received += frames;
    formatTag = wf->wFormatTag;
    IMediaSample* s = nullptr;
    HRESULT hr = m_out.GetDeliveryBuffer(&s, nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* out = nullptr;
    s->GetPointer(&out);
    for (LONG j = 0; j < n; ++j) {
      const LONG i = std::min<LONG>(frames - 1, (LONG)(j / ratio));
      std::memcpy(out + j * wf->nBlockAlign, in + i * wf->nBlockAlign, wf->nBlockAlign);
    }
    // The buffer is far larger than the audio in it, so the receiver needs the real length or it
    // would take the unused rest as sound.
    s->SetActualDataLength(n * wf->nBlockAlign);
    hr = m_out.Deliver(s);
    // The reference from GetDeliveryBuffer is given back whether or not the delivery worked;
    // otherwise the two buffers would soon run out.
    s->Release();
    return hr;
  }
  // Reports the number of frames received as the pitch period, which lets a test see how much
  // audio reached the component. The count returns to 0 for the next run, and the sink is told
  // before the end of the stream goes on.
  HRESULT Finish() {
    if (sink) sink->OnPitch((double)received, 0.75);
    received = 0;
    return m_out.DeliverEndOfStream();
  }

  // The starting values of -1 differ from what the tests expect the engine to set, so a setter
  // that was not called is noticed.
  double ratio = -1, transpose = -1, low = -1, high = -1;
  int algorithm = -1, material = -1;
  // Starts as a non-null marker, so a test that finds null knows the engine cleared the link
  // explicitly. It is compared and never followed.
  IVariTimeStretch* linked = reinterpret_cast<IVariTimeStretch*>(1);
  IPitchAdviseSink* sink = nullptr;
  LONG received = 0;
  WORD formatTag = 0;
  bool failReceive = false;

  // The lock and the result must be declared before the pins: members are built in this order, and
  // the pins' constructors are given pointers to both.
  CCritSec m_lock;
  HRESULT m_hr = S_OK;
  CStandInIn m_in;
  CStandInOut m_out;
};

CStandInIn::CStandInIn(CStandInStretch* f, CCritSec* lock, HRESULT* hr) : CBaseInputPin("in", f, lock, hr, u"In"), m_f(f) {}
HRESULT CStandInIn::CheckMediaType(const CMediaType* pmt) {
  // The channel count is read only after the general check has passed, so the format block is not
  // touched for a type that was refused.
  return ::CheckMediaType(pmt, TRUE) == S_OK && reinterpret_cast<const WAVEFORMATEX*>(pmt->Format())->nChannels == 1
             ? S_OK
             : E_INVALIDARG;
}
HRESULT CStandInIn::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  // Tests for S_OK rather than for failure, because a base pin that is flushing answers S_FALSE
  // and such a sample must not be processed either.
  if (hr != S_OK) return hr;
  BYTE* p = nullptr;
  sample->GetPointer(&p);
  // Turns bytes into frames: 200 bytes of 16-bit mono have a block size of 2 and make 100 frames.
  return m_f->Process(p, sample->GetActualDataLength() / m_f->Wf()->nBlockAlign);
}
HRESULT CStandInIn::EndOfStream() { return m_f->Finish(); }

CStandInOut::CStandInOut(CStandInStretch* f, CCritSec* lock, HRESULT* hr) : CBaseOutputPin("out", f, lock, hr, u"Out"), m_f(f) {}
HRESULT CStandInOut::CheckMediaType(const CMediaType* pmt) {
  if (!m_f->m_in.IsConnected()) return E_UNEXPECTED;
  // Process copies frames unchanged using the input's block size, so a different output type would
  // mislabel the data.
  return *pmt == m_f->m_in.CurrentMediaType() ? S_OK : E_INVALIDARG;
}
HRESULT CStandInOut::GetMediaType(int position, CMediaType* pmt) {
  if (position != 0 || !m_f->m_in.IsConnected()) return VFW_S_NO_MORE_ITEMS;
  *pmt = m_f->m_in.CurrentMediaType();
  return S_OK;
}
HRESULT CStandInOut::DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES* request) {
  request->cBuffers = 2;
  request->cbBuffer = 0x100000;   // room for a source buffer stretched four times
  // An alignment of 0 is refused by allocators such as the engine's own, so an unset value becomes
  // 1, which places no demand.
  if (request->cbAlign <= 0) request->cbAlign = 1;
  ALLOCATOR_PROPERTIES actual{};
  return a->SetProperties(request, &actual);
}

class CStandInFactory : public CBaseClassFactory {
 protected:
  HRESULT CreateObject(IUnknown** out) override {
    auto* p = new CStandInStretch;
    // DirectShow base objects start with a count of 0, so this supplies the creation reference
    // that CreateObject has to hand over. The cast below then chooses one of the object's two COM
    // bases as its IUnknown.
    p->NonDelegatingAddRef();
    *out = static_cast<IBaseFilter*>(p);
    return S_OK;
  }
  void DestroyObject(IUnknown* obj) override { obj->Release(); }
};

struct CPitchLog : IPitchAdviseSink {
  std::vector<std::pair<double, double>> calls;
  void OnPitch(double dPeriod, double dConfidence) override { calls.emplace_back(dPeriod, dConfidence); }
};

// Neighbouring samples always differ by 10, so a dropped, repeated or misplaced frame shows up.
// With n = 300 the values run from -1500 to 1490, well inside 16 bits.
std::vector<int> Ramp(int n) {
  std::vector<int> v((size_t)n);
  for (int i = 0; i < n; i++) v[(size_t)i] = i * 10 - 1500;
  return v;
}

class AudStretchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    // Must come before AudOpen, which looks for the component while the engine opens; the two
    // checks after it prove that this one was taken.
    ASSERT_EQ(CoRegisterClassObject(CLSID_VariTimeStretch, &m_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie),
              S_OK);
    ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
    ASSERT_NE(AudGetTimeStretch(), nullptr);
    ASSERT_NE(g_pStandIn, nullptr);
    m_dir = fmtest::MakeTempDir("stretch");
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc->SetDataPath(m_dir.c_str()));
  }
  void TearDown() override {
    // The order counts: the clip goes before its document, and both go before the engine is
    // closed. The loop then closes as often as needed until the file system is gone.
    m_clip.reset();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    EXPECT_EQ(g_pStandIn, nullptr) << "the component is let go at close";
    CoRevokeClassObject(m_cookie);
    // No file reference may survive the test, or a clip or group has leaked one.
    EXPECT_EQ(CFileRef::GetFirst(), nullptr);
  }
  CAudEvent* Clip(const std::vector<int>& v) {
    m_clip.reset(cliptest::NewMonoClip(m_doc.get(), m_dir + "/in.wav", v));
    return m_clip.get();
  }
  size_t FxFiles() const {
    size_t n = 0;
    // Adds 1 for each name that begins with FX, since the comparison yields a bool.
    for (auto& e : std::filesystem::directory_iterator(m_dir)) n += e.path().filename().string().rfind("FX", 0) == 0;
    return n;
  }
  CStandInFactory m_factory;
  DWORD m_cookie = 0;
  std::string m_dir;
  DocPtr m_doc;
  ClipPtr m_clip;
};

TEST_F(AudStretchTest, AStretchReplacesTheRangeWithTheComponentsOutput) {
  const std::vector<int> in = Ramp(300);
  CAudEvent* c = Clip(in);
  // Stretches samples 100 to 200 by 2.0 and transposes by 3.0 with material 5 and no linked
  // component. The 100 samples become 200, so the clip grows from 300 to 400.
  ASSERT_TRUE(c->Stretch(m_doc.get(), 100, 200, 2.0, 3.0, 5, nullptr));
  CStandInStretch& s = *g_pStandIn;
  EXPECT_EQ(s.material, 5);
  EXPECT_DOUBLE_EQ(s.ratio, 2.0);
  EXPECT_DOUBLE_EQ(s.transpose, 3.0);
  EXPECT_EQ(s.linked, nullptr);
  EXPECT_EQ(s.algorithm, 0);
  EXPECT_EQ(s.formatTag, WAVE_FORMAT_PCM) << "16-bit audio goes to the component as it is";
  ASSERT_EQ(c->GetDuration(), 400);
  std::vector<int> want(in.begin(), in.begin() + 100);
  // Doubling by repetition means that each sample of the range appears twice in a row, while both
  // sides stay as they were.
  for (int i = 100; i < 200; i++) want.insert(want.end(), {in[(size_t)i], in[(size_t)i]});
  want.insert(want.end(), in.begin() + 200, in.end());
  EXPECT_EQ(cliptest::Samples16(c), want);
  EXPECT_EQ(FxFiles(), 1u) << "the output lives in the group's file in the data folder";
}

TEST_F(AudStretchTest, TheMaterialAndTheAlgorithmFollowTheArguments) {
  CAudEvent* c = Clip(Ramp(64));
  // The clip's own type is used when the passed material is 0 modulo 14, as in the first two rows
  // below.
  c->SetMaterialType(12);
  struct Case {
    double ratio;
    bool linked;
    int material;   // as passed
    int wantMaterial, wantAlgorithm;
  } cases[] = {
      {1.0, false, 0, 12, 1},    // the clip's own type: vocal, unchanged length
      {1.0, false, 14, 12, 1},   // 14 is 0 modulo 14
      {1.0, false, 26, 12, 1},   // 26 is vocal modulo 14
      {1.0, true, 12, 12, 0},    // a linked component: no vocal algorithm
      {1.5, false, 12, 12, 0},   // a real stretch
      {1.0, false, 3, 3, 0},     // not vocal
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "ratio " << k.ratio << " material " << k.material << (k.linked ? " linked" : ""));
    // The engine's own component can serve as the linked one here, since its pointer is merely
    // stored and compared.
    IVariTimeStretch* other = k.linked ? AudGetTimeStretch() : nullptr;
    const LONG before = c->GetDuration();
    ASSERT_TRUE(c->Stretch(m_doc.get(), 0, 32, k.ratio, 0.0, k.material, other));
    EXPECT_EQ(g_pStandIn->material, k.wantMaterial);
    EXPECT_EQ(g_pStandIn->algorithm, k.wantAlgorithm);
    EXPECT_EQ(g_pStandIn->linked, other);
    // The clip lasts through all rows, so the length is measured against the previous one. Just
    // the 1.5 row changes it: 32 samples become 48 and the clip goes from 64 to 80.
    EXPECT_EQ(c->GetDuration(), before - 32 + std::lround(32 * k.ratio));
  }
  // Unstretchable material is not given to the component at all.
  g_pStandIn->material = -1;
  // Skipping the component still counts as success, so the untouched -1 is what proves that
  // nothing was sent.
  EXPECT_TRUE(c->Stretch(m_doc.get(), 0, 32, 2.0, 0.0, 13, nullptr));
  EXPECT_EQ(g_pStandIn->material, -1);
}

TEST_F(AudStretchTest, AFailingComponentLeavesTheClipAsItWas) {
  const std::vector<int> in = Ramp(200);
  CAudEvent* c = Clip(in);
  g_pStandIn->failReceive = true;
  // The error is kept in a global, so it is cleared first to make sure that the failure read below
  // comes from this run.
  theAudHR = S_OK;
  EXPECT_FALSE(c->Stretch(m_doc.get(), 50, 150, 2.0, 0.0, 1, nullptr));
  EXPECT_TRUE(FAILED(theAudHR.load()));
  EXPECT_EQ(cliptest::Samples16(c), in);
  EXPECT_EQ(FxFiles(), 0u) << "the group's unused file is deleted";
  g_pStandIn->failReceive = false;
  EXPECT_TRUE(c->Stretch(m_doc.get(), 50, 150, 2.0, 0.0, 1, nullptr)) << "and the next run works";
  // The range of 100 samples becomes 200: 200 - 100 + 200 = 300.
  EXPECT_EQ(c->GetDuration(), 300);
}

TEST_F(AudStretchTest, PitchDetectionReportsToTheSinkAndChangesNothing) {
  const std::vector<int> in = Ramp(500);
  CAudEvent* c = Clip(in);
  c->SetMaterialType(4);
  CPitchLog log;
  // The last argument of 0 leaves the choice of material to the clip, so its type 4 must reach the
  // component.
  ASSERT_TRUE(c->PitchDetect(m_doc.get(), 100, 400, 50.0, 800.0, &log, 0));
  CStandInStretch& s = *g_pStandIn;
  EXPECT_EQ(s.material, 4);
  EXPECT_DOUBLE_EQ(s.ratio, 1.0);
  EXPECT_DOUBLE_EQ(s.transpose, 0.0);
  // Detection selects algorithm 1 even though material 4 is not vocal, unlike a stretch, where the
  // material decides.
  EXPECT_EQ(s.algorithm, 1);
  EXPECT_DOUBLE_EQ(s.low, 50.0);
  EXPECT_DOUBLE_EQ(s.high, 800.0);
  // The log is a local of the caller, so a sink left in the component would dangle after the test
  // and be called by a later run.
  EXPECT_EQ(s.sink, nullptr) << "the caller's sink is not kept";
  ASSERT_EQ(log.calls.size(), 1u);
  // The reported period is the count of frames received, 400 - 100 = 300.
  EXPECT_DOUBLE_EQ(log.calls[0].first, 300.0) << "the component saw the range";
  EXPECT_DOUBLE_EQ(log.calls[0].second, 0.75);
  EXPECT_EQ(cliptest::Samples16(c), in);
  EXPECT_EQ(FxFiles(), 0u);
}

}  // namespace
