// Chunk bodies read from hand-made files, one rule each.
#include <gtest/gtest.h>

#include "CAudEvent.h"
#include "CEvent.h"
#include "CMarkerList.h"
#include "CMemFile.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CSysxBank.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "SeqEngine.h"
#include "SongFile.h"
#include "SongFileTestSupport.h"
#include "StandInSongEngine.h"

using namespace songtest;

namespace {

// Each test starts with a fresh engine state and an empty song. Load puts the header and the end
// byte around the given chunks, so a test spells out only what it is about. TearDown destroys the
// song first and resets the global state after it.
struct SongChunks : ::testing::Test {
  CSeq* song = nullptr;
  void SetUp() override {
    g_SeqEngine = SeqEngineState();
    song = CSeq::Create();
  }
  void TearDown() override {
    CSeq::Destroy(song);
    g_SeqEngine = SeqEngineState();
  }
  int Load(const std::string& chunks) { return LoadFromBytes(song, Header() + chunks + End()); }
};

// Chunk 36 for a track with the given split and clef bytes and port.
std::string TrackChunk(int nTrack, BYTE split, BYTE clef, BYTE port) {
  // The name is a length byte and its letters. The literal is split after "\x03" because a, b and
  // c are hex digits and would otherwise be taken into the escape.
  std::string b = U16(nTrack) + std::string("\x03" "abc", 4) + U16(0xFFFF) + U16(0xFFFF) + U16(0xFFFF) + U16(0xFFFF) +
                  std::string(2, '\0') + U32(0);
  b += (char)split;
  b += (char)clef;
  b += std::string("\0", 1);
  b += (char)port;
  b += std::string("\x00\x00\x00", 3);
  return Chunk(36, b);
}

}  // namespace

// The clef byte is signed: 0xFE gives -2 and 0x81 gives -127. With a split, the split point goes
// to the upper 32 bits and the lower half is -127, whatever clef 3 would have meant. A negative
// port goes no lower than minus the number of audio outputs: 0xF8 is -8 and becomes -4 with four
// outputs, and 0xFF is -1 and becomes 0 with none.
TEST_F(SongChunks, TrackChunkStaffAndPortRules) {
  struct Case {
    BYTE split, clef, port;
    int audioOutputs;
    LONGLONG wantClef;
    int wantPort;
  } cases[] = {
      {0, 0xFE, 0, 0, -2, 0},
      {60, 3, 0, 0, ((LONGLONG)60 << 32) | 0xFFFFFF81u, 0},
      {0, 0x81, 0, 0, -127, 0},
      {0, 0, 0xFF, 4, 0, -1},
      {0, 0, 0xFF, 0, 0, 0},
      {0, 0, 0xF8, 4, 0, -4},
  };
  for (const Case& c : cases) {
    CSeq* s = CSeq::Create();
    // The output count has to be in place before the load, since the port is settled while the
    // chunk is read.
    CStandInSongEngine engine;
    engine.state.nAudioOutputs = c.audioOutputs;
    ASSERT_EQ(LoadFromBytes(s, Header() + TrackChunk(7, c.split, c.clef, c.port) + End()), SEQFILE_SUCCESS);
    CTrack* t = s->GetTrack(7);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nClef, c.wantClef) << (int)c.split << " " << (int)c.clef;
    EXPECT_EQ(t->m_nPort, c.wantPort) << (int)c.port << " with " << c.audioOutputs;
    EXPECT_EQ(t->m_strName, "abc");
    CSeq::Destroy(s);
  }
}

