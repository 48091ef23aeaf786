// The track pickers over a song made active: the rows they list and select,
// what OK and Cancel give back, a double click as OK, the focus on the list,
// and Pick Track's picture; then the program's views asking through them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "AfxImageCompare.h"
#include "AfxMsg.h"
#include "AppTestSupport.h"
#include "CBaseApp.h"
#include "CEventView.h"
#include "CLyricsView.h"
#include "CPianoRollView.h"
#include "CStaffView.h"
#include "CPickTrackDlg.h"
#include "CPickTrackSubsetDlg.h"
#include "CPickTracksDlg.h"
#include "DialogTestSupport.h"
#include "PickTrackRes.h"
#include "TrackCommandTestSupport.h"

namespace {

// Tracks sit at indices 1, 2, 4, 5 and 7, so 0, 3, 6 and everything from 8 up are empty numbers.
// The expected rows below count on these gaps: changing the layout changes the wanted values of
// several tests.
class TrackPickersTest : public CTrackDocTest {
 protected:
  void SetUp() override {
    CTrackDocTest::SetUp();
    // Pickers that are given no song look in the active one, so the fixture's song takes that
    // place. It has to follow the base SetUp, which provides Seq().
    SetActiveSeqOverride(Seq());
    MakeTrack(1)->SetName("Bass");
    MakeTrack(2)->SetName("Lead");
    MakeTrack(4)->SetName("Pad");
    MakeTrack(5)->SetName("Drums");
    MakeTrack(7)->SetName("Choir");
  }
  void TearDown() override {
    // Cleared before the base fixture tears down, so the override does not outlast this test's
    // song.
    SetActiveSeqOverride(nullptr);
    CTrackDocTest::TearDown();
  }
  static CListBox* List(CDialog* d, int id) { return static_cast<CListBox*>(d->GetDlgItem(id)); }
  static std::vector<int> Selected(CListBox* list) {
    std::vector<int> rows;
    // GetSel answers a positive value for a selected row, 0 for an unselected one and LB_ERR,
    // which is negative, on failure. Testing for more than 0 keeps a failure from counting as
    // selected.
    for (int i = 0; i < list->GetCount(); i++)
      if (list->GetSel(i) > 0) rows.push_back(i);
    return rows;
  }
  // Whether the control has the focus once the dialog is the active window.
  static bool Focused(CDialog* d, CWnd* ctl) {
    d->AfxGetWidget()->activateWindow();
    // Activation and the focus change arrive as events, so they are pumped before the focus is
    // read.
    AfxPumpMessages();
    return CWnd::GetFocus() == ctl;
  }
  static void DoubleClick(CDialog* d, int id) {
    // Sends the dialog the notification a list box gives its parent on a double click. No mouse
    // event is made, so the row must have been selected beforehand.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, LBN_DBLCLK), (LPARAM)d->GetDlgItem(id)->m_hWnd);
  }
  static std::vector<int> Indices(const CSet<int>& set) {
    std::vector<int> v;
    // Keeps the set's own order, so a comparison with the result checks the order of the indices
    // as well as their presence.
    for (int i = 0; i < set.GetCount(); i++) v.push_back(set[i]);
    return v;
  }
};

TEST_F(TrackPickersTest, PickTrackListsEveryNumberAndSelectsTheGivenOne) {
  // The start value -2 is neither a row nor the -1 of an empty selection, so a hook that never ran
  // cannot pass for either.
  int track = 255, rows = 0, sel = -2;
  bool focused = false;
  // The hook plays the user while DoModal runs, so it is set before the call and has to end the
  // dialog itself. What it sees goes into locals of the test, because the list is gone once
  // DoModal returns.
  CDialog::SetModalHook([&](CDialog* d) {
    CListBox* list = List(d, IDC_PICK_TRACK_LIST);
    rows = list->GetCount();
    sel = list->GetCurSel();
    focused = Focused(d, list);
    list->SetCurSel(4);
    dlgtest::Press(d, IDOK);
  });
  CPickTrackDlg dlg(&track);
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(256, rows);
  EXPECT_EQ(255, sel) << "index 255 is row 256";
  EXPECT_TRUE(focused) << "the list has the focus";
  EXPECT_EQ(4, track);
}

TEST_F(TrackPickersTest, ARowShowsTheTrackNameOrBlank) {
  struct Case {
    int index;
    const char* name;
  } cases[] = {{1, "Bass"}, {7, "Choir"}, {0, "<blank>"}, {3, "<blank>"}, {255, "<blank>"}};
  // The expected name is made a std::string so that the characters are compared; two plain char
  // pointers would be compared by address.
  for (const Case& c : cases) EXPECT_EQ(std::string(c.name), PickTrackRows::NameOf(Seq(), c.index).GetString()) << c.index;
  EXPECT_EQ(std::string("Pad"), PickTrackRows::NameOf(nullptr, 4).GetString()) << "null: the active song";
}

TEST_F(TrackPickersTest, PickTrackCancelNoneAndDoubleClick) {
  struct Case {
    const char* what;
    int start, row;
    bool cancel, doubleClick;
    INT_PTR result;
    int want;
  } cases[] = {
      {"cancel keeps the index", 7, 2, true, false, IDCANCEL, 7},
      {"no row selected is -1", 7, -1, false, false, IDOK, -1},
      {"a double click is OK", 0, 9, false, true, IDOK, 9},
  };
  for (const Case& c : cases) {
    int track = c.start;
    CDialog::SetModalHook([&](CDialog* d) {
      // Row -1 clears the selection. In the cancel case row 2 is selected and still 7 comes back,
      // which shows that the index is written on OK and not as the selection moves.
      List(d, IDC_PICK_TRACK_LIST)->SetCurSel(c.row);
      if (c.doubleClick) DoubleClick(d, IDC_PICK_TRACK_LIST);
      else dlgtest::Press(d, c.cancel ? IDCANCEL : IDOK);
    });
    CPickTrackDlg dlg(&track);
    EXPECT_EQ(c.result, dlg.DoModal()) << c.what;
    EXPECT_EQ(c.want, track) << c.what;
  }
}

TEST_F(TrackPickersTest, PickTracksSelectsTheSetAndGivesBackTheSelectedRows) {
  struct Case {
    const char* what;
    std::vector<int> start, wantShown, pick;
    bool cancel;
    std::vector<int> want;
  } cases[] = {
      {"{0, 3} shows rows 1 and 4", {0, 3}, {0, 3}, {0, 3}, false, {0, 3}},
      {"empty stays empty", {}, {}, {}, false, {}},
      {"the selection replaces the set", {0, 3}, {0, 3}, {5, 200, 255}, false, {5, 200, 255}},
      {"cancel keeps the set", {1, 2}, {1, 2}, {9}, true, {1, 2}},
  };
  for (const Case& c : cases) {
    CSet<int> tracks;
    for (int i : c.start) tracks.Add(i);
    std::vector<int> shown;
    CDialog::SetModalHook([&](CDialog* d) {
      CListBox* list = List(d, IDC_PICK_TRACKS_LIST);
      shown = Selected(list);
      // The rows selected at opening are cleared first. Otherwise the third case would give back
      // 0, 3, 5, 200, 255 instead of 5, 200, 255.
      for (int i = 0; i < list->GetCount(); i++) list->SetSel(i, FALSE);
      for (int i : c.pick) list->SetSel(i, TRUE);
      dlgtest::Press(d, c.cancel ? IDCANCEL : IDOK);
    });
    CPickTracksDlg dlg(tracks);
    dlg.DoModal();
    EXPECT_EQ(c.wantShown, shown) << c.what;
    EXPECT_EQ(c.want, Indices(tracks)) << c.what;
  }
}

TEST_F(TrackPickersTest, TheSubsetListsItsExistingTracksInOrder) {
  std::vector<std::string> rows;
  int sel = -2;
  bool focused = false;
  CDialog::SetModalHook([&](CDialog* d) {
    CListBox* list = List(d, IDC_PICK_SUBSET_LIST);
    for (int i = 0; i < list->GetCount(); i++) {
      CString s;
      list->GetText(i, s);
      rows.push_back(s.GetString());
    }
    sel = list->GetCurSel();
    focused = Focused(d, list);
    // Row 2 is the third row listed. With index 3 left out the rows stand for 2, 5 and 7, so the
    // result is 7, neither the row number nor the third index passed in.
    list->SetCurSel(2);
    dlgtest::Press(d, IDOK);
  });
  int track = 4;
  // Index 3 has no track; the current index 4 is not in the subset.
  CPickTrackSubsetDlg dlg({2, 3, 5, 7}, &track);
  ASSERT_EQ(IDOK, dlg.DoModal());
  // The text shows the number counted from 1, padded to three places: index 2 reads "  3: Lead".
  EXPECT_EQ((std::vector<std::string>{"  3: Lead", "  6: Drums", "  8: Choir"}), rows);
  EXPECT_EQ(-1, sel) << "no row for an index outside the subset";
  EXPECT_TRUE(focused);
  EXPECT_EQ(7, track) << "the row carries its index";
}

TEST_F(TrackPickersTest, TheSubsetSelectsTheCurrentAndCancelOrDoubleClick) {
  struct Case {
    const char* what;
    int row;
    bool cancel;
    INT_PTR result;
    int want;
  } cases[] = {
      {"cancel keeps the index", 0, true, IDCANCEL, 5},
      {"a double click is OK", 0, false, IDOK, 2},
      {"no row is -1", -1, false, IDOK, -1},
  };
  for (const Case& c : cases) {
    int track = 5, sel = -2;
    CDialog::SetModalHook([&](CDialog* d) {
      CListBox* list = List(d, IDC_PICK_SUBSET_LIST);
      // Read before the hook moves the selection. The subset {2, 5, 7} puts the current index 5 on
      // row 1.
      sel = list->GetCurSel();
      list->SetCurSel(c.row);
      if (c.cancel) dlgtest::Press(d, IDCANCEL);
      else if (c.row >= 0) DoubleClick(d, IDC_PICK_SUBSET_LIST);
      else dlgtest::Press(d, IDOK);
    });
    CPickTrackSubsetDlg dlg({2, 5, 7}, &track);
    EXPECT_EQ(c.result, dlg.DoModal()) << c.what;
    EXPECT_EQ(1, sel) << c.what << ": the current index's row";
    EXPECT_EQ(c.want, track) << c.what;
  }
}

TEST_F(TrackPickersTest, TabEnterAndEscape) {
  struct Case {
    Qt::Key key;
    INT_PTR result;
    int want;
  } cases[] = {{Qt::Key_Return, IDOK, 6}, {Qt::Key_Escape, IDCANCEL, 2}};
  for (const Case& c : cases) {
    int track = 2;
    std::vector<int> order;
    CDialog::SetModalHook([&](CDialog* d) {
      CListBox* list = List(d, IDC_PICK_TRACK_LIST);
      ASSERT_TRUE(Focused(d, list));
      list->SetCurSel(6);
      // Tab walks list, OK, Cancel and back to the list.
      for (int i = 0; i < 3; i++) {
        // The focused widget is asked for anew on every pass, since the Tab before has moved the
        // focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        AfxPumpMessages();
        CWnd* f = CWnd::GetFocus();
        order.push_back(f == list ? IDC_PICK_TRACK_LIST : f ? f->GetDlgCtrlID() : 0);
      }
      // Three Tabs have brought the focus back to the list, so Enter and Escape are tried from
      // there and not from a button.
      QTest::keyClick(QApplication::focusWidget(), c.key);
      AfxPumpMessages();
    });
    CPickTrackDlg dlg(&track);
    EXPECT_EQ(c.result, dlg.DoModal()) << c.key;
    EXPECT_EQ(c.want, track) << c.key;
    EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL, IDC_PICK_TRACK_LIST}), order) << c.key;
  }
}

