// The Chord Properties dialog on a chord library in the settings folder:
// what it shows when it opens, saving and deleting chords and groups, the
// grid's clicks, the base-fret question, the strum and the mouse audition
// on the capture port under a stepped clock, importing a library, a write
// that fails, what OK gives the event, the event list's chord cell, and a
// picture of the dialog.
#include <functional>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "AfxImageCompare.h"
#include "AfxShell.h"
#include "CChordPropsDlg.h"
#include "CEventView.h"
#include "CFileDialog.h"
#include "CPropPlain.h"
#include "CSinglePropDlg.h"
#include "CStream.h"
#include "CTrack.h"
#include "ChordDiagram.h"
#include "ChordLibrary.h"
#include "ChordRes.h"
#include "EngineTestSupport.h"
#include "MapViewsTestSupport.h"
#include "ScreenColors.h"
#include "SeqEngineOpen.h"
#include "SongFile.h"
#include "TransportRes.h"
#include <sys/stat.h>
#include "ViewDialogHooks.h"
#include "mme/MmDevices.h"
#include "win32/Win32Settings.h"
#include "win32/Win32Time.h"

using namespace mapstest;

namespace {

using Grid = std::vector<std::pair<int, int>>;  // (finger, fret), lowest string first
// Finger and fret together tell the states apart. Muted and open strings both have fret 0 and
// differ by the finger, -1 or 0; muted and unplayed strings both have finger -1 and differ by the
// fret, 0 or -1. Swapping the two members of a pair would turn one state into another.
constexpr std::pair<int, int> kNone{-1, -1}, kOpen{0, 0}, kMuted{-1, 0};

// The string count comes from the grid's size, so an empty grid leaves the event with 0 strings.
// That is what the tests below mean by a chord without a grid.
void SetGrid(CEvent& e, const Grid& grid) {
  e.SetChordStringCount((int)grid.size());
  for (size_t i = 0; i < grid.size(); ++i) {
    e.SetChordFinger((int)i, grid[i].first);
    e.SetChordFret((int)i, grid[i].second);
  }
}

CEvent Chord(const char* name, const Grid& grid) {
  CEvent e;
  e.Init(CEvent::Chord, 0);
  e.SetText(name);
  SetGrid(e, grid);
  return e;
}

// The inverse of SetGrid, with the same order of strings and of finger and fret, so the result
// compares directly with the grid constants. An event without a grid gives an empty Grid.
Grid GridOf(const CEvent& e) {
  Grid g;
  for (int i = 0; i < e.GetChordStringCount(); ++i) g.emplace_back(e.GetChordFinger(i), e.GetChordFret(i));
  return g;
}

// kD and kDOtherFingers press the same frets (2, 3, 2 above the open string) with different
// fingers, while kDHigh has other frets. Saving treats the first two as the same grid and kDHigh
// as a new one, so the saving and import tests depend on this relation. Changing a fret in only
// one of the first two would break them.
const Grid kD = {kMuted, kMuted, kOpen, {1, 2}, {3, 3}, {2, 2}};
const Grid kDOtherFingers = {kMuted, kMuted, kOpen, {2, 2}, {4, 3}, {1, 2}};
const Grid kDHigh = {kMuted, {1, 5}, {3, 7}, {4, 7}, {2, 7}, {1, 5}};

struct Group {
  int track;
  std::string name;
  std::vector<CEvent> chords;  // stored in this order
};

// The library file as a list of groups: track number, name, chord names.
struct GroupNames {
  int track;
  std::string name;
  std::vector<std::string> chords;
  // Compares track, name and chord names together, so that a test can check the whole library with
  // one EXPECT_EQ.
  bool operator==(const GroupNames&) const = default;
};
// GoogleTest finds this by argument lookup and prints the groups readably when a comparison fails.
// It has to stay in the namespace of GroupNames for that.
std::ostream& operator<<(std::ostream& os, const GroupNames& g) {
  os << g.track << " " << g.name << ":";
  for (const std::string& c : g.chords) os << " " << c;
  return os;
}

// Builds the library in memory, one track with one clip for each group. The caller owns the result
// and must destroy it, as WriteLibraryFile does. The checks are EXPECT and not ASSERT because
// GoogleTest allows ASSERT only in functions that return void.
CSeq* MakeLibrary(const std::vector<Group>& groups) {
  CSeq* lib = CSeq::Create();
  for (const Group& g : groups) {
    CTrack* t = nullptr;
    EXPECT_TRUE(lib->FindOrCreateTrack(g.track, &t, TRUE));
    t->SetName(g.name.c_str());
    CStream* clip = CStream::Create(t, 0, TRUE);
    for (const CEvent& c : g.chords) EXPECT_TRUE(StoreChordInGroup(clip, c));
  }
  return lib;
}

void WriteLibraryFile(const std::vector<Group>& groups, const std::string& path) {
  CSeq* lib = MakeLibrary(groups);
  ASSERT_TRUE(SaveChordLibrary(lib, path.c_str()));
  CSeq::Destroy(lib);
}

// Loads its own copy from the settings folder and destroys it at the end, so a test sees what was
// really written and not the library the dialog works on. It can be called while the dialog is
// open. Chord names come in stored order. pChords, when given, gets the events of all groups in
// one run, appended to what it already holds.
std::vector<GroupNames> ReadLibraryFile(std::vector<CEvent>* pChords = nullptr) {
  std::vector<GroupNames> out;
  CSeq* lib = LoadChordLibrary(ChordLibraryPath().c_str());
  for (int i = 0; i < lib->m_Tracks.GetSize(); ++i) {
    CTrack* t = lib->m_Tracks.GetValueAt(i);
    GroupNames g{t->m_nNumber, t->m_strName, {}};
    for (int c = 0; c < t->GetClipCount(); ++c)
      for (int k = 0; k < t->GetClip(c)->GetEventCount(); ++k) {
        // A copy by value, because the clip goes away with the library while the caller goes on to
        // read the events.
        const CEvent e = t->GetClip(c)->GetEventAt(k);
        g.chords.push_back(e.GetText());
        if (pChords) pChords->push_back(e);
      }
    out.push_back(g);
  }
  CSeq::Destroy(lib);
  return out;
}

// Gives each test a track to edit on, an empty start for the chord library, and helpers that act
// on the dialog through window messages as a user's input would. Hooks, clock and library are
// global state, so whatever a test sets here has to be undone in TearDown.
class ChordPropsDlgTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    // The library stays in memory once it has been read. Without this a library left from earlier
    // would be used and the file the test writes would not be looked at.
    DiscardChordLibrary();
    // The notation font draws the flats and sharps of the names.
    ASSERT_TRUE(AfxSetNotationFontFile(FmFindDataFile("VNXNOTE.TTR").c_str()));
    CTrack* t = nullptr;
    ASSERT_TRUE(m_seq->FindOrCreateTrack(0, &t, TRUE));
    t->SetPort(0);
    t->SetChannel(2);
    m_pTrack = t;
  }
  // The hooks are global and hold lambdas that refer to local variables of the test that has just
  // ended, so they are removed before anything else can call them.
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    CFileDialog::SetAnswerHook(nullptr);
    CChordPropsDlg::s_progress = nullptr;
    // The clock set by OpenEngine is a member of this fixture. GoogleTest makes a new fixture
    // object for each test, so the global pointer must not outlive this one.
    SetMonotonicClock(nullptr);
    DiscardChordLibrary();
    AfxSetNotationFontFile(nullptr);
    // Only a test that got through OpenEngine has an engine to close here.
    if (m_bEngine) SeqClose();
    MapViewTest::TearDown();
  }
  // Writes the file only. A library already in memory does not change, so call this before the
  // dialog opens, and call DiscardChordLibrary first when a test writes a second library.
  void Library(const std::vector<Group>& groups) { WriteLibraryFile(groups, ChordLibraryPath()); }
  // The engine with the capture port as port 1, and a stepped clock.
  void OpenEngine() {
    SeqClose();
    enginetest::SetOutPorts({"Fretmora Capture"});
    const int r = SeqOpen("Sonadrive", 16, FALSE);
    ASSERT_TRUE(r == 0 || r == 2) << r;
    m_bEngine = true;
    // From here on time moves only when a test advances m_clock, which lets the strum tests check
    // times to the millisecond.
    SetMonotonicClock(&m_clock);
    // Throws away what was captured while the engine opened, so that Notes() starts with the
    // messages of the test itself.
    FmCaptureTake();
  }
  // The dialog on the chord through EditChordEvent, fn run inside it; the
  // button it ends with (fn may end it itself). The event after it.
  int Run(CEvent& chord, const std::function<void(CChordPropsDlg*)>& fn, int end = IDOK) {
    // Installs a hook that gets the dialog once it is modal, runs fn on it and then clicks the end
    // button. The result is that of EditChordEvent: 1 after OK, 0 after Cancel. Other modal
    // dialogs are left alone by this hook, so a test that must answer one installs its own. A
    // failing ASSERT in fn returns from fn only, and the dialog is still closed.
    bool ran = false;
    CDialog::SetModalHook([&](CDialog* d) {
      auto* dlg = dynamic_cast<CChordPropsDlg*>(d);
      if (!dlg) return;
      ran = true;
      fn(dlg);
      // fn may already have closed the dialog, as the cancelled import and the closing strum do. A
      // click is sent only while the window exists and is visible, so that an ended dialog does
      // not get a second end.
      if (dlg->m_hWnd && ::IsWindow(dlg->m_hWnd) && dlg->IsWindowVisible()) dlg->SendMessage(WM_COMMAND, MAKEWPARAM(end, BN_CLICKED), 0);
    });
    const int r = EditChordEvent(chord, m_pTrack, nullptr);
    CDialog::SetModalHook(nullptr);
    // Without this a dialog that never opened would let the test pass, since the expectations
    // inside fn would not have run.
    EXPECT_TRUE(ran);
    return r;
  }
  // The command goes straight to the dialog, past the button itself. A disabled button would
  // therefore act too, which is why tests check Enabled before Press where that matters. It does
  // not move the focus either; tests that need the focus on a list send its notification with
  // Notify.
  static void Press(CWnd* d, int id) { d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Sends the notification as the control would, with its handle in lParam, or null if the dialog
  // has no such control. The control's own state does not change, so set it first, as Type and
  // Choose do.
  static void Notify(CWnd* d, int id, int code) {
    CWnd* c = d->GetDlgItem(id);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)(c ? c->m_hWnd : nullptr));
  }
  static void Type(CWnd* d, int id, const char* text) {
    d->SetDlgItemText(id, text);
    Notify(d, id, CBN_EDITCHANGE);
  }
  // SetCurSel does not send CBN_SELCHANGE in Windows, so the notification follows by hand. The
  // index counts the entries as the list shows them, which is not the order they were written in.
  static void Choose(CWnd* d, int id, int index) {
    static_cast<CComboBox*>(d->GetDlgItem(id))->SetCurSel(index);
    Notify(d, id, CBN_SELCHANGE);
  }
  // The cast is unchecked, so the id must be that of a combo box. The same holds for Choose and
  // Selected.
  static std::vector<std::string> Entries(CWnd* d, int id) {
    std::vector<std::string> out;
    auto* c = static_cast<CComboBox*>(d->GetDlgItem(id));
    for (int i = 0; i < c->GetCount(); ++i) {
      CString s;
      c->GetLBText(i, s);
      out.push_back(s.GetString());
    }
    return out;
  }
  static std::string Text(CWnd* d, int id) {
    CString s;
    d->GetDlgItem(id)->GetWindowText(s);
    return s.GetString();
  }
  // -1 means that no entry is chosen, even when the edit field holds a text.
  static int Selected(CWnd* d, int id) { return static_cast<CComboBox*>(d->GetDlgItem(id))->GetCurSel(); }
  static bool Enabled(CWnd* d, int id) { return d->GetDlgItem(id)->IsWindowEnabled(); }
  // A point on string s (0 lowest) and row (0 above the top fret line,
  // 1..4 the cells) of the dialog's grid.
  static CPoint GridPoint(CChordPropsDlg* d, int s, int row, int n = 6) {
    // The layout gives the middle of the grid in x and its bottom line in y; left and top are
    // worked out from these. With x 100, y 80, sx 10 and fy 12, six strings start at 100 - 25 = 75
    // and the top line is at 80 - 48 = 32. String 2 in row 3 is then at (75 + 1 + 20, 32 + 24 + 6)
    // = (96, 62). Values outside the grid work too: s = -2 lies left of it and row 6 below it.
    const ChordGridLayout& l = d->m_grid.GetLayout();
    const int left = l.x - (n - 1) * l.sx / 2, top = l.y - 4 * l.fy;
    return CPoint(left + 1 + s * l.sx, top + (row - 1) * l.fy + l.fy / 2);
  }
  // The notes sent: (key, velocity, time in ms) of the note messages.
  struct Sent {
    // Velocity 0 stands for the end of a note.
    int key, velocity;
    DWORD ms;
  };
  // Takes the messages out of the capture, so a second call gives only what came later. The status
  // is in the low byte, the key in the next and the velocity in the third: 0x643990 is a note on
  // for key 57 with velocity 100. A note off is stored with velocity 0, whatever release velocity
  // it carries. The channel is masked off and not checked.
  static std::vector<Sent> Notes() {
    std::vector<Sent> out;
    for (const FmCapturedMidi& m : FmCaptureTake())
      if ((m.msg & 0xF0) == 0x90 || (m.msg & 0xF0) == 0x80)
        out.push_back({(int)((m.msg >> 8) & 0x7F), (m.msg & 0xF0) == 0x80 ? 0 : (int)((m.msg >> 16) & 0x7F), m.timeMs});
    return out;
  }

  // Belongs to m_seq; the fixture does not free it.
  CTrack* m_pTrack = nullptr;
  CSteppedClock m_clock;
  // Set only after SeqOpen has succeeded, and read by TearDown.
  bool m_bEngine = false;
};

}  // namespace

