// The installed library: its registration (the effect, its pages and the
// audio engine's component class), the component's faces, the live-object
// count behind DllCanUnloadNow, and the audio engine stretching and
// pitch-tracking clips through it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AudIds.h"
#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CActiveMovieManager.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CFileRef.h"
#include "CStretch.h"
#include "ClipTestSupport.h"
#include "IVariTimeStretch.h"
#include "StretchTestSupport.h"
#include "TestEnv.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

namespace {

std::string StretchPath() { return GetLibraryFolder() + "/libStretch.so"; }

// A failure comes back as a marker text, so the caller's comparison prints what went wrong. A null
// value name reads the key's default value. The size passed is one byte short of the zeroed
// buffer, so the text ends in a zero even if the stored one doesn't; a value longer than 299 bytes
// reads as "<no value>".
std::string ReadText(const std::string& key, const char* value) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
  char text[300] = {0};
  DWORD cb = sizeof text - 1, type = 0;
  const LONG rc = RegQueryValueEx(h, value, nullptr, &type, (LPBYTE)text, &cb);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? text : "<no value>";
}

class StretchLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    ASSERT_TRUE(RegisterAX(StretchPath().c_str()));
  }
  // Takes SetUp's steps back in reverse, with COM still initialized for the library call.
  void TearDown() override {
    CoRegisterServerLibrary(StretchPath().c_str(), TRUE);
    CoUninitialize();
  }
};

TEST_F(StretchLibrary, RegistersTheEffectItsPagesAndTheEnginesComponentClass) {
  const std::string effect = GuidToString(CLSID_Stretch);
  EXPECT_EQ(ReadText("TarvelinPlugIns\\" + effect, "Description"), "Change the duration or pitch of the selected audio.");
  EXPECT_EQ(ReadText("TarvelinPlugIns\\" + effect, "HelpFilePath"), "STRETCH.HLP");
  EXPECT_EQ(ReadText("CLSID\\" + effect, nullptr), "Tarvelin FX Time/Pitch Stretch");
  EXPECT_EQ(ReadText("CLSID\\" + GuidToString(CLSID_StretchSettingsPage), nullptr), "Settings");
  EXPECT_EQ(ReadText("CLSID\\" + GuidToString(CLSID_StretchAdvancedPage), nullptr), "Advanced");
  EXPECT_EQ(ReadText("CLSID\\" + GuidToString(CLSID_StretchComponent) + "\\InprocServer32", nullptr), StretchPath());
  // This asks for the key itself to be absent: a key without a Description would read "<no value>"
  // and fail here.
  EXPECT_EQ(ReadText("TarvelinPlugIns\\" + GuidToString(CLSID_StretchComponent), "Description"), "<no key>")
      << "the component is no second effect";

  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Stretch, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  ISpecifyPropertyPages* sp = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_ISpecifyPropertyPages, (void**)&sp), S_OK);
  CAUUID pages{};
  ASSERT_EQ(sp->GetPages(&pages), S_OK);
  // Fatal on a mismatch, because the next checks index both elements.
  ASSERT_EQ(pages.cElems, 2u);
  EXPECT_EQ(pages.pElems[0], CLSID_StretchSettingsPage);
  EXPECT_EQ(pages.pElems[1], CLSID_StretchAdvancedPage);
  // The array of a CAUUID belongs to the caller, who frees it with the COM task allocator.
  CoTaskMemFree(pages.pElems);
  sp->Release();
  f->Release();
}

TEST_F(StretchLibrary, TheComponentIsTheEffectsFilterAndKeepsTheLibraryLoaded) {
  IUnknown* unk = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_StretchComponent, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&unk), S_OK);
  IVariTimeStretch* vts = nullptr;
  ASSERT_EQ(unk->QueryInterface(IID_IVariTimeStretch, (void**)&vts), S_OK);
  EXPECT_EQ(vts->put_TimeRatio(1.25), S_OK);
  double r = 0;
  vts->get_TimeRatio(&r);
  EXPECT_EQ(r, 1.25);
  EXPECT_EQ(vts->put_TimeRatio(5.0), E_INVALIDARG);
  IBaseFilter* filter = nullptr;
  ASSERT_EQ(vts->QueryInterface(IID_IBaseFilter, (void**)&filter), S_OK) << "the filter's face, from the parameters";
  IMediaSeeking* nothing = nullptr;
  // An interface that neither face has must end in a refusal; two faces that kept passing the
  // question to each other would never return.
  EXPECT_EQ(vts->QueryInterface(IID_IMediaSeeking, (void**)&nothing), E_NOINTERFACE) << "asked round once only";
  // The library says it stays while an effect of it lives.
  HINSTANCE lib = CoLoadLibrary(StretchPath().c_str(), FALSE);
  // This handle keeps the library mapped, so the function pointer taken from it can still be
  // called after the last effect is gone.
  ASSERT_NE(lib, nullptr);
  auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(lib, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_FALSE);
  // Each of the three pointers holds its own reference. The S_OK below comes only once all are
  // given back, so a reference leaked by a QueryInterface would show there.
  filter->Release();
  vts->Release();
  unk->Release();
  EXPECT_EQ(canUnload(), S_OK);
  CoFreeLibrary(lib);
}

