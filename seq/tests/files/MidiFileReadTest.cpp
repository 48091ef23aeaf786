/*
 * These tests build MIDI files byte by byte, read them into songs and check the tracks, clips,
 * banks, maps and result codes that come out. Most go through the fixture's Read, which loads the
 * bytes, checks the result code and keeps the song until the test ends. The MIDI options and the
 * read report live outside the song: the fixture resets the options around each test, and a report
 * must be looked at before the next read on the same thread. Later tests compare two ways of
 * filling clips on random files, and check the options, the reset messages and the hand-over from
 * CSeq::Load and Save.
 */
#include <thread>
#include <atomic>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CMarkerList.h"
#include "CMemFile.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CSysxBank.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "MidiFile.h"
#include "MidiFileTestSupport.h"
#include "SongFile.h"
#include "win32/Win32Profile.h"

using namespace smftest;

namespace {

// Owns the songs its tests read. They are destroyed in TearDown, so a test may leave early through
// a failed ASSERT and must not destroy a song that Read gave it.
class MidiFileRead : public ::testing::Test {
 protected:
  void SetUp() override { ResetOptions(); }
  void TearDown() override {
    for (CSeq* s : m_Songs) CSeq::Destroy(s);
    ResetOptions();
  }
  // Gives the song back even when the read failed, so damaged files take the same path. The result
  // starts at -1, which no test expects, so a reader that left it unset would show.
  CSeq* Read(const Bytes& b, int expect = 12) {
    int res = -1;
    CSeq* s = Load(b, &res);
    m_Songs.push_back(s);
    EXPECT_EQ(res, expect);
    return s;
  }
  // Reads a file into a song that may hold tracks already; the result.
  static int ReadInto(CSeq* s, const Bytes& b) {
    // Writing leaves the position at the end, so without the seek the reader would find nothing.
    // The song stays with the caller and is not added to m_Songs.
    CMemFile f;
    f.Write(b.data(), (UINT)b.size());
    f.SeekToBegin();
    int res = -1;
    SeqReadMidiFile(f, s, res);
    return res;
  }
  // Looks the track up by its number, which need not be its position in the list. Null means the
  // track is missing or has no clip.
  static CStream* ClipOf(CSeq* s, int track) {
    CTrack* t = s->GetTrack(track);
    return t && t->GetClipCount() ? t->GetClip(0) : nullptr;
  }
  // Does not check the clip, so the track must hold at least one; tests that are unsure check
  // GetTrack first.
  static CEvent At(CSeq* s, int track, int i) {
    CEvent e;
    ClipOf(s, track)->GetEvent(e, i);
    return e;
  }
  std::vector<CSeq*> m_Songs;
};

// Leaves the track without its end event so that a caller can add notes before closing it.
// 0x07A120 is 500,000 us per quarter, which reads as tempo 12000.
Track Conductor() {
  Track t;
  t.Meta(0, 0x03, "Song").MetaBytes(0, 0x51, {0x07, 0xA1, 0x20}).MetaBytes(0, 0x58, {4, 2, 24, 8});
  return t;
}

}  // namespace

TEST_F(MidiFileRead, FormatZeroSplitsChannelsIntoTracks) {
  Track t;
  t.Ev(0, {0x90, 60, 100}).Ev(0, {0x99, 36, 90}).Ev(10, {0x80, 60, 0}).Ev(5, {0x89, 36, 0}).End();
  CSeq* s = Read(File(0, 120, {t}));
  // The song's own format code: 2 for MIDI format 0 and 3 for format 1, with 4 and 5 for the same
  // two inside a RIFF file.
  EXPECT_EQ(s->m_nFileFormat, 2);
  ASSERT_NE(s->GetTrack(0), nullptr);
  ASSERT_NE(s->GetTrack(9), nullptr);
  EXPECT_EQ(s->GetTrack(0)->m_nChannel, 0);
  EXPECT_EQ(s->GetTrack(9)->m_nChannel, 9);
  EXPECT_FALSE(s->GetTrack(0)->m_bMute);
  EXPECT_FALSE(s->GetTrack(9)->m_bMute);
  EXPECT_EQ(At(s, 0, 0).GetNoteDuration(), 10);
  // Deltas run across channels: the note on channel 9 starts at 0 and ends at 10 + 5 = 15.
  EXPECT_EQ(At(s, 9, 0).GetNoteDuration(), 15);
  EXPECT_EQ(At(s, 9, 0).GetKind(), 0x99);
}

TEST_F(MidiFileRead, FormatOneConductorThenTracks) {
  Track notes;
  notes.Meta(0, 0x03, "Bass").Ev(0, {0x92, 40, 80}).Ev(120, {0x82, 40, 0}).End();
  // A first chunk without notes takes up no track, so "Bass" from the second chunk lands in track
  // 0.
  CSeq* s = Read(File(1, 120, {Conductor(), notes}));
  EXPECT_EQ(s->m_nFileFormat, 3);
  EXPECT_EQ(s->m_strTitle, "Song");
  ASSERT_NE(s->GetTrack(0), nullptr);
  EXPECT_EQ(s->GetTrack(0)->m_strName, "Bass");
  EXPECT_EQ(s->GetTrack(0)->m_nChannel, 2);
  EXPECT_EQ(s->GetTempoMap()->GetEntry(0)->nTempo, 12000u);
  // The conductor held notes too: the second chunk becomes track 1.
  Track c2 = Conductor();
  c2.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0}).End();
  CSeq* s2 = Read(File(1, 120, {c2, notes}));
  ASSERT_NE(s2->GetTrack(1), nullptr);
  EXPECT_EQ(s2->GetTrack(1)->m_strName, "Bass");
  EXPECT_EQ(ClipOf(s2, 0)->GetEventCount(), 1);
}

