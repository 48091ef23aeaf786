// The Faderly control surface's map dialog offscreen: one function per
// column within a track kind, the track range edit, the map kept under
// "FaderlyMappings" (and dropped in part when the aux buses changed), the
// built-in defaults of the free buttons, collapse and expand, and its look.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <utility>
#include <vector>

#include "AfxCtrl.h"
#include "AfxImageCompare.h"
#include "CDialvaneHostApp.h"
#include "CFaderlyMap.h"
#include "CRegKey.h"
#include "DialogTestSupport.h"
#include "FaderlyRes.h"
#include "TestEnv.h"

namespace {
// A catalogue with the built-in commands the free buttons start at and a
// script whose name once made it a default.
struct TestCatalogue : IPanelCommandCatalogue {
  void FillCommandList(CComboBox*, DWORD) override {}
  void GetSelectedCommand(CComboBox*, DWORD*) override {}
  BOOL IsCatalogued(DWORD) override { return TRUE; }
  int Run(DWORD) override { return 0; }
  // The order here differs on purpose from the order the defaults test expects: "Insert Marker"
  // comes before the two bank moves but must land on the fourth button. Defaults picked by list
  // position would therefore fail, as would one that took the script.
  void GetTargets(std::vector<std::pair<CString, DWORD>>& out) override {
    out = {{"- Commands -", 0},          {"RoughMix.KSL", 0x40000001}, {"Insert Marker", 32895},
           {"Move Faderly 8 right", 18010}, {"Move Faderly 8 left", 18011}, {"Big Time", 32886},
           {"Reset", 32822}};
  }
};

// Every test starts with an empty settings store and with the fixture's own command catalogue
// behind the application's static pointer, so no map kept by one test reaches the next.
class FaderlyMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    // This has to come before any CFaderlyMap is built, because constructing one already loads the
    // kept map, as the aux bus test relies on.
    fmtest::ClearSettingsDir();
    previous = CDialvaneHostApp::s_pCatalogue;
    CDialvaneHostApp::s_pCatalogue = &catalogue;
  }
  // The static pointer refers to a member of this fixture, so it must be put back before the
  // fixture is destroyed or it would dangle.
  void TearDown() override { CDialvaneHostApp::s_pCatalogue = previous; }
  // The dialog, shown modeless.
  std::unique_ptr<CFaderlyMap> Open() {
    auto d = std::make_unique<CFaderlyMap>();
    EXPECT_TRUE(d->Create(IDD_FADERLY));
    d->ShowWindow(SW_SHOW);
    AfxPumpMessages();
    return d;
  }
  static CComboBox* Combo(CFaderlyMap* d, int id) { return static_cast<CComboBox*>(d->GetDlgItem(id)); }
  static void Choose(CFaderlyMap* d, int id, int index) {
    Combo(d, id)->SetCurSel(index);
    // SetCurSel sends no notification of its own, so the message a user's choice would cause is
    // sent by hand; without it the dialog would never apply the one-function rule.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)Combo(d, id)->m_hWnd);
  }
  static std::string TrackText(CFaderlyMap* d) {
    CString s;
    d->GetDlgItemText(IDC_FADERLY_TRACKS, s);
    return s.GetString();
  }
  TestCatalogue catalogue;
  IPanelCommandCatalogue* previous = nullptr;
};
}  // namespace

TEST_F(FaderlyMapTest, AFunctionHoldsOnlyOneControlOfAKind) {
  auto d = Open();
  // MIDI lower holds Pan (2) by default; Pan for the upper turns it to None.
  ASSERT_EQ(d->GetSelection(1), 2);
  // The cases build on each other in one dialog. After the first, the MIDI upper knob (row 0)
  // holds 2 and the lower (row 1) drops to 0, while audio row 5 keeps its own 2, since the rule
  // stops at the track kind. The second case then moves 2 from row 0 to the fader, row 3.
  struct Case {
    int control, index;
    std::vector<std::pair<int, int>> rows;  // (row, selection) afterwards
  } cases[] = {
      {IDC_FADERLY_MIDI_UPPER, 2, {{0, 2}, {1, 0}, {3, 1}, {5, 2}}},
      {IDC_FADERLY_MIDI_FADER, 2, {{0, 0}, {3, 2}}},            // the fader takes Pan from the upper
      {IDC_FADERLY_AUDIO_UPPER, 1, {{4, 1}, {7, 0}, {3, 2}}},    // audio Level: the audio fader goes
      {IDC_FADERLY_AUDIO_BUTTON, 1, {{6, 1}}},                   // Mute again: nothing else holds it
  };
  for (const Case& c : cases) {
    Choose(d.get(), c.control, c.index);
    for (auto [row, sel] : c.rows) {
      EXPECT_EQ(d->GetSelection(row), sel) << "row " << row << " after " << c.control;
      // The row that lost its function was not touched by the test, so its list box must have been
      // updated by the dialog to agree with the stored selection.
      EXPECT_EQ(Combo(d.get(), d->GetRow(row).control)->GetCurSel(), sel) << "row " << row;
    }
  }
}

