// Tubeforge's page over the real amplifier, through the plug-in library's
// page wrapper, offscreen: sliders, edit boxes, label buttons, the preset
// menu and the About box with its credits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CTubeforge.h"
#include "CTubeforgeAboutDlg.h"
#include "EffectPageTest.h"
#include "FrameworkRes.h"
#include "TubeforgeRes.h"
#include "afx/AfxImageCompare.h"
#include "afx/CDialog.h"

namespace {

// Each test starts from the same known amplifier: drive, bass and volume are set before the page
// opens, so the page's first fill has to show them. The fixture holds its own reference on the
// parameters, which lets a test compare what the page displays with what the amplifier stores.
class TubeforgePageTest : public effectpage::EffectPageTest {
 protected:
  void SetUp() override {
    MakeEffect("Tubeforge", CLSID_Tubeforge);
    ASSERT_EQ(m_filter->QueryInterface(IID_ITubeforgeParams, (void**)&m_params), S_OK);
    m_params->put_Drive(5);
    m_params->put_Bass(2);
    m_params->put_Volume(-6);
    OpenPage(CLSID_TubeforgePage);
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT in SetUp failed, so the pointer may still be null here.
    if (m_params) m_params->Release();
    EffectPageTest::TearDown();
  }
  float Get(HRESULT (ITubeforgeParams::*get)(float*)) {
    // A value no test expects, so a getter that writes nothing cannot pass for a right answer.
    float v = -99;
    (m_params->*get)(&v);
    return v;
  }
  // Sliders count in hundredths. The vertical ones run upside down, because a trackbar's smallest
  // position is at its top: drive 5 stands at -500 and volume -6 at 600.
  int Position(int slider) { return (int)SendMessage(GetDlgItem(m_wnd, slider), TBM_GETPOS, 0, 0); }
  void Command(int id, UINT code) { SendMessage(m_wnd, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(m_wnd, id)); }
  // Typing into an edit box that has the focus (the box tells its change).
  void TypeLive(int id, const char* text) {
    // The focus notice comes first, so that the page takes the change of text as typing and not as
    // its own filling of the box.
    Command(id, EN_SETFOCUS);
    Item(id)->SetWindowText(text);
  }
  ITubeforgeParams* m_params = nullptr;
};

TEST_F(TubeforgePageTest, TypedValuesOutsideTheRangeOnlyBeep) {
  EXPECT_EQ(Text(IDC_DRIVE_EDIT), "5.00");
  EXPECT_EQ(Position(IDC_DRIVE), -500);
  effectpage::CBeeps beeps;
  // The former sink is kept and put back as soon as the typing is done, since the counting one is
  // a local of this test.
  IBeepSink* old = SetBeepSink(&beeps);
  TypeLive(IDC_DRIVE_EDIT, "11");
  EXPECT_EQ(beeps.tones, 1);
  EXPECT_EQ(Get(&ITubeforgeParams::get_Drive), 5) << "the old value stays";
  // 7.5 is in range, so the count of beeps must stay at the one that "11" caused.
  TypeLive(IDC_DRIVE_EDIT, "7.5");
  SetBeepSink(old);
  EXPECT_EQ(beeps.tones, 1);
  EXPECT_EQ(Get(&ITubeforgeParams::get_Drive), 7.5f);
  EXPECT_EQ(Position(IDC_DRIVE), -750);
  EXPECT_GE(m_site.changes, 1);
  // While the box has the focus its text is the user's own; leaving it rewrites "7.5" with two
  // decimals.
  Command(IDC_DRIVE_EDIT, EN_KILLFOCUS);
  EXPECT_EQ(Text(IDC_DRIVE_EDIT), "7.50") << "leaving the box shows the amplifier's value";
}

// The cases sit on both sides of the snap: bass at -10 would be 0.1 and becomes 0, while -20 stays
// 0.2. Drive at -10 keeps its 0.1, so not every slider snaps.
TEST_F(TubeforgePageTest, SlidersNearZeroSnapToZero) {
  const struct {
    int slider;
    int position;
    HRESULT (ITubeforgeParams::*get)(float*);
    float stored;
  } cases[] = {{IDC_BASS, -10, &ITubeforgeParams::get_Bass, 0},     {IDC_BASS, -20, &ITubeforgeParams::get_Bass, 0.2f},
               {IDC_MID, 14, &ITubeforgeParams::get_Mid, 0},        {IDC_DRIVE, -10, &ITubeforgeParams::get_Drive, 0.1f},
               {IDC_BIAS, 10, &ITubeforgeParams::get_Bias, 0},      {IDC_BIAS, 50, &ITubeforgeParams::get_Bias, 0.5f},
               {IDC_RATE, 12345, &ITubeforgeParams::get_TremoloRate, 123.45f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    HWND slider = GetDlgItem(m_wnd, c.slider);
    // TBM_SETPOS moves the thumb without telling the parent, so the scroll message a drag would
    // cause is sent by hand below.
    SendMessage(slider, TBM_SETPOS, TRUE, c.position);
    // Bias and rate lie flat and report through WM_HSCROLL; the other sliders in the table are
    // upright.
    const bool vertical = c.slider != IDC_BIAS && c.slider != IDC_RATE;
    // The position shares wParam with the code and keeps 16 bits only: -10 travels as 65526 and
    // has to be read back as signed.
    SendMessage(m_wnd, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, c.position), (LPARAM)slider);
    EXPECT_NEAR(Get(c.get), c.stored, 1e-5);
  }
}

TEST_F(TubeforgePageTest, ALabelButtonSetsItsValueToZero) {
  EXPECT_EQ(Position(IDC_VOLUME), 600);
  Command(IDC_VOLUME_LABEL, BN_CLICKED);
  EXPECT_EQ(Get(&ITubeforgeParams::get_Volume), 0);
  EXPECT_EQ(Position(IDC_VOLUME), 0) << "the slider's middle";
  EXPECT_EQ(Text(IDC_VOLUME_EDIT), "0.00");
  // Bass was set to 2 in SetUp, so a zero here can only come from the click.
  Command(IDC_BASS_LABEL, BN_CLICKED);
  EXPECT_EQ(Get(&ITubeforgeParams::get_Bass), 0);
}

TEST_F(TubeforgePageTest, TheMenuOffersTheTwoFactoryPresets) {
  const std::vector<std::string> want = {"popup Factory Presets", "  32771 American Lead", "  32772 British Overdrive",
                                         "-", "32768 Help", "32769 About"};
  EXPECT_EQ(RightClickMenu(50, 50), want);
  // The same helper that listed the menu now also picks an entry by its command id.
  RightClickMenu(50, 50, ID_PAGE_PRESET_FIRST + 2);
  LONG model = -1;
  m_params->get_AmpModel(&model);
  EXPECT_EQ(model, 1);
  EXPECT_EQ(SendMessage(GetDlgItem(m_wnd, IDC_AMP_MODEL), CB_GETCURSEL, 0, 0), 1) << "the page shows the preset";
}

// The modal hook plays the user while the About box is open, and the results go into locals that
// are checked after the box has closed. The double click is sent, not posted, so everything in the
// hook has happened once SendMessage returns.
TEST_F(TubeforgePageTest, TheSecondClickOnTheIconShowsTheCreditsInsideTheBox) {
  int shows = 0;
  bool shuffled = false, pageDisabled = false;
  QImage before;
  // Stays -1 if the hook never runs, which fails the check for 0.
  int showsAfterFirst = -1;
  bool restored = false;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* about = static_cast<CTubeforgeAboutDlg*>(d);
    about->m_nCreditsMs = 0;
    // Called while the credits are up, the only moment when the swapped tiles and the disabled
    // page can be seen.
    about->m_onCredits = [&](CTubeforgeAboutDlg* a) {
      shows++;
      shuffled = a->AfxGrab() != before;
      pageDisabled = !CWnd::FromHandle(m_wnd)->IsWindowEnabled();
    };
    // Everything is painted at once, so that the picture kept for comparison is complete.
    d->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    before = d->AfxGrab();
    CRect icon;
    d->GetDlgItem(IDC_TF_ICON)->GetWindowRect(&icon);
    // GetWindowRect answers in screen coordinates, but a mouse message carries client ones.
    d->ScreenToClient(&icon);
    const LPARAM at = MAKELPARAM(icon.left + 2, icon.top + 2);
    d->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    showsAfterFirst = about->GetShows();
    d->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    restored = d->AfxGrab() == before;
    // Ends the modal box, so that the double click's SendMessage can return.
    d->EndDialog(IDOK);
  });
  SendMessage(m_wnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(300, 10));
  // The hook captures this test's locals by reference and must be gone before they are.
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(showsAfterFirst, 0) << "the first click does nothing";
  EXPECT_EQ(shows, 1) << "the second shows the credits";
  EXPECT_TRUE(shuffled) << "the tiles are swapped while they show";
  EXPECT_TRUE(restored) << "and put back after";
  EXPECT_TRUE(pageDisabled) << "the page waits while the box is open";
  EXPECT_TRUE(CWnd::FromHandle(m_wnd)->IsWindowEnabled());
}

TEST_F(TubeforgePageTest, LooksAsItsReference) { EXPECT_EQ(CompareWithReference("TubeforgePage", 80), ""); }

}  // namespace

namespace {

TEST_F(TubeforgePageTest, TheAboutBoxLooksAsItsReference) {
  // An empty string means a match, so the start value makes the test fail if the box never opens.
  std::string result = "not shown";
  CDialog::SetModalHook([&](CDialog* d) {
    d->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // A display ratio of 2 takes the @2x picture, one of 1.25 the plain one.
    const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
    result = AfxCompareWithReference(d->AfxGrab(),
                                     std::string(FM_TEST_DATA_DIR) + (doubled ? "/TubeforgeAbout@2x.png" : "/TubeforgeAbout.png"),
                                     12, 40);
    d->EndDialog(IDOK);
  });
  SendMessage(m_wnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(300, 10));
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(result, "");
}

}  // namespace