TEST_F(MidiFileRead, FormatTwoReadsLikeFormatOne) {
  Track a, b;
  a.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0}).End();
  b.Ev(0, {0x91, 62, 1}).Ev(1, {0x81, 62, 0}).End();
  CSeq* s = Read(File(2, 96, {a, b}));
  EXPECT_EQ(s->m_nFileFormat, 3);
  EXPECT_NE(s->GetTrack(0), nullptr);
  EXPECT_NE(s->GetTrack(1), nullptr);
}

TEST_F(MidiFileRead, OverlappingNotesPairFirstInFirstOut) {
  Track t;
  t.Ev(0, {0x90, 60, 100}).Ev(10, {0x90, 60, 90}).Ev(10, {0x80, 60, 0}).Ev(10, {0x90, 60, 0});
  t.Ev(0, {0x80, 61, 70});  // a note-off without its note-on
  t.Ev(0, {0x90, 62, 50}).Ev(7, {0xB0, 1, 2}).End();  // sounding at the end
  CSeq* s = Read(File(1, 120, {t}));
  CStream* c = ClipOf(s, 0);
  // Two notes of key 60, the lone note-off, the note of key 62 and the controller; note-offs that
  // found their note leave no event.
  ASSERT_EQ(c->GetEventCount(), 5);
  // The note-off at tick 20 ends the note from 0, and the zero velocity at 30 ends the one from
  // 10, so both last 20. Pairing the newest first would give 30 and 10.
  EXPECT_EQ(At(s, 0, 0).GetNoteDuration(), 20);
  EXPECT_EQ(At(s, 0, 1).GetNoteDuration(), 20);
  EXPECT_EQ(At(s, 0, 2).GetKey(), 61);
  EXPECT_EQ(At(s, 0, 2).GetNoteDuration(), 0);
  EXPECT_EQ(At(s, 0, 2).GetVelocity(), 70);
  // The note of key 62 never gets a note-off and lasts to the end of the track, from tick 30 to
  // 37.
  EXPECT_EQ(At(s, 0, 3).GetNoteDuration(), 7);
}

TEST_F(MidiFileRead, LongNoteHoldsTheLongestDuration) {
  Track t;
  t.Ev(0, {0x90, 60, 100}).Ev(70000, {0x80, 60, 0}).End();
  CSeq* s = Read(File(1, 96, {t}));
  // Division 96 is not scaled, so the 70000 ticks reach the note as they are and are held at 65535
  // instead of wrapping to 4464.
  EXPECT_EQ(At(s, 0, 0).GetNoteDuration(), 65535);
}

TEST_F(MidiFileRead, ManyWaitingNotesBeyondSixteenBitIndexesPair) {
  Track t;
  // 70000 controllers push the note-ons past index 65535.
  for (int i = 0; i < 70000; i++) t.Ev(0, {0xB0, 1, (uint8_t)(i & 0x7F)});
  t.Ev(0, {0x90, 60, 100}).Ev(0, {0x90, 60, 100}).Ev(5, {0x80, 60, 0}).Ev(5, {0x80, 60, 0}).End();
  CSeq* s = Read(File(1, 96, {t}));
  CStream* c = ClipOf(s, 0);
  // The two notes sit at indexes 70000 and 70001. Kept in 16 bits, those would become 4464 and
  // 4465, and the durations would be written into controllers.
  ASSERT_EQ(c->GetEventCount(), 70002);
  EXPECT_EQ(At(s, 0, 70000).GetNoteDuration(), 5);
  EXPECT_EQ(At(s, 0, 70001).GetNoteDuration(), 10);
}

TEST_F(MidiFileRead, DivisionScalesTimes) {
  struct Case {
    int division, timebase;
    uint32_t tick;
    DWORD expect;
  } cases[] = {{96, 96, 1001, 1001}, {960, 480, 1001, 500}, {100, 96, 1001, 960}, {48, 48, 7, 7}};
  // Scaled times are cut, not rounded: 1001 x 480 / 960 is 500.5 and gives 500, and 1001 x 96 /
  // 100 is 960.96 and gives 960.
  for (const Case& c : cases) {
    Track t;
    t.Ev(c.tick, {0xB0, 1, 1}).End();
    CSeq* s = Read(File(1, c.division, {t}));
    EXPECT_EQ(s->m_nTimebase, c.timebase) << c.division;
    EXPECT_EQ(At(s, 0, 0).GetTime(), c.expect) << c.division;
  }
}

TEST_F(MidiFileRead, TimesAccumulateInSixtyFourBits) {
  Track t;
  // 6,000,000 file ticks x 480 overflows 32 bits; the result holds.
  for (int i = 0; i < 6; i++) t.Ev(1000000, {0xB0, 1, 1});
  t.End();
  CSeq* s = Read(File(1, 960, {t}));
  // 6,000,000 x 480 is 2,880,000,000, above the largest signed 32-bit value; divided by 960 it
  // gives 3,000,000.
  EXPECT_EQ(At(s, 0, 5).GetTime(), 3000000u);
}