TEST_F(FaderlyMapTest, TheTrackEditShowsEightTracksFromItsNumber) {
  auto d = Open();
  EXPECT_EQ(TrackText(d.get()), "1 - 8");
  struct Case {
    const char* typed;
    int value;
    // The highest start is 249, as 249 + 7 = 256; 250 would end at 257 and falls back to 1, like 0
    // and 300. "9 - 16" shows that the field accepts its own display format.
    const char* shown;
  } cases[] = {{"17", 17, "17 - 24"}, {"300", 1, "1 - 8"}, {"249", 249, "249 - 256"}, {"0", 1, "1 - 8"},
               {"250", 1, "1 - 8"}, {"9 - 16", 9, "9 - 16"}};
  for (const Case& c : cases) {
    d->SetDlgItemText(IDC_FADERLY_TRACKS, c.typed);
    // Setting the text moves no focus, so the notification that makes the dialog read the edit is
    // sent explicitly.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FADERLY_TRACKS, EN_KILLFOCUS), 0);
    EXPECT_EQ(d->GetTracks().m_nValue, c.value) << c.typed;
    EXPECT_EQ(TrackText(d.get()), c.shown) << c.typed;
  }
  // The typed value itself: digits only, the leading number, steps of 1 and 8.
  CPropFaderlyTrack t;
  EXPECT_TRUE(t.IsValidChar('7'));
  EXPECT_FALSE(t.IsValidChar('-'));
  EXPECT_TRUE(t.FromString(" 33 - 40", nullptr));
  EXPECT_EQ(t.m_nValue, 33);
  EXPECT_FALSE(t.FromString("300", nullptr));
  EXPECT_FALSE(t.FromString("x", nullptr));
  // The two refused strings left the value from " 33 - 40" in place. The steps below then go 33 +
  // 8 = 41 and 41 - 1 = 40.
  EXPECT_EQ(t.m_nValue, 33);
  t.Step(']', nullptr);
  EXPECT_EQ(t.m_nValue, 41);
  t.Step('-', nullptr);
  EXPECT_EQ(t.m_nValue, 40);
}

TEST_F(FaderlyMapTest, TheMapComesBackFromTheRegistryAndOnlyBuiltInsAreDefaults) {
  {
    CFaderlyMap fresh;
    EXPECT_FALSE(fresh.ReadSettings()) << "nothing kept yet";
    // The free buttons: the bank moves, Big Time, Insert Marker, Reset; the
    // script is never a default.
    const DWORD want[5] = {18010, 18011, 32886, 32895, 32822};
    for (int b = 0; b < 5; ++b) EXPECT_EQ((DWORD)fresh.GetFunctionCode(CFaderlyMap::kFirstBinding + b), want[b]) << b;
  }
  auto d = Open();
  Choose(d.get(), IDC_FADERLY_MASTER_UPPER, 20);
  Choose(d.get(), IDC_FADERLY_BINDING1, 1);
  Choose(d.get(), IDC_FADERLY_JOG, 5);
  d->SetDlgItemText(IDC_FADERLY_TRACKS, "33");
  d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FADERLY_TRACKS, EN_KILLFOCUS), 0);
  dlgtest::Press(d.get(), IDC_FADERLY_CLOSE);
  std::vector<int> kept;
  // The selections are copied while the dialog object is still at hand, to be compared with a
  // second object that knows only what was stored.
  for (int i = 0; i < CFaderlyMap::kRows; ++i) kept.push_back(d->GetSelection(i));
  d->DestroyWindow();
  CFaderlyMap again;
  EXPECT_TRUE(again.ReadSettings());
  for (int i = 0; i < CFaderlyMap::kRows; ++i) EXPECT_EQ(again.GetSelection(i), kept[(size_t)i]) << i;
  EXPECT_EQ(again.GetSelection(8), 20);
  EXPECT_EQ(again.GetTracks().m_nValue, 33);
  CRegKey key(CFaderlyMap::kKey, FALSE, REGHIVE_CURRENT_USER);
  ASSERT_TRUE(key.IsOpen());
  // The second argument is what a missing value reads as, so a result other than 0xDEAD shows that
  // the name was really written.
  for (const char* name : {"Num Aux Tracks", "Reduced", "Track Selection", "LastX", "LastY", "PV_MAINS"})
    EXPECT_NE(key.GetDword(name, 0xDEAD), 0xDEADu) << name;
}

