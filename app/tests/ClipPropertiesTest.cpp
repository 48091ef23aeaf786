// Clip Properties from the clips pane: what the dialog shows for one clip
// and for several, what its answer changes in linked and unlinked clips,
// the three-state default colour box, and the one undo step.
#include "CClipProperties.h"
#include "CPropTime.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "DialogTestSupport.h"
#include "ScreenColors.h"
#include "TrackViewRes.h"
#include "TrackViewTestSupport.h"

using namespace trackviewtest;

namespace {

// Opens Clip Properties from the clips pane on the selected clips, records what the dialog shows,
// edits it, and checks the clips after OK or Cancel. Open does this in the modal hook: it first
// copies the controls into a DialogShows, then calls the test's function, then presses the button,
// so the record holds the opening state and not the edits. Fields the clips do not share open
// empty or indeterminate, and the tests rely on such fields changing nothing when OK is pressed.
struct DialogShows {
  CString name, start, length, linked;
  BOOL bStartEnabled = TRUE, bLinkedEnabled = TRUE;
  // No button state has the value -1, so a dialog that never opened cannot pass for an unchecked
  // box, which is 0.
  int nDefaultBox = -1;
};

class ClipPropertiesTest : public TrackViewTest {
 protected:
  void SetUp() override {
    TrackViewTest::SetUp();
    for (int n = 0; n < 4; ++n) CTrack::Create(Seq(), n);
    tpq = Seq()->m_nTimebase;
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    TrackViewTest::TearDown();
  }
  CTrack* T(int n) { return Seq()->GetTrack(n); }
  void Select(std::initializer_list<CStream*> clips) {
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    for (CStream* c : clips) sel->SelectStream(c);
  }
  // Opens the dialog from the pane, notes what it shows, lets the test
  // change it, then presses the button.
  DialogShows Open(std::function<void(CDialog*)> fnChange = nullptr, int nButton = IDOK) {
    DialogShows s;
    CDialog::SetModalHook([&](CDialog* d) {
      d->GetDlgItemText(IDC_CLIP_NAME, s.name);
      d->GetDlgItemText(IDC_CLIP_START, s.start);
      d->GetDlgItemText(IDC_CLIP_LENGTH, s.length);
      d->GetDlgItemText(IDC_CLIP_LINKED, s.linked);
      s.bStartEnabled = d->GetDlgItem(IDC_CLIP_START)->IsWindowEnabled();
      s.bLinkedEnabled = d->GetDlgItem(IDC_CLIP_LINKED)->IsWindowEnabled();
      s.nDefaultBox = (int)d->IsDlgButtonChecked(IDC_CLIP_DEFAULT_COLOR);
      if (fnChange) fnChange(d);
      dlgtest::Press(d, nButton);
    });
    Clips()->SendMessage(WM_COMMAND, ID_CLIPS_PROPERTIES, 0);
    CDialog::SetModalHook(nullptr);
    return s;
  }
  // Expected texts are made from the time with the song itself, so they follow its timebase and
  // meter and need no fixed strings.
  CString Time(LONG t) {
    CString s;
    CPropTime(t).ToString(s, Seq());
    return s;
  }
  static void SetDefaultBox(CDialog* d, int nState) {
    // Setting the state sends the dialog no notification, so the click is sent as well; without it
    // the dialog would not react to the new state.
    d->CheckDlgButton(IDC_CLIP_DEFAULT_COLOR, nState);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLIP_DEFAULT_COLOR, BN_CLICKED),
                   (LPARAM)d->GetDlgItem(IDC_CLIP_DEFAULT_COLOR)->m_hWnd);
  }
  int Steps() { return m_doc->GetUndoHistory().GetPos(); }
  int tpq = 120;
};

