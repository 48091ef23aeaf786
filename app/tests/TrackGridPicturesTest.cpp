// The track grid keeps the picture of each row between paints: an
// unchanged grid is copied from them, and any change to what a row shows
// (a track's name, buttons, values, port, the selection, the current track,
// the column layout, a scroll) shows on the next paint exactly as a grid
// drawn without any kept picture shows it.
#include <functional>

#include "CTrkEvtSelection.h"
#include "TrackViewTestSupport.h"

using namespace trackviewtest;

namespace {

class TrackGridPicturesTest : public TrackViewTest {
 protected:
  void SetUp() override {
    TrackViewTest::SetUp();
    m_frame->SetTrackLines(2);
    for (int n = 0; n < 4; ++n) {
      CTrack* t = CTrack::Create(Seq(), n);
      t->m_strName = n == 2 ? "" : "Track " + std::to_string(n + 1);
      t->m_nChannel = n;
      t->m_nVolume = 100 - n;
      AddClip(t, 0, 480 * 2);
    }
    m_doc->SetCurrentTrack(1);
  }
  QImage Paint() {
    Grid()->Invalidate(TRUE);
    return Shown(Grid());
  }
  // The grid as drawn with no picture kept from before.
  QImage PaintAfresh() {
    Grid()->m_rowPictures.Clear();
    return Paint();
  }
  CTrack* T(int n) { return Seq()->GetTrack(n); }
};

TEST_F(TrackGridPicturesTest, AnUnchangedGridIsCopiedFromItsRows) {
  CTrackView* g = Grid();
  const QImage first = Paint();
  const long drawn = g->m_rowPictures.m_nDrawn;
  EXPECT_GT(drawn, g->GetVisibleRows() - 1) << "a picture for each row in view";
  EXPECT_TRUE(Paint() == first);
  EXPECT_EQ(drawn, g->m_rowPictures.m_nDrawn) << "nothing drawn anew";
  CRect part(3, 5, 70, 2 * g->GetRowHeight() + 4);
  g->InvalidateRect(&part, TRUE);
  EXPECT_TRUE(Shown(g) == first);
  EXPECT_EQ(drawn, g->m_rowPictures.m_nDrawn);
  EXPECT_TRUE(PaintAfresh() == first);
}

TEST_F(TrackGridPicturesTest, EveryChangeShowsAsTheGridDrawnAfreshShowsIt) {
  struct Change {
    const char* what;
    std::function<void()> apply;
    std::function<void()> prepare = [] {};
  };
  // The value columns right of the key offset come into view.
  auto toValues = [&] { Grid()->OnScroll(MAKEWORD(SB_THUMBTRACK, 0xFF), 7, TRUE); };
  const Change changes[] = {
      {"renamed", [&] { T(0)->m_strName = "Renamed"; }},
      {"muted", [&] { T(1)->m_bMute = TRUE; }},
      {"soloed", [&] { T(2)->m_bSolo = TRUE; }},
      {"armed", [&] { T(3)->m_bArmed = TRUE; }},
      {"archived", [&] { T(0)->m_bArchive = TRUE; }},
      {"a velocity offset", [&] { T(1)->m_nVelPlus = 12; }, toValues},
      {"a channel", [&] { T(2)->m_nChannel = -1; }, toValues},
      {"a port", [&] { T(3)->m_nPort = 1; }, toValues},
      {"a key offset", [&] { T(3)->m_nKeyPlus = -7; }},
      {"an audio track", [&] { T(0)->m_nPort = -1; }},
      {"a track selected", [&] { m_doc->GetSelection()->SelectTrack(2, TRUE); }},
      {"the current track", [&] { m_doc->SetCurrentTrack(3); }},
      {"an empty current row", [&] { m_doc->SetCurrentTrack(6); }},
      {"a column wider", [&] {
         Grid()->m_columns[1].nWidth += 4;
         Grid()->RecalcColumnPositions();
       }},
      {"scrolled a column", [&] { Grid()->OnScroll(MAKEWORD(SB_LINERIGHT, 0xFF), 0, TRUE); }},
      {"scrolled a track", [&] { Grid()->OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0, TRUE); }},
      {"a new track", [&] { CTrack::Create(Seq(), 4)->m_strName = "Five"; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    TearDown();
    SetUp();
    change.prepare();
    const QImage before = Paint();
    change.apply();
    const QImage shown = Paint();
    EXPECT_FALSE(shown == before) << "the change shows";
    EXPECT_TRUE(shown == PaintAfresh()) << "as the grid drawn afresh";
  }
}

}  // namespace
