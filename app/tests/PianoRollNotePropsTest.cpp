// Note Properties on a six-string track (E B G D A E, 22 frets) and on a
// track without tablature: which fields can be edited, how string, fret and
// pitch keep each other consistent as fields lose the focus, and what OK
// does to the note under the piano roll's right button.
#include <string>

#include "CBaseApp.h"
#include "CNotePropsDlg.h"
#include "CPropPlain.h"
#include "CTrackTuning.h"
#include "CUndoHistory.h"
#include "PianoRollRes.h"
#include "PianoRollTestSupport.h"

using namespace prolltest;

namespace {

// Each test scripts the modal dialog through a hook that runs inside DoModal: it fills fields,
// reads the controls and presses a button, so no user is needed.
class PianoRollNotePropsTest : public PianoRollTest {
 protected:
  // The hooks capture test locals by reference, so the hook is cleared before the base class
  // closes views and documents.
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    PianoRollTest::TearDown();
  }
  // String 1 is the highest: open notes run from 64 on string 1 down to 40 on string 6. A fret
  // adds one semitone, so string 2 (59) plays C4 (60) at fret 1.
  void SixStrings(CTrack* t) {
    CTrackTuning* tuning = CTrackTuning::Create();
    tuning->SetStringCount(6);
    const int open[6] = {64, 59, 55, 50, 45, 40};
    for (int s = 1; s <= 6; ++s) tuning->SetStringNote(s, open[s - 1]);
    tuning->m_nFrets = 22;
    tuning->m_bTablature = 1;
    t->SetTuning(tuning);
  }
  static CEvent OnString(CEvent e, int s) {
    e.SetTabString(s);
    return e;
  }
  static std::string Text(CDialog* d, int id) {
    CString s;
    d->GetDlgItem(id)->GetWindowText(s);
    return s.GetString();
  }
  // Setting the text does not move the focus, so the kill-focus notification that makes the dialog
  // reconcile its fields is sent by hand.
  static void Type(CDialog* d, int id, const std::string& text) {
    d->GetDlgItem(id)->SetWindowText(text.c_str());
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)d->GetDlgItem(id)->m_hWnd);
  }
  // Expected pitches go through the program's own formatter, so the tests do not depend on how a
  // pitch is spelled.
  static std::string PitchText(int p) {
    CString s;
    CPropPitch(p).ToString(s, nullptr);
    return s.GetString();
  }
  static BOOL On(CDialog* d, int id) { return d->GetDlgItem(id)->IsWindowEnabled(); }
};

struct PropsCase {
  const char* what;
  BOOL tab;
  // 0 stands for a note without a string.
  int string;  // of the note (C4, 60)
  // What is typed into which field, then what the fields show.
  int field;
  std::string typed;  // empty: nothing typed
  BOOL stringOn, fretOn;
  std::string stringShown, fretShown;
  int pitchShown;
  BOOL refused;  // "Current pitch cannot be played on this string."
};

}  // namespace

