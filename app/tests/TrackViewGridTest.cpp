// The track grid and its column header: the stored column table (taken only
// when it is a whole and sound table), the default orders, the cells' texts
// and colours, the repaint a hint asks for, focus, scrolling, the tracks it
// answers for; the header's moving and resizing rules.
#include <cstring>
#include <vector>

#include "AfxAccel.h"
#include "AfxCursor.h"
#include "CRegKey.h"
#include "CSelectionHolder.h"
#include "CTrkEvtSelection.h"
#include "SongCmdRes.h"
#include "TrackViewRes.h"
#include "TrackViewTestSupport.h"

using namespace trackviewtest;

namespace {

// Returns exactly size bytes, whatever the table's own length: a smaller size cuts the table's
// tail off, a larger one leaves zero bytes behind it. The min keeps the copy inside both the table
// and the vector.
std::vector<BYTE> TableBytes(const TRACKCOLUMN* cols, size_t size) {
  std::vector<BYTE> b(size, 0);
  std::memcpy(b.data(), cols, std::min(size, sizeof(TRACKCOLUMN) * TRACK_COLUMN_COUNT));
  return b;
}

// A view reads the layout while it is constructed, so a test has to call this before it makes the
// view that should see it.
void StoreLayout(const std::vector<BYTE>& bytes) {
  CRegKey key("Track View", TRUE, REGHIVE_CURRENT_USER);
  key.SetBinary("Column Layout 7.00.01", bytes.data(), (DWORD)bytes.size());
}

// Gives back an empty vector unless exactly 256 bytes were read, so a missing or short value shows
// up as a size of 0 in the caller's check.
std::vector<BYTE> StoredLayout() {
  CRegKey key("Track View", FALSE, REGHIVE_CURRENT_USER);
  std::vector<BYTE> b(256);
  if (key.GetBinary("Column Layout 7.00.01", b.data(), 256) != 256) b.clear();
  return b;
}

// A reversed order behind the number column, every width 5.
void MakeCustomTable(TRACKCOLUMN* cols) {
  // The defaults go in first so that every field holds something valid before the loops overwrite
  // id, width and start.
  CTrackView::GetDefaultColumns(cols, FALSE);
  // Slot 1 gets id 15, slot 2 id 14, and so on to slot 15 with id 1. Each id still occurs once and
  // slot 0 keeps the number column, which a table needs to be accepted.
  for (int i = 1; i < TRACK_COLUMN_COUNT; ++i) cols[i].nId = TRACK_COLUMN_COUNT - i;
  for (int i = 0; i < TRACK_COLUMN_COUNT; ++i) {
    cols[i].nWidth = 5;
    cols[i].nStart = 999;  // derived: never taken from the value
  }
}

}  // namespace

class TrackGridTest : public TrackViewTest {};

