// The Settings and Advanced pages over the installed library's effect, and
// the XY control they carry.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <string>

#include "CStretch.h"
#include "CStretchPage.h"
#include "CXYCtl.h"
#include "EffectPageTest.h"
#include "StretchRes.h"

namespace {

using effectpage::CBeeps;

// With a side of 92 the centre is pixel 46 and a unit is 46 pixels, rows growing downwards while y
// grows upwards. So x = 0.5 gives 46 + 23 = 69, and y = -0.25 gives 46 + 11.5, rounded to 58.
TEST(StretchXY, PixelsAndPointsMapBothWays) {
  const CRect r(0, 0, 92, 92);
  const struct {
    double x, y;
    int col, row;
  } cases[] = {{-1, -1, 0, 92}, {1, 1, 92, 0}, {0, 0, 46, 46}, {0.5, -0.25, 69, 58}, {-0.3, 0.7, 32, 14}};
  for (const auto& c : cases) {
    const CPoint p = CXYCtl::PixelOf(r, c.x, c.y);
    EXPECT_EQ(p.x, c.col) << c.x;
    EXPECT_EQ(p.y, c.row) << c.y;
  }
  // Shift snaps to the nearest of the time axis, the pitch axis and the
  // falling diagonal; ties go to the diagonal.
  const struct {
    // With xAxis false x is held at 0, with or without Shift: column 80 in the fifth row still
    // gives 0. On the diagonal y is taken from x and not from the row, so (92, 90) gives -1
    // although row 90 alone would give about -0.96.
    int col, row;
    bool shift, xAxis;
    double x, y;
  } moves[] = {
      {69, 46, false, true, 0.5, 0.0},   {92, 90, true, true, 1.0, -1.0},   {70, 44, true, true, 70 / 46.0 - 1, 0.0},
      {47, 10, true, true, 0.0, 1 - 20 / 92.0}, {80, 10, false, false, 0.0, 1 - 20 / 92.0}, {23, 23, true, true, -0.5, 0.5},
  };
  for (const auto& m : moves) {
    // Both start outside -1..1, so an output that PointAt leaves unwritten fails the comparison.
    double x = 9, y = 9;
    CXYCtl::PointAt(CPoint(m.col, m.row), 92, 92, m.shift, m.xAxis, &x, &y);
    EXPECT_NEAR(x, m.x, 1e-12) << m.col << "," << m.row;
    EXPECT_NEAR(y, m.y, 1e-12) << m.col << "," << m.row;
  }
}

// The text is read into whole hundredths, so a third decimal is refused rather than rounded. A
// minus counts as an error where the field does not allow one, and a comma is no decimal point.
TEST(StretchPageText, HundredthsWithAnOptionalMinus) {
  const struct {
    const char* text;
    bool minus, ok;
    long want;
  } cases[] = {{"1.5", true, true, 150},   {"-0.50", true, true, -50}, {"-3", false, false, 0}, {"12.345", true, false, 0},
               {"7.", false, true, 700},  {".25", false, true, 25},   {"", true, false, 0},    {"1,5", true, false, 0},
               {" 24 ", true, true, 2400}};
  for (const auto& c : cases) {
    long h = -999;
    EXPECT_EQ(CStretchPage::ReadHundredths(c.text, c.minus, &h), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(h, c.want) << c.text;
    }
  }
  // Dividing -50 by 100 gives 0 and loses the sign, so the minus has to be written separately from
  // the whole part. The last case checks that a single digit is padded, 7 giving 0.07.
  EXPECT_EQ(CStretchPage::ShowHundredths(-50), "-0.50");
  EXPECT_EQ(CStretchPage::ShowHundredths(-1250), "-12.50");
  EXPECT_EQ(CStretchPage::ShowHundredths(7), "0.07");
}

class StretchPage : public effectpage::EffectPageTest {
 protected:
  // The ASSERT inside this helper ends the helper and not the test that called it, so a failed
  // query also leaves the page unopened. The reference that QueryInterface hands out is given back
  // in TearDown.
  void Open(REFCLSID page) {
    MakeEffect("Stretch", CLSID_Stretch);
    ASSERT_EQ(m_filter->QueryInterface(IID_IStretchParams, (void**)&m_params), S_OK);
    OpenPage(page);
  }
  void TearDown() override {
    if (m_params) m_params->Release();
    EffectPageTest::TearDown();
  }
  // Reads the effect itself and not the page's text, so the tests see what was really put. A
  // failed get leaves 0, which none of the tests expects.
  double Ratio() {
    double v = 0;
    m_params->get_TimeRatio(&v);
    return v;
  }
  double Transpose() {
    double v = 0;
    m_params->get_Transpose(&v);
    return v;
  }
  HWND XY() { return GetDlgItem(m_wnd, IDC_XY); }
  IStretchParams* m_params = nullptr;
};

TEST_F(StretchPage, SettingsShowTheValuesAndTheXYControlInPlaceOfItsPlaceholder) {
  Open(CLSID_StretchSettingsPage);
  EXPECT_EQ(Text(IDC_TIME_EDIT), "100");
  EXPECT_EQ(Text(IDC_PITCH_EDIT), "0.00");
  EXPECT_EQ(Item(IDC_MATERIAL)->SendMessage(CB_GETCOUNT), 13) << "the unstretchable row is not offered";
  EXPECT_EQ(Item(IDC_MATERIAL)->SendMessage(CB_GETCURSEL), 1);
  char name[32] = {0};
  GetClassName(XY(), name, sizeof name);
  EXPECT_STREQ(name, "XYCtl");
  RECT r{};
  GetClientRect(XY(), &r);
  EXPECT_EQ(r.right, r.bottom) << "square";
  // The side is a multiple of ten plus two, as with the 92 of the mapping test.
  EXPECT_EQ((r.right - 2) % 10, 0);
  // This code asks that keys go to the control instead of being used for moving about in the
  // dialog.
  EXPECT_EQ(SendMessage(XY(), WM_GETDLGCODE, 0, 0), (LRESULT)DLGC_WANTALLKEYS);
  // The fields, sliders and the point follow the plug-in.
  ASSERT_EQ(m_params->put_TimeRatio(0.75), S_OK);
  ASSERT_EQ(m_params->put_Transpose(-0.5), S_OK);
  m_page->SetObjects(1, reinterpret_cast<IUnknown**>(&m_filter));
  EXPECT_EQ(Text(IDC_TIME_EDIT), "75");
  EXPECT_EQ(Text(IDC_PITCH_EDIT), "-0.50");
  // The two halves of the slider have different scales: a quarter below 100 % stands at -50 here,
  // while half above it stands at 50 further down.
  EXPECT_EQ(Item(IDC_TIME_SLIDER)->SendMessage(TBM_GETPOS), -50);
  EXPECT_EQ(Item(IDC_PITCH_SLIDER)->SendMessage(TBM_GETPOS), 3) << "-0.5 x -5, rounded half away from zero";
  // A field typed in puts both values.
  Type(IDC_TIME_EDIT, "150");
  EXPECT_DOUBLE_EQ(Ratio(), 1.5);
  EXPECT_EQ(Item(IDC_TIME_SLIDER)->SendMessage(TBM_GETPOS), 50);
  Type(IDC_PITCH_EDIT, "3.5");
  EXPECT_DOUBLE_EQ(Transpose(), 3.5);
  // A lower bound: two fields were typed in, and the site may be told of a change more often than
  // that.
  EXPECT_GE(m_site.changes, 2);
}

// Starts at the centre, the point (0, 0), and ends three pixels above the lower right corner. That
// is close to the falling diagonal but not on it, so the exact -12 below can only come from the
// snap.
TEST_F(StretchPage, AShiftDragNearTheDiagonalTiesPitchToTime) {
  Open(CLSID_StretchSettingsPage);
  RECT r{};
  GetClientRect(XY(), &r);
  SendMessage(XY(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
  EXPECT_TRUE(GetClipCursor(nullptr)) << "the pointer is confined while dragging";
  SendMessage(XY(), WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(r.right, r.bottom - 3));
  // The release carries MK_SHIFT too, so the point it reports falls under the same snap as the
  // move before it.
  SendMessage(XY(), WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(r.right, r.bottom - 3));
  EXPECT_FALSE(GetClipCursor(nullptr));
  EXPECT_DOUBLE_EQ(Ratio(), 2.0) << "t = 1";
  EXPECT_DOUBLE_EQ(Transpose(), -12.0) << "twice as long, an octave down";
  EXPECT_EQ(Text(IDC_TIME_EDIT), "200");
  EXPECT_EQ(Text(IDC_PITCH_EDIT), "-12.00");
  // Apply on the diagonal keeps duration and pitch together.
  EXPECT_EQ(m_page->Apply(), S_OK);
  EXPECT_DOUBLE_EQ(Ratio(), 2.0);
  // Escape ends a drag as the button would.
  SendMessage(XY(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessage(XY(), WM_KEYDOWN, VK_ESCAPE, 0);
  // The confinement of the pointer and the mouse capture are separate states. Both have to end, or
  // the pointer would stay tied to the control after the drag.
  EXPECT_FALSE(GetClipCursor(nullptr));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(StretchPage, FormantModeHoldsTheTimeAndMovesThePointOnlyUpAndDown) {
  Open(CLSID_StretchSettingsPage);
  ASSERT_EQ(m_params->put_TimeRatio(1.5), S_OK);
  // Algorithm 1 is the formant mode, which goes with a time ratio of 1 alone. The 1.5 put before
  // it makes the conflict that the page has to settle when it is given its objects again.
  ASSERT_EQ(m_params->put_Algorithm(1), S_OK);
  m_page->SetObjects(1, reinterpret_cast<IUnknown**>(&m_filter));
  EXPECT_DOUBLE_EQ(Ratio(), 1.0) << "the page puts the time ratio back to 1";
  EXPECT_FALSE(Item(IDC_TIME_SLIDER)->IsWindowVisible());
  EXPECT_FALSE(Item(IDC_TIME_EDIT)->IsWindowEnabled());
  RECT r{};
  GetClientRect(XY(), &r);
  // The press is near the right edge, which would mean a much longer time if x were free. A
  // quarter of the way down is y = 0.5, about 6 semitones on a scale reaching 12 at the edge; the
  // bound of 5 leaves room for pixel rounding.
  SendMessage(XY(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - 5, r.bottom / 4));
  SendMessage(XY(), WM_LBUTTONUP, 0, MAKELPARAM(r.right - 5, r.bottom / 4));
  EXPECT_DOUBLE_EQ(Ratio(), 1.0);
  EXPECT_GT(Transpose(), 5.0);
  auto* xy = dynamic_cast<CXYCtl*>(CWnd::FromHandle(XY()));
  ASSERT_NE(xy, nullptr);
  EXPECT_EQ(xy->GetX(), 0.0);
}

TEST_F(StretchPage, ApplyBeepsAtAnInvalidTimeAndKeepsTheFocusThere) {
  Open(CLSID_StretchSettingsPage);
  CBeeps beeps;
  // The sink is a local object, so the previous one is kept and put back at the end; otherwise
  // later beeps would go to an object that is gone.
  IBeepSink* old = SetBeepSink(&beeps);
  ShowHost();
  // Setting the text does not leave the field, so Apply is the first to check it. 250 is above the
  // 200 that the drag reaches at the edge.
  Item(IDC_TIME_EDIT)->SetWindowText("250");
  EXPECT_EQ(m_page->Apply(), E_FAIL);
  EXPECT_EQ(beeps.tones, 1);
  QApplication::processEvents();
  EXPECT_EQ(GetFocus(), GetDlgItem(m_wnd, IDC_TIME_EDIT));
  EXPECT_DOUBLE_EQ(Ratio(), 1.0);
  Item(IDC_TIME_EDIT)->SetWindowText("120");
  EXPECT_EQ(m_page->Apply(), S_OK);
  EXPECT_DOUBLE_EQ(Ratio(), 1.2);
  SetBeepSink(old);
}

TEST_F(StretchPage, DrumsShowANoughtCrossfadeOnTheAdvancedPage) {
  Open(CLSID_StretchSettingsPage);
  Select(IDC_MATERIAL, 3);
  int m = 0;
  m_params->get_SourceMaterial(&m);
  EXPECT_EQ(m, 3);
  // The first page is taken down in order: its window goes, then its hold on the filter, then the
  // page. The effect itself lives on, which is how the choice of material reaches the second page.
  ASSERT_EQ(m_page->Deactivate(), S_OK);
  m_page->SetObjects(0, nullptr);
  m_page->Release();
  m_page = nullptr;
  OpenPage(CLSID_StretchAdvancedPage);
  EXPECT_EQ(Text(IDC_CROSSFADE), "0.00");
  EXPECT_EQ(Text(IDC_BLOCK_RATE), "10.00");
  EXPECT_EQ(Text(IDC_OVERLAP), "0.20");
}

// The two pages keep one rule from both ends. The Settings page puts the time ratio back to 1 in
// formant mode, and this page puts the algorithm back to 0 when the ratio is not 1.
TEST_F(StretchPage, AdvancedPutsItsFieldsAndButtonsAndHoldsTheAlgorithmWhileStretching) {
  Open(CLSID_StretchAdvancedPage);
  CBeeps beeps;
  IBeepSink* old = SetBeepSink(&beeps);
  Type(IDC_BLOCK_RATE, "20.5");
  double v = 0;
  m_params->get_BlockRate(&v);
  EXPECT_DOUBLE_EQ(v, 20.5);
  Type(IDC_OVERLAP, "0.6");
  EXPECT_EQ(beeps.tones, 1) << "above 0.49";
  m_params->get_OverlapRatio(&v);
  EXPECT_DOUBLE_EQ(v, 0.2);
  // Left uncommitted on purpose: the effect still holds 0.2 until Apply puts the field along with
  // the rest.
  Item(IDC_OVERLAP)->SetWindowText("0.30");
  Click(IDC_ACCURACY_HIGH, true);
  int x = 0;
  m_params->get_XcorrProc(&x);
  EXPECT_EQ(x, 1);
  Click(IDC_ALGORITHM_FORMANT, true);
  m_params->get_Algorithm(&x);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(m_page->Apply(), S_OK);
  m_params->get_OverlapRatio(&v);
  EXPECT_DOUBLE_EQ(v, 0.3);
  // A stretch other than 1 takes the formant mode away.
  ASSERT_EQ(m_params->put_TimeRatio(1.5), S_OK);
  m_page->SetObjects(1, reinterpret_cast<IUnknown**>(&m_filter));
  m_params->get_Algorithm(&x);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(CWnd::FromHandle(m_wnd)->IsDlgButtonChecked(IDC_ALGORITHM_NORMAL), 1u);
  EXPECT_FALSE(Item(IDC_ALGORITHM_FORMANT)->IsWindowEnabled());
  EXPECT_FALSE(Item(IDC_ALGORITHM_NORMAL)->IsWindowEnabled());
  SetBeepSink(old);
}

TEST_F(StretchPage, ShowingAPageFocusesItsFirstControl) {
  Open(CLSID_StretchSettingsPage);
  const struct {
    const CLSID* page;
    int first, other;
  } pages[] = {{&CLSID_StretchSettingsPage, IDC_MATERIAL, IDC_PITCH_EDIT},
               {&CLSID_StretchAdvancedPage, IDC_BLOCK_RATE, IDC_CROSSFADE}};
  for (const auto& p : pages) {
    if (p.page != &CLSID_StretchSettingsPage) {
      ASSERT_EQ(m_page->Deactivate(), S_OK);
      m_page->SetObjects(0, nullptr);
      m_page->Release();
      m_page = nullptr;
      OpenPage(*p.page);
    }
    ShowHost();
    for (int show : {SW_SHOWNORMAL, SW_SHOW}) {
      // The focus is first moved to another control and checked there, so the test cannot pass on
      // focus left over from opening the page or from the previous show command.
      Item(p.other)->SetFocus();
      QApplication::processEvents();
      ASSERT_EQ(GetFocus(), GetDlgItem(m_wnd, p.other));
      ASSERT_EQ(m_page->Show((UINT)show), S_OK);
      QApplication::processEvents();
      EXPECT_EQ(GetFocus(), GetDlgItem(m_wnd, p.first)) << show;
    }
  }
}

TEST_F(StretchPage, LeavingTheAdvancedPageAppliesWhatItsFieldsHold) {
  Open(CLSID_StretchAdvancedPage);
  // Typed but never left: Deactivate puts it rather than dropping it.
  Item(IDC_BLOCK_RATE)->SetWindowText("25");
  Item(IDC_CROSSFADE)->SetWindowText("0.9");
  double v = 0;
  m_params->get_BlockRate(&v);
  EXPECT_EQ(v, 10.0);
  ASSERT_EQ(m_page->Deactivate(), S_OK);
  m_params->get_BlockRate(&v);
  EXPECT_EQ(v, 25.0);
  m_params->get_CrossfadeRatio(&v);
  EXPECT_DOUBLE_EQ(v, 0.9);
  // The field now shows 25.00 and not the 25 that was typed, so its text was made anew from the
  // effect's value.
  Activate();
  EXPECT_EQ(Text(IDC_BLOCK_RATE), "25.00");
}

TEST_F(StretchPage, BothPagesLookAsTheirReferencesInThePropertyFrame) {
  Open(CLSID_StretchSettingsPage);
  const struct {
    const CLSID* page;
    const char* name;
  } pages[] = {{&CLSID_StretchSettingsPage, "StretchSettings"}, {&CLSID_StretchAdvancedPage, "StretchAdvanced"}};
  for (const auto& p : pages) {
    // The comparison gives an empty string on a match, so this start value makes the test fail if
    // the callback does not run or stops at its ASSERT, which leaves only the lambda.
    std::string result = "not shown";
    ASSERT_EQ(effectpage::InPropertyFrame(m_filter, *p.page,
                                          [&](CPropertySheet*, CWnd* page) {
                                            ASSERT_NE(page, nullptr);
                                            page->RedrawWindow(nullptr, nullptr,
                                                               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                                            // The references exist for single and double pixel
                                            // density, and the screen's ratio chooses between
                                            // them.
                                            const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
                                            result = AfxCompareWithReference(
                                                page->AfxGrab(),
                                                std::string(FM_TEST_DATA_DIR) + "/" + p.name + (doubled ? "@2x.png" : ".png"),
                                                12, 60);
                                          }),
              S_OK);
    EXPECT_EQ(result, "") << p.name;
  }
}

}  // namespace
