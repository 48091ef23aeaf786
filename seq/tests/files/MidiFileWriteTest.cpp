/*
 * Checks the MIDI file writer by its exact bytes. Most tests fill the fixture's song, write it in
 * memory through Save and compare the hex of one track chunk; others read the bytes back with Load
 * or save to a real file. Format codes 2 and 3 are formats 0 and 1, and 4 and 5 are the same in a
 * RIFF wrapper; result 12 is success. Unless a test changes the timebase or the meter, a beat is
 * 120 ticks and a measure 480.
 */
#include <gtest/gtest.h>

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
#include "win32/testsupport/TestEnv.h"

using namespace smftest;

namespace {

// b4 and b5 are the two data bytes: key and velocity, controller and value, or the program or bank
// number in b4 alone. dur is used only for note kinds, 0x90 to 0x9F, and ignored for the rest.
CEvent Ev(int kind, DWORD t, int b4 = 0, int b5 = 0, int dur = 0) {
  CEvent e;
  e.SetByte(0, (BYTE)kind);
  e.SetTime(t);
  e.SetByte(4, (BYTE)b4);
  e.SetByte(5, (BYTE)b5);
  if ((kind & 0xF0) == 0x90) e.SetNoteDuration((WORD)dur);
  return e;
}

CEvent TextEv(int type, DWORD t, const char* psz) {
  CEvent e;
  e.InitText(type, psz);
  e.SetTime(t);
  return e;
}

// The bodies of the MTrk chunks of a written file.
std::vector<Bytes> Chunks(const Bytes& f) {
  std::vector<Bytes> v;
  // The header chunk takes 14 bytes: id, length and three 16-bit fields. A RIFF file has 20 more
  // bytes in front, so it can't be passed here.
  size_t i = 14;
  while (i + 8 <= f.size()) {
    uint32_t n = (uint32_t)f[i + 4] << 24 | (uint32_t)f[i + 5] << 16 | (uint32_t)f[i + 6] << 8 | f[i + 7];
    v.emplace_back(f.begin() + (long)i + 8, f.begin() + (long)(i + 8 + n));
    i += 8 + n;
  }
  return v;
}

class MidiFileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    // Options live in an INI file that outlasts a test, so they are cleared both before and after
    // each one.
    ResetOptions();
    song = CSeq::Create();
  }
  void TearDown() override {
    CSeq::Destroy(song);
    ResetOptions();
  }
  // Bank 0: General MIDI system on, sent with the song.
  CSysxBank* AddGmResetBank() {
    CSysxBank* b = CSysxBank::Create(song, 0);
    const BYTE gm[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    b->AppendData(gm, sizeof gm);
    b->SetSendWithSong(TRUE);
    return b;
  }
  // With channel -1 an event keeps the channel of its kind byte, so 0xC3 is written as C3.
  CStream* AddTrack(int number, int channel = -1) {
    CTrack* t = CTrack::Create(song, number);
    t->m_nChannel = channel;
    t->m_nPort = -1;
    return CStream::Create(t, 0, TRUE);
  }
  // Hex of the body of track chunk n (0 the conductor) of a format 1 file.
  std::string TrackHex(int n, int* pResult = nullptr) {
    Bytes f = Save(song, 3, pResult);
    std::vector<Bytes> c = Chunks(f);
    // A chunk that is not there gives an empty string, so a failed save shows up as a mismatch,
    // not as a read past the end.
    return n < (int)c.size() ? Hex(c[(size_t)n]) : "";
  }
  CSeq* song = nullptr;
};

// The track chunk's own header: an empty name.
const std::string kNameless = "00 FF 03 00";
const std::string kEnd = "00 FF 2F 00";

}  // namespace

// Note offs are written as note on with velocity 0, so running status lets one 90 serve all four
// events. Both notes end at tick 10, and key 62 (3E) leaves the heap before 60 (3C), although 60
// started first.
TEST_F(MidiFileWrite, NoteOffsOfTheSameTimeComeOutOfTheHeap) {
  CStream* c = AddTrack(1);
  c->AddEvent(Ev(0x90, 0, 60, 100, 10));
  c->AddEvent(Ev(0x90, 0, 62, 90, 10));
  EXPECT_EQ(TrackHex(1), kNameless + " 00 90 3C 64 00 3E 5A 0A 3E 00 00 3C 00 " + kEnd);
}