// Each case stores one variant of the custom table and builds a view on it. A rejected table must
// leave the complete defaults, not a mixture, so all slots are compared either way.
TEST_F(TrackGridTest, AStoredColumnTableIsTakenOnlyWhenWholeAndSound) {
  TRACKCOLUMN defaults[TRACK_COLUMN_COUNT], custom[TRACK_COLUMN_COUNT];
  CTrackView::GetDefaultColumns(defaults, FALSE);
  MakeCustomTable(custom);
  // The spoil function changes a private copy of the custom table, and size sets how many bytes of
  // it are stored. A case normally breaks one rule only, so a failure points at that rule.
  struct Case {
    const char* what;
    size_t size;
    void (*spoil)(TRACKCOLUMN*);
    bool taken;
  };
  // The size must match exactly, so one byte less or more rejects the table. Swapping slots 0 and
  // 1 keeps every id unique and breaks only the rule about the number column's place. Widths 1 and
  // 255 are the two ends of the accepted range, 0 and 256 the first values outside it.
  const Case cases[] = {
      {"256 bytes", 256, [](TRACKCOLUMN*) {}, true},
      {"255 bytes", 255, [](TRACKCOLUMN*) {}, false},
      {"257 bytes", 257, [](TRACKCOLUMN*) {}, false},
      {"an id twice", 256, [](TRACKCOLUMN* c) { c[5].nId = c[6].nId; }, false},
      {"an id of 16", 256, [](TRACKCOLUMN* c) { c[5].nId = 16; }, false},
      {"a negative id", 256, [](TRACKCOLUMN* c) { c[5].nId = -1; }, false},
      {"the number column not first", 256, [](TRACKCOLUMN* c) { std::swap(c[0].nId, c[1].nId); }, false},
      {"a width of 0", 256, [](TRACKCOLUMN* c) { c[3].nWidth = 0; }, false},
      {"a width of 256", 256, [](TRACKCOLUMN* c) { c[3].nWidth = 256; }, false},
      {"widths of 1 and 255", 256, [](TRACKCOLUMN* c) { c[3].nWidth = 1, c[4].nWidth = 255; }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TRACKCOLUMN stored[TRACK_COLUMN_COUNT];
    // A fresh copy for each case, otherwise the damage of one case would carry over into the next.
    std::memcpy(stored, custom, sizeof stored);
    k.spoil(stored);
    StoreLayout(TableBytes(stored, k.size));
    // The view lives for one pass of the loop and writes its table back when it goes, so the value
    // has to be stored anew for each case before this line.
    CTrackView view;
    const TRACKCOLUMN* expect = k.taken ? stored : defaults;
    // A column takes its width plus one character. With every width 5 the starts run 0, 6, 12 and
    // so on, although the stored table says 999 throughout.
    int start = 0;
    for (int i = 0; i < TRACK_COLUMN_COUNT; ++i) {
      EXPECT_EQ(expect[i].nId, view.m_columns[i].nId) << i;
      EXPECT_EQ(expect[i].nWidth, view.m_columns[i].nWidth) << i;
      EXPECT_EQ(start, view.m_columns[i].nStart) << "starts come from the widths, " << i;
      start += view.m_columns[i].nWidth + 1;
    }
  }
}

// The stored value is one byte too long, so the view starts with the defaults. That makes the name
// column in slot 1 of the result proof that the view's own table was written, since the custom
// table has id 15 there.
TEST_F(TrackGridTest, TheTableIsWrittenBackWhenTheViewGoes) {
  TRACKCOLUMN custom[TRACK_COLUMN_COUNT];
  MakeCustomTable(custom);
  StoreLayout(TableBytes(custom, 257));  // ignored, and replaced by what the view has
  {
    // The inner block ends the view's life before the value is read back; the writing happens in
    // its destructor.
    CTrackView view;
    view.m_columns[1].nWidth = 20;
    // Changing a width does not move the columns behind it by itself. After this call slot 1
    // starts at 3 + 1 = 4 and slot 2 at 4 + 20 + 1 = 25, the start expected below.
    view.RecalcColumnPositions();
  }
  std::vector<BYTE> b = StoredLayout();
  ASSERT_EQ(256u, b.size());
  TRACKCOLUMN back[TRACK_COLUMN_COUNT];
  std::memcpy(back, b.data(), sizeof back);
  EXPECT_EQ(TRKCOL_NAME, back[1].nId);
  EXPECT_EQ(20, back[1].nWidth);
  EXPECT_EQ(25, back[2].nStart) << "the starts are stored as well";
}

// Both arrays of a pair are indexed by slot, not by column id. Id 7, for example, has slot 9 and
// width 6 in the first layout, but slot 6 and width 5 in the Japanese one.
TEST_F(TrackGridTest, DefaultOrdersAndWidths) {
  TRACKCOLUMN cols[TRACK_COLUMN_COUNT];
  const int order[] = {0, 1, 2, 14, 15, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  const int widths[] = {3, 12, 2, 2, 2, 7, 4, 4, 10, 6, 4, 5, 12, 4, 4, 6};
  const int japanese[] = {0, 1, 2, 14, 15, 3, 7, 8, 9, 10, 11, 4, 5, 6, 12, 13};
  const int japaneseWidths[] = {3, 8, 2, 2, 2, 7, 5, 4, 5, 8, 3, 3, 3, 3, 3, 4};
  CTrackView::GetDefaultColumns(cols, FALSE);
  for (int i = 0; i < TRACK_COLUMN_COUNT; ++i) {
    EXPECT_EQ(order[i], cols[i].nId) << i;
    EXPECT_EQ(widths[i], cols[i].nWidth) << i;
  }
  CTrackView::GetDefaultColumns(cols, TRUE);
  for (int i = 0; i < TRACK_COLUMN_COUNT; ++i) {
    EXPECT_EQ(japanese[i], cols[i].nId) << i;
    EXPECT_EQ(japaneseWidths[i], cols[i].nWidth) << i;
  }
  // Checks the Japanese table, the last one filled in. A default that failed the check could be
  // written out by a view and then refused when the next view reads it.
  EXPECT_TRUE(CTrackView::IsValidColumnTable(cols));
}

// Three tracks cover the kinds of text: track 0 has ordinary MIDI values, track 1 is an audio
// track because its port is -1, and track 2 has -1 for channel and pan, which are shown as dashes.
TEST_F(TrackGridTest, CellTexts) {
  CTrack* midi = CTrack::Create(Seq(), 0);
  midi->SetName("Piano");
  // Channels are stored from 0 and shown from 1, so 9 appears as "10".
  midi->SetChannel(9);
  midi->SetRecordInputMask(0x201, 0xFFFFFFFF);  // channels 1 and 10
  midi->SetVolume(100);
  CTrack* audio = CTrack::Create(Seq(), 1);
  audio->SetPort(-1);
  audio->SetVolume(100);
  CTrack* omni = CTrack::Create(Seq(), 2);
  omni->SetChannel(-1);
  omni->SetRecordInputMask(0x80000000, 0xFFFFFFFF);
  omni->SetPan(-1);
  CTrackView* g = Grid();
  struct Case {
    int nId, nTrack;
    const char* text;
  };
  // The omni text of an existing track ends in a space, unlike the "MIDI Omni" offered on an empty
  // row. Track 7 was never created, and its cell gives an empty text instead of failing.
  const Case cases[] = {
      {TRKCOL_NUMBER, 0, "1"},
      {TRKCOL_NAME, 0, "Piano"},
      {TRKCOL_CHANNEL, 0, "10"},
      {TRKCOL_CHANNEL, 2, "--"},
      {TRKCOL_SOURCE, 0, "MIDI Chn. 1, 10"},
      {TRKCOL_SOURCE, 2, "MIDI Omni "},
      {TRKCOL_KEYPLUS, 0, "0"},
      {TRKCOL_KEYPLUS, 1, "n/a"},
      {TRKCOL_TIMEPLUS, 1, "n/a"},
      {TRKCOL_VOLUME, 0, "100"},
      {TRKCOL_PAN, 2, "---"},
      {TRKCOL_MUTE, 0, "M"},
      {TRKCOL_NAME, 7, ""},
  };
  for (const Case& k : cases) EXPECT_STREQ(k.text, (LPCSTR)g->GetCellText(k.nId, k.nTrack)) << k.nId << " " << k.nTrack;
  // An audio track's volume in decibels while the pane's option is on.
  CString db = g->GetCellText(TRKCOL_VOLUME, 1);
  // Only the unit is looked for, so the test does not depend on how the value 100 converts to
  // decibels.
  EXPECT_NE(-1, db.Find(" dB")) << (LPCSTR)db;
  // The option belongs to the class and not to one pane, so it is put back to TRUE right after the
  // check and does not stay changed for code that runs later.
  CClipsView::GetOptions().bAudioAsDb = FALSE;
  EXPECT_STREQ("100", (LPCSTR)g->GetCellText(TRKCOL_VOLUME, 1));
  CClipsView::GetOptions().bAudioAsDb = TRUE;
  midi->SetArchive(TRUE);
  EXPECT_STREQ("A", (LPCSTR)g->GetCellText(TRKCOL_MUTE, 0));
}

// The offer depends on three things: the row is the current one, it has no track, and no track
// anywhere is armed. Row 4 tests the first and arming track 0, a different row, tests the last.
TEST_F(TrackGridTest, TheEmptyCurrentRowOffersMidiOmniInRedWhileNothingIsArmed) {
  m_doc->SetCurrentTrack(3);
  CTrackView* g = Grid();
  // Counts only pixels of exactly 255, 0, 0. Blended pixels at the edges of letters are left out,
  // which is why the check asks for more than 10 and not for a fixed number.
  auto redIn = [&](const QImage& img, const CRect& r) {
    int red = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) red += AfxUnitColor(img, x, y) == QColor(255, 0, 0);
    return red;
  };
  // The whole pane is marked for painting so that the picture taken below reflects the current row
  // set before.
  g->Invalidate();
  CRect source = g->GetCellRect(TRKCOL_SOURCE, 3);
  EXPECT_STREQ("MIDI Omni", (LPCSTR)g->GetCellText(TRKCOL_SOURCE, 3));
  EXPECT_GT(redIn(Shown(g), source), 10) << "red text in the source cell";
  EXPECT_EQ(0, redIn(Shown(g), g->GetCellRect(TRKCOL_SOURCE, 4))) << "only on the current row";
  // Track 0 is armed directly on the object and the test sends no hint, so the Invalidate that
  // follows is what gets the source cell drawn again.
  CTrack* armed = CTrack::Create(Seq(), 0);
  armed->SetRecordArm(TRUE);
  g->Invalidate();
  EXPECT_EQ(0, redIn(Shown(g), source)) << "a track is armed";
}

TEST_F(TrackGridTest, TrackSettingsHintRepaintsExactlyTheThreeButtonsOfTheTrack) {
  CTrack::Create(Seq(), 2);
  CTrackView* g = Grid();
  // Carries out all pending paints. Without this the update rectangle would still hold older
  // areas, and the exact comparison below would fail.
  Shown(g);
  CRect none;
  ASSERT_FALSE(g->GetUpdateRect(&none));
  m_doc->NotifyViews(nullptr, 6, 2);
  CRect got;
  ASSERT_TRUE(g->GetUpdateRect(&got));
  CRect mute = g->GetCellRect(TRKCOL_MUTE, 2), arm = g->GetCellRect(TRKCOL_ARM, 2);
  // GetUpdateRect returns the rectangle around the whole update region. Three shrunk cells
  // therefore come back as one rectangle, from the left of mute to the right of arm, and this
  // works only while the three columns are neighbours.
  EXPECT_EQ(CRect(mute.left + 1, mute.top + 1, arm.right - 1, arm.bottom - 1), got)
      << "mute, solo and arm lie side by side in the default order, each shrunk by a pixel";
  Shown(g);
  // Paints are flushed again first, so the full client area can come only from this hint. A track
  // number of -1 stands for all tracks.
  m_doc->NotifyViews(nullptr, 6, -1);
  ASSERT_TRUE(g->GetUpdateRect(&got));
  CRect client;
  g->GetClientRect(&client);
  EXPECT_EQ(client, got) << "every track";
}

// Focus positions are given in characters, not in pixels or slots, so the results depend on the
// default widths.
TEST_F(TrackGridTest, GeometryFocusAndHint21) {
  CTrackView* g = Grid();
  const int W = CTrackView::GetCharWidth(), R = g->GetRowHeight();
  EXPECT_EQ(2 * CTrackView::GetLineHeight(), R);
  // The name column starts behind the number column at 3 + 1 = 4 and ends at 4 + 12 + 1 = 17
  // characters. The rectangle is one pixel taller than the row.
  EXPECT_EQ(CRect(4 * W, 3 * R, 17 * W, 4 * R + 1), g->GetCellRect(TRKCOL_NAME, 3));
  // An id that no column has gives an empty rectangle, so a caller may ask without checking the id
  // first.
  EXPECT_TRUE(g->GetCellRect(99, 3).IsRectEmpty());
  g->MoveFocus(1000, 4);
  EXPECT_EQ(TRACK_COLUMN_COUNT - 1, g->m_nFocusColumn) << "beyond the last column: the last";
  EXPECT_EQ(4, m_doc->GetCurrentTrack());
  g->MoveFocus(5, 4);
  EXPECT_EQ(1, g->m_nFocusColumn) << "the name column reaches to 16 characters";
  // The largest int means that only the row changes. It must not be taken for a position beyond
  // the last column, which would move the focus to slot 15 as 1000 did.
  g->MoveFocus(0x7FFFFFFF, 6);
  EXPECT_EQ(1, g->m_nFocusColumn) << "kept";
  EXPECT_EQ(6, m_doc->GetCurrentTrack());
}

// The steps form one chain: each begins where the one before it ended, so inserting or reordering
// a step changes what the later ones should expect.
TEST_F(TrackGridTest, ScrollingByColumnsAndTracks) {
  CTrackView* g = Grid();
  const int rows = g->GetVisibleRows();
  ASSERT_GT(rows, 2);
  // The largest track number that can stand in the top row while the last page is still full.
  const int max = TRACK_ROW_COUNT - rows;
  struct Step {
    UINT code;
    UINT pos;
    int first, top;
    BOOL changed;
  };
  // The scroll code carries the horizontal request in its low byte and the vertical one in its
  // high byte. 0xFF in the other half asks nothing of that direction.
  auto H = [](UINT c) { return (UINT)MAKEWORD(c, 0xFF); };
  auto V = [](UINT c) { return (UINT)MAKEWORD(0xFF, c); };
  // Sideways, a page moves one column just as a line does, and slot 15 is the last that can come
  // first. A step that would leave the position as it is expects FALSE, as with another line right
  // from column 15.
  const Step steps[] = {
      {H(SB_LINELEFT), 0, 0, 0, FALSE},   {H(SB_LINERIGHT), 0, 1, 0, TRUE},  {H(SB_PAGERIGHT), 0, 2, 0, TRUE},
      {H(SB_THUMBTRACK), 15, 15, 0, TRUE}, {H(SB_LINERIGHT), 0, 15, 0, FALSE}, {H(SB_LEFT), 0, 0, 0, TRUE},
      {V(SB_LINEUP), 0, 0, 0, FALSE},      {V(SB_LINEDOWN), 0, 0, 1, TRUE},   {V(SB_PAGEUP), 0, 0, 0, TRUE},
      {V(SB_PAGEDOWN), 0, 0, rows, TRUE},  {V(SB_BOTTOM), 0, 0, max, TRUE},   {V(SB_LINEDOWN), 0, 0, max, FALSE},
      {V(SB_PAGEDOWN), 0, 0, max, FALSE},  {V(SB_THUMBPOSITION), 7, 0, 7, TRUE}, {V(SB_TOP), 0, 0, 0, TRUE},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << std::hex << s.code);
    // The last argument says whether to scroll or only to answer. Had this call moved the view,
    // the real one after it would start from the wrong place: a line right from 0 would end at 2
    // instead of 1.
    EXPECT_EQ(s.changed, g->OnScroll(s.code, s.pos, FALSE)) << "asked only";
    EXPECT_EQ(s.changed, g->OnScroll(s.code, s.pos, TRUE));
    EXPECT_EQ(s.first, g->m_nFirstColumn);
    EXPECT_EQ(s.top, g->m_nTopTrack);
  }
  // The row's bar shows the rows in view as its page, and its thumb runs to
  // the last page.
  CScrollBar* bar = g->GetScrollBarCtrl(SB_VERT);
  ASSERT_NE(bar, nullptr);
  // The chain ended at the top, so going to the bottom is a real change and returns TRUE.
  ASSERT_TRUE(g->OnScroll(V(SB_BOTTOM), 0, TRUE));
  SCROLLINFO si{};
  si.cbSize = sizeof(SCROLLINFO);
  ASSERT_TRUE(bar->GetScrollInfo(&si));
  EXPECT_EQ(0, si.nMin);
  EXPECT_EQ(TRACK_ROW_COUNT - 1, si.nMax);
  EXPECT_EQ((UINT)rows, si.nPage);
  EXPECT_EQ(max, si.nPos);
  // A bar with a page stops at maximum - page + 1. With 100 rows and 20 in view, that is 99 - 20 +
  // 1 = 80, the same as 100 - 20.
  bar->SetScrollPos(TRACK_ROW_COUNT - 1);
  EXPECT_EQ(max, bar->GetScrollPos()) << "no further than the last page";
}

