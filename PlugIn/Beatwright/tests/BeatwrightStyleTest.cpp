// Style files cut into patterns at their markers, read through the host.
#include "BeatwrightTestSupport.h"
#include "CFile.h"
#include "CMarkerList.h"
#include "CTrack.h"
#include "SongFile.h"
#include "PlayTestSupport.h"

using bwtest::HostTest;

namespace {

// 96 ticks per quarter, 4/4 (384 a measure): Intro at 0, Intro at 384,
// Verse at 768; Verse's last note lies in measure 7.
const char kGroove[] =
    "[('marker',0,'Intro'),('marker',384,'Intro'),('marker',768,'Verse'),('tempo',0,500000)],"
    "[('note',0,36,9,48),('cc',0,7,100,9),('note',96,38,9,48),('note',384,42,9,24),"
    " ('note',768,36,9,48),('note',2400,40,9,96)]";

}  // namespace

// Writes small song files into a content folder, has the plug-in load them by style name, and
// compares the resulting patterns with tick values worked out by hand. The fixture connects the
// plug-in before a test body runs, so each file made in a body is newer than that connection.
// Patterns of all loaded styles share one list, which is why lookups take both a style and a
// pattern name. Two tests stand outside the fixture: one scales patterns without a host, the other
// builds its own host so that no content folder is set.
class BeatwrightStyle : public HostTest {};

TEST_F(BeatwrightStyle, AStyleFileBecomesPatternsAtTheHostsTimebase) {
  FM_NEED(bwtest::HaveMido(), "python3-mido");
  ASSERT_TRUE(bwtest::MakeSmf(Style("Groove"), 96, kGroove));
  // The file was made after SetUp connected the plug-in, so the list has to be read again.
  // LoadStyle goes by name and does not need this call, as the later tests show.
  plugIn->FillStyleList();
  ASSERT_EQ(plugIn->GetStyles(), std::vector<std::string>{"Groove"});
  ASSERT_TRUE(plugIn->LoadStyle("Groove"));
  EXPECT_EQ(PatternNames("Groove"), (std::vector<std::string>{"Silence", "Intro", "Intro 1", "Verse"}));
  struct Want {
    const char* name;
    LONG length;
    int measures;
    std::vector<LONG> times;
  };
  // Every time and length x 5; Verse ends where measure 8 starts; the
  // silence's event is placed a tick before its end in the file's own ticks.
  const Want want[] = {{"Silence", 1920, 1, {1915}},
                       {"Intro", 1920, 1, {0, 0, 480}},
                       {"Intro 1", 1920, 1, {0}},
                       {"Verse", 9600, 5, {0, 8160}}};
  // Verse runs from 768 to 2688, the start of measure 8 (7 x 384): 1920 file ticks, hence 9600
  // ticks and 5 measures. Its last note lands at (2400 - 768) x 5 = 8160, and the silence's event
  // at (384 - 1) x 5 = 1915.
  for (const Want& w : want) {
    const CThumpwell::CPattern* p = Pattern("Groove", w.name);
    ASSERT_NE(p, nullptr) << w.name;
    EXPECT_EQ(p->m_lLength, w.length) << w.name;
    EXPECT_EQ(p->m_nMeasures, w.measures) << w.name;
    EXPECT_EQ(p->m_nTimebase, 480) << w.name;
    // 500000 microseconds a quarter give 60000000 / 500000 = 120 beats a minute.
    EXPECT_FLOAT_EQ(p->m_fTempo, 120.0f) << w.name;
    // Must be fatal: the lines below index m_loops[0].
    ASSERT_EQ(p->GetLoops(), 1);
    EXPECT_EQ(p->m_loops[0].m_lStart, 0);
    std::vector<LONG> times;
    // The plus yields a plain value, so push_back does not bind a reference to the event's field.
    for (const MfxEvent& e : p->m_loops[0].m_events) times.push_back(+e.m_lTime);
    EXPECT_EQ(times, w.times) << w.name;
  }
  const CThumpwell::CPattern* intro = Pattern("Groove", "Intro");
  EXPECT_EQ(+intro->m_loops[0].m_events[0].m_Note.m_dwDuration, 240u) << "durations scale too";
  // The note and the controller share time 0. MakeSmf sorts stably and lists the note first, so
  // the controller is event 1.
  EXPECT_EQ(+intro->m_loops[0].m_events[1].m_eType, MfxEvent::Control) << "every kind is kept";
  const MfxEvent& wheel = Pattern("Groove", "Silence")->m_loops[0].m_events[0];
  EXPECT_EQ(+wheel.m_eType, MfxEvent::Wheel);
  EXPECT_EQ(+wheel.m_nWheel, 0);
  EXPECT_EQ(wheel.m_byChan, 9) << "the silence takes the first event's channel";

  // Loading again adds nothing.
  const size_t n = plugIn->GetPatterns().size();
  // A repeated load still reports success; only the unchanged count shows that no second set was
  // added.
  EXPECT_TRUE(plugIn->LoadStyle("Groove"));
  EXPECT_EQ(plugIn->GetPatterns().size(), n);
}

