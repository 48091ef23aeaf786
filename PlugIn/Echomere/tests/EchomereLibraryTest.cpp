#include <gtest/gtest.h>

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
    EXPECT_EQ(ClassesText("CLSID\\" + GuidToString(*e.page), nullptr), "Settings");
  }
}

TEST_F(EchomereLibrary, LoadingAddsItsSixFactoriesAndEachEffectIsItsKind) {
  CWinApp* program = AfxGetApp();
  const int rows = CActiveMovieManager::GetRowCount();
  HMODULE lib = LoadLibrary("Echomere");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows + 6);
  EXPECT_EQ(AfxGetApp(), program) << "the library's application object is its own";
  for (const auto& e : kEffects)
    for (const CLSID* id : {e.effect, e.page}) {
      IClassFactory* cf = nullptr;
      ASSERT_EQ(CActiveMovieManager::GetClassObject(lib, *id, IID_IClassFactory, (void**)&cf), S_OK);
      cf->Release();
    }
  FreeLibrary(lib);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows);

  for (const auto& e : kEffects) {
    IBaseFilter* f = nullptr;
    ASSERT_EQ(CoCreateInstance(*e.effect, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
    IEchomereParams* params = nullptr;
    ASSERT_EQ(f->QueryInterface(IID_IEchomereParams, (void**)&params), S_OK);
    float delay = 0;
    EXPECT_EQ(params->get_LeftDelay(&delay), S_OK);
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

}  // namespace
