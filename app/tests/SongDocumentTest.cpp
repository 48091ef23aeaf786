// The song document as the hub of change notification, the clipboard song
// with the program's clipboard formats, and the command-enable query.
#include <gtest/gtest.h>

#include "AfxClipboard.h"
#include "AfxMsgBox.h"
#include "CAppView.h"
#include "CCanDoCmdUI.h"
#include "CClipboardSeq.h"
#include "CCommand.h"
#include "CStream.h"
#include "CTarvelinApp.h"
#include "CTrack.h"
#include "DocHints.h"
#include "DocTestSupport.h"
#include "StandInSongEngine.h"

using namespace doctest;

namespace {

// A view that records the hints it gets.
class CHintView : public CAppView {
  // Registers the class for creation at run time; SetUp hands RUNTIME_CLASS(CHintView) on, and the
  // windows of the song then get their views from it.
  DECLARE_DYNCREATE(CHintView)
 public:
  // Only records, without passing the hint on to CAppView. The hint object is kept as a plain
  // number, since the document sends values such as a track number or -1 in its place.
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {
    hints.push_back({(int)lHint, (LPARAM)pHint});
  }
  // Code and value of each hint, in order of arrival. Tests clear it before the step they measure.
  std::vector<std::pair<int, LPARAM>> hints;
};
IMPLEMENT_DYNCREATE(CHintView, CAppView)

class SongDocumentTest : public ::testing::Test {
 protected:
  // The view class has to be set before the document is opened, because opening creates the first
  // view. A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    SetSongFrameAndView(nullptr, RUNTIME_CLASS(CHintView));
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_views.push_back(View(0));
    // A second window on the same song.
    CWnd* frame = GetDocTemplate()->CreateNewFrame(m_doc, nullptr);
    ASSERT_NE(nullptr, frame);
    GetDocTemplate()->InitialUpdateFrame(frame, m_doc);
    m_views.push_back(View(1));
    // Opening the windows may itself have updated the views, so each test starts from empty
    // records.
    for (CHintView* v : m_views) v->hints.clear();
  }
  // The No answer lives until the end of the function, so it also covers a question about saving a
  // modified song while the template closes its documents.
  void TearDown() override {
    CMessageBoxAnswer no(IDNO);
    DestroyDocTemplate();
    SetSongFrameAndView(nullptr, nullptr);
  }
  // A missing view throws from at(), and a view of another class comes back as null.
  CHintView* View(size_t n) { return dynamic_cast<CHintView*>(m_doc->GetViews().at(n)); }
  CTarvelinDoc* m_doc = nullptr;
  // Entry 0 is the view of the first window, entry 1 that of the second. The pointers are not
  // owned and are not refreshed when a window closes.
  std::vector<CHintView*> m_views;
};