TEST_F(MidiFileRead, DamagedHeadersAndLengths) {
  Track ok;
  ok.Ev(0, {0x90, 60, 1}).End();
  Track vlq, meta, sx;
  // The fourth byte still has its top bit set and asks for a fifth, but a variable-length quantity
  // may have four at most.
  vlq.body = {0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 1};
  // The length bytes 8F FF FF 7F stand for 33,554,431, while a single byte of text follows.
  meta.body = {0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 'a'};
  sx.body = {0x00, 0xF0, 0x40, 0x7E, 0xF7};
  Bytes missingTrack = File(1, 96, {ok, ok});
  // The header still counts two tracks, but the end of the second chunk is gone.
  missingTrack.resize(missingTrack.size() - 12);
  const struct {
    const char* what;
    Bytes file;
    int result;
  } cases[] = {
      // Division 0 and SMPTE divisions collapse every time: refused as damaged.
      {"division 0", File(1, 0, {ok}), SEQFILE_READ_ERROR},
      {"SMPTE division", File(1, 0xE728, {ok}), SEQFILE_READ_ERROR},
      {"not a MIDI file", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0}, SEQFILE_UNKNOWN_FORMAT},
      {"format 3", File(3, 96, {ok}), SEQFILE_UNKNOWN_FORMAT},
      {"variable-length quantity of five bytes", File(1, 96, {vlq}), SEQFILE_READ_ERROR},
      {"meta length past the chunk", File(1, 96, {meta}), SEQFILE_READ_ERROR},
      {"sysx length past the chunk", File(1, 96, {sx}), SEQFILE_READ_ERROR},
      {"fewer tracks than the header counts", missingTrack, SEQFILE_READ_ERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Read(c.file, c.result);
  }
}

TEST_F(MidiFileRead, HeaderOf128BytesBeforeTheFile) {
  Track t;
  t.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0}).End();
  Bytes b(128, 0x55);
  Bytes f = File(1, 96, {t});
  // The 128 filler bytes match no known header, so the read succeeds only if the reader looks for
  // the MIDI header behind them.
  b.insert(b.end(), f.begin(), f.end());
  CSeq* s = Read(b);
  EXPECT_EQ(ClipOf(s, 0)->GetEventCount(), 1);
}

TEST_F(MidiFileRead, UnknownChunksAreSkipped) {
  Track t;
  t.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0}).End();
  Bytes f = File(1, 96, {});
  // Byte 11 is the low byte of the track count: four bytes of id, four of length and two of format
  // come before bytes 10 and 11. File wrote 0 there because it was given no tracks.
  f[11] = 1;  // one track
  Bytes junk = Chunk("XFIH", {1, 2, 3});
  Bytes trk = Chunk("MTrk", t.body);
  f.insert(f.end(), junk.begin(), junk.end());
  f.insert(f.end(), trk.begin(), trk.end());
  CSeq* s = Read(f);
  EXPECT_EQ(ClipOf(s, 0)->GetEventCount(), 1);
}

TEST_F(MidiFileRead, BytesAfterEndOfTrackAreSkipped) {
  Track a, b;
  a.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0}).End();
  // The junk begins like a track header on purpose. A reader that looked for the next chunk right
  // after the end event, and not at the declared length, would take it for a track.
  a.body.insert(a.body.end(), {'M', 'T', 'r', 'k', 0, 0});  // junk inside the declared length
  b.Meta(0, 0x03, "Second").Ev(0, {0x91, 62, 1}).Ev(1, {0x81, 62, 0}).End();
  CSeq* s = Read(File(1, 96, {a, b}));
  ASSERT_NE(s->GetTrack(1), nullptr);
  EXPECT_EQ(s->GetTrack(1)->m_strName, "Second");
  EXPECT_EQ(SeqGetMidiFileReadReport().nSkippedTrailing, 6);
}

// Two files read at once on two threads: each thread's report is its own
// file's, and the options are read whole once.
TEST_F(MidiFileRead, ReadsOnTwoThreadsKeepTheirReportsApart) {
  // The amount of junk is what the report counts, so 3 and 7 bytes tell the two threads' reports
  // apart.
  auto fileWithTrailing = [](size_t junk) {
    Track a;
    a.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0}).End();
    a.body.insert(a.body.end(), junk, 0x55);
    return File(0, 96, {a});
  };
  // The threads only count mismatches, and the test checks the total once both have been joined.
  std::atomic<int> wrong{0};
  auto reader = [&](size_t junk) {
    Bytes f = fileWithTrailing(junk);
    for (int i = 0; i < 200; i++) {
      int res = 0;
      CSeq* s = Load(f, &res);
      if (res != 12 || SeqGetMidiFileReadReport().nSkippedTrailing != (int)junk ||
          SeqGetMidiFileOptions().nLyricTrack != 3)
        ++wrong;
      CSeq::Destroy(s);
    }
  };
  // Has to come before the threads start, so that the first read of the options falls into the
  // time when both are running.
  SeqResetMidiFileOptions();  // both threads find the options unread
  std::thread one(reader, 3), two(reader, 7);
  one.join();
  two.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(MidiFileRead, ChunkWithoutEndOfTrackEndsAtItsLength) {
  Track a, b;
  a.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0});
  b.Ev(0, {0x91, 62, 1}).Ev(1, {0x81, 62, 0}).End();
  CSeq* s = Read(File(1, 96, {a, b}));
  // The second track is found only if the first one ends at its declared length.
  EXPECT_NE(s->GetTrack(1), nullptr);
}

