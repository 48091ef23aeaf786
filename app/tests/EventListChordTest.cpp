// Enter on a chord event's cell of the event list opens the chord dialog
// that the program installs: OK writes the edited chord back in one undo
// step; Cancel changes nothing.
#include "AfxCtrl.h"
#include "CChordPropsDlg.h"
#include "ChordLibrary.h"
#include "ChordRes.h"
#include "EventListTestSupport.h"
#include "TestEnv.h"
#include "ViewDialogHooks.h"

using namespace evltest;

namespace {

// Runs a chord edit from the list's key handler through the dialog to the clip, then checks the
// event text and the undo position. The fixture empties the settings directory and the chord
// library before the base fixture builds the document, and clears the hooks and the library before
// the base teardown. One modal hook plays the user in both passes.
class EventListChordTest : public EventListTest {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    DiscardChordLibrary();
    EventListTest::SetUp();
    InstallViewDialogHooks();
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    EventListHooks::Get().editChordEvent = nullptr;
    DiscardChordLibrary();
    EventListTest::TearDown();
  }
};

}  // namespace

TEST_F(EventListChordTest, EnterOnAChordOpensTheChordDialogOnItsTrack) {
  CEvent chord;
  chord.Init(CEvent::Chord, 240);
  chord.SetText("C");
  undotest::AddEvent(Clip(1), chord);
  CEventView* v = Open({1});
  ASSERT_NE(nullptr, v);
  v->m_nCurCol = 6;
  const int steps = m_doc->GetUndoHistory().GetPos();
  int opened = 0;
  CTrack* track = nullptr;
  // Captured by reference, so setting it to IDOK later repeats the same edits with the other
  // ending.
  int button = IDCANCEL;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* dlg = dynamic_cast<CChordPropsDlg*>(d);
    if (!dlg) return;
    ++opened;
    track = dlg->m_pTrack;
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHORD_NEW_GRID, BN_CLICKED), 0);
    dlg->SetDlgItemText(IDC_CHORD_NAME, "Cadd9");
    // Setting a combo box's text from code raises no CBN_EDITCHANGE in Windows, so the notice is
    // sent by hand.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHORD_NAME, CBN_EDITCHANGE), 0);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  });
  v->EditCell(VK_RETURN, 0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(track, Track(1)) << "the chord sounds through its own track";
  EXPECT_STREQ(Clip(1)->GetEventRef(0)->GetText(), "C") << "Cancel";
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), steps);
  EXPECT_EQ(m_beeps.n, 0);
  button = IDOK;
  v->OnLButtonUp(0, CPoint(0, 0));  // a new gesture
  v->EditCell(VK_RETURN, 0);
  EXPECT_EQ(opened, 2);
  const CEvent* e = Clip(1)->GetEventRef(0);
  EXPECT_STREQ(e->GetText(), "Cadd9");
  EXPECT_EQ(e->GetChordStringCount(), 6);
  // Counted from before the cancelled pass, so both passes together add one step.
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), steps + 1);
}
