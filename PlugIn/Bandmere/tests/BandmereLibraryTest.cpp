/*
 * Checks the equaliser as an installed plug-in library, reached through registration, class
 * factories and interfaces instead of by its C++ class. The tests read the registry texts, load
 * and free the library while counting the manager's rows, and then create the filter through COM
 * and ask it for its preset and parameter interfaces. Two of them use the parameters by name, as a
 * script does, one of these from another thread while blocks are processed. Each interface
 * obtained carries its own reference and is released separately.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "CActiveMovieManager.h"
#include "CBandmere.h"
#include "EffectLibraryTest.h"
#include "WaveFormats.h"
#include "afx/CWinApp.h"
#include "dshow/DShow.h"

namespace {

using effecttest::ClassesText;

class BandmereLibrary : public effecttest::RegisteredLibrary {
 protected:
  BandmereLibrary() : RegisteredLibrary("Bandmere") {}
};

TEST_F(BandmereLibrary, RegistersTheEqualiserWithItsMenuHelpAndPage) {
  const std::string key = "TarvelinPlugIns\\" + GuidToString(CLSID_Bandmere);
  EXPECT_EQ(ClassesText(key, "Description"), "Tarvelin FX Bandmere");
  EXPECT_EQ(ClassesText(key, "HelpFilePath"), "BANDMERE.HLP");
  // COM keeps a class's display name in the unnamed default value of its CLSID key, hence the null
  // value name.
  EXPECT_EQ(ClassesText("CLSID\\" + GuidToString(CLSID_Bandmere), nullptr), "Tarvelin FX Bandmere");
  EXPECT_EQ(ClassesText("CLSID\\" + GuidToString(CLSID_BandmerePage), nullptr), "Transfer function");
}

TEST_F(BandmereLibrary, LoadingAddsItsFilterThenItsPageAndNamesThePresets) {
  CWinApp* program = AfxGetApp();
  // Taken before loading, because other libraries may already have rows. Only the difference
  // counts: two more after loading, the same number after freeing.
  const int rows = CActiveMovieManager::GetRowCount();
  HMODULE lib = LoadLibrary("Bandmere");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows + 2);
  EXPECT_EQ(AfxGetApp(), program) << "the library's application object is its own";
  IClassFactory* cf = nullptr;
  // The factories are released before FreeLibrary, since their code lives in the library and a
  // later Release would call into unloaded memory.
  ASSERT_EQ(CActiveMovieManager::GetClassObject(lib, CLSID_BandmerePage, IID_IClassFactory, (void**)&cf), S_OK);
  cf->Release();
  ASSERT_EQ(CActiveMovieManager::GetClassObject(lib, CLSID_Bandmere, IID_IClassFactory, (void**)&cf), S_OK);
  cf->Release();
  // The mangled name of CBandmere::Process(void*, int). Finding no such export shows that the
  // class is hidden inside the library.
  EXPECT_EQ(GetProcAddress(lib, "_ZN9CBandmere7ProcessEPvi"), nullptr) << "the effect's own code stays inside";
  FreeLibrary(lib);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows);

  IBaseFilter* f = nullptr;
  // The library has just been freed here, so this creation relies on the registration alone to
  // find the class.
  ASSERT_EQ(CoCreateInstance(CLSID_Bandmere, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  IStaticFilterPreset* presets = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IStaticFilterPreset, (void**)&presets), S_OK);
  int count = 0;
  ASSERT_EQ(presets->GetCount(&count), S_OK);
  // Has to stop the test on a mismatch, as the loop below indexes four names.
  ASSERT_EQ(count, 4);
  const char16_t* names[] = {u"Flat response", u"AC Hum Removal", u"6 dB High pass filter", u"6 dB Low pass filter"};
  for (int i = 0; i < 4; i++) {
    WCHAR name[64] = {};
    ASSERT_EQ(presets->GetName(i, name, 64), S_OK);
    EXPECT_EQ(std::u16string(name), names[i]) << i;
  }
  IBandmereParams* params = nullptr;
  EXPECT_EQ(f->QueryInterface(IID_IBandmereParams, (void**)&params), S_OK);
  // The query above is only an EXPECT, so the pointer may still be null here.
  if (params) params->Release();
  presets->Release();
  f->Release();
}

// The rate, the preset and the 16-bit current band by name, as a script
// reaches them: each in its own type, each only in the directions it has.
TEST_F(BandmereLibrary, AScriptReachesTheRateThePresetAndTheCurrentBandByName) {
  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Bandmere, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  IBandmereParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IBandmereParams, (void**)&p), S_OK);
  const WAVEFORMATEX wf = WaveFormat(32000, false, 2);
  IInPlaceFilter* fx = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IInPlaceFilter, (void**)&fx), S_OK);
  // Sets a rate other than the usual 44100, so the value read by name must come from the current
  // format.
  ASSERT_TRUE(fx->SetFormat(&wf));

  VARIANT got;
  ASSERT_EQ(effecttest::GetByName(p, u"SampleRate", &got), S_OK);
  EXPECT_EQ(got.vt, VT_R8);
  EXPECT_EQ(got.dblVal, 32000.0);
  EXPECT_EQ(effecttest::PutByName(p, u"SampleRate", 48000), DISP_E_MEMBERNOTFOUND) << "the rate is read-only";

  const struct {
    double put;
    HRESULT hr;
    // What the object should hold after the put. A refused put shows the value from the row
    // before: 5 leaves the 2 that was stored first. The last row shows that a good put still works
    // after refusals.
    short stored;
  } kBands[] = {
      {2, S_OK, 2},
      {5, E_INVALIDARG, 2},          // the object's own range
      {40000, DISP_E_OVERFLOW, 2},   // beyond a 16-bit value: refused before the object
      {-1, E_INVALIDARG, 2},
      {1, S_OK, 1},
  };
  for (const auto& c : kBands) {
    EXPECT_EQ(effecttest::PutByName(p, u"CurrentBand", c.put), c.hr) << c.put;
    // Asked for in lower case on purpose: names are matched without regard to case.
    ASSERT_EQ(effecttest::GetByName(p, u"currentband", &got), S_OK);
    EXPECT_EQ(got.vt, VT_I2);
    EXPECT_EQ(got.iVal, c.stored) << c.put;
    // Starts at -1, which is no valid band, so a getter that wrote nothing would be noticed. The
    // direct call confirms that the name and the interface reach the same value.
    short direct = -1;
    p->get_CurrentBand(&direct);
    EXPECT_EQ(direct, c.stored) << c.put;
  }

  EXPECT_EQ(effecttest::PutByName(p, u"Preset", 3), S_OK);
  BandmereBands b{};
  ASSERT_EQ(p->get_Bands(&b), S_OK);
  EXPECT_EQ(b.Gain[2], -6) << "the last preset's third band";
  EXPECT_EQ(b.Type[2], kBandHighShelf);
  EXPECT_EQ(effecttest::PutByName(p, u"Preset", 4), E_INVALIDARG);
  EXPECT_EQ(effecttest::GetByName(p, u"Preset", &got), DISP_E_MEMBERNOTFOUND) << "the preset is put-only";
  fx->Release();
  p->Release();
  f->Release();
}

// A script's band, preset and rate by name from another thread while the
// effect processes, with the page's state blocks: each under the object's
// lock, the band designed by the next block.
TEST_F(BandmereLibrary, PutsStateBlocksAndPresetsFromAnotherThreadByName) {
  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Bandmere, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  IBandmereParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IBandmereParams, (void**)&p), S_OK);
  IInPlaceFilter* fx = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IInPlaceFilter, (void**)&fx), S_OK);
  BandmereState block{};
  // The block is a valid one from the object itself with a single gain changed, so SetState has no
  // reason to refuse it.
  ASSERT_TRUE(fx->GetState(&block, sizeof block));
  block.Bands.Gain[1] = 6;
  // Atomic because the callback counts on one thread and the test reads the total on another.
  std::atomic<int> refused{0};
  EXPECT_TRUE(effecttest::WhileProcessing(fx, [&](int i) {
    // The comparison binds tighter than +=, so each failed call adds 1 and each good one adds 0.
    refused += effecttest::PutByName(p, u"CurrentBand", i % 3) != S_OK;
    refused += effecttest::PutByName(p, u"BandChanged", 1) != S_OK;
    VARIANT got;
    refused += effecttest::GetByName(p, u"SampleRate", &got) != S_OK;
    if (i % 16 == 0) refused += effecttest::PutByName(p, u"Preset", i % 4) != S_OK;
    if (i % 16 == 8) refused += !fx->SetState(&block, sizeof block);
  }));
  EXPECT_EQ(refused, 0);
  fx->Release();
  p->Release();
  f->Release();
}

}  // namespace