TEST_F(MidiFileRead, SetupAreaSetsTrackVolumePanAndPatch) {
  Track t;
  // Before the first note, the first volume, the pan, the bank select and the program become
  // settings of the track. The second volume finds the setting taken and stays in the clip as an
  // event.
  t.Ev(0, {0xB0, 7, 100}).Ev(0, {0xB0, 10, 30}).Ev(0, {0xB0, 0, 0}).Ev(0, {0xB0, 32, 0}).Ev(0, {0xC0, 5});
  t.Ev(0, {0xB0, 7, 90}).Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0}).End();
  CSeq* s = Read(File(1, 120, {t}));
  CTrack* tr = s->GetTrack(0);
  EXPECT_EQ(tr->m_nVolume, 100);
  EXPECT_EQ(tr->m_nPan, 30);
  EXPECT_EQ(tr->m_nPatch, 5);
  EXPECT_EQ(tr->m_nBank, 0);
  EXPECT_EQ(tr->m_nBankSelMethod, 0);
  // The second volume is an event; the bank controllers and patch are gone.
  std::vector<std::string> ev = EventList(s);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0], "t0 kB0 @0 7 90 0 0");
}

TEST_F(MidiFileRead, TwoChannelsKeepTrackChannelUnsetAndNameOnlyTrackIsMuted) {
  Track a, b;
  a.Ev(0, {0x92, 60, 1}).Ev(0, {0x93, 60, 1}).Ev(1, {0x82, 60, 0}).Ev(0, {0x83, 60, 0}).End();
  b.Meta(0, 0x03, "Empty").End();
  CSeq* s = Read(File(1, 120, {a, b}));
  // Channels 2 and 3 share the track, so no single channel can stand for it and -1 is kept. The
  // events carry their own channels.
  EXPECT_EQ(s->GetTrack(0)->m_nChannel, -1);
  ASSERT_NE(s->GetTrack(1), nullptr);
  EXPECT_TRUE(s->GetTrack(1)->m_bMute);
}

TEST_F(MidiFileRead, RiffMidiFile) {
  Track t;
  t.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0}).End();
  CSeq* s = Read(Riff(File(1, 120, {t})));
  EXPECT_EQ(s->m_nFileFormat, 5);
  EXPECT_EQ(ClipOf(s, 0)->GetEventCount(), 1);
  CSeq* s0 = Read(Riff(File(0, 120, {t})));
  EXPECT_EQ(s0->m_nFileFormat, 4);
  Bytes notRmid = Riff(File(1, 120, {t}));
  // Byte 8 is the first letter of the form type, after "RIFF" and the four bytes of size. With
  // another type the file is refused with result 2, an unknown format.
  notRmid[8] = 'W';
  Read(notRmid, 2);
}

TEST_F(MidiFileRead, ResetBanksAndSysxInTheSetupArea) {
  Track t;
  t.Sysx(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
  t.Sysx(200, {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});
  t.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0});
  t.Sysx(100, {0x43, 1, 0xF7}).Sysx(50, {0x43, 2, 0xF7});  // within a beat: one bank
  t.Ev(200, {0xB0, 1, 1}).End();
  // The two messages before the first note become banks of their own and leave no event. The pair
  // after it lies at ticks 301 and 351, less than a beat of 120 apart, so it shares the third
  // bank.
  CSeq* s = Read(File(1, 120, {t}));
  ASSERT_EQ(s->m_SysxBanks.GetCount(), 3);
  CSysxBank* b0 = s->m_SysxBanks.GetValueAt(0);
  EXPECT_EQ(b0->GetName(), "Turn General MIDI System On");
  EXPECT_TRUE(b0->GetSendWithSong());
  CSysxBank* b1 = s->m_SysxBanks.GetValueAt(1);
  EXPECT_TRUE(b1->GetSendWithSong());  // a reset was seen before it
  EXPECT_EQ(b1->GetName(), "GS Reset");
  CSysxBank* b2 = s->m_SysxBanks.GetValueAt(2);
  EXPECT_FALSE(b2->GetSendWithSong());
  // Two messages of four bytes each; the 0xF0 that starts a message is stored with it.
  EXPECT_EQ(b2->GetLength(), 8u);
  std::vector<std::string> ev = EventList(s);
  ASSERT_EQ(ev.size(), 3u);
  // The reference stands at the time of the first message gathered, 200 + 1 + 100 = 301, and its
  // value 2 is the number of the bank.
  EXPECT_EQ(ev[1], "t0 kF0 @301 2 0 0 0");
}

TEST_F(MidiFileRead, SysxWithBanksInSameBeatOffGivesDataEvents) {
  SetOption("BankSysxInSameBeat", 0);
  Track t;
  t.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0});
  t.Sysx(99, {0x43, 1, 0xF7}).Sysx(50, {0x43, 2, 0xF7});
  Bytes big(299, 0x11);
  big.back() = 0xF7;
  t.Sysx(10, big).End();
  CSeq* s = Read(File(1, 120, {t}));
  std::vector<std::string> ev = EventList(s);
  ASSERT_EQ(ev.size(), 4u);
  // With the option off, messages at different ticks are not gathered, and short ones are stored
  // in the track as data. The length of 4 includes the leading 0xF0.
  EXPECT_EQ(ev[1], "t0 sysx @100 len 4");
  EXPECT_EQ(ev[2], "t0 sysx @150 len 4");
  EXPECT_EQ(ev[3], "t0 kF0 @160 0 0 0 0");  // 300 bytes: a bank and its reference
}