TEST_F(ChordPropsDlgTest, OpeningTakesTheGuitarGroupAndListsItsChordsInNameOrder) {
  Library({{0, "Bass", {Chord("E", {{1, 2}})}},
           {3, "guitar", {Chord("D", kD), Chord("D#", kD), Chord("Db", kD), Chord("A", kD)}}});
  CEvent chord = Chord("D", {});
  Run(chord, [&](CChordPropsDlg* d) {
    EXPECT_EQ(Entries(d, IDC_CHORD_GROUP), (std::vector<std::string>{"Bass", "guitar"}));
    EXPECT_EQ(Selected(d, IDC_CHORD_GROUP), 1) << "\"Guitar\" found ignoring case";
    ASSERT_NE(d->m_pGroup, nullptr);
    // The group stands at index 1 of the list but on track 3. List positions and track numbers are
    // separate things, and gaps between tracks do not show in the list.
    EXPECT_EQ(d->m_pGroup->GetTrack()->m_nNumber, 3);
    // Name order puts the flat before the natural and the sharp after it. A plain string sort
    // would give A, D, D#, Db, and the chords were stored in yet another order.
    EXPECT_EQ(Entries(d, IDC_CHORD_NAME), (std::vector<std::string>{"A", "Db", "D", "D#"}));
    EXPECT_EQ(Text(d, IDC_CHORD_NAME), "D") << "the typed name stays";
    EXPECT_EQ(Selected(d, IDC_CHORD_NAME), -1);
  });
  // The first dialog has left its library in memory; without this the second file would not be
  // read.
  DiscardChordLibrary();
  Library({{0, "Bass", {Chord("E", {{1, 2}})}}});
  Run(chord, [&](CChordPropsDlg* d) {
    EXPECT_EQ(Text(d, IDC_CHORD_GROUP), "") << "no group of that name";
    EXPECT_EQ(d->m_pGroup, nullptr);
    EXPECT_TRUE(Entries(d, IDC_CHORD_NAME).empty());
  });
}