// Three things meet at tick 10: the off of 60, the start of 62 and the lyric, which comes last
// although it was added before the note. The meta event ends running status, so the next note off
// needs its 90 again. A lyric without a hyphen gets a trailing space.
TEST_F(MidiFileWrite, NoteOffBeforeANewNoteAndLyricAfterIt) {
  CStream* c = AddTrack(1);
  c->AddEvent(Ev(0x90, 0, 60, 100, 10));
  c->AddEvent(TextEv(CEvent::Lyric, 10, "la"));
  c->AddEvent(Ev(0x90, 10, 62, 100, 5));
  EXPECT_EQ(TrackHex(1), kNameless + " 00 90 3C 64 0A 3C 00 00 3E 64 00 FF 05 03 6C 61 20 05 90 3E 00 " + kEnd);
}

TEST_F(MidiFileWrite, ConductorMapsAndTexts) {
  CMeterKeyMap* mk = song->GetMeterKeyMap();
  CMeterEntry e = *mk->GetEntry(0);
  // Measures count from 1, so measure 9 starts after eight measures of 480 ticks, at 3840, written
  // as 9E 00. Measure 11 is 960 ticks later, 87 40.
  e.nMeasure = 9;
  e.nKey = 2;
  ASSERT_TRUE(mk->Insert(e));
  e.nMeasure = 11;
  e.nBeats = 6;
  e.nBeatExp = 3;
  ASSERT_TRUE(mk->Insert(e));
  // Tempo is in hundredths of a beat per minute: 12000 is 120.00, or 500,000 microseconds per
  // beat, 07 A1 20.
  CTempoEntry te{0, 12000, 0};
  ASSERT_TRUE(song->GetTempoMap()->Insert(te));
  std::string h = TrackHex(0);
  // 4/4 and C major at 0; only the key at measure 9 (tick 3840); 6/8 at 4800.
  EXPECT_NE(h.find("00 FF 58 04 04 02 18 08 00 FF 59 02 00 00 00 FF 51 03 07 A1 20"), std::string::npos) << h;
  EXPECT_NE(h.find("9E 00 FF 59 02 02 00 87 40 FF 58 04 06 03 0C 08"), std::string::npos) << h;
  // The first meter event after the new key must be the one at measure 11, which proves that the
  // unchanged 4/4 was not repeated at measure 9. The 6 skips the text "87 40 ".
  EXPECT_EQ(h.find("FF 58", h.find("59 02 02")), h.find("87 40 FF 58") + 6);
}

// Keeping just the low 24 bits of 20,000,000 would give 31 2D 00, a much faster tempo, so the
// largest value is expected instead.
TEST_F(MidiFileWrite, SlowestTempoIsClampedToTheField) {
  CTempoMap* tm = song->GetTempoMap();
  tm->GetEntry(0)->nTempo = 300;  // 3.00 BPM needs 20,000,000 us: more than 24 bits
  std::string h = TrackHex(0);
  EXPECT_NE(h.find("FF 51 03 FF FF FF"), std::string::npos) << h;
}

TEST_F(MidiFileWrite, RpnTextAndUnwritableKinds) {
  CStream* c = AddTrack(1);
  CEvent rpn;
  rpn.SetByte(0, 0x60);
  rpn.SetTime(0);
  rpn.SetCtrlNum(0);
  // The value has 14 bits: 2 * 128 is 2 in controller 6 and 0 in controller 38, after controllers
  // 101 and 100 have selected the parameter.
  rpn.SetCtrlValue(2 * 128);
  c->AddEvent(rpn);
  c->AddEvent(TextEv(CEvent::Text, 5, ""));
  CEvent hp;
  hp.SetByte(0, CEvent::Hairpin);
  hp.SetTime(7);
  c->AddEvent(hp);
  c->AddEvent(Ev(0xF0, 8, 42));  // a bank the song does not hold
  CEvent patch = Ev(0xC3, 9, 5);
  patch.SetBank(0xFFFF);  // no bank: the program change alone
  c->AddEvent(patch);
  // The hairpin and the missing bank leave no bytes, and their time is not lost: the program
  // change at 9 has delta 4, counted from the text at 5, the last event written. The empty text is
  // still written, with length 0.
  EXPECT_EQ(TrackHex(1), kNameless + " 00 B0 65 00 00 64 00 00 06 02 00 26 00 05 FF 01 00 04 C3 05 " + kEnd);
}