TEST_F(MidiFileRead, PendingSysxAtTheEndOfAChunkIsStored) {
  Track a, b;
  a.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0}).Sysx(5, {0x43, 1, 0xF7});  // no end of track
  b.Ev(0, {0x91, 60, 1}).End();
  CSeq* s = Read(File(1, 120, {a, b}));
  std::vector<std::string> ev = EventList(s);
  ASSERT_GE(ev.size(), 2u);
  // The message at tick 6 is the last thing in its chunk, so no later event makes the reader store
  // it; the end of the chunk has to.
  EXPECT_EQ(ev[1], "t0 sysx @6 len 4");
}

TEST_F(MidiFileRead, BanksPastTheLastNumberAreReportedNotSilent) {
  // Gathering only at the same tick: 260 messages one tick apart.
  SetOption("BankSysxInSameBeat", 0);
  Track u;
  for (int i = 0; i < 260; i++) u.Sysx(1, Bytes(300, 0x01));
  u.End();
  CSeq* s2 = Read(File(1, 120, {u}));
  // Bank numbers run from 0 to 255. Each of the 260 messages needs a bank of its own, so the last
  // four find no number.
  EXPECT_EQ(s2->m_SysxBanks.GetCount(), 256);
  EXPECT_EQ(SeqGetMidiFileReadReport().nDroppedBanks, 4);
  EXPECT_FALSE(SeqGetMidiFileReadReport().strWarning.empty());
}

// Read a second time, a song keeps its banks and the file's messages take
// the numbers left free; with none left they are dropped and reported. The
// read itself is whole (before, the number held gave result 4 and the rest
// of the file was lost).
TEST_F(MidiFileRead, ReadingIntoASongThatHoldsBanksTakesFreeNumbers) {
  Track t;
  t.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0});
  t.Sysx(10, Bytes(300, 0x01)).Ev(10, {0xB0, 1, 1}).End();
  const Bytes file = File(1, 120, {t});
  CSeq* s = Read(file);
  ASSERT_EQ(s->m_SysxBanks.GetCount(), 1);
  // The second read adds to the tracks already there: three more events, whose reference must name
  // bank 1 because bank 0 is held.
  EXPECT_EQ(ReadInto(s, file), 12);
  ASSERT_EQ(s->m_SysxBanks.GetCount(), 2);
  CSysxBank* b1 = nullptr;
  ASSERT_TRUE(s->m_SysxBanks.Lookup(1, &b1));
  EXPECT_EQ(b1->GetLength(), 301u);
  std::vector<std::string> ev = EventList(s);
  ASSERT_EQ(ev.size(), 6u);
  EXPECT_EQ(ev[1], "t0 kF0 @11 0 0 0 0");
  EXPECT_EQ(ev[4], "t0 kF0 @11 1 0 0 0");
  EXPECT_EQ(ev[5], ev[2]);  // the controller after it is read too
  // Every number held: the message is dropped and reported, the read is whole.
  for (int n = 2; n <= CSysxBank::MaxNumber; n++) ASSERT_NE(CSysxBank::Create(s, n), nullptr);
  EXPECT_EQ(ReadInto(s, file), 12);
  EXPECT_EQ(SeqGetMidiFileReadReport().nDroppedBanks, 1);
  // Six events from the two earlier reads, plus the note and the controller of this one. The
  // dropped message leaves no reference behind.
  EXPECT_EQ(EventList(s).size(), 8u);
}

TEST_F(MidiFileRead, MetaEventsOfTheFirstChunk) {
  Track t;
  t.Meta(0, 0x03, "Song").Meta(0, 0x03, "Part B").Meta(0, 0x03, "Extra");
  t.Meta(0, 0x02, "(c) me").Meta(0, 0x01, "line1\nline2").Meta(0, 0x01, "second");
  // The top bits of 0x61 give rate 3, 30 frames a second, and the low five bits hour 1. With two
  // frames more, the offset is 30 x 3600 + 2 = 108002 frames.
  t.MetaBytes(0, 0x54, {0x61, 0, 0, 2, 0});  // 30 fps, 1 hour, 2 frames
  t.MetaBytes(0, 0x7F, {0, 0, 0x41});
  t.Meta(240, 0x06, "Verse").Meta(0, 0x07, "Cue").Meta(0, 0x04, "Piano").Meta(0, 0x01, "later text");
  t.MetaBytes(0, 0x51, {0x2D, 0xC6, 0xC0});        // 3,000,000 us: 20.00 BPM
  t.MetaBytes(0, 0x58, {3, 2, 24, 8});             // 3/4 from measure 1, which holds tick 240
  t.MetaBytes(500, 0x59, {0xFE, 0});               // two flats from measure 3 (tick 720)
  t.MetaBytes(0, 0x51, {0x05, 0xF5, 0xE1});        // 390,625 us
  t.End();
  CSeq* s = Read(File(1, 120, {t}));
  EXPECT_EQ(s->m_strTitle, "Song");
  EXPECT_EQ(s->m_strSubtitle, "Part B");
  // The first name is the title and the second the subtitle. A third goes to the comments,
  // followed by the texts at tick 0, with each line end turned into CR LF.
  EXPECT_EQ(s->m_strComments, "Extra\r\nline1\r\nline2\r\nsecond");
  EXPECT_EQ(s->m_strCopyright, "(c) me");
  EXPECT_TRUE(s->m_bShowInfoOnOpen);
  EXPECT_TRUE(s->GetMarkForMediaPlayer());
  EXPECT_EQ(s->GetTempoMap()->GetSmpteFormat(), 3);
  EXPECT_EQ(s->GetTempoMap()->GetSmpteOffset(), 30 * 3600 + 2);
  CMarkerList* m = s->GetMarkers();
  // Verse, Cue, Piano and the text at tick 240 are markers; the texts at tick 0 went to the
  // comments.
  ASSERT_EQ(m->GetCount(), 4);
  EXPECT_EQ(m->GetAt(1)->strName, "Cue");
  EXPECT_EQ(m->GetAt(1)->nTimeBase, CMarkerEntry::Frames);
  EXPECT_EQ(m->GetTicks(*m->GetAt(0)), 240);
  CTempoMap* tm = s->GetTempoMap();
  // No tempo stands at tick 0 in the file, so the map keeps its starting entry ahead of those at
  // 240 and 240 + 500 = 740.
  ASSERT_EQ(tm->GetCount(), 3);
  EXPECT_EQ(tm->GetEntry(1)->nTempo, 2000u);
  EXPECT_EQ(tm->GetEntry(2)->nTick, 740);
  CMeterKeyMap* mk = s->GetMeterKeyMap();
  ASSERT_EQ(mk->GetCount(), 2);
  EXPECT_EQ(mk->GetEntry(0)->nBeats, 3);
  EXPECT_EQ(mk->GetEntry(0)->nKey, 0);
  // A measure of 3/4 has 360 ticks, so tick 740 lies in measure 3, which begins at 720. The entry
  // keeps the 3 beats in force and adds only the key; 0xFE is -2 as a signed byte.
  EXPECT_EQ(mk->GetEntry(1)->nMeasure, 3);
  EXPECT_EQ(mk->GetEntry(1)->nBeats, 3);
  EXPECT_EQ(mk->GetEntry(1)->nKey, -2);
}