TEST_F(SongDocumentTest, HintsReachEveryViewButTheSenderAndMarkTheSong) {
  for (int code = 0; code <= 26; ++code) {
    // Cleared in each round, as the previous code may have marked the song.
    m_doc->SetModifiedFlag(FALSE);
    for (CHintView* v : m_views) v->hints.clear();
    // Code 15 takes two packed numbers, here 120 in the low word and 480 in the high word; the
    // other codes get -1.
    m_doc->NotifyViews(m_views[0], code, code == 15 ? MAKELONG(120, 480) : -1);
    EXPECT_TRUE(m_views[0]->hints.empty()) << code;
    ASSERT_EQ(1u, m_views[1]->hints.size()) << code;
    // These five codes leave the song unmodified; the other 22 of the 27 mark it.
    bool clean = code == 12 || code == 13 || code == 21 || code == 23 || code == 24;
    EXPECT_EQ(!clean, m_doc->IsModified() != FALSE) << code;
  }
  // No sender: every view.
  m_doc->NotifyViews(nullptr, HINT_MARKERS, -1);
  EXPECT_EQ(1u, m_views[0]->hints.size());
  // Hints off while views are restored: the selection still hears them.
  m_doc->m_bNotifyViews = FALSE;
  // An earlier call may have left the flag set; it must be clear to show that a suppressed hint
  // does not mark the song.
  m_doc->SetModifiedFlag(FALSE);
  m_doc->NotifyViews(nullptr, HINT_MARKERS, -1);
  // Still the one hint from the call before, so the count did not move.
  EXPECT_EQ(1u, m_views[0]->hints.size());
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(SongDocumentTest, TimebaseHintOfZeroCarriesTheCurrentTimebase) {
  m_doc->NotifyViews(nullptr, HINT_TIMEBASE, 0);
  ASSERT_EQ(1u, m_views[1]->hints.size());
  LONG tb = m_doc->GetSeq()->m_nTimebase;
  // Both words hold the timebase: 120 would arrive as 120 * 65536 + 120 = 7864440. The cast to
  // DWORD prevents sign extension when the value widens to LPARAM.
  EXPECT_EQ((LPARAM)(DWORD)MAKELONG(tb, tb), m_views[1]->hints[0].second);
}

TEST_F(SongDocumentTest, TrackDataThatUnmutesTooManyAudioTracksIsFollowedByTrackProps) {
  CStandInSongEngine engine;
  // Room for one unmuted audio track, while the loop below makes two.
  engine.state.nMaxAudioTracks = 1;
  CSeq* seq = m_doc->GetSeq();
  for (int n : {1, 2}) {
    CTrack* t = CTrack::Create(seq, n);
    ASSERT_NE(nullptr, t);
    t->m_nPort = -1;  // an audio track
    // Set on the field directly, so the limit is first applied by the notification below.
    t->m_bMute = FALSE;
  }
  m_doc->NotifyViews(m_views[0], HINT_TRACK_CONTENTS, 2);
  ASSERT_EQ(2u, m_views[1]->hints.size());
  // The original hint comes first, with its track number; the follow-up carries -1 instead of a
  // track.
  EXPECT_EQ(std::make_pair(14, (LPARAM)2), m_views[1]->hints[0]);
  EXPECT_EQ(std::make_pair(6, (LPARAM)-1), m_views[1]->hints[1]);
  // The sender hears the follow-up (it has no sender).
  ASSERT_EQ(1u, m_views[0]->hints.size());
  EXPECT_EQ(6, m_views[0]->hints[0].first);
  // The track named in the hint is the one that gets muted to meet the limit.
  EXPECT_TRUE(seq->GetTrack(2)->m_bMute);
}

TEST_F(SongDocumentTest, FromSeqDoCommandAndCurrentTrack) {
  EXPECT_EQ(m_doc, CTarvelinDoc::FromSeq(m_doc->GetSeq()));
  CSeq* other = CSeq::Create();
  // A song that belongs to no document gives null, and so does a null song below.
  EXPECT_EQ(nullptr, CTarvelinDoc::FromSeq(other));
  CSeq::Destroy(other);
  EXPECT_EQ(nullptr, CTarvelinDoc::FromSeq(nullptr));
  EXPECT_FALSE(m_doc->DoCommand(nullptr));
  EXPECT_EQ(0u, m_views[1]->hints.size());
  // The return value is the previous track: 0 at first, then 5 when the same track is set again.
  EXPECT_EQ(0, m_doc->SetCurrentTrack(5));
  EXPECT_EQ(5, m_doc->SetCurrentTrack(5));
  EXPECT_EQ(5, m_doc->GetCurrentTrack());
  // A new song keeps the document findable from it.
  m_doc->DeleteContents();
  // The song is fetched anew, because DeleteContents may have replaced the object.
  EXPECT_EQ(m_doc, CTarvelinDoc::FromSeq(m_doc->GetSeq()));
}

TEST_F(SongDocumentTest, ClosingTheSongClosesEveryWindowEvenAsViewsLeave) {
  // Closing one window does not close the song; closing the song closes
  // every window, however the views leave meanwhile.
  CWnd* first = m_views[0]->GetParentFrame();
  first->SendMessage(WM_CLOSE);
  // Has to hold before going on: m_doc is used again below and is only valid while the document is
  // open.
  ASSERT_EQ(1u, GetDocTemplate()->GetDocuments().size());
  EXPECT_EQ(1u, m_doc->GetViews().size());
  m_doc->OnCloseDocument();
  // Asks the template and not m_doc, which closing may have deleted.
  EXPECT_TRUE(GetDocTemplate()->GetDocuments().empty());
}

TEST(ClipboardSeq, CreateClearAndTheSystemClipboard) {
  CSeq* active = CSeq::Create();
  ASSERT_TRUE(active->SetTimebase(480));
  active->SetSampleRate(44100);
  CClipboardSeq clip;
  EXPECT_FALSE(clip.HasSeq());
  // The clipboard song takes its timebase and sample rate from the active song, so pasted times
  // keep their meaning.
  ASSERT_TRUE(clip.Create(active));
  EXPECT_TRUE(clip.IsValid());
  EXPECT_EQ(480, clip.m_pSeq->m_nTimebase);
  EXPECT_EQ(44100, clip.m_pSeq->GetSampleRate());
  // Set by hand so that the zero after Clear shows a real reset.
  clip.m_nLength = 960;
  clip.Clear();
  EXPECT_FALSE(clip.HasSeq());
  EXPECT_EQ(0, clip.m_nLength);

  // A song with a track and a few notes on the system clipboard.
  ASSERT_TRUE(clip.Create(active));
  CTrack* t = CTrack::Create(clip.m_pSeq, 1);
  ASSERT_NE(nullptr, t);
  t->m_strName = "Clip";
  clip.m_pSeq->m_strTitle = "On the clipboard";
  ASSERT_TRUE(clip.PutOnSystemClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(g_cfTarvelin40));
  EXPECT_TRUE(IsClipboardFormatAvailable(g_cfStandardMidiFile));
  EXPECT_EQ("audio/midi", AfxClipboardMimeType(g_cfStandardMidiFile));
  // Registering a name a second time returns the same format number, which ties the constant to
  // its name.
  EXPECT_EQ(g_cfTarvelin40, RegisterClipboardFormat("cf_tarvelin_40"));
  std::string smf;
  ASSERT_TRUE(AfxGetClipboardData(g_cfStandardMidiFile, smf));
  EXPECT_EQ("MThd", smf.substr(0, 4));
  // The whole song as bytes, so the comparison after the round trip covers more than the title and
  // track name.
  std::string before = SongBytes(clip.m_pSeq);
  CClipboardSeq back;
  ASSERT_TRUE(back.TakeFromSystemClipboard());
  EXPECT_EQ(before, SongBytes(back.m_pSeq));
  // Only the shared format left: it reads too.
  ASSERT_TRUE(AfxSetClipboardData({{g_cfStandardMidiFile, smf}}));
  // The object still holds the song of the first read, which this one replaces.
  ASSERT_TRUE(back.TakeFromSystemClipboard());
  EXPECT_EQ(1, back.m_pSeq->m_Tracks.GetCount());
  // Nothing of ours: the clipboard song is empty.
  EmptyClipboard();
  EXPECT_FALSE(back.TakeFromSystemClipboard());
  // A failed read also drops the song held from before.
  EXPECT_FALSE(back.HasSeq());
  CSeq::Destroy(active);
}

TEST(CanDoCmdUI, UpdateHandlersThenCommandHandlers) {
  CCmdTarget target;
  target.OnCommandId(100, [] {});
  target.OnUpdateCommandUI(100, [](CCmdUI* ui) { ui->Enable(FALSE); });
  target.OnCommandId(101, [] {});
  // An update handler without a command handler: its answer alone decides, so 102 counts as
  // enabled.
  target.OnUpdateCommandUI(102, [](CCmdUI* ui) { ui->Enable(TRUE); });
  CCanDoCmdUI ui;
  EXPECT_FALSE(ui.CanDo(100, &target)) << "the update handler disables";
  EXPECT_TRUE(ui.CanDo(101, &target)) << "a handler without an update handler";
  EXPECT_TRUE(ui.CanDo(102, &target));
  EXPECT_FALSE(ui.CanDo(103, &target)) << "neither";
}

}  // namespace