TEST_F(MidiFileWrite, BanksAndPortMetaEvents) {
  CSysxBank* b = CSysxBank::Create(song, 0);
  const BYTE two[] = {0xF0, 0x41, 0x01, 0xF7, 0xF0, 0x43, 0x02, 0xF7};
  b->AppendData(two, sizeof two);
  b->SetPort(2);
  CSysxBank* bad = CSysxBank::Create(song, 1);
  // Data without a leading F0 holds no message to write, but the port events before and after the
  // bank still appear, here with port 0.
  const BYTE nof0[] = {0x41, 0x10, 0xF7};
  bad->AppendData(nof0, sizeof nof0);
  CStream* c = AddTrack(1);
  c->AddEvent(Ev(0xF0, 0, 0));
  c->AddEvent(Ev(0xF0, 4, 1));
  EXPECT_EQ(TrackHex(1), kNameless + " 00 FF 21 01 02 00 F0 03 41 01 F7 00 F0 03 43 02 F7 00 FF 21 01 02" +
                             " 04 FF 21 01 00 00 FF 21 01 00 " + kEnd);
  SetOption("UseCableMetaEvents", 0);
  EXPECT_EQ(TrackHex(1).find("FF 21"), std::string::npos);
  Bytes all = Save(song, 3);
  EXPECT_EQ(Hex(all).find("FF 21"), std::string::npos);
}

// A closing hyphen marks a syllable inside a word: it is dropped and no space is added. "lo" ends
// a word and gets the space, and its CR and LF follow as two lyric events of their own.
TEST_F(MidiFileWrite, RolandLyricsSplitIntoSyllablesAndBreaks) {
  CStream* c = AddTrack(1);
  c->AddEvent(TextEv(CEvent::Lyric, 0, "Hel-"));
  c->AddEvent(TextEv(CEvent::Lyric, 1, "lo\r\n"));
  EXPECT_EQ(TrackHex(1), kNameless + " 00 FF 05 03 48 65 6C 01 FF 05 03 6C 6F 20 00 FF 05 01 0D 00 FF 05 01 0A " + kEnd);
}

TEST_F(MidiFileWrite, ManySoundingNotesKeepEveryNoteOff) {
  CStream* c = AddTrack(1);
  // Keys 0 to 127 go on channel 0 and 0 to 71 on channel 1, so no key sounds twice on a channel
  // and each note off has one match. Durations run from 50 to 249, all sounding together until
  // tick 50.
  for (int i = 0; i < 200; i++) c->AddEvent(Ev(0x90 | (i / 128), 0, i % 128, 100, 50 + i));
  Bytes f = Save(song, 3);
  CSeq* back = Load(f, nullptr);
  std::vector<std::string> ev = EventList(back);
  ASSERT_EQ(ev.size(), 200u);
  for (size_t i = 0; i < ev.size(); i++) EXPECT_NE(ev[i].find(" @0 "), std::string::npos) << ev[i];
  CTrack* t = back->GetTrack(0);
  CEvent e;
  t->GetClip(0)->GetEvent(e, 199);
  EXPECT_EQ(e.GetNoteDuration(), 249);
  CSeq::Destroy(back);
}

// The track numbers start at 3 to show that tracks are counted, not numbered: three and the
// conductor make 4. Format 0 has one chunk however many tracks the song holds.
TEST_F(MidiFileWrite, HeaderTrackCounts) {
  for (int i = 3; i <= 5; i++) AddTrack(i)->AddEvent(Ev(0x90, 0, 60, 1, 1));
  Bytes f1 = Save(song, 3), f0 = Save(song, 2);
  EXPECT_EQ(Hex(Bytes(f1.begin(), f1.begin() + 14)), "4D 54 68 64 00 00 00 06 00 01 00 04 00 78");
  EXPECT_EQ(Hex(Bytes(f0.begin(), f0.begin() + 14)), "4D 54 68 64 00 00 00 06 00 00 00 01 00 78");
  EXPECT_EQ(Chunks(f1).size(), 4u);
}

