/*
 * Tests the page through its real dialog and controls and reads the results back from the effect.
 * The fixture makes the effect, takes its IReverbParams and opens the page on it; Type, Click and
 * Text then work the controls by id. The text parser is tested alone, and the last test does
 * without the fixture, registering the built library and reaching the reverb through COM.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstring>
#include <string>

#include "CActiveMovieManager.h"
#include "CReverbEffect.h"
#include "CReverbPage.h"
#include "EffectPageTest.h"
#include "ReverbRes.h"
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

std::string ReverbPath() { return GetLibraryFolder() + "/libReverb.so"; }

// Covers one and no decimals, a missing whole part, a dropped third digit, and the refusals: empty
// text, a sign, a comma and a letter.
TEST(ReverbPageText, HundredthsOfADecimal) {
  const struct {
    const char* text;
    int want;
  } cases[] = {{"0.20", 20}, {"5", 500}, {"22050.00", 2205000}, {"12.345", 1234}, {"7.5", 750},
               {".5", 50},   {"3.", 300}, {"", -1},            {"-1", -1},       {"1,5", -1}, {"x", -1}};
  for (const auto& c : cases) EXPECT_EQ(CReverbPage::ReadHundredths(c.text), c.want) << c.text;
}

class ReverbPage : public effectpage::EffectPageTest {
 protected:
  void SetUp() override {
    MakeEffect("Reverb", CLSID_Reverb);
    ASSERT_EQ(m_filter->QueryInterface(IID_IReverbParams, (void**)&m_params), S_OK);
    // Must be put before the page opens, because filling the controls is what raises the corner to
    // 40.
    ASSERT_EQ(m_params->put_FreqHPF(-12), S_OK) << "a corner the page shows as 40";
    OpenPage(CLSID_ReverbPage);
  }
  void TearDown() override {
    // The parameters are released before the base class takes the effect down. The pointer is
    // still null when SetUp stopped early.
    if (m_params) m_params->Release();
    EffectPageTest::TearDown();
  }
  // Takes a pointer to member, so one helper reads each of the double properties.
  double Value(HRESULT (IReverbParams::*get)(double*)) {
    double v = 0;
    (m_params->*get)(&v);
    return v;
  }
  IReverbParams* m_params = nullptr;
};

TEST_F(ReverbPage, ShowsThePresetAndACornerOfAtLeast40) {
  EXPECT_EQ(Text(IDC_DECAY_EDIT), "0.30");
  EXPECT_EQ(Text(IDC_DRY_EDIT), "95");
  EXPECT_EQ(Text(IDC_WET_EDIT), "61");
  EXPECT_EQ(Text(IDC_LPF_EDIT), "8000.00");
  EXPECT_EQ(Text(IDC_HPF_EDIT), "40.00");
  EXPECT_EQ(Value(&IReverbParams::get_FreqHPF), -40.0) << "put as -40, still off";
  CWnd* page = CWnd::FromHandle(m_wnd);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_LPF_CHECK), 1u);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_HPF_CHECK), 0u);
  EXPECT_FALSE(Item(IDC_HPF_EDIT)->IsWindowEnabled());
  EXPECT_TRUE(Item(IDC_LPF_EDIT)->IsWindowEnabled());
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_ECHO_NONE), 1u);
  // The slider counts hundredths of a second, so 0.30 s is position 30.
  EXPECT_EQ(Item(IDC_DECAY_SLIDER)->SendMessage(TBM_GETPOS), 30);
}

// The click reaches DialogProc, which negates the stored corner; the edit keeps showing its size
// without the sign.
TEST_F(ReverbPage, UncheckingTheLowPassNegatesItsCorner) {
  Click(IDC_LPF_CHECK);
  EXPECT_EQ(Value(&IReverbParams::get_FreqLPF), -8000.0);
  EXPECT_FALSE(Item(IDC_LPF_EDIT)->IsWindowEnabled());
  EXPECT_EQ(Text(IDC_LPF_EDIT), "8000.00");
  Click(IDC_LPF_CHECK);
  EXPECT_EQ(Value(&IReverbParams::get_FreqLPF), 8000.0);
  EXPECT_GE(m_site.changes, 1);
  // Edits and sliders put their values at once.
  Type(IDC_DECAY_EDIT, "1.25");
  // Leaving the edit puts the value and moves the slider along with it, without an Apply.
  EXPECT_EQ(Value(&IReverbParams::get_Decay), 1.25);
  EXPECT_EQ(Item(IDC_DECAY_SLIDER)->SendMessage(TBM_GETPOS), 125);
  Type(IDC_DECAY_EDIT, "5.01");   // out of range: ignored until Apply
  // 5.01 reads as position 501, above the maximum of 500, so nothing is put.
  EXPECT_EQ(Value(&IReverbParams::get_Decay), 1.25);
  Type(IDC_WET_EDIT, "40");
  EXPECT_DOUBLE_EQ(Value(&IReverbParams::get_WetMix), 0.4);
  Click(IDC_ECHO_DENSE, true);
  EXPECT_EQ(Value(&IReverbParams::get_EchoType), 2.0);
}

TEST_F(ReverbPage, ApplyBeepsAtTheFirstInvalidEditAndDeactivateRestores) {
  CBeeps beeps;
  // The former sink is kept so that the end of the test can put it back, as beeps lives only in
  // this function.
  IBeepSink* old = SetBeepSink(&beeps);
  ShowHost();
  // Setting the text alone puts nothing. Two edits are now invalid: 101 is above 100, and 30 Hz is
  // position 3000, below 4000.
  Item(IDC_DRY_EDIT)->SetWindowText("101");
  Item(IDC_LPF_EDIT)->SetWindowText("30");
  EXPECT_EQ(m_page->Apply(), E_FAIL);
  // One tone only, as Apply returns at the first edit it refuses.
  EXPECT_EQ(beeps.tones, 1);
  // Lets the change of focus take effect before GetFocus is asked.
  QApplication::processEvents();
  EXPECT_EQ(GetFocus(), GetDlgItem(m_wnd, IDC_DRY_EDIT)) << "decay, dry, wet, high-pass, low-pass in that order";
  Item(IDC_DRY_EDIT)->SetWindowText("70");
  Item(IDC_LPF_EDIT)->SetWindowText("9000");
  EXPECT_EQ(m_page->Apply(), S_OK);
  // Compared with a tolerance, as 70 * 0.01 need not equal 0.7 to the last bit.
  EXPECT_DOUBLE_EQ(Value(&IReverbParams::get_DryMix), 0.7);
  EXPECT_EQ(Value(&IReverbParams::get_FreqLPF), 9000.0);
  Type(IDC_DECAY_EDIT, "2.00");
  Click(IDC_LPF_CHECK);
  // Both changes above already reached the effect, so the page has to put the old values back.
  ASSERT_EQ(m_page->Deactivate(), S_OK);
  EXPECT_EQ(Value(&IReverbParams::get_Decay), 0.3) << "the snapshot of the last Apply";
  EXPECT_EQ(Value(&IReverbParams::get_FreqLPF), 9000.0);
  Activate();
  SetBeepSink(old);
}

TEST_F(ReverbPage, LooksAsItsReference) {
  // Pending events are handled first so that the picture shows the finished page.
  QApplication::processEvents();
  const QImage grab = CWnd::FromHandle(m_wnd)->AfxGetWidget()->grab().toImage();
  EXPECT_EQ(AfxCompareWithReference(grab, std::string(FM_TEST_DATA_DIR) + "/ReverbPage.png", 8, 40), "");
}

TEST_F(ReverbPage, OpensInThePropertyFrame) {
  IUnknown* obj = m_filter;
  const CLSID page = CLSID_ReverbPage;
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Qovex Reverb", 1, &obj, 1, &page, 0, 0, nullptr), S_OK);
  // Opening the page in the frame and leaving it must not change the preset's decay.
  EXPECT_EQ(Value(&IReverbParams::get_Decay), 0.3);
}

TEST(ReverbLibrary, RegistersTheReverbAndServesItsParametersByName) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  ASSERT_TRUE(RegisterAX(ReverbPath().c_str()));
  const std::string key = "TarvelinPlugIns\\" + GuidToString(CLSID_Reverb);
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h), ERROR_SUCCESS);
  char text[128] = {0};
  // One byte less than the buffer, which starts zeroed, so the text stays terminated whatever the
  // query writes.
  DWORD cb = sizeof text - 1, type = 0;
  ASSERT_EQ(RegQueryValueEx(h, "Description", nullptr, &type, (LPBYTE)text, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(text, "Apply a reverb effect to the selected audio.");
  // The next text is shorter than this one, and the query has overwritten cb, so both are reset.
  std::memset(text, 0, sizeof text);
  cb = sizeof text - 1;
  ASSERT_EQ(RegQueryValueEx(h, "HelpFilePath", nullptr, &type, (LPBYTE)text, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(text, "REVERB.HLP");
  RegCloseKey(h);
  IBaseFilter* f = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Reverb, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f), S_OK);
  IStaticFilterPreset* presets = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IStaticFilterPreset, (void**)&presets), S_OK);
  // Applies preset 6 through another interface of the same object; the RoomType read below must
  // then be 6.
  ASSERT_EQ(presets->Apply(6), S_OK);
  presets->Release();
  IReverbParams* p = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IReverbParams, (void**)&p), S_OK);
  OLECHAR name[] = u"RoomType";
  OLECHAR* names[] = {name};
  DISPID id = 0;
  // The name is looked up as a scripting client would do it, and the id found is the one passed to
  // Invoke.
  ASSERT_EQ(p->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(p->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 6);
  // Both interfaces must be released before COM is shut down.
  p->Release();
  f->Release();
  CoRegisterServerLibrary(ReverbPath().c_str(), TRUE);
  CoUninitialize();
}

}  // namespace
