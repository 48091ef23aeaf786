// The tempo dialogs and commands on a real song: tap tempo on a stepped
// clock, Insert Tempo and Change the Most Recent Tempo (each one undo step,
// the song's first tempo staying at the song start), the series of tempos
// as a table, the Series of Tempos dialog's defaults, and the registry
// value that keeps the Stretch Audio choice.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "AfxCtrl.h"
#include "CDialog.h"
#include "CDocCommandHooks.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTempoDlg.h"
#include "CTempoMap.h"
#include "CTrkEvtSelection.h"
#include "DocTestSupport.h"
#include "TempoCommands.h"
#include "TempoRes.h"
#include "TestEnv.h"
#include "win32/Win32Time.h"

namespace {

using Entries = std::vector<std::pair<LONG, DWORD>>;

// Drives the tempo dialogs through a modal hook: a test supplies a body that plays the user, it
// runs when the command opens its dialog, and it ends by clicking OK or Cancel. SetUp opens a song
// at 120 ticks a quarter note, so a 4/4 measure is 480 ticks and 3:01:000 is tick 960. Tempos in
// the map are hundredths of a BPM, so 10000 is 100.00. SetMap and Map write and read the map
// directly, so a test can compare it before a command, after it and after the undo.
class TempoDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    AfxEnsureApplication();
    m_doc = doctest::OpenPlainSong();
    ASSERT_NE(m_doc, nullptr);
    m_seq = m_doc->GetSeq();
    m_seq->SetTimebase(120);
    m_map = m_seq->GetTempoMap();
  }
  void TearDown() override {
    // A failed ASSERT leaves a test before it clears its own hook; without this the next dialog
    // would call a lambda whose captured locals are gone.
    CDialog::SetModalHook(nullptr);
    doctest::CloseSongsUnsaved();
  }
  void SetMap(const Entries& entries) {
    // The first entry always goes to tick 0, whatever tick the list gives, and an empty list means
    // a single 100.00; that is why the loop starts at 1.
    m_map->Reset(CTempoEntry{0, entries.empty() ? 10000u : entries[0].second, 0});
    for (size_t i = 1; i < entries.size(); ++i) m_map->Insert(CTempoEntry{entries[i].first, entries[i].second, 0});
  }
  Entries Map() const {
    Entries out;
    for (int i = 0; i < m_map->GetCount(); ++i) out.emplace_back(m_map->GetEntry(i)->nTick, m_map->GetEntry(i)->nTempo);
    return out;
  }
  // The body may capture locals by reference, because it runs inside RunTempoCommand and the hook
  // is dropped before this returns. TRUE opens the dialog for inserting, FALSE for changing the
  // most recent tempo.
  void RunTempo(BOOL bInsert, std::function<void(CDialog*)> body) {
    CDialog::SetModalHook(std::move(body));
    RunTempoCommand(m_doc, bInsert);
    CDialog::SetModalHook(nullptr);
  }
  // The message goes straight to the dialog, not through the button, so a radio button's check
  // mark does not move by itself; a test that switches the choice must set the marks first.
  static void Click(CDialog* d, int id) {
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)d->GetDlgItem(id)->m_hWnd);
  }
  static CString Text(CDialog* d, int id) {
    CString s;
    d->GetDlgItem(id)->GetWindowText(s);
    return s;
  }
  static void Type(CDialog* d, int id, LPCSTR text) { d->GetDlgItem(id)->SetWindowText(text); }
  CTarvelinDoc* m_doc = nullptr;
  CSeq* m_seq = nullptr;
  CTempoMap* m_map = nullptr;
};

