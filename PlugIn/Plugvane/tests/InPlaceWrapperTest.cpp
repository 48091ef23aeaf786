/*
 * Runs an in-place plug-in inside its wrapper filter, mostly in a real graph of source, wrapper
 * and collector. Make registers a test factory and creates the wrapper through the class object,
 * RunToEnd streams three buffers through it, and the test then compares what the collector
 * received and what the plug-in counted. The factory's switches must be set before the run they
 * should affect. Type checks, load measurement, reconnection and floating-point state are tested
 * on the wrapper's own interfaces and pins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>

#include "GraphSupport.h"
#include "TestPlugIns.h"
#include "dshow/CBasePin.h"

using namespace pvtest;

namespace {

class InPlaceWrapper : public GraphTest {
 protected:
  void TearDown() override {
    GraphTest::TearDown();
    // The factories are locals of the tests and so belong to no module; their rows are removed
    // under nullptr.
    CActiveMovieManager::ForgetLibrary(nullptr);
  }
  // The filter comes back with one reference that the caller releases, or null on failure. EXPECT
  // is used because ASSERT cannot return from a function with a result; callers check for null.
  IBaseFilter* Make(CGainFactory& f) {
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
  // Runs source (3 buffers of 256) -> wrapper -> collector to the end.
  void RunToEnd(IBaseFilter* fx, CCollector* dst, long* code) {
    auto* src = Hold(new CPcmSource(3, 256));
    Chain(src, fx, dst);
    ASSERT_EQ(m_control->Run(), S_OK);
    // Waits up to ten seconds for completion or an abort. A failed assertion returns from this
    // helper and not from the test, which then still sees its initial code of 0.
    ASSERT_EQ(m_events->WaitForCompletion(10000, code), S_OK);
    m_control->Stop();
    src->NonDelegatingRelease();
  }
};

TEST_F(InPlaceWrapper, ProcessesInPlaceAndEndsWithoutAnEmptyBuffer) {
  CGainFactory f(TestClsid(20));
  IBaseFilter* fx = Make(f);
  ASSERT_NE(fx, nullptr);
  FILTER_INFO info{};
  fx->QueryFilterInfo(&info);
  EXPECT_EQ(std::u16string(info.achName), u"");   // not in a graph yet: no name given
  auto* dst = Hold(new CCollector);
  long code = 0;
  RunToEnd(fx, dst, &code);
  EXPECT_EQ(code, EC_COMPLETE);
  ASSERT_EQ(dst->m_samples.size(), 768u);
  EXPECT_EQ(dst->m_buffers, 3) << "a tail of nothing delivers no buffer";
  // Half gain with the fraction cut off: sample 767 becomes 383.5 and is stored as 383.
  for (int i = 0; i < 768; i++) ASSERT_EQ(dst->m_samples[i], (short)((i % 30000) * 0.5)) << i;
  EXPECT_GE(f.m_last->m_starts, 1);
  EXPECT_GE(f.m_last->m_stops, 1);
  fx->Release();
  dst->NonDelegatingRelease();
}

TEST_F(InPlaceWrapper, DrainsTheTailBeforeEndOfStream) {
  CGainFactory f(TestClsid(21));
  f.m_tail = 2;
  IBaseFilter* fx = Make(f);
  ASSERT_NE(fx, nullptr);
  auto* dst = Hold(new CCollector);
  long code = 0;
  RunToEnd(fx, dst, &code);
  EXPECT_EQ(code, EC_COMPLETE);
  // Three processed buffers and two from the tail.
  EXPECT_EQ(dst->m_buffers, 5);
  ASSERT_EQ(dst->m_samples.size(), 968u);
  // 968 less 768 leaves 200 tail samples, and the plug-in fills them with 7 to tell them from
  // processed input.
  EXPECT_TRUE(std::all_of(dst->m_samples.begin() + 768, dst->m_samples.end(), [](short s) { return s == 7; }));
  fx->Release();
  dst->NonDelegatingRelease();
}

TEST_F(InPlaceWrapper, AFailedProcessAbortsTheStream) {
  CGainFactory f(TestClsid(22));
  f.m_failProcess = true;
  IBaseFilter* fx = Make(f);
  ASSERT_NE(fx, nullptr);
  auto* dst = Hold(new CCollector);
  long code = 0;
  RunToEnd(fx, dst, &code);
  // An abort ends the wait as completion does, so the code tells the two apart.
  EXPECT_EQ(code, EC_ERRORABORT);
  Events();
  EXPECT_EQ(dst->m_buffers, 0);
  fx->Release();
  dst->NonDelegatingRelease();
}

TEST_F(InPlaceWrapper, RefusesAPlainWaveFormatAndTypesThePlugInRefuses) {
  CGainFactory f(TestClsid(23));
  IBaseFilter* fx = Make(f);
  ASSERT_NE(fx, nullptr);
  IPin* in = Pin(fx, 0);
  PIN_INFO pi{};
  in->QueryPinInfo(&pi);
  // QueryPinInfo hands out a reference to the filter. Unless it is given back, the final
  // fx->Release() would not destroy the wrapper.
  if (pi.pFilter) pi.pFilter->Release();
  EXPECT_EQ(std::u16string(pi.achName), u"Input");
  IPin* out = Pin(fx, 1);
  out->QueryPinInfo(&pi);
  if (pi.pFilter) pi.pFilter->Release();
  EXPECT_EQ(std::u16string(pi.achName), u"Output");
  CMediaType ok = Pcm16Mono();
  EXPECT_EQ(in->QueryAccept(&ok), S_OK);
  CMediaType plain = Pcm16Mono(44100, 14);
  EXPECT_NE(in->QueryAccept(&plain), S_OK) << "a 14-byte WAVEFORMAT";
  // Sixteen bytes still include the bit depth and lack just cbSize, which is enough for the
  // wrapper.
  CMediaType sixteen = Pcm16Mono(44100, 16);
  EXPECT_EQ(in->QueryAccept(&sixteen), S_OK);
  CMediaType f8 = Pcm16Mono();
  // Just the bit depth changes, and the block keeps its full length, so this refusal is about the
  // content of the format.
  reinterpret_cast<WAVEFORMATEX*>(f8.Format())->wBitsPerSample = 8;
  EXPECT_NE(in->QueryAccept(&f8), S_OK);
  CMediaType video(&MEDIATYPE_Video);
  // The format block is the one accepted above, so its wave fields cannot be the cause of the
  // refusal.
  video.SetFormat(ok.Format(), ok.FormatLength());
  EXPECT_NE(in->QueryAccept(&video), S_OK);
  in->Release();
  out->Release();
  IPlugInTiming* t = nullptr;
  ASSERT_EQ(fx->QueryInterface(IID_IPlugInTiming, (void**)&t), S_OK);
  EXPECT_EQ(t->GetLoad(), 0.0);
  t->Release();
  IAMovieSetup* setup = nullptr;
  EXPECT_EQ(fx->QueryInterface(IID_IAMovieSetup, (void**)&setup), S_OK);
  if (setup) setup->Release();
  fx->Release();
}

TEST_F(InPlaceWrapper, MeasuresItsLoadWhileEnabled) {
  CGainFactory f(TestClsid(24));
  IBaseFilter* fx = Make(f);
  ASSERT_NE(fx, nullptr);
  IPlugInTiming* t = nullptr;
  ASSERT_EQ(fx->QueryInterface(IID_IPlugInTiming, (void**)&t), S_OK);
  EXPECT_TRUE(t->Enable(TRUE));
  auto* dst = Hold(new CCollector);
  long code = 0;
  RunToEnd(fx, dst, &code);
  const double load = t->GetLoad();
  // The real time spent varies by machine, so the load is held only between the open bounds 0 and
  // 1.
  EXPECT_GT(load, 0.0);
  EXPECT_LT(load, 1.0);
  t->Reset();
  EXPECT_EQ(t->GetLoad(), 0.0);
  EXPECT_FALSE(t->Enable(FALSE));
  t->Release();
  fx->Release();
  dst->NonDelegatingRelease();
}

TEST_F(InPlaceWrapper, AnOutputTypeOfItsOwnReconnectsTheInput) {
  CGainFactory f(TestClsid(25));
  IBaseFilter* fx = Make(f);
  ASSERT_NE(fx, nullptr);
  auto* src = Hold(new CPcmSource(1, 64));
  auto* dst = Hold(new CCollector);
  Chain(src, fx, dst);
  // Connecting the graph already sets formats on the plug-in, so later counts are measured from
  // here.
  const int formats = f.m_last->m_formats;
  EXPECT_GE(formats, 1);
  IPin* out = Pin(fx, 1);
  // SetMediaType is not part of IPin, so the test goes through the base class to set a type on the
  // connected output.
  auto* pin = dynamic_cast<CBasePin*>(out);
  ASSERT_NE(pin, nullptr);
  CMediaType same = Pcm16Mono();
  ASSERT_EQ(pin->SetMediaType(&same), S_OK);
  EXPECT_EQ(f.m_last->m_formats, formats) << "the input's own type: nothing to do";
  // Only the rate differs from the input's type, 48000 against 44100, and that is enough to
  // renegotiate the input.
  CMediaType other = Pcm16Mono(48000);
  ASSERT_EQ(pin->SetMediaType(&other), S_OK);
  EXPECT_EQ(f.m_last->m_formats, formats + 1) << "the input was connected again";
  out->Release();
  m_control->Stop();
  fx->Release();
  src->NonDelegatingRelease();
  dst->NonDelegatingRelease();
}

TEST_F(InPlaceWrapper, APlugInsFloatingPointStateStaysItsOwn) {
  CGainFactory f(TestClsid(26));
  IBaseFilter* fx = Make(f);
  ASSERT_NE(fx, nullptr);
  f.m_last->m_roundUp = true;
  ASSERT_EQ(fegetround(), FE_TONEAREST);
  // Pausing a stopped filter starts the plug-in's streaming even without a graph, and that is the
  // call in which it changes the rounding mode.
  ASSERT_EQ(fx->Pause(), S_OK);
  EXPECT_EQ(f.m_last->m_starts, 1);
  EXPECT_EQ(fegetround(), FE_TONEAREST) << "restored after the call";
  EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT) & FE_INVALID, 0);
  // If the expectation above fails, the test carries on, so the mode is put back here for the
  // tests that follow.
  fesetround(FE_TONEAREST);
  fx->Stop();
  fx->Release();
}

}  // namespace
