// The event list over a real song document, offscreen: every column's text
// for every kind, the picture, the cursor following Now and the clicks,
// hiding kinds, the frame's title and layout record.
#include <QImage>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AfxImageCompare.h"
#include "CAppShell.h"
#include "CAudEvent.h"
#include "CEventViewHeader.h"
#include "CMemFile.h"
#include "CMeterKeyMap.h"
#include "CProperty.h"
#include "DocHints.h"
#include "EventListRes.h"
#include "EventListTestSupport.h"

using namespace evltest;
using undotest::AddEvent;
using undotest::Ctrl;
using undotest::Note;

namespace {

class EventListViewTest : public EventListTest {
 protected:
  // Three tracks: notes, a controller and a wheel on track 0; a patch, an
  // RPN and a lyric on track 1; a chord, sysx data and audio on track 2.
  void MakeSong() {
    CStream* a = Clip(0);
    AddEvent(a, Note(0, 60, 100, 120));
    AddEvent(a, Note(0, 61, 90, 60, 1));
    AddEvent(a, Ctrl(120, 7, 90, 2));
    CEvent w;
    w.Init(CEvent::Wheel, 240);
    w.SetByte(4, 0);
    w.SetByte(5, 64);
    AddEvent(a, w);
    CStream* b = Clip(1);
    CEvent patch;
    patch.Init(CEvent::Patch | 3, 480);
    patch.SetByte(4, 5);
    patch.SetByte(5, 1);
    patch.SetBank(0xFFFF);
    AddEvent(b, patch);
    CEvent rpn;
    rpn.Init(CEvent::RPN, 600);
    rpn.SetCtrlNum(2);
    rpn.SetCtrlValue(300, 0);
    AddEvent(b, rpn);
    CEvent lyric;
    lyric.InitText(CEvent::Lyric, "la-");
    lyric.SetTime(720);
    AddEvent(b, lyric);
    CStream* c = Clip(2);
    CEvent chord;
    chord.Init(CEvent::Chord, 960);
    chord.GetChord()->SetName("Cmaj7");
    AddEvent(c, chord);
    const BYTE sysx[] = {0xF0, 0x43, 0x10, 0xF7};
    CEvent data;
    data.InitSysxData(CEvent::SysxData, sysx, 4);
    data.SetTime(1080);
    AddEvent(c, data);
    CAudEvent* aud = CAudEvent::Create();
    aud->SetDescription("tone.wav");
    CEvent wave;
    wave.InitWave(aud);
    wave.SetTime(1200);
    AddEvent(c, wave);
  }
};

}  // namespace

TEST_F(EventListViewTest, EveryColumnOfEveryKindShowsItsText) {
  MakeSong();
  CEventView* v = Open({0, 1, 2});
  ASSERT_NE(nullptr, v);
  ASSERT_EQ(10, v->m_rows.GetCount());
  const std::vector<std::vector<std::string>> want = {
      // Trk, HMSF, MBT, Ch, Kind, Data, (7), (8)
      {"1", "", "1:01:000", "1", "Note", "C 5", "100", "1:000"},
      {"1", "", "1:01:000", "2", "Note", "Db5", "90", "60"},
      {"1", "", "1:02:000", "3", "Control", "7", "90", ""},
      {"1", "", "1:03:000", "1", "Wheel", "0", "", ""},
      {"2", "", "2:01:000", "4", "Patch", "Controller 0", "---", ""},
      {"2", "", "2:02:000", "1", "RPN", "2", "300", ""},
      {"2", "", "2:03:000", "n/a", "Lyric", "la-", "", ""},
      {"3", "", "3:01:000", "n/a", "Chord", "Cmaj7", "", ""},
      {"3", "", "3:02:000", "n/a", "SysxData", "F0 43 10 F7", "", ""},
      {"3", "", "3:03:000", "n/a", "Audio", "tone.wav", "103", "0 samples"},
  };
  for (int r = 0; r < 10; r++)
    for (int c = 1; c < EVL_COLUMNS; c++) {
      if (c == 2) continue;  // HMSF: below, from the tempo
      EXPECT_EQ(want[(size_t)r][(size_t)c - 1], Cell(v, r, c)) << "row " << r << " column " << c;
    }
  EXPECT_EQ("", Cell(v, 0, 0)) << "the mark column has no text";
  EXPECT_NE(Cell(v, 0, 2), Cell(v, 4, 2)) << "HMSF follows the tick";
  // Right or left as the column says.
  CStream* s = nullptr;
  int i = 0;
  ASSERT_TRUE(v->m_rows.GetAt(0, &s, &i));
  CEvent e;
  s->GetEvent(e, i);
  CString text;
  BOOL right = FALSE, clipped = FALSE;
  v->FormatCell(s->GetTrack(), e, 6, text, &right, &clipped);
  EXPECT_FALSE(right);
  EXPECT_TRUE(clipped) << "a pitch name is clipped to its cell";
  v->FormatCell(s->GetTrack(), e, 7, text, &right, &clipped);
  EXPECT_TRUE(right);
  EXPECT_FALSE(clipped);
}