TEST_F(SongChunks, OldTrackChunks) {
  // Two length-prefixed names are followed by five setting bytes. In the last byte of track 1,
  // 0x12, two bits are set, and mute and archive both come out on. Track 7 has no chunk 1 of its
  // own; the setting chunks alone bring it into being.
  ASSERT_EQ(Load(Chunk(1, U16(1) + "\x05Piano\x04Left" + std::string("\x02\x00\x00\x01\x12", 5)) +
                 Chunk(1, U16(2) + std::string("\x00", 1) + "\x04Left" + std::string("\x00\x00\x00\x00\x00", 5)) +
                 Chunk(9, U16(7) + U16(32767)) + Chunk(27, U16(7) + U32(40000)) + Chunk(12, U16(7) + U16(3)) +
                 Chunk(12, U16(7) + U16(5)) + Chunk(19, U16(7) + U16(90) + U16(30))),
            SEQFILE_SUCCESS);
  // Two names are joined with a bar between them; for track 2 the first is empty, so the second
  // stands alone without a bar.
  EXPECT_EQ(song->GetTrack(1)->m_strName, "Piano | Left");
  EXPECT_EQ(song->GetTrack(1)->m_nChannel, 2);
  EXPECT_EQ(song->GetTrack(1)->m_nPort, 1);
  EXPECT_TRUE(song->GetTrack(1)->m_bMute);
  EXPECT_TRUE(song->GetTrack(1)->m_bArchive);
  EXPECT_EQ(song->GetTrack(2)->m_strName, "Left");
  CTrack* t7 = song->GetTrack(7);
  // Chunk 9 has 16 bits for this value and gave 32767; the 32-bit value of chunk 27, read later,
  // replaces it.
  EXPECT_EQ(t7->m_nTimePlus, 40000);
  EXPECT_EQ(t7->m_nVolume, 90);
  EXPECT_EQ(t7->m_nPan, 30);
}

TEST_F(SongChunks, RepeatCountsBecomeLinkedCopies) {
  // A clip ending in measure 4 of 4/4 at the default timebase 120, in a
  // song whose last event is in measure 10.
  auto file = [](int count) {
    // A measure is 4 * 120 = 480 ticks. The second note starts at 3 * 480 + 10 = 1450 and lasts
    // 0x78 = 120, so the clip ends at 1570, inside measure 4, and a copy can follow every 1920
    // ticks.
    std::string clip = U16(1) + std::string("\0", 1) + U32(2) + U32(0x90000000u) + std::string("\x3C\x40\x78\x00", 4) +
                       U32(0x90000000u | (3 * 480 + 10)) + std::string("\x3C\x40\x78\x00", 4);
    std::string late = U16(2) + std::string("\0", 1) + U32(1) + U32(0x90000000u | (9 * 480)) +
                       std::string("\x3C\x40\x78\x00", 4);
    // The count chunk names only the track, and comes after the clips it applies to.
    return Chunk(45, clip) + Chunk(45, late) + Chunk(12, U16(1) + U16(count));
  };
  struct Case {
    // The count includes the original clip: 1 adds nothing, and 3 gives clips at 0, 1920 and 3840.
    // Both 100 and 9999 stop at 63 clips, but only 100 is reported as truncated.
    int count, clips, result;
  } cases[] = {{9999, 63, SEQFILE_SUCCESS}, {100, 63, SEQFILE_REPEATS_TRUNCATED}, {3, 3, SEQFILE_SUCCESS},
               {1, 1, SEQFILE_SUCCESS}};
  for (const Case& c : cases) {
    CSeq* s = CSeq::Create();
    EXPECT_EQ(LoadFromBytes(s, Header() + file(c.count) + End()), c.result) << c.count;
    CTrack* t = s->GetTrack(1);
    ASSERT_EQ(t->GetClipCount(), c.clips) << c.count;
    for (int i = 1; i < c.clips; i++) {
      EXPECT_TRUE(t->GetClip(i)->IsLinkedTo(t->GetClip(0)));
      EXPECT_EQ(t->GetClip(i)->GetStartTime(), i * 4 * 480);
    }
    CSeq::Destroy(s);
  }
}

TEST_F(SongChunks, OldWaveLevelsMoveToTheCurrentScale) {
  // Volume and velocity offset belong to the track, the level to the event. The lowest levels end
  // at 0 instead of going negative, as 3 does; level 100 on a track with volume 64 and offset 10
  // becomes 82.
  struct Case {
    int volume, velPlus, level, want;
  } cases[] = {{-1, 0, 127, 111}, {-1, 0, 3, 0}, {64, 10, 100, 82}};
  for (const Case& c : cases) {
    CSeq* s = CSeq::Create();
    CTrack* t = nullptr;
    s->FindOrCreateTrack(1, &t, TRUE);
    t->SetVolume(c.volume);
    t->SetVelPlus(c.velPlus);
    CStream* clip = CStream::Create(t, 0, TRUE);
    CEvent e;
    e.Init(CEvent::Audio, 0);
    e.SetWaveLevel(c.level);
    // Makes sure the event holds the old level as given, so that the change seen below is the work
    // of the conversion alone.
    ASSERT_EQ(e.GetWaveLevel(), c.level);
    clip->InsertEvent(0, e);
    int r = SEQFILE_SUCCESS;
    s->FixAudioLevelsAfterLoad(r);
    EXPECT_EQ(clip->GetEventRef(0)->GetWaveLevel(), c.want) << c.level;
    // The track ends at 127 in each case, from -1 as well as from 64.
    EXPECT_EQ(t->m_nVolume, 127);
    CSeq::Destroy(s);
  }
}

