/*
 * Tests the wrappers of the two other filter kinds, buffer-to-buffer and asynchronous, with one
 * small plug-in each. CKindBase supplies the answers both share, CDouble turns each input buffer
 * into a longer output, and CHalves pushes its own buffers into the output pin. CKindFactory makes
 * either one, and the fixture registers it, builds the wrapper and streams three buffers through a
 * graph. The tests then compare the samples and count the output types offered, which come from a
 * fixed list of sixteen candidates.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CPlugInCopyFilter.h"
#include "GraphSupport.h"
#include "TestPlugIns.h"
#include "dshow/CBaseOutputPin.h"

using namespace pvtest;

namespace {

// The common part of both test kinds: 16-bit mono in, no state.
template <class Kind>
class CKindBase : public Kind {
 public:
  // One Kind pointer serves for every interface answered here. The is_same_v test keeps the
  // asynchronous id from a buffer-to-buffer object, whose pointer is no IAsyncFilter.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_ITarvelinPlugIn || iid == IID_ISpecifyPropertyPages ||
        (iid == IID_IAsyncFilter && std::is_same_v<Kind, IAsyncFilter>)) {
      *out = static_cast<Kind*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at 0, so the first reference is taken by whoever receives the new object.
  ULONG AddRef() override { return (ULONG)++m_refs; }
  HRESULT GetPages(CAUUID* pages) override {
    pages->cElems = 0;
    pages->pElems = nullptr;
    return S_OK;
  }
  int GetPassCount() override { return 1; }
  BOOL BeginPass(int, long, long) override { return TRUE; }
  int GetStateSize() override { return 0; }
  // There is no state, so only a size of 0 matches; any other size is refused.
  BOOL GetState(void*, int size) override { return size == 0; }
  BOOL SetState(const void*, int size) override { return size == 0; }
  BOOL IsFormatSupported(const WAVEFORMATEX* f) override {
    return f->wFormatTag == 1 && f->wBitsPerSample == 16 && f->nChannels == 1;
  }
  BOOL SetFormat(const WAVEFORMATEX*) override { return TRUE; }
  BOOL StartStreaming() override { return TRUE; }
  BOOL GetTail(void*, int, int* written) override {
    *written = 0;
    return FALSE;
  }
  BOOL StopStreaming() override { return TRUE; }
  BOOL CheckTransform(const WAVEFORMATEX* in, const WAVEFORMATEX* out) override {
    // Tag 1 is demanded of the output because the test plug-ins write 16-bit samples. A float type
    // may pass IsOutputFormatSupported and is still refused here.
    return in->nSamplesPerSec == out->nSamplesPerSec && out->wFormatTag == 1 && out->nChannels == 1;
  }
  BOOL SetOutputFormat(const WAVEFORMATEX*) override { return TRUE; }

 protected:
  int m_refs = 0;
};

// Each sample twice: twice the frames out.
class CDouble final : public CKindBase<IBufToBufFilter> {
 public:
  // Release lives in the final class, so that delete acts on the complete type.
  ULONG Release() override {
    int n = --m_refs;
    if (n == 0) delete this;
    return (ULONG)n;
  }
  BOOL IsOutputFormatSupported(const WAVEFORMATEX* f) override {
    // The rate repeats every four candidates with 44100 third, and mono is the second half of each
    // eight: 4 + 2 = 6, and 8 + 6 = 14.
    return f->nChannels == 1 && f->nSamplesPerSec == 44100;   // candidates 6 and 14
  }
  BOOL GetOutputSize(int in, int* out) override {
    *out = 2 * in;
    return TRUE;
  }
  BOOL Process(const void* in, int inFrames, void* out, int room, int* produced) override {
    const short* s = static_cast<const short*>(in);
    short* d = static_cast<short*>(out);
    // Checked before anything is written, with room counted in frames: 256 in need 512 out. A
    // refusal leaves produced untouched.
    if (2 * inFrames > room) return FALSE;
    for (int i = 0; i < inFrames; i++) d[2 * i] = d[2 * i + 1] = s[i];
    *produced = 2 * inFrames;
    return TRUE;
  }
};

// Delivers each input in two halves, and a last buffer of 9s at the end.
class CHalves final : public CKindBase<IAsyncFilter> {
 public:
  ULONG Release() override {
    int n = --m_refs;
    if (n == 0) delete this;
    return (ULONG)n;
  }
  BOOL IsOutputFormatSupported(const WAVEFORMATEX*) override { return TRUE; }
  BOOL GetOutputSize(int in, int* out) override {
    *out = in;
    return TRUE;
  }
  // The pin is borrowed without a reference. It must be set before Receive or EndOfStream, because
  // Send uses it unchecked.
  BOOL SetOutputPin(CBaseOutputPin* pin) override {
    m_pin = pin;
    return TRUE;
  }
  BOOL Receive(IMediaSample* s) override {
    BYTE* p = nullptr;
    s->GetPointer(&p);
    const long n = s->GetActualDataLength();
    // The second part takes the remainder, so an odd length loses no byte; 512 bytes go out as 256
    // and 256. A failed first half keeps the second from being sent.
    return Send(p, n / 2) && Send(p + n / 2, n - n / 2);
  }
  BOOL EndOfStream() override {
    short nines[50];
    for (short& v : nines) v = 9;
    // The 50 samples, 100 bytes, go out before end of stream. Passing the end on is the plug-in's
    // task here, and it is skipped when the last buffer fails.
    return Send(reinterpret_cast<BYTE*>(nines), sizeof nines) && SUCCEEDED(m_pin->DeliverEndOfStream());
  }

 private:
  BOOL Send(const BYTE* data, long bytes) {
    IMediaSample* out = nullptr;
    if (FAILED(m_pin->GetDeliveryBuffer(&out, nullptr, nullptr, 0))) return FALSE;
    BYTE* p = nullptr;
    out->GetPointer(&p);
    // The caller must keep bytes within the delivery buffer. Halves of an input buffer and the 100
    // bytes of nines are all smaller than a 512-byte input.
    std::memcpy(p, data, bytes);
    out->SetActualDataLength(bytes);
    HRESULT hr = m_pin->Deliver(out);
    // The reference from GetDeliveryBuffer is given back whether or not Deliver worked, or the
    // allocator would run out of buffers.
    out->Release();
    return SUCCEEDED(hr);
  }
  CBaseOutputPin* m_pin = nullptr;
};

template <class FactoryKind, class PlugIn>
class CKindFactory final : public FactoryKind, public IPlugInMenuUI {
 public:
  explicit CKindFactory(const CLSID& clsid) : m_clsid(clsid) {}
  // Points into the factory itself, so the factory must outlive every use of the id.
  const CLSID* GetClassID() override { return &m_clsid; }
  const WCHAR* GetName() override { return u"Kind"; }
  IUnknown* CreateInstance() override { return static_cast<ITarvelinPlugIn*>(new PlugIn); }
  const char* GetMenuText() override { return nullptr; }
  const char* GetHelpFilePath() override { return nullptr; }
  DWORD GetHelpFileTopic() override { return 0; }
  CLSID m_clsid;
};

class KindWrappers : public GraphTest {
 protected:
  void TearDown() override {
    GraphTest::TearDown();
    CActiveMovieManager::ForgetLibrary(nullptr);
  }
  // A template, so that AddFactory is chosen by the factory's kind.
  template <class F>
  IBaseFilter* Make(F& f) {
    EXPECT_EQ(CActiveMovieManager::AddFactory(&f), S_OK);
    IClassFactory* cf = nullptr;
    EXPECT_EQ(CActiveMovieManager::GetClassObject(*f.GetClassID(), IID_IClassFactory, (void**)&cf), S_OK);
    IBaseFilter* filter = nullptr;
    if (cf) {
      EXPECT_EQ(cf->CreateInstance(nullptr, IID_IBaseFilter, (void**)&filter), S_OK);
      cf->Release();
    }
    return filter;
  }
  void RunToEnd(IBaseFilter* fx, CCollector* dst) {
    auto* src = Hold(new CPcmSource(3, 256));
    Chain(src, fx, dst);
    long code = 0;
    ASSERT_EQ(m_control->Run(), S_OK);
    ASSERT_EQ(m_events->WaitForCompletion(10000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    m_control->Stop();
    src->NonDelegatingRelease();
  }
};

TEST(OutputCandidates, RepeatTheirRateAndChannelsAfterEight) {
  const DWORD rates[4] = {11025, 22050, 44100, 48000};
  for (int i = 0; i < 16; i++) {
    const WAVEFORMATEX f = CPlugInCopyFilter<IAsyncFilter>::Candidate(i);
    EXPECT_EQ(f.nSamplesPerSec, rates[i % 4]) << i;
    // Within each eight the first four are stereo and the rest mono. Candidate 5 is 22050 mono,
    // and so is 13.
    EXPECT_EQ(f.nChannels, (i % 8) < 4 ? 2 : 1) << i;
    EXPECT_EQ(f.nBlockAlign, f.nChannels * f.wBitsPerSample / 8) << i;
    EXPECT_EQ(f.nAvgBytesPerSec, f.nBlockAlign * f.nSamplesPerSec) << i;
    EXPECT_EQ(f.cbSize, 0) << i;
    // The bit depth must fit the tag: 16 bits for tag 1, 32 for tag 3. Which index has which is
    // left open.
    EXPECT_TRUE((f.wFormatTag == 1 && f.wBitsPerSample == 16) || (f.wFormatTag == 3 && f.wBitsPerSample == 32)) << i;
  }
}

TEST_F(KindWrappers, ABufferToBufferPlugInRunsThroughItsWrapper) {
  CKindFactory<IBufToBufFactory, CDouble> f(TestClsid(30));
  IBaseFilter* fx = Make(f);
  ASSERT_NE(fx, nullptr);
  auto* dst = Hold(new CCollector);
  RunToEnd(fx, dst);
  ASSERT_EQ(dst->m_samples.size(), 1536u);
  // Each input sample appears twice, so output 1535 is input 767.
  for (int i = 0; i < 1536; i++) ASSERT_EQ(dst->m_samples[i], (short)((i / 2) % 30000)) << i;
  EXPECT_EQ(dst->m_buffers, 3);
  // The accepted candidates, packed: 6 and 14, then no more.
  IPin* out = Pin(fx, 1);
  IEnumMediaTypes* e = nullptr;
  ASSERT_EQ(out->EnumMediaTypes(&e), S_OK);
  // Room for four, so that a third type would show in the count.
  AM_MEDIA_TYPE* mt[4] = {};
  ULONG got = 0;
  e->Next(4, mt, &got);
  EXPECT_EQ(got, 2u);
  for (ULONG i = 0; i < got; i++) DeleteMediaType(mt[i]);
  e->Release();
  out->Release();
  fx->Release();
  dst->NonDelegatingRelease();
}

TEST_F(KindWrappers, AnAsynchronousPlugInDeliversAtItsOwnPace) {
  CKindFactory<IAsyncFactory, CHalves> f(TestClsid(31));
  IBaseFilter* fx = Make(f);
  ASSERT_NE(fx, nullptr);
  auto* dst = Hold(new CCollector);
  RunToEnd(fx, dst);
  // Three inputs in two halves each, and the buffer of nines.
  EXPECT_EQ(dst->m_buffers, 7);
  ASSERT_EQ(dst->m_samples.size(), 768u + 50u);
  for (int i = 0; i < 768; i++) ASSERT_EQ(dst->m_samples[i], (short)(i % 30000)) << i;
  for (int i = 768; i < 818; i++) ASSERT_EQ(dst->m_samples[i], 9) << i;
  // All sixteen accepted: the seventeenth request finds no more.
  IPin* out = Pin(fx, 1);
  IEnumMediaTypes* e = nullptr;
  ASSERT_EQ(out->EnumMediaTypes(&e), S_OK);
  AM_MEDIA_TYPE* mt[20] = {};
  ULONG got = 0;
  // Next answers S_FALSE when it delivers fewer than asked, here 16 of 20.
  EXPECT_EQ(e->Next(20, mt, &got), S_FALSE);
  EXPECT_EQ(got, 16u);
  for (ULONG i = 0; i < got; i++) DeleteMediaType(mt[i]);
  e->Release();
  out->Release();
  fx->Release();
  dst->NonDelegatingRelease();
}

}  // namespace