// Track 6 is current but does not exist yet, track 4 is selected, and track 1 is neither. The
// answer is the current track together with the selected ones.
TEST_F(TrackGridTest, TheTracksItAnswersFor) {
  CTrack::Create(Seq(), 1);
  CTrack::Create(Seq(), 4);
  m_doc->SetCurrentTrack(6);
  m_doc->GetSelection()->SelectTrack(4, TRUE);
  CSet<CTrack*> tracks;
  // TRUE lets the call create the missing current track. This changes the song, so the count of 3
  // at the end includes track 6.
  EXPECT_TRUE(Grid()->GetSelectedTracks(TRUE, &tracks));
  ASSERT_NE(nullptr, Seq()->GetTrack(6)) << "the current track is made";
  ASSERT_EQ(2, tracks.GetCount());
  EXPECT_TRUE(tracks.Contains(Seq()->GetTrack(6)));
  EXPECT_TRUE(tracks.Contains(Seq()->GetTrack(4)));
  // The set is passed in again already filled. Nothing new goes into it, and the result is FALSE.
  EXPECT_FALSE(Grid()->GetSelectedTracks(FALSE, &tracks)) << "already there";
  CSet<int> numbers;
  EXPECT_TRUE(Grid()->GetAllTracks(FALSE, &numbers));
  EXPECT_EQ(3, numbers.GetCount());
  EXPECT_TRUE(numbers.Contains(1));
}