// The tempo is 60000 / ms in whole BPM, held to 8..250: 333 ms gives 180.18 and shows 180.00,
// 20000 ms gives 3 and shows 8.00, and 0 ms must show 250.00 instead of dividing by zero.
TEST_F(TempoDialogsTest, TwoTapsSetTheTempoFromTheirIntervalAlone) {
  struct Case {
    DWORD ms;
    LPCSTR shown;
  };
  const Case cases[] = {{500, "120.00"}, {333, "180.00"}, {7500, "8.00"},  {7501, "8.00"},
                        {20000, "8.00"}, {1, "250.00"},   {0, "250.00"},   {1000, "60.00"}};
  CSteppedClock clock;
  SetMonotonicClock(&clock);
  for (const Case& c : cases) {
    CString afterFirst, afterSecond;
    RunTempo(FALSE, [&](CDialog* d) {
      // A value that differs from the song's 100.00 and from each expected result, so a first tap
      // that wrote anything would show.
      Type(d, IDC_TEMPO_VALUE, "99.00");
      Click(d, IDC_TEMPO_TAP);
      afterFirst = Text(d, IDC_TEMPO_VALUE);
      clock.AdvanceMs(c.ms);
      Click(d, IDC_TEMPO_TAP);
      afterSecond = Text(d, IDC_TEMPO_VALUE);
      Click(d, IDCANCEL);
    });
    EXPECT_STREQ(afterFirst, "99.00") << "the first tap only starts the count (" << c.ms << " ms)";
    EXPECT_STREQ(afterSecond, c.shown) << c.ms << " ms";
  }
  // A third tap counts from the second only.
  CString third;
  // The intervals are 250 and 1000 ms: the last one alone gives 60.00, while their mean of 625 ms
  // would give 96.00.
  RunTempo(FALSE, [&](CDialog* d) {
    Click(d, IDC_TEMPO_TAP);
    clock.AdvanceMs(250);
    Click(d, IDC_TEMPO_TAP);
    clock.AdvanceMs(1000);
    Click(d, IDC_TEMPO_TAP);
    third = Text(d, IDC_TEMPO_VALUE);
    Click(d, IDCANCEL);
  });
  EXPECT_STREQ(third, "60.00");
  // The clock is a local of this test, so it has to be unhooked before it goes out of scope.
  SetMonotonicClock(nullptr);
  EXPECT_EQ(Map(), (Entries{{0, 10000}})) << "Cancel changes nothing";
}

TEST_F(TempoDialogsTest, TheTimeIsAskedForOnlyWhenANewTempoGoesIn) {
  m_seq->SetNow(240);
  // Each flag starts at the opposite of what is expected, so a dialog that never opened fails the
  // test.
  BOOL timeInChange = TRUE, timeInInsert = FALSE, stretchShown = TRUE;
  RunTempo(FALSE, [&](CDialog* d) {
    EXPECT_STREQ(Text(d, IDC_TEMPO_VALUE), "100.00") << "the tempo in force at Now";
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_TEMPO_CHANGE), 1u);
    timeInChange = d->GetDlgItem(IDC_TEMPO_TIME)->IsWindowEnabled();
    stretchShown = d->GetDlgItem(IDC_TEMPO_STRETCH)->IsWindowVisible();
    // Both marks are set before the click because Click only notifies the dialog, which then reads
    // the choice and enables the time edit.
    d->CheckDlgButton(IDC_TEMPO_CHANGE, 0);
    d->CheckDlgButton(IDC_TEMPO_INSERT_NEW, 1);
    Click(d, IDC_TEMPO_INSERT_NEW);
    timeInInsert = d->GetDlgItem(IDC_TEMPO_TIME)->IsWindowEnabled();
    Click(d, IDCANCEL);
  });
  EXPECT_FALSE(timeInChange);
  EXPECT_TRUE(timeInInsert);
  EXPECT_FALSE(stretchShown);
}

// One row of the command table. The lists hold pairs of tick and hundredths of a BPM; with no
// typed time an insertion goes to Now.
struct TempoCommandCase {
  const char* what;
  Entries before;
  LONG now;
  BOOL insert;
  LPCSTR time;  // typed into the time edit when not null
  LPCSTR tempo;
  Entries after;
};