// Format 1 counts its chunks (the tracks and the conductor) in 16 bits: a
// song with one track too many is refused and the file stays as it was;
// format 0 still writes it, and the largest song that fits writes whole.
TEST_F(MidiFileWrite, TracksBeyondTheHeaderCountAreRefused) {
  std::string dir = fmtest::MakeTempDir("smf");
  std::string path = dir + "/song.mid";
  ASSERT_TRUE(fmtest::WriteFile(path, "old contents"));
  // 65534 tracks and the conductor make 65535, the largest 16-bit count. Each note has its own
  // tick, so the order after a merge is plain.
  for (int i = 1; i <= 65534; i++) AddTrack(i)->AddEvent(Ev(0x90, (DWORD)i, 60, 64, 1));
  int res = 0;
  Bytes f1 = Save(song, 3, &res);
  ASSERT_EQ(res, 12);
  EXPECT_EQ(Hex(Bytes(f1.begin() + 10, f1.begin() + 12)), "FF FF");
  EXPECT_EQ(Chunks(f1).size(), 65535u);

  // One more track would need a count of 65536, which is 0 in 16 bits.
  AddTrack(65535)->AddEvent(Ev(0x90, 65535, 61, 64, 1));
  EXPECT_EQ(SeqSaveMidiFileAs(song, path.c_str(), 3), 5);
  EXPECT_EQ(SeqSaveMidiFileAs(song, path.c_str(), 5), 5);  // RIFF format 1
  EXPECT_EQ(fmtest::ReadFile(path), "old contents");
  Bytes f0 = Save(song, 2, &res);
  ASSERT_EQ(res, 12);
  CSeq* back = Load(f0, &res);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(res, 12);
  // All notes are on channel 0, so the format 0 file reads back into a single track holding every
  // one.
  EXPECT_EQ(back->GetTrack(0)->GetEventCount(), 65535);
  CSeq::Destroy(back);
}

TEST_F(MidiFileWrite, SetupMeasuresAfterAResetBank) {
  CSysxBank* b = AddGmResetBank();
  CStream* c = AddTrack(1, 0);
  CTrack* t = c->GetTrack();
  t->m_nPatch = 5;
  t->m_nVolume = 100;
  t->m_nPan = 64;
  c->AddEvent(Ev(0x90, 0, 60, 100, 10));
  CTempoEntry te{960, 12000, 0};
  song->GetTempoMap()->Insert(te);
  CMarkerEntry m;
  m.strName = "A";
  m.nTime = 0;
  song->GetMarkers()->Add(m);
  LONG shift = 0, measures = 0;
  // The bank needs time before the music, so one measure is put in front. Everything moves by its
  // 480 ticks: the tempo at 960 to 1440, the marker at 0 to 480.
  ASSERT_TRUE(SeqComputeMidiFileSetup(song, &shift, &measures));
  EXPECT_EQ(shift, 480);
  EXPECT_EQ(measures, 1);
  CSeq* back = Load(Save(song, 3), nullptr);
  EXPECT_EQ(back->GetTempoMap()->GetEntry(1)->nTick, 1440);
  EXPECT_EQ(back->GetMarkers()->GetTicks(*back->GetMarkers()->GetAt(0)), 480);
  CSeq::Destroy(back);
  // The program change at 120 + 2, volume and pan at 123, notes from 480.
  std::string h = TrackHex(1);
  // 7A is the delta of 122 to the program change. Volume follows at 123 and pan on the same tick;
  // 82 65 is 357, which reaches the first note at 480.
  EXPECT_NE(h.find("7A C0 05 01 B0 07 64 00 0A 40 82 65 90 3C 64"), std::string::npos) << h;
  // 3/4: two measures.
  song->GetMeterKeyMap()->GetEntry(0)->nBeats = 3;
  // The entry was edited in place, so the map has to be recomputed before measure lengths are
  // used. A 3/4 measure is 360 ticks, and two give the 720 below.
  song->GetMeterKeyMap()->Recompute(0);
  ASSERT_TRUE(SeqComputeMidiFileSetup(song, &shift, &measures));
  EXPECT_EQ(shift, 720);
  song->GetMeterKeyMap()->GetEntry(0)->nBeats = 4;
  song->GetMeterKeyMap()->Recompute(0);
  // Not sent with the song and not referenced at 0: no setup.
  b->SetSendWithSong(FALSE);
  EXPECT_FALSE(SeqComputeMidiFileSetup(song, &shift, &measures));
  // Without a setup, patch, volume and pan stand at tick 0 straight after the track name, and the
  // note is not shifted.
  EXPECT_EQ(TrackHex(1).find("00 C0 05 00 B0 07 64 00 0A 40 00 90 3C 64"), kNameless.size() + 1);
  // The bank is sent again, so the option alone accounts for the next FALSE.
  b->SetSendWithSong(TRUE);
  SetOption("GeneralMidiSMFs", 0);
  EXPECT_FALSE(SeqComputeMidiFileSetup(song, &shift, &measures));
}