// TRUE begins a sweep and FALSE continues it. The state of the first track decides the direction,
// and the tracks that follow get the same treatment. The first sweep selects 0 to 2, the second
// starts on 1 and clears 1 and 2, which leaves only 0.
TEST_F(TrackGridTest, SweepSelectFollowsTheFirstTrack) {
  for (int n = 0; n < 4; ++n) CTrack::Create(Seq(), n);
  CTrackView* g = Grid();
  g->SweepSelect(0, TRUE);
  g->SweepSelect(1, FALSE);
  g->SweepSelect(2, FALSE);
  EXPECT_TRUE(g->IsTrackSelected(0) && g->IsTrackSelected(1) && g->IsTrackSelected(2));
  g->SweepSelect(1, TRUE);  // starts on a selected track: deselects
  g->SweepSelect(2, FALSE);
  EXPECT_TRUE(g->IsTrackSelected(0));
  EXPECT_FALSE(g->IsTrackSelected(1) || g->IsTrackSelected(2));
  EXPECT_FALSE(g->IsTrackSelected(9)) << "no track";
}

// Ports count from 0 in the code and from 1 in the text, so port 2 begins with "3-". Only this
// beginning is fixed here.
TEST_F(TrackGridTest, PortText) {
  CString s;
  CTrackView::FormatPortText(2, 0, s);
  EXPECT_EQ(0, s.Find("3-")) << (LPCSTR)s;
}