TEST_F(MidiFileRead, TempoBounds) {
  struct Case {
    uint32_t us;
    DWORD tempo;
  } cases[] = {{500000, 12000}, {3000000, 2000}, {0xFFFFFF, 800}, {100, 25000}};
  for (const Case& c : cases) {
    Track t;
    t.MetaBytes(0, 0x51, {(uint8_t)(c.us >> 16), (uint8_t)(c.us >> 8), (uint8_t)c.us}).End();
    CSeq* s = Read(File(1, 120, {t}));
    EXPECT_EQ(s->GetTempoMap()->GetEntry(0)->nTempo, c.tempo) << c.us;
  }
}

TEST_F(MidiFileRead, OtherChunksMakeTextEventsAndPorts) {
  Track a, b;
  a.End();
  b.MetaBytes(0, 0x21, {3}).Meta(0, 0x07, "cue").Meta(0, 0x04, "inst").Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0});
  b.MetaBytes(9, 0x21, {5}).Meta(0, 0x06, "mark").End();
  CSeq* s = Read(File(1, 120, {a, b}));
  CTrack* t = s->GetTrack(0);
  ASSERT_NE(t, nullptr);
  // The port given before the first note counts; the 5 that comes at tick 10 does not replace it.
  EXPECT_EQ(t->m_nPort, 3);
  std::vector<std::string> ev = EventList(s);
  ASSERT_EQ(ev.size(), 4u);
  EXPECT_EQ(ev[0], "t0 k01 @0 'cue'");
  EXPECT_EQ(ev[3], "t0 k01 @10 'mark'");
}

TEST_F(MidiFileRead, RolandLyrics) {
  Track a;
  a.Ev(0, {0x90, 60, 1}).Meta(0, 0x05, "Hel-").Meta(1, 0x05, "lo ").Meta(1, 0x05, "\r").Meta(1, 0x05, "world");
  a.Ev(10, {0x80, 60, 0}).End();
  CSeq* s = Read(File(0, 120, {a}));
  // Lyrics of a format 0 file go to track LyricTrack (4: index 3).
  std::vector<std::string> ev = EventList(s);
  ASSERT_EQ(ev.size(), 4u);
  // A hyphen marks a syllable that the next one continues. "lo " ends its word, so it loses the
  // blank and gets no hyphen, and the lone CR is added to it as a line feed. "world" has no blank
  // after it and gains the hyphen.
  EXPECT_EQ(ev[1], "t3 k02 @0 'Hel-'");
  EXPECT_EQ(ev[2], "t3 k02 @1 'lo\n'");
  EXPECT_EQ(ev[3], "t3 k02 @3 'world-'");
  SetOption("RolandStyleLyrics", 0);
  CSeq* s2 = Read(File(0, 120, {a}));
  ev = EventList(s2);
  ASSERT_EQ(ev.size(), 4u);
  // With the option off the text stays as written, blank and CR included, but the lone CR still
  // joins the lyric before it.
  EXPECT_EQ(ev[2], "t3 k02 @1 'lo \r'");
}

TEST_F(MidiFileRead, TimeZeroTextsMoveFromTheChunkJustRead) {
  Track a, b, c;
  a.End();
  // Track 0: a note at 0, then a text that scales to time 0: it stays.
  b.Ev(0, {0x90, 60, 1}).Meta(1, 0x01, "kept").Ev(1, {0x80, 60, 0}).End();
  // Track 1: a text at (scaled) time 0 and no note at all: it moves, and
  // the earlier chunk's text is not looked at again.
  c.Meta(1, 0x01, "moved").Meta(0, 0x05, "sung").End();
  // Track 2: its first note lies more than a beat after 0: text and lyric move.
  Track d;
  d.Meta(1, 0x01, "late text").Meta(0, 0x05, "late lyric").Ev(2000, {0x90, 60, 1}).Ev(1, {0x80, 60, 0}).End();
  // Division 960 becomes timebase 480, so file tick 1 scales to 0 and these texts count as
  // standing at time 0.
  CSeq* s = Read(File(1, 960, {a, b, c, d}));
  // Each moved text is set off by an empty line; lyrics keep their word-end mark.
  EXPECT_EQ(s->m_strComments, "moved\r\n\r\nsung-\r\n\r\nlate text\r\n\r\nlate lyric-");
  std::vector<std::string> ev = EventList(s);
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[1], "t0 k01 @0 'kept'");
}