TEST_F(PianoRollNotePropsTest, StringFretAndPitchStayConsistent) {
  // The frets follow from pitch minus open note. C4 on string 3 is 60 - 55 = 5; 67 on string 1 is
  // 67 - 64 = 3; fret 5 on string 2 gives 59 + 5 = 64. C4 on string 1 would need fret -4, so the
  // fret shows -1 and is disabled. Pitch 58 lies below string 2, yet the old string and fret stay
  // shown, both disabled.
  const PropsCase cases[] = {
      {"opened on the B string", TRUE, 2, 0, "", TRUE, TRUE, "2", "1", 60, FALSE},
      {"opened on a string that cannot play it", TRUE, 1, 0, "", TRUE, FALSE, "1", "-1", 60, FALSE},
      {"opened without a string", TRUE, 0, 0, "", TRUE, FALSE, "0", "0", 60, FALSE},
      {"a string that cannot play the pitch is refused", TRUE, 2, IDC_NP_STRING, "1", TRUE, TRUE, "2", "1", 60, TRUE},
      {"a string that can", TRUE, 2, IDC_NP_STRING, "3", TRUE, TRUE, "3", "5", 60, FALSE},
      {"a pitch below the open string", TRUE, 2, IDC_NP_PITCH, PitchText(58), FALSE, FALSE, "2", "1", 58, FALSE},
      {"a playable pitch", TRUE, 1, IDC_NP_PITCH, PitchText(67), TRUE, TRUE, "1", "3", 67, FALSE},
      {"a fret gives the pitch", TRUE, 2, IDC_NP_FRET, "5", TRUE, TRUE, "2", "5", 64, FALSE},
      {"a fret that does not read back", TRUE, 2, IDC_NP_FRET, "200", TRUE, TRUE, "2", "1", 60, FALSE},
      {"no tablature", FALSE, 2, 0, "", FALSE, FALSE, "0", "0", 60, FALSE},
  };
  for (const PropsCase& k : cases) {
    CTrack* t = Track(0);
    // The track is shared by all cases, so the tuning is set or removed in every round.
    if (k.tab) SixStrings(t);
    else t->SetTuning(nullptr);
    // Cleared in each round, so that the last logged message belongs to this case.
    AfxClearMessageBoxLog();
    CMessageBoxAnswer ok(IDOK);
    CNotePropsDlg dlg(t, OnString(Note(240, C4), k.string), 0);
    dlg.m_pSong = m_seq;
    // -1 equals neither TRUE nor FALSE, so both comparisons fail if the hook never runs.
    BOOL stringOn = -1, fretOn = -1, timeOn = FALSE, channelOn = FALSE;
    std::string stringShown, fretShown, pitchShown;
    // The controls are read here, while the dialog's window still exists; the checks after DoModal
    // use the copies.
    CDialog::SetModalHook([&](CDialog* d) {
      if (!k.typed.empty()) Type(d, k.field, k.typed);
      stringOn = On(d, IDC_NP_STRING);
      fretOn = On(d, IDC_NP_FRET);
      timeOn = On(d, IDC_NP_TIME) && On(d, IDC_NP_PITCH) && On(d, IDC_NP_VELOCITY) && On(d, IDC_NP_DURATION);
      channelOn = On(d, IDC_NP_CHANNEL);
      stringShown = Text(d, IDC_NP_STRING);
      fretShown = Text(d, IDC_NP_FRET);
      pitchShown = Text(d, IDC_NP_PITCH);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)d->GetDlgItem(IDCANCEL)->m_hWnd);
    });
    dlg.DoModal();
    EXPECT_EQ(k.stringOn, stringOn) << k.what;
    EXPECT_EQ(k.fretOn, fretOn) << k.what;
    EXPECT_TRUE(timeOn && channelOn) << k.what << ": the note's own fields";
    EXPECT_EQ(k.stringShown, stringShown) << k.what;
    EXPECT_EQ(k.fretShown, fretShown) << k.what;
    EXPECT_EQ(PitchText(k.pitchShown), pitchShown) << k.what;
    EXPECT_EQ(k.refused, dlg.m_bStringRefused) << k.what;
    // The message text is checked only when there is no CBaseApp object; the refusal flag is
    // checked in either case.
    if (k.refused && !CBaseApp::Get()) {
      ASSERT_FALSE(AfxMessageBoxLog().empty()) << k.what;
      EXPECT_EQ("Current pitch cannot be played on this string.", AfxMessageBoxLog().back().text) << k.what;
    }
  }
}

// OK replaces the note as one step; its length, velocity and channel are
// the next drawn note's.
TEST_F(PianoRollNotePropsTest, OkReplacesTheNoteAndSetsTheNextNotesDefaults) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  CStream* c = Clip(0);
  const std::string before = undotest::Bytes(m_seq);
  const int pos = m_doc->GetUndoHistory().GetPos();
  CDialog::SetModalHook([&](CDialog* d) {
    d->GetDlgItem(IDC_NP_VELOCITY)->SetWindowText("77");
    // The field counts channels from 1, the event from 0: typing 4 stores 3.
    d->GetDlgItem(IDC_NP_CHANNEL)->SetWindowText("4");
    d->GetDlgItem(IDC_NP_PITCH)->SetWindowText(PitchText(67).c_str());
    CString dur;
    CPropDur(45).ToString(dur, m_seq);
    d->GetDlgItem(IDC_NP_DURATION)->SetWindowText(dur);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
  });
  // Index 1 is the D4 at tick 120.
  ASSERT_TRUE(Grid()->EditNoteProperties(c, 1));
  EXPECT_EQ(pos + 1, m_doc->GetUndoHistory().GetPos()) << "one step";
  // The note is found by its new pitch rather than its old index; 67 is not among the keys 60, 62,
  // 64 and 65, so the match is unique.
  int found = -1;
  for (int i = 0; i < c->GetEventCount(); ++i)
    if (c->GetEventRef(i)->GetKey() == 67) found = i;
  ASSERT_GE(found, 0);
  const CEvent* e = c->GetEventRef(found);
  EXPECT_EQ(120, c->GetEventTime(found));
  EXPECT_EQ(77, e->GetVelocity());
  EXPECT_EQ(3, e->GetChannel());
  EXPECT_EQ(45, e->GetNoteDuration());
  EXPECT_EQ(45, Grid()->m_nDefDuration);
  EXPECT_EQ(77, Grid()->m_nDefVelocity);
  EXPECT_EQ(3, Grid()->m_nDefChannel);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, undotest::Bytes(m_seq));
  // Cancel changes nothing.
  CDialog::SetModalHook([&](CDialog* d) {
    d->GetDlgItem(IDC_NP_VELOCITY)->SetWindowText("5");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)d->GetDlgItem(IDCANCEL)->m_hWnd);
  });
  // The undo put D4 back at index 1, so the same call now edits the original note.
  EXPECT_FALSE(Grid()->EditNoteProperties(c, 1));
  EXPECT_EQ(before, undotest::Bytes(m_seq));
}
