// Bandmere's page over the real equaliser, through the plug-in library's
// page wrapper, offscreen: the selector, the knobs and edits of the
// selected band, the kinds, the graph's drags and the preset menu.
#include <gtest/gtest.h>


#include <cmath>
#include <string>
#include <vector>

#include "BandmereRes.h"
#include "CBandmere.h"
#include "EffectPageTest.h"
#include "FrameworkRes.h"
#include "afx/AfxImageCompare.h"

namespace {

// Opens the page over a live effect whose three bands have different gains and frequencies, so the
// text in the edits tells which band is selected. Bands() reads from the effect and not from the
// page, which shows whether a control's change really arrived there.
class BandmerePageTest : public effectpage::EffectPageTest {
 protected:
  void SetUp() override {
    MakeEffect("Bandmere", CLSID_Bandmere);
    ASSERT_EQ(m_filter->QueryInterface(IID_IBandmereParams, (void**)&m_params), S_OK);
    BandmereBands b{};
    const double freq[3] = {200, 1000, 5000}, gain[3] = {3, -6, 9};
    for (int i = 0; i < 3; i++) b.Freq[i] = freq[i], b.Gain[i] = gain[i], b.Q[i] = 3, b.Type[i] = 66;
    // The bands are put before the page opens, so the page's first display must already show them.
    m_params->put_Bands(&b);
    m_params->put_CurrentBand(0);
    OpenPage(CLSID_BandmerePage);
  }
  void TearDown() override {
    // Released before the base class tears down the page and the effect. The pointer is null when
    // SetUp stopped early.
    if (m_params) m_params->Release();
    EffectPageTest::TearDown();
  }
  BandmereBands Bands() {
    BandmereBands b{};
    m_params->get_Bands(&b);
    return b;
  }
  IBandmereParams* m_params = nullptr;
};

TEST_F(BandmerePageTest, TheSelectorKeepsToTheThreeBands) {
  EXPECT_EQ(Text(IDC_SELECTOR), "1");
  EXPECT_EQ(Text(IDC_GAIN_EDIT), "3.0");
  const struct {
    const char* typed;
    const char* shown;
    const char* gain;
  } cases[] = {{"2", "2", "-6.0"}, {"5", "3", "9.0"}, {"0", "1", "3.0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Item(IDC_SELECTOR)->SetWindowText(c.typed);
    SendMessage(m_wnd, WM_COMMAND, MAKEWPARAM(IDC_SELECTOR, EN_CHANGE), (LPARAM)GetDlgItem(m_wnd, IDC_SELECTOR));
    Pump();
    EXPECT_EQ(Text(IDC_SELECTOR), c.shown);
    EXPECT_EQ(Text(IDC_GAIN_EDIT), c.gain);
  }
}

TEST_F(BandmerePageTest, QTypedBelowOneIsOneWhileTheKnobGoesToATenth) {
  Type(IDC_Q_EDIT, "0.5");
  Pump();
  EXPECT_EQ(Text(IDC_Q_EDIT), "1.00");
  EXPECT_EQ(Bands().Q[0], 1);
  // Three minus keys bring the knob from 1 down to 0.1, a value the edit would have raised to 1.
  // The two paths also write their text differently: 1.00 after typing, 0.1 after the knob.
  for (int i = 0; i < 3; i++) Item(IDC_Q)->SendMessage(WM_KEYDOWN, VK_SUBTRACT);
  Pump();
  EXPECT_NEAR(Bands().Q[0], 0.1, 1e-6);
  EXPECT_EQ(Text(IDC_Q_EDIT), "0.1");
  // Out-of-range gains and frequencies are corrected in place.
  Type(IDC_GAIN_EDIT, "30");
  Type(IDC_FREQ_EDIT, "30000");
  Pump();
  // Gain is limited to 24 dB and frequency to half of 44100 Hz. The page rewrites the edit as well
  // as sending the limited value to the effect.
  EXPECT_EQ(Text(IDC_GAIN_EDIT), "24.00");
  EXPECT_EQ(Text(IDC_FREQ_EDIT), "22050.00");
  EXPECT_EQ(Bands().Gain[0], 24);
  EXPECT_EQ(Bands().Freq[0], 22050);
}

TEST_F(BandmerePageTest, TheKnobsFollowAGraphDragAtItsRelease) {
  HWND graph = GetDlgItem(m_wnd, IDC_GRAPH);
  ASSERT_NE(graph, nullptr);
  RECT r{};
  GetClientRect(graph, &r);
  // The graph's plot leaves 10 pixels above and 15 below, and 0 dB lies at its middle.
  const int top = 10, middle = top + (r.bottom - 10 - 15) / 2;
  // Band 1 (1000 Hz) is the middle mark; drag it to the top.
  const double x = 45 + (std::log2(1000.0) - 4) / (std::log2(22050.0) - 4) * (r.right - 55);
  // A press picks the band by its horizontal distance, so mid-height will do although this band
  // stands at -6 dB. Ctrl in the move then keeps the frequency while the gain changes.
  SendMessage(graph, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((int)x, middle));
  SendMessage(graph, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM((int)x, top));
  Pump();
  // Still the gain of the first band: the page moves to the dragged band only when the button is
  // released.
  EXPECT_EQ(Text(IDC_GAIN_EDIT), "3.0") << "not during the drag";
  SendMessage(graph, WM_LBUTTONUP, 0, MAKELPARAM((int)x, top));
  Pump();
  EXPECT_EQ(Text(IDC_SELECTOR), "2");
  EXPECT_EQ(Text(IDC_GAIN_EDIT), "24.0");
  EXPECT_EQ(Bands().Gain[1], 24);
  short band = -1;
  m_params->get_CurrentBand(&band);
  EXPECT_EQ(band, 1);
}

TEST_F(BandmerePageTest, TheKindLampsSetTheSelectedBandsType) {
  const struct {
    int lamp;
    // The repeated last click shows that pressing the lamp already lit leaves the kind as it is.
    double type;
  } clicks[] = {{IDC_HIGH_SHELF, 72}, {IDC_LOW_SHELF, 76}, {IDC_PEAK, 66}, {IDC_PEAK, 66}};
  for (const auto& c : clicks) {
    ClickLamp(c.lamp);
    EXPECT_EQ(Bands().Type[0], c.type);
  }
  ClickLamp(IDC_BYPASS);
  LONG bypass = 0;
  m_params->get_Bypass(&bypass);
  EXPECT_EQ(bypass, 1);
}

TEST_F(BandmerePageTest, TheHumPresetShowsAtOnce) {
  const std::vector<std::string> want = {"popup Presets",       "  32770 Flat response", "  32771 AC Hum Removal",
                                         "  32772 6 dB High pass filter", "  32773 6 dB Low pass filter", "-",
                                         "32768 Help",          "32769 About"};
  EXPECT_EQ(RightClickMenu(100, 100), want);
  // The first call only listed the menu. This one picks its second preset, command 32771.
  RightClickMenu(100, 100, ID_PAGE_PRESET_FIRST + 1);
  EXPECT_EQ(Text(IDC_GAIN_EDIT), "-12.0");
  EXPECT_EQ(Text(IDC_FREQ_EDIT), "60.0");
  EXPECT_EQ(Text(IDC_Q_EDIT), "20.0");
  // The graph shows it: the selected band's navy line runs in to its mark
  // at 60 Hz, a quarter of the plot below the middle.
  HWND graph = GetDlgItem(m_wnd, IDC_GRAPH);
  RECT r{};
  GetClientRect(graph, &r);
  const int Hp = r.bottom - 25, W = r.right - 55;
  // The axis is logarithmic from 16 Hz (log2 is 4) to 22050 Hz, so 60 Hz falls about 18 % of the
  // way across.
  const int x = (int)(45 + (std::log2(60.0) - 4) / (std::log2(22050.0) - 4) * W);
  // The plot's height spans 48 dB, from 24 down to -24, so -12 dB lies three quarters of the way
  // down.
  const int y = (int)(10 + Hp / 2 - Hp * -12.0 / 48);
  const QImage grab = CWnd::FromHandle(graph)->AfxGrab();
  // Eight pixels left of the mark, so that the colour read is the line's and not the mark's.
  EXPECT_EQ(AfxUnitColor(grab, x - 8, y), QColor(0, 0, 128));
}

TEST_F(BandmerePageTest, LooksAsItsReference) { EXPECT_EQ(CompareWithReference("BandmerePage", 80), ""); }

}  // namespace