TEST_F(BeatwrightStyle, MarkersNameAndBoundPatterns) {
  FM_NEED(bwtest::HaveMido(), "python3-mido");
  struct Case {
    const char* what;
    const char* tracks;
    std::vector<std::string> names;
    std::vector<LONG> lengths;   // after "Silence", at 480
  };
  // At 480 a quarter a 4/4 measure is 1920 ticks. Each song here ends within measure 1, so a last
  // pattern starting at 960 is 1920 - 960 long. In the third case "Fill 1" is already taken by a
  // marker, so the second "Fill" moves on to "Fill 2".
  const Case cases[] = {
      {"a third equal name counts on",
       "[('marker',0,'Intro'),('marker',480,'Intro'),('marker',960,'Intro')],[('note',0,36,9,10),('note',1000,36,9,10)]",
       {"Silence", "Intro", "Intro 1", "Intro 2"},
       {480, 480, 1920 - 960}},
      {"two markers at one time make a pattern of length 0",
       "[('marker',0,'A'),('marker',0,'B'),('marker',960,'C')],[('note',0,36,9,10),('note',960,38,9,10)]",
       {"Silence", "A", "B", "C"},
       {0, 960, 1920 - 960}},
      {"equal names of other patterns are no clash",
       "[('marker',0,'Fill'),('marker',480,'Fill 1'),('marker',960,'Fill')],[('note',0,36,9,10)]",
       {"Silence", "Fill", "Fill 1", "Fill 2"},
       {480, 480, 960}},
  };
  int k = 0;
  for (const Case& c : cases) {
    // Every case needs a name of its own, because loading a style already loaded adds nothing.
    const std::string style = "Case" + std::to_string(k++);
    ASSERT_TRUE(bwtest::MakeSmf(Style(style), 480, c.tracks)) << c.what;
    ASSERT_TRUE(plugIn->LoadStyle(style)) << c.what;
    EXPECT_EQ(PatternNames(style), c.names) << c.what;
    for (size_t i = 0; i < c.lengths.size(); i++) {
      const CThumpwell::CPattern* p = Pattern(style, c.names[i + 1]);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->m_lLength, c.lengths[i]) << c.what << ": " << c.names[i + 1];
    }
  }
  // Events of one time keep the order of their tracks.
  ASSERT_TRUE(bwtest::MakeSmf(Style("Order"), 480,
                              "[('marker',0,'Beat')],[('note',0,36,9,10)],[('note',0,38,9,10)],[('note',0,42,9,10)]"));
  ASSERT_TRUE(plugIn->LoadStyle("Order"));
  std::vector<int> keys;
  for (const MfxEvent& e : Pattern("Order", "Beat")->m_loops[0].m_events) keys.push_back(e.m_Note.m_byKey);
  EXPECT_EQ(keys, (std::vector<int>{36, 38, 42}));
}

TEST_F(BeatwrightStyle, FilesWithoutPatternsAddNothing) {
  FM_NEED(bwtest::HaveMido(), "python3-mido");
  ASSERT_TRUE(bwtest::MakeSmf(Style("Plain"), 480, "[('note',0,36,9,10)]"));
  EXPECT_FALSE(plugIn->LoadStyle("Plain")) << "no markers";
  EXPECT_TRUE(plugIn->LoadStyle("Missing")) << "a missing file is the caller's to report";
  // Starts with a MIDI file's header tag, but what follows is no valid header.
  fmtest::WriteFile(Style("Broken"), "MThd garbage");
  EXPECT_TRUE(plugIn->LoadStyle("Broken"));
  // Names that could reach outside the content folder are never read.
  ASSERT_TRUE(bwtest::MakeSmf(folder + "/../Outside.mid", 480, "[('marker',0,'X')],[('note',0,36,9,10)]"));
  // The file exists and has a marker, so reading it would leave a pattern "X". The return value is
  // the same as for a missing file; the empty list below is what proves the point.
  EXPECT_TRUE(plugIn->LoadStyle("../Outside"));
  EXPECT_TRUE(plugIn->GetPatterns().empty());
}

