// What the plug-in adds to each window the host asks for: the previewed
// pattern looping, the song repeating, the whole song once offline.
#include <algorithm>
#include <atomic>
#include <thread>

#include "BeatwrightTestSupport.h"

using bwtest::HostTest;
using bwtest::Note;
using bwtest::Other;

namespace {

// A pattern of one repetition at 480 ticks per quarter.
CThumpwell::CPattern MakePattern(const char* name, LONG length, std::vector<MfxEvent> events, int measures = 1) {
  CThumpwell::CPattern p;
  p.m_style = "Test";
  p.m_name = name;
  p.m_nTimebase = 480;
  p.m_lLength = length;
  p.m_nMeasures = measures;
  p.m_loops.resize(1);
  for (const MfxEvent& e : events) CThumpwell::AddEvent(p.m_loops[0], e);
  return p;
}

std::vector<std::pair<LONG, int>> TimesAndKeys(const std::vector<MfxEvent>& ev) {
  std::vector<std::pair<LONG, int>> out;
  for (const MfxEvent& e : ev) out.emplace_back(+e.m_lTime, +e.m_Note.m_byKey);
  return out;
}

}  // namespace

// The plug-in's patterns as a style brings them.
class BeatwrightRender : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    FM_NEED(bwtest::HaveMido(), "python3-mido");
    // Beat: notes at 0 and 479 on channel 3, a controller, a patch and a
    // wheel event; Fill: one note at 240; both 480 long.
    ASSERT_TRUE(bwtest::MakeSmf(
        Style("Kit"), 480,
        "[('marker',0,'Beat'),('marker',480,'Fill'),('marker',960,'End')],"
        "[('note',0,36,3,10),('cc',10,7,90,3),('patch',20,5,3),('wheel',30,100,3),('note',479,38,3,1),"
        " ('note',720,42,3,10)]"));
    ASSERT_TRUE(plugIn->LoadStyle("Kit"));
    beat = plugIn->FindPattern("Kit", "Beat");
    fill = plugIn->FindPattern("Kit", "Fill");
    ASSERT_GE(beat, 0);
    ASSERT_GE(fill, 0);
    ASSERT_EQ(plugIn->GetPatterns()[(size_t)beat].m_lLength, 480);
  }
  int beat = -1, fill = -1;
};