// --- the header ---

class TrackHeaderTest : public TrackViewTest {
 protected:
  // The middle of a column's title and its right edge, in header pixels.
  int Middle(int i) {
    // Reads the grid's table at the time of the call, so the result follows earlier moves and
    // resizes. It takes no account of scrolling and is right only while column 0 is the first in
    // view.
    const TRACKCOLUMN& c = Grid()->m_columns[i];
    return (c.nStart + c.nWidth / 2) * CTrackView::GetCharWidth();
  }
  int Edge(int i) {
    const TRACKCOLUMN& c = Grid()->m_columns[i];
    // Includes the one character between columns: the name column in the default layout gives 4 +
    // 12 + 1 = 17 characters, which is also where the next column starts.
    return (c.nStart + c.nWidth + 1) * CTrackView::GetCharWidth();
  }
  // Sends the three messages straight to the header, one after the other, so a point may lie
  // outside the visible part. The move between press and release is needed to make it a drag and
  // not a click.
  void Drag(int x0, int x1) {
    CWnd* h = Header();
    h->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, 5));
    h->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, 5));
    h->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x1, 5));
  }
  std::vector<int> Order() {
    std::vector<int> o;
    for (const TRACKCOLUMN& c : Grid()->m_columns) o.push_back(c.nId);
    return o;
  }
};