TEST_F(ChordPropsDlgTest, ChoosingANameTakesTheLibrarysChordAndAGroupItsNames) {
  Library({{0, "Guitar", {Chord("D", kDHigh), Chord("Em", {kOpen, {2, 2}, {3, 2}, kOpen, kOpen, kOpen})}},
           {1, "Ukulele", {Chord("C", {kOpen, kOpen, kOpen, {3, 3}})}}});
  CEvent chord = Chord("x", {});
  Run(chord, [&](CChordPropsDlg* d) {
    Choose(d, IDC_CHORD_NAME, 0);
    EXPECT_STREQ(d->m_chord.GetText(), "D");
    EXPECT_EQ(GridOf(d->m_chord), kDHigh);
    // Changing the group refills the name list but leaves the chord being edited alone. That is
    // why OK still gives the D with its high grid at the end, although group "Ukulele" and then an
    // unknown one were set after it.
    Choose(d, IDC_CHORD_GROUP, 1);
    EXPECT_EQ(Entries(d, IDC_CHORD_NAME), (std::vector<std::string>{"C"}));
    Type(d, IDC_CHORD_GROUP, "Mandolin");
    EXPECT_EQ(d->m_pGroup, nullptr);
    EXPECT_TRUE(Entries(d, IDC_CHORD_NAME).empty()) << "a typed group has no names";
  });
  EXPECT_STREQ(chord.GetText(), "D");
  EXPECT_EQ(GridOf(chord), kDHigh);
}

TEST_F(ChordPropsDlgTest, AOneLetterNameTakesItsOwnEntryNotTheFirstThatStartsWithIt) {
  Library({{0, "Guitar", {Chord("D", kD), Chord("D#", kD), Chord("Db", kD)}}});
  CEvent chord = Chord("", {});
  Run(chord, [&](CChordPropsDlg* d) {
    Type(d, IDC_CHORD_NAME, "D");
    // Opening the list is the moment at which the typed name is looked up. The list holds Db, D,
    // D#, so a search for the first entry beginning with "D" would stop at index 0; the name
    // itself is at 1.
    Notify(d, IDC_CHORD_NAME, CBN_DROPDOWN);
    EXPECT_EQ(Selected(d, IDC_CHORD_NAME), 1);
    EXPECT_EQ(Text(d, IDC_CHORD_NAME), "D");
    EXPECT_STREQ(d->m_chord.GetText(), "D");
  });
}

TEST_F(ChordPropsDlgTest, OpeningScrollsTheNameListToTheEventsNameWithoutChoosingIt) {
  std::vector<CEvent> many;
  // Already in the order the list shows, so the expected top is the position in this array: E is
  // at 12, Dm at 11 and G7 at 19.
  const char* names[] = {"A", "A7", "Am", "B", "B7", "Bm", "C", "C7", "Cm", "D", "D7", "Dm",
                         "E", "E7", "Em", "F", "F7", "Fm", "G", "G7", "Gm"};
  for (const char* n : names) many.push_back(Chord(n, kD));
  Library({{0, "Guitar", many}});
  // Several letters: the first entry the name begins; one letter: that very name.
  const struct {
    const char* name;
    // Index of the entry expected at the top of the list, or -1 for a name that no entry matches.
    int top;
  } cases[] = {{"G7", 19}, {"E", 12}, {"Dm", 11}, {"Zz", -1}};
  for (const auto& c : cases) {
    CEvent chord = Chord(c.name, kD);
    Run(chord, [&](CChordPropsDlg* d) {
      auto* list = static_cast<CComboBox*>(d->GetDlgItem(IDC_CHORD_NAME));
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->GetCurSel(), -1) << c.name << ": nothing is chosen";
      EXPECT_EQ(Text(d, IDC_CHORD_NAME), c.name) << "the typed name stays";
      if (c.top >= 0) EXPECT_EQ(list->GetTopIndex(), c.top) << c.name;
      else EXPECT_EQ(list->GetTopIndex(), 0) << "no entry: the list from its top";
    });
  }
}