TEST_F(BeatwrightRender, APreviewEmitsTheNotesOfTheWindowBothEndsIncluded) {
  plugIn->SetPreviewMode(true);
  plugIn->SetPreviewIndex(beat);
  using TK = std::vector<std::pair<LONG, int>>;
  struct Case {
    LONG from, thru;
    TK want;
  };
  const Case cases[] = {
      {0, 479, {{0, 36}, {479, 38}}},
      {1, 478, {}},
      {479, 480, {{479, 38}, {480, 36}}},
      {960, 2000, {{960, 36}, {1439, 38}, {1440, 36}, {1919, 38}, {1920, 36}}},
      {500, 400, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TimesAndKeys(Window(c.from, c.thru)), c.want) << c.from << ".." << c.thru;
  // Only notes leave the pattern, on channel 3 as written (setting 0).
  for (const MfxEvent& e : Window(0, 479)) {
    EXPECT_EQ(+e.m_eType, MfxEvent::Note);
    EXPECT_EQ(e.m_byChan, 3);
  }
  // The drum map, the port and the channel setting: 10 is channel 9.
  plugIn->SetDrumMap(36, 35);
  plugIn->SetPortAndChannel(2, 10);
  const std::vector<MfxEvent> mapped = Window(0, 0);
  ASSERT_EQ(mapped.size(), 1u);
  EXPECT_EQ(mapped[0].m_Note.m_byKey, 35);
  EXPECT_EQ(mapped[0].m_byChan, 9);
  EXPECT_EQ(mapped[0].m_byPort, 2);
}

TEST_F(BeatwrightRender, TheTracksOwnEventsOfEveryKindPass) {
  plugIn->SetPreviewMode(true);
  plugIn->SetPreviewIndex(beat);
  auto* in = new CMidiEventQueue;
  auto* out = new CMidiEventQueue;
  const MfxEvent own[] = {Note(5, 60), Other(6, MfxEvent::Control), Other(7, MfxEvent::Patch), Other(8, MfxEvent::Wheel)};
  for (const MfxEvent& e : own) in->Add(&e);
  ASSERT_EQ(plugIn->OnEvents(0, 479, in, out), S_OK);
  const std::vector<MfxEvent> ev = bwtest::Events(out);
  ASSERT_EQ(ev.size(), 6u) << "the track's four and the pattern's two notes";
  for (const MfxEvent& o : own)
    EXPECT_EQ(std::count_if(ev.begin(), ev.end(),
                            [&](const MfxEvent& e) { return e.m_lTime == o.m_lTime && e.m_eType == o.m_eType; }),
              1)
        << o.m_lTime;
  in->Release();
  out->Release();
}

TEST_F(BeatwrightRender, PreviewCornerCases) {
  plugIn->SetPreviewMode(true);
  // No pattern chosen: nothing, and no failure every window.
  plugIn->SetPreviewIndex(-1);
  HRESULT hr = E_FAIL;
  EXPECT_TRUE(Window(0, 479, &hr).empty());
  EXPECT_EQ(hr, S_OK);
  // "Silence" holds only a wheel event: nothing sounds.
  plugIn->SetPreviewIndex(plugIn->FindPattern("Kit", "Silence"));
  EXPECT_TRUE(Window(0, 5000).empty());
  // Not connected: the preview fails.
  plugIn->SetPreviewIndex(beat);
  plugIn->Disconnect();
  Window(0, 479, &hr);
  EXPECT_EQ(hr, E_FAIL);
}

TEST_F(BeatwrightRender, TheSongRepeatsAtItsLengthAndPlaysOnceOffline) {
  // Beat (480), Fill (480, its note at 240), Beat again: 1440 a pass.
  const std::vector<CThumpwell::CPattern>& pats = plugIn->GetPatterns();
  plugIn->Append(pats[(size_t)beat]);
  plugIn->Append(pats[(size_t)fill]);
  plugIn->Append(pats[(size_t)beat]);
  plugIn->SetSongMode(true);
  using TK = std::vector<std::pair<LONG, int>>;
  EXPECT_EQ(TimesAndKeys(Window(0, 1439)), (TK{{0, 36}, {479, 38}, {720, 42}, {960, 36}, {1439, 38}}));
  EXPECT_EQ(TimesAndKeys(Window(1400, 1500)), (TK{{1439, 38}, {1440, 36}}));
  EXPECT_EQ(TimesAndKeys(Window(2880 + 700, 2880 + 960)), (TK{{3600, 42}, {3840, 36}}));
  EXPECT_EQ(plugIn->GetPlayingEntry(), 2);
  // A live window [0, 0] is that window, not the whole song.
  EXPECT_EQ(TimesAndKeys(Window(0, 0)), (TK{{0, 36}}));
  // Song mode off, preview off: nothing.
  plugIn->SetSongMode(false);
  EXPECT_TRUE(Window(0, 1439).empty());
}

TEST_F(BeatwrightRender, AnOfflineContextRendersTheWholeSongOnceFromZero) {
  const std::vector<CThumpwell::CPattern>& pats = plugIn->GetPatterns();
  plugIn->Append(pats[(size_t)beat]);
  plugIn->Append(pats[(size_t)fill]);
  ASSERT_TRUE(plugIn->AddLoops(1, 1));
  // The same plug-in connected to an offline application's context.
  auto* offline = new CMidiFxContext(host);
  offline->SetSelection(0, 479, 0, 0, 0);
  ASSERT_EQ(plugIn->Connect(static_cast<IMfxTempoMap*>(offline)), S_OK);
  EXPECT_TRUE(plugIn->IsOffline());
  using TK = std::vector<std::pair<LONG, int>>;
  EXPECT_EQ(TimesAndKeys(Window(100, 200)), (TK{{0, 36}, {479, 38}, {720, 42}, {1200, 42}}));
}

TEST_F(BeatwrightRender, ASongOfOnlyEmptyPatternsRendersNothing) {
  CThumpwell::CPattern empty = MakePattern("Empty", 0, {});
  plugIn->Append(empty);
  plugIn->Append(empty);
  plugIn->SetSongMode(true);
  EXPECT_TRUE(Window(0, 100000).empty());
  // An empty pattern between others is passed over, not an end.
  plugIn->ClearSong();
  plugIn->Append(plugIn->GetPatterns()[(size_t)beat]);
  plugIn->Append(MakePattern("Gap", 480, {}));
  plugIn->Append(plugIn->GetPatterns()[(size_t)fill]);
  using TK = std::vector<std::pair<LONG, int>>;
  EXPECT_EQ(TimesAndKeys(Window(400, 1300)), (TK{{479, 38}, {1200, 42}}));
}

TEST_F(BeatwrightRender, ALengthZeroPatternPreviewsEveryTick) {
  ASSERT_TRUE(bwtest::MakeSmf(Style("Zero"), 480,
                              "[('marker',0,'Hit'),('marker',0,'Z'),('marker',480,'End')],[('note',0,36,9,10)]"));
  ASSERT_TRUE(plugIn->LoadStyle("Zero"));
  // "Hit" is of length 0 and holds nothing; "Z" holds the note: give the
  // zero-length one the note by hand as a style could not.
  const int hit = plugIn->FindPattern("Zero", "Hit");
  ASSERT_GE(hit, 0);
  EXPECT_EQ(plugIn->GetPatterns()[(size_t)hit].m_lLength, 0);
  std::vector<CThumpwell::CPattern>& pats = const_cast<std::vector<CThumpwell::CPattern>&>(plugIn->GetPatterns());
  CThumpwell::AddEvent(pats[(size_t)hit].m_loops[0], Note(0, 50));
  plugIn->SetPreviewMode(true);
  plugIn->SetPreviewIndex(hit);
  using TK = std::vector<std::pair<LONG, int>>;
  EXPECT_EQ(TimesAndKeys(Window(10, 13)), (TK{{10, 50}, {11, 50}, {12, 50}, {13, 50}}));
}

// The editor changes the song on its thread while the engine's renders
// windows on its own.
TEST_F(BeatwrightRender, TheSongIsEditedWhileWindowsRender) {
  const CThumpwell::CPattern b = plugIn->GetPatterns()[(size_t)beat], f = plugIn->GetPatterns()[(size_t)fill];
  plugIn->Append(b);
  plugIn->SetSongMode(true);
  std::atomic<bool> stop{false};
  std::atomic<int> windows{0};
  std::thread engine([&] {
    auto* in = new CMidiEventQueue;
    for (LONG from = 0; !stop; from += 60) {
      auto* out = new CMidiEventQueue;
      plugIn->OnEvents(from, from + 59, in, out);
      out->Release();
      windows++;
    }
    in->Release();
  });
  for (int round = 0; round < 300; round++) {
    plugIn->Append(round % 2 ? f : b);
    plugIn->AddLoops(0, 2);
    plugIn->MoveDown(0);
    plugIn->SetLoops(1, 1 + round % 5);
    plugIn->SetDrumMap(36, (BYTE)(36 + round % 3));
    plugIn->SetPortAndChannel(round % 16, round % 17);
    if (plugIn->GetSong().size() > 6) plugIn->RemoveEntry(2);
    if (round % 50 == 49) {
      plugIn->ClearSong();
      plugIn->Append(b);
    }
  }
  while (windows < 50) std::this_thread::yield();
  stop = true;
  engine.join();
  // Entries still lie end to end.
  LONG next = 0;
  for (const CThumpwell::CPattern& e : plugIn->GetSong()) {
    EXPECT_EQ(e.m_loops[0].m_lStart, next);
    next = e.End();
  }
}