TEST_F(MidiFileWrite, SetupOfAChannelTenTrackWithABank) {
  AddGmResetBank();
  CStream* c = AddTrack(1, 9);
  CTrack* t = c->GetTrack();
  t->m_nPatch = 0;
  // With method 0, bank 1 is split into controller 0 with value 0 and controller 32 with value 1,
  // both ahead of the program change that they apply to.
  t->m_nBank = 1;
  t->m_nBankSelMethod = 0;
  t->m_nVolume = 90;
  c->AddEvent(Ev(0x90, 0, 36, 100, 10));
  // Beat 2 is tick 120: controllers 0 and 32 at 165 and 166, program at 167, volume at 168.
  EXPECT_NE(TrackHex(1).find("81 25 B9 00 00 01 20 01 01 C9 00 01 B9 07 5A"), std::string::npos) << TrackHex(1);
}

TEST_F(MidiFileWrite, TrackOffsetsAreApplied) {
  // A key out of range moves by an octave: 125 + 5 is 130, written as 118 (76), and 3 - 10 is -7,
  // written as 5. Velocity stops at 1, because 0 would be a note off, and a time before the start
  // becomes 0.
  struct Case {
    int keyPlus, velPlus, timePlus;
    CEvent in;
    std::string expect;
  } cases[] = {
      {5, 0, 0, Ev(0x90, 0, 125, 64, 1), "00 90 76 40"},
      {-10, 0, 0, Ev(0x90, 0, 3, 64, 1), "00 90 05 40"},
      {0, -100, 0, Ev(0x90, 0, 60, 64, 1), "00 90 3C 01"},
      {0, 0, -30, Ev(0xB0, 10, 7, 1), "00 B0 07 01"},
  };
  for (const Case& k : cases) {
    // From the second case on, the last case's track is deleted, so that one set of offsets
    // applies and TrackHex(1) finds the new track.
    CTrack* old = song->GetTrack(1);
    if (old) CTrack::Delete(old);
    CStream* c = AddTrack(1);
    c->GetTrack()->m_nKeyPlus = k.keyPlus;
    c->GetTrack()->m_nVelPlus = k.velPlus;
    c->GetTrack()->m_nTimePlus = k.timePlus;
    c->AddEvent(k.in);
    EXPECT_EQ(TrackHex(1).find(k.expect), kNameless.size() + 1) << k.expect << " in " << TrackHex(1);
  }
}

TEST_F(MidiFileWrite, RiffPadsAnOddDataChunk) {
  CStream* c = AddTrack(1);
  c->AddEvent(Ev(0x90, 0, 60, 64, 1));
  song->m_strTitle = "x";  // makes the inner file's length odd
  int res = 0;
  Bytes smf = Save(song, 3, &res);
  ASSERT_EQ(smf.size() % 2, 1u);
  Bytes riff = Save(song, 5, &res);
  EXPECT_EQ(res, 12);
  // The wrapper takes 12 bytes for RIFF, its size and RMID, 8 for the data header and 1 for the
  // pad.
  ASSERT_EQ(riff.size(), smf.size() + 21);
  EXPECT_EQ(riff.back(), 0);
  EXPECT_EQ(Hex(Bytes(riff.begin(), riff.begin() + 12)).substr(0, 11), "52 49 46 46");
  uint32_t riffSize = riff[4] | riff[5] << 8 | riff[6] << 16 | (uint32_t)riff[7] << 24;
  uint32_t dataSize = riff[16] | riff[17] << 8 | riff[18] << 16 | (uint32_t)riff[19] << 24;
  EXPECT_EQ(riffSize, riff.size() - 8);
  // The data size leaves the pad out, while the RIFF size above includes it.
  EXPECT_EQ(dataSize, smf.size());
  EXPECT_EQ(Bytes(riff.begin() + 20, riff.end() - 1), smf);
  int r2 = 12;
  CSeq* back = Load(riff, &r2);
  EXPECT_EQ(r2, 12);
  EXPECT_EQ(back->m_nFileFormat, 5);
  CSeq::Destroy(back);
  int bad = 12;
  Save(song, 9, &bad);
  EXPECT_EQ(bad, 2);
}