TEST_F(ChordPropsDlgTest, SavingReplacesAnEqualGridAndPutsAnotherAfterIt) {
  Library({{0, "Guitar", {Chord("C", kD), Chord("D", kD), Chord("E", kD)}}});
  CEvent chord = Chord("D", kDOtherFingers);
  std::vector<CEvent> stored;
  Run(chord, [&](CChordPropsDlg* d) {
    ASSERT_TRUE(Enabled(d, IDC_CHORD_SAVE));
    Press(d, IDC_CHORD_SAVE);
    // Read while the dialog is still open: Save writes the file itself and does not wait for OK.
    EXPECT_EQ(ReadLibraryFile(), (std::vector<GroupNames>{{0, "Guitar", {"C", "D", "E"}}})) << "written at once";
    // Changes the dialog's working chord directly. The name stays D but the frets differ, so this
    // save adds a second D instead of replacing the first, and it goes before E.
    SetGrid(d->m_chord, kDHigh);
    Press(d, IDC_CHORD_SAVE);
    EXPECT_EQ(Entries(d, IDC_CHORD_NAME), (std::vector<std::string>{"C", "D", "D", "E"}));
  });
  EXPECT_EQ(ReadLibraryFile(&stored), (std::vector<GroupNames>{{0, "Guitar", {"C", "D", "D", "E"}}}));
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(GridOf(stored[1]), kDOtherFingers) << "the equal grid replaced, with the new fingers";
  EXPECT_EQ(GridOf(stored[2]), kDHigh) << "another grid after those of its name";
  EXPECT_EQ(stored[2].GetTime(), 0);
}

// Tracks 0 and 2 are taken, so the new group gets track 1. The list follows the track numbers, and
// so Banjo appears between the two others and not at the end.
TEST_F(ChordPropsDlgTest, ANewGroupTakesTheLowestFreeTrackAndBecomesCurrent) {
  Library({{0, "Guitar", {}}, {2, "Bass", {}}});
  CEvent chord = Chord("G", {{2, 3}, {1, 2}, kOpen, kOpen, kOpen, {3, 3}});
  Run(chord, [&](CChordPropsDlg* d) {
    Type(d, IDC_CHORD_GROUP, "Banjo");
    ASSERT_TRUE(Enabled(d, IDC_CHORD_SAVE)) << "a group the list does not have";
    Press(d, IDC_CHORD_SAVE);
    EXPECT_EQ(Entries(d, IDC_CHORD_GROUP), (std::vector<std::string>{"Guitar", "Banjo", "Bass"}));
    EXPECT_EQ(Selected(d, IDC_CHORD_GROUP), 1);
    ASSERT_NE(d->m_pGroup, nullptr);
    EXPECT_EQ(d->m_pGroup->GetTrack()->m_nNumber, 1);
    EXPECT_EQ(Entries(d, IDC_CHORD_NAME), (std::vector<std::string>{"G"}));
  });
  // Groups without chords are written and read back as well.
  EXPECT_EQ(ReadLibraryFile(), (std::vector<GroupNames>{{0, "Guitar", {}}, {1, "Banjo", {"G"}}, {2, "Bass", {}}}));
}