TEST_F(ClipPropertiesTest, OneClipShowsItsValuesAndARenameReachesItsLinkedClips) {
  CStream* a = AddClip(T(1), 4 * tpq, 8 * tpq, "Verse");
  CStream* b = a->Clone(T(3), CStream::CloneLinked);
  Select({a});
  // Painting first empties the pane's update region, so what is pending after the rename comes
  // from the rename.
  Shown(Clips());
  const DialogShows s = Open([](CDialog* d) { d->SetDlgItemText(IDC_CLIP_NAME, "Chorus"); });
  EXPECT_STREQ("Verse", s.name);
  EXPECT_STREQ(Time(4 * tpq), s.start);
  EXPECT_STREQ(Time(a->GetEndTime() - 4 * tpq), s.length);
  EXPECT_STREQ("1", s.linked);
  EXPECT_TRUE(s.bLinkedEnabled);
  EXPECT_EQ(BST_CHECKED, s.nDefaultBox) << "a clip of the default colour";
  EXPECT_STREQ("Chorus", b->GetName());
  // The linked clip's row waits for its repaint.
  CRect row(0, 3 * Clips()->GetRowHeight(), Clips()->m_rcClient.Width(), 4 * Clips()->GetRowHeight());
  CRect pending;
  // FALSE asks for no erasing; the call only reads the pending area and leaves it pending.
  ASSERT_TRUE(Clips()->GetUpdateRect(&pending, FALSE));
  EXPECT_TRUE(pending.PtInRect(row.CenterPoint()));
  EXPECT_EQ(4 * tpq, a->GetStartTime()) << "the start as it was";
}

TEST_F(ClipPropertiesTest, SeveralClipsShowOnlyWhatTheyShare) {
  CStream* a = AddClip(T(1), 4 * tpq, 8 * tpq, "Verse");
  CStream* b = AddClip(T(2), 6 * tpq, 9 * tpq, "Bridge");
  // One clip follows the default colour and the other has its own, which is what makes the box
  // indeterminate.
  b->SetColor(RGB(1, 2, 3));
  Select({a, b});
  // Leaving the name empty keeps both names; the indeterminate box keeps
  // both colours.
  DialogShows s = Open();
  EXPECT_STREQ("", s.name);
  EXPECT_STREQ("", s.start);
  EXPECT_STREQ("", s.length);
  EXPECT_FALSE(s.bStartEnabled);
  EXPECT_FALSE(s.bLinkedEnabled);
  EXPECT_EQ(BST_INDETERMINATE, s.nDefaultBox);
  EXPECT_STREQ("Verse", a->GetName());
  EXPECT_STREQ("Bridge", b->GetName());
  // (COLORREF)-1 marks a clip that follows the default colour, so it has to survive OK as it is
  // and not turn into a real colour.
  EXPECT_EQ((COLORREF)-1, a->GetColor());
  EXPECT_EQ(RGB(1, 2, 3), b->GetColor());
  // A typed name renames both, their starts stay.
  Open([](CDialog* d) { d->SetDlgItemText(IDC_CLIP_NAME, "Intro"); });
  EXPECT_STREQ("Intro", a->GetName());
  EXPECT_STREQ("Intro", b->GetName());
  // The start field was empty, and an empty field must not be taken for time 0.
  EXPECT_EQ(4 * tpq, a->GetStartTime());
  EXPECT_EQ(6 * tpq, b->GetStartTime());
}