TEST_F(MidiFileWrite, WriteThenReadGivesEqualEvents) {
  song->SetTimebase(480);
  song->m_strTitle = "Round";
  song->m_strCopyright = "(c)";
  song->m_strComments = "one\r\ntwo";
  // EventList prints track numbers, and the reader gives the first track number 0, so the song
  // must use 0 for the lists to match.
  CStream* c = AddTrack(0);
  c->GetTrack()->SetName("Lead");
  c->AddEvent(Ev(0xB0, 0, 1, 10));
  c->AddEvent(Ev(0x90, 10, 60, 100, 480));
  c->AddEvent(Ev(0xA0, 20, 60, 30));
  c->AddEvent(Ev(0xE0, 30, 0, 64));
  c->AddEvent(Ev(0xD0, 40, 50));
  c->AddEvent(Ev(0x91, 50, 64, 90, 100));
  c->AddEvent(TextEv(CEvent::Text, 60, "a text"));
  c->AddEvent(TextEv(CEvent::Lyric, 70, "Hel-"));
  c->AddEvent(TextEv(CEvent::Lyric, 80, "lo"));
  CEvent sx;
  const BYTE msg[] = {0xF0, 0x43, 0x10, 0xF7};
  sx.InitSysxData(CEvent::SysxData, msg, 4);
  sx.SetTime(90);
  c->AddEvent(sx);
  c->AddEvent(Ev(0x92, 100, 62, 70, 0));
  std::vector<std::string> before = EventList(song);
  for (int fmt : {2, 3, 4, 5}) {
    int res = 0;
    Bytes f = Save(song, fmt, &res);
    ASSERT_EQ(res, 12);
    int r2 = 0;
    CSeq* back = Load(f, &r2);
    ASSERT_EQ(r2, 12) << fmt;
    EXPECT_EQ(back->m_nFileFormat, fmt);
    EXPECT_EQ(back->m_strTitle, "Round");
    // Each line travels as one text ending in LF, which reads back as CR LF.
    EXPECT_EQ(back->m_strComments, "one\r\n\r\ntwo\r\n");
    std::vector<std::string> after = EventList(back);
    if (fmt == 3 || fmt == 5) {
      EXPECT_EQ(after, before) << fmt;
    } else {
      // Format 0 spreads the channels over tracks 0, 1 and 2, and its one
      // chunk is the conductor, where a later text is a marker.
      EXPECT_EQ(after.size(), before.size() - 1) << fmt;
      ASSERT_EQ(back->GetMarkers()->GetCount(), 1);
      EXPECT_EQ(back->GetMarkers()->GetAt(0)->strName, "a text");
    }
    CSeq::Destroy(back);
  }
}

TEST_F(MidiFileWrite, SaveAsReplacesTheFileOnlyWhenComplete) {
  std::string dir = fmtest::MakeTempDir("smf");
  std::string path = dir + "/song.mid";
  ASSERT_TRUE(fmtest::WriteFile(path, "old contents"));
  AddTrack(1)->AddEvent(Ev(0x90, 0, 60, 64, 1));
  // An unknown format code must fail before the target is touched; the good save then shows that
  // the same path can be written.
  EXPECT_EQ(SeqSaveMidiFileAs(song, path.c_str(), 9), 2);
  EXPECT_EQ(fmtest::ReadFile(path), "old contents");
  EXPECT_EQ(SeqSaveMidiFileAs(song, path.c_str(), 3), 12);
  EXPECT_EQ(fmtest::ReadFile(path).substr(0, 4), "MThd");
}