// Each case gets a fresh dialog on a chord named D that has no grid. The dialog is cancelled
// afterwards and nothing is saved, so the cases do not depend on one another. Save wants a grid or
// an unknown group name, Delete an entry chosen in the list that has the focus, and the time field
// turns both off.
TEST_F(ChordPropsDlgTest, TheButtonsFollowTheChordTheListsAndTheFocus) {
  Library({{0, "Guitar", {Chord("D", kD)}}});
  struct Case {
    const char* what;
    std::function<void(CChordPropsDlg*)> act;
    // Expected state of the buttons. play also stands for Remove Grid and the finger buttons,
    // which go by whether the chord has a grid.
    bool save, del, play;
  };
  const Case cases[] = {
      {"opened on a chord without a grid", [](CChordPropsDlg*) {}, false, false, false},
      {"a new grid", [](CChordPropsDlg* d) { Press(d, IDC_CHORD_NEW_GRID); }, true, false, true},
      {"a chord chosen", [](CChordPropsDlg* d) { Choose(d, IDC_CHORD_NAME, 0); }, true, true, true},
      {"a name typed after it",
       [](CChordPropsDlg* d) {
         Choose(d, IDC_CHORD_NAME, 0);
         Type(d, IDC_CHORD_NAME, "Dsus");
       },
       true, false, true},
      {"the time field focused",
       [](CChordPropsDlg* d) {
         Choose(d, IDC_CHORD_NAME, 0);
         Notify(d, IDC_CHORD_TIME, EN_SETFOCUS);
       },
       false, false, true},
      {"the group list focused", [](CChordPropsDlg* d) { Notify(d, IDC_CHORD_GROUP, CBN_SETFOCUS); }, false, true,
       false},
      {"an unknown group typed", [](CChordPropsDlg* d) { Type(d, IDC_CHORD_GROUP, "Lute"); }, true, false, false},
      {"the grid removed",
       [](CChordPropsDlg* d) {
         Choose(d, IDC_CHORD_NAME, 0);
         Press(d, IDC_CHORD_REMOVE_GRID);
       },
       false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CEvent chord = Chord("D", {});
    Run(chord, [&](CChordPropsDlg* d) {
      c.act(d);
      EXPECT_EQ(Enabled(d, IDC_CHORD_SAVE), c.save);
      EXPECT_EQ(Enabled(d, IDC_CHORD_DELETE), c.del);
      for (int id : {IDC_CHORD_PLAY, IDC_CHORD_REMOVE_GRID, IDC_CHORD_FINGER, IDC_CHORD_FINGER_1, IDC_CHORD_FINGER_X})
        EXPECT_EQ(Enabled(d, id), c.play) << id;
    }, IDCANCEL);
  }
}

// The selection keeps its index when an entry follows the deleted one, and otherwise moves to the
// new last entry. Deleting D at 1 from C, D, E selects E at 1; deleting E at 2 selects D at 1.
TEST_F(ChordPropsDlgTest, DeleteAsksAndSelectsTheNeighbour) {
  struct Case {
    const char* what;
    int chosen, answer;
    std::vector<std::string> left;
    int selected;
  };
  const Case cases[] = {
      {"the middle one", 1, IDOK, {"C", "E"}, 1},
      {"the last one", 2, IDOK, {"C", "D"}, 1},
      {"cancelled", 1, IDCANCEL, {"C", "D", "E"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes the library anew, and the one read by the case before must not be used for
    // it.
    DiscardChordLibrary();
    Library({{0, "Guitar", {Chord("C", kD), Chord("D", kD), Chord("E", kD)}}});
    CEvent chord = Chord("", {});
    Run(chord, [&](CChordPropsDlg* d) {
      Choose(d, IDC_CHORD_NAME, c.chosen);
      CMessageBoxAnswer answer(c.answer);
      Press(d, IDC_CHORD_DELETE);
      ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
      const std::string name = c.chosen == 1 ? "D" : "E";
      EXPECT_EQ(AfxMessageBoxLog()[0].text, "Delete this chord \"" + name + "\" from chord list \"Guitar\"?");
      EXPECT_EQ(Entries(d, IDC_CHORD_NAME), c.left);
      EXPECT_EQ(Selected(d, IDC_CHORD_NAME), c.selected);
    }, IDCANCEL);
    // The dialog was cancelled and the deletion is in the file all the same: Cancel drops the
    // edited chord, not changes already made to the library.
    EXPECT_EQ(ReadLibraryFile(), (std::vector<GroupNames>{{0, "Guitar", c.left}}));
  }
}

TEST_F(ChordPropsDlgTest, DeleteOnTheGroupListRemovesTheGroupAndNothingChosenBeeps) {
  Library({{0, "Bass", {}}, {1, "Guitar", {Chord("C", kD)}}, {4, "Lute", {}}});
  CEvent chord = Chord("", {});
  Run(chord, [&](CChordPropsDlg* d) {
    // The list that last got the focus decides whether Delete removes a group or a chord.
    Notify(d, IDC_CHORD_GROUP, CBN_SETFOCUS);
    CMessageBoxAnswer ok(IDOK);
    Press(d, IDC_CHORD_DELETE);
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog()[0].text, "Delete chord list \"Guitar\"?");
    EXPECT_EQ(Entries(d, IDC_CHORD_GROUP), (std::vector<std::string>{"Bass", "Lute"}));
    EXPECT_EQ(Selected(d, IDC_CHORD_GROUP), 1) << "the group at the same place";
    ASSERT_NE(d->m_pGroup, nullptr);
    EXPECT_EQ(d->m_pGroup->GetTrack()->m_nNumber, 4);
    // With the focus on the names Delete means a chord, and after the group was deleted none is
    // chosen. It beeps and asks nothing, so the message log stays at one entry.
    Notify(d, IDC_CHORD_NAME, CBN_SETFOCUS);
    const int beeps = m_beeps.n;
    d->OnDelete();
    EXPECT_EQ(m_beeps.n, beeps + 1) << "no chord chosen";
    EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
  }, IDCANCEL);
  EXPECT_EQ(ReadLibraryFile(), (std::vector<GroupNames>{{0, "Bass", {}}, {4, "Lute", {}}}));
}

TEST_F(ChordPropsDlgTest, ClicksOnTheGridSetFretsFingersOpenAndMutedStrings) {
  Library({});
  CEvent chord = Chord("A", {});
  Run(chord, [&](CChordPropsDlg* d) {
    Press(d, IDC_CHORD_NEW_GRID);
    EXPECT_EQ(GridOf(d->m_chord), Grid(6, kNone)) << "six strings, none played";
    EXPECT_EQ(d->GetCheckedRadioButton(IDC_CHORD_FINGER_1, IDC_CHORD_FINGER_X), IDC_CHORD_FINGER_1);
    // Both messages are needed, since a press starts a mouse action that the release ends. The
    // point is worked out anew for each click from the grid's current layout.
    auto click = [&](int s, int row) {
      const CPoint p = GridPoint(d, s, row);
      d->m_grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
      d->m_grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    };
    click(3, 6);  // below the grid with a finger: nothing
    EXPECT_EQ(GridOf(d->m_chord), Grid(6, kNone));
    // Finger 1 is chosen at first and each fretted string moves the choice on, so the three clicks
    // in row 2 give fingers 1, 2 and 3 on fret 2.
    click(2, 2);
    click(3, 2);
    click(4, 2);
    EXPECT_EQ(d->GetCheckedRadioButton(IDC_CHORD_FINGER_1, IDC_CHORD_FINGER_X), IDC_CHORD_FINGER_4)
        << "each click moves on to the next finger";
    click(1, 0);  // above the nut with a finger chosen: open
    // CheckRadioButton only moves the mark; the command sent after it tells the dialog about the
    // new choice.
    d->CheckRadioButton(IDC_CHORD_FINGER_1, IDC_CHORD_FINGER_X, IDC_CHORD_FINGER_X);
    Press(d, IDC_CHORD_FINGER_X);
    // With X chosen the row does not matter: the string is muted although the click is in the
    // third cell.
    click(0, 3);
    d->CheckRadioButton(IDC_CHORD_FINGER_1, IDC_CHORD_FINGER_X, IDC_CHORD_FINGER_T);
    Press(d, IDC_CHORD_FINGER_T);
    // The thumb is stored as finger 5, hence {5, 4} for the fourth fret.
    click(5, 4);
    EXPECT_EQ(GridOf(d->m_chord), (Grid{kMuted, kOpen, {1, 2}, {2, 2}, {3, 2}, {5, 4}}));
    EXPECT_EQ(d->GetCheckedRadioButton(IDC_CHORD_FINGER_1, IDC_CHORD_FINGER_X), IDC_CHORD_FINGER_1)
        << "the thumb goes back to the first finger";
  });
  EXPECT_EQ(GridOf(chord), (Grid{kMuted, kOpen, {1, 2}, {2, 2}, {3, 2}, {5, 4}}));
}

// The fret offered is the base plus the row clicked, and the fingered strings move by the typed
// fret minus the offered one. In the first case 4 + 1 = 5 is offered and 3 typed, so frets 5 and 7
// become 3 and 5. A string that lands on 0 becomes open and one that goes below 0 is muted: in the
// second case the shift is 1 - 3 = -2, and fret 1 would end at -1. Open, muted and unplayed
// strings do not move.
TEST_F(ChordPropsDlgTest, AClickBesideTheGridAsksForTheFretAndMovesTheFingeredStrings) {
  Library({});
  struct Case {
    const char* what;
    Grid grid;
    int row;
    const char* typed;
    // offered is the value the question starts with, top its largest allowed value. In these cases
    // top is 11 plus the row, whatever the base: 12 for row 1 and 15 for row 4.
    int offered, top;
    Grid want;
  };
  const Case cases[] = {
      {"base 4, first cell, up to 3", {{1, 5}, {3, 7}, {4, 7}, kOpen, kMuted, kNone}, 1, "3", 5, 12,
       {{1, 3}, {3, 5}, {4, 5}, kOpen, kMuted, kNone}},
      {"frets 1 and 3 down by 2: the first falls off and is muted", {{1, 1}, {3, 3}, kOpen, kNone, kNone, kNone}, 3,
       "1", 3, 14, {kMuted, {3, 1}, kOpen, kNone, kNone, kNone}},
      {"down by 1: the first lands on the nut and is open", {{1, 1}, {3, 3}, kOpen, kNone, kNone, kNone}, 2, "1", 2,
       13, {kOpen, {3, 2}, kOpen, kNone, kNone, kNone}},
      {"the offered value unchanged moves nothing", {{1, 5}, {3, 7}, kNone, kNone, kNone, kNone}, 4, "8", 8, 15,
       {{1, 5}, {3, 7}, kNone, kNone, kNone, kNone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CEvent chord = Chord("A", c.grid);
    std::string caption;
    int offered = 0, top = 0;
    bool ran = false;
    // Serves two dialogs and is entered a second time from within itself: the click on the grid
    // opens the question before SendMessage returns. Run cannot be used here, because its hook
    // passes over dialogs other than the chord dialog and would leave the question unanswered.
    CDialog::SetModalHook([&](CDialog* dd) {
      if (auto* ask = dynamic_cast<CSinglePropDlg*>(dd)) {
        caption = ask->m_strCaption;
        auto* value = static_cast<CPropInt*>(ask->m_pValue);
        offered = value->m_nValue;
        top = value->m_nMax;
        ask->SetDlgItemText(IDC_SINGLE_VALUE, c.typed);
        ask->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
      }
      auto* d = dynamic_cast<CChordPropsDlg*>(dd);
      if (!d) return;
      ran = true;
      const CPoint p = GridPoint(d, -2, c.row);  // left of the lowest string
      d->m_grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
      // By now the question has been answered and the grid moved, so OK stores the result.
      Press(d, IDOK);
    });
    EXPECT_EQ(EditChordEvent(chord, m_pTrack, nullptr), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(caption, "Chord Fret Number");
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(GridOf(chord), c.want);
  }
}

TEST_F(ChordPropsDlgTest, OkStoresGridNameAndTimeAndCancelNothing) {
  Library({{0, "Guitar", {Chord("Em", {kOpen, {2, 2}, {3, 2}, kOpen, kOpen, kOpen})}}});
  CEvent chord = Chord("C", {});
  chord.SetTime(480);
  CEvent before = chord;
  // The dialog edits a copy of the event. A chord chosen from the library and then cancelled must
  // leave the name and the empty grid as they were.
  EXPECT_EQ(Run(chord, [&](CChordPropsDlg* d) { Choose(d, IDC_CHORD_NAME, 0); }, IDCANCEL), 0);
  EXPECT_STREQ(chord.GetText(), "C");
  EXPECT_EQ(chord.GetChordStringCount(), 0);
  EXPECT_EQ(Run(chord, [&](CChordPropsDlg* d) {
    Choose(d, IDC_CHORD_NAME, 0);
    d->SetDlgItemText(IDC_CHORD_TIME, "2:1:0");
  }), 1);
  EXPECT_STREQ(chord.GetText(), "Em");
  EXPECT_EQ(GridOf(chord), (Grid{kOpen, {2, 2}, {3, 2}, kOpen, kOpen, kOpen}));
  EXPECT_EQ(chord.GetTime(), 480u);
  EXPECT_EQ(chord.GetType(), before.GetType());
}

TEST_F(ChordPropsDlgTest, PlayOnFourStringsOnlyBeeps) {
  OpenEngine();
  Library({});
  CEvent chord = Chord("C", {kOpen, kOpen, kOpen, {3, 3}});
  Run(chord, [&](CChordPropsDlg* d) {
    // The beeps are compared with the count just before, so earlier ones do not disturb the test.
    const int beeps = m_beeps.n;
    Press(d, IDC_CHORD_PLAY);
    EXPECT_EQ(m_beeps.n, beeps + 1);
    EXPECT_FALSE(d->IsStrumming());
  });
  EXPECT_TRUE(Notes().empty());
}

TEST_F(ChordPropsDlgTest, TheStrumSendsItsNotes166msApartAndEndsThemASecondAfterTheLast) {
  OpenEngine();
  Library({});
  // The lowest string is muted and the third is not played.
  CEvent chord = Chord("Am", {kMuted, kOpen, kNone, {3, 2}, {1, 1}, kOpen});
  bool handled = false;
  Run(chord, [&](CChordPropsDlg* d) {
    d->OnMessage(WM_APP + 7, [&](WPARAM, LPARAM) -> LRESULT {
      handled = true;
      return 0;
    });
    const DWORD start = timeGetTime();
    Press(d, IDC_CHORD_PLAY);
    EXPECT_TRUE(d->IsStrumming()) << "Play returns at once";
    EXPECT_FALSE(d->IsWindowEnabled()) << "no input meanwhile";
    // The dialog is disabled during the strum, which holds back mouse and keyboard but not posted
    // messages. The strum must not block the message loop, and the clock stands still here, so the
    // message is handled with the strum still under way.
    d->PostMessage(WM_APP + 7, 0, 0);
    AfxPumpMessages();
    EXPECT_TRUE(handled) << "a message posted during the strum is handled";
    // Each step advances the clock by 1 ms and sends the timer message by hand, so a note goes out
    // in the very millisecond it is due. The strum takes 3 * 166 + 1000 = 1498 ms; the limit of
    // 2000 only keeps a strum that does not end from looping for ever.
    for (int ms = 0; ms < 2000 && d->IsStrumming(); ++ms) {
      m_clock.AdvanceMs(1);
      d->SendMessage(WM_TIMER, CChordPropsDlg::kStrumTimer, 0);
    }
    EXPECT_FALSE(d->IsStrumming());
    EXPECT_TRUE(d->IsWindowEnabled());
    const std::vector<Sent> sent = Notes();
    // The open strings are 40, 45, 50, 55, 59 and 64 from the lowest up. Here 45 is open, 55 + 2
    // gives 57, 59 + 1 gives 60, and 64 is open.
    const int keys[] = {45, 57, 60, 64};  // open notes plus frets; the muted and the unplayed string left out
    // An ASSERT, because the loop below reads sent[0] to sent[7].
    ASSERT_EQ(sent.size(), 8u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(sent[(size_t)i].key, keys[i]) << i;
      EXPECT_EQ(sent[(size_t)i].velocity, 100) << i;
      EXPECT_EQ(sent[(size_t)i].ms - start, (DWORD)(166 * i)) << i;
      EXPECT_EQ(sent[(size_t)i + 4].key, keys[i]) << i;
      EXPECT_EQ(sent[(size_t)i + 4].velocity, 0) << i;
      EXPECT_EQ(sent[(size_t)i + 4].ms - start, (DWORD)(166 * 3 + 1000)) << i;
    }
  });
}

TEST_F(ChordPropsDlgTest, TheMouseAuditionSoundsEachStringItEntersAndReleasesThemAll) {
  OpenEngine();
  Library({});
  CEvent chord = Chord("E", {kOpen, {2, 2}, {3, 2}, {1, 1}, kNone, kOpen});
  Run(chord, [&](CChordPropsDlg* d) {
    d->CheckRadioButton(IDC_CHORD_FINGER_1, IDC_CHORD_FINGER_X, IDC_CHORD_FINGER_O);
    Press(d, IDC_CHORD_FINGER_O);
    auto at = [&](int s, int row) {
      const CPoint p = GridPoint(d, s, row);
      return MAKELPARAM(p.x, p.y);
    };
    d->m_grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(0, 0));  // open already: stays open, sounds
    EXPECT_TRUE(d->m_grid.IsAuditioning());
    // With the mouse captured, the grid gets moves and the release even outside its window, so
    // that the notes can be ended.
    EXPECT_EQ(CWnd::GetCapture(), &d->m_grid);
    d->m_grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(0, 3));  // the same string: nothing new
    d->m_grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(1, 2));
    d->m_grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(4, 2));  // not played: silent
    d->m_grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(1, 1));  // back again: off, then on
    // Leaving a string does not stop it; strings sound on until the button is released.
    EXPECT_TRUE(d->m_grid.IsSounding(0));
    d->m_grid.SendMessage(WM_LBUTTONUP, 0, at(1, 1));
    EXPECT_FALSE(d->m_grid.IsAuditioning());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_FALSE(d->m_grid.IsSounding(0));
    EXPECT_FALSE(d->m_grid.IsSounding(1));
  }, IDCANCEL);
  std::vector<std::pair<int, int>> sent;
  for (const Sent& s : Notes()) sent.emplace_back(s.key, s.velocity);
  // Key 47 appears four times: on at the first entry, off and on again at the second, and off at
  // the release. A string that still sounds is ended before it is struck anew, so note ons and
  // offs stay in pairs. The move over the unplayed string leaves no trace.
  EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{40, 100}, {47, 100}, {47, 0}, {47, 100}, {40, 0}, {47, 0}}));
}