namespace {

// Random tracks of every kind of message the reader edits as it goes:
// overlapping notes of one key, note-offs without a note, RPN and NRPN runs
// whose LSB completes the event before it, bank selects with and without a
// note before their program change, high programs just before another, the
// setup area's volume, pan and program, system exclusive and lyrics with
// line ends; messages under running status, long deltas, and divisions the
// song's timebase scales.
Bytes RandomFile(std::mt19937& rng) {
  // Every choice draws from the caller's generator, so the files of a run depend on its seed and
  // on all draws before them. Adding a draw changes every later file.
  auto r = [&](int n) { return (int)(rng() % (unsigned)n); };
  const int format = r(2);
  // Format 0 allows only one track; format 1 gets one to three.
  std::vector<Track> tracks(format == 0 ? 1 : 1 + r(3));
  for (Track& t : tracks) {
    const int first = r(16), channels = 1 + r(3);
    // 0 is no status byte, so the first message always writes its own.
    BYTE running = 0;
    // A channel message, its status left out now and then when it runs on.
    auto ev = [&](uint32_t d, Bytes b) {
      const BYTE status = b[0];
      // Drops the status only if it equals the one before, and then one time in three, so a track
      // mixes both ways of writing.
      if (status == running && r(3) == 0) b.erase(b.begin());
      running = status;
      t.Ev(d, b);
    };
    for (int i = 0, n = 20 + r(200); i < n; i++) {
      static const uint32_t kDeltas[] = {0, 0, 0, 1, 5, 14, 16, 479, 481, 20000};
      const uint32_t d = kDeltas[r(10)];
      const BYTE ch = (BYTE)((first + r(channels)) & 15);
      // Three keys on at most three channels make overlapping notes and unmatched note-offs
      // frequent.
      const BYTE key = (BYTE)(60 + r(3));
      static const BYTE kControllers[] = {0, 32, 1, 7, 10, 6, 38, 96, 97, 98, 99, 100, 101, 64};
      switch (r(10)) {
        // One note-on in four has velocity 0 and is therefore a note-off.
        case 0: case 1: case 2: ev(d, {(BYTE)(0x90 | ch), key, (BYTE)(r(4) ? 1 + r(127) : 0)}); break;
        case 3: case 4: ev(d, {(BYTE)(0x80 | ch), key, 0}); break;
        case 5: case 6: ev(d, {(BYTE)(0xB0 | ch), kControllers[r(14)], (BYTE)r(128)}); break;
        case 7: ev(d, {(BYTE)(0xC0 | ch), (BYTE)(r(2) ? 100 + r(28) : r(100))}); break;
        case 8:
          if (r(4) == 0)
            ev(d, {(BYTE)(0xD0 | ch), (BYTE)r(128)});
          else
            ev(d, {(BYTE)(r(2) ? 0xE0 | ch : 0xA0 | ch), (BYTE)r(128), (BYTE)r(128)});
          break;
        default: {
          static const char* kLyrics[] = {"la", "\r", "lu-", "\n"};
          if (r(2))
            t.Meta(d, r(2) ? 0x05 : 0x01, kLyrics[r(4)]);
          else
            t.Sysx(d, {0x43, (BYTE)r(128), 0xF7});
        }
      }
    }
    t.End();
  }
  // 960 and 100 are scaled to 480 and 96, while 120 and 96 are kept as they are.
  static const int kDivisions[] = {120, 96, 960, 100};
  return File(format, kDivisions[r(4)], tracks);
}

// A song's tracks (but one left out), their settings and every record whole.
std::string DescribeTracks(CSeq* s, int nLeftOut) {
  std::string out;
  for (int i = 0; i < s->m_Tracks.GetCount(); i++) {
    CTrack* t = s->m_Tracks.GetValueAt(i);
    // Leaves out the track that exists only to make a song count as already filled.
    if (t->m_nNumber == nLeftOut) continue;
    char buf[200];
    std::snprintf(buf, sizeof buf, "track %d ch %d vol %d pan %d patch %d/%d/%d mute %d clips %d\n", t->m_nNumber,
                  t->m_nChannel, t->m_nVolume, t->m_nPan, t->m_nBankSelMethod, t->m_nBank, t->m_nPatch, t->m_bMute,
                  t->GetClipCount());
    out += buf;
    for (int c = 0; c < t->GetClipCount(); c++) {
      CStream* clip = t->GetClip(c);
      // The capacity is listed so that the two ways of filling a clip must also agree on the room
      // they reserve, not just on the events.
      out += "clip start " + std::to_string(clip->GetStart()) + " capacity " + std::to_string(clip->GetCapacity()) + "\n";
      for (int j = 0; j < clip->GetEventCount(); j++) {
        const CEvent* e = clip->GetEventRef(j);
        out += std::to_string(e->GetKind()) + "@" + std::to_string(e->GetTime()) + ":";
        // Text records are written out as text and system exclusive data as its length. The rest
        // show bytes 4 to 11, which covers the note duration and any value completed later.
        if (e->HasPayload() && e->GetType() != CEvent::SysxData)
          out += e->GetText() ? e->GetText() : "";
        else if (e->GetType() == CEvent::SysxData)
          out += std::to_string(e->GetSysxDataLength());
        else
          for (int k = 4; k < 12; k++) out += std::to_string(e->GetByte(k)) + " ";
        out += "\n";
      }
    }
  }
  return out + "comments " + s->m_strComments + "\n";
}

}  // namespace

