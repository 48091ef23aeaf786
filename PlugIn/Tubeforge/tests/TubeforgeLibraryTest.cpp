/*
 * Exercises the library from outside: through the registry, LoadLibrary, CoCreateInstance and
 * calls by name. The tests reach the object by its interfaces, obtained with QueryInterface and
 * released at the end. Float parameters go in by name and are read back both by name and through
 * the interface, so the slot numbers in the type library are tested along with the clamping.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "CActiveMovieManager.h"
#include "CTubeforge.h"
#include "EffectLibraryTest.h"
#include "afx/CWinApp.h"
#include "dshow/DShow.h"

namespace {

using effecttest::ClassesText;

class TubeforgeLibrary : public effecttest::RegisteredLibrary {
 protected:
  TubeforgeLibrary() : RegisteredLibrary("Tubeforge") {}
};

TEST_F(TubeforgeLibrary, RegistersTheAmplifierWithItsMenuHelpAndPage) {
  const std::string key = "TarvelinPlugIns\\" + GuidToString(CLSID_Tubeforge);
  EXPECT_EQ(ClassesText(key, "Description"), "Tarvelin Novarra Tubeforge");
  EXPECT_EQ(ClassesText(key, "HelpFilePath"), "Tubeforge.hlp");
  EXPECT_EQ(ClassesText("CLSID\\" + GuidToString(CLSID_TubeforgePage), nullptr), "Settings");
}

TEST_F(TubeforgeLibrary, LoadingAddsItsFilterThenItsPageAndNamesThePresets) {
  CWinApp* program = AfxGetApp();
  // Other rows may be there already, so the counts are relative: loading adds one for the filter
  // and one for the page, and unloading has to take both away again.
  const int rows = CActiveMovieManager::GetRowCount();
  HMODULE lib = LoadLibrary("Tubeforge");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows + 2);
  EXPECT_EQ(AfxGetApp(), program) << "the library's application object is its own";
  FreeLibrary(lib);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows);

  IBaseFilter* f = nullptr;
  // This test has just freed its hold on the library, so the class id alone must be enough to find
  // it and create the object.
  ASSERT_EQ(CoCreateInstance(CLSID_Tubeforge, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  IStaticFilterPreset* presets = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IStaticFilterPreset, (void**)&presets), S_OK);
  const char16_t* names[] = {u"(None)", u"American Lead", u"British Overdrive"};
  for (int i = 0; i < 3; i++) {
    WCHAR name[64] = {};
    ASSERT_EQ(presets->GetName(i, name, 64), S_OK);
    EXPECT_EQ(std::u16string(name), names[i]) << i;
  }
  ITubeforgeParams* params = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_ITubeforgeParams, (void**)&params), S_OK);
  float drive = 0;
  EXPECT_EQ(params->get_Drive(&drive), S_OK);
  EXPECT_EQ(drive, 3) << "a new object has preset 0";
  params->Release();
  presets->Release();
  f->Release();
}

// Every float parameter by its name, as a script sets it (a double in, a
// float back): the object clamps it as it clamps its own puts.
TEST_F(TubeforgeLibrary, AScriptSetsAndReadsTheFloatParametersByName) {
  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Tubeforge, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  ITubeforgeParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_ITubeforgeParams, (void**)&p), S_OK);
  // Besides plain values, the cases cross a bound on either side: Drive 20 is stored as 10, Treble
  // -30 as -10 and TremoloRate 20 as 50. Presence 0.1 has no exact float, so its expected value
  // goes through 0.1f.
  const struct {
    const char16_t* name;
    double put;
    double stored;
    HRESULT (ITubeforgeParams::*get)(float*);
  } kCases[] = {
      {u"Drive", 6.5, 6.5, &ITubeforgeParams::get_Drive},
      {u"Drive", 20, 10, &ITubeforgeParams::get_Drive},
      {u"Bass", -4, -4, &ITubeforgeParams::get_Bass},
      {u"Mid", 2.25, 2.25, &ITubeforgeParams::get_Mid},
      {u"Treble", -30, -10, &ITubeforgeParams::get_Treble},
      {u"Presence", 0.1, (double)0.1f, &ITubeforgeParams::get_Presence},
      {u"Volume", -12, -12, &ITubeforgeParams::get_Volume},
      {u"TremoloRate", 20, 50, &ITubeforgeParams::get_TremoloRate},
      {u"TremoloRate", 333, 333, &ITubeforgeParams::get_TremoloRate},
      {u"TremoloDepth", 40, 40, &ITubeforgeParams::get_TremoloDepth},
      {u"Bias", -0.5, -0.5, &ITubeforgeParams::get_Bias},
  };
  for (const auto& c : kCases) {
    const std::string name(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    // A value out of range is still a success; the clamp shows only when the parameter is read
    // back.
    EXPECT_EQ(effecttest::PutByName(p, c.name, c.put), S_OK) << name;
    VARIANT got;
    ASSERT_EQ(effecttest::GetByName(p, c.name, &got), S_OK) << name;
    EXPECT_EQ(got.vt, VT_R4) << name;
    EXPECT_EQ(got.fltVal, (float)c.stored) << name;
    // No case stores -99, so a get that left direct alone would fail the comparison.
    float direct = -99;
    (p->*c.get)(&direct);
    EXPECT_EQ(direct, (float)c.stored) << name << ": the object's own slot holds it";
  }
  // The ints keep their type.
  EXPECT_EQ(effecttest::PutByName(p, u"AmpModel", 1), S_OK);
  VARIANT got;
  ASSERT_EQ(effecttest::GetByName(p, u"AmpModel", &got), S_OK);
  EXPECT_EQ(got.vt, VT_I4);
  EXPECT_EQ(got.lVal, 1);
  p->Release();
  f->Release();
}

// A script's puts, gets and presets by name from another thread while the
// effect processes, with the page's state blocks: each under the object's
// lock, the coefficients recomputed by the next block.
TEST_F(TubeforgeLibrary, PutsStateBlocksAndPresetsFromAnotherThreadByName) {
  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Tubeforge, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  ITubeforgeParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_ITubeforgeParams, (void**)&p), S_OK);
  IInPlaceFilter* fx = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IInPlaceFilter, (void**)&fx), S_OK);
  TubeforgeState block = CTubeforge::kPresetTable[1];
  block.TremoloDepth = 80;
  // Failures are only counted inside the callback and checked once at the end; an atomic keeps the
  // count right whichever thread the callback runs on.
  std::atomic<int> refused{0};
  EXPECT_TRUE(effecttest::WhileProcessing(fx, [&](int i) {
    // The remainders keep the puts within range: Drive 0 to 10, TremoloRate 50 to 949,
    // TremoloDepth 0 to 100, Preset 0 to 2.
    refused += effecttest::PutByName(p, u"Drive", i % 11) != S_OK;
    refused += effecttest::PutByName(p, u"TremoloRate", 50 + i % 900) != S_OK;
    refused += effecttest::PutByName(p, u"TremoloDepth", i % 101) != S_OK;
    VARIANT got;
    refused += effecttest::GetByName(p, u"Bias", &got) != S_OK;
    if (i % 16 == 0) refused += effecttest::PutByName(p, u"Preset", i % 3) != S_OK;
    // SetState reports success as true, not as an HRESULT, so the test is turned round. Its turns
    // fall midway between the Preset puts: 8 and 24 against 0 and 16.
    if (i % 16 == 8) refused += !fx->SetState(&block, sizeof block);
  }));
  EXPECT_EQ(refused, 0);
  fx->Release();
  p->Release();
  f->Release();
}

}  // namespace