TEST_F(ChordPropsDlgTest, AnImportMergesItsGroupsWithProgress) {
  Library({{0, "Guitar", {Chord("D", kD)}}});
  const std::string folder = fmtest::MakeTempDir("liw");
  const std::string file = folder + "/more.liw";
  WriteLibraryFile({{0, "GUITAR", {Chord("D", kDOtherFingers), Chord("D", kDHigh), Chord("Db", kD), Chord("N.C.", {})}},
                    {1, "Mandolin", {Chord("G", {kOpen, kOpen, {2, 2}, {3, 3}})}}},
                   file);
  std::vector<std::pair<DWORD, DWORD>> progress;
  // Stands in for the progress window. Returning TRUE lets the import go on, and FALSE cancels it,
  // as in the next test. The closing call has a total of 0, and the caption is checked only before
  // that.
  CChordPropsDlg::s_progress = [&](CWnd*, DWORD done, DWORD total, LPCSTR caption) {
    progress.emplace_back(done, total);
    if (total) {
      EXPECT_STREQ(caption, "Chord Import");
    }
    return TRUE;
  };
  std::string title;
  CFileDialog::SetAnswerHook([&](CFileDialog* f) {
    // A std::string must not be made from a null pointer, so a dialog without a title gives an
    // empty text.
    title = f->m_ofn.lpstrTitle ? f->m_ofn.lpstrTitle : "";
    f->SelectFile(file.c_str());
    f->PressOK();
  });
  CEvent chord = Chord("", {});
  Run(chord, [&](CChordPropsDlg* d) {
    Press(d, IDC_CHORD_IMPORT);
    EXPECT_EQ(Entries(d, IDC_CHORD_GROUP), (std::vector<std::string>{"Guitar", "Mandolin"}));
    // "GUITAR" is merged into the existing "Guitar", which keeps its spelling. The imported D with
    // other fingers replaces the stored one, the high D goes after it, and Db takes its place
    // before both.
    EXPECT_EQ(Entries(d, IDC_CHORD_NAME), (std::vector<std::string>{"Db", "D", "D"}));
  }, IDCANCEL);
  EXPECT_EQ(title, "Import Chord Library");
  // The file lists five chords but the total is 4, since the one without a grid is not counted.
  // The count starts at 0 and goes up by one for each chord, and the final pair of zeros ends the
  // progress.
  EXPECT_EQ(progress, (std::vector<std::pair<DWORD, DWORD>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {0, 0}}));
  EXPECT_EQ(ReadLibraryFile(),
            (std::vector<GroupNames>{{0, "Guitar", {"Db", "D", "D"}}, {1, "Mandolin", {"G"}}}))
      << "the chord without a grid stays out";
}

