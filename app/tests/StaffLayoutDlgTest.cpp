// Staff View Layout on the staff tools' fixture line: clefs and splits per
// track, the percussion maps that go with them, the split pitch, the
// tablature switch, the fonts, the display switches the command takes on
// Close, and the tracks' changes as one undoable step.
#include <gtest/gtest.h>

#include "AfxCtrl.h"
#include "AfxFontDialog.h"
#include "AfxImageCompare.h"
#include "CDC.h"
#include "CPitchStr.h"
#include "CStaffDoc.h"
#include "CStaffLayoutDlg.h"
#include "CTabPropSheetDlg.h"
#include "CTrackTuning.h"
#include "EditCmdRes.h"
#include "GuitarRes.h"
#include "DialogTestSupport.h"
#include "StaffLayoutRes.h"
#include "StaffToolsTestSupport.h"

using namespace stafftoolstest;

namespace {

class StaffLayoutDlgTest : public StaffToolsTest {
 protected:
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    AfxSetChooseFontHook(nullptr);
    StaffToolsTest::TearDown();
  }
  // Runs the command with the hook inside the dialog; its result.
  int Run(std::function<void(CDialog*)> body, int nEnd = IDOK) {
    CDialog::SetModalHook([&](CDialog* d) {
      body(d);
      if (nEnd == IDOK) dlgtest::Press(d, IDOK);
      else d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    return m_view->RunStaffLayoutDialog();
  }
  static void SelectTrack(CDialog* d, int row) {
    auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_STAFF_LAYOUT_TRACKS));
    list->SetCurSel(row);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_LAYOUT_TRACKS, LBN_SELCHANGE), (LPARAM)list->m_hWnd);
  }
  static void ChooseClef(CDialog* d, int nIndex) {
    auto* box = static_cast<CComboBox*>(d->GetDlgItem(IDC_STAFF_LAYOUT_CLEF));
    box->SetCurSel(nIndex);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_LAYOUT_CLEF, CBN_SELCHANGE), (LPARAM)box->m_hWnd);
  }
  static int ShownClef(CDialog* d) {
    return static_cast<CComboBox*>(d->GetDlgItem(IDC_STAFF_LAYOUT_CLEF))->GetCurSel();
  }
  static BOOL Enabled(CDialog* d, int id) { return d->GetDlgItem(id)->IsWindowEnabled(); }
  // The staves as (first staff, split) per header, and the staff count.
  std::vector<std::pair<int, int>> Headers() const {
    std::vector<std::pair<int, int>> v;
    for (int h = 0; h < m_view->m_nHeaders; h++)
      v.push_back({m_view->m_Headers[h].nFirstStaff, m_view->m_Headers[h].nSplit});
    return v;
  }
};

