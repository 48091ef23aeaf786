// Hallmere's page over the real reverb, through the plug-in library's page
// wrapper, offscreen: what the user does with its knobs, edit boxes and
// lamps reaches the reverb as the page's rules say.
#include <gtest/gtest.h>


#include <cstdlib>
#include <fstream>
#include <string>

#include "CHallmere.h"
#include "EffectPageTest.h"
#include "FrameworkRes.h"
#include "HallmereRes.h"
#include "TestEnv.h"
#include "afx/AfxImageCompare.h"
#include "afx/AfxPropFrame.h"
#include "afx/AfxShell.h"
#include "afx/CDialog.h"
#include "afx/CPropertySheet.h"

namespace {

// Holds the reverb's parameter interface beside the page under test, so a test can compare what
// the boxes show with what the reverb has stored.
class HallmerePageTest : public effectpage::EffectPageTest {
 protected:
  // The base class makes the filter first; the parameters are then asked of that same object.
  // Fixed values matter because the tests work out their results from them, such as a decay of 1.5
  // dragged up to 3.9.
  void SetUp() override {
    MakeEffect("Hallmere", CLSID_Hallmere);
    ASSERT_EQ(m_filter->QueryInterface(IID_IHallmereParams, (void**)&m_params), S_OK);
    // A known start: mixes at a half, sparse echo, filters off, no link.
    m_params->put_DryMix(0.5);
    m_params->put_WetMix(0.5);
    m_params->put_Decay(1.5);
    m_params->put_HighPassFreq(100);
    m_params->put_LowPassFreq(8000);
    m_params->put_EarlyReflections(0);
    m_params->put_Link(0);
    m_params->put_LinkMirror(0);
    m_params->put_Bypass(0);
  }
  void TearDown() override {
    // Given back before the base class cleans up the filter it belongs to. The pointer is still
    // null if SetUp stopped before the query succeeded.
    if (m_params) m_params->Release();
    EffectPageTest::TearDown();
  }
  // Reads one parameter through a pointer to its getter, so a table of cases can name the getter.
  // The result starts at -1, which no test expects, so a getter that writes nothing fails the
  // comparison.
  double Get(HRESULT (IHallmereParams::*get)(double*)) {
    double v = -1;
    (m_params->*get)(&v);
    return v;
  }
  LONG GetInt(HRESULT (IHallmereParams::*get)(LONG*)) {
    LONG v = -1;
    (m_params->*get)(&v);
    return v;
  }
  IHallmereParams* m_params = nullptr;
};

TEST_F(HallmerePageTest, ShowsTheReverbsValuesInItsBoxes) {
  OpenPage(CLSID_HallmerePage);

  EXPECT_EQ(Text(IDC_DRY_EDIT), "0.50");
  EXPECT_EQ(Text(IDC_WET_EDIT), "0.50");
  EXPECT_EQ(Text(IDC_DECAY_EDIT), "1.50");
  EXPECT_EQ(Text(IDC_HIGHPASS_EDIT), "100.00");
  EXPECT_EQ(Text(IDC_LOWPASS_EDIT), "8000.00");
  // The labels and knobs stand where the placeholders were.
  for (int placeholder : {IDC_PH_DRY, IDC_PH_WET, IDC_PH_DECAY, IDC_PH_SPARSE, IDC_PH_LINK, IDC_PH_BYPASS})
    EXPECT_EQ(GetDlgItem(m_wnd, placeholder), nullptr) << placeholder;
  // Relies on the control ids running without a break from IDC_SPARSE to IDC_LOWPASS_EDIT, except
  // for 2036, which is skipped.
  for (int id = IDC_SPARSE; id <= IDC_LOWPASS_EDIT; id++)
    if (id != 2036) {
      EXPECT_NE(GetDlgItem(m_wnd, id), nullptr) << id;
    }
  char cls[32] = {0};
  GetClassName(GetDlgItem(m_wnd, IDC_DRY), cls, sizeof cls);
  EXPECT_STREQ(cls, "KN:MFC_Knob");
  // Two characters: the ampersand that marks the accelerator, and the W.
  EXPECT_EQ(Item(IDC_WET)->GetWindowTextLength(), 2);
  EXPECT_EQ(Text(IDC_WET), "&W") << "the label's accelerator reaches the knob";
}

TEST_F(HallmerePageTest, EditBoxesAreCorrectedIntoTheKnobsRange) {
  OpenPage(CLSID_HallmerePage);
  const struct {
    int edit;
    const char* typed;
    const char* shown;
    HRESULT (IHallmereParams::*get)(double*);
    double stored;
  } cases[] = {
      {IDC_LOWPASS_EDIT, "20000", "16000.00", &IHallmereParams::get_LowPassFreq, 16000},
      {IDC_HIGHPASS_EDIT, "3", "16.00", &IHallmereParams::get_HighPassFreq, 16},
      {IDC_DECAY_EDIT, "9.5", "5.00", &IHallmereParams::get_Decay, 5},
      {IDC_DECAY_EDIT, "2.25", "2.25", &IHallmereParams::get_Decay, 2.25},
      {IDC_WET_EDIT, "0.3", "0.30", &IHallmereParams::get_WetMix, 0.3},
      {IDC_DRY_EDIT, "abc", "0.00", &IHallmereParams::get_DryMix, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.edit, c.typed);
    Pump();
    EXPECT_EQ(Text(c.edit), c.shown);
    EXPECT_NEAR(Get(c.get), c.stored, 1e-6);
  }
  EXPECT_GE(m_site.changes, 1) << "every committed change marks the page dirty";
}

// While linked, dry and wet are kept at a sum of 1, whichever of the two the user changes.
TEST_F(HallmerePageTest, LinkedMixesAddUpToOne) {
  OpenPage(CLSID_HallmerePage);
  ClickLamp(IDC_LINK);
  EXPECT_EQ(GetInt(&IHallmereParams::get_Link), 1);
  EXPECT_EQ(GetInt(&IHallmereParams::get_LinkMirror), 1);
  // Wet follows as 1 - 0.3 = 0.7, in its box and in the reverb.
  Type(IDC_DRY_EDIT, "0.3");
  Pump();
  EXPECT_EQ(Text(IDC_WET_EDIT), "0.70");
  EXPECT_NEAR(Get(&IHallmereParams::get_WetMix), 0.7, 1e-6);
  // A drag of the wet knob carries dry the other way; the reverb hears of
  // it at the release.
  DragKnob(IDC_WET, -40, false);
  EXPECT_EQ(Text(IDC_WET_EDIT), "0.50");
  EXPECT_EQ(Text(IDC_DRY_EDIT), "0.50");
  EXPECT_NEAR(Get(&IHallmereParams::get_WetMix), 0.7, 1e-6) << "not before the release";
  ReleaseKnob(IDC_WET);
  EXPECT_NEAR(Get(&IHallmereParams::get_WetMix), 0.5, 1e-6);
  EXPECT_NEAR(Get(&IHallmereParams::get_DryMix), 0.5, 1e-6);
  // Unlinked, dry moves alone.
  ClickLamp(IDC_LINK);
  Type(IDC_DRY_EDIT, "0.9");
  Pump();
  EXPECT_EQ(Text(IDC_WET_EDIT), "0.50");
}

// The two filter corners may not be stored equal: with both boxes at 1000 the reverb gets 1000 for
// the high pass and 1001 for the low pass.
TEST_F(HallmerePageTest, EqualCornersWriteTheLowPassAHertzHigher) {
  OpenPage(CLSID_HallmerePage);
  Type(IDC_HIGHPASS_EDIT, "1000");
  Type(IDC_LOWPASS_EDIT, "1000");
  Pump();
  EXPECT_EQ(Get(&IHallmereParams::get_HighPassFreq), 1000);
  EXPECT_EQ(Get(&IHallmereParams::get_LowPassFreq), 1001);
}

TEST_F(HallmerePageTest, TheEchoLampsAreRadioButtons) {
  OpenPage(CLSID_HallmerePage);
  const struct {
    int lamp;
    // Dense and sparse are each clicked twice in a row: a second click on a lit lamp must leave it
    // lit, where an ordinary switch would go off.
    double early;
  } clicks[] = {{IDC_SPARSE, 0}, {IDC_DENSE, 1}, {IDC_DENSE, 1}, {IDC_NONE, 2}, {IDC_SPARSE, 0}, {IDC_SPARSE, 0}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.lamp);
    ClickLamp(c.lamp);
    EXPECT_EQ(Get(&IHallmereParams::get_EarlyReflections), c.early) << "the clicked lamp is lit, the others not";
  }
  ClickLamp(IDC_BYPASS);
  EXPECT_EQ(GetInt(&IHallmereParams::get_Bypass), 1);
  // The filter lamps are separate switches, so lighting one leaves the other dark.
  ClickLamp(IDC_HIGHPASS_ON);
  EXPECT_EQ(GetInt(&IHallmereParams::get_HighPassActive), 1);
  EXPECT_EQ(GetInt(&IHallmereParams::get_LowPassActive), 0);
}

