// The tablature generator on notes of one track, fed in start order as its
// callers feed them, at a time base of 120 (a sixteenth is 30 ticks, the
// default overlap 12).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CEvent.h"
#include "CGenTab.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"

namespace {

const std::vector<int> kStandard = {64, 59, 55, 50, 45, 40};

struct TabNote {
  LONG t;
  int pitch, dur;
  int channel = 0;
  int string = 0;  // given before the run (0 none)
};

struct TabSong {
  explicit TabSong(int nTimebase = 120) : seq(CSeq::Create()) {
    seq->SetTimebase(nTimebase);
    CTrack* t = CTrack::Create(seq, 1);
    clip = CStream::Create(t, 0, TRUE);
  }
  ~TabSong() { CSeq::Destroy(seq); }
  TabSong(const TabSong&) = delete;
  TabSong& operator=(const TabSong&) = delete;

  void Add(const TabNote& n) {
    CEvent e;
    e.Init(CEvent::Note, (DWORD)n.t);
    e.SetChannel(n.channel);
    e.SetKey(n.pitch);
    e.SetVelocity(100);
    e.SetNoteDuration((WORD)n.dur);
    e.SetTabString(n.string);
    clip->AddEvent(e);
  }
  // Every event of the clip through the generator, as the commands do.
  void Run(CGenTab& gen, BOOL bRegenerate) {
    for (int i = 0; i < clip->GetEventCount(); i++) {
      CEvent e;
      clip->GetEvent(e, i);
      if (gen.AssignString(e, clip, i, bRegenerate)) clip->SetEvent(i, e);
    }
  }
  // "s" per note, "!" after a string marked not playable.
  std::string Strings() const {
    std::string out;
    for (int i = 0; i < clip->GetEventCount(); i++) {
      CEvent e = clip->GetEventAt(i);
      if (e.GetType() != CEvent::Note) continue;
      if (!out.empty()) out += ' ';
      out += std::to_string(e.GetTabString());
      if (!e.IsTabStringValid()) out += '!';
    }
    return out;
  }