TEST_F(StaffLayoutDlgTest, TheListAndClefBoxShowEachTracksStaff) {
  Track(kPiano)->m_strName = "Piano";
  m_view->RebuildStaves();
  std::vector<std::string> rows;
  std::vector<int> clefs, split, perc, tab;
  Run([&](CDialog* d) {
    auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_STAFF_LAYOUT_TRACKS));
    for (int i = 0; i < list->GetCount(); i++) {
      CString s;
      list->GetText(i, s);
      rows.push_back(std::string(s));
      SelectTrack(d, i);
      clefs.push_back(ShownClef(d));
      split.push_back(Enabled(d, IDC_STAFF_LAYOUT_SPLIT));
      perc.push_back(Enabled(d, IDC_STAFF_LAYOUT_PERCUSSION));
      tab.push_back(Enabled(d, IDC_STAFF_LAYOUT_TABLATURE) * 2 + (int)d->IsDlgButtonChecked(IDC_STAFF_LAYOUT_TABLATURE));
    }
  });
  EXPECT_EQ(rows, (std::vector<std::string>{"Untitled -- 1", "Piano", "Untitled -- 3", "Untitled -- 4"}));
  EXPECT_EQ(clefs, (std::vector<int>{CStaffLayoutDlg::ClefTreble, CStaffLayoutDlg::ClefSplit,
                                     CStaffLayoutDlg::ClefPercussion, CStaffLayoutDlg::ClefOctaveTreble}));
  EXPECT_EQ(split, (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(tab, (std::vector<int>{2, 0, 0, 3}));  // enabled; checked
}

TEST_F(StaffLayoutDlgTest, ChoosingTheSplitAgainForASplitTrackChangesNothing) {
  const auto headers = Headers();
  const LONGLONG stored = Track(kPiano)->m_nClef;
  const int steps = Steps();
  EXPECT_EQ(1, Run([&](CDialog* d) {
    SelectTrack(d, 1);
    ChooseClef(d, CStaffLayoutDlg::ClefSplit);
  }));
  EXPECT_EQ(Headers(), headers);
  EXPECT_EQ(Track(kPiano)->m_nClef, stored);
  EXPECT_EQ(Steps(), steps);
}

// Bass for the split pair: its second staff goes, the later tracks move up
// one staff; undo brings the pair back, redo takes it away again.
TEST_F(StaffLayoutDlgTest, BassOnASplitTrackRemovesItsSecondStaffAsOneStep) {
  const auto headers = Headers();
  ASSERT_EQ(headers, (std::vector<std::pair<int, int>>{{0, 0}, {1, 60}, {3, 0}, {4, 0}}));
  const int steps = Steps();
  Run([&](CDialog* d) {
    SelectTrack(d, 1);
    ChooseClef(d, CStaffLayoutDlg::ClefBass);
    EXPECT_EQ(ShownClef(d), CStaffLayoutDlg::ClefBass);
    EXPECT_FALSE(Enabled(d, IDC_STAFF_LAYOUT_SPLIT));
  });
  EXPECT_EQ(Headers(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(m_view->m_nStaves, 4);
  EXPECT_EQ(m_view->m_Staves[1].nClef, CLEF_BASS);
  EXPECT_EQ(m_view->m_Staves[1].nTopStep, 33);
  EXPECT_EQ(Track(kPiano)->m_nClef, CLEF_BASS);
  EXPECT_TRUE(m_doc->IsModified());
  ASSERT_EQ(Steps(), steps + 1);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Headers(), headers);
  EXPECT_EQ(m_view->m_nStaves, 5);
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  EXPECT_EQ(m_view->m_nStaves, 4);
  EXPECT_EQ(Track(kPiano)->m_nClef, CLEF_BASS);
}

TEST_F(StaffLayoutDlgTest, TrebleBassSplitsATrackAtMiddleC) {
  Run([&](CDialog* d) {
    SelectTrack(d, 0);
    ChooseClef(d, CStaffLayoutDlg::ClefSplit);
    EXPECT_TRUE(Enabled(d, IDC_STAFF_LAYOUT_SPLIT));
  });
  EXPECT_EQ(Headers(), (std::vector<std::pair<int, int>>{{0, 60}, {2, 60}, {4, 0}, {5, 0}}));
  EXPECT_EQ(m_view->m_Staves[0].nClef, CLEF_TREBLE);
  EXPECT_EQ(m_view->m_Staves[1].nClef, CLEF_BASS);
  EXPECT_EQ(Track(kTreble)->m_nClef, (LONGLONG)(((ULONGLONG)60 << 32) | (DWORD)(LONG)CLEF_AUTOMATIC));
}

// 24 staves already: a split would need a 25th.
TEST_F(StaffLayoutDlgTest, ATwentyFifthStaffIsRefused) {
  std::vector<int> tracks;
  for (int n = 0; n < 22; n++) {
    tracks.push_back(10 + n);
    Track(10 + n)->m_nClef = CLEF_TREBLE;
  }
  tracks.push_back(kPiano);  // two staves: 24
  CStaffView* v = staffviewtest::StaffViewTest::OpenOn(m_doc, tracks, 900, 400);
  ASSERT_NE(nullptr, v);
  ASSERT_EQ(v->m_nStaves, 24);
  AfxClearMessageBoxLog();
  std::string text;
  CDialog::SetModalHook([&](CDialog* d) {
    SelectTrack(d, 1);  // track 10 (the piano pair comes first)
    ChooseClef(d, CStaffLayoutDlg::ClefSplit);
    EXPECT_EQ(ShownClef(d), CStaffLayoutDlg::ClefTreble);
    dlgtest::Press(d, IDOK);
  });
  v->RunStaffLayoutDialog();
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Exceeded max # of staves (24)");
  EXPECT_EQ(v->m_nStaves, 24);
  EXPECT_EQ(Track(10)->m_nClef, CLEF_TREBLE);
}

// A customised drum map goes with Treble; Percussion brings the full
// default map, Percussion Line the one-line map.
TEST_F(StaffLayoutDlgTest, PercussionMapsFollowTheClef) {
  CPercussionMap* custom = CreateDefaultPercussionMap(5);
  custom->RemoveBinding(38);
  Track(kDrums)->SetPercMap(custom);
  Run([&](CDialog* d) {
    SelectTrack(d, 2);
    ChooseClef(d, CStaffLayoutDlg::ClefTreble);
  });
  EXPECT_EQ(Track(kDrums)->m_pPercMap, nullptr);
  EXPECT_EQ(Track(kDrums)->m_nClef, CLEF_TREBLE);
  Run([&](CDialog* d) {
    SelectTrack(d, 2);
    ChooseClef(d, CStaffLayoutDlg::ClefPercussion);
    EXPECT_FALSE(Enabled(d, IDC_STAFF_LAYOUT_TABLATURE));
  });
  ASSERT_NE(Track(kDrums)->m_pPercMap, nullptr);
  EXPECT_EQ(Track(kDrums)->m_pPercMap->GetCount(), 21);
  int head = -1, artic = -1;
  BOOL circled = TRUE;
  EXPECT_EQ(Track(kDrums)->m_pPercMap->GetBinding(38, &head, &artic, &circled), 72);
  EXPECT_EQ(m_view->m_Staves[FirstStaff(kDrums)].nClef, CLEF_PERC_FIVE_LINE);
  Run([&](CDialog* d) {
    SelectTrack(d, 2);
    ChooseClef(d, CStaffLayoutDlg::ClefPercussionLine);
  });
  ASSERT_NE(Track(kDrums)->m_pPercMap, nullptr);
  EXPECT_EQ(Track(kDrums)->m_pPercMap->GetCount(), 0);
  EXPECT_EQ(m_view->m_Staves[FirstStaff(kDrums)].nTopStep, 37);
  // Percussion again on a percussion staff keeps its map.
  Track(kDrums)->m_pPercMap->SetBinding(40, 70, 0, 0, 0);
  Run([&](CDialog* d) {
    SelectTrack(d, 2);
    ChooseClef(d, CStaffLayoutDlg::ClefPercussionLine);
  });
  EXPECT_TRUE(Track(kDrums)->m_pPercMap->HasBinding(40));
}

// The split edit shows the pitch in the staff's key (G major: a sharp) and
// stores what is typed when it loses the focus; pitch names with middle C
// in octave 4.
TEST_F(StaffLayoutDlgTest, ASplitPitchIsTypedAndShownInTheStaffsKey) {
  const int base = g_pitchStr.GetBaseOctave();
  g_pitchStr.SetBaseOctave(-1);
  struct Restore {
    int n;
    ~Restore() { g_pitchStr.SetBaseOctave(n); }
  } restore{base};
  Track(kPiano)->m_nClef = (LONGLONG)(((ULONGLONG)66 << 32) | (DWORD)(LONG)CLEF_AUTOMATIC);
  m_view->RebuildStaves();
  CString shown, after;
  Run([&](CDialog* d) {
    SelectTrack(d, 1);
    d->GetDlgItemText(IDC_STAFF_LAYOUT_SPLIT, shown);
    d->SetDlgItemText(IDC_STAFF_LAYOUT_SPLIT, "C4");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STAFF_LAYOUT_SPLIT, EN_KILLFOCUS),
                   (LPARAM)d->GetDlgItem(IDC_STAFF_LAYOUT_SPLIT)->m_hWnd);
    d->GetDlgItemText(IDC_STAFF_LAYOUT_SPLIT, after);
  });
  EXPECT_NE(std::string(shown).find('#'), std::string::npos) << std::string(shown);
  EXPECT_EQ(std::string(after), "C 4");
  EXPECT_EQ(m_view->m_Headers[Header(kPiano)].nSplit, 60);
  EXPECT_EQ((int)(((ULONGLONG)Track(kPiano)->m_nClef >> 32) & 0xFF), 60);
  EXPECT_EQ((signed char)(Track(kPiano)->m_nClef & 0xFF), CLEF_AUTOMATIC);
}