// Tries all three ways to disturb the number column: by its edge, by its title, and by dropping
// another column in front of it.
TEST_F(TrackHeaderTest, TheNumberColumnNeitherMovesNorResizes) {
  std::vector<int> before = Order();
  const int width = Grid()->m_columns[0].nWidth;
  EXPECT_EQ(-1, Header()->HitTestEdge(Edge(0)));
  // Starts one pixel inside the right edge, where another column could be taken for resizing.
  Drag(Edge(0) - 1, Edge(0) + 40);
  Drag(Middle(0) + CTrackView::GetCharWidth() * 2, Middle(5));
  EXPECT_EQ(before, Order());
  EXPECT_EQ(width, Grid()->m_columns[0].nWidth);
  // Nothing goes in front of it either.
  Drag(Middle(5), 0);
  // The drop point 0 lies inside the number column, so the moved column is placed behind it, in
  // slot 1.
  EXPECT_EQ(TRKCOL_NUMBER, Grid()->m_columns[0].nId);
  EXPECT_EQ(Grid()->m_columns[1].nId, before[5]) << "dropped at the front it lands second";
}

// Slots 2, 3 and 4 hold mute, solo and arm in the default layout. HitTestEdge returns the slot
// whose edge is at the point, or -1, and still finds an edge two pixels beyond it.
TEST_F(TrackHeaderTest, ButtonColumnsMoveButDoNotResize) {
  for (int i : {2, 3, 4}) EXPECT_EQ(-1, Header()->HitTestEdge(Edge(i))) << i;
  EXPECT_EQ(1, Header()->HitTestEdge(Edge(1)));
  EXPECT_EQ(5, Header()->HitTestEdge(Edge(5) + 2));
  // The mute column dragged onto the patch column.
  const int target = 12;
  // The moved column takes the target slot itself and the columns from slots 3 to 12 each shift
  // one slot to the front. Middle is worked out for both slots before the drag changes the table.
  Drag(Middle(2), Middle(target));
  std::vector<int> order = Order();
  EXPECT_EQ(TRKCOL_MUTE, order[target]);
  EXPECT_EQ(TRKCOL_SOLO, order[2]) << "the later entries moved up";
  EXPECT_EQ(0, Grid()->m_columns[0].nStart);
  // The moved column differs in width from the ones it passed, so every start between the two
  // slots must change. The running sum checks that no gap or overlap is left.
  int start = 0;
  for (const TRACKCOLUMN& c : Grid()->m_columns) {
    EXPECT_EQ(start, c.nStart) << "starts recomputed";
    start += c.nWidth + 1;
  }
}

TEST_F(TrackHeaderTest, ResizingLeftOfTheStartLeavesTwoCharacters) {
  // The edge is at 17 characters, so the drag ends at 20 and the width becomes 20 - 4 = 16. It is
  // not 12 + 3 = 15, because the character between the columns is counted in the edge's position.
  Drag(Edge(1), Edge(1) + 3 * CTrackView::GetCharWidth());
  // The width is the characters from the column's start to the point.
  EXPECT_EQ(16, Grid()->m_columns[1].nWidth);
  EXPECT_EQ(Grid()->m_columns[1].nStart + 17, Grid()->m_columns[2].nStart);
  // Point 0 lies left of the column's start at 4 and would give a negative width. The width stops
  // at 2.
  Drag(Edge(1), 0);
  EXPECT_EQ(2, Grid()->m_columns[1].nWidth);
}

// The flag m_bSelectAll says what the next click on the title will do, so it is FALSE once Select
// All has been carried out.
TEST_F(TrackHeaderTest, TheNumberTitleAlternatesSelectAllAndNone) {
  for (int n = 0; n < 3; ++n) CTrack::Create(Seq(), n);
  CWnd* h = Header();
  h->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 5));
  h->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 5));
  // The selection is looked at only after the waiting messages have been handled, and the second
  // click below needs the same.
  AfxPumpMessages();
  EXPECT_TRUE(m_doc->GetSelection()->IsTrackSelected(1, FALSE)) << "Select All";
  EXPECT_FALSE(Header()->m_bSelectAll);
  h->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 5));
  h->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 5));
  AfxPumpMessages();
  EXPECT_FALSE(m_doc->GetSelection()->IsTrackSelected(1, FALSE)) << "Select None";
}

