/*
 * Checks the Echomere library as a host or a script meets it: what registration writes, what
 * loading and unloading do, and how parameters are reached by name through the type library. One
 * table ties each effect to its page, name and kind for the first two tests. The later tests
 * create the chorus by its class id, ask it for its interfaces and release them at the end. Values
 * put by name are read back by name and directly from the object, so both ways must agree.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "CActiveMovieManager.h"
#include "CEchomere.h"
#include "EffectLibraryTest.h"
#include "afx/CWinApp.h"
#include "dshow/DShow.h"

namespace {

using effecttest::ClassesText;

class EchomereLibrary : public effecttest::RegisteredLibrary {
 protected:
  EchomereLibrary() : RegisteredLibrary("Echomere") {}
};

const struct {
  const CLSID* effect;
  const CLSID* page;
  const char* name;
  CEchomere::Kind kind;
} kEffects[] = {{&CLSID_EchomereDelay, &CLSID_EchomereDelayPage, "Tarvelin FX Echomere", CEchomere::kDelay},
                {&CLSID_EchomereChorus, &CLSID_EchomereChorusPage, "Tarvelin FX Stereo Chorus", CEchomere::kChorus},
                {&CLSID_EchomereFlanger, &CLSID_EchomereFlangerPage, "Tarvelin FX Stereo Flanger", CEchomere::kFlanger}};

TEST_F(EchomereLibrary, RegistersTheThreeEffectsWithTheirMenusHelpAndPages) {
  for (const auto& e : kEffects) {
    const std::string key = "TarvelinPlugIns\\" + GuidToString(*e.effect);
    EXPECT_EQ(ClassesText(key, "Description"), e.name);
    EXPECT_EQ(ClassesText(key, "HelpFilePath"), "ECHOMERE.HLP");
    EXPECT_EQ(ClassesText("CLSID\\" + GuidToString(*e.effect), nullptr), e.name);
    // The three pages carry one title, as their factories share the same page class and title
    // string.
    EXPECT_EQ(ClassesText("CLSID\\" + GuidToString(*e.page), nullptr), "Settings");
  }
}

TEST_F(EchomereLibrary, LoadingAddsItsSixFactoriesAndEachEffectIsItsKind) {
  CWinApp* program = AfxGetApp();
  const int rows = CActiveMovieManager::GetRowCount();
  HMODULE lib = LoadLibrary("Echomere");
  ASSERT_NE(lib, nullptr);
  // InitInstance adds three filter and three page factories; FreeLibrary must take all six away
  // again.
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows + 6);
  EXPECT_EQ(AfxGetApp(), program) << "the library's application object is its own";
  for (const auto& e : kEffects)
    for (const CLSID* id : {e.effect, e.page}) {
      IClassFactory* cf = nullptr;
      ASSERT_EQ(CActiveMovieManager::GetClassObject(lib, *id, IID_IClassFactory, (void**)&cf), S_OK);
      // Released before FreeLibrary, since the factory's code and data live in the library.
      cf->Release();
    }
  FreeLibrary(lib);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows);

  // The library has just been freed, so creation by class id has to find and load it through its
  // registration.
  for (const auto& e : kEffects) {
    IBaseFilter* f = nullptr;
    ASSERT_EQ(CoCreateInstance(*e.effect, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
    IEchomereParams* params = nullptr;
    ASSERT_EQ(f->QueryInterface(IID_IEchomereParams, (void**)&params), S_OK);
    float delay = 0;
    EXPECT_EQ(params->get_LeftDelay(&delay), S_OK);
    // The default left delay tells the kinds apart: 200, 50 and 10 ms. The 0 set before the call
    // matches none of them.
    EXPECT_EQ(delay, CEchomere::Defaults(e.kind).LeftDelay) << e.name;
    IStaticFilterPreset* presets = nullptr;
    ASSERT_EQ(f->QueryInterface(IID_IStaticFilterPreset, (void**)&presets), S_OK);
    WCHAR name[64] = {};
    ASSERT_EQ(presets->GetName(0, name, 64), S_OK);
    EXPECT_EQ(std::u16string(name), u"Default preset");
    EXPECT_EQ(presets->GetName(1, name, 64), E_INVALIDARG);
    presets->Release();
    params->Release();
    f->Release();
  }
}

// Every parameter by its name, as a script sets it (a double in, the
// property's own type back); the object's own checks still answer.
TEST_F(EchomereLibrary, AScriptSetsAndReadsEveryParameterByName) {
  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_EchomereChorus, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  IEchomereParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IEchomereParams, (void**)&p), S_OK);
  using Get = std::function<double(IEchomereParams*)>;
  // Wraps a getter so that the table can hold float and LONG ones alike; a get that sets nothing
  // yields -1, which no row expects.
  auto flt = [](HRESULT (IEchomereParams::*get)(float*)) {
    return Get([get](IEchomereParams* q) {
      float v = -1;
      (q->*get)(&v);
      return (double)v;
    });
  };
  auto num = [](HRESULT (IEchomereParams::*get)(LONG*)) {
    return Get([get](IEchomereParams* q) {
      LONG v = -1;
      (q->*get)(&v);
      return (double)v;
    });
  };
  // The rows share one object and run in order. A refused put must leave the old value, so the
  // rows for 150 and -1 expect the chorus defaults 25 and 5 and come before the rows that change
  // them. The lower-case wetmix needs names matched without regard to case. 0.3 comes back as
  // (double)0.3f, since the property is a float. A right delay of 123.25 is taken although
  // DelayMax is 45 by then: that range does not limit puts.
  const struct {
    const char16_t* name;
    double put;
    HRESULT putHr;
    double stored;   // what the object then holds
    VARTYPE vt;
    Get direct;
  } kCases[] = {
      {u"DryMix", 75, S_OK, 75, VT_R4, flt(&IEchomereParams::get_DryMix)},
      {u"wetmix", 12.5, S_OK, 12.5, VT_R4, flt(&IEchomereParams::get_WetMix)},
      {u"DelayMin", 3, S_OK, 3, VT_R4, flt(&IEchomereParams::get_DelayMin)},
      {u"DelayMax", 45, S_OK, 45, VT_R4, flt(&IEchomereParams::get_DelayMax)},
      {u"LeftDelay", 0.3, S_OK, (double)0.3f, VT_R4, flt(&IEchomereParams::get_LeftDelay)},
      {u"RightDelay", 123.25, S_OK, 123.25, VT_R4, flt(&IEchomereParams::get_RightDelay)},
      {u"LeftFeedback", 150, E_INVALIDARG, 25, VT_R4, flt(&IEchomereParams::get_LeftFeedback)},
      {u"LeftFeedback", 80, S_OK, 80, VT_R4, flt(&IEchomereParams::get_LeftFeedback)},
      {u"RightFeedback", 10, S_OK, 10, VT_R4, flt(&IEchomereParams::get_RightFeedback)},
      {u"CrossFeedback", 33, S_OK, 33, VT_R4, flt(&IEchomereParams::get_CrossFeedback)},
      {u"LfoDepth", -1, E_INVALIDARG, 5, VT_R4, flt(&IEchomereParams::get_LfoDepth)},
      {u"LfoDepth", 2.5, S_OK, 2.5, VT_R4, flt(&IEchomereParams::get_LfoDepth)},
      {u"LfoRate", 0.75, S_OK, 0.75, VT_R4, flt(&IEchomereParams::get_LfoRate)},
      {u"LfoShape", 85, S_OK, 85, VT_I4, num(&IEchomereParams::get_LfoShape)},
  };
  for (const auto& c : kCases) {
    const std::string name(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    EXPECT_EQ(effecttest::PutByName(p, c.name, c.put), c.putHr) << name;
    VARIANT got;
    ASSERT_EQ(effecttest::GetByName(p, c.name, &got), S_OK) << name;
    EXPECT_EQ(got.vt, c.vt) << name;
    EXPECT_EQ(effecttest::VariantNumber(got), c.stored) << name;
    EXPECT_EQ(c.direct(p), c.stored) << name << ": the object's own slot holds it";
  }
  // The preset is put-only: loading it by name works, reading it is refused.
  EXPECT_EQ(effecttest::PutByName(p, u"Preset", 0), S_OK);
  EXPECT_EQ(effecttest::PutByName(p, u"Preset", 1), E_INVALIDARG);
  float wet = 0;
  p->get_WetMix(&wet);
  // The table left the wet mix at 12.5, so 50 comes from preset 0, and the refused preset 1
  // changed nothing after it.
  EXPECT_EQ(wet, 50) << "the preset was loaded";
  VARIANT got;
  // Preset has -1 for its get slot in the type library, so there is no getter to call.
  EXPECT_EQ(effecttest::GetByName(p, u"Preset", &got), DISP_E_MEMBERNOTFOUND);
  p->Release();
  f->Release();
}

// A script's puts, gets and presets by name from another thread while the
// effect processes, with the page's state blocks: each goes through the type
// library to the object's own slots, under the object's lock.
TEST_F(EchomereLibrary, PutsStateBlocksAndPresetsFromAnotherThreadByName) {
  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_EchomereChorus, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  IEchomereParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IEchomereParams, (void**)&p), S_OK);
  IInPlaceFilter* fx = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IInPlaceFilter, (void**)&fx), S_OK);
  const EchomereState flanger = CEchomere::Defaults(CEchomere::kFlanger);
  // Atomic, as the callback counts while the effect processes; each failed comparison adds 1.
  std::atomic<int> refused{0};
  EXPECT_TRUE(effecttest::WhileProcessing(fx, [&](int i) {
    // Delays of 1 to 400 ms and rates of 0 to 4.9 Hz are values the object accepts, so any refusal
    // counts as a failure.
    refused += effecttest::PutByName(p, u"LeftDelay", 1.0 + i % 400) != S_OK;
    refused += effecttest::PutByName(p, u"LfoRate", 0.1 * (i % 50)) != S_OK;
    refused += effecttest::PutByName(p, u"ParamsChanged", 1) != S_OK;
    VARIANT got;
    refused += effecttest::GetByName(p, u"WetMix", &got) != S_OK;
    // The preset and the flanger's block each replace many values at once, eight rounds apart,
    // with single puts in between.
    if (i % 16 == 0) refused += effecttest::PutByName(p, u"Preset", 0) != S_OK;
    if (i % 16 == 8) refused += !fx->SetState(&flanger, sizeof flanger);
  }));
  EXPECT_EQ(refused, 0);
  fx->Release();
  p->Release();
  f->Release();
}

}  // namespace