TEST_F(StaffLayoutDlgTest, DisplayTablatureSwitchesTheTrackAndItsStaff) {
  Run([&](CDialog* d) {
    SelectTrack(d, 0);
    d->CheckDlgButton(IDC_STAFF_LAYOUT_TABLATURE, BST_CHECKED);
    dlgtest::Press(d, IDC_STAFF_LAYOUT_TABLATURE);
    EXPECT_TRUE(d->IsDlgButtonChecked(IDC_STAFF_LAYOUT_TABLATURE));
    SelectTrack(d, 3);
    d->CheckDlgButton(IDC_STAFF_LAYOUT_TABLATURE, BST_UNCHECKED);
    dlgtest::Press(d, IDC_STAFF_LAYOUT_TABLATURE);
  });
  ASSERT_NE(Track(kTreble)->m_pTuning, nullptr);
  EXPECT_TRUE(Track(kTreble)->m_pTuning->m_bTablature);
  EXPECT_EQ(Track(kTreble)->m_pTuning->GetStringCount(), 6);
  EXPECT_TRUE(m_view->m_Staves[FirstStaff(kTreble)].bHasTab);
  EXPECT_FALSE(Track(kGuitar)->m_pTuning->m_bTablature);
  EXPECT_EQ(Track(kGuitar)->m_pTuning->GetStringCount(), 6);  // the strings stay
  EXPECT_FALSE(m_view->m_Staves[FirstStaff(kGuitar)].bHasTab);
}