TEST_F(SongChunks, BankChunksOfEveryForm) {
  const std::string data("\xF0\x7E\x7F\x09\x01\xF7", 6);
  // The three forms differ in their heads: chunks 44 and 20 have a 16-bit bank number and a 32-bit
  // length, chunk 6 an 8-bit number and a 16-bit length. The byte before the data or name is the
  // name's length.
  ASSERT_EQ(Load(Chunk(44, U16(3) + U32(0) + U16(0) + std::string("\x00\x00", 2)) +
                 Chunk(20, U16(4) + U32(6) + std::string("\x31\x02", 2) + "ab" + data) +
                 Chunk(6, std::string("\x05", 1) + U16(6) + std::string("\x01\x00", 2) + data)),
            SEQFILE_SUCCESS);
  EXPECT_FALSE(song->m_SysxBanks.Lookup(3));  // stored without data
  CSysxBank* b = nullptr;
  ASSERT_TRUE(song->m_SysxBanks.Lookup(4, &b));
  // Chunk 20 packs two settings into one byte: 0x31 gives port 3 from its upper half and the send
  // flag from its lowest bit.
  EXPECT_EQ(b->GetPort(), 3);
  EXPECT_TRUE(b->GetSendWithSong());
  EXPECT_EQ(b->GetName(), "ab");
  ASSERT_TRUE(song->m_SysxBanks.Lookup(5, &b));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->GetData()), b->GetLength()), data);
  // Bank number 0x40, that is 64, is refused with a general error, unlike the numbers 3 to 5
  // above.
  EXPECT_EQ(Load(Chunk(6, std::string("\x40", 1) + U16(6) + std::string("\x01\x00", 2) + data)),
            SEQFILE_GENERAL_ERROR);
}

// A file merged into a song that holds a bank of the same number: the
// file's bank replaces it only once read whole; a damaged one (its bytes not
// framed as system-exclusive data) leaves the song's bank as it was.
TEST_F(SongChunks, AMergedBankReplacesTheSongsOnlyWhenReadWhole) {
  // The second lacks the opening 0xF0, the third the closing 0xF7; each fault alone must be enough
  // to reject the data.
  const std::string good("\xF0\x41\x10\xF7", 4), damaged("\x41\x10\x42\xF7", 4), open("\xF0\x41\x10\x42", 4);
  auto forms = [](const std::string& data) {
    const DWORD n = (DWORD)data.size();
    return std::vector<std::string>{
        Chunk(44, U16(5) + U32(n) + U16(1) + std::string("\x01\x03", 2) + "new" + data),
        Chunk(20, U16(5) + U32(n) + std::string("\x11\x03", 2) + "new" + data),
        Chunk(6, std::string("\x05", 1) + U16((int)n) + std::string("\x01\x03", 2) + "new" + data),
    };
  };
  const std::string oldData("\xF0\x7E\x7F\xF7", 4);
  for (const std::string* data : {&good, &damaged, &open}) {
    // Compares addresses, not contents: the loop runs over pointers to the three strings.
    const bool whole = data == &good;
    for (const std::string& chunk : forms(*data)) {
      SCOPED_TRACE(::testing::Message() << "chunk " << (int)(BYTE)chunk[0] << (whole ? " whole" : " damaged"));
      // Loading merges into the song, so each form needs a new one that holds just the old bank.
      // It goes into the fixture's member, where TearDown destroys the last.
      CSeq::Destroy(song);
      song = CSeq::Create();
      CSysxBank* old = CSysxBank::Create(song, 5);
      ASSERT_NE(old, nullptr);
      old->SetName("old");
      old->SetPort(2);
      ASSERT_TRUE(old->AppendData(reinterpret_cast<const BYTE*>(oldData.data()), (DWORD)oldData.size()));
      const std::string file = Header() + chunk + End();
      CMemFile f(reinterpret_cast<BYTE*>(const_cast<char*>(file.data())), (UINT)file.size());
      SeqSongLoadReport report;
      const int r = song->Load(f, nullptr, &report);
      f.Detach();
      CSysxBank* b = nullptr;
      ASSERT_TRUE(song->m_SysxBanks.Lookup(5, &b));
      // A count of 1 shows that the file's bank was neither added beside the old one nor left
      // behind half read.
      ASSERT_EQ(song->m_SysxBanks.GetCount(), 1);
      if (whole) {
        EXPECT_EQ(r, SEQFILE_SUCCESS);
        EXPECT_EQ(b->GetName(), "new");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->GetData()), b->GetLength()), good);
        EXPECT_EQ(report.replacedBanks, std::vector<int>{5});
      } else {
        EXPECT_EQ(r, SEQFILE_READ_ERROR);
        // The very same object, not a copy put back. It is compared only in this branch, since a
        // replaced bank may no longer exist.
        EXPECT_EQ(b, old);
        EXPECT_EQ(b->GetName(), "old");
        EXPECT_EQ(b->GetPort(), 2);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->GetData()), b->GetLength()), oldData);
        EXPECT_TRUE(report.replacedBanks.empty());
      }
    }
  }
}