// A marker counted in frames ends the pattern before it and starts none; a
// style may be any song file the host reads. The host tells a marker's time
// in its own base only, so the pattern before it ends that many ticks on.
TEST_F(BeatwrightStyle, AMarkerOfAnotherTimeBaseEndsAPatternAndStartsNone) {
  // Built with the engine itself, because MIDI file markers are placed in ticks and cannot be
  // counted in frames.
  CSeq* song = CSeq::Create();
  ASSERT_TRUE(song->SetTimebase(480));
  ASSERT_TRUE(song->GetMarkers()->Add(CMarkerEntry{0, CMarkerEntry::Ticks, "Beat"}));
  ASSERT_TRUE(song->GetMarkers()->Add(CMarkerEntry{30, CMarkerEntry::Frames, "Cue"}));
  ASSERT_TRUE(song->GetMarkers()->Add(CMarkerEntry{1920, CMarkerEntry::Ticks, "Fill"}));
  CTrack* t = CTrack::Create(song, 0);
  CStream* clip = CStream::Create(t, 1, TRUE);
  for (LONG at : {0, 480, 1200, 1920}) playtest::Add(clip, playtest::Note(at, 9, 36, 100, 10));
  {
    // The inner block closes the file before the plug-in opens it. The name ends in .mid although
    // the content is the engine's own format.
    CFile f(Style("Native").c_str(), CFile::modeCreate | CFile::modeWrite);
    ASSERT_EQ(song->Save(f), SEQFILE_SUCCESS);
  }
  CSeq::Destroy(song);
  ASSERT_TRUE(plugIn->LoadStyle("Native"));
  EXPECT_EQ(PatternNames("Native"), (std::vector<std::string>{"Silence", "Beat", "Fill"}));
  const CThumpwell::CPattern* beat = Pattern("Native", "Beat");
  ASSERT_NE(beat, nullptr);
  // Frame 30 is taken as tick 30, and song and host both run at 480, so nothing is scaled. The
  // notes at 480 and 1200 fall between this end and Fill's start at 1920.
  EXPECT_EQ(beat->m_lLength, 30);
  EXPECT_EQ(beat->m_loops[0].m_events.size(), 1u) << "notes after the pattern's end belong to no pattern";
  ASSERT_NE(Pattern("Native", "Fill"), nullptr);
  EXPECT_EQ(Pattern("Native", "Fill")->m_loops[0].m_events.size(), 1u);
}

TEST(BeatwrightRescale, TimesLengthsAndDurationsScaleIn64Bits) {
  CThumpwell::CPattern p;
  p.m_nTimebase = 96;
  p.m_lLength = 384;
  p.m_loops.resize(1);
  p.m_loops[0].m_lStart = 96;
  MfxEvent n{};
  n.m_eType = MfxEvent::Note;
  n.m_lTime = 95;
  n.m_Note.m_dwDuration = 7;
  p.m_loops[0].m_events.push_back(n);
  // Works in place with a factor of 480 / 96 = 5: the event goes from 95 to 475 and its duration
  // from 7 to 35.
  CThumpwell::Rescale(p, 480);
  EXPECT_EQ(p.m_lLength, 1920);
  EXPECT_EQ(p.m_loops[0].m_lStart, 480);
  EXPECT_EQ(+p.m_loops[0].m_events[0].m_lTime, 475);
  EXPECT_EQ(+p.m_loops[0].m_events[0].m_Note.m_dwDuration, 35u);
  // A long pattern at a high timebase: 32-bit products would overflow.
  CThumpwell::CPattern big;
  big.m_nTimebase = 960;
  // 40,000,000 x 480 is 19,200,000,000, far above the 32-bit limit of 2,147,483,647, though the
  // result fits again.
  big.m_lLength = 40'000'000;
  big.m_loops.resize(1);
  big.m_loops[0].m_lStart = 30'000'000;
  CThumpwell::Rescale(big, 480);
  EXPECT_EQ(big.m_lLength, 20'000'000);
  EXPECT_EQ(big.m_loops[0].m_lStart, 15'000'000);
  // Holds only if the first call also stored the new timebase; with 960 still in place the length
  // would halve again to 10,000,000.
  CThumpwell::Rescale(big, 480);
  EXPECT_EQ(big.m_lLength, 20'000'000) << "the same timebase changes nothing";
}

// With no folder chosen, the content folder is the styles that ship.
TEST(BeatwrightShippedStyles, TheDataFoldersStylesAreTheFirstContent) {
  // Clears any stored content path, which the fixture would have set again.
  fmtest::ClearSettingsDir();
  CSeq* host = CSeq::Create();
  ASSERT_TRUE(host->SetTimebase(960));
  auto* context = new CMidiFxContext(host);
  auto* plugIn = new CThumpwell;
  // Connect takes over the reference the context was created with, so there is no AddRef here and
  // no Release at the end.
  ASSERT_EQ(plugIn->Connect(static_cast<IMfxTempoMap*>(context)), S_OK);
  EXPECT_EQ(plugIn->GetStyles(), (std::vector<std::string>{"Bossa Nova", "Rock", "Shuffle"}));
  ASSERT_TRUE(plugIn->LoadStyle("Rock"));
  std::vector<std::string> names;
  for (const CThumpwell::CPattern& p : plugIn->GetPatterns()) names.push_back(p.m_name);
  EXPECT_EQ(names, (std::vector<std::string>{"Silence", "Intro", "Verse", "Chorus", "Fill", "Ending"}));
  const CThumpwell::CPattern& verse = plugIn->GetPatterns()[2];
  EXPECT_EQ(verse.m_nMeasures, 2);
  // Two measures of four quarters at the host's 960 ticks, 7680 in all.
  EXPECT_EQ(verse.m_lLength, 2 * 4 * 960);
  EXPECT_FLOAT_EQ(verse.m_fTempo, 112.0f);
  EXPECT_EQ(verse.m_loops[0].m_events.size(), 2u * (5 + 8));
  // The same order as the fixture's TearDown: the plug-in lets go of its context before the host
  // song behind it is destroyed.
  plugIn->Disconnect();
  plugIn->Release();
  CSeq::Destroy(host);
}