TEST_F(ChordPropsDlgTest, ACancelledImportDiscardsTheLibraryAndClosesTheDialog) {
  Library({{0, "Guitar", {Chord("D", kD)}}});
  const std::string file = fmtest::MakeTempDir("liw") + "/more.liw";
  WriteLibraryFile({{0, "Lute", {Chord("A", kD), Chord("B", kD), Chord("C", kD)}}}, file);
  // Cancels after two of the three chords, when the library in memory already holds part of the
  // import.
  CChordPropsDlg::s_progress = [&](CWnd*, DWORD done, DWORD total, LPCSTR) { return !(total && done == 2); };
  CFileDialog::SetAnswerHook([&](CFileDialog* f) {
    f->SelectFile(file.c_str());
    f->PressOK();
  });
  CSeq* before = GetChordLibrary();
  CEvent chord = Chord("D", kD);
  bool closed = false;
  // Run would press OK at the end, but it finds the dialog closed and leaves it alone; the result
  // 0 therefore comes from the import's own cancel.
  EXPECT_EQ(Run(chord, [&](CChordPropsDlg* d) {
    Press(d, IDC_CHORD_IMPORT);
    closed = !d->m_hWnd || !::IsWindow(d->m_hWnd) || !d->IsWindowVisible();
  }), 0);
  EXPECT_TRUE(closed) << "the dialog ends as cancelled";
  EXPECT_EQ(ReadLibraryFile(), (std::vector<GroupNames>{{0, "Guitar", {"D"}}})) << "the file as it was";
  CSeq* again = GetChordLibrary();
  ASSERT_NE(again, nullptr);
  // Track 1 is the lowest free one, where the imported group would have gone.
  EXPECT_EQ(again->GetTrack(1), nullptr) << "read again from the file, without the half import";
  (void)before;
}