TEST_F(HallmerePageTest, KnobsWriteAtTheirRelease) {
  OpenPage(CLSID_HallmerePage);
  // 100 pixels at 0.005 of the range each give 0.5 * 4.8 = 2.4, and 1.5 + 2.4 = 3.9. The box
  // follows during the drag while the reverb stays at 1.5.
  DragKnob(IDC_DECAY, 100, false);   // half of 0.2 .. 5 up from 1.5
  EXPECT_EQ(Text(IDC_DECAY_EDIT), "3.90");
  EXPECT_EQ(Get(&IHallmereParams::get_Decay), 1.5);
  ReleaseKnob(IDC_DECAY);
  EXPECT_NEAR(Get(&IHallmereParams::get_Decay), 3.9, 1e-6);
  // The keys step the knob as well.
  Item(IDC_DECAY)->SendMessage(WM_KEYDOWN, VK_OEM_4);
  Pump();
  // One key press steps down a tenth of the range: 3.90 - 0.48 = 3.42.
  EXPECT_EQ(Text(IDC_DECAY_EDIT), "3.42");
}

TEST_F(HallmerePageTest, DoubleClickOpensTheAboutBoxAndF1TheShippedHelp) {
  OpenPage(CLSID_HallmerePage);
  UINT shown = 0;
  // The hook notes which dialog opened and ends it at once; otherwise the modal loop would wait
  // for a user. It is removed right after, so that it can't close later dialogs.
  CDialog::SetModalHook([&](CDialog* d) {
    shown = d->m_nTemplateId;
    d->EndDialog(IDOK);
  });
  SendMessage(m_wnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(300, 200));
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(shown, (UINT)IDD_ABOUTBOX);

  // Without a help page in the data folder F1 opens nothing.
  const std::string data = fmtest::MakeTempDir("data");
  setenv("FRETMORA_DATA_DIR", data.c_str(), 1);
  // The last request is remembered across calls, so "nothing opened" can only be seen as no change
  // from this value.
  const std::string before = AfxLastDesktopRequest();
  Item(IDC_DECAY)->SendMessage(WM_KEYDOWN, VK_F1);
  EXPECT_EQ(AfxLastDesktopRequest(), before);
  std::ofstream(data + "/HALLMERE.html") << "<html><body>Hallmere</body></html>";
  Item(IDC_DECAY)->SendMessage(WM_KEYDOWN, VK_F1);
  // Unset before the check, so that tests run later in this process don't look for their data in
  // the temporary folder.
  unsetenv("FRETMORA_DATA_DIR");
  EXPECT_NE(AfxLastDesktopRequest().find("HALLMERE.html"), std::string::npos) << AfxLastDesktopRequest();
}