// Define... opens the tablature settings for the selected track: OK there
// gives the staff the tuning's strings and a preset saved there shows in
// the layout dialog's box, where choosing it sets another track; a
// cancelled Define leaves the track as it was. The tracks' changes are one
// undo step with the rest of the dialog.
TEST_F(StaffLayoutDlgTest, DefineOpensTheTablatureSettingsAndAPresetSetsAnotherTrack) {
  const int steps = Steps();
  int settingsRuns = 0;
  BOOL cancelNext = TRUE;
  auto choose = [](CWnd* owner, CComboBox* box, int at, int id) {
    box->SetCurSel(at);
    owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)box->m_hWnd);
  };
  CDialog::SetModalHook([&](CDialog* d) {
    if (auto* tab = dynamic_cast<CTabPropSheetDlg*>(d)) {
      settingsRuns++;
      if (cancelNext) {
        tab->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      CPropPageTab& page = tab->GetSheet().m_TabPage;
      choose(&page, static_cast<CComboBox*>(page.GetDlgItem(IDC_TAB_TUNING)), 14, IDC_TAB_TUNING);  // Bass - 5 String
      tab->GetPresetList().SetWindowText("Five Strings");
      dlgtest::Press(tab, IDC_PRESET_SAVE);
      dlgtest::Press(tab, IDOK);
      return;
    }
    SelectTrack(d, 2);
    EXPECT_FALSE(Enabled(d, IDC_STAFF_LAYOUT_TAB_DEFINE)) << "a percussion staff has no tablature";
    EXPECT_FALSE(Enabled(d, IDC_STAFF_LAYOUT_TAB_PRESET));
    SelectTrack(d, 0);
    ASSERT_TRUE(Enabled(d, IDC_STAFF_LAYOUT_TAB_DEFINE));
    const int before = Track(kTreble)->m_pTuning ? Track(kTreble)->m_pTuning->GetStringCount() : -1;
    dlgtest::Press(d, IDC_STAFF_LAYOUT_TAB_DEFINE);
    EXPECT_EQ(Track(kTreble)->m_pTuning ? Track(kTreble)->m_pTuning->GetStringCount() : -1, before) << "cancelled";

    cancelNext = FALSE;
    SelectTrack(d, 3);
    dlgtest::Press(d, IDC_STAFF_LAYOUT_TAB_DEFINE);
    EXPECT_EQ(Track(kGuitar)->m_pTuning->GetStringCount(), 5);
    EXPECT_EQ(m_view->m_Staves[FirstStaff(kGuitar)].nStrings, 5) << "the staff takes the tuning's strings";
    auto* presets = static_cast<CComboBox*>(d->GetDlgItem(IDC_STAFF_LAYOUT_TAB_PRESET));
    EXPECT_EQ(presets->GetCurSel(), -1);
    const int at = presets->FindStringExact(-1, "Five Strings");
    ASSERT_GE(at, 0) << "the preset saved in the settings shows in the box";

    SelectTrack(d, 0);
    choose(d, presets, at, IDC_STAFF_LAYOUT_TAB_PRESET);
    ASSERT_NE(Track(kTreble)->m_pTuning, nullptr);
    EXPECT_EQ(Track(kTreble)->m_pTuning->GetStringCount(), 5);
    EXPECT_EQ(Track(kTreble)->m_pTuning->GetStringNote(5), 23);
    EXPECT_EQ(m_view->m_Staves[FirstStaff(kTreble)].nStrings, 0) << "no tablature shown: no lines";
    dlgtest::Press(d, IDOK);
  });
  m_view->RunStaffLayoutDialog();
  EXPECT_EQ(settingsRuns, 2);
  // The dialog's step, and the guitar's tablature made again for its new
  // strings.
  ASSERT_EQ(Steps(), steps + 2);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Track(kGuitar)->m_pTuning->GetStringCount(), 6);
  EXPECT_EQ(m_view->m_Staves[FirstStaff(kGuitar)].nStrings, 6);
  EXPECT_NE(Track(kTreble)->m_pTuning && Track(kTreble)->m_pTuning->GetStringCount() == 5, true);
}

