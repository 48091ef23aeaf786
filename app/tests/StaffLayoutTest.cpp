// The staff layout engine on songs built here, laid out without a window.
#include <gtest/gtest.h>

#include "CDC.h"
#include "CInstrument.h"
#include "CPercussionMap.h"
#include "StaffLayoutSupport.h"
#include "win32/Win32Heap.h"

using namespace stafftest;

namespace {
// A step counts note letters, seven to an octave: C5 is 72 / 12 = 6 octaves, 6 * 7 = 42. A sharp
// keeps the step of its letter, which is why F5 and Fs5 share 45 and differ just in the
// accidental.
constexpr int C5 = 72, D5 = 74, E5 = 76, F5 = 77, Fs5 = 78;  // steps 42, 43, 44, 45, 45
}

// --- rhythm: notes of one track become spelled voices ---

struct RhythmCase {
  const char* name;
  // The second number is the exponent of the beat's note value: 2 means quarters (1 << 2 = 4), 3
  // means eighths.
  int nBeats, nBeatExp;     // meter of the song
  int nResolution;          // 0 quarter .. 3 32nd
  BOOL bTrim, bSeparate;
  // Rows list as many notes as they need. The remaining entries are zero-initialized, and the test
  // skips entries whose dur is 0.
  struct N {
    LONG t;
    int pitch, dur, channel;
  } notes[4];
  int r;                    // record shown
  // DumpStaff's notation, with lengths in 32nds: r is a rest, n a note with its steps in brackets,
  // and a leading t a triplet. "~" ties a note onward, "^" marks one tied from before, and "|"
  // parts the voices. "n8[42^~]" is thus a quarter tied on both sides.
  const char* want;
  // Stands last and has a default, so rows may leave it out. It is inverted because the fill is on
  // in all rows but one.
  BOOL bNoFill = FALSE;
};

// Adds nothing to the base class but the parameter type. Each row becomes a test of its own, named
// after its name field.
class StaffRhythm : public ::testing::TestWithParam<RhythmCase> {};

// Ticks divide by 60 to give 32nds. A whole note at 960 ends at 2880, past the bar at 1920, so
// records 1 and 2 each get 960 / 60 = 16, tied. With the resolution at eighths, a note at 1800 is
// 7.5 eighths into the measure and goes up to 8, the next bar. With trimming, a whole note met by
// another at 1440 is cut to 1440 / 60 = 24.
TEST_P(StaffRhythm, SpellsTheMeasure) {
  const RhythmCase& c = GetParam();
  StaffSong song;
  ASSERT_TRUE(song.Meter(1, c.nBeats, c.nBeatExp));
  // These options steer how notes become voices, so all four are set before Show lays the line
  // out.
  song.doc.m_Options.SetResolution(c.nResolution);
  song.doc.m_Options.m_bDurationTrim = (BYTE)c.bTrim;
  song.doc.m_Options.m_bChanSeparateVoices = (BYTE)c.bSeparate;
  song.doc.m_Options.m_bDurationFill = (BYTE)!c.bNoFill;
  for (const auto& n : c.notes)
    if (n.dur) song.Note(1, n.t, n.pitch, n.dur, n.channel);
  // An ASSERT, because the records read below mean nothing unless the whole layout succeeded.
  ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
  EXPECT_EQ(DumpStaff(song.layout, c.r, 0), c.want);
  // Covers the whole line and not just record c.r, so a row that shows measure 1 also checks the
  // measures a note is tied into.
  EXPECT_TRUE(VoicesFillTheirMeasures(song.layout));
}

