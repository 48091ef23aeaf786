#include <gtest/gtest.h>

#include <string>

#include "CActiveMovieManager.h"
#include "CBandmere.h"
#include "EffectLibraryTest.h"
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
  EXPECT_EQ(ClassesText("CLSID\\" + GuidToString(CLSID_Bandmere), nullptr), "Tarvelin FX Bandmere");
  EXPECT_EQ(ClassesText("CLSID\\" + GuidToString(CLSID_BandmerePage), nullptr), "Transfer function");
}

TEST_F(BandmereLibrary, LoadingAddsItsFilterThenItsPageAndNamesThePresets) {
  CWinApp* program = AfxGetApp();
  const int rows = CActiveMovieManager::GetRowCount();
  HMODULE lib = LoadLibrary("Bandmere");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows + 2);
  EXPECT_EQ(AfxGetApp(), program) << "the library's application object is its own";
  IClassFactory* cf = nullptr;
  ASSERT_EQ(CActiveMovieManager::GetClassObject(lib, CLSID_BandmerePage, IID_IClassFactory, (void**)&cf), S_OK);
  cf->Release();
  ASSERT_EQ(CActiveMovieManager::GetClassObject(lib, CLSID_Bandmere, IID_IClassFactory, (void**)&cf), S_OK);
  cf->Release();
  EXPECT_EQ(GetProcAddress(lib, "_ZN9CBandmere7ProcessEPvi"), nullptr) << "the effect's own code stays inside";
  FreeLibrary(lib);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows);

  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Bandmere, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  IStaticFilterPreset* presets = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IStaticFilterPreset, (void**)&presets), S_OK);
  int count = 0;
  ASSERT_EQ(presets->GetCount(&count), S_OK);
  ASSERT_EQ(count, 4);
  const char16_t* names[] = {u"Flat response", u"AC Hum Removal", u"6 dB High pass filter", u"6 dB Low pass filter"};
  for (int i = 0; i < 4; i++) {
    WCHAR name[64] = {};
    ASSERT_EQ(presets->GetName(i, name, 64), S_OK);
    EXPECT_EQ(std::u16string(name), names[i]) << i;
  }
  IBandmereParams* params = nullptr;
  EXPECT_EQ(f->QueryInterface(IID_IBandmereParams, (void**)&params), S_OK);
  if (params) params->Release();
  presets->Release();
  f->Release();
}

}  // namespace