// Now decides which tempo is the most recent: at 720 it is the one at 480, which is taken out and
// put in again at 720, while at 240 it is the one at tick 0, which changes its value but not its
// place.
TEST_F(TempoDialogsTest, EachTempoCommandIsOneUndoStep) {
  const TempoCommandCase cases[] = {
      {"insert on a tick that has a tempo replaces it", {{0, 10000}, {480, 12000}}, 480, TRUE, nullptr, "90.00",
       {{0, 10000}, {480, 9000}}},
      {"insert on a free tick adds one", {{0, 10000}, {480, 12000}}, 240, TRUE, nullptr, "90.00",
       {{0, 10000}, {240, 9000}, {480, 12000}}},
      {"insert at a typed time", {{0, 10000}}, 0, TRUE, "3:01:000", "150.00", {{0, 10000}, {960, 15000}}},
      {"changing the most recent tempo moves it to Now", {{0, 10000}, {480, 12000}}, 720, FALSE, nullptr, "130.00",
       {{0, 10000}, {720, 13000}}},
      {"the first tempo stays at the song start", {{0, 10000}, {960, 12000}}, 240, FALSE, nullptr, "140.00",
       {{0, 14000}, {960, 12000}}},
  };
  for (const TempoCommandCase& c : cases) {
    SetMap(c.before);
    m_seq->SetNow(c.now);
    while (m_doc->GetUndoHistory().CanUndo()) m_doc->GetUndoHistory().Undo();
    // The history is empty at this point, so whatever can be undone afterwards was added by this
    // command; a command that made two steps would still have one left after the single Undo
    // below.
    RunTempo(c.insert, [&](CDialog* d) {
      Type(d, IDC_TEMPO_VALUE, c.tempo);
      if (c.time) Type(d, IDC_TEMPO_TIME, c.time);
      Click(d, IDOK);
    });
    EXPECT_EQ(Map(), c.after) << c.what;
    ASSERT_TRUE(m_doc->GetUndoHistory().CanUndo()) << c.what;
    m_doc->GetUndoHistory().Undo();
    EXPECT_EQ(Map(), c.before) << c.what << ": one undo takes it back";
    EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo()) << c.what;
  }
  // The fallback of 7 tells a stored 0 from a missing value: SetUp cleared the settings, so 0
  // means that a command wrote it.
  EXPECT_EQ(CRegKey("", FALSE, REGHIVE_CURRENT_USER).GetDword(kInsertTempoAudioStretch, 7), 0u);
}

TEST_F(TempoDialogsTest, TheMenuCommandsReachTheirDialogs) {
  const CDocCommandHooks saved = CDocCommandHooks::Get();
  // Starting from an empty set of hooks proves that InstallTempoCommands itself fills both
  // entries; the saved copy goes back at the end, since the hooks are shared by the whole process.
  CDocCommandHooks::Get() = CDocCommandHooks();
  InstallTempoCommands();
  std::vector<UINT> shown;
  CDialog::SetModalHook([&](CDialog* d) {
    shown.push_back(d->m_nIDHelp);
    Click(d, IDCANCEL);
  });
  ASSERT_TRUE(CDocCommandHooks::Get().runTempoCommand);
  ASSERT_TRUE(CDocCommandHooks::Get().runSeriesOfTempos);
  CDocCommandHooks::Get().runTempoCommand(m_doc);
  CDocCommandHooks::Get().runSeriesOfTempos(m_doc);
  CDialog::SetModalHook(nullptr);
  CDocCommandHooks::Get() = saved;
  // The vector checks the order and the count too: each command opened its own dialog exactly
  // once.
  EXPECT_EQ(shown, (std::vector<UINT>{IDD_TEMPO, IDD_SERIES_OF_TEMPOS}));
  EXPECT_EQ(Map(), (Entries{{0, 10000}}));
}

struct SeriesCase {
  const char* what;
  Entries before;
  LONG from, thru;
  int begin, end, step;
  Entries after;
};