// Pitches are spelled by the key signature at their tick, moved by the
// track's key offset.
TEST_F(EventListViewTest, PitchesAreSpelledByTheKeyInForce) {
  AddEvent(Clip(0), Note(0, 61));
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  EXPECT_EQ("Db5", Cell(v, 0, 6));
  CMeterEntry m = *m_seq->GetMeterKeyMap()->GetEntry(0);
  m.nKey = 3;  // three sharps
  ASSERT_TRUE(m_seq->GetMeterKeyMap()->Reset(m));
  EXPECT_EQ("C#5", Cell(v, 0, 6));
  // Up a minor third from three sharps is six flats.
  Track(0)->m_nKeyPlus = 3;
  EXPECT_EQ("Db5", Cell(v, 0, 6));
  Track(0)->m_nKeyPlus = 12;
  EXPECT_EQ("C#5", Cell(v, 0, 6)) << "a whole octave spells as before";
}

TEST_F(EventListViewTest, TheListLooksAsItShould) {
  MakeSong();
  CEventView* v = Open({0, 1, 2}, 760, 240);
  ASSERT_NE(nullptr, v);
  AfxPumpMessages();
  const QImage grab = v->AfxGrab();
  EXPECT_EQ("", AfxCompareWithReference(grab, std::string(FM_TEST_DATA_DIR) + "/eventlist.png", 8, 40));
}

// Now moves the cursor to its row; with Scroll Lock on the list never
// scrolls; clicking the second of two events at one tick keeps it.
TEST_F(EventListViewTest, TheCursorFollowsNowAndClicks) {
  CStream* c = Clip(0);
  for (int k = 0; k < 60; k++) AddEvent(c, Note(k * 120, 60 + k % 12));
  AddEvent(Clip(1), Note(240, 50));
  CEventView* v = Open({0, 1}, 900, 400);
  ASSERT_NE(nullptr, v);
  const int V = v->VisibleRows();
  CRect cr;
  v->GetClientRect(&cr);
  ASSERT_GT(V, 6) << cr.Width() << "x" << cr.Height() << " H " << CEventView::LineHeight();
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 360);
  EXPECT_EQ(4, v->m_nCurRow) << "rows 0, 1, 2 (track 0 at 240), 3 (track 1 at 240), then 360";
  EXPECT_EQ(4, v->m_nTopRow) << "the list moves up under the cursor, which keeps its place";
  // Far off screen: the cursor row is centred.
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 50 * 120);
  EXPECT_EQ(51, v->m_nCurRow);
  EXPECT_LE(v->m_nTopRow, 51);
  EXPECT_GT(v->m_nTopRow + V, 51);
  // Scroll Lock: the cursor moves, the list stays.
  AfxSetKeyToggle(VK_SCROLL, true);
  const int top = v->m_nTopRow;
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 5 * 120);
  EXPECT_EQ(6, v->m_nCurRow);
  EXPECT_EQ(top, v->m_nTopRow);
  AfxSetKeyToggle(VK_SCROLL, false);
  // The second event at 240 (track 1's, row 3): Now goes to 240 and the
  // cursor stays on it rather than on the first one there.
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 0);
  EXPECT_EQ(0, v->m_nCurRow);
  ASSERT_EQ(0, v->m_nTopRow);
  const int H = CEventView::LineHeight(), W = CEventView::CharWidth();
  v->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(EventListColumns::Start(5) * W + 2, 3 * H + H / 2));
  v->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(EventListColumns::Start(5) * W + 2, 3 * H + H / 2));
  EXPECT_EQ(240, m_seq->GetNow());
  EXPECT_EQ(3, v->m_nCurRow);
  EXPECT_EQ(5, v->m_nCurCol);
}

