// The clips pane keeps the pictures of its MIDI clips between paints: an
// unchanged pane is copied from them, and any change to what a clip shows
// (its events, also through a linked clip, its place, name, colour, link,
// selection, the zoom, the origin, the options) shows on the next paint
// exactly as a pane drawn without any kept picture shows it.
#include <functional>

#include "CTrkEvtSelection.h"
#include "TrackViewTestSupport.h"

using namespace trackviewtest;

namespace {

class ClipPicturesTest : public TrackViewTest {
 protected:
  void SetUp() override {
    TrackViewTest::SetUp();
    m_saved = CClipsView::GetOptions();
    CClipsView::GetOptions().bDrawClipNames = TRUE;
    CClipsView::GetOptions().bDrawClipContents = TRUE;
    m_frame->SetTrackLines(4);
    Clips()->m_nOrigin = 0;
    for (int n = 0; n < 2; ++n) {
      CTrack* t = CTrack::Create(Seq(), n);
      for (int k = 0; k < 3; ++k) {
        CStream* c = CStream::Create(t, 0, TRUE);
        for (int i = 0; i < 12; ++i) c->AddEvent(Note(480 * 3 * k + 60 * i, 40 + (i * 5 + n * 7 + k) % 40, 50));
        c->SetName(k == 1 ? "Middle" : "Clip");
        m_clips.push_back(c);
      }
      t->SortClips();
    }
  }
  void TearDown() override {
    CClipsView::GetOptions() = m_saved;
    TrackViewTest::TearDown();
  }
  QImage Paint() {
    Clips()->Invalidate(TRUE);
    return Shown(Clips());
  }
  // The pane as drawn with no picture kept from before.
  QImage PaintAfresh() {
    Clips()->m_clipPictures.Clear();
    return Paint();
  }

  CLIPSVIEWOPTIONS m_saved;
  std::vector<CStream*> m_clips;  // 3 on track 1, 3 on track 2
};

TEST_F(ClipPicturesTest, AnUnchangedPaneIsCopiedFromItsPictures) {
  CClipsView* c = Clips();
  const QImage first = Paint();
  const long drawn = c->m_clipPictures.m_nDrawn;
  EXPECT_EQ(6, drawn) << "one picture for each clip in view";
  const QImage again = Paint();
  EXPECT_EQ(drawn, c->m_clipPictures.m_nDrawn) << "nothing drawn anew";
  EXPECT_TRUE(again == first);
  // Part of the pane: the pictures there are copied through the clip.
  CRect part(5, 0, 60, c->GetRowHeight() + 3);
  c->InvalidateRect(&part, TRUE);
  EXPECT_TRUE(Shown(c) == first);
  EXPECT_EQ(drawn, c->m_clipPictures.m_nDrawn);
  EXPECT_TRUE(PaintAfresh() == first);
}

TEST_F(ClipPicturesTest, EveryChangeShowsAsThePaneDrawnAfreshShowsIt) {
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  auto clip = [this](int i) { return m_clips[(size_t)i]; };
  const Change changes[] = {
      {"a note's key", [&] {
         CEvent e = clip(0)->GetEventAt(3);
         e.SetKey(100);
         clip(0)->SetEvent(3, e);
       }},
      {"a note added", [&] { clip(1)->InsertEvent(clip(1)->FindFirstAfter(1470), Note(1470, 90, 200)); }},
      {"a note removed", [&] { clip(3)->RemoveEvents(5, 1); }},
      {"an edit through a linked clip", [&] {
         CStream* linked = clip(0)->Clone(Seq()->GetTrack(1), CStream::CloneLinked, TRUE);
         linked->SetStartTime(480 * 12);
         Seq()->GetTrack(1)->SortClips();
         Paint();
         CEvent e = linked->GetEventAt(0);
         e.SetKey(110);
         linked->SetEvent(0, e);
       }},
      {"the clip moved", [&] { clip(2)->SetStartTime(480 * 7 + 30); }},
      {"renamed", [&] { clip(1)->SetName("Renamed"); }},
      {"coloured", [&] { clip(4)->SetColor(RGB(200, 40, 90)); }},
      {"linked", [&] { clip(5)->Clone(Seq()->GetTrack(0), CStream::CloneLinked, TRUE); }},
      {"zoomed", [&] { Ruler()->SetZoom(13); }},
      {"scrolled by a tick", [&] { Clips()->m_nOrigin += 7; }},
      {"wholly selected", [&] {
         CTrkEvtSelection* sel = m_doc->GetSelection();
         sel->SelectTrack(0, TRUE);
         sel->SetTimeRange(0, 480 * 20);
         sel->SelectStream(clip(1));
       }},
      {"partly selected", [&] {
         CTrkEvtSelection* sel = m_doc->GetSelection();
         sel->SelectTrack(0, TRUE);
         sel->SetTimeRange(480 * 3 + 120, 480 * 3 + 400);
         sel->SelectStream(clip(1));
       }},
      {"without contents", [&] { CClipsView::GetOptions().bDrawClipContents = FALSE; }},
      {"without names", [&] { CClipsView::GetOptions().bDrawClipNames = FALSE; }},
      {"destroyed and another made", [&] {
         CTrack* track = Seq()->GetTrack(0);
         CStream::Destroy(clip(0));
         CStream* c = CStream::Create(track, 0, TRUE);
         for (int i = 0; i < 12; ++i) c->AddEvent(Note(60 * i, 100 - i * 3, 50));
         c->SetName("Clip");
         track->SortClips();
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    TearDown();
    m_clips.clear();
    SetUp();
    const QImage before = Paint();
    change.apply();
    const QImage shown = Paint();
    EXPECT_FALSE(shown == before) << "the change shows";
    EXPECT_TRUE(shown == PaintAfresh()) << "as the pane drawn afresh";
  }
}

}  // namespace