// A change of k steps falls at from + (thru - from) * k * step / |end - begin|, cut to a whole
// tick: for 0..960 and 0.30 out of 1.00 that is 288, 576 and 864. The end tempo goes to thru + 1,
// here 961, unless an entry already stands there, as the one at 1001 does. In the last row steps 0
// to 49 all fall on tick 0, so 100.00 stays and step 50 gives tick 1 its 100.50.
TEST_F(TempoDialogsTest, ASeriesFillsItsRangeAndEndsOnTheEndTempo) {
  const SeriesCase cases[] = {
      {"100.00 to 101.00 by 0.30", {{0, 10000}}, 0, 960, 10000, 10100, 30,
       {{0, 10000}, {288, 10030}, {576, 10060}, {864, 10090}, {961, 10100}}},
      {"From = Thru: the begin tempo alone", {{0, 10000}}, 480, 480, 12000, 9000, 100,
       {{0, 10000}, {480, 12000}, {481, 9000}}},
      {"equal tempos: one entry", {{0, 10000}, {240, 11000}}, 120, 600, 9000, 9000, 100,
       {{0, 10000}, {120, 9000}, {601, 9000}}},
      {"downward, the changes inside go, one after the range stays", {{0, 10000}, {500, 7000}, {1001, 6000}}, 0,
       1000, 12000, 11000, 250, {{0, 12000}, {250, 11750}, {500, 11500}, {750, 11250}, {1000, 11000}, {1001, 6000}}},
      {"tempos on one tick keep the first", {{0, 10000}}, 0, 2, 10000, 10100, 1,
       {{0, 10000}, {1, 10050}, {2, 10100}, {3, 10100}}},
  };
  for (const SeriesCase& c : cases) {
    SetMap(c.before);
    while (m_doc->GetUndoHistory().CanUndo()) m_doc->GetUndoHistory().Undo();
    ASSERT_TRUE(InsertSeriesOfTempos(m_doc, c.from, c.thru, c.begin, c.end, c.step)) << c.what;
    EXPECT_EQ(Map(), c.after) << c.what;
    // The entries removed from the range and those put in must come back together, so a single
    // Undo has to restore the whole map.
    m_doc->GetUndoHistory().Undo();
    EXPECT_EQ(Map(), c.before) << c.what << ": one undo takes it back";
    EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo()) << c.what;
  }
}

TEST_F(TempoDialogsTest, TheSeriesDialogStartsOnTheSelectionAndItsDefaults) {
  m_doc->GetSelection()->SetTimeRange(0, 960);
  CString from, thru, begin, end, step;
  BOOL stretchShown = TRUE;
  CDialog::SetModalHook([&](CDialog* d) {
    from = Text(d, 1301);
    thru = Text(d, 1302);
    begin = Text(d, 1303);
    end = Text(d, 1304);
    step = Text(d, 1305);
    stretchShown = d->GetDlgItem(1229)->IsWindowVisible();
    // With these two values the dialog asks for the same series as the first row of the table
    // above, so the map must end up the same.
    Type(d, 1304, "101.00");
    Type(d, 1305, "0.30");
    Click(d, IDOK);
  });
  RunSeriesOfTemposCommand(m_doc);
  CDialog::SetModalHook(nullptr);
  EXPECT_STREQ(from, "1:01:000");
  EXPECT_STREQ(thru, "3:01:000");
  EXPECT_STREQ(begin, "100.00");
  EXPECT_STREQ(end, "100.00");
  EXPECT_STREQ(step, "1.00");
  EXPECT_FALSE(stretchShown);
  EXPECT_EQ(Map(), (Entries{{0, 10000}, {288, 10030}, {576, 10060}, {864, 10090}, {961, 10100}}));
  // A step out of its range keeps the dialog open and the map as it was.
  SetMap({{0, 10000}});
  int opened = 0;
  CDialog::SetModalHook([&](CDialog* d) {
    ++opened;
    // Begin and end are both 100.00 here, yet an accepted series would still add an entry after
    // its range, so the unchanged map shows that OK was refused.
    Type(d, 1305, "2.00");
    Click(d, IDOK);
    // After a refused OK the dialog is still open and has to be cancelled; the test on the window
    // avoids clicking in one that did close.
    if (d->m_hWnd && d->IsWindowVisible()) Click(d, IDCANCEL);
  });
  RunSeriesOfTemposCommand(m_doc);
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Map(), (Entries{{0, 10000}}));
}

}  // namespace