TEST_F(MidiFileWrite, ConductorHeaderTextsSmpteAndMark) {
  song->m_strTitle = "T";
  song->m_strSubtitle = "S";
  song->m_strCopyright = "C";
  song->m_strAuthor = "A";
  song->m_strInstructions = "I";
  song->m_strKeywords = "never written";
  // Line breaks divide the comments into texts, each closed by one LF. The empty line between "ab"
  // and "cd" yields no text of its own.
  song->m_strComments = "@\r\nab\r\n\r\ncd";
  song->SetMarkForMediaPlayer(TRUE);
  CTempoMap* tm = song->GetTempoMap();
  tm->SetSmpteFormat(1);  // 25 frames
  // The hour byte carries the frame rate above the hour: format 1 in bits 5 and 6 and hour 1 give
  // 21, followed by 02 03 04 and no subframes.
  tm->SetSmpteOffset(tm->HmsfToFrames(1, 2, 3, 4, FALSE));
  std::string h = TrackHex(0);
  const std::string expect =
            "00 FF 03 01 54 00 FF 03 01 53 00 FF 02 01 43 00 FF 01 01 41 00 FF 01 01 49 "
            "00 FF 01 01 0A 00 FF 01 03 61 62 0A 00 FF 01 03 63 64 0A "
            "00 FF 54 05 21 02 03 04 00 00 FF 7F 03 00 00 41";
  // The comments' "@" is skipped; a leading line break gives a lone LF.
  EXPECT_EQ(h.substr(0, expect.size()), expect);
  // The bytes searched for spell "never", the start of the keywords.
  EXPECT_EQ(h.find("6E 65 76 65 72"), std::string::npos);
}

TEST_F(MidiFileWrite, RiffOfAnUnknownFormatWritesNothing) {
  CMemFile f;
  int res = 12;
  // Code 2 is a plain format, not a RIFF one. res starts at 12, so the 0 must come from the call.
  SeqWriteRiffMidiFile(f, song, 2, res);
  EXPECT_EQ(res, 0);
  EXPECT_EQ(f.GetLength(), 0u);
}

// A format 0 file orders the merged tracks as inserting every event of every
// track, track by track, after the events of its time did: by time, then by
// track, then in the track's own order. Ties across tracks, patches, volume,
// pan, two clips of one track and an unsorted clip are the cases that tell.
TEST_F(MidiFileWrite, FormatZeroMergesAsInsertingEachEventAfterItsTime) {
  for (int n = 1; n <= 4; n++) {
    CStream* c = AddTrack(n, n - 1);
    CTrack* t = c->GetTrack();
    t->m_nPatch = n == 2 ? -1 : 10 + n;
    t->m_nBank = n == 3 ? 5 : -1;
    t->m_nVolume = 100;
    t->m_nPan = n == 4 ? -1 : 64;
    // Three notes share each tick, from 0 to 130, and all four tracks use the same ticks, so
    // nearly every position is a tie that the merge has to settle.
    for (int i = 0; i < 40; i++) {
      c->AddEvent(Ev(0x90, (DWORD)(i / 3 * 10), 40 + n + i % 7, 90, 5));
      if (i % 5 == 0) c->AddEvent(Ev(0xB0, (DWORD)(i / 3 * 10), 1, i));
    }
    if (n == 2) {
      // The second clip's event at 15 falls between the first clip's ticks, and the one at 20 ties
      // with them.
      CStream* d = CStream::Create(t, 0, TRUE);
      d->AddEvent(Ev(0xB0, 15, 64, 127));
      d->AddEvent(Ev(0xB0, 20, 64, 0));
    }
    // The fourth event is one of those at tick 0. SetEvent changes it where it stands, so the clip
    // now has time 200 ahead of earlier times.
    if (n == 3) c->SetEvent(3, Ev(0xE0, 200, 0, 64));  // now out of time order
  }
  // The reference: every track inserted into one clip, event by event.
  CSeq* ref = CSeq::Create();
  ref->SetTimebase(song->m_nTimebase);
  CTrack* rt = CTrack::Create(ref, 1);
  CStream* rc = CStream::Create(rt, 0, TRUE);
  // Starting at -1 makes the first call return the first track; n then carries the position from
  // call to call.
  int n = -1;
  for (CTrack* t = SeqGetNextTrack(song, &n); t; t = SeqGetNextTrack(song, &n))
    ASSERT_TRUE(SeqMergeTrackForMidiFile(ref, t, FALSE, 0));
  CMemFile expect(4096);
  int res = SEQFILE_SUCCESS;
  SeqWriteMidiTrackChunk(expect, ref, rt, rc, song->m_SysxBanks, TRUE, res);
  ASSERT_EQ(res, SEQFILE_SUCCESS);
  // The 8 bytes of chunk id and length are skipped, since Chunks returns bodies without them.
  Bytes want(expect.GetBufferPtr() + 8, expect.GetBufferPtr() + expect.GetLength());
  std::vector<Bytes> got = Chunks(Save(song, SEQFMT_SMF0));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(Hex(got[0]), Hex(want));
  CSeq::Destroy(ref);
}