TEST_F(FaderlyMapTest, AnotherAuxBusCountDropsTheMainStripsChoices) {
  {
    CRegKey key(CFaderlyMap::kKey, TRUE, REGHIVE_CURRENT_USER);
    key.SetDword("Num Aux Tracks", 5);
    // All four rows get 4, which is neither None nor the fader's fallback of 1, so a choice that
    // survived by mistake would show.
    for (const char* name : {"PV_MASTER_UPPER_KNOB", "PV_MASTER_LOWER_KNOB", "PV_MASTER_BUTTON", "PV_MASTER_FADER"})
      key.SetDword(name, 4);
    key.SetDword("PV_MIDI_UPPER_KNOB", 3);
    key.SetDword("PV_PORT", 999);
  }
  CFaderlyMap d;
  // The test rests on the stored count differing from the program's; were they equal, nothing
  // would have to be dropped.
  ASSERT_NE(d.GetAuxCount(), 5);
  EXPECT_EQ(d.GetSelection(8), 0);
  EXPECT_EQ(d.GetSelection(9), 0);
  EXPECT_EQ(d.GetSelection(10), 0);
  EXPECT_EQ(d.GetSelection(11), 1);
  EXPECT_EQ(d.GetSelection(0), 3) << "other rows keep theirs";
  EXPECT_EQ(d.GetSelection(CFaderlyMap::kPortRow), 0) << "a port the program has not";
}

TEST_F(FaderlyMapTest, CollapseKeepsTheTopRowAndTheSurfaceCallbacksCheckTheirCodes) {
  auto d = Open();
  CRect full;
  d->GetWindowRect(&full);
  CWnd* monitor = d->GetDlgItem(IDC_FADERLY_MONITOR);
  EXPECT_TRUE(monitor->IsWindowVisible());
  dlgtest::Press(d.get(), IDC_FADERLY_COLLAPSE);
  EXPECT_TRUE(d->IsReduced());
  CString text;
  d->GetDlgItem(IDC_FADERLY_COLLAPSE)->GetWindowText(text);
  EXPECT_STREQ(text.GetString(), "&Expand");
  EXPECT_FALSE(monitor->IsWindowVisible());
  EXPECT_FALSE(d->GetDlgItem(IDC_FADERLY_MIDI_UPPER)->IsWindowVisible());
  EXPECT_TRUE(d->GetDlgItem(IDC_FADERLY_TRACKS)->IsWindowVisible());
  EXPECT_TRUE(d->GetDlgItem(IDC_FADERLY_CLOSE_SMALL)->IsWindowVisible());
  CRect small;
  d->GetWindowRect(&small);
  EXPECT_LT(small.Height(), full.Height());
  dlgtest::Press(d.get(), IDC_FADERLY_COLLAPSE);
  EXPECT_FALSE(d->IsReduced());
  d->GetDlgItem(IDC_FADERLY_COLLAPSE)->GetWindowText(text);
  EXPECT_STREQ(text.GetString(), "Collaps&e");
  EXPECT_TRUE(monitor->IsWindowVisible());
  // These codes and the refused ones below probe the edges: 3500 to 3507 is accepted with 3499 and
  // 3508 just outside, and 4503 is accepted while 4502 is not. The remainder gives each code its
  // own position: 0, 7 and 3.
  for (int code : {3500, 3507, 4503}) {
    // Starting at -1 tells a position of 0, expected for code 3500, from a call that wrote
    // nothing.
    int pos = -1;
    EXPECT_TRUE(d->SetFaderPosition(code, code % 100));
    EXPECT_TRUE(d->GetFaderPosition(code, &pos));
    EXPECT_EQ(pos, code % 100);
  }
  for (int code : {3499, 3508, 4502}) {
    int pos = -1;
    EXPECT_FALSE(d->SetFaderPosition(code, 1)) << code;
    EXPECT_FALSE(d->GetFaderPosition(code, &pos)) << code;
  }
  EXPECT_EQ(d->GetBounceWindow(), 500);
}

// Against its reference; at QT_SCALE_FACTOR=2 against the "@2x" one.
TEST_F(FaderlyMapTest, TheDialogMatchesItsReference) {
  auto d = Open();
  // A full repaint is forced and the queue emptied before the grab, so the picture holds no stale
  // or half-drawn controls.
  d->Invalidate(TRUE);
  d->UpdateWindow();
  AfxPumpMessages();
  const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
  // The comparison returns an empty string on a match and otherwise a text, which the failure
  // message then shows.
  EXPECT_EQ(AfxCompareWithReference(d->AfxGrab(), std::string(FM_TEST_DATA_DIR) + (doubled ? "/faderly@2x.png" : "/faderly.png"),
                                    16, 80),
            "");
}