TEST_F(HallmerePageTest, LooksAsItsReference) {
  OpenPage(CLSID_HallmerePage);
  // An empty result means that the page matches its reference picture; any other text is shown as
  // the failure.
  EXPECT_EQ(CompareWithReference("HallmerePage"), "");
}

// Opens the page once as on a display of 8 bits and once of 32, and looks at a pixel near the
// bottom right corner, where a gradient has moved furthest from the plain face colour.
TEST_F(HallmerePageTest, AnEightBitDisplayGetsAFlatBackground) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int bits : {8, 32}) {
    SCOPED_TRACE(bits);
    AfxSetDisplayBitsPerPixel(bits);
    OpenPage(CLSID_HallmerePage);
    // Put back before the page is painted for the check, so the flat background must come from a
    // choice made while the page opened.
    AfxSetDisplayBitsPerPixel(0);
    CWnd* page = CWnd::FromHandle(m_wnd);
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const QImage grab = page->AfxGrab();
    const QSize size = AfxUnitSize(grab);
    const QColor bottom = AfxUnitColor(grab, size.width() - 2, size.height() - 2);
    if (bits == 8) {
      EXPECT_EQ(bottom, QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    } else {
      // The foot must be clearly darker than the face: for a face with red 200 it has to stay
      // below 170.
      EXPECT_LT(bottom.red(), GetRValue(face) * 0.85) << "the gradient's foot";
    }
    // Each round opens a new page and host, so the old pair is taken down here, the page before
    // its window. The pointers are nulled so that neither the next round nor TearDown meets a
    // stale one.
    m_page->Deactivate();
    m_page->SetObjects(0, nullptr);
    m_page->Release();
    m_page = nullptr;
    CWnd::FromHandle(m_host)->DestroyWindow();
    m_host = nullptr;
  }
}

TEST_F(HallmerePageTest, RunsInThePropertyFrame) {
  bool seen = false;
  CSize frameSize(0, 0);
  EXPECT_EQ(effectpage::InPropertyFrame(m_filter, CLSID_HallmerePage,
                                        [&](CPropertySheet* s, CWnd* page) {
                                          // A failed ASSERT leaves just this lambda and not the
                                          // test, which is why seen is set after both of them and
                                          // checked outside.
                                          ASSERT_NE(page, nullptr);
                                          CRect fr;
                                          s->GetActivePage()->GetClientRect(&fr);
                                          frameSize = fr.Size();
                                          HWND knob = GetDlgItem(*page, IDC_DRY);
                                          ASSERT_NE(knob, nullptr);
                                          seen = true;
                                          effectpage::DragKnobUp(knob, 6);
                                        }),
            S_OK);
  EXPECT_TRUE(seen);
  // The 6 stands for 60 pixels, so dry goes from 0.5 to 0.5 + 60 * 0.005 = 0.8.
  EXPECT_NEAR(Get(&IHallmereParams::get_DryMix), 0.8, 1e-6) << "the drag reached the reverb";
  EXPECT_GE(frameSize.cx, 345) << "the frame's page holds the whole template";
  EXPECT_GE(frameSize.cy, 258);
}

}  // namespace
