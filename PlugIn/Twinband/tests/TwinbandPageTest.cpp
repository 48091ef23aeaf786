/*
 * Drives the equaliser's property page through its controls and checks each effect on the filter
 * through ITwinbandParams, then registers the library and reaches the same parameters by name.
 * Typed and selected values reach the filter at once; Apply only fixes the values to which
 * Deactivate returns. The page tests share a fixture that builds the filter, takes its parameter
 * interface and opens the page, in that order. Band 2's controls are addressed as band 1's ids
 * plus 10.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstring>
#include <string>

#include "CTwinband.h"
#include "EffectPageTest.h"
#include "TwinbandRes.h"
#include "afx/AfxDialogBox.h"
#include "afx/AfxImageCompare.h"
#include "afx/AfxMsg.h"
#include "afx/AfxPropFrame.h"
#include "afx/CWnd.h"
#include "com/OleCtl.h"
#include "dshow/DShow.h"
#include "win32/Resources.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

namespace {

using effectpage::CBeeps;

std::string TwinbandPath() { return GetLibraryFolder() + "/libTwinband.so"; }

class TwinbandPage : public effectpage::EffectPageTest {
 protected:
  // MakeEffect has to come first, as it supplies m_filter. A failed ASSERT leaves SetUp early and
  // skips the test body, but TearDown still runs.
  void SetUp() override {
    MakeEffect("Twinband", CLSID_Twinband);
    ASSERT_EQ(m_filter->QueryInterface(IID_ITwinbandParams, (void**)&m_params), S_OK);
    OpenPage(CLSID_TwinbandPage);
  }
  // The pointer may still be null after a failed SetUp. It is released before the base class takes
  // down the rest.
  void TearDown() override {
    if (m_params) m_params->Release();
    EffectPageTest::TearDown();
  }
  ITwinbandParams* m_params = nullptr;
};

TEST_F(TwinbandPage, ShowsBothBandsAndEnablesByTypeAndSwitch) {
  EXPECT_EQ(Text(IDC_F1_EDIT), "1000");
  EXPECT_EQ(Text(IDC_F2_EDIT + 10), "2000");
  EXPECT_EQ(Text(IDC_CUT_EDIT), "-60");
  EXPECT_EQ(Item(IDC_TYPE)->SendMessage(CB_GETCOUNT), 4);
  char name[64] = {0};
  // The index counts from zero, so 2 is the third name. The message carries no buffer size, so the
  // array must be large enough for the text.
  Item(IDC_TYPE)->SendMessage(CB_GETLBTEXT, 2, (LPARAM)name);
  EXPECT_STREQ(name, "Band-pass (peak)");
  // Types 0 and 1 leave F2 disabled, the band kinds enable it.
  const struct {
    int type;
    // Type 0 comes again at the end to show that F2 is disabled once more after a band kind had
    // enabled it.
    bool f2;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {0, false}};
  for (const auto& c : cases) {
    Select(IDC_TYPE, c.type);
    // -1 is no valid type, so a get that wrote nothing could not pass as type 0.
    int type = -1;
    m_params->get_Type1(&type);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(!!Item(IDC_F2_EDIT)->IsWindowEnabled(), c.f2) << c.type;
    EXPECT_EQ(!!Item(IDC_F2_LABEL)->IsWindowEnabled(), c.f2) << c.type;
    EXPECT_TRUE(Item(IDC_F1_EDIT)->IsWindowEnabled());
  }
  // The switch takes the band's controls with it.
  Click(IDC_ENABLE + 10);
  int enable = 1;
  m_params->get_Enable2(&enable);
  EXPECT_EQ(enable, 0);
  for (int id : {IDC_TYPE + 10, IDC_F1_EDIT + 10, IDC_GAIN_EDIT + 10, IDC_CUT_LABEL + 10})
    EXPECT_FALSE(Item(id)->IsWindowEnabled()) << id;
  EXPECT_TRUE(Item(IDC_F1_EDIT)->IsWindowEnabled()) << "band 1 stays";
  EXPECT_GE(m_site.changes, 1);
}

TEST_F(TwinbandPage, AnEditOutOfRangeBeepsAndTakesTheFocusBack) {
  CBeeps beeps;
  // The sink is a local object, so the former one must be put back before the test ends. Only
  // EXPECT checks stand in between, and these do not leave the function early.
  IBeepSink* old = SetBeepSink(&beeps);
  ShowHost();
  Type(IDC_F1_EDIT, "5");
  EXPECT_EQ(beeps.tones, 1);
  // The focus is read only after the pending events have run.
  QApplication::processEvents();
  EXPECT_EQ(GetFocus(), GetDlgItem(m_wnd, IDC_F1_EDIT));
  int f = 0;
  m_params->get_LoFreq1(&f);
  EXPECT_EQ(f, 1000) << "nothing put";
  const struct {
    int id;
    const char* text;
    bool ok;
  } cases[] = {{IDC_F1_EDIT, "22050", true}, {IDC_F1_EDIT, "22051", false}, {IDC_GAIN_EDIT, "-96", true},
               {IDC_GAIN_EDIT, "97", false},  {IDC_CUT_EDIT + 10, "-40", true}, {IDC_F1_EDIT, "1500", true}};
  // The entries run in order on one page, and accepted values stay. F1 is taken at 22050 and
  // refused at 22051; the last entry leaves it at 1500 for the checks below.
  for (const auto& c : cases) {
    const int before = beeps.tones;
    Type(c.id, c.text);
    EXPECT_EQ(beeps.tones == before, c.ok) << c.text;
  }
  m_params->get_LoFreq1(&f);
  EXPECT_EQ(f, 1500);
  int cut2 = 0;
  m_params->get_Cut2(&cut2);
  EXPECT_EQ(cut2, -40);
  // A band-pass takes F1 only up to its F2.
  Select(IDC_TYPE, 2);
  const int before = beeps.tones;
  Type(IDC_F1_EDIT, "2500");
  EXPECT_EQ(beeps.tones, before + 1);
  SetBeepSink(old);
}

TEST_F(TwinbandPage, DeactivatePutsBackWhatWasNotApplied) {
  Type(IDC_F1_EDIT, "3000");
  ASSERT_EQ(m_page->Apply(), S_OK);
  Type(IDC_F1_EDIT, "4000");
  Type(IDC_GAIN_EDIT + 10, "6");
  int f = 0;
  m_params->get_LoFreq1(&f);
  // The edit is live before any Apply: the filter already has 4000 while the applied value is
  // 3000.
  EXPECT_EQ(f, 4000);
  ASSERT_EQ(m_page->Deactivate(), S_OK);
  m_params->get_LoFreq1(&f);
  EXPECT_EQ(f, 3000) << "the applied value";
  int gain = 0;
  m_params->get_Gain2(&gain);
  // Band 2's gain was 0 at the time of Apply, so the 6 typed afterwards is undone too.
  EXPECT_EQ(gain, 0);
  // Activating again must show the restored values, not the text last typed.
  Activate();
  EXPECT_EQ(Text(IDC_F1_EDIT), "3000");
}

TEST_F(TwinbandPage, LooksAsItsReference) {
  QApplication::processEvents();
  const QImage grab = CWnd::FromHandle(m_wnd)->AfxGetWidget()->grab().toImage();
  EXPECT_EQ(AfxCompareWithReference(grab, std::string(FM_TEST_DATA_DIR) + "/TwinbandPage.png", 8, 40), "");
}

TEST_F(TwinbandPage, OpensInThePropertyFrame) {
  IUnknown* obj = m_filter;
  const CLSID page = CLSID_TwinbandPage;
  // The object and the page are passed as arrays of one, hence the counts of 1 and the addresses
  // of single variables.
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Qovex 2-band EQ", 1, &obj, 1, &page, 0, 0, nullptr), S_OK);
  int f = 0;
  m_params->get_LoFreq1(&f);
  EXPECT_EQ(f, 1000);
}

TEST(TwinbandLibrary, RegistersTheEqualiserWithItsMenuAndHelp) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  ASSERT_TRUE(RegisterAX(TwinbandPath().c_str()));
  const std::string key = "TarvelinPlugIns\\" + GuidToString(CLSID_Twinband);
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h), ERROR_SUCCESS);
  // The buffer is zeroed and one byte is held back, so the text is terminated even if the stored
  // value is not.
  char text[128] = {0};
  DWORD cb = sizeof text - 1, type = 0;
  ASSERT_EQ(RegQueryValueEx(h, "Description", nullptr, &type, (LPBYTE)text, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(text, "Qovex 2-band EQ");
  // The query overwrites cb with the size it found, so it is reset before every call. The buffer
  // is cleared too: the second text has 12 characters and the first 15, so an unterminated value
  // would otherwise end in three old ones.
  cb = sizeof text - 1;
  std::memset(text, 0, sizeof text);
  ASSERT_EQ(RegQueryValueEx(h, "HelpFilePath", nullptr, &type, (LPBYTE)text, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(text, "TWINBAND.HLP");
  DWORD topic = 0;
  cb = sizeof topic;
  ASSERT_EQ(RegQueryValueEx(h, "HelpFileTopic", nullptr, &type, (LPBYTE)&topic, &cb), ERROR_SUCCESS);
  EXPECT_EQ(topic, 1u);
  RegCloseKey(h);
  // The integer parameters by name, through the registered description.
  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Twinband, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  ITwinbandParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_ITwinbandParams, (void**)&p), S_OK);
  OLECHAR name[] = u"HiFreq2";
  OLECHAR* names[] = {name};
  DISPID id = 0;
  ASSERT_EQ(p->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
  VARIANT arg;
  VariantInit(&arg);
  // The value goes in as a double although the property is described as VT_I4, so Invoke has to
  // convert 3000.0 to the integer 3000.
  arg.vt = VT_R8;
  arg.dblVal = 3000.0;
  // Automation requires the new value of a property put to be a named argument with this id.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{&arg, &named, 1, 1};
  EXPECT_EQ(p->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  int hi = 0;
  p->get_HiFreq2(&hi);
  EXPECT_EQ(hi, 3000);
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(p->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 3000);
  // Both interfaces hold a reference of their own, and both are given back before COM is closed.
  p->Release();
  f->Release();
  CoRegisterServerLibrary(TwinbandPath().c_str(), TRUE);
  CoUninitialize();
}

}  // namespace