TEST_F(EventListViewTest, HidingKindsClampsTheCursorAndShowsTheTop) {
  CStream* c = Clip(0);
  for (int k = 0; k < 20; k++) AddEvent(c, Note(k * 10, 60));
  AddEvent(c, Ctrl(500, 7, 1));
  CEventView* v = Open({0}, 900, 150);
  ASSERT_NE(nullptr, v);
  v->m_nCurRow = 18;
  v->ComputeTopRow(FALSE);
  ASSERT_GT(v->m_nTopRow, 0);
  v->SendMessage(WM_COMMAND, ID_EVL_SHOW_NOTE);
  EXPECT_FALSE(v->m_rows.IsKindShown(CEvent::Note));
  EXPECT_EQ(1, v->m_rows.GetCount());
  EXPECT_EQ(1, v->m_nCurRow) << "clamped to the end row";
  EXPECT_EQ(0, v->m_nTopRow);
  v->SendMessage(WM_COMMAND, ID_EVL_SHOW_CONTROL);
  EXPECT_EQ(0, v->m_rows.GetCount());
  EXPECT_EQ(0, v->m_nCurRow) << "an empty list shows only its end row";
  // Home and End do nothing there; editing beeps.
  v->DoNavigationKey(VK_END);
  v->DoNavigationKey(VK_HOME);
  EXPECT_EQ(0, v->m_nCurRow);
  const int beeps = m_beeps.n;
  v->EditCell(VK_RETURN, 0);
  v->DeleteEvent();
  EXPECT_EQ(beeps + 2, m_beeps.n);
}

TEST_F(EventListViewTest, TheTitleNamesTheTracks) {
  AddEvent(Clip(2), Note(0, 60));
  Track(0);
  CEventView* one = Open({2});
  ASSERT_NE(nullptr, one);
  CString t = m_doc->GetTitle();
  one->GetFrameTitle(t);
  EXPECT_EQ(std::string(m_doc->GetTitle().GetString()) + " - Event List - Track 3", t.GetString());
  CSet<int> two;
  two.Add(0);
  two.Add(2);
  one->SetTrackNumbers(two);
  t = m_doc->GetTitle();
  one->GetFrameTitle(t);
  EXPECT_EQ(std::string(m_doc->GetTitle().GetString()) + " - Event List - Multiple Tracks", t.GetString());
  // Other code asks which tracks it shows.
  CSet<CTrack*> all, current;
  EXPECT_TRUE(one->GetSelectedTracks(TRUE, &all));
  EXPECT_EQ(2, all.GetCount());
  one->m_rows.Reset(0);
  one->m_nCurRow = 0;
  EXPECT_TRUE(one->GetSelectedTracks(FALSE, &current));
  ASSERT_EQ(1, current.GetCount());
  EXPECT_EQ(2, current[0]->m_nNumber) << "the track of the cursor row's event";
}

// The layout record: 48 + 4n bytes round-trips; other lengths and huge
// counts are refused; tracks the song no longer has close the list.
TEST_F(EventListViewTest, TheLayoutRecordRoundTripsAndRefusesDamage) {
  Track(1);
  Track(4);
  CEventView* v = Open({1, 4});
  ASSERT_NE(nullptr, v);
  CEventViewFrame* f = Frame(v);
  CMemFile out;
  ASSERT_TRUE(f->SaveLayout(&out));
  const ULONGLONG n = out.GetLength();
  ASSERT_EQ(56u, n);
  std::vector<BYTE> bytes((size_t)n);
  out.SeekToBegin();
  out.Read(bytes.data(), (UINT)n);
  DWORD len = 0, count = 0, first = 0, second = 0;
  std::memcpy(&len, bytes.data(), 4);
  std::memcpy(&count, bytes.data() + 44, 4);
  std::memcpy(&first, bytes.data() + 48, 4);
  std::memcpy(&second, bytes.data() + 52, 4);
  EXPECT_EQ(44u, len);
  EXPECT_EQ(2u, count);
  EXPECT_EQ(1u, first);
  EXPECT_EQ(4u, second);
  auto load = [&](std::vector<BYTE> b, DWORD length) {
    CMemFile in;
    in.Write(b.data(), (UINT)b.size());
    in.SeekToBegin();
    return f->LoadLayout(&in, length, FALSE);
  };
  CSet<int> one;
  one.Add(1);
  v->SetTrackNumbers(one);
  ASSERT_TRUE(load(bytes, 56));
  EXPECT_EQ(2, v->m_tracks.GetCount()) << "the record's tracks again";
  EXPECT_EQ(1, v->m_nCurCol);
  EXPECT_EQ(0, v->m_nFirstCol);
  // Lengths that do not match the count, and counts that would wrap.
  for (DWORD length : {55u, 57u, 52u, 60u, 47u}) EXPECT_FALSE(load(bytes, length)) << length;
  std::vector<BYTE> huge = bytes;
  const DWORD wrap = 0x40000000u + 2u;  // 4 x n wraps to 8 in 32 bits
  std::memcpy(huge.data() + 44, &wrap, 4);
  EXPECT_FALSE(load(huge, 56));
  const DWORD big = 5000;
  std::vector<BYTE> many(48 + 4 * (size_t)big);
  std::memcpy(many.data(), bytes.data(), 44);
  std::memcpy(many.data() + 44, &big, 4);
  EXPECT_FALSE(load(many, (DWORD)many.size())) << "more tracks than a song has";
  EXPECT_EQ(2, v->m_tracks.GetCount()) << "a refused record changes nothing";
  // Tracks that are gone: the list closes.
  std::vector<BYTE> gone = bytes;
  const DWORD missing[2] = {77, 78};
  std::memcpy(gone.data() + 48, missing, 8);
  ASSERT_TRUE(load(gone, 56));
  AfxPumpMessages();
  bool open = false;
  for (CBaseAppView* a : CBaseAppView::LiveViews()) open = open || dynamic_cast<CEventView*>(a) != nullptr;
  EXPECT_FALSE(open) << "closed when none of its tracks is left";
}

