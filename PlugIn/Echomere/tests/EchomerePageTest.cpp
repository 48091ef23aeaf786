// Echomere's page over the real effects (delay and chorus), through the
// plug-in library's page wrapper, offscreen: every change reaches the
// effect at once, the links hold, the preset menu offers the effect's
// preset and the delay knobs keep to each effect's range.
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "CEchomere.h"
#include "EchomereRes.h"
#include "EffectPageTest.h"
#include "FrameworkRes.h"
#include "afx/AfxImageCompare.h"
#include "afx/CDialog.h"

namespace {

class EchomerePageTest : public effectpage::EffectPageTest {
 protected:
  // Sets the mix, the links and the delays before OpenPage, so the page starts from known
  // settings. Twice the effect's own minimum is used because the kinds have different ranges. A
  // failed ASSERT leaves only this function; the test body goes on.
  void Open(REFCLSID effect, REFCLSID page) {
    MakeEffect("Echomere", effect);
    ASSERT_EQ(m_filter->QueryInterface(IID_IEchomereParams, (void**)&m_params), S_OK);
    m_params->put_DryMix(50);
    m_params->put_WetMix(50);
    m_params->put_DryWetLink(0);
    m_params->put_DelayLink(0);
    float lo = 0;
    m_params->get_DelayMin(&lo);
    m_params->put_LeftDelay(lo * 2);
    m_params->put_RightDelay(lo * 2);
    OpenPage(page);
  }
  void TearDown() override {
    // Released before the base tears down. The pointer is still null when Open was not reached or
    // its query failed.
    if (m_params) m_params->Release();
    EffectPageTest::TearDown();
  }
  // The -1 stays in place if the getter writes nothing, so a failed read shows up as a wrong
  // value; the HRESULT itself is not checked.
  float Get(HRESULT (IEchomereParams::*get)(float*)) {
    float v = -1;
    (m_params->*get)(&v);
    return v;
  }
  LONG GetInt(HRESULT (IEchomereParams::*get)(LONG*)) {
    LONG v = -1;
    (m_params->*get)(&v);
    return v;
  }
  IEchomereParams* m_params = nullptr;
};

// Open leaves the link off, so the first click lights the lamp and the second puts it out. 300 and
// 120 are exact as floats, which allows plain equality.
TEST_F(EchomerePageTest, LinkedDelaysFollowEachOther) {
  Open(CLSID_EchomereDelay, CLSID_EchomereDelayPage);
  ClickLamp(IDC_DELAY_LINK);
  EXPECT_EQ(GetInt(&IEchomereParams::get_DelayLink), 1) << "a lamp writes at once";
  Type(IDC_LEFT_DELAY_EDIT, "300");
  Pump();
  EXPECT_EQ(Text(IDC_LEFT_DELAY_EDIT), "300.00");
  EXPECT_EQ(Text(IDC_RIGHT_DELAY_EDIT), "300.00");
  EXPECT_EQ(Get(&IEchomereParams::get_LeftDelay), 300);
  EXPECT_EQ(Get(&IEchomereParams::get_RightDelay), 300);
  // Unlinked, the right one stays.
  ClickLamp(IDC_DELAY_LINK);
  Type(IDC_LEFT_DELAY_EDIT, "120");
  Pump();
  EXPECT_EQ(Get(&IEchomereParams::get_LeftDelay), 120);
  EXPECT_EQ(Get(&IEchomereParams::get_RightDelay), 300);
}

TEST_F(EchomerePageTest, ADryDragWritesTheLinkedWetAllAlong) {
  Open(CLSID_EchomereDelay, CLSID_EchomereDelayPage);
  ClickLamp(IDC_DRYWET_LINK);
  // A press at the centre is nearer than half the radius, so CMFC_Knob takes it as a vertical
  // drag.
  HWND knob = GetDlgItem(m_wnd, IDC_DRY);
  RECT r{};
  GetClientRect(knob, &r);
  const int c = r.right / 2;
  SendMessage(knob, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c, c));
  for (int step = 1; step <= 4; step++) {
    // The same point is sent each time, yet each move counts: the knob measures from the press
    // point and puts the cursor back there. Ten pixels down at 0.005 of a range of 100 take off 5,
    // so dry goes 45, 40, 35, 30.
    SendMessage(knob, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c, c + 10));
    // The knob posts its notifications, so the queue must run before the effect is read.
    Pump();
    const float dry = 50 - 5.0f * step;
    EXPECT_EQ(Get(&IEchomereParams::get_DryMix), dry) << "during the drag, step " << step;
    // The link keeps the sum at 100: wet goes 55, 60, 65, 70.
    EXPECT_EQ(Get(&IEchomereParams::get_WetMix), 100 - dry) << "during the drag, step " << step;
  }
  SendMessage(knob, WM_LBUTTONUP, 0, 0);
  Pump();
  EXPECT_EQ(Text(IDC_DRY_EDIT), "30.00");
  EXPECT_EQ(Text(IDC_WET_EDIT), "70.00");
}