// A new song's clips gather their records and take them at a chunk's end;
// a song that already has tracks is added to record by record. Both give
// the same tracks, records and capacities.
TEST_F(MidiFileRead, GatheredClipsEqualClipsFilledRecordByRecord) {
  // The fixed seed gives the same files on each run, so the file number in a failure message can
  // be reached again.
  std::mt19937 rng(18);
  for (int i = 0; i < 300; i++) {
    const Bytes file = RandomFile(rng);
    CSeq* fresh = Read(file);
    CSeq* held = CSeq::Create();
    m_Songs.push_back(held);
    // One track is enough to send the reader down the record-by-record path. Number 900 lies far
    // above those the file's tracks take.
    ASSERT_NE(CTrack::Create(held, 900), nullptr);
    ASSERT_EQ(ReadInto(held, file), 12);
    ASSERT_EQ(DescribeTracks(fresh, 900), DescribeTracks(held, 900)) << "file " << i << ": " << Hex(file);
  }
}

TEST_F(MidiFileRead, OptionsReadOnceAndHeldInRange) {
  struct Case {
    // The profile counts tracks from 1 and the option from 0, so 4 gives 3. Values below 1 are
    // held at index 0 and those above 256 at 255.
    int value, index;
  } cases[] = {{4, 3}, {1, 0}, {0, 0}, {-5, 0}, {300, 255}, {256, 255}};
  for (const Case& c : cases) {
    SetOption("LyricTrack", c.value);
    SeqLoadMidiFileOptions();
    EXPECT_EQ(SeqGetMidiFileOptions().nLyricTrack, c.index) << c.value;
  }
  // Any value other than 0 turns the option on.
  SetOption("GeneralMidiSMFs", -1);
  SeqLoadMidiFileOptions();
  EXPECT_TRUE(SeqGetMidiFileOptions().bGeneralMidiSMFs);
  // A change after the first read waits for the next start.
  WritePrivateProfileString("Options", "GeneralMidiSMFs", "0", "VNXSEQ.INI");
  SeqLoadMidiFileOptions();
  EXPECT_TRUE(SeqGetMidiFileOptions().bGeneralMidiSMFs);
}

TEST(MidiFileReset, RecognisesTheFourMessagesExactly) {
  CSeq* s = CSeq::Create();
  struct Case {
    Bytes data;
    bool reset;
    const char* name;
  } cases[] = {
      {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, true, "Turn General MIDI System On"},
      {{0xF0, 0x7E, 0x10, 0x09, 0x01, 0xF7}, false, ""},
      {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}, true, "GS Reset"},
      {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7, 0x00}, false, ""},
      {{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}, true, "XG Reset"},
      {{0xF0, 0x41, 0x10, 0x42, 0x12, 0x00, 0x00, 0x7F, 0x00, 0x01, 0xF7}, true, "System Mode Set"},
  };
  int n = 0;
  for (const Case& c : cases) {
    CSysxBank* b = CSysxBank::Create(s, n++);
    ASSERT_NE(b, nullptr);
    b->AppendData(c.data.data(), (DWORD)c.data.size());
    // With FALSE the function only answers, and the name must stay empty. This has to run before
    // the call with TRUE, which names the bank.
    EXPECT_EQ(SeqIsResetBank(b, FALSE), c.reset);
    EXPECT_EQ(b->GetName(), "");
    EXPECT_EQ(SeqIsResetBank(b, TRUE), c.reset);
    EXPECT_EQ(b->GetName(), c.name);
  }
  EXPECT_FALSE(SeqIsResetBank(nullptr, TRUE));
  EXPECT_EQ(SeqFindSysxBank(s->m_SysxBanks, 3), s->m_SysxBanks.GetValueAt(3));
  // The six cases took numbers 0 to 5, so 3 is found by its number and 99 gives null.
  EXPECT_EQ(SeqFindSysxBank(s->m_SysxBanks, 99), nullptr);
  CSeq::Destroy(s);
}

TEST(MidiFileLoad, SongLoadAndSaveHandOverToTheMidiFileCode) {
  Track t;
  t.Ev(0, {0x90, 60, 1}).Ev(1, {0x80, 60, 0}).End();
  // Covers a plain file of format 1 and a RIFF file of format 0, so the container and the format
  // code both differ between the passes.
  for (const Bytes& b : {File(1, 120, {t}), Riff(File(0, 120, {t}))}) {
    CMemFile f;
    f.Write(b.data(), (UINT)b.size());
    f.SeekToBegin();
    CSeq* s = CSeq::Create();
    EXPECT_EQ(s->Load(f, nullptr), 12);
    // Save picks the container from this code, so a song read from a RIFF file is written as one
    // again.
    EXPECT_EQ(s->m_nFileFormat, b[0] == 'R' ? 4 : 3);
    CMemFile out;
    EXPECT_EQ(s->Save(out), 12);
    BYTE head[4] = {};
    out.SeekToBegin();
    out.Read(head, 4);
    EXPECT_EQ(std::string(head, head + 4), b[0] == 'R' ? "RIFF" : "MThd");
    CSeq::Destroy(s);
  }
}