TEST_F(ClipPropertiesTest, AColourAloneLeavesTheStartsAndOneUndoTakesAllBack) {
  CStream* a = AddClip(T(1), 4 * tpq, 8 * tpq, "Verse");
  CStream* b = AddClip(T(2), 6 * tpq, 9 * tpq, "Bridge");
  Select({a, b});
  const int before = Steps();
  // Unchecked: the clips get the default colour as a colour of their own.
  Open([](CDialog* d) {
    d->SetDlgItemText(IDC_CLIP_NAME, "Both");
    SetDefaultBox(d, BST_UNCHECKED);
  });
  EXPECT_EQ(GetScreenColor(17), a->GetColor());
  EXPECT_EQ(GetScreenColor(17), b->GetColor());
  EXPECT_EQ(4 * tpq, a->GetStartTime());
  EXPECT_EQ(6 * tpq, b->GetStartTime());
  // Two names and two colours changed, yet they count as one step, so the single Undo below has to
  // bring back all four.
  ASSERT_EQ(before + 1, Steps());
  std::string undo;
  m_doc->GetUndoHistory().GetUndoMenuText(undo);
  EXPECT_NE(std::string::npos, undo.find("Clip properties")) << undo;
  m_doc->GetUndoHistory().Undo();
  EXPECT_STREQ("Verse", a->GetName());
  EXPECT_STREQ("Bridge", b->GetName());
  EXPECT_EQ((COLORREF)-1, a->GetColor());
  EXPECT_EQ((COLORREF)-1, b->GetColor());
  m_doc->GetUndoHistory().Redo();
  EXPECT_STREQ("Both", b->GetName());
}

TEST_F(ClipPropertiesTest, TheDefaultBoxOnOneClip) {
  CStream* a = AddClip(T(1), 4 * tpq, 8 * tpq, "Verse");
  Select({a});
  struct Case {
    // The order matters: the first case gives the clip a colour of its own, so the second really
    // shows the way back to the default.
    int nBox;
    COLORREF expected;
  };
  for (Case k : {Case{BST_UNCHECKED, GetScreenColor(17)}, Case{BST_CHECKED, (COLORREF)-1}}) {
    Open([&](CDialog* d) { SetDefaultBox(d, k.nBox); });
    EXPECT_EQ(k.expected, a->GetColor());
  }
  // A new start moves the whole clip; Cancel changes nothing.
  Open([&](CDialog* d) { d->SetDlgItemText(IDC_CLIP_START, Time(12 * tpq)); });
  // 8 beats later than before; the dialog reads the start in the same text form in which it shows
  // it.
  EXPECT_EQ(12 * tpq, a->GetStartTime());
  // Taken after the edits above, each of which may add a step, so that only the cancelled dialog
  // is measured.
  const int steps = Steps();
  Open([&](CDialog* d) { d->SetDlgItemText(IDC_CLIP_NAME, "Gone"); }, IDCANCEL);
  EXPECT_STREQ("Verse", a->GetName());
  EXPECT_EQ(steps, Steps());
}

TEST_F(ClipPropertiesTest, TheDialogAsItShowsOneClipAndSeveral) {
  CStream* a = AddClip(T(1), 4 * tpq, 8 * tpq, "Verse");
  // Gives the first clip a partner, so that the picture of one clip shows the linked field in use.
  a->Clone(T(3), CStream::CloneLinked);
  CStream* b = AddClip(T(2), 6 * tpq, 9 * tpq, "Bridge");
  // The dialog's fields as the program's screen fonts size them, whichever
  // test ran before.
  const int aveChar = g_nAveCharWidth, line = g_nLineHeight;
  // Program-wide sizes, put back at the end. The checks in between do not leave the test when they
  // fail, so the restoring lines are still reached.
  g_nAveCharWidth = 7;
  g_nLineHeight = 16;
  struct Case {
    std::vector<CStream*> clips;
    const char* file;
  };
  for (const Case& k : {Case{{a}, "/clip-properties-one.png"}, Case{{a, b}, "/clip-properties-several.png"}}) {
    SCOPED_TRACE(k.file);
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    for (CStream* c : k.clips) sel->SelectStream(c);
    QImage img;
    Open([&](CDialog* d) {
      // Paints the dialog and its controls at once; the picture is taken inside the hook, before
      // queued paint messages would be handled.
      d->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      img = d->AfxGrab();
    }, IDCANCEL);
    EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) + k.file, 8, 40), "");
  }
  g_nAveCharWidth = aveChar;
  g_nLineHeight = line;
}

}  // namespace