TEST_F(SongChunks, MapChunks) {
  // The old tempo is in whole beats, so 120 is stored as 12000 hundredths. SMPTE format 26 in the
  // file becomes 3 in the map, while the offset of 5 is taken as it is.
  ASSERT_EQ(Load(Chunk(4, U16(1) + U32(0) + U32(0) + U16(120) + std::string(8, '\0')) + Chunk(11, U16(26) + U32(5)) +
                 Chunk(23, U16(1) + U16(3) + std::string("\x03\x02\x00", 3))),
            SEQFILE_SUCCESS);
  EXPECT_EQ(song->GetTempoMap()->GetEntry(0)->nTempo, 12000u);
  EXPECT_EQ(song->GetTempoMap()->GetSmpteFormat(), 3);
  EXPECT_EQ(song->GetTempoMap()->GetSmpteOffset(), 5);
  CMeterKeyMap* mk = song->GetMeterKeyMap();
  // The file's only entry is for measure 3; entry 0 is the 4-beat default that keeps the start of
  // the song covered.
  ASSERT_EQ(mk->GetCount(), 2);
  EXPECT_EQ(mk->GetEntry(0)->nBeats, 4);
  EXPECT_EQ(mk->GetEntry(1)->nMeasure, 3);
  // An old file's key from its song record reaches the old meter entries.
  std::string vars(89, '\0');
  // The key is converted, not copied: 7 in the song record comes out as 1 in the entry. The record
  // comes before the meter chunk, whose entry for measure 1 takes the place of the default, hence
  // 3 beats.
  vars[12] = 7;
  CSeq* s = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(s, Header() + Chunk(3, vars) + Chunk(5, U16(1) + U32(0) + U16(1) + std::string("\x03\x02", 2) +
                                                                  U32(0)) + End()),
            SEQFILE_SUCCESS);
  EXPECT_EQ(s->GetMeterKeyMap()->GetEntry(0)->nKey, 1);
  EXPECT_EQ(s->GetMeterKeyMap()->GetEntry(0)->nBeats, 3);
  CSeq::Destroy(s);
}

TEST_F(SongChunks, TablatureWordsReachNotesOnly) {
  // A store of a controller and a note; words for index 0 (the controller),
  // 1 (the note) and 9 (beyond the store).
  std::string clip = U16(1) + U32(0) + U32(77) + U32(1) + std::string("\0", 1) + U32(0xFFFFFFFFu) +
                     std::string(16, '\0') + U32(2) + U32(0xB0000000u) + std::string("\x07\x64", 2) +
                     U32(0x90000000u | 10) + std::string("\x3C\x40\x78\x00", 4);
  // The store's number, 77, and a count come first, then an index and a 16-bit word for each
  // event.
  std::string words = U32(77) + U32(3) + U32(0) + U16(0x25) + U32(1) + U16(0x43) + U32(9) + U16(0x21);
  // The second chunk 71 names store 5, which this file does not have; it is passed over and the
  // load still succeeds.
  ASSERT_EQ(Load(Chunk(49, clip) + Chunk(71, words) + Chunk(71, U32(5) + U32(1) + U32(0) + U16(1))), SEQFILE_SUCCESS);
  CStream* c = song->GetTrack(1)->GetClip(0);
  ASSERT_EQ(c->GetEventCount(), 2);
  // The controller keeps its value of 0x64 = 100, so its word was not written over it. The note's
  // word 0x43 is taken apart into string 3 and attribute 2.
  EXPECT_EQ(c->GetEventRef(0)->GetCtrlValue(), 100);
  EXPECT_EQ(c->GetEventRef(1)->GetTabString(), 3);
  EXPECT_EQ(c->GetEventRef(1)->GetTabAttr(), 2);
}