#include "CTarvelinSrvrItem.h"

namespace {

TEST_F(SongDocumentTest, ServerItemSerialisesTheSongAtAFixedExtent) {
  m_doc->GetSeq()->m_strTitle = "Embedded";
  CTarvelinSrvrItem item(m_doc);
  CSize size;
  ASSERT_TRUE(item.OnGetExtent(DVASPECT_CONTENT, size));
  EXPECT_EQ(CSize(3000, 3000).cx, size.cx);
  EXPECT_EQ(3000, size.cy);
  // Only the content aspect has an extent; the icon aspect is refused.
  EXPECT_FALSE(item.OnGetExtent(DVASPECT_ICON, size));
  CMemFile f;
  {
    // The inner scope ends the archive before the rewind, since its destructor flushes buffered
    // bytes into the file.
    CArchive ar(&f, CArchive::store);
    item.Serialize(ar);
  }
  f.SeekToBegin();
  CSeq* s = CSeq::Create();
  EXPECT_EQ(12, s->Load(f, nullptr));
  EXPECT_EQ("Embedded", s->m_strTitle);
  CSeq::Destroy(s);
  EXPECT_TRUE(item.OnDraw(nullptr, size));
}

}  // namespace

namespace {

// Making sure a track exists with a clip: what is made, what the views hear
// (the new track's contents, then its settings), and the failure's box.
TEST_F(SongDocumentTest, EnsureTrackExistsMakesWhatIsMissingAndTellsTheViews) {
  // What exists under the track number before the call.
  enum Start { kNone, kNoClip, kWithClip };
  struct Case {
    const char* what;
    Start start;
    int nTrack;
    BOOL bMessage, bNotify;
    BOOL bResult;
    // Expected out value. It is 1 in the two failing rows as well, so it does not by itself mean
    // success.
    int nCreated;
    std::vector<std::pair<int, LPARAM>> hints;
    size_t nBoxes;
  };
  const Case cases[] = {
      {"missing track", kNone, 3, TRUE, TRUE, TRUE, 1, {{HINT_TRACK_CONTENTS, 3}, {HINT_TRACK_SETTINGS, 3}}, 0},
      {"missing track, quietly", kNone, 3, TRUE, FALSE, TRUE, 1, {}, 0},
      {"track without a clip", kNoClip, 4, TRUE, TRUE, TRUE, 1, {{HINT_TRACK_SETTINGS, 4}}, 0},
      {"track with a clip", kWithClip, 5, TRUE, TRUE, TRUE, 0, {}, 0},
      {"a track that cannot be", kNone, -2, TRUE, TRUE, FALSE, 1, {}, 1},
      {"a track that cannot be, no box", kNone, -2, FALSE, TRUE, FALSE, 1, {}, 0},
  };
  CSeq* seq = m_doc->GetSeq();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts without the tracks of the row before; the table uses numbers up to 5.
    for (int n = 0; n < 8; n++)
      if (CTrack* t = seq->GetTrack(n)) CTrack::Delete(t);
    CStream* kept = nullptr;
    if (c.start != kNone) {
      CTrack* t = CTrack::Create(seq, c.nTrack);
      ASSERT_NE(nullptr, t);
      // Muted beforehand, so a track that was already there can be told from a new one by its mute
      // state.
      t->SetMute(TRUE);
      if (c.start == kWithClip) kept = CStream::Create(t, 0, TRUE);
    }
    for (CHintView* v : m_views) v->hints.clear();
    AfxClearMessageBoxLog();
    CMessageBoxAnswer ok(IDOK);
    // No row expects -1, so an out value left unwritten fails the check below.
    int created = -1;
    EXPECT_EQ(c.bResult, EnsureTrackExists(seq, c.nTrack, c.bMessage, c.bNotify, &created));
    EXPECT_EQ(c.nCreated, created);
    EXPECT_EQ(c.hints, m_views[0]->hints);
    ASSERT_EQ(c.nBoxes, AfxMessageBoxLog().size());
    if (c.nBoxes) {
      EXPECT_EQ("Cannot allocate new track", AfxMessageBoxLog()[0].text);
    }
    CTrack* t = seq->GetTrack(c.nTrack);
    if (!c.bResult) {
      EXPECT_EQ(nullptr, t);
      continue;
    }
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(1, t->GetClipCount());
    if (kept) {
      EXPECT_EQ(kept, t->GetClip(0)) << "nothing changes";
    }
    // A row starting with kNone must end unmuted; the other rows must keep the mute set above.
    EXPECT_EQ(c.start != kNone, t->m_bMute != FALSE) << "only a new track is unmuted";
  }
  // The last rows deleted track 5 and made none, so this call really creates one without an out
  // pointer.
  EXPECT_TRUE(EnsureTrackExists(seq, 5, FALSE, FALSE, nullptr)) << "the out value may be left out";
}

}  // namespace