// Same rules as in the grid: the result tells whether the first column changed. Dragging the thumb
// to 15 while 15 is already first therefore returns FALSE.
TEST_F(TrackHeaderTest, ScrollsByColumns) {
  CTrackPropsHeaderView* h = Header();
  EXPECT_FALSE(h->OnScroll(MAKEWORD(SB_LINELEFT, 0xFF), 0, TRUE));
  EXPECT_TRUE(h->OnScroll(MAKEWORD(SB_RIGHT, 0xFF), 0, TRUE));
  EXPECT_EQ(15, h->m_nFirstColumn);
  EXPECT_FALSE(h->OnScroll(MAKEWORD(SB_THUMBTRACK, 0xFF), 15, TRUE));
  EXPECT_TRUE(h->OnScroll(MAKEWORD(SB_THUMBTRACK, 0xFF), 4, TRUE));
  EXPECT_EQ(4, h->m_nFirstColumn);
}

// The grid's keys reach the frame and its ruler: both zooms in (and out) as
// posted commands of code 2, the snap toggle, zoom back in both directions,
// and Ctrl+Alt+Z holding the Lasso button until the key comes up.
TEST_F(TrackGridTest, TheGridsKeyCommandsReachTheFrameAndTheRuler) {
  CTrackView* g = Grid();
  // The starting zoom is kept because the ruler is compared only by direction, while the track
  // lines are compared by exact number.
  const int zoom = Ruler()->m_nZoom;
  EXPECT_TRUE(g->OnCmdMsg(ID_TRKV_ZOOM_IN_BOTH, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(2, m_frame->m_nTrackLines) << "posted, not yet run";
  AfxPumpMessages();
  EXPECT_EQ(3, m_frame->m_nTrackLines);
  EXPECT_GT(Ruler()->m_nZoom, zoom);
  EXPECT_TRUE(g->OnCmdMsg(ID_TRKV_ZOOM_OUT_BOTH, CN_COMMAND, nullptr, nullptr));
  AfxPumpMessages();
  EXPECT_EQ(2, m_frame->m_nTrackLines);
  // Zoom back undoes the last vertical step.
  EXPECT_TRUE(g->OnCmdMsg(ID_TRKV_ZOOM_BACK, CN_COMMAND, nullptr, nullptr));
  // Checked without pumping messages, since zoom back takes effect at once, unlike the two zoom
  // commands before it. It takes back the step from 3 to 2.
  EXPECT_EQ(3, m_frame->m_nTrackLines);
  // Remembered and compared for difference, so the test works whichever way the snap setting
  // starts.
  const BOOL snap = Ruler()->m_snapGrid.m_bOn;
  EXPECT_TRUE(g->OnCmdMsg(ID_TRKV_SNAP_KEY, CN_COMMAND, nullptr, nullptr));
  AfxPumpMessages();
  EXPECT_NE(snap, Ruler()->m_snapGrid.m_bOn) << "Snap to Grid toggled through the ruler";
  // The held lasso.
  EXPECT_TRUE(g->OnCmdMsg(ID_TRKV_LASSO_KEY, CN_COMMAND, nullptr, nullptr));
  // A held key sends its command again and again. If the command simply toggled, this second one
  // would switch the lasso off while the key is still down.
  EXPECT_TRUE(g->OnCmdMsg(ID_TRKV_LASSO_KEY, CN_COMMAND, nullptr, nullptr));  // the key repeats
  AfxPumpMessages();
  EXPECT_TRUE(Clips()->m_bLasso);
  EXPECT_EQ(1, m_frame->m_buttons[2]->SendMessage(BM_GETCHECK));
  // Letting go of Z in the grid ends the lasso. The pane's flag and the frame's button are both
  // checked, as they have to change together.
  g->SendMessage(WM_KEYUP, 'Z', 0);
  AfxPumpMessages();
  EXPECT_FALSE(Clips()->m_bLasso);
  EXPECT_EQ(0, m_frame->m_buttons[2]->SendMessage(BM_GETCHECK));
}

// Each case starts from a pane with nothing left to paint, so the update rectangle shows the
// effect of that one hint.
TEST_F(TrackGridTest, HintsRepaintWhatTheyChange) {
  CTrack::Create(Seq(), 1);
  m_frame->OnDoubleClick(CSplitterWnd::hSplitterBar1);  // every column in view
  AfxPumpMessages();
  CTrackView* g = Grid();
  CRect got, client;
  // Taken after the double click has moved the splitter, because the expected rectangles reach to
  // the new right border.
  g->GetClientRect(&client);
  struct Case {
    int hint;
    LPARAM param;
    CRect expect;
  };
  const int R = g->GetRowHeight();
  CRect vol = g->GetCellRect(TRKCOL_VOLUME, 1), pan = g->GetCellRect(TRKCOL_PAN, 1);
  // The first two repaint the row of track 1, from R to 2R. The third covers volume and pan as one
  // rectangle, since they are neighbours. The fourth is the number column over the full height, 3
  // + 1 = 4 characters wide.
  const Case cases[] = {
      {7, 1, CRect(0, R, client.right, 2 * R)},
      {14, 1, CRect(0, R, client.right, 2 * R)},
      {10, 1, CRect(vol.left + 1, vol.top + 1, pan.right - 1, pan.bottom - 1)},
      {12, 0, CRect(0, 0, (g->m_columns[0].nWidth + 1) * CTrackView::GetCharWidth(), client.bottom)},
      {19, 0, client},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.hint);
    Shown(g);
    m_doc->NotifyViews(nullptr, k.hint, k.param);
    ASSERT_TRUE(g->GetUpdateRect(&got));
    EXPECT_EQ(k.expect, got);
  }
  // These hints change nothing the grid shows, so they must not cause any painting at all.
  for (int hint : {2, 3, 13}) {
    Shown(g);
    m_doc->NotifyViews(nullptr, hint, 0);
    EXPECT_FALSE(g->GetUpdateRect(&got)) << hint;
  }
  // The counter is compared straight after the hint and again after painting. A second increase
  // would mean that pictures are built during drawing.
  const int builds = g->m_nPictureBuilds;
  m_doc->NotifyViews(nullptr, 24, -1);
  EXPECT_EQ(builds + 1, g->m_nPictureBuilds) << "the cell pictures are made again";
  Shown(g);
  EXPECT_EQ(builds + 1, g->m_nPictureBuilds) << "and only copied while drawing";
}

// The mouse moves without a pressed button, so only the cursor changes and no drag begins.
TEST_F(TrackHeaderTest, TheCursorTellsWhatAPressWouldDo) {
  CWnd* h = Header();
  struct Case {
    int x;
    LPCSTR standard;  // null: the program's "SIZEBARH"
  };
  // The edge is tested before the title. The mute column's edge is no resizing edge, so the point
  // counts as part of a title and shows the moving cursor.
  const Case cases[] = {
      {2, IDC_ARROW},             // the number column's title: select all or none
      {Edge(1), nullptr},         // a column's edge: resize
      {Middle(1), IDC_SIZEALL},   // a title: move
      {Edge(2), IDC_SIZEALL},     // the mute column's edge does not resize
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x);
    h->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(k.x, 5));
    // Loading a standard cursor again returns the same shared handle, so comparing handles is
    // enough.
    if (k.standard) EXPECT_EQ(LoadCursor(nullptr, k.standard), GetCursor());
    else EXPECT_EQ(Header()->m_hSizeBar, GetCursor());
  }
  // Without this check a missing resource could go unnoticed, as a null handle would equal a null
  // cursor in the edge case.
  ASSERT_NE(nullptr, Header()->m_hSizeBar) << "the cursor resource";
}