// The audio engine with the installed component.
class StretchInSonacore : public StretchLibrary {
 protected:
  // The base registers the library first, as the engine looks the component up by its class.
  void SetUp() override {
    StretchLibrary::SetUp();
    ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
    ASSERT_NE(AudGetTimeStretch(), nullptr) << "found by its class";
    m_dir = fmtest::MakeTempDir("stretch");
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc->SetDataPath(m_dir.c_str()));
  }
  // Clip and document go before the engine closes, and the loop closes until no file system is
  // left. A file reference still listed then was leaked by one of them.
  void TearDown() override {
    m_clip.reset();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    EXPECT_EQ(CFileRef::GetFirst(), nullptr);
    StretchLibrary::TearDown();
  }
  // The fixture owns the clip: the pointer is good until the next call or TearDown. Scaling by
  // 32767 keeps +1.0 within 16 bits.
  CAudEvent* Clip(const std::vector<float>& v) {
    std::vector<int> s(v.size());
    for (size_t i = 0; i < v.size(); i++) s[i] = (int)std::lround(v[i] * 32767);
    m_clip.reset(cliptest::NewMonoClip(m_doc.get(), m_dir + "/in.wav", s));
    return m_clip.get();
  }
  std::string m_dir;
  DocPtr m_doc;
  ClipPtr m_clip;
};

TEST_F(StretchInSonacore, AClipStretchedReplacesItsRangeWithTheStretchedLength) {
  const int n = 2 * stretchtest::kRate;
  CAudEvent* c = Clip(stretchtest::Sine(440, n));
  const LONG from = 10000, to = 10000 + stretchtest::kRate;
  ASSERT_TRUE(c->Stretch(m_doc.get(), from, to, 1.25, 0.0, 1, nullptr));
  // A range of one kRate becomes 1.25 kRate, so the clip grows from 2 to 2.25 kRate samples.
  EXPECT_EQ(c->GetDuration(), n - (to - from) + (LONG)((to - from) * 1.25));
  const std::vector<int> s = cliptest::Samples16(c);
  // The 50000 samples must lie inside the stretched range of 1.25 kRate, or untouched audio would
  // be measured too.
  std::vector<float> mid(s.begin() + from, s.begin() + from + 50000);
  for (float& v : mid) v /= 32768.0f;
  EXPECT_NEAR(stretchtest::PeakHz(mid, 32768), 440, 2.2) << "the pitch stays";
}

struct CPitchLog final : IPitchAdviseSink {
  std::vector<std::pair<double, double>> calls;
  void OnPitch(double period, double value) override { calls.emplace_back(period, value); }
};

TEST_F(StretchInSonacore, PitchDetectionReportsTheSawtoothsPeriods) {
  CAudEvent* c = Clip(stretchtest::Sawtooth(220, stretchtest::kRate));
  CPitchLog log;
  const LONG before = c->GetDuration();
  // The lower limit of 110 Hz admits twice the saw's period as well, so a detector that settles on
  // the double fails the count of near periods.
  ASSERT_TRUE(c->PitchDetect(m_doc.get(), 0, before, 110.0, 1760.0, &log, 1));
  EXPECT_EQ(c->GetDuration(), before);
  int periods = 0, near = 0;
  // A negative value marks an unpitched piece, which counts neither way.
  for (const auto& p : log.calls)
    if (p.second >= 0) {
      periods++;
      near += std::fabs(p.first - 200) <= 1;
    }
  // kRate samples hold about 220 periods of 220 Hz; 150 leaves room for pieces lost or unpitched.
  EXPECT_GT(periods, 150);
  // Of 200 periods, for example, 190 must be within one sample of 200.
  EXPECT_GE(near, periods * 95 / 100);
}

}  // namespace