// Close stores the switches (and tells the other staff views of a pedal
// change); Escape keeps the options as they were.
TEST_F(StaffLayoutDlgTest, CloseStoresTheDisplaySwitchesAndEscapeDoesNot) {
  CStaffView* other = staffviewtest::StaffViewTest::OpenOn(m_doc, {kTreble}, 600, 300);
  ASSERT_NE(nullptr, other);
  CStaffOptions& o = m_view->GetStaffDoc()->m_Options;
  o.m_bBeamRests = 0;
  o.m_bShowPedalEvents = 1;
  o.m_bShowChordGrids = 1;
  auto flip = [](CDialog* d) {
    d->CheckDlgButton(IDC_STAFF_LAYOUT_BEAM_RESTS, BST_CHECKED);
    d->CheckDlgButton(IDC_STAFF_LAYOUT_SHOW_PEDAL, BST_UNCHECKED);
    d->CheckDlgButton(IDC_STAFF_LAYOUT_CHORD_GRIDS, BST_UNCHECKED);
  };
  EXPECT_EQ(0, Run(flip, IDCANCEL));
  EXPECT_EQ(o.m_bBeamRests, 0);
  EXPECT_EQ(o.m_bShowPedalEvents, 1);
  EXPECT_EQ(1, Run(flip));
  EXPECT_EQ(o.m_bBeamRests, 1);
  EXPECT_EQ(o.m_bShowPedalEvents, 0);
  EXPECT_EQ(o.m_bShowChordGrids, 0);
  CStaffOptions saved;
  saved.Load(m_seq);
  EXPECT_EQ(saved.m_bBeamRests, 1);
  EXPECT_EQ(saved.m_bShowPedalEvents, 0);
  // The other view of another song hears of the pedal switch.
  CTarvelinDoc* second = NewSong();
  CStaffView* far = staffviewtest::StaffViewTest::OpenOn(second, {0}, 600, 300);
  ASSERT_NE(nullptr, far);
  far->GetStaffDoc()->m_Options.m_bShowPedalEvents = 0;
  Run([](CDialog* d) { d->CheckDlgButton(IDC_STAFF_LAYOUT_SHOW_PEDAL, BST_CHECKED); });
  AfxPumpMessages();
  EXPECT_EQ(far->GetStaffDoc()->m_Options.m_bShowPedalEvents, 1);
}