// The grid's keys are entries of the main accelerator table.
TEST_F(TrackGridTest, TheGridsKeysAreMainAccelerators) {
  HACCEL table = LoadAccelerators(nullptr, MAKEINTRESOURCE(156));
  ASSERT_NE(nullptr, table);
  ACCEL entries[64];
  // Returns the number of entries copied, 64 at most. An entry beyond the 64th would not be found
  // by the search below.
  const int n = CopyAcceleratorTable(table, entries, 64);
  // Masks out the other flag bits, then wants the three modifiers to match exactly. An entry for
  // Ctrl+Alt+Shift does not answer for Ctrl+Alt, which is why the shifted keys are asked for
  // separately.
  auto has = [&](char key, BYTE mods, UINT cmd) {
    for (int i = 0; i < n; ++i)
      if (entries[i].key == key && (entries[i].fVirt & (FCONTROL | FALT | FSHIFT)) == mods && entries[i].cmd == cmd)
        return true;
    return false;
  };
  const BYTE ca = FCONTROL | FALT;
  EXPECT_TRUE(has('G', ca, ID_TRKV_CENTER_NOW));
  EXPECT_TRUE(has('I', ca, ID_TRKV_ZOOM_IN_BOTH) && has('I', ca | FSHIFT, ID_TRKV_ZOOM_IN_BOTH));
  EXPECT_TRUE(has('O', ca, ID_TRKV_ZOOM_OUT_BOTH) && has('O', ca | FSHIFT, ID_TRKV_ZOOM_OUT_BOTH));
  EXPECT_TRUE(has('U', ca, ID_TRKV_ZOOM_BACK));
  EXPECT_TRUE(has('N', ca, ID_TRKV_SNAP_KEY) && has('N', ca | FSHIFT, ID_TRKV_SNAP_KEY));
  EXPECT_TRUE(has('Z', ca, ID_TRKV_LASSO_KEY));
}