// PPQ 480: an eighth is 240 ticks, a 32nd 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaffRhythm,
    ::testing::Values(
        RhythmCase{"WholeOnBeat3IsHalfTiedToHalf", 4, 2, 2, 1, 1, {{960, C5, 1920, 0}}, 1, "r16 n16[42~]"},
        RhythmCase{"WholeOnBeat3GoesOnAsHalf", 4, 2, 2, 1, 1, {{960, C5, 1920, 0}}, 2, "n16[42^] r16"},
        RhythmCase{"EighthTripletsOnABeat",
                   4, 2, 2, 1, 1, {{0, C5, 160, 0}, {160, D5, 160, 0}, {320, E5, 160, 0}}, 1,
                   "tn4[42] tn4[43] tn4[44] r8 r16"},
        RhythmCase{"DottedQuarterOnTheSecondEighthOf6_8", 6, 3, 2, 1, 1, {{240, C5, 720, 0}}, 1,
                   "r4 n8[42~] n4[42^] r8"},
        RhythmCase{"HalfNoteOnBeat2StaysOne", 4, 2, 2, 1, 1, {{480, C5, 960, 0}}, 1, "r8 n16[42] r8"},
        RhythmCase{"HalfRestOnBeat2IsTwoQuarters", 4, 2, 2, 1, 1, {{0, C5, 480, 0}, {1440, C5, 480, 0}}, 1,
                   "n8[42] r8 r8 n8[42]"},
        RhythmCase{"HalfNoteAnEighthAfterBeat1IsEighthQuarterEighth", 4, 2, 2, 1, 1, {{240, C5, 960, 0}}, 1,
                   "r4 n4[42~] n8[42^~] n4[42^] r4 r8", TRUE},
        RhythmCase{"TheFillTakesTheRestToTheBeat", 4, 2, 2, 1, 1, {{240, C5, 960, 0}}, 1, "r4 n4[42~] n16[42^] r8"},
        RhythmCase{"DottedQuarterOnBeat1StaysOne", 4, 2, 2, 1, 1, {{0, C5, 720, 0}, {720, D5, 240, 0}}, 1,
                   "n12[42] n4[43] r16"},
        RhythmCase{"SixteenthBeforeTheBarAtEighthsStartsTheNextMeasure", 4, 2, 1, 1, 1, {{1800, C5, 120, 0}}, 1,
                   "r32"},
        RhythmCase{"SixteenthBeforeTheBarAtEighthsIsInTheNext", 4, 2, 1, 1, 1, {{1800, C5, 120, 0}}, 2,
                   "n8[42] r8 r16"},
        RhythmCase{"TrimShortensRatherThanOpenAVoice", 4, 2, 2, 1, 1, {{0, C5, 1920, 0}, {1440, E5, 480, 0}}, 1,
                   "n24[42] n8[44]"},
        RhythmCase{"WithoutTrimTheOverlapGetsAVoice", 4, 2, 2, 0, 1, {{0, C5, 1920, 0}, {1440, E5, 480, 0}}, 1,
                   "n32[42] | r24 n8[44]"},
        RhythmCase{"ChannelsPartVoices", 4, 2, 2, 1, 1, {{0, C5, 480, 0}, {0, E5, 480, 1}}, 1,
                   "n8[42] r8= r16= | n8[44] r8 r16"},
        RhythmCase{"OneChannelMakesAChord", 4, 2, 2, 1, 0, {{0, C5, 480, 0}, {0, E5, 480, 1}}, 1,
                   "n8[42,44] r8 r16"},
        RhythmCase{"CrossingVoicesAreExchanged", 4, 2, 2, 0, 0, {{0, E5, 1920, 0}, {0, C5, 960, 0}, {960, 84, 960, 0}},
                   1, "n16[42] n16[49] | n32[44]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StaffLayoutEngine, ANoteHeldFromFarBackShowsOnlyWithinThePreScan) {
  // The line starts at measure 21 and the note in measure 1. Looking back 16 measures reaches
  // measure 5 and misses the note's start, so a rest is shown. Looking back 24 goes past the
  // song's beginning and finds it.
  for (int P : {16, 24}) {
    StaffSong song;
    // The setting is not tied to a song or layout object. It has to be in place before Show and
    // outlives this song.
    SetPreScanMeasures(P);
    song.Note(1, 0, C5, 25 * 1920);  // sounds through measure 25
    song.Note(2, 0, C5, 1);          // a track of its own keeps the clef
    ASSERT_EQ(song.Show({1}, 21), STAFF_LAYOUT_ALL);
    EXPECT_EQ(DumpStaff(song.layout, 1, 0), P == 16 ? "r32" : "n32[42^~]") << "P = " << P;
    EXPECT_TRUE(VoicesFillTheirMeasures(song.layout));
  }
  // Puts back 16, since a later test would otherwise lay out with the 24 of the last round.
  SetPreScanMeasures(16);
}

TEST(StaffLayoutEngine, AHyphenatedLyricBeforeTheLineIsCarried) {
  StaffSong song;
  song.Note(1, 0, C5, 480);
  // The last lyric before the line that has text on its first line. Its trailing hyphen is what
  // the staff record must remember, so that the line can open with it.
  song.Text(1, CEvent::Lyric, song.Tick(2), "La-");
  song.Text(1, CEvent::Lyric, song.Tick(2, 3), "\nsecond line only");  // empty first line: not carried
  song.Text(1, CEvent::Lyric, song.Tick(4, 2), "la");                  // within the line: a mark
  // Starting at measure 4 puts the first two lyrics before the line and the third inside it.
  ASSERT_EQ(song.Show({1}, 4), STAFF_LAYOUT_ALL);
  const StaffRecord& s = song.layout.m_Staves[0];
  ASSERT_EQ(s.pLyricClip, song.Clip(1));
  // The index refers to the clip's event list, so it is looked up by time and does not depend on
  // how many events precede the lyric.
  EXPECT_EQ(s.nLyricIndex, song.Clip(1)->FindFirstAtOrAfter(song.Tick(2)));
  EXPECT_TRUE(s.bLyricHyphen);
  ASSERT_NE(song.layout.m_Measures[1].pMarks[0], nullptr);
  // The offset counts from the start of the measure: beat 2 lies one quarter in, at 480 ticks.
  EXPECT_EQ(song.layout.m_Measures[1].pMarks[0]->nOffset, 480);
  // The carried lyric is kept in the staff record alone and must not appear as a second mark.
  EXPECT_EQ(song.layout.m_Measures[1].pMarks[0]->pNext, nullptr);
}

TEST(StaffLayoutEngine, AccidentalsFollowTheKeyAndTheMeasure) {
  StaffSong song;
  ASSERT_TRUE(song.Meter(1, 4, 2, 1));  // G major
  // G major already sharpens F, so this note needs no sign. The F5 after it needs a natural, and
  // the second Fs5 a sharp again, because the natural still holds in that measure.
  song.Note(1, 0, Fs5, 480);
  song.Note(1, 480, F5, 480);
  song.Note(1, 960, Fs5, 480);
  song.Note(1, 1920, Fs5, 480);  // the next measure starts afresh
  ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
  EXPECT_EQ(DumpStaff(song.layout, 1, 0), "n8[45] n8[45n] n8[45#] r8");
  EXPECT_EQ(DumpStaff(song.layout, 2, 0), "n8[45] r8 r16");
}

TEST(StaffLayoutEngine, AKeyChangeToCAfterThreeFlatsShowsThreeNaturals) {
  StaffSong song;
  ASSERT_TRUE(song.Meter(1, 4, 2, -3));
  ASSERT_TRUE(song.Meter(2, 4, 2, 0));
  ASSERT_TRUE(song.Meter(3, 4, 2, 2));
  song.Note(1, 0, C5, 480);
  ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
  const auto& m = song.layout.m_Measures;
  // The low bits hold how many signs are drawn and not their direction: the key of -3 gives 3, and
  // the key of 2 below gives 2.
  EXPECT_EQ(m[1].nKeyChange[0], 3);  // the song's first measure shows its key
  // C has no signs of its own, so the three come from the key being left, and the flag says that
  // they are naturals cancelling flats.
  EXPECT_EQ(m[2].nKeyChange[0], 3 | KEYCHG_NATURALS_OF_FLATS);
  // The count is also packed into the measure's flags, and both places must agree.
  EXPECT_EQ((m[2].nFlags & MEAS_KEY_COUNT_MASK) >> MEAS_KEY_COUNT_SHIFT, 3);
  EXPECT_EQ(m[3].nKeyChange[0], 2);
  // No key is set in measure 4, so the key of measure 3 goes on and nothing is drawn.
  EXPECT_EQ(m[4].nKeyChange[0], 0);
  EXPECT_EQ(m[1].nFlags & MEAS_SHOW_METER, MEAS_SHOW_METER);
  // Measure 2 sets a meter entry for its key, but the meter itself is still 4/4 and is not shown
  // again.
  EXPECT_EQ(m[2].nFlags & MEAS_SHOW_METER, 0);
}

// --- clefs, percussion and stacking ---

TEST(StaffLayoutEngine, ClefsAreChosenFromTheNotesAndLeaveTheSongAlone) {
  // The pairs cover wide and narrow ranges. 43 and 42 lie on either side of the point where the
  // bass clef gives way to the one an octave lower.
  struct {
    int low, high, clef;
  } cases[] = {{40, 80, CLEF_TREBLE_8VB}, {60, 64, CLEF_TREBLE}, {45, 55, CLEF_BASS}, {30, 50, CLEF_BASS_8VB},
               {48, 72, CLEF_TREBLE_8VB}, {59, 61, CLEF_TREBLE}, {43, 43, CLEF_BASS}, {42, 42, CLEF_BASS_8VB}};
  for (const auto& c : cases) {
    StaffSong song;
    song.Note(1, 0, c.low, 480);
    song.Note(1, 480, c.high, 480);
    ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
    EXPECT_EQ(song.layout.m_Staves[0].nClef, c.clef) << c.low << ".." << c.high;
    // Note positions are reckoned from the top step, so it has to change together with the chosen
    // clef.
    EXPECT_EQ(song.layout.m_Staves[0].nTopStep, ClefTopStep(c.clef));
    EXPECT_EQ(song.Track(1)->m_nClef, CLEF_AUTOMATIC) << "the song keeps its automatic clef";
  }
  // A track without any notes gives no range to judge by and falls back to one fixed clef.
  StaffSong empty;
  empty.Track(1);
  ASSERT_EQ(empty.Show({1}), STAFF_LAYOUT_ALL);
  EXPECT_EQ(empty.layout.m_Staves[0].nClef, CLEF_TREBLE_8VB);
}

// Registers a drum instrument for port 0, channel 9. A test's track must be set to that same port
// and channel for the layout to treat it as drums.
class StaffDrums : public ::testing::Test {
 protected:
  void SetUp() override {
    // The instrument set belongs to the process and not to the fixture, so it may already exist
    // from an earlier test and is created just when missing.
    if (!SeqGetInstruments()) {
      ASSERT_TRUE(SeqCreateDefaultNameLists());
    }
    ASSERT_NE(SeqGetInstruments(), nullptr);
    m_pInst = new CInstrument("Staff test drums");
    m_pInst->SetDrumPatch(-1, -1, TRUE);
    ASSERT_TRUE(SeqAddInstrument(SeqGetInstruments(), m_pInst));
    SeqSetInstrumentFor(0, 9, m_pInst);
  }
  void TearDown() override {
    // The order matters: first the channel assignment goes, then the set's entry, and the object
    // last, so that neither is left pointing at freed memory.
    SeqClearInstrumentFor(0, 9);
    SeqRemoveInstrument(SeqGetInstruments(), m_pInst);
    delete m_pInst;  // the set lets go of it without deleting it
  }
  CInstrument* m_pInst = nullptr;
};

TEST_F(StaffDrums, ADrumTrackOnOneNoteGetsTheOneLineClefAndItsDefault) {
  StaffSong song;
  CTrack* t = song.Track(1);
  t->SetPort(0);
  t->SetChannel(9);
  // All four notes have the same pitch, which is what leads to the one-line staff. Each sounds for
  // 240 ticks but is shown as a quarter, n8, because it is filled up to the next beat.
  for (int i = 0; i < 4; i++) song.Note(1, i * 480, 38, 240, 9);
  ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
  EXPECT_EQ(song.layout.m_Staves[0].nClef, CLEF_PERC_ONE_LINE);
  // Step 37 is display note 64: 5 octaves * 7 + 2 for E. The staff's single line is also its top.
  EXPECT_EQ(song.layout.m_Staves[0].nTopStep, 37);
  CPercussionMap* p = song.layout.GetPercMap(t);
  ASSERT_NE(p, nullptr);
  // The default input note is taken from the track, whose one pitch is 38. A map fresh from
  // CreateDefaultPercussionMap(1) has 58 instead.
  EXPECT_EQ(p->GetDefaultValue(), 38);
  EXPECT_EQ(t->m_pPercMap, nullptr) << "the map stays in the staff state until the dialog stores it";
  EXPECT_EQ(t->m_nClef, CLEF_AUTOMATIC);
  // The notes show at the map's display note 64 (E4, step 37), the line.
  EXPECT_EQ(DumpStaff(song.layout, 1, 0), "n8[37] n8[37] n8[37] n8[37]");
  EXPECT_EQ(song.layout.m_Measures[1].nKey[0], 0);
}

TEST_F(StaffDrums, ADrumTrackOnManyNotesGetsTheGeneralMidiMap) {
  StaffSong song;
  CTrack* t = song.Track(1);
  t->SetPort(0);
  t->SetChannel(9);
  // Two different pitches are enough to leave the one-line staff for the five-line one.
  song.Note(1, 0, 36, 240, 9);
  song.Note(1, 480, 42, 240, 9, 20);  // a ghost note
  ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
  EXPECT_EQ(song.layout.m_Staves[0].nClef, CLEF_PERC_FIVE_LINE);
  CPercussionMap* p = song.layout.GetPercMap(t);
  ASSERT_NE(p, nullptr);
  NoteNode n{};
  // MapPercussionNote returns the display note and writes the note head into the low three bits of
  // nPercAttr. Input 42 is bound to 79 with head 1.
  EXPECT_EQ(song.layout.MapPercussionNote(t, 42, &n), 79);
  EXPECT_EQ(n.nPercAttr & 7, 1);
  EXPECT_EQ(song.layout.MapPercussionNote(t, 99, &n), 60);  // unbound: the default
  EXPECT_EQ(n.nPercAttr & 7, 2);
  // The first slot is the note at tick 0, so its successor is the beat at 480, where the soft note
  // sits.
  const RhythmSlot* s = song.layout.m_Measures[1].pVoices[0]->pSlots->pNext;
  ASSERT_NE(s->pNotes, nullptr);
  EXPECT_EQ(s->pNotes->nPercAttr & 0x80, 0x80) << "velocity 20 marks a ghost note";
}

TEST(StaffLayoutEngine, DefaultPercussionMaps) {
  // The argument is the number of staff lines. This map binds no input at all, so every note takes
  // the default binding, display note 64.
  CPercussionMap* one = CreateDefaultPercussionMap(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->GetCount(), 0);
  EXPECT_EQ(one->GetDefaultValue(), 58);
  int head = -1, artic = -1;
  BOOL circled = TRUE;
  EXPECT_EQ(one->GetDefaultBinding(&head, &artic, &circled), 64);
  // The maps made here belong to the test and were not given to a track or layout, so it destroys
  // both.
  CPercussionMap::Destroy(one);
  CPercussionMap* gm = CreateDefaultPercussionMap(5);
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->GetCount(), 21);
  // 46 shares display note 79 and head 1 with input 42 and is told apart by its circled flag
  // alone, which is why head and circle are checked along with the position.
  struct {
    int in, display, head, circled;
  } rows[] = {{35, 64, 0, 0}, {38, 72, 0, 0}, {46, 79, 1, 1}, {56, 76, 2, 0}, {59, 74, 1, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(gm->GetBinding(r.in, &head, &artic, &circled), r.display) << r.in;
    EXPECT_EQ(head, r.head) << r.in;
    EXPECT_EQ(artic, 0) << r.in;
    EXPECT_EQ(circled, r.circled) << r.in;
  }
  EXPECT_EQ(gm->GetDefaultBinding(&head, &artic, &circled), 60);
  EXPECT_EQ(head, 2);
  CPercussionMap::Destroy(gm);
}

TEST(StaffLayoutEngine, ASplitTrackThatNeedsA25thStaffIsDropped) {
  StaffSong song;
  std::vector<int> shown;
  // Each of these fixed clefs takes one staff, so the 24 tracks would fit exactly until the last
  // one is turned into a split track below.
  for (int n = 1; n <= 24; n++) {
    song.Track(n)->m_nClef = CLEF_TREBLE;
    shown.push_back(n);
  }
  // The upper 32 bits hold the split pitch, 60, and the lower 32 the clef code. The cast through
  // DWORD keeps a negative code from spreading its sign into the upper half and wiping out the
  // split.
  song.Track(24)->m_nClef = (LONGLONG)(((ULONGLONG)60 << 32) | (DWORD)(LONG)CLEF_AUTOMATIC);
  ASSERT_EQ(song.Show(shown), STAFF_LAYOUT_ALL);
  // 23 staves are taken and the split track needs two, which makes 25. The track goes as a whole
  // and not by half, so one staff place stays unused.
  EXPECT_EQ(song.layout.m_nHeaders, 23);
  EXPECT_EQ(song.layout.m_nStaves, 23);
  // The dropped track has to leave the track dictionary as well, or the shown tracks and the
  // headers would disagree.
  EXPECT_EQ(song.layout.m_pTracks->GetCount(), 23);
  EXPECT_FALSE(song.layout.m_pTracks->Lookup(24));
  // Alone it fits: treble over bass, notes below 60 on the lower staff.
  StaffSong split;
  split.Track(1)->m_nClef = song.Track(24)->m_nClef;
  split.Note(1, 0, 48, 480);
  split.Note(1, 0, 72, 480);
  ASSERT_EQ(split.Show({1}), STAFF_LAYOUT_ALL);
  ASSERT_EQ(split.layout.m_nStaves, 2);
  EXPECT_EQ(split.layout.m_Staves[0].nClef, CLEF_TREBLE);
  EXPECT_EQ(split.layout.m_Staves[1].nClef, CLEF_BASS);
  // The bass staff's top line is A3, pitch 57: 4 octaves * 7 + 5 = step 33.
  EXPECT_EQ(split.layout.m_Staves[1].nTopStep, 33);
  EXPECT_EQ(DumpStaff(split.layout, 1, 0), "n8[42] r8 r16");
  // Pitch 48 is 4 * 7 = step 28. Each of the two staves gets its own voice and its own rests,
  // though both notes come from one track.
  EXPECT_EQ(DumpStaff(split.layout, 1, 1), "n8[28] r8 r16");
}

TEST(StaffLayoutEngine, StackingPlacesStavesFromTheStaffSpace) {
  StaffSong song;
  song.Track(1)->m_nClef = CLEF_TREBLE;
  ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
  // The staff space and the note width that the layout uses here. All distances below are built
  // from them, so they must match the engine's metrics.
  const int S = 8, NW = 12;
  // One bare staff: 4 S above it and 2 S of margin.
  EXPECT_EQ(song.layout.m_Staves[0].y, 6 * S);
  EXPECT_EQ(song.layout.m_Staves[0].nAbove, 4 * S);
  EXPECT_EQ(song.layout.m_Staves[0].nBelow, 4 * S + NW);  // measured: room for expression text
  // The sum runs from top to bottom: 48 to the staff's top line, 32 for the staff itself, and 44
  // below it, 124 in all.
  EXPECT_EQ(song.layout.m_nLineHeight, 6 * S + 4 * S + NW + 4 * S);
  // Below a one-line percussion staff the next one follows without the staff's 4 S.
  StaffSong two;
  two.Track(1)->m_nClef = CLEF_PERC_ONE_LINE;
  two.Track(2)->m_nClef = CLEF_TREBLE;
  two.Track(3)->m_nClef = CLEF_TREBLE;
  ASSERT_EQ(two.Show({1, 2, 3}), STAFF_LAYOUT_ALL);
  const StaffRecord* st = two.layout.m_Staves;
  // A one-line staff has no height of its own, so the next staff follows after just the space
  // below the one and above the other.
  EXPECT_EQ(st[1].y, st[0].y + st[0].nBelow + st[1].nAbove);
  // Staff 1 has five lines, so its four spaces, 32 units, come on top.
  EXPECT_EQ(st[2].y, st[1].y + st[1].nBelow + st[2].nAbove + 4 * S);
  // A lyric row widens the space below its staff.
  StaffSong lyric;
  lyric.Note(1, 0, C5, 480);
  lyric.Text(1, CEvent::Lyric, 0, "la");
  ASSERT_EQ(lyric.Show({1}), STAFF_LAYOUT_ALL);
  // The lyric row is MulDiv(192, 4, 3) = 256, and 256 * 8 / 128 = 16 units. With the usual 32 and
  // the note width of 12 the space below is 60.
  EXPECT_EQ(lyric.layout.m_Staves[0].nBelow, 4 * S + MulDiv(MulDiv(192, 4, 3), S, 128) + NW);
}

// --- spacing ---

TEST(StaffLayoutEngine, WholeRestMeasuresTakeTwoNoteWidthsPerUnit) {
  // The scale is the width of 32 32nds. In 4/4 a unit is 8 of them and takes 2 * 12 = 24, so the
  // scale is 24 * 32 / 8 = 96. Above eight units the measure is held to the width of eight: 12/8
  // has 192 * 8 / 12 = 128, and its 48 32nds then come to 192 = 8 * 24.
  struct {
    int beats, exp, scale;
  } cases[] = {{4, 2, 2 * 12 * 32 / 8}, {3, 3, 2 * 12 * 32 / 4}, {2, 1, 2 * 12 * 32 / 16},
               {12, 3, MulDiv(2 * 12 * 32 / 4, 8, 12)}, {9, 2, MulDiv(2 * 12 * 32 / 8, 8, 9)}};
  for (const auto& c : cases) {
    StaffSong song;
    ASSERT_TRUE(song.Meter(1, c.beats, c.exp));
    song.Track(1)->m_nClef = CLEF_TREBLE;
    ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
    EXPECT_EQ(song.layout.m_Measures[2].scale, c.scale) << c.beats << "/" << (1 << c.exp);
    EXPECT_TRUE(VoicesFillTheirMeasures(song.layout));
  }
}

TEST(StaffLayoutEngine, AccidentalsWidenTheWholeMeasure) {
  for (int sharp : {0, 1}) {
    StaffSong song;
    for (int i = 0; i < 16; i++) song.Note(1, i * 120, i == 5 && sharp ? Fs5 : F5, 120);
    ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
    // A 16th slot: head 12 and room 11, or with a sharp (10) its room 10 + 3 + 3.
    int width = sharp ? 12 + (10 + 3 + 3) : 12 + 11;
    // A 16th is 2 of the 32 32nds that the scale stands for: 23 * 16 = 368 without the sharp and
    // 28 * 16 = 448 with it. A measure has a single scale, so its widest slot sets the spacing of
    // all sixteen.
    EXPECT_EQ(song.layout.m_Measures[1].scale, width * 32 / 2) << "sharp " << sharp;
  }
}

TEST(StaffLayoutEngine, SecondsAlternateHeadSides) {
  StaffSong song;
  song.Note(1, 0, C5, 480);
  song.Note(1, 0, D5, 480);
  song.Note(1, 0, E5, 480);
  song.Note(1, 0, 79, 480);  // G5, a third above: no second
  ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
  // The slot's notes are expected from the lowest up, so the indexes below stand for C5, D5, E5
  // and G5, at steps 42, 43, 44 and 46.
  const NoteNode* n = song.layout.m_Measures[1].pVoices[0]->pSlots->pNotes;
  int sides[4] = {};
  for (int i = 0; i < 4 && n; i++, n = n->pNext) sides[i] = n->nFlags & NOTE_SIDE_MASK;
  EXPECT_EQ(sides[0], NOTE_SIDE_NORMAL);
  EXPECT_EQ(sides[1], NOTE_SIDE_DISPLACED);
  EXPECT_EQ(sides[2], NOTE_SIDE_NORMAL);
  // G5 is two steps above E5 and touches no neighbour, so it gets no side bits at all, unlike the
  // normal side within a run of seconds.
  EXPECT_EQ(sides[3], 0);
}

TEST(StaffLayoutEngine, ALongLyricWidensItsMeasure) {
  // Indexed by withLyrics, so that the same four quarters can be compared with and without their
  // text.
  int scale[2] = {};
  for (int withLyrics : {0, 1}) {
    StaffSong song;
    for (int i = 0; i < 4; i++) {
      song.Note(1, i * 480, C5, 480);
      if (withLyrics) song.Text(1, CEvent::Lyric, i * 480, "Supercalifragilistic");
    }
    ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
    scale[withLyrics] = song.layout.m_Measures[1].scale;
  }
  // The words are measured on a device context and not written down as numbers, because text
  // widths depend on the fonts of the machine.
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  // 20 is the character count of the word. A quarter is 8 of the 32 32nds in the scale, so a
  // fourth of the scale is the distance from one lyric to the next.
  int w = dc.GetTextExtent("Supercalifragilistic", 20).cx, gap = dc.GetTextExtent("-", 1).cx;
  // Neighbouring lyrics a quarter apart keep a hyphen's width between them.
  EXPECT_GE(scale[1] / 4, w + gap);
  EXPECT_GT(scale[1], scale[0]);
}

TEST(StaffLayoutEngine, TheLineEndsWhereAMeasureStartsBeyondItsWidth) {
  StaffSong song;
  song.Track(1)->m_nClef = CLEF_TREBLE;
  ASSERT_EQ(song.Show({1}, 1, 1000), STAFF_LAYOUT_ALL);
  int n = song.layout.m_nMeasuresInLine;
  ASSERT_GT(n, 1);
  EXPECT_LE(song.layout.m_Measures[n].x - song.layout.m_nXOrigin, 1000 + 2 * 12 * 32);
  // The record after the last one in the line is filled in as well, and its start shows why the
  // line ended. The lead is taken off because x lies behind it.
  EXPECT_GT(song.layout.m_Measures[n + 1].x - song.layout.m_Measures[n + 1].lead, 1000);
  ASSERT_EQ(song.Show({1}, 1, 1000000), STAFF_LAYOUT_ALL);
  // With a width that cannot be the limit, the line still ends at 30 measures.
  EXPECT_EQ(song.layout.m_nMeasuresInLine, 30);
}

// --- memory ---

TEST(StaffLayoutEngine, OutOfMemoryAtAnyAllocationFailsTheLayoutAndClosesOnce) {
  int failed = 0;
  // n is the number of the allocation made to fail. It grows until a layout gets through, which
  // means that it made fewer than n allocations. Each round needs a new song, since a failed
  // layout closes its frame and refuses further work.
  for (int n = 1; n < 400; n++) {
    StaffSong song;
    for (int i = 0; i < 8; i++) song.Note(1, i * 300, 60 + i, 300, i % 2);
    song.Text(1, CEvent::Lyric, 0, "la");
    auto* d = new CDict<int, CTrack*>;
    d->SetAt(1, song.Track(1));
    // Done before the failure is armed, so that n counts allocations of LayoutLine alone.
    ASSERT_TRUE(song.layout.BuildStaffList(d));
    Win32FailNthHeapAlloc(n);
    WORD w = song.layout.LayoutLine(STAFF_LAYOUT_ALL, 1, 2000, nullptr);
    // Disarmed at once, before the checks and the second LayoutLine call allocate anything
    // themselves.
    Win32FailNthHeapAlloc(0);
    if (w == STAFF_LAYOUT_ALL) {
      EXPECT_TRUE(song.layout.messages.empty());
      break;
    }
    failed++;
    ASSERT_EQ(w, STAFF_LAYOUT_FAILED) << n;
    // Comparing the whole list shows that the message came exactly once, however deep in the
    // layout the allocation failed.
    ASSERT_EQ(song.layout.messages, std::vector<UINT>{17146}) << n;
    EXPECT_EQ(song.layout.closes, 1);
    // While the frame closes, every layout refuses at once.
    EXPECT_EQ(song.layout.LayoutLine(STAFF_LAYOUT_ALL, 1, 2000, nullptr), STAFF_LAYOUT_FAILED);
    // The refused second call must add neither a message nor another close, so both counts stay at
    // 1.
    EXPECT_EQ(song.layout.messages.size(), 1u);
    EXPECT_EQ(song.layout.closes, 1);
  }
  // Guards the test itself: if the armed failure did not reach the layout, the first round would
  // succeed and the loop would prove nothing.
  EXPECT_GT(failed, 20);
}

TEST(StaffLayoutEngine, FreeingTheLayoutTwiceIsHarmless) {
  StaffSong song;
  song.Note(1, 0, C5, 480);
  ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
  // The layout has a heap of its own, so its block count shows whether every voice, slot, note and
  // mark was released.
  size_t before = Win32HeapBlockCount(song.layout.m_hHeap);
  EXPECT_GT(before, 0u);
  song.layout.FreeAllLayout();
  EXPECT_EQ(Win32HeapBlockCount(song.layout.m_hHeap), 0u);
  song.layout.FreeAllLayout();
  // The pointers in the records have to be cleared along with the blocks, or the second call would
  // free them again.
  EXPECT_EQ(song.layout.m_Measures[1].pVoices[0], nullptr);
  // An empty staff is one voice of one whole-measure rest.
  VoiceNode* v = song.layout.NewVoice(3, 8, FALSE);
  EXPECT_EQ(v->pSlots->nDuration, 24);
  EXPECT_EQ(v->pSlots->pNext, nullptr);
  song.layout.FreeVoice(v);
  v = song.layout.NewVoice(-2, 8, TRUE);  // a negative numerator reads as 0
  EXPECT_EQ(v->pSlots->nDuration, 0);
  song.layout.FreeVoice(v);
}

TEST(StaffLayoutEngine, EventMarksKeepTimeOrderWithLaterOnesAfterEqualTimes) {
  StaffSong song;
  // A track without notes or texts leaves the measure's mark list empty, so the order below comes
  // from the four calls alone.
  song.Track(1)->m_nClef = CLEF_TREBLE;
  ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
  // The last argument serves as a label. Mark 2 at 50 goes ahead of 1, mark 3 at 100 goes behind 1
  // because it came later, and mark 4 at 0 goes to the front: 4, 2, 1, 3.
  song.layout.AddEventMark(0, 1, 100, nullptr, 1);
  song.layout.AddEventMark(0, 1, 50, nullptr, 2);
  song.layout.AddEventMark(0, 1, 100, nullptr, 3);
  song.layout.AddEventMark(0, 1, 0, nullptr, 4);
  std::vector<int> order;
  for (const EventMark* m = song.layout.m_Measures[1].pMarks[0]; m; m = m->pNext) order.push_back(m->nEvent);
  EXPECT_EQ(order, (std::vector<int>{4, 2, 1, 3}));
}

// --- note values ---

TEST(StaffNoteValues, NoteValueAtSpellsTheBeat) {
  // a is the position in the measure and d the length still to be written, both in 32nds. n is the
  // meter's numerator, c marks a compound meter, and b is the length of one unit. The result is
  // the first value to write, so a caller repeats with what is left: a half at 4 gives 4, then 12
  // at 8 gives 8, and then 4 remain, the eighth, quarter and eighth of the rhythm case above.
  struct {
    int a, d, n;
    BOOL c;
    int b;
    BOOL note;
    int want;
  } cases[] = {
      {8, 16, 4, FALSE, 8, TRUE, 16},   // half on beat 2
      {8, 16, 4, FALSE, 8, FALSE, 8},   // half rest on beat 2: a quarter first
      {4, 16, 4, FALSE, 8, TRUE, 4},    // an eighth after beat 1: an eighth first
      {8, 12, 4, FALSE, 8, TRUE, 8},    // then the quarter up to the middle
      {0, 12, 4, FALSE, 8, TRUE, 12},   // dotted quarter on beat 1
      {0, 12, 4, FALSE, 8, FALSE, 8},   // the rest is not dotted
      {4, 12, 6, TRUE, 4, TRUE, 8},     // 6/8: not across the group of three eighths
      {0, 24, 6, TRUE, 4, TRUE, 24},    // 6/8: a dotted half fills the measure
      {0, 12, 6, TRUE, 4, TRUE, 12},    // 6/8: dotted quarter
      {16, 16, 4, FALSE, 8, TRUE, 16},  // half on beat 3
      {0, 32, 4, FALSE, 8, TRUE, 32},   // whole
      {0, 0, 4, FALSE, 8, TRUE, 0},
      {2, 6, 4, FALSE, 8, TRUE, 6},     // a 16th after the beat: a dotted eighth up to the next
      {2, 4, 4, FALSE, 8, TRUE, 4},     // an eighth from the second 16th
      {0, 3, 4, FALSE, 8, TRUE, 3},     // dotted 16th
  };
  for (const auto& c : cases)
    EXPECT_EQ(CStaffLayout::NoteValueAt(c.a, c.d, c.n, c.c, c.b, c.note), c.want)
        << "a " << c.a << " d " << c.d << " " << c.n << "/" << 32 / c.b << (c.note ? " note" : " rest");
}

// --- the fuzz target's songs, from a fixed stream of pseudo-random bytes ---

#include "StaffFuzzSong.h"

TEST(StaffLayoutEngine, EveryVoiceFillsItsMeasureInSongsMadeFromBytes) {
  // A fixed seed gives the same songs in every run, so a round number in a failure is enough to
  // repeat it.
  unsigned state = 12345;
  auto next = [&] {
    // Unsigned arithmetic wraps by definition, which this generator relies on.
    state = state * 1103515245u + 12345u;
    // Bits 16 to 23 are used because the lowest bits of such a generator repeat after very few
    // steps.
    return (uint8_t)(state >> 16);
  };
  for (int round = 0; round < 300; round++) {
    // The remainder is taken before the 20 is added, so the sizes run from 20 to 919 bytes and
    // start over from small ones: round 128 has 916 bytes and round 129 has 23.
    std::vector<uint8_t> bytes(20 + round * 7 % 900);
    for (auto& x : bytes) x = next();
    // An empty string means that the song held. Otherwise the returned text describes what broke,
    // and the ASSERT stops at the first such round.
    std::string fault = stafffuzz::LayOutBytes(bytes.data(), bytes.size());
    ASSERT_EQ(fault, "") << "round " << round;
  }
}

// --- whole lines against their golden dumps ---

TEST(StaffLayoutGolden, APianoSongWithLyricsTripletsAndAKeyChange) {
  StaffSong song;
  ASSERT_TRUE(song.Meter(1, 4, 2, 0));
  ASSERT_TRUE(song.Meter(3, 3, 2, -3));
  // Splits the track at pitch 60 as in the staff limit test, which gives the piano its two staves.
  song.Track(1)->m_nClef = (LONGLONG)(((ULONGLONG)60 << 32) | (DWORD)(LONG)CLEF_AUTOMATIC);
  // Right hand: quarters, triplets, a tied whole, a chord with a second.
  song.Note(1, 0, 72, 480);
  song.Note(1, 480, 74, 480);
  // Three notes of 160 ticks fill one quarter of 480, so beat 3 must be spelled as triplet
  // eighths.
  for (int i = 0; i < 3; i++) song.Note(1, 960 + i * 160, 76 + i, 160);
  // Starts on beat 4 and ends at 3360: 480 ticks fall in measure 1 and 1440 in measure 2, joined
  // by a tie over the bar.
  song.Note(1, 1440, 79, 1920);
  // 63, 65 and 67 are E flat, F and G. Neighbouring letters form seconds, so the dump also records
  // head sides.
  song.Note(1, song.Tick(3), 63, 480);
  song.Note(1, song.Tick(3), 65, 480);
  song.Note(1, song.Tick(3), 67, 480);
  song.Note(1, song.Tick(3, 2), 64, 960);  // E natural against three flats
  // Left hand: half notes.
  for (int m = 1; m <= 4; m++) song.Note(1, song.Tick(m), 48, 960);
  song.Text(1, CEvent::Lyric, 0, "Hel-");
  song.Text(1, CEvent::Lyric, 480, "lo");
  song.Text(1, CEvent::Lyric, 960, "world");
  // A second track: a melody on another channel.
  for (int i = 0; i < 8; i++) song.Note(2, i * 240, 60 + (i % 4) * 2, 240, 1);
  ASSERT_EQ(song.Show({1, 2}, 1, 1400), STAFF_LAYOUT_ALL);
  // Checked apart from the golden text, so that a measure that does not add up fails even while
  // the golden file is being rewritten.
  EXPECT_TRUE(VoicesFillTheirMeasures(song.layout));
  EXPECT_TRUE(MatchesGolden(DumpLayout(song.layout), "piano.txt"));
}

TEST_F(StaffDrums, ADrumLineAgainstItsGoldenDump) {
  StaffSong song;
  CTrack* t = song.Track(1);
  t->SetPort(0);
  t->SetChannel(9);
  // Eight eighths fill one 4/4 measure. The bass drum falls on i = 0 and 4, beats 1 and 3, and the
  // snare on i = 2 and 6, beats 2 and 4, each at the same tick as a hi-hat note.
  for (int i = 0; i < 8; i++) {
    song.Note(1, i * 240, 42, 120, 9, i % 2 ? 20 : 100);  // closed hi-hat, every other one a ghost
    if (i % 4 == 0) song.Note(1, i * 240, 36, 120, 9);      // bass drum
    if (i % 4 == 2) song.Note(1, i * 240, 38, 120, 9);      // snare
  }
  ASSERT_EQ(song.Show({1}, 1, 800), STAFF_LAYOUT_ALL);
  EXPECT_TRUE(VoicesFillTheirMeasures(song.layout));
  EXPECT_TRUE(MatchesGolden(DumpLayout(song.layout), "drums.txt"));
}

TEST(StaffLayoutGolden, AGuitarTrackWithTablature) {
  StaffSong song;
  CTrack* t = song.Track(1);
  CTrackTuning* tuning = CTrackTuning::Create();
  tuning->SetStringCount(6);
  // String 1 is the highest. The array counts from 0 and the strings from 1, hence s - 1 below.
  const int open[6] = {64, 59, 55, 50, 45, 40};
  for (int s = 1; s <= 6; s++) tuning->SetStringNote(s, open[s - 1]);
  tuning->m_nFrets = 19;
  tuning->m_bTablature = TRUE;
  t->SetTuning(tuning);
  // The fret is the pitch less that of the open string: 47 on string 5 is 47 - 45 = 2. The last
  // two go outside the instrument: 88 on string 1 would be fret 24 of 19, and 30 lies below every
  // string.
  struct {
    int pitch, string;
  } notes[] = {{40, 6}, {47, 5}, {52, 4}, {55, 3}, {59, 2}, {64, 1}, {88, 1}, {30, 0}};
  for (int i = 0; i < 8; i++) {
    // Built by hand because each event carries a string number, set after the key.
    CEvent e;
    e.Init(CEvent::Note, (DWORD)(i * 480));
    e.SetKey(notes[i].pitch);
    e.SetVelocity(90);
    e.SetNoteDuration(480);
    e.SetTabString(notes[i].string);
    song.Clip(1)->AddEvent(e);
  }
  ASSERT_EQ(song.Show({1}, 1, 1000), STAFF_LAYOUT_ALL);
  EXPECT_EQ(song.layout.m_Staves[0].nClef, CLEF_TREBLE_8VB);
  EXPECT_TRUE(song.layout.m_Staves[0].bHasTab);
  EXPECT_EQ(song.layout.m_Staves[0].nTabY, song.layout.m_Staves[0].y + 6 * 8 + 4 * 8 + 12);
  EXPECT_TRUE(MatchesGolden(DumpLayout(song.layout), "guitar.txt"));
}

TEST(StaffLayoutEngine, DefaultStringsForPitches) {
  CTrackTuning* t = CTrackTuning::Create();
  t->SetStringCount(6);
  const int open[6] = {64, 59, 55, 50, 45, 40};
  for (int s = 1; s <= 6; s++) t->SetStringNote(s, open[s - 1]);
  // String 0 asks for a choice: the first string, from the highest, whose open pitch is strictly
  // below the note. So 65 goes to string 1 but 64 to string 2, and 46 to string 5. Numbers outside
  // 1 to 6 are brought to the nearest end, 9 to 6 and -1 to 1, and a pitch below all strings goes
  // to the lowest.
  struct {
    int pitch, string, want;
  } cases[] = {{60, 9, 6}, {60, -1, 1}, {89, 0, 1}, {88, 0, 1}, {39, 0, 6},
               {40, 0, 0},  // no string's open pitch lies below it, and it is not below the lowest
               {41, 0, 6}, {65, 0, 1}, {64, 0, 2}, {56, 0, 3}, {46, 0, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(DefaultStringForPitch(t, c.pitch, c.string), c.want) << c.pitch << " on " << c.string;
  // Without a tuning, or with one that has no strings, there is nothing to choose from and the
  // answer is 0.
  EXPECT_EQ(DefaultStringForPitch(nullptr, 60, 0), 0);
  t->SetStringCount(0);
  EXPECT_EQ(DefaultStringForPitch(t, 60, 0), 0);
  // This tuning was not given to a track, so the test destroys it.
  CTrackTuning::Destroy(t);
}

TEST(StaffLayoutEngine, LayingOutOneTrackRedoesAllOnlyWhenSpaceGrew) {
  StaffSong song;
  song.Note(1, 0, C5, 480);
  song.Note(2, 0, E5, 480);
  ASSERT_EQ(song.Show({1, 2}), STAFF_LAYOUT_ALL);
  // Nothing new: the one track's pass keeps the line's widths and heights.
  EXPECT_EQ(song.layout.LayoutLine(2, 1, 100000, nullptr), 2);
  // Staff indexes start at 0, so staff 1 belongs to track 2, the one just laid out again.
  EXPECT_EQ(DumpStaff(song.layout, 1, 1), "n8[44] r8 r16");
  // A long lyric on track 2 widens a measure and deepens the staff: all tracks again.
  song.Text(2, CEvent::Lyric, 0, "Supercalifragilisticexpialidocious");
  EXPECT_EQ(song.layout.LayoutLine(2, 1, 100000, nullptr), STAFF_LAYOUT_ALL);
  // Track 1 did not change, but it was laid out again for the new widths and must come out with
  // the same notes.
  EXPECT_EQ(DumpStaff(song.layout, 1, 0), "n8[42] r8 r16");
  EXPECT_EQ(DumpStaff(song.layout, 1, 1), "n8[44] r8 r16");
}

TEST(StaffLayoutEngine, PedalMarksGoBelowASplitTrackWhenShown) {
  for (int shown : {0, 1}) {
    StaffSong song;
    song.doc.m_Options.m_bShowPedalEvents = (BYTE)shown;
    // The split gives the track two staves, so the test can tell the lower one, index 1, from the
    // upper one.
    song.Track(1)->m_nClef = (LONGLONG)(((ULONGLONG)60 << 32) | (DWORD)(LONG)CLEF_AUTOMATIC);
    song.Note(1, 0, C5, 480);
    CEvent pedal;
    // Controller 64 is the sustain pedal, and 127 presses it down.
    pedal.InitChannel(CEvent::Control, 64, 127);
    pedal.SetTime(480);
    song.Clip(1)->AddEvent(pedal);
    CEvent other;
    other.InitChannel(CEvent::Control, 7, 100);  // not the sustain pedal: ignored
    other.SetTime(960);
    song.Clip(1)->AddEvent(other);
    ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
    EXPECT_EQ(song.layout.m_Measures[1].pMarks[0], nullptr);
    const EventMark* m = song.layout.m_Measures[1].pMarks[1];
    if (!shown) {
      EXPECT_EQ(m, nullptr);
      // Without a mark there is nothing more to look at, and the lines below would follow a null
      // pointer.
      continue;
    }
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->nOffset, 480);
    EXPECT_EQ(m->pNext, nullptr);
    BOOL chords, grids, lyrics, expr, pedalRow;
    // Asks what rows the lower staff needs. The pedal row must be reported, and no lyric row
    // invented along with it.
    song.layout.ScanStaffContent(1, &chords, &grids, &lyrics, &expr, &pedalRow);
    EXPECT_TRUE(pedalRow);
    EXPECT_FALSE(lyrics);
  }
}

TEST_F(StaffDrums, ADisplayNoteLeadsBackToItsInputNotes) {
  StaffSong song;
  CTrack* t = song.Track(1);
  t->SetPort(0);
  t->SetChannel(9);
  song.Note(1, 0, 36, 240, 9);
  song.Note(1, 0, 40, 240, 9);
  ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
  // 38 and 40 both show at 72 (the snare's line); 51 and 50 at 77.
  NoteNode n{};
  std::vector<int> inputs;
  // The index runs through the inputs bound to one display note until a negative answer ends the
  // list, so the loop needs no count in advance.
  for (int i = 0;; i++) {
    int in = song.layout.MapPercussionPosition(t, 72, i, &n);
    if (in < 0) break;
    inputs.push_back(in);
  }
  // The order in which the inputs come is not part of what is promised here, so they are sorted
  // before the comparison.
  std::sort(inputs.begin(), inputs.end());
  EXPECT_EQ(inputs, (std::vector<int>{38, 40}));
  EXPECT_EQ(song.layout.MapPercussionPosition(t, 77, 0, &n) >= 50, true);
  // Where no note is bound, the map's default input note stands, once.
  EXPECT_EQ(song.layout.MapPercussionPosition(t, 61, 0, &n), 58);
  // The default input is offered for index 0 alone. If it came back for every index, a loop like
  // the one above would not end.
  EXPECT_EQ(song.layout.MapPercussionPosition(t, 61, 1, &n), -1);
  EXPECT_EQ(song.layout.MapPercussionPosition(song.Track(2), 72, 0, &n), -1);  // a track without a map
}

TEST(StaffLayoutEngine, ShownTracksWithTheAutomaticSwitchGetTheirTablature) {
  StaffSong song;
  CTrackTuning* tuning = CTrackTuning::Create();
  tuning->SetStringCount(6);
  tuning->m_bTablature = TRUE;
  tuning->m_bGenerated = TRUE;
  tuning->m_nGenerateValue = 3;  // regenerate every string, once
  song.Track(1)->SetTuning(tuning);
  song.Note(1, 0, 64, 480);
  song.Note(1, 0, 59, 480);
  // Track 2 has no automatic switch: its given string stays.
  song.Note(2, 0, 64, 480);
  // The event is changed in a local copy and reaches the clip through SetEvent.
  CEvent given = song.Clip(2)->GetEventAt(0);
  given.SetTabString(3);
  song.Clip(2)->SetEvent(0, given);
  ASSERT_EQ(song.Show({1, 2}), STAFF_LAYOUT_ALL);
  song.layout.RegenerateShownTabs();
  // Both notes sound at the same time, so they must end up on different strings, the higher pitch
  // on string 1.
  EXPECT_EQ(song.Clip(1)->GetEventAt(0).GetTabString(), 1);
  EXPECT_EQ(song.Clip(1)->GetEventAt(1).GetTabString(), 2);
  // The request is cleared once it has been carried out. Otherwise the next call would overwrite
  // strings that were set by hand.
  EXPECT_EQ(song.Track(1)->m_pTuning->m_nGenerateValue, 0);
  // The whole tablature word is compared, so a changed fret would be noticed as well as a changed
  // string.
  EXPECT_EQ(song.Clip(2)->GetEventAt(0).GetTabWord(), given.GetTabWord());

  // A kept string now stays: the request was honoured once.
  CEvent e = song.Clip(1)->GetEventAt(0);
  e.SetTabString(4);
  song.Clip(1)->SetEvent(0, e);
  song.layout.RegenerateShownTabs();
  EXPECT_EQ(song.Clip(1)->GetEventAt(0).GetTabString(), 4);

  CTrack* bare = song.Track(3);
  // Leaves track 3 without a tuning. The pointer is cleared because the object is gone and the
  // track would still refer to it.
  CTrackTuning::Destroy(bare->m_pTuning);
  bare->m_pTuning = nullptr;
  EXPECT_FALSE(RegenerateTrackTab(song.seq, 3, 0));
  // The song has no track 9, which must give the same refusal as a track without a tuning.
  EXPECT_FALSE(RegenerateTrackTab(song.seq, 9, 0));
}

TEST(StaffLayoutEngine, ChordNamesAndTheirGridsTakeRoomAboveAndAcross) {
  // Both arrays are indexed by grids, so the same chords can be compared with and without their
  // diagrams.
  int scale[2] = {}, above[2] = {};
  for (int grids : {0, 1}) {
    StaffSong song;
    song.doc.m_Options.m_bShowChordGrids = (BYTE)grids;
    for (int i = 0; i < 4; i++) {
      song.Note(1, i * 480, C5, 480);
      CEvent e;
      e.Init(CEvent::Chord, (DWORD)(i * 480));
      ASSERT_TRUE(e.GetChord()->SetName("  C [alt]"));  // the name is "C": blanks and the bracket go
      ASSERT_TRUE(e.SetChordStringCount(6));
      song.Clip(1)->AddEvent(e);
    }
    ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
    BOOL chords, g, lyrics, expr, pedal;
    song.layout.ScanStaffContent(0, &chords, &g, &lyrics, &expr, &pedal);
    EXPECT_TRUE(chords);
    // The chords are there in both rounds, but the grid row may be reported just when the option
    // is on.
    EXPECT_EQ(g, grids);
    scale[grids] = song.layout.m_Measures[1].scale;
    above[grids] = song.layout.m_Staves[0].nAbove;
  }
  const int NW = 12, S = 8;
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  // A grid reaches MulDiv(12, 7, 4) = 21 to each side, so two neighbours need 42 and the gap
  // between their times. Four such quarters make up the scale.
  int gap = dc.GetTextExtent("-", 1).cx;
  // A grid is 7/4 of a note width each side of its time; a quarter apart they keep a gap.
  EXPECT_GE(scale[1], 4 * (2 * MulDiv(NW, 7, 4) + gap));
  EXPECT_GT(scale[1], scale[0]);
  // The name's row has the height of a lyric row, 16, so 32 + 16 = 48 above the staff. The grid
  // adds three staff spaces, which makes 72.
  EXPECT_EQ(above[0], 4 * S + MulDiv(MulDiv(192, 4, 3), S, 128));
  EXPECT_EQ(above[1], above[0] + 3 * S);
}