TEST_F(StaffLayoutDlgTest, SetFontStoresTheChosenFaceAndSize) {
  CHOOSEFONT asked;
  LOGFONT askedFont{};
  AfxSetChooseFontHook([&](CHOOSEFONT* cf) {
    asked = *cf;
    askedFont = *cf->lpLogFont;
    std::snprintf(cf->lpLogFont->lfFaceName, LF_FACESIZE, "%s", "DejaVu Serif");
    cf->lpLogFont->lfWeight = FW_BOLD;
    cf->lpLogFont->lfItalic = 1;
    cf->iPointSize = 200;
    return TRUE;
  });
  const CStaffOptions& o = m_view->Options();
  const FontDesc expr = o.m_Fonts[CStaffOptions::FONT_EXPR];
  const int oldLyric = o.m_Fonts[CStaffOptions::FONT_LYRIC].nHeight;
  int dpi = 0;
  {
    CClientDC dc(m_view);
    dpi = dc.GetDeviceCaps(LOGPIXELSY);
  }
  Run([&](CDialog* d) {
    auto* box = static_cast<CComboBox*>(d->GetDlgItem(IDC_STAFF_LAYOUT_FONT_ELEMENT));
    ASSERT_EQ(box->GetCount(), 7);
    box->SetCurSel(2);  // lyric text
    dlgtest::Press(d, IDC_STAFF_LAYOUT_SET_FONT);
  });
  EXPECT_EQ(asked.nSizeMin, 1);
  EXPECT_EQ(asked.nSizeMax, 1024);
  EXPECT_TRUE(asked.Flags & CF_SCALABLEONLY);
  EXPECT_TRUE(asked.Flags & CF_LIMITSIZE);
  // 1/128 staff space to points is 1/16; the picker starts at the old size.
  EXPECT_EQ(askedFont.lfHeight, -MulDiv(oldLyric, dpi, 1152));
  const FontDesc& lyric = o.m_Fonts[CStaffOptions::FONT_LYRIC];
  EXPECT_EQ(lyric.strFace, "DejaVu Serif");
  EXPECT_EQ(lyric.nHeight, 320);
  EXPECT_EQ(lyric.bBold, 1);
  EXPECT_EQ(lyric.bItalic, 1);
  EXPECT_EQ(o.m_Fonts[CStaffOptions::FONT_EXPR].strFace, expr.strFace);
  // A huge size keeps within the heights the options read back.
  AfxSetChooseFontHook([](CHOOSEFONT* cf) {
    cf->iPointSize = 10240;
    return TRUE;
  });
  Run([&](CDialog* d) { dlgtest::Press(d, IDC_STAFF_LAYOUT_SET_FONT); });
  EXPECT_EQ(o.m_Fonts[CStaffOptions::FONT_TRACK].nHeight, FONTDESC_MAX_HEIGHT);
}

TEST_F(StaffLayoutDlgTest, APictureOfTheDialog) {
  Run([&](CDialog* d) {
    AfxPumpMessages();
    EXPECT_EQ(AfxCompareWithReference(d->AfxGrab(), std::string(FM_TEST_DATA_DIR) + "/staff-layout-dlg.png", 16, 80),
              "");
  });
}

}  // namespace
