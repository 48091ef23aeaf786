// Track > Clone on a song document: what reaches the destination number,
// what is refused, the recorded line, and Undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CCloneDlg.h"
#include "CCloneTrack.h"
#include "CDialog.h"
#include "Ksl.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "DialogTestSupport.h"
#include "EditCommandTestSupport.h"
#include "MacroRecord.h"
#include "SettingsRes.h"
#include "TrackCommandTestSupport.h"

using namespace undotest;

namespace {

// Clones a track with a name, channel, patch, volume and one clip, then checks what arrives at the
// destination and what the song holds after a refusal or an Undo. The tests go in three ways:
// CloneCurrentTrack directly, RunTrackClone with a modal hook acting as the user, and a script
// line. All of them clone the document's current track, so that is set first. Track numbers are
// zero-based in the calls, one-based in the dialog and the script.
class TrackCloneTest : public CTrackDocTest {
 protected:
  void SetUp() override {
    CTrackDocTest::SetUp();
    CTrack* src = CTrack::Create(Seq(), 2);
    src->SetName("Bass");
    src->SetChannel(3);
    src->SetPatch(33);
    src->SetVolume(90);
    AddClip(Seq(), 2, {0, 120});
    m_doc->SetCurrentTrack(2);
  }
};

TEST_F(TrackCloneTest, SettingsOntoAnEmptyNumberGiveANewTrackWithoutClipsThatUndoRemoves) {
  // The flags are events, then properties, so FALSE, TRUE brings the name, channel and patch but
  // no clip.
  ASSERT_TRUE(CloneCurrentTrack(m_doc, FALSE, TRUE, 7));
  ASSERT_NE(nullptr, Track(7));
  EXPECT_EQ("Bass", Track(7)->m_strName);
  EXPECT_EQ(3, Track(7)->m_nChannel);
  EXPECT_EQ(33, Track(7)->m_nPatch);
  EXPECT_EQ(0, Track(7)->GetClipCount());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(nullptr, Track(7));
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  ASSERT_NE(nullptr, Track(7));
  EXPECT_EQ("Bass", Track(7)->m_strName);
}

TEST_F(TrackCloneTest, EventsOntoAnEmptyNumberCopyTheClips) {
  ASSERT_TRUE(CloneCurrentTrack(m_doc, TRUE, FALSE, 9));
  ASSERT_NE(nullptr, Track(9));
  ASSERT_EQ(1, Track(9)->GetClipCount());
  EXPECT_EQ(2, Track(9)->GetClip(0)->GetEventCount());
  EXPECT_EQ(1, Track(2)->GetClipCount()) << "the source keeps its own";
  // The counts would also hold if both tracks shared one clip; different pointers show that it was
  // copied.
  EXPECT_NE(Track(2)->GetClip(0), Track(9)->GetClip(0));
}

TEST_F(TrackCloneTest, SettingsOntoAnExistingTrackKeepItsClipsAndAreUndone) {
  AddClip(Seq(), 5, {0});
  Track(5)->SetName("Drums");
  // Taken once track 5 has its own clip and name, so Undo has to bring back "Drums", not merely
  // drop "Bass".
  const std::string before = Bytes(Seq());
  ASSERT_TRUE(CloneCurrentTrack(m_doc, FALSE, TRUE, 5));
  EXPECT_EQ("Bass", Track(5)->m_strName);
  EXPECT_EQ(33, Track(5)->m_nPatch);
  EXPECT_EQ(1, Track(5)->GetClipCount());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, Bytes(Seq()));
}

TEST_F(TrackCloneTest, EventsOntoAnExistingTrackAndNumbersOutside0To255AreRefused) {
  CTrack::Create(Seq(), 5)->SetName("Drums");
  const std::string before = Bytes(Seq());
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  EXPECT_FALSE(CloneCurrentTrack(m_doc, TRUE, TRUE, 5));
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  EXPECT_EQ("Cannot clone events to a non-empty track.", AfxMessageBoxLog().back().text);
  // 256 is the first number past the last track, 255, and -1 the first below 0.
  for (int dest : {256, -1, 1000}) EXPECT_FALSE(CloneCurrentTrack(m_doc, FALSE, TRUE, dest)) << dest;
  EXPECT_FALSE(CloneCurrentTrack(m_doc, FALSE, FALSE, 9)) << "nothing to copy";
  EXPECT_EQ(before, Bytes(Seq()));
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
}

TEST_F(TrackCloneTest, TheMenuProposesTheNextFreeNumberAndRunsATrackWithoutClipsWithEventsOff) {
  // Tracks 0, 2 and 3 now exist, which leaves 1 as the first gap; the dialog shows it one-based as
  // 2.
  CTrack::Create(Seq(), 3);
  CTrack::Create(Seq(), 0)->SetName("Empty");
  m_doc->SetCurrentTrack(0);
  CString proposed;
  int events = -1;
  CDialog::SetModalHook([&](CDialog* d) {
    d->GetDlgItemText(IDC_CLONE_TO_TRACK, proposed);
    // The box is checked although track 0 has no clips, so the 0 in the recorded line comes from
    // the command, not from the dialog.
    d->CheckDlgButton(IDC_CLONE_EVENTS, 1);
    events = 1;
    dlgtest::Press(d, IDOK);
  });
  ASSERT_TRUE(RunTrackClone(m_doc));
  EXPECT_STREQ("2", proposed) << "number 1 is the first free one above 0";
  ASSERT_EQ(1, events);
  ASSERT_NE(nullptr, Track(1));
  EXPECT_EQ("Empty", Track(1)->m_strName);
  ASSERT_EQ(1u, m_lines.size());
  EXPECT_EQ(0u, m_lines[0].find("(TrackClone 0 1 2 )")) << "events are off: " << m_lines[0];

  CDialog::SetModalHook([&](CDialog* d) { dlgtest::Press(d, IDCANCEL); });
  EXPECT_FALSE(RunTrackClone(m_doc));
  EXPECT_EQ(1u, m_lines.size());
}

}  // namespace

// The script form: the arguments set events, properties and the one-based
// destination, what a form leaves out keeps its last value, and a track
// without clips clones without events.
TEST_F(TrackCloneTest, TheScriptFormClonesWithItsArgumentsAndKeepsTheOnesLeftOut) {
  KslRunProgram(m_doc, "(TrackClone 1 1 5)");
  ASSERT_NE(nullptr, Track(4));
  EXPECT_EQ("Bass", Track(4)->m_strName);
  EXPECT_EQ(1, Track(4)->GetClipCount());
  // Turning events off matters here: track 4 has a clip by now, and a clone with events onto it is
  // refused.
  KslRunProgram(m_doc, "(TrackClone 0)");  // properties and destination as before
  EXPECT_EQ(1, Track(4)->GetClipCount()) << "onto an existing track only properties";
  // A source without clips runs with events off.
  m_doc->SetCurrentTrack(4);
  CTrack::Create(Seq(), 6)->SetName("Empty");
  m_doc->SetCurrentTrack(6);
  // Events are asked for, yet track 6 has no clips, so track 11 (12 one-based) is made without
  // any.
  KslRunProgram(m_doc, "(TrackClone 1 1 12)");
  ASSERT_NE(nullptr, Track(11));
  EXPECT_EQ(0, Track(11)->GetClipCount());
}