  CSeq* seq;
  CStream* clip;
};

void SetOpen(CGenTab& gen, const std::vector<int>& pitches) {
  CWArray<DWORD> a;
  for (int p : pitches) a.Add((DWORD)p);
  gen.SetStrings(a);
}

struct GenCase {
  const char* name;
  int method, span, lowest, firstChannel;
  BOOL skip10;
  std::vector<TabNote> notes;
  const char* want;
  BOOL regenerate = TRUE;
  int frets = 21;
  std::vector<int> tuning = kStandard;
};

class GenTabPlacement : public ::testing::TestWithParam<GenCase> {};

TEST_P(GenTabPlacement, PlacesEveryNote) {
  const GenCase& c = GetParam();
  TabSong song;
  for (const TabNote& n : c.notes) song.Add(n);
  CGenTab gen;
  SetOpen(gen, c.tuning);
  gen.SetParams(c.method, c.span, c.lowest, c.firstChannel, c.skip10, c.frets);
  gen.SetSong(song.seq);
  song.Run(gen, c.regenerate);
  EXPECT_EQ(song.Strings(), c.want);

  // Whatever the case, two notes that sound together never share a string,
  // and every string given plays its note within the frets.
  for (int i = 0; i < song.clip->GetEventCount(); i++) {
    CEvent a = song.clip->GetEventAt(i);
    if (a.GetTabString() && a.IsTabStringValid()) {
      EXPECT_GE(gen.FretForPitch(a.GetKey(), a.GetTabString()), 0) << "note " << i;
    }
    for (int j = i + 1; j < song.clip->GetEventCount(); j++) {
      CEvent b = song.clip->GetEventAt(j);
      if (!a.GetTabString() || a.GetTabString() != b.GetTabString() || c.method == CTabLayout::MidiChannel) continue;
      LONG aEnd = (LONG)a.GetTime() + a.GetNoteDuration();
      BOOL bTogether = (LONG)b.GetTime() - (LONG)a.GetTime() < song.seq->m_nTimebase / 4;
      EXPECT_TRUE(!bTogether && aEnd <= (LONG)b.GetTime() + gen.GetOverlap())
          << "notes " << i << " and " << j << " share string " << a.GetTabString();
    }
  }
}

constexpr int kFixed = CTabLayout::Fixed, kFloating = CTabLayout::Floating, kChannel = CTabLayout::MidiChannel;

INSTANTIATE_TEST_SUITE_P(
    Cases, GenTabPlacement,
    ::testing::Values(
        // E4 open on string 1; A4 after it needs fret 5, one fret past the hand.
        GenCase{"FixedE4ThenA4WidensTheHandToFret5", kFixed, 4, 0, 0, FALSE, {{0, 64, 60}, {120, 69, 60}}, "1 1"},
        GenCase{"FloatingTakesTheHighestStringThatPlaysIt",
                kFloating, 4, 0, 0, FALSE,
                {{0, 67, 60}, {120, 60, 60}, {240, 45, 60}, {360, 40, 60}, {480, 52, 60}}, "1 2 5 6 4"},
        GenCase{"AChordGoesOnStringsInArrivalOrder", kFloating, 4, 0, 0, FALSE,
                {{0, 64, 480}, {0, 59, 480}, {0, 55, 480}}, "1 2 3"},
        GenCase{"FixedChordInTheHand", kFixed, 4, 0, 0, FALSE, {{0, 64, 480}, {0, 59, 480}, {0, 55, 480}}, "1 2 3"},
        // The first note has ended, but it started within a sixteenth.
        GenCase{"ANoteWithinASixteenthNeverSharesItsString", kFloating, 4, 0, 0, FALSE,
                {{0, 64, 10}, {20, 64, 60}}, "1 2"},
        GenCase{"AnEndedNoteASixteenthBackFreesItsString", kFloating, 4, 0, 0, FALSE,
                {{0, 64, 10}, {40, 64, 60}}, "1 1"},
        GenCase{"AnOverlapWithinTenPercentFreesTheString", kFloating, 4, 0, 0, FALSE,
                {{0, 64, 132}, {120, 64, 60}}, "1 1"},
        GenCase{"ALongerOverlapTakesAnotherString", kFloating, 4, 0, 0, FALSE,
                {{0, 64, 133}, {120, 64, 60}}, "1 2"},
        GenCase{"APitchBelowEveryStringIsNotPlayable", kFloating, 4, 0, 0, FALSE, {{0, 39, 60}}, "0!"},
        GenCase{"APitchAboveTheFretsIsNotPlayable", kFixed, 4, 0, 0, FALSE, {{0, 86, 60}}, "0!"},
        // Strings 1 and 2 far apart in the hand swap notes: 64 and 65 at
        // frets 0 and 6 become frets 5 and 1.
        GenCase{"AStretchedChordExchangesStrings", kFloating, 4, 0, 0, FALSE, {{0, 64, 480}, {0, 65, 480}}, "2 1"},
        // Five strings play E4; a sixth at once finds none free, and moving
        // the others down runs out of frets on string 6.
        GenCase{"NoFreeStringLeavesTheNoteUnplayable", kFloating, 4, 0, 0, FALSE,
                {{0, 64, 480}, {0, 64, 480}, {0, 64, 480}, {0, 64, 480}, {0, 64, 480}, {0, 64, 480}},
                "1 2 3 4 5 0!"},
        // With 24 frets string 6 plays E4 too.
        GenCase{"TwentyFourFretsLetString6PlayE4", kFloating, 4, 0, 0, FALSE,
                {{0, 64, 480}, {0, 64, 480}, {0, 64, 480}, {0, 64, 480}, {0, 64, 480}, {0, 64, 480}},
                "1 2 3 4 5 6", TRUE, 24},
        // Only string 1 plays 85 (fret 21): the E4 on it moves down a string
        // to make room, unless its string was given before the run.
        GenCase{"ASoundingNoteMovesForANoteOnlyItsStringPlays", kFloating, 4, 0, 0, FALSE,
                {{0, 64, 480, 0, 1}, {60, 85, 60}}, "2 1"},
        GenCase{"AKeptNoteIsNotDisplaced", kFloating, 4, 0, 0, FALSE, {{0, 64, 480, 0, 1}, {60, 85, 60}}, "1 0!",
                FALSE},
        GenCase{"ChannelsFromChannel1", kChannel, 4, 0, 0, FALSE,
                {{0, 66, 60, 0}, {0, 61, 60, 1}, {0, 57, 60, 2}, {0, 52, 60, 3}, {0, 47, 60, 4}, {0, 42, 60, 5},
                 {0, 60, 60, 6}},
                "1 2 3 4 5 6 0!"},
        GenCase{"ChannelsFromChannel11", kChannel, 4, 0, 10, FALSE,
                {{0, 66, 60, 10}, {0, 61, 60, 11}, {0, 57, 60, 12}, {0, 52, 60, 13}, {0, 47, 60, 14}, {0, 42, 60, 15},
                 {0, 66, 60, 0}},
                "1 2 3 4 5 6 0!"},
        GenCase{"ChannelsFrom9SkipChannel10", kChannel, 4, 0, 8, TRUE,
                {{0, 66, 60, 8}, {0, 61, 60, 10}, {0, 57, 60, 11}, {0, 52, 60, 12}, {0, 47, 60, 13}, {0, 42, 60, 14},
                 {0, 60, 60, 9}},
                "1 2 3 4 5 6 0!"},
        GenCase{"SkippingChannel10FromChannel10StartsAt11", kChannel, 4, 0, 9, TRUE,
                {{0, 66, 60, 10}, {0, 61, 60, 11}, {0, 60, 60, 9}}, "1 2 0!"},
        GenCase{"AChannelStringThatCannotPlayThePitch", kChannel, 4, 0, 0, FALSE, {{0, 40, 60, 0}}, "1!"},
        // With regenerate off a valid string stays and blocks string 2 for
        // the B that overlaps it; an invalid one is generated anew.
        GenCase{"AKeptStringBlocksOverlappingNotes", kFloating, 4, 0, 0, FALSE,
                {{0, 64, 480, 0, 2}, {120, 59, 60}}, "2 3", FALSE},
        GenCase{"RegeneratingIgnoresTheGivenString", kFloating, 4, 0, 0, FALSE,
                {{0, 64, 480, 0, 2}, {120, 59, 60}}, "1 2", TRUE},
        GenCase{"AGivenStringThatCannotPlayThePitchIsReplaced", kFloating, 4, 0, 0, FALSE,
                {{0, 59, 60, 0, 1}, {120, 40, 60, 0, 7}}, "2 6", FALSE},
        GenCase{"NoMethodAssignsNothing", 0, 4, 0, 0, FALSE, {{0, 64, 60}}, "0"},
        // Strings tuned low to high: the fret nearest the hand decides.
        GenCase{"AscendingTuningTakesTheLowestFret", kFloating, 4, 0, 0, FALSE, {{0, 64, 60}}, "6", TRUE, 21,
                {40, 45, 50, 55, 59, 64}}),
    [](const ::testing::TestParamInfo<GenCase>& i) { return std::string(i.param.name); });

TEST(GenTab, FretsAndChannelTable) {
  CGenTab gen;
  SetOpen(gen, kStandard);
  gen.SetParams(kChannel, 4, 0, 8, TRUE, 21);
  EXPECT_EQ(gen.GetStringCount(), 6);
  const int want[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 3, 4, 5, 6, 0};
  for (int ch = 0; ch < 16; ch++) EXPECT_EQ(gen.StringForChannel(ch), want[ch]) << "channel " << ch;
  EXPECT_EQ(gen.StringForChannel(16), 0);
  EXPECT_EQ(gen.StringForChannel(-1), 0);
  // Wrapping from channel 16 to 1.
  gen.SetParams(kChannel, 4, 0, 13, FALSE, 21);
  EXPECT_EQ(gen.StringForChannel(13), 1);
  EXPECT_EQ(gen.StringForChannel(15), 3);
  EXPECT_EQ(gen.StringForChannel(0), 4);
  EXPECT_EQ(gen.StringForChannel(2), 6);

  EXPECT_EQ(gen.FretForPitch(64, 1), 0);
  EXPECT_EQ(gen.FretForPitch(85, 1), 21);
  EXPECT_EQ(gen.FretForPitch(86, 1), -1);
  EXPECT_EQ(gen.FretForPitch(63, 1), -1);
  EXPECT_EQ(gen.FretForPitch(40, 6), 0);
  EXPECT_EQ(gen.FretForPitch(40, 7), -1);
  EXPECT_EQ(gen.FretForPitch(40, 0), -1);
}

TEST(GenTab, OverlapIsTenPercentOfAQuarter) {
  for (int tb : {120, 480, 96}) {
    TabSong song(tb);
    CGenTab gen;
    gen.SetSong(song.seq);
    EXPECT_EQ(gen.GetOverlap(), tb * 10 / 100);
  }
}

TEST(GenTab, KeptNotesFromBeforeTheRangeHoldTheirStrings) {
  TabSong song;
  song.Add({0, 64, 480, 0, 1});  // sounding into the range on string 1
  song.Add({240, 64, 60});
  CGenTab gen;
  SetOpen(gen, kStandard);
  gen.SetParams(kFloating, 4, 0, 0, FALSE, 21);
  gen.SetSong(song.seq);
  CEvent kept;
  song.clip->GetEvent(kept, 0);
  gen.RegisterKeptNote(kept, song.clip, 0);
  ASSERT_NE(gen.GetAnalyzer(1), nullptr);
  EXPECT_TRUE(gen.GetAnalyzer(1)->bKept);
  CEvent e;
  song.clip->GetEvent(e, 1);
  ASSERT_EQ(gen.AssignString(e, song.clip, 1, TRUE), 1);
  song.clip->SetEvent(1, e);
  EXPECT_EQ(song.Strings(), "1 2");
}

TEST(GenTab, OnlyNotesAreTouched) {
  TabSong song;
  CEvent c;
  c.InitChannel(CEvent::Control, 7, 100);
  CGenTab gen;
  SetOpen(gen, kStandard);
  gen.SetParams(kFloating, 4, 0, 0, FALSE, 21);
  gen.SetSong(song.seq);
  const CEvent before = c;
  EXPECT_EQ(gen.AssignString(c, song.clip, 0, TRUE), 0);
  EXPECT_EQ(c.GetTabWord(), before.GetTabWord());
  gen.RegisterKeptNote(c, song.clip, 0);
  for (int s = 1; s <= 8; s++) EXPECT_EQ(gen.GetAnalyzer(s), nullptr);
}

}  // namespace