TEST_F(EventListViewTest, TheJapaneseColumnsAreWider) {
  const struct {
    BOOL japanese;
    int mbt, ch;
  } cases[] = {{FALSE, 22, 36}, {TRUE, 24, 39}, {FALSE, 22, 36}};
  for (const auto& c : cases) {
    EventListColumns::Compute(c.japanese);
    EXPECT_EQ(c.mbt, EventListColumns::Start(3)) << c.japanese;
    EXPECT_EQ(c.ch, EventListColumns::Start(4)) << c.japanese;
    EXPECT_EQ(c.japanese ? 73 : 70, EventListColumns::Start(8) + 3) << c.japanese;
  }
}

// The text column of text and lyric events takes the ANSI variant of the
// font in the Japanese interface while the text character set is not
// Shift-JIS; every other case keeps the list's own font.
TEST_F(EventListViewTest, TheTextColumnTakesTheAnsiFontOnlyWhereTheCharacterSetsDiffer) {
  std::unique_ptr<CAppShell> own;
  if (!CAppShell::Get()) own = std::make_unique<CAppShell>("EventListTest");
  CAppShell* app = CAppShell::Get();
  ASSERT_NE(nullptr, app);
  const BOOL savedJapanese = app->m_bJapanese;
  const BYTE savedSet = GetTextCharSet();
  const struct {
    BOOL japanese;
    BYTE charSet;
    int type, column;
    BOOL ansi;
  } cases[] = {
      {TRUE, ANSI_CHARSET, CEvent::Text, 6, TRUE},      {TRUE, ANSI_CHARSET, CEvent::Lyric, 6, TRUE},
      {TRUE, SHIFTJIS_CHARSET, CEvent::Text, 6, FALSE}, {FALSE, ANSI_CHARSET, CEvent::Text, 6, FALSE},
      {TRUE, ANSI_CHARSET, CEvent::Note, 6, FALSE},     {TRUE, ANSI_CHARSET, CEvent::Text, 5, FALSE},
  };
  for (const auto& c : cases) {
    app->m_bJapanese = c.japanese;
    SetTextCharSet(c.charSet);
    EXPECT_EQ(c.ansi, CEventView::UsesAnsiTextFont(c.type, c.column))
        << c.japanese << " " << (int)c.charSet << " " << c.type << " " << c.column;
  }
  app->m_bJapanese = savedJapanese;
  SetTextCharSet(savedSet);
}

// A new list takes the latest list's placement from the settings, not its
// tracks: a song without them keeps its new list open.
TEST_F(EventListViewTest, ANewListTakesOnlyThePlacementOfTheLatest) {
  Track(7);
  CEventView* first = Open({7});
  ASSERT_NE(nullptr, first);
  Frame(first)->DestroyWindow();  // its settings are stored
  AfxPumpMessages();
  CTrack::Delete(Track(7));
  AddEvent(Clip(0), Note(0, 60));
  ASSERT_TRUE(OpenViewOfKind(m_doc, ID_VIEW_EVENTLIST));
  AfxPumpMessages();
  auto* v = dynamic_cast<CEventView*>(CEventViewFactory::GetInstance()->FindView(m_doc));
  ASSERT_NE(nullptr, v) << "the list stays open";
  EXPECT_FALSE(v->m_tracks.Lookup(7));
}
