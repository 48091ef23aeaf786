// The staff view on a real song document, offscreen: View > Staff, the
// document's hints, the window-layout record, scrolling and keys, the
// length adopted from a clicked note, and the display of playback.
#include <cstring>

#include <QImage>

#include "AfxImageCompare.h"
#include "CAppShell.h"
#include "CMemFile.h"
#include "StaffViewTestSupport.h"

using namespace staffviewtest;

namespace {
// Opens staff views offscreen on real song documents and checks what they hold after hints, layout
// records, keys and playback notices. Hints carry their number in the object pointer, and posted
// work is run by AfxPumpMessages before its result is read. The layout cases take the bytes that
// SaveLayout writes, change fields at fixed offsets and feed them to ReadLayoutRecord. A hint or a
// record can make a view close itself, so such cases list the open views again before they touch
// an old pointer. This empty class only gives the hint cases a suite name of their own.
class StaffViewHints : public StaffViewTest {};
}  // namespace

TEST_F(StaffViewTest, ViewStaffShowsTheSongsNotes) {
  MeterOf(m_seq, 1, 4, 2);
  for (int i = 0; i < 8; i++) Note(0, i * 240, 60 + i, 220);
  CStaffView* v = Open({0}, 900, 360);
  ASSERT_NE(nullptr, v);
  EXPECT_TRUE(v->m_bInitialised);
  EXPECT_EQ(std::vector<int>{0}, Shown(v));
  EXPECT_GE(v->m_nMeasuresInLine, 2);
  AfxPumpMessages();
  EXPECT_GT(v->m_nPaints, 0);
  const QImage grab = v->AfxGrab();
  // The mask drops the alpha byte, so just pure black pixels count. The limit is a lower bound: it
  // shows that the staff was drawn, not that it was drawn correctly.
  int ink = 0;
  for (int y = 0; y < grab.height(); y++)
    for (int x = 0; x < grab.width(); x++) ink += (grab.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_GT(ink, 300) << "staff lines, clef, meter and eight notes";
  CString title;
  v->GetFrameTitle(title);
  // Track 0 is shown as Track 1. The blank after the number keeps a title with Track 10 from
  // matching.
  EXPECT_NE(std::string::npos, std::string(title).find(" - Staff - Track 1 ")) << (LPCSTR)title;
}

// Each hint with what the view must do about it.
TEST_F(StaffViewHints, AsATable) {
  MeterOf(m_seq, 1, 4, 2);
  for (int n : {2, 3, 7, 9}) Note(n, 0, 60 + n, 480);
  struct Case {
    const char* what;
    int hint;
    LPARAM param;
    std::vector<int> shownAfter;  // empty: the view closes
    bool paints;
  };
  // The shift hint packs the first track in the low word and the distance in the high word: with 3
  // and 2, track 2 stays, 3 becomes 5 and 7 becomes 9.
  const Case kCases[] = {
      {"contents of a track not shown", HINT_TRACK_CONTENTS, 9, {2, 3, 7}, false},
      {"contents of a shown track", HINT_TRACK_CONTENTS, 3, {2, 3, 7}, true},
      {"tracks from 3 shifted by 2", HINT_TRACKS_SHIFTED, MAKELPARAM(3, 2), {2, 5, 9}, false},
      {"another track removed", HINT_TRACK_REMOVED, 9, {2, 3, 7}, false},
      {"a shown track removed", HINT_TRACK_REMOVED, 7, {}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CStaffView* v = Open({2, 3, 7});
    ASSERT_NE(nullptr, v);
    AfxPumpMessages();
    // Counted after the queue has run, so that the paints of opening the view are not taken for an
    // answer to the hint.
    const int paints = v->m_nPaints;
    v->OnUpdate(nullptr, c.hint, reinterpret_cast<CObject*>(c.param));
    AfxPumpMessages();
    // The view may be gone by now, so v is used only after this list shows that one is left.
    std::vector<CStaffView*> left = Views();
    if (c.shownAfter.empty()) {
      EXPECT_TRUE(left.empty()) << "the view closed";
      continue;
    }
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(c.shownAfter, Shown(v));
    if (c.paints) EXPECT_GT(v->m_nPaints, paints);
    else EXPECT_EQ(paints, v->m_nPaints) << "nothing repainted";
    // The next case opens its own view and expects to find exactly one.
    Frame(v)->DestroyWindow();
    AfxPumpMessages();
  }
}

TEST_F(StaffViewHints, MetersOfSixteenQuartersCloseEveryStaffViewOfTheSong) {
  struct Case {
    // The length in quarters is beats x 4 / 2^exp: 16/4 and 32/8 both give 16 and close the views,
    // while 15/4 gives 15 and 31/8 gives 15.5, which still fit.
    int beats, exp;
    bool closes;
  } const kCases[] = {{16, 2, true}, {32, 3, true}, {15, 2, false}, {31, 3, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.beats) + "/" + std::to_string(1 << c.exp));
    // A song of its own for each case: closing its last view closes it.
    // (A song left untouched would be taken over by the next new one.)
    CTarvelinDoc* song = NewSong();
    ASSERT_TRUE(song);
    MeterOf(song->GetSeq(), 1, 4, 2);
    NoteIn(song->GetSeq(), 0, 0, 60, 480);
    song->SetModifiedFlag(TRUE);
    CTarvelinDoc* other = NewSong();
    ASSERT_TRUE(other && other != song);
    NoteIn(other->GetSeq(), 0, 0, 60, 480);
    other->SetModifiedFlag(TRUE);
    CStaffView* a = OpenOn(song, {0});
    CStaffView* b = OpenAnother(song, {0});
    CStaffView* elsewhere = OpenOn(other, {0});
    ASSERT_TRUE(a && b && elsewhere);
    // The log is emptied so that a message from the case before is not counted in this one.
    AfxClearMessageBoxLog();
    MeterOf(song->GetSeq(), 1, c.beats, c.exp);
    song->NotifyViews(nullptr, HINT_METERKEY, -1);
    AfxPumpMessages();
    // Both views of the song close together or both stay.
    EXPECT_EQ(c.closes ? 0u : 2u, Views(song).size());
    EXPECT_EQ(1u, Views(other).size()) << "another song's view stays";
    EXPECT_EQ(c.closes, MessagesWith(kTooLong) > 0);
    {
      // Both songs are marked as changed, so closing their views can bring up the question about
      // saving; it is answered No within this block.
      CMessageBoxAnswer no(IDNO);
      for (CStaffView* v : Views()) v->GetParentFrame()->DestroyWindow();
      AfxPumpMessages();
    }
  }
}

TEST_F(StaffViewTest, OpeningOnASeventeenQuarterMeterShowsTheMessageAndOpensNothing) {
  // The meter is in place before the view is asked for, so the refusal comes from opening and not
  // from a hint to an open view.
  MeterOf(m_seq, 1, 17, 2);
  Note(0, 0, 60, 480);
  AfxClearMessageBoxLog();
  OpenViewOfKind(m_doc, ID_VIEW_STAFF);
  AfxPumpMessages();
  EXPECT_TRUE(Views().empty());
  EXPECT_EQ(1, MessagesWith(kTooLong));
}

// ---- the window layout record

namespace {
// Returns the record exactly as SaveLayout writes it. Writing leaves the file position at the end,
// hence the seek before the bytes are read back.
std::vector<BYTE> Save(CStaffView* v) {
  CMemFile out;
  EXPECT_TRUE(v->SaveLayout(&out));
  std::vector<BYTE> bytes((size_t)out.GetLength());
  out.SeekToBegin();
  out.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}
// The length is passed apart from the bytes, so that a case can claim a length the record does not
// have.
BOOL Load(CStaffView* v, const std::vector<BYTE>& bytes, DWORD nLength, int nVersion) {
  CMemFile in;
  in.Write(bytes.data(), (UINT)bytes.size());
  in.SeekToBegin();
  return v->ReadLayoutRecord(&in, nLength, nVersion, FALSE);
}
// Copies the four bytes instead of casting the pointer, since a byte buffer promises no alignment
// for an int32_t. The offset must leave four bytes inside the buffer.
int32_t Field(const std::vector<BYTE>& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void SetField(std::vector<BYTE>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }
}  // namespace

TEST_F(StaffViewTest, TheVersionTwoRecordRoundTrips) {
  MeterOf(m_seq, 1, 4, 2);
  for (int n : {1, 4}) Note(n, 0, 60, 480);
  CStaffView* v = Open({1, 4});
  ASSERT_NE(nullptr, v);
  v->SetPointSize(40);
  // Set to a value other than 0, so that the field checked at offset 60 is known to have been
  // written.
  v->m_nFirstVisibleStaff = 1;
  const std::vector<BYTE> bytes = Save(v);
  // A version 2 record has 76 fixed bytes and four for each track: 76 + 8 = 84 here.
  ASSERT_EQ(76u + 4u * 2u, bytes.size());
  EXPECT_EQ(44, Field(bytes, 0)) << "the placement's length";
  EXPECT_EQ(1, Field(bytes, 60)) << "first visible staff";
  EXPECT_EQ(40, Field(bytes, 64)) << "point size";
  EXPECT_EQ(2, Field(bytes, 68)) << "track count";
  EXPECT_EQ(STAFF_TOOL_DRAW, Field(bytes, 72)) << "the tool";
  EXPECT_EQ(1, Field(bytes, 76));
  EXPECT_EQ(4, Field(bytes, 80));
  // Another state, then the record back.
  auto* one = new CDict<int, CTrack*>;
  // The view is moved to one track and another point size, so the values found after loading can
  // only come from the record.
  one->SetAt(1, m_seq->GetTrack(1));
  ASSERT_TRUE(v->SetTrackSet(one));
  v->SetPointSize(26);
  ASSERT_TRUE(Load(v, bytes, (DWORD)bytes.size(), 2));
  EXPECT_EQ((std::vector<int>{1, 4}), Shown(v));
  EXPECT_EQ(40, v->m_nDisplayPointSize);
  EXPECT_EQ(bytes.size(), Save(v).size());
}

TEST_F(StaffViewTest, AVersionOneRecordLeavesTheFirstStaffAndThePointSize) {
  MeterOf(m_seq, 1, 4, 2);
  for (int n : {1, 4}) Note(n, 0, 60, 480);
  CStaffView* v = Open({1, 4});
  ASSERT_NE(nullptr, v);
  const std::vector<BYTE> v2 = Save(v);
  // Version 1: no first staff and point size; count and tool follow Resolution.
  std::vector<BYTE> v1(v2.begin(), v2.begin() + 60);
  // Version 1 has 68 fixed bytes, eight fewer than version 2, and four for its one track, which
  // makes 72.
  v1.resize(68 + 4);
  SetField(v1, 60, 1);  // one track
  SetField(v1, 64, 0);  // the tool
  SetField(v1, 68, 4);  // track 4
  // The record holds neither of these two values, so they must come through the load unchanged.
  v->SetPointSize(33);
  v->m_nFirstVisibleStaff = 0;
  ASSERT_TRUE(Load(v, v1, (DWORD)v1.size(), 1));
  EXPECT_EQ(std::vector<int>{4}, Shown(v));
  EXPECT_EQ(33, v->m_nDisplayPointSize);
  EXPECT_EQ(0, v->m_nFirstVisibleStaff);
  EXPECT_EQ(STAFF_TOOL_SELECT, v->m_nTool);
}

TEST_F(StaffViewTest, DamagedRecordsAreRefusedAndMissingTracksNeverMade) {
  MeterOf(m_seq, 1, 4, 2);
  for (int n : {1, 4}) Note(n, 0, 60, 480);
  CStaffView* v = Open({1, 4});
  ASSERT_NE(nullptr, v);
  const std::vector<BYTE> bytes = Save(v);
  const DWORD n = (DWORD)bytes.size();
  // The true length is 84. The lengths 80 and 88 fit a whole number of tracks but not the count of
  // two in the record, and 75 is one byte short of the fixed part.
  for (DWORD length : {n - 1, n + 1, n - 4, n + 4, 75u, 0u}) EXPECT_FALSE(Load(v, bytes, length, 2)) << length;
  std::vector<BYTE> wrap = bytes;
  // With the wrapped product the expected length would be 76 + 8 = 84, the very length passed, so
  // the count has to be checked without 32-bit overflow.
  SetField(wrap, 68, 0x40000000 + 2);  // 4 x N wraps to 8 in 32 bits
  EXPECT_FALSE(Load(v, wrap, n, 2));
  // Here the length does agree with the count, 76 + 20000 bytes, so the refusal must come from a
  // limit on the number of tracks.
  std::vector<BYTE> many(76 + 4 * 5000);
  std::memcpy(many.data(), bytes.data(), 76);
  SetField(many, 68, 5000);
  EXPECT_FALSE(Load(v, many, (DWORD)many.size(), 2)) << "more tracks than a song has";
  EXPECT_EQ((std::vector<int>{1, 4}), Shown(v)) << "a refused record changes nothing";
  // A number the song lacks is skipped, and the song gets no track.
  std::vector<BYTE> one = bytes;
  SetField(one, 80, 50);
  ASSERT_TRUE(Load(v, one, n, 2));
  EXPECT_EQ(std::vector<int>{1}, Shown(v));
  EXPECT_EQ(nullptr, m_seq->GetTrack(50)) << "a window layout never changes the song";
  // None left: the view closes, as the event list does.
  std::vector<BYTE> none = bytes;
  SetField(none, 76, 60);
  SetField(none, 80, 61);
  // The record is well formed, so loading succeeds even though neither track exists. The view
  // closes afterwards, and v is not used again.
  ASSERT_TRUE(Load(v, none, n, 2));
  AfxPumpMessages();
  EXPECT_TRUE(Views().empty());
  EXPECT_EQ(nullptr, m_seq->GetTrack(60));
}

// ---- navigation

TEST_F(StaffViewTest, PageUpAtTheStartStaysAtMeasureOne) {
  MeterOf(m_seq, 1, 4, 2);
  Note(0, 0, 60, 480);
  CStaffView* v = Open({0});
  ASSERT_NE(nullptr, v);
  EXPECT_FALSE(v->ScrollHorz(SB_PAGELEFT, 0)) << "no change";
  EXPECT_EQ(1, v->ViewMeasure());
  EXPECT_EQ(0, v->m_lTimeLeft);
}

TEST_F(StaffViewTest, TheHorizontalBarOfATenMeasureSongSpansOneTo128) {
  MeterOf(m_seq, 1, 4, 2);
  // A single note in measure 10 is enough to make the song ten measures long.
  Note(0, Tick(10), 60, 480);
  CStaffView* v = Open({0});
  ASSERT_NE(nullptr, v);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(v->GetScrollInfo(SB_HORZ, &si));
  EXPECT_EQ(1, si.nMin);
  EXPECT_EQ(128, si.nMax);
  EXPECT_EQ(1, si.nPos);
  EXPECT_TRUE(v->ScrollHorz(SB_PAGERIGHT, 0));
  ASSERT_TRUE(v->GetScrollInfo(SB_HORZ, &si));
  EXPECT_EQ(2, si.nPos);
  // The end is the song's last measure, 10, and not the bar's upper limit of 128.
  EXPECT_TRUE(v->ScrollHorz(SB_BOTTOM, 0));
  EXPECT_EQ(10, v->ViewMeasure());
}

TEST_F(StaffViewTest, WithTheMouseCapturedTheArrowsBeep) {
  MeterOf(m_seq, 1, 4, 2);
  // A note in measure 3 gives the keys somewhere to scroll to, so the unchanged time is due to the
  // capture.
  Note(0, Tick(3), 60, 480);
  CStaffView* v = Open({0});
  ASSERT_NE(nullptr, v);
  v->SetCapture();
  const int beeps = m_beeps.n;
  for (UINT key : {VK_RIGHT, VK_LEFT, VK_NEXT, VK_PRIOR, VK_HOME, VK_END}) v->OnKeyDown(key, 1, 0);
  ReleaseCapture();
  EXPECT_EQ(beeps + 6, m_beeps.n);
  EXPECT_EQ(0, v->m_lTimeLeft) << "nothing scrolled";
  // The same keys work once the capture is released: Right goes one beat on, and Page Down then
  // goes from beat 2 to the start of measure 2, not a full measure further.
  v->OnKeyDown(VK_RIGHT, 1, 0);
  EXPECT_EQ(m_seq->m_nTimebase, v->m_lTimeLeft) << "a beat on";
  v->OnKeyDown(VK_NEXT, 1, 0);
  EXPECT_EQ(Tick(2), v->m_lTimeLeft);
}

TEST_F(StaffViewTest, WithScrollLockOnPlaybackMovesOnlyTheNowLine) {
  MeterOf(m_seq, 1, 4, 2);
  for (int m = 1; m <= 40; m++) Note(0, Tick(m), 60, 480);
  CStaffView* v = Open({0}, 600, 300);
  ASSERT_NE(nullptr, v);
  CAppShell shell("StaffTest");
  shell.m_bPlaying = TRUE;
  // The line starts at measure 1 and holds this many measures, so measure count + 3 lies beyond
  // its end.
  const int measures = v->m_nMeasuresInLine;
  AfxSetKeyToggle(VK_SCROLL, true);
  v->OnUpdate(nullptr, HINT_NOW_TIME, reinterpret_cast<CObject*>((LPARAM)Tick(measures + 3)));
  EXPECT_EQ(0, v->m_lTimeLeft) << "the page stays";
  // Beat 2 of measure 1 is on the page that stayed, so the Now line has a place to be drawn.
  v->OnUpdate(nullptr, HINT_NOW_TIME, reinterpret_cast<CObject*>((LPARAM)Tick(1, 2)));
  EXPECT_NE(STAFF_NO_X, v->m_nNowLineX) << "the Now line moves";
  // The toggle must be off again for the page to turn, and so that it does not carry over into
  // other tests.
  AfxSetKeyToggle(VK_SCROLL, false);
  v->OnUpdate(nullptr, HINT_NOW_TIME, reinterpret_cast<CObject*>((LPARAM)Tick(measures + 3)));
  EXPECT_EQ(Tick(measures + 3), v->m_lTimeLeft) << "the page turns to Now";
}

TEST_F(StaffViewTest, ClickedNoteLengthsChooseThePalette) {
  MeterOf(m_seq, 1, 4, 2);
  Note(0, 0, 60, 480);
  m_seq->SetTimebase(120);
  CStaffView* v = Open({0});
  ASSERT_NE(nullptr, v);
  // In the notes beside the table, d is the length in thirty-seconds, ticks x 8 / timebase: 180 x
  // 8 / 120 = 12, a dotted quarter. A triplet note sounds for two thirds of its written length,
  // hence the factor 1.5. The tuplet is given as the character '3', not the number.
  struct Case {
    LONG ticks;
    BYTE tuplet;
    StaffPaletteEntry entry;
  } const kCases[] = {
      {180, 0, PALETTE_DOTTED_QUARTER},  // d = 12
      {40, '3', PALETTE_EIGHTH},         // d = 2.67 x 1.5 = 4
      {15, 0, PALETTE_THIRTYSECOND},     {30, 0, PALETTE_SIXTEENTH},   {45, 0, PALETTE_DOTTED_SIXTEENTH},
      {90, 0, PALETTE_DOTTED_EIGHTH},    {120, 0, PALETTE_QUARTER},    {240, 0, PALETTE_HALF},
      {360, 0, PALETTE_DOTTED_HALF},     {480, 0, PALETTE_WHOLE},      {720, 0, PALETTE_DOTTED_WHOLE},
  };
  for (const Case& c : kCases) {
    v->AdoptNoteLength(1, 0, 8, FALSE, c.ticks, 0, 100, c.tuplet);
    EXPECT_EQ(c.entry, v->m_nPalette) << c.ticks;
    // The duration stays as clicked: the triplet keeps its 40 ticks although the palette shows an
    // eighth, which is 60.
    EXPECT_EQ(c.ticks, v->m_nDuration);
  }
}

TEST_F(StaffViewTest, StepTimeMovesNowByTheDuration) {
  MeterOf(m_seq, 1, 4, 2);
  Note(0, 0, 60, 480);
  CStaffView* v = Open({0});
  ASSERT_NE(nullptr, v);
  v->m_nDuration = 240;
  // Now goes to the next or previous multiple of 240, not 240 ticks from where it is: 100 goes
  // forward to 240 and 300 goes back to 240. From a multiple it moves a full step, and it stops at
  // 0.
  struct Case {
    LONG from;
    BOOL forward;
    LONG to;
  } const kCases[] = {{0, TRUE, 240}, {100, TRUE, 240}, {240, TRUE, 480},
                      {300, FALSE, 240}, {240, FALSE, 0}, {0, FALSE, 0}};
  for (const Case& c : kCases) {
    m_seq->SetNow(c.from);
    v->StepTime(c.forward);
    EXPECT_EQ(c.to, m_seq->GetNow()) << c.from << (c.forward ? " forward" : " back");
  }
}

// ---- playback

TEST_F(StaffViewTest, TheTransportReachesEveryStaffViewAsAPostedMessage) {
  MeterOf(m_seq, 1, 4, 2);
  Note(0, 0, 60, 480);
  CStaffView* v = Open({0});
  ASSERT_NE(nullptr, v);
  std::vector<std::pair<WPARAM, LPARAM>> got;
  // This handler records the messages; the list is checked once before the queue runs and once
  // after, which tells a posted message from a sent one.
  v->OnMessage(WM_STAFF_NOWTIME, [&](WPARAM w, LPARAM l) -> LRESULT {
    got.push_back({w, l});
    return 0;
  });
  NotifyStaffViewsTransport(TRUE, 960);
  EXPECT_TRUE(got.empty()) << "posted, not sent";
  AfxPumpMessages();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(1u, got[0].first);
  EXPECT_EQ(960, got[0].second);
}

TEST_F(StaffViewTest, WithoutShowingNotesDuringRecordingOnlyTheNowLineMoves) {
  MeterOf(m_seq, 1, 4, 2);
  Note(0, 0, 60, 480);
  CStaffView* v = Open({0});
  ASSERT_NE(nullptr, v);
  v->m_bShowNotesDuringRecording = FALSE;
  CAppShell shell("StaffTest");
  shell.m_bPlaying = TRUE;
  shell.m_bRecording = TRUE;
  // Paints still waiting from opening the view are done first, so that the count below can change
  // only through the hint.
  AfxPumpMessages();
  const int paints = v->m_nPaints;
  v->OnUpdate(nullptr, HINT_NOW_TIME, reinterpret_cast<CObject*>((LPARAM)240));
  AfxPumpMessages();
  EXPECT_NE(STAFF_NO_X, v->m_nNowLineX);
  EXPECT_EQ(paints, v->m_nPaints) << "no repaint of the view";
}