TEST_F(ChordPropsDlgTest, ALibraryThatCannotBeWrittenIsReportedAndTheDialogStays) {
  // A folder where the file should be: the write beside it cannot be
  // renamed over it.
  ASSERT_EQ(0, mkdir(ChordLibraryPath().c_str(), 0755));
  CEvent chord = Chord("D", kD);
  Run(chord, [&](CChordPropsDlg* d) {
    Type(d, IDC_CHORD_GROUP, "Guitar");
    // Drops whatever was reported while the dialog opened, so that the first entry below comes
    // from Save.
    AfxClearMessageBoxLog();
    CMessageBoxAnswer ok(IDOK);
    Press(d, IDC_CHORD_SAVE);
    ASSERT_GE(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog()[0].text, "Cannot save file");
    EXPECT_TRUE(::IsWindow(d->m_hWnd));
  }, IDCANCEL);
}

TEST_F(ChordPropsDlgTest, TheEventListsChordCellOpensTheDialogOnTheEventsTrack) {
  InstallViewDialogHooks();
  ASSERT_TRUE(EventListHooks::Get().editChordEvent);
  Library({{0, "Guitar", {Chord("Em", {kOpen, {2, 2}, {3, 2}, kOpen, kOpen, kOpen})}}});
  CEvent chord = Chord("C", {});
  CTrack* seen = nullptr;
  CDialog::SetModalHook([&](CDialog* dd) {
    auto* d = dynamic_cast<CChordPropsDlg*>(dd);
    if (!d) return;
    // Kept for the check after the call. It stays null if the dialog does not open, so that check
    // covers both the opening and the track.
    seen = d->m_pTrack;
    Choose(d, IDC_CHORD_NAME, 0);
    Press(d, IDOK);
  });
  EXPECT_TRUE(EventListHooks::Get().editChordEvent(chord, m_pTrack, nullptr));
  EXPECT_EQ(seen, m_pTrack);
  EXPECT_STREQ(chord.GetText(), "Em");
}

TEST_F(ChordPropsDlgTest, APictureOfTheDialog) {
  Library({{0, "Guitar", {Chord("F#m7", {{1, 2}, {3, 4}, {1, 2}, {1, 2}, {1, 2}, {1, 2}})}}});
  CEvent chord = Chord("F#m7", {{1, 2}, {3, 4}, {1, 2}, {1, 2}, {1, 2}, {1, 2}});
  Run(chord, [&](CChordPropsDlg* d) {
    // Lets pending messages, paints among them, be handled before the picture is taken.
    AfxPumpMessages();
    EXPECT_EQ(AfxCompareWithReference(d->AfxGrab(), std::string(FM_TEST_DATA_DIR) + "/chord-props.png", 16, 80), "");
  }, IDCANCEL);
}

TEST_F(ChordPropsDlgTest, HelpOpensTheDialogsTopic) {
  const std::string help = fmtest::MakeTempDir("help");
  // The help folder gets an index page before the dialog opens, and the shell is pointed at that
  // folder.
  fmtest::WriteFile(help + "/index.html", "<html></html>");
  CAppShell::Get()->m_pathHelp.SetFolder(help.c_str(), FALSE);
  Library({});
  CEvent chord = Chord("D", {});
  Run(chord, [&](CChordPropsDlg* d) {
    ASSERT_TRUE(Enabled(d, IDHELP));
    Press(d, IDHELP);
  }, IDCANCEL);
  // Looks only for the topic's anchor, as the rest of the request depends on the temporary folder.
  EXPECT_NE(std::string::npos, AfxLastDesktopRequest().find("#ctx131301")) << AfxLastDesktopRequest();
}

TEST_F(ChordPropsDlgTest, ClosingDuringAStrumEndsTheSoundingStrings) {
  OpenEngine();
  Library({});
  CEvent chord = Chord("E", {kOpen, {2, 2}, {3, 2}, {1, 1}, kOpen, kOpen});
  Run(chord, [&](CChordPropsDlg* d) {
    Press(d, IDC_CHORD_PLAY);
    // At 200 ms the strings due at 0 and 166 ms sound and the third, due at 332 ms, does not yet.
    // Closing must end just those two at once and send no further note.
    for (int ms = 0; ms < 200; ++ms) {
      m_clock.AdvanceMs(1);
      d->SendMessage(WM_TIMER, CChordPropsDlg::kStrumTimer, 0);
    }
    d->OnCancel();
  }, IDCANCEL);
  std::vector<std::pair<int, int>> sent;
  for (const Sent& s : Notes()) sent.emplace_back(s.key, s.velocity);
  EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{40, 100}, {47, 100}, {40, 0}, {47, 0}}));
}

TEST_F(ChordPropsDlgTest, SoundingStringsAreDrawnInTheNoteOnColour) {
  OpenEngine();
  Library({});
  CEvent chord = Chord("E", {kOpen, {2, 2}, {3, 2}, {1, 1}, kOpen, kOpen});
  const COLORREF on = GetScreenColor(15);
  const QColor lit(GetRValue(on), GetGValue(on), GetBValue(on));
  // Counts the pixels that have exactly the note-on colour. Blended edge pixels do not match, so
  // the tests compare counts and do not expect a fixed number.
  auto litPixels = [&](CWnd* w) {
    const QImage img = w->AfxGrab().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += QColor(img.pixel(x, y)) == lit;
    return n;
  };
  Run(chord, [&](CChordPropsDlg* d) {
    // Makes sure that nothing else in the grid is drawn in this colour; otherwise the counts below
    // would prove nothing.
    EXPECT_EQ(litPixels(&d->m_grid), 0);
    Press(d, IDC_CHORD_PLAY);
    // The steps are a little longer than the 166 ms between strings: after 170 ms the strings due
    // at 0 and 166 have started, and after 340 ms also the one due at 332.
    for (int ms = 0; ms < 170; ++ms) {
      m_clock.AdvanceMs(1);
      d->SendMessage(WM_TIMER, CChordPropsDlg::kStrumTimer, 0);
    }
    const int two = litPixels(&d->m_grid);
    EXPECT_GT(two, 0) << "the first two strings sound";
    for (int ms = 0; ms < 170; ++ms) {
      m_clock.AdvanceMs(1);
      d->SendMessage(WM_TIMER, CChordPropsDlg::kStrumTimer, 0);
    }
    EXPECT_GT(litPixels(&d->m_grid), two) << "a third one";
    // The sixth string starts at 5 * 166 = 830 ms and all end at 1830 ms, so the limit leaves room
    // for the rest of the strum.
    for (int ms = 0; ms < 2000 && d->IsStrumming(); ++ms) {
      m_clock.AdvanceMs(1);
      d->SendMessage(WM_TIMER, CChordPropsDlg::kStrumTimer, 0);
    }
    EXPECT_EQ(litPixels(&d->m_grid), 0) << "all ended";
  }, IDCANCEL);
}