TEST_F(EchomerePageTest, TheChorusKeepsItsDelaysInItsRange) {
  Open(CLSID_EchomereChorus, CLSID_EchomereChorusPage);
  const struct {
    const char* typed;
    const char* shown;
    float stored;
  } cases[] = {{"100", "80.00", 80}, {"5", "20.00", 20}, {"45.5", "45.50", 45.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(IDC_RIGHT_DELAY_EDIT, c.typed);
    Pump();
    EXPECT_EQ(Text(IDC_RIGHT_DELAY_EDIT), c.shown);
    EXPECT_EQ(Get(&IEchomereParams::get_RightDelay), c.stored);
  }
}

TEST_F(EchomerePageTest, TheMenuOffersTheDefaultPresetHelpAndAbout) {
  Open(CLSID_EchomereDelay, CLSID_EchomereDelayPage);
  const std::vector<std::string> want = {"popup Presets", "  32770 Default preset", "-", "32768 Help", "32769 About"};
  EXPECT_EQ(RightClickMenu(200, 200), want);
  // The delay's default: 0.02 ms delays and both links lit.
  RightClickMenu(200, 200, ID_PAGE_PRESET_FIRST);
  EXPECT_EQ(Text(IDC_LEFT_DELAY_EDIT), "0.02");
  EXPECT_EQ(Text(IDC_RIGHT_DELAY_EDIT), "0.02");
  // 0.02 has no exact binary form, hence the tolerance.
  EXPECT_NEAR(Get(&IEchomereParams::get_LeftDelay), 0.02f, 1e-6);
  ClickLamp(IDC_BYPASS);   // writes every control
  // Open switched both links off, so a 1 here comes from the preset.
  EXPECT_EQ(GetInt(&IEchomereParams::get_DryWetLink), 1);
  EXPECT_EQ(GetInt(&IEchomereParams::get_DelayLink), 1);
  // "About" opens the About box.
  UINT shown = 0;
  // The hook ends the dialog at once, so the test does not wait for a user. It captures a local by
  // reference and must be taken out before the test returns.
  CDialog::SetModalHook([&](CDialog* d) {
    shown = d->m_nTemplateId;
    d->EndDialog(IDOK);
  });
  RightClickMenu(200, 200, ID_PAGE_ABOUT);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(shown, (UINT)IDD_ABOUTBOX);
}

TEST_F(EchomerePageTest, TheChorusDefaultIsClampedAndWrittenBack) {
  Open(CLSID_EchomereChorus, CLSID_EchomereChorusPage);
  // Open put the delays at twice the minimum, so the 20 read below is not left over from the
  // setup.
  RightClickMenu(200, 200, ID_PAGE_PRESET_FIRST);
  EXPECT_EQ(Text(IDC_LEFT_DELAY_EDIT), "20.00");
  EXPECT_EQ(Text(IDC_RIGHT_DELAY_EDIT), "20.00");
  EXPECT_EQ(Get(&IEchomereParams::get_LeftDelay), 20) << "the clamped value reached the chorus";
  EXPECT_EQ(Get(&IEchomereParams::get_RightDelay), 20);
}

TEST_F(EchomerePageTest, TheShapeLampsAreRadioButtons) {
  Open(CLSID_EchomereFlanger, CLSID_EchomereFlangerPage);
  // Each lamp is clicked twice running: a second click on a lit lamp must leave the shape alone,
  // where a toggle would change it.
  const struct {
    int lamp;
    LONG shape;
  } clicks[] = {{IDC_SINE, 83}, {IDC_SINE, 83}, {IDC_TRIANGLE, 84}, {IDC_TRIANGLE, 84}, {IDC_SINE, 83}};
  for (const auto& c : clicks) {
    ClickLamp(c.lamp);
    EXPECT_EQ(GetInt(&IEchomereParams::get_LfoShape), c.shape);
  }
}

TEST_F(EchomerePageTest, LooksAsItsReference) {
  // The settings made in Open decide how the knobs stand in the picture, so a change there also
  // changes what is compared here.
  Open(CLSID_EchomereDelay, CLSID_EchomereDelayPage);
  EXPECT_EQ(CompareWithReference("EchomerePage"), "");
}

}  // namespace