TEST_F(SongChunks, SongVariablesRecord) {
  // Clock 9 is no known value and falls back to the internal clock. Byte 77 switches sending on
  // with 0xFF and off with 0xFE, and 0 leaves the song's setting alone. A kind mask of 0 gives the
  // default 0x5B; any other is used as it stands.
  struct Case {
    BYTE clock, byte77;
    WORD kindMask;
    int wantClock;
    LONG wantSendClock;
    DWORD wantKindMask;
  } cases[] = {
      {2, 0x00, 0, CSeq::ClockInternal, 0, 0x5B},
      {1, 0xFF, 0x13, CSeq::ClockMidi, 1, 0x13},
      {3, 0xFE, 0, CSeq::ClockSmpte, 0, 0x5B},
      {4, 0x00, 0, CSeq::ClockAudio, 1, 0x5B},
      {9, 0x00, 0, CSeq::ClockInternal, 0, 0x5B},
  };
  for (const Case& c : cases) {
    CSeq* s = CSeq::Create();
    // In the clock 4 case the flag starts as 1 and has to survive; for 0xFF it starts as 0, so the
    // 1 expected there can only come from the file.
    s->m_MidiOut.bSendClock = c.wantSendClock && c.byte77 == 0;  // kept when byte 77 says nothing
    std::string vars(89, '\0');
    vars[13] = (char)c.clock;
    vars[77] = (char)c.byte77;
    vars[38] = (char)(c.kindMask & 0xFF);
    ASSERT_EQ(LoadFromBytes(s, Header() + Chunk(3, vars) + End()), SEQFILE_SUCCESS);
    EXPECT_EQ(s->m_eClock, c.wantClock) << (int)c.clock;
    EXPECT_EQ(s->m_MidiOut.bSendClock, c.wantSendClock) << (int)c.byte77;
    EXPECT_EQ(s->m_InputFilter.dwKindMask, c.wantKindMask);
    CSeq::Destroy(s);
  }
}

TEST_F(SongChunks, NamedBlocksAndRecordsPassedOver) {
  auto named = [](const char* name, const std::string& data) {
    std::string n(name);
    n.resize(32, '\0');
    return Chunk(26, n + data);
  };
  // An unknown record kind is passed over by its length; the next is read.
  std::string clip = U16(1) + std::string("\0", 1) + U32(2) + U32(0x09000000u) + U32(3) + "abc" +
                     U32(0x90000000u | 5) + std::string("\x3C\x40\x78\x00", 4);
  // The event count of 2 includes the unknown record, whose own length of 3 covers "abc";
  // misjudging it would put the reader out of step with the note behind it.
  ASSERT_EQ(Load(named("Copyright", "") + named("FILESTATS", "") + Chunk(45, clip)), SEQFILE_SUCCESS);
  EXPECT_EQ(song->m_strCopyright, "");
  // The FILESTATS block is recognised and dropped, not kept as an unknown bag.
  EXPECT_EQ(song->m_Bags.GetSize(), 0);
  ASSERT_EQ(song->GetTrack(1)->GetClip(0)->GetEventCount(), 1);
  // The clip starts at its first stored event, the note at 5; the skipped record has no say in it.
  EXPECT_EQ(song->GetTrack(1)->GetClip(0)->GetStartTime(), 5);
}

TEST_F(SongChunks, WritersLayOutTitleAndMarkers) {
  CSeq* s = CSeq::Create();
  s->m_strTitle = "Song";
  CMarkerEntry m;
  s->GetMarkers()->SetTime(m, 480);
  m.strName = "Intro";
  s->GetMarkers()->Add(m);
  std::string bytes = SaveToBytes(s);
  std::string title("Title");
  title.resize(32, '\0');
  // The search is for the whole chunk, head included, so a wrong length or a terminator after
  // "Song" would also fail.
  EXPECT_NE(bytes.find(Chunk(26, title + "Song")), std::string::npos);
  // One marker: a count of 1, a zero word, the time 480, a zero double word and the name behind
  // its length byte.
  EXPECT_NE(bytes.find(Chunk(21, U32(1) + U16(0) + U32(480) + U32(0) + "\x05Intro")), std::string::npos);
  CSeq::Destroy(s);
}
