#include <gtest/gtest.h>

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
  const int rows = CActiveMovieManager::GetRowCount();
  HMODULE lib = LoadLibrary("Tubeforge");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows + 2);
  EXPECT_EQ(AfxGetApp(), program) << "the library's application object is its own";
  FreeLibrary(lib);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), rows);

  IBaseFilter* f = nullptr;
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

}  // namespace