TEST_F(TrackPickersTest, PickTrackMatchesItsReference) {
  int track = 1;
  std::string picture;
  CDialog::SetModalHook([&](CDialog* d) {
    // Repainted in full before the grab, so the picture does not depend on what was drawn earlier.
    d->Invalidate(TRUE);
    d->UpdateWindow();
    // There is one reference picture for single and one for double pixel density; 1.5 divides the
    // two.
    const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
    picture = AfxCompareWithReference(d->AfxGrab(), std::string(FM_TEST_DATA_DIR) +
                                                        (doubled ? "/pick-track@2x.png" : "/pick-track.png"),
                                      16, 60);
    dlgtest::Press(d, IDCANCEL);
  });
  CPickTrackDlg dlg(&track);
  dlg.DoModal();
  EXPECT_EQ("", picture);
}

}  // namespace

// The program's views ask through the pickers once the program has started.
using TrackPickersShellTest = apptest::ShellTest;
TEST_F(TrackPickersShellTest, TheViewsPickTracksThroughThePickers) {
  ASSERT_TRUE(Start());
  // Checked before the calls below, so a hook that was not set ends the test here instead of being
  // called.
  ASSERT_TRUE(EventListHooks::Get().pickTracks);
  ASSERT_TRUE(CPianoRollView::s_pickTrack);
  ASSERT_TRUE(CStaffView::s_pickTracks) << "the staff view picks its tracks with the same picker";
  ASSERT_TRUE(CLyricsView::s_pickTrack) << "the lyrics view picks its track with the same picker";
  CDialog::SetModalHook([](CDialog* d) {
    // One hook serves both pickers: GetDlgItem gives null for a list the open dialog does not
    // have, so just the matching line acts. Row 6 is added to the row already selected for index
    // 2, hence the set {2, 6}.
    if (auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_PICK_TRACKS_LIST))) list->SetSel(6, TRUE);
    if (auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_PICK_TRACK_LIST))) list->SetCurSel(9);
    dlgtest::Press(d, IDOK);
  });
  CSet<int> tracks;
  tracks.Add(2);
  EXPECT_TRUE(EventListHooks::Get().pickTracks(nullptr, tracks));
  ASSERT_EQ(2, tracks.GetCount());
  EXPECT_EQ(2, tracks[0]);
  EXPECT_EQ(6, tracks[1]);
  int track = 0;
  EXPECT_TRUE(CPianoRollView::s_pickTrack(nullptr, &track));
  EXPECT_EQ(9, track);
  // A pick of no row is no pick for the piano roll.
  CDialog::SetModalHook([](CDialog* d) {
    static_cast<CListBox*>(d->GetDlgItem(IDC_PICK_TRACK_LIST))->SetCurSel(-1);
    dlgtest::Press(d, IDOK);
  });
  // The dialog ends with OK here too, so the false comes from the missing row and not from a
  // cancel.
  EXPECT_FALSE(CPianoRollView::s_pickTrack(nullptr, &track));
  // These hooks are static and would outlast the test, so they are reset for whatever runs next in
  // the same process.
  CDialog::SetModalHook(nullptr);
  EventListHooks::Get().pickTracks = nullptr;
  CPianoRollView::s_pickTrack = nullptr;
  CStaffView::s_pickTracks = nullptr;
  CLyricsView::s_pickTrack = nullptr;
}
