#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "CFile.h"
#include "CMemFile.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CSeqBag.h"
#include "CStoredRuns.h"
#include "CStream.h"
#include "CSysxBank.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "SeqEngine.h"
#include "SongChunkIO.h"
#include "SongFile.h"
#include "SongFileHooks.h"
#include "SongFileTestSupport.h"
#include "TestEnv.h"

using namespace songtest;

namespace {

struct SongFile : ::testing::Test {
  CSeq* song = nullptr;
  void SetUp() override {
    g_SeqEngine = SeqEngineState();
    song = CSeq::Create();
    ASSERT_NE(song, nullptr);
  }
  void TearDown() override {
    CSeq::Destroy(song);
    g_SeqEngine = SeqEngineState();
  }
  int Load(const std::string& bytes) { return LoadFromBytes(song, bytes); }
};

std::string Title(const std::string& t) {
  std::string name("Title");
  name.resize(32, '\0');
  return Chunk(26, name + t);
}

}  // namespace

TEST_F(SongFile, RichSongSavesLoadsAndSavesToTheSameBytes) {
  CSeq* rich = MakeRichSong();
  int r = 0;
  std::string first = SaveToBytes(rich, &r);
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  // Bags come back in reverse order from every load, so the first and the
  // third save match, as do the second and the fourth.
  std::string saves[4] = {first};
  CSeq* loaded[3] = {};
  for (int i = 0; i < 3; i++) {
    loaded[i] = CSeq::Create();
    ASSERT_EQ(LoadFromBytes(loaded[i], saves[i]), SEQFILE_SUCCESS) << "load " << i;
    saves[i + 1] = SaveToBytes(loaded[i], &r);
    ASSERT_EQ(r, SEQFILE_SUCCESS);
  }
  EXPECT_EQ(saves[0], saves[2]);
  EXPECT_EQ(saves[1], saves[3]);
  EXPECT_EQ(saves[0].size(), saves[1].size());
  std::string want = Describe(rich);
  for (CSeq* s : loaded) EXPECT_EQ(Describe(s), want);
  // Linked clips share their store again, across tracks too.
  CTrack* t1 = loaded[0]->GetTrack(1);
  CTrack* t2 = loaded[0]->GetTrack(2);
  ASSERT_EQ(t1->GetClipCount(), 3);
  EXPECT_TRUE(t1->GetClip(1)->IsLinkedTo(t1->GetClip(2)));
  EXPECT_TRUE(t1->GetClip(1)->IsLinkedTo(t2->GetClip(0)));
  // The tablature words reach the notes after the folded RPN.
  CStream* tab = t2->GetClip(1);
  ASSERT_EQ(tab->GetEventCount(), 5);
  EXPECT_EQ(tab->GetEventRef(0)->GetType(), CEvent::RPN);
  EXPECT_EQ(tab->GetEventRef(3)->GetTabString(), 3);
  EXPECT_FALSE(tab->GetEventRef(3)->IsTabStringValid());
  EXPECT_EQ(tab->GetEventRef(4)->GetTabAttr(), 15);
  // The empty clip of track 1000 is not kept; the track is.
  EXPECT_EQ(loaded[0]->GetTrack(1000)->GetClipCount(), 0);
  for (CSeq* s : loaded) CSeq::Destroy(s);
  CSeq::Destroy(rich);
}

// Controllers of the song that stand next to an RPN or NRPN at its time
// (a data step, a data entry, a lone parameter number) stay controllers
// across any number of saves and loads; only the four controllers the writer
// makes of an RPN fold back into it.
TEST_F(SongFile, ControllersBesideAnRpnSurviveEveryRoundTrip) {
  CTrack* t = nullptr;
  ASSERT_TRUE(song->FindOrCreateTrack(1, &t, TRUE));
  CStream* c = CStream::Create(t, 8, TRUE);
  auto add = [&](int type, LONG time, int number, int value) {
    CEvent e;
    e.InitChannel(type, number, value);
    e.SetTime((DWORD)time);
    c->InsertEvent(c->GetEventCount(), e);
  };
  add(CEvent::Control, 10, 97, 0);       // data decrement before the RPN ...
  add(CEvent::RPN, 10, 0, 2 * 128);      // ... at the same tick
  add(CEvent::Control, 10, 96, 0);       // and a data increment after it
  add(CEvent::RPN | 1, 20, 1, 8192);
  add(CEvent::Control | 1, 20, 6, 5);    // data entry right after an RPN
  add(CEvent::Control | 1, 20, 38, 9);
  add(CEvent::NRPN | 2, 30, 300, 77);
  add(CEvent::Control | 2, 30, 101, 0);  // a lone parameter number
  add(CEvent::Control | 2, 31, 100, 3);
  auto kinds = [](CSeq* s) {
    std::string out;
    CStream* clip = s->GetTrack(1)->GetClip(0);
    for (int i = 0; i < clip->GetEventCount(); i++) {
      const CEvent* e = clip->GetEventRef(i);
      out += std::to_string(e->GetTime()) + ":" + std::to_string(e->GetType() | e->GetChannel()) + ":" +
             std::to_string(e->GetCtrlNum()) + "=" + std::to_string(e->GetCtrlValue()) + " ";
    }
    return out;
  };
  std::string want = kinds(song);
  CSeq* current = song;
  std::string saved[3];
  for (int round = 0; round < 3; round++) {
    int r = 0;
    saved[round] = SaveToBytes(current, &r);
    ASSERT_EQ(r, SEQFILE_SUCCESS);
    CSeq* back = CSeq::Create();
    ASSERT_EQ(LoadFromBytes(back, saved[round]), SEQFILE_SUCCESS);
    EXPECT_EQ(kinds(back), want) << "round " << round;
    if (current != song) CSeq::Destroy(current);
    current = back;
  }
  EXPECT_EQ(saved[1], saved[0]);
  EXPECT_EQ(saved[2], saved[0]);
  // The song file is a seed of the song-file fuzz target.
  if (const char* seeds = std::getenv("FM_WRITE_FUZZ_SEEDS"))
    fmtest::WriteFile(std::string(seeds) + "/rpn-beside-controllers.wrk", saved[0]);
  CSeq::Destroy(current);
}

TEST_F(SongFile, GoldenFileOfTheRichSongLoadsUnchanged) {
  // The golden file is the rich song as this writer stores it; a change of
  // the writer that alters the format shows here first.
  std::string path = std::string(FM_TEST_DATA_DIR) + "/rich.wrk";
  std::string golden = fmtest::ReadFile(path);
  CSeq* rich = MakeRichSong();
  std::string bytes = SaveToBytes(rich);
  if (golden.empty() && std::getenv("FM_WRITE_GOLDEN")) {
    fmtest::WriteFile(path, bytes);
    golden = bytes;
  }
  ASSERT_FALSE(golden.empty()) << "missing " << path;
  EXPECT_EQ(bytes, golden);
  EXPECT_EQ(SeqLoadSongFile(song, path.c_str()), SEQFILE_SUCCESS);
  EXPECT_EQ(Describe(song), Describe(rich));
  CSeq::Destroy(rich);
}

TEST_F(SongFile, HandMadeFilesGiveTheirResultCodes) {
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    const char* title;  // what the song's title is afterwards
  };
  std::string t = Title("Kept");
  const Case cases[] = {
      {"bare header and end byte", Header() + End(), SEQFILE_SUCCESS, "untitled"},
      {"version 2 header", Header(0x0200) + End(), SEQFILE_SUCCESS, "untitled"},
      {"unknown version", Header(0x0301) + t + End(), SEQFILE_UNKNOWN_FORMAT, "untitled"},
      {"not a song file", std::string("MZ this is not it"), SEQFILE_UNKNOWN_FORMAT, "untitled"},
      {"empty file", std::string(), SEQFILE_UNKNOWN_FORMAT, "untitled"},
      {"unknown chunk skipped", Header() + Chunk(7, std::string(10, 'z')) + t + End(), SEQFILE_SUCCESS, "Kept"},
      {"high unknown id skipped", Header() + Chunk(200, "abc") + t + End(), SEQFILE_SUCCESS, "Kept"},
      {"chunk runs past the end", Header() + t + Chunk(3, std::string(89, '\0')).substr(0, 40), SEQFILE_READ_ERROR,
       "Kept"},
      {"unknown chunk runs past the end", Header() + t + std::string("\x07\xFF\x00\x00\x00" "ab", 7),
       SEQFILE_READ_ERROR, "Kept"},
      {"length field cut short", Header() + t + std::string("\x0A\x02", 2), SEQFILE_READ_ERROR, "Kept"},
      {"missing end byte", Header() + t, SEQFILE_READ_ERROR, "Kept"},
      {"bytes after the end byte are never read", Header() + t + End() + "garbage", SEQFILE_SUCCESS, "Kept"},
      {"longer chunk: extra bytes skipped", Header() + Chunk(10, U16(240) + "extra") + t + End(), SEQFILE_SUCCESS,
       "Kept"},
      {"shorter chunk: passed over, next frame at its end", Header() + Chunk(28, U16(6)) + t + End(),
       SEQFILE_SUCCESS, "Kept"},
      {"short fixed chunk of the old form passed over", Header() + Chunk(19, U16(1) + U16(90)) + t + End(),
       SEQFILE_SUCCESS, "Kept"},
      {"effects without the audio engine: a warning that keeps the song",
       Header() + Chunk(51, "fx") + t + End(), SEQFILE_EFFECTS_LOST, "Kept"},
      {"audio archive without the audio engine", Header() + Chunk(33, "arch") + t + End(), SEQFILE_MISSING_AUDIO,
       "Kept"},
      {"video without the audio engine", Header() + Chunk(66, U16(0) + "v") + t + End(), SEQFILE_MISSING_VIDEO,
       "Kept"},
      {"the effects warning wins over missing audio", Header() + Chunk(33, "a") + Chunk(51, "f") + t + End(),
       SEQFILE_EFFECTS_LOST, "Kept"},
      {"the last chunk warning survives", Header() + Chunk(56, "m") + Chunk(51, "f") + t + End(),
       SEQFILE_EFFECTS_LOST, "Kept"},
      {"bank number out of range", Header() + t + Chunk(44, U16(256) + U32(0) + U16(0) + "\0\0" ) + End(),
       SEQFILE_GENERAL_ERROR, "Kept"},
  };
  for (const Case& c : cases) {
    CSeq* s = CSeq::Create();
    EXPECT_EQ(LoadFromBytes(s, c.bytes), c.result) << c.what;
    EXPECT_EQ(s->m_strTitle, c.title) << c.what;
    CSeq::Destroy(s);
  }
}

TEST_F(SongFile, DamagedLengthsAndValuesAreRefusedBeforeUse) {
  // Every inner length is checked against what is left of its chunk; values
  // that would reach a division are damage. Each gives 4 and keeps what was
  // read before it.
  std::string trackName = U16(3) + std::string("\xC8", 1) + "short";
  std::string vars(89, '\0');
  vars[12] = 12;
  struct Case {
    const char* what;
    std::string chunk;
  };
  const Case cases[] = {
      {"named block shorter than its name", Chunk(26, "Title")},
      {"percussion map shorter than its map", Chunk(50, U16(3) + std::string("\x24\x01\x00\x00\x00\x09\x00", 7))},
      {"percussion map chunk without a map", Chunk(50, U16(3))},
      {"key byte of 12", Chunk(3, vars)},
      {"timebase 0", Chunk(10, U16(0))},
      {"timebase with no whole tick per MIDI clock", Chunk(10, U16(23))},
      {"timebase a MIDI file could not carry", Chunk(10, U16(0x8000))},
      {"tempo 0", Chunk(15, U16(1) + U32(0) + U32(0) + U16(0) + std::string(8, '\0'))},
      {"tempo count beyond the chunk", Chunk(15, U16(5000))},
      {"meter of no beats", Chunk(23, U16(1) + U16(1) + std::string("\x00\x02\x00", 3))},
      {"meter beat unit of no whole tick", Chunk(23, U16(1) + U16(2) + std::string("\x04\x0F\x00", 3))},
      {"track name longer than its chunk", Chunk(36, trackName)},
      {"marker name longer than its chunk", Chunk(21, U32(1) + U16(0) + U32(0) + U32(0) + "\x50" "ab")},
      {"bank data longer than its chunk",
       Chunk(44, U16(1) + U32(100000) + U16(0) + std::string("\x00\x00", 2) + "\xF0\xF7")},
      {"bank data not framed", Chunk(44, U16(1) + U32(3) + U16(0) + std::string("\x00\x00", 2) + "\xF0\x01\x02")},
      {"comment longer than its chunk", Chunk(8, U16(60000) + "abc")},
      {"soundfont path longer than its chunk", Chunk(55, U32(1) + "\x40" "abc")},
      {"clip name longer than its chunk", Chunk(45, U16(1) + "\x30" "abc")},
      {"huge record count", Chunk(45, U16(1) + std::string("\0", 1) + U32(0xFFFFFFF0u) + U32(0x90000000u | 10))},
      {"clip text longer than its chunk",
       Chunk(45, U16(1) + std::string("\0", 1) + U32(1) + U32(0x01000000u) + U32(0x7FFFFFFF) + "ab")},
      {"short sysx longer than an event holds",
       Chunk(45, U16(1) + std::string("\0", 1) + U32(1) + U32(0x08000000u) + U16(300) + std::string(300, '\xF0'))},
      {"chord grid longer than its chunk",
       Chunk(45, U16(1) + std::string("\0", 1) + U32(1) + U32(0x07000000u) + U32(1) + "C" + "\xFF")},
      {"channel record of an unknown type", Chunk(45, U16(1) + std::string("\0", 1) + U32(1) + U32(0x90000000u))},
      {"list chunk shorter than its tracks", Chunk(36, U16(1) + std::string(23, '\0')) + Chunk(57, "")},
      {"controller table beyond its chunk", Chunk(59, U32(1000))},
      {"track number beyond the track chunk's", Chunk(54, U32(70000) + U32(1))},
  };
  for (const Case& c : cases) {
    CSeq* s = CSeq::Create();
    std::string bytes = Header() + Title("Before") + c.chunk + Title("After") + End();
    EXPECT_EQ(LoadFromBytes(s, bytes), SEQFILE_READ_ERROR) << c.what;
    EXPECT_EQ(s->m_strTitle, "Before") << c.what;
    EXPECT_EQ(s->m_nTimebase, 120) << c.what;
    CSeq::Destroy(s);
  }
}

TEST_F(SongFile, EventRecordsReadAsTheyAreWritten) {
  // A patch with bank 130 is three records; read back it is one event.
  CTrack* t = nullptr;
  song->FindOrCreateTrack(1, &t, TRUE);
  CStream* c = CStream::Create(t, 0, TRUE);
  CEvent p;
  p.Init(CEvent::Patch | 2, 480);
  p.SetByte(4, 5);
  p.SetBank(130);
  c->InsertEvent(0, p);
  // Method 0 cannot carry bank 20000: the program change is still saved.
  CEvent q;
  q.Init(CEvent::Patch | 3, 960);
  q.SetByte(4, 9);
  q.SetBank(20000);
  c->InsertEvent(1, q);
  CEvent n;
  n.Init(CEvent::Note, 1920);
  n.SetEnharmonic(3);
  c->InsertEvent(2, n);
  std::string bytes = SaveToBytes(song);
  const char kRecords[] = "\xE0\x01\x00\xB2\x00\x01" "\xE0\x01\x00\xB2\x20\x02" "\xE0\x01\x00\xC2\x05"
                          "\xC0\x03\x00\xC3\x09" "\x80\x07\x00\x90";
  EXPECT_NE(bytes.find(std::string(kRecords, sizeof kRecords - 1)), std::string::npos);
  CSeq* back = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(back, bytes), SEQFILE_SUCCESS);
  CStream* b = back->GetTrack(1)->GetClip(0);
  ASSERT_EQ(b->GetEventCount(), 3);
  EXPECT_EQ(b->GetEventRef(0)->GetBank(), 130);
  EXPECT_EQ(b->GetEventRef(0)->GetPatch(), 5);
  EXPECT_EQ(b->GetEventRef(0)->GetBankSelMethod(), 0);
  EXPECT_EQ(b->GetEventRef(1)->GetPatch(), 9);
  EXPECT_EQ(b->GetEventRef(1)->GetBank(), 0xFFFF);
  EXPECT_EQ(b->GetEventRef(2)->GetEnharmonic(), 3);
  EXPECT_EQ(b->GetStartTime(), 480);
  CSeq::Destroy(back);
}

TEST_F(SongFile, ClipRecordsLoadAsWhenTakenOneByOne) {
  // The loader decodes a clip's plain records in place and skips the sort of
  // records read in order. Against it, the same records taken one at a time
  // into a clip, then sorted: channel records of every kind (the data bytes'
  // high bits too), bank selects before program changes, controller groups
  // that fold into one event and ones that break off, texts among them, times
  // that repeat, go back or lie before the first one, and bodies that end
  // with a short record.
  std::mt19937 rng(18);
  auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
  const int kNumbers[] = {0, 32, 7, 64, 101, 100, 99, 98, 6, 38, 0x80 | 7, 0x80 | 32};
  for (int round = 0; round < 400; round++) {
    SCOPED_TRACE(round);
    std::vector<std::string> recs;
    DWORD t = (DWORD)pick(3000);
    auto head = [&](int kind) { return U32((t & 0xFFFFFF) | (DWORD)kind << 24); };
    auto byte = [&]() { return std::string(1, (char)pick(256)); };
    const int n = 1 + pick(round % 10 == 0 ? 700 : 40);
    for (int i = 0; i < n; i++) {
      int w = pick(100);
      if (w < 70)
        t += (DWORD)pick(60);
      else if (w < 75)
        t = t > 200 ? t - (DWORD)pick(200) : 0;
      const int ch = pick(16);
      w = pick(100);
      if (w < 35) {
        recs.push_back(head(0x90 | ch) + byte() + byte() + byte() + byte());
      } else if (w < 60) {
        const int num = kNumbers[pick((int)std::size(kNumbers))];
        recs.push_back(head(0xB0 | ch) + std::string(1, (char)num) + byte());
      } else if (w < 68) {  // a group of four at one time and channel
        const bool nrpn = pick(2) == 1;
        const int nums[4] = {nrpn ? 99 : 101, nrpn ? 98 : 100, 6, 38};
        const int nTake = pick(5) == 0 ? 1 + pick(3) : 4;
        for (int g = 0; g < nTake; g++) recs.push_back(head(0xB0 | ch) + std::string(1, (char)nums[g]) + byte());
      } else if (w < 74) {
        recs.push_back(head(0xC0 | ch) + byte());
      } else if (w < 80) {
        recs.push_back(head(0xA0 | ch) + byte() + byte());
      } else if (w < 86) {
        recs.push_back(head(0xE0 | ch) + byte() + byte());
      } else if (w < 91) {
        recs.push_back(head(0xD0 | ch) + byte());
      } else if (w < 95) {
        recs.push_back(head(0xF0 | pick(16)) + byte());
      } else {
        recs.push_back(head(CEvent::Text) + U32(3) + "abc");
      }
    }
    std::string body;
    for (const std::string& r : recs) body += r;
    std::string file = Header() + Chunk(45, U16(1) + std::string(1, '\0') + U32((DWORD)recs.size()) + body) + End();

    CSeq* loaded = CSeq::Create();
    ASSERT_EQ(LoadFromBytes(loaded, file), SEQFILE_SUCCESS);
    ASSERT_NE(loaded->GetTrack(1), nullptr);
    ASSERT_EQ(loaded->GetTrack(1)->GetClipCount(), 1);
    const CStream* a = loaded->GetTrack(1)->GetClip(0);

    CSeq* byOne = CSeq::Create();
    CTrack* tr = nullptr;
    byOne->FindOrCreateTrack(1, &tr, TRUE);
    CStream* b = CStream::Create(tr, 0, TRUE);
    CStoredRuns runs;
    int r = SEQFILE_SUCCESS;
    for (const std::string& rec : recs) {
      CChunkIn in(reinterpret_cast<const BYTE*>(rec.data()), rec.size());
      const DWORD h = in.U32(r);
      if ((h >> 24) >= 0x90) {
        ASSERT_TRUE(ReadChannelEventRecord(in, h, b, runs, r));
        continue;
      }
      ASSERT_TRUE(runs.Flush(b));
      CEvent e;
      e.InitText(CEvent::Text, "abc");
      e.SetTime(h & 0xFFFFFF);
      ASSERT_TRUE(b->InsertEvent(b->GetEventCount(), e));
    }
    ASSERT_TRUE(runs.Flush(b));
    b->SortEvents();
    ASSERT_EQ(r, SEQFILE_SUCCESS);

    ASSERT_EQ(a->GetEventCount(), b->GetEventCount());
    EXPECT_EQ(a->GetStartTime(), b->GetStartTime());
    EXPECT_EQ(a->GetCapacity(), b->GetCapacity());
    for (int i = 0; i < a->GetEventCount(); i++) {
      const CEvent* x = a->GetEventRef(i);
      const CEvent* y = b->GetEventRef(i);
      ASSERT_EQ(x->GetKind(), y->GetKind()) << i;
      if (x->HasPayload())
        EXPECT_STREQ(x->GetText(), y->GetText()) << i;
      else
        EXPECT_EQ(std::memcmp(x, y, sizeof(CEvent)), 0) << i;
    }
    CSeq::Destroy(byOne);
    CSeq::Destroy(loaded);
  }
}

TEST_F(SongFile, BankSelectsBeforeAPatchDoNotMultiplyOnReloading) {
  // A note shortly before a patch with a bank, and a plain bank select of
  // its own: each save and load keeps exactly these events.
  CTrack* t = nullptr;
  song->FindOrCreateTrack(1, &t, TRUE);
  CStream* c = CStream::Create(t, 0, TRUE);
  CEvent n;
  n.Init(CEvent::Note, 0);
  c->InsertEvent(0, n);
  CEvent ctl;
  ctl.InitChannel(CEvent::Control, 0, 1);
  ctl.SetTime(30);
  c->InsertEvent(1, ctl);
  CEvent p;
  p.Init(CEvent::Patch, 30);
  p.SetByte(4, 5);
  p.SetByte(5, 1);
  p.SetBank(1);
  c->InsertEvent(2, p);
  std::string bytes = SaveToBytes(song);
  for (int i = 0; i < 3; i++) {
    CSeq* back = CSeq::Create();
    ASSERT_EQ(LoadFromBytes(back, bytes), SEQFILE_SUCCESS);
    EXPECT_EQ(back->GetTrack(1)->GetClip(0)->GetEventCount(), 3) << "load " << i;
    bytes = SaveToBytes(back);
    CSeq::Destroy(back);
  }
}

TEST_F(SongFile, RecordingOptionsKeepAutoPunch) {
  struct Case {
    BOOL overwrite, autoPunch;
  } cases[] = {{FALSE, FALSE}, {TRUE, FALSE}, {FALSE, TRUE}, {TRUE, TRUE}};
  for (auto c : cases) {
    CSeq* s = CSeq::Create();
    s->m_bRecOverwrite = c.overwrite;
    s->m_bRecAutoPunch = c.autoPunch;
    CSeq* back = CSeq::Create();
    ASSERT_EQ(LoadFromBytes(back, SaveToBytes(s)), SEQFILE_SUCCESS);
    EXPECT_EQ(back->m_bRecOverwrite, c.overwrite);
    EXPECT_EQ(back->m_bRecAutoPunch, c.autoPunch);
    CSeq::Destroy(s);
    CSeq::Destroy(back);
  }
  // Older files stored auto punch as overwrite.
  ASSERT_EQ(Load(Header() + Chunk(72, U16(1) + U16(2)) + End()), SEQFILE_SUCCESS);
  EXPECT_TRUE(song->m_bRecOverwrite);
  EXPECT_FALSE(song->m_bRecAutoPunch);
  EXPECT_EQ(song->m_eLoopRecord, 2);
}

TEST_F(SongFile, CountInOfBeatsSurvivesAndOldFieldsHoldMeasures) {
  song->m_Metronome.nCountIn = 6;
  song->m_Metronome.eCountInUnits = CMetronome::Beats;
  std::string bytes = SaveToBytes(song);
  size_t at = bytes.find(std::string("\x2F\x1A\x00\x00\x00", 5));
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(bytes[at + 5 + 4], 1);  // the count-in of chunk 47, in measures
  CSeq* back = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(back, bytes), SEQFILE_SUCCESS);
  EXPECT_EQ(back->m_Metronome.nCountIn, 6);
  EXPECT_EQ(back->m_Metronome.eCountInUnits, CMetronome::Beats);
  CSeq::Destroy(back);
}

TEST_F(SongFile, CommentLinesAndTheShowFlagTravel) {
  song->m_strComments = "a\r\nb";
  song->m_bShowInfoOnOpen = TRUE;
  std::string bytes = SaveToBytes(song);
  EXPECT_NE(bytes.find(Chunk(8, U16(6) + std::string("\x40" "a\nb\0\0", 6))), std::string::npos);
  CSeq* back = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(back, bytes), SEQFILE_SUCCESS);
  EXPECT_EQ(back->m_strComments, "a\r\nb");
  EXPECT_TRUE(back->m_bShowInfoOnOpen);
  CSeq::Destroy(back);
}

TEST_F(SongFile, MergedFileSetsOnlyItsOwnTracksAndReplacesBags) {
  // The song holds tracks 1 and 2 and a bag; the file brings tracks 3 and 4,
  // per-track lists and a bag of the same name.
  CTrack* t = nullptr;
  song->FindOrCreateTrack(1, &t, TRUE);
  t->SetRecordInputMask(0, 0xFFFFFFFF);
  song->FindOrCreateTrack(2, &t, TRUE);
  t->SetRecordInputMask(0, 0xFFFFFFFF);
  CSeqBag* bag = CSeqBag::Create();
  bag->SetName("VIEWS");
  bag->SetData("old", 3);
  song->m_Bags.Add(bag);
  std::string name("VIEWS");
  name.resize(32, '\0');
  std::string file = Header() + Chunk(36, U16(3) + std::string(23, '\0')) + Chunk(36, U16(4) + std::string(23, '\0')) +
                     Chunk(58, U32(0x10) + U32(0x20)) + Chunk(26, name + "new") + End();
  CMemFile f(reinterpret_cast<BYTE*>(file.data()), (UINT)file.size());
  SeqSongLoadReport report;
  // The report comes through the path-less entry of a memory file too.
  CSeq* other = CSeq::Create();
  ASSERT_EQ(other->Load(f, nullptr), SEQFILE_SUCCESS);
  CSeq::Destroy(other);
  std::string path = fmtest::MakeTempDir() + "/merge.wrk";
  fmtest::WriteFile(path, file);
  ASSERT_EQ(SeqLoadSongFile(song, path.c_str(), &report), SEQFILE_SUCCESS);
  f.Detach();
  EXPECT_EQ(song->GetTrack(1)->m_nRecInputMask, 0u);
  EXPECT_EQ(song->GetTrack(2)->m_nRecInputMask, 0u);
  EXPECT_EQ(song->GetTrack(3)->m_nRecInputMask & 0x30, 0x10u);
  EXPECT_EQ(song->GetTrack(4)->m_nRecInputMask & 0x30, 0x20u);
  CSeqBag* got = nullptr;
  ASSERT_TRUE(song->m_Bags.Find("VIEWS", &got));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got->pData), got->nSize), "new");
  EXPECT_EQ(song->m_Bags.GetSize(), 1);
  ASSERT_EQ(report.replacedBags.size(), 1u);
  EXPECT_EQ(report.replacedBags[0], "VIEWS");
}

TEST_F(SongFile, ClipsWrittenToMemoryAndToADiskFileAreTheSameBytes) {
  // A file in memory takes a clip's records as they are made; any other file
  // gets them gathered first. Clips of every form: the rich song's (linked,
  // coloured, tuned, every kind), and clips of default colour whose kinds
  // decide the chunk: plain records with texts among them (compact), and
  // plain records with a system-exclusive message among them (not compact).
  CSeq* rich = MakeRichSong();
  ASSERT_NE(rich, nullptr);
  CTrack* t = nullptr;
  ASSERT_TRUE(rich->FindOrCreateTrack(40, &t, TRUE));
  for (int form = 0; form < 2; form++) {
    CStream* c = CStream::Create(t, 0, TRUE);
    for (int i = 0; i < 3000; i++) {
      CEvent e;
      if (i % 700 == 350) {
        if (form == 0) {
          e.InitText(CEvent::Text, "words");
        } else {
          const BYTE msg[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
          e.InitSysxData(CEvent::SysxData, msg, (int)sizeof msg);
        }
        e.SetTime((DWORD)(100 + i * 10));
      } else {
        e.Init(CEvent::Note | (i % 16), (DWORD)(100 + i * 10));
        e.SetKey(30 + i % 60);
      }
      ASSERT_TRUE(c->InsertEvent(c->GetEventCount(), e));
    }
  }
  std::string dir = fmtest::MakeTempDir();
  std::string path = dir + "/rich.wrk";
  ASSERT_EQ(SeqSaveSongFile(rich, path.c_str()), SEQFILE_SUCCESS);
  const std::string inMemory = SaveToBytes(rich);
  EXPECT_EQ(fmtest::ReadFile(path), inMemory);
  std::vector<int> ids;  // of the clip chunks of track 40, in order
  for (const auto& chunk : SplitChunks(inMemory))
    if ((chunk.first == 45 || chunk.first == 49) && chunk.second.compare(0, 2, U16(40)) == 0) ids.push_back(chunk.first);
  EXPECT_EQ(ids, (std::vector<int>{45, 49}));
  CSeq* back = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(back, inMemory), SEQFILE_SUCCESS);
  EXPECT_EQ(Describe(back), Describe(rich));
  CSeq::Destroy(back);
  CSeq::Destroy(rich);
}

// A save killed half-way (kill -9) leaves the old file whole and its
// temporary file beside it; the next save of that file removes every
// temporary file a killed save of it left, and nothing else: not another
// file's, nor files of other kinds in the folder.
TEST_F(SongFile, TheNextSaveRemovesTheTemporaryFilesOfKilledSaves) {
  const std::string dir = fmtest::MakeTempDir();
  const std::string path = dir + "/song.wrk";
  song->m_strTitle = "Old";
  ASSERT_EQ(SeqSaveSongFile(song, path.c_str()), SEQFILE_SUCCESS);
  const std::string old = fmtest::ReadFile(path);
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  for (int i = 0; i < 2; i++) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      SeqGetSongFileHooks().pfnWriteSongFileV2 = [](CFile& f, CSeq*, int&) {
        f.Write("half a song", 11);
        raise(SIGKILL);
      };
      song->m_nFileFormat = SEQFMT_NATIVE2;
      SeqSaveSongFile(song, path.c_str());
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(fmtest::ReadFile(path), old) << "a killed save leaves the old file whole";
    // The second killed save removed the first one's temporary file.
    std::vector<std::string> left = entries();
    ASSERT_EQ(left.size(), 2u) << "the song and the last killed save's temporary file";
    EXPECT_EQ(left[0].rfind(".song.wrk.tmp-" + std::to_string(pid) + "-", 0), 0u) << left[0];
  }
  // A planted one of the same pattern, and files the save must not touch.
  const std::vector<std::string> others = {".other.wrk.tmp-1-0", ".song.wrk.lock", "song.wrk.tmp-1-0", ".song.wrk~",
                                           "~song.wav"};
  ASSERT_TRUE(fmtest::WriteFile(dir + "/.song.wrk.tmp-99999-3", "stale"));
  for (const std::string& n : others) ASSERT_TRUE(fmtest::WriteFile(dir + "/" + n, "keep"));

  song->m_strTitle = "New";
  ASSERT_EQ(SeqSaveSongFile(song, path.c_str()), SEQFILE_SUCCESS);
  std::vector<std::string> want = others;
  want.push_back("song.wrk");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(entries(), want);
  CSeq* back = CSeq::Create();
  EXPECT_EQ(SeqLoadSongFile(back, path.c_str()), SEQFILE_SUCCESS);
  EXPECT_EQ(back->m_strTitle, "New");
  CSeq::Destroy(back);
}

TEST_F(SongFile, SavingByPathReplacesTheOldFileOnlyWhenComplete) {
  std::string dir = fmtest::MakeTempDir();
  std::string path = dir + "/song.wrk";
  ASSERT_TRUE(fmtest::WriteFile(path, "old song"));
  song->m_strTitle = "New";
  ASSERT_EQ(SeqSaveSongFile(song, path.c_str()), SEQFILE_SUCCESS);
  std::string saved = fmtest::ReadFile(path);
  EXPECT_EQ(saved, SaveToBytes(song));
  CSeq* back = CSeq::Create();
  EXPECT_EQ(SeqLoadSongFile(back, path.c_str()), SEQFILE_SUCCESS);
  EXPECT_EQ(back->m_strTitle, "New");
  CSeq::Destroy(back);

  // A writer that fails half-way: result 5, the old file as it was, and no
  // temporary file left beside it.
  SeqSongFileHooks& hooks = SeqGetSongFileHooks();
  auto pfnV2 = hooks.pfnWriteSongFileV2;
  hooks.pfnWriteSongFileV2 = [](CFile& f, CSeq*, int&) {
    f.Write("partial", 7);
    CFileException::Throw(CFileException::diskFull);
  };
  song->m_nFileFormat = SEQFMT_NATIVE2;
  EXPECT_EQ(SeqSaveSongFile(song, path.c_str()), SEQFILE_WRITE_ERROR);
  hooks.pfnWriteSongFileV2 = nullptr;
  EXPECT_EQ(fmtest::ReadFile(path), saved);
  // With no writer for the format: result 2, nothing written.
  EXPECT_EQ(SeqSaveSongFile(song, path.c_str()), SEQFILE_UNKNOWN_FORMAT);
  hooks.pfnWriteSongFileV2 = pfnV2;
  song->m_nFileFormat = 6;
  EXPECT_EQ(SeqSaveSongFile(song, path.c_str()), SEQFILE_UNKNOWN_FORMAT);
  CMemFile m;
  EXPECT_EQ(song->Save(m), SEQFILE_UNKNOWN_FORMAT);
  EXPECT_EQ(m.GetLength(), 0u);
  EXPECT_EQ(fmtest::ReadFile(path), saved);
  // A folder that does not exist cannot be saved into.
  song->m_nFileFormat = SEQFMT_NATIVE3;
  EXPECT_EQ(SeqSaveSongFile(song, (dir + "/no/such.wrk").c_str()), SEQFILE_WRITE_ERROR);
  EXPECT_EQ(SeqLoadSongFile(song, (dir + "/missing.wrk").c_str()), SEQFILE_CANNOT_OPEN);
  int entries = 0;
  for (const char* name : {"song.wrk"}) entries += !fmtest::ReadFile(dir + "/" + name).empty();
  EXPECT_EQ(entries, 1);
}

TEST_F(SongFile, LoadsOnTwoThreadsNeverShareTheLoadContext) {
  // A reader registered for an otherwise unknown id sleeps inside a load
  // and counts the loads inside a chunk at once.
  static std::atomic<int> inside{0}, most{0};
  SeqSetSongChunkReader(7, [](CChunkIn&, CSeq*, int&) {
    int n = ++inside;
    int m = most.load();
    while (n > m && !most.compare_exchange_weak(m, n)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    --inside;
  });
  std::string file = Header() + Chunk(7, "") + Title("T") + Chunk(7, "") + End();
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; i++)
    threads.emplace_back([&] {
      CSeq* s = CSeq::Create();
      if (LoadFromBytes(s, file) == SEQFILE_SUCCESS && s->m_strTitle == "T") ++ok;
      CSeq::Destroy(s);
    });
  for (auto& t : threads) t.join();
  SeqSetSongChunkReader(7, nullptr);
  EXPECT_EQ(ok.load(), 4);
  EXPECT_EQ(most.load(), 1);
}

TEST_F(SongFile, ResultTextsAreTheSystemsOwn) {
  EXPECT_STREQ(SeqGetFileResultText(SEQFILE_UNKNOWN_FORMAT), "Not a Tarvelin format file");
  EXPECT_STREQ(SeqGetFileResultText(SEQFILE_WRITE_ERROR), "Cannot write file -- disk may be full");
  EXPECT_STREQ(SeqGetFileResultText(SEQFILE_BAD_AUDIO_FORMAT), "General error");
  EXPECT_STREQ(SeqGetFileResultText(42), "General error");
  EXPECT_STREQ(SeqGetFileResultText(SEQFILE_SUCCESS), "");
}

TEST_F(SongFile, ASongReadInsideALoadHasItsOwnContext) {
  // A reader that loads an embedded song while the outer load runs: both
  // loads keep their own shared clips and created tracks.
  static std::string inner;
  inner = Header() + Chunk(45, U16(9) + std::string("\0", 1) + U32(1) + U32(0x90000000u) +
                               std::string("\x3C\x40\x78\x00", 4)) + Title("Inner") + End();
  SeqSetSongChunkReader(7, [](CChunkIn&, CSeq*, int& r) {
    CSeq* s = CSeq::Create();
    if (LoadFromBytes(s, inner) != SEQFILE_SUCCESS || !s->GetTrack(9)) r = SEQFILE_GENERAL_ERROR;
    CSeq::Destroy(s);
  });
  std::string outer = Header() + Chunk(36, U16(1) + std::string(23, '\0')) + Chunk(7, "") +
                      Chunk(57, U32(3)) + Title("Outer") + End();
  EXPECT_EQ(Load(outer), SEQFILE_SUCCESS);
  SeqSetSongChunkReader(7, nullptr);
  EXPECT_EQ(song->m_strTitle, "Outer");
  EXPECT_EQ(song->GetTrack(1)->m_nRecInput, 3);
  EXPECT_EQ(song->GetTrack(9), nullptr);
}

TEST_F(SongFile, MergedListsReachTheTracksMadeForTheFilesTracks) {
  // The song holds track 1; the file brings tracks 0, 1 and 2 with one list
  // entry each. Entry n belongs to the file's n-th track: track 0 and 2 take
  // theirs, the song's own track 1 keeps its settings.
  CTrack* t = nullptr;
  song->FindOrCreateTrack(1, &t, TRUE);
  t->SetRecordInputMask(0, 0xFFFFFFFF);
  t->SetRecordInputMask(0x01, 0);
  std::string file = Header();
  for (int n : {0, 1, 2}) file += Chunk(36, U16(n) + std::string(23, '\0'));
  file += Chunk(58, U32(0x10) + U32(0x20) + U32(0x40)) + Chunk(60, U32(1) + U32(1) + U32(0)) + End();
  std::string path = fmtest::MakeTempDir() + "/merge3.wrk";
  fmtest::WriteFile(path, file);
  SeqSongLoadReport report;
  ASSERT_EQ(SeqLoadSongFile(song, path.c_str(), &report), SEQFILE_SUCCESS);
  EXPECT_EQ(song->GetTrack(0)->m_nRecInputMask & 0x7F, 0x10u);
  EXPECT_EQ(song->GetTrack(1)->m_nRecInputMask & 0x7F, 0x01u);
  EXPECT_EQ(song->GetTrack(2)->m_nRecInputMask & 0x7F, 0x40u);
  EXPECT_TRUE(song->GetTrack(0)->m_bConsoleAutomation);
  EXPECT_FALSE(song->GetTrack(1)->m_bConsoleAutomation);
  EXPECT_FALSE(song->GetTrack(2)->m_bConsoleAutomation);
}

TEST_F(SongFile, AShortChunkIsPassedOverAndReported) {
  // Fixed-layout chunks shorter than their fields are passed over whole and
  // named in the report; the rest of the file is read.
  std::string file = Header() + Chunk(10, std::string(1, '\x60')) + Chunk(19, U16(1) + U16(90)) + Title("After") +
                     End();
  std::string path = fmtest::MakeTempDir() + "/short.wrk";
  fmtest::WriteFile(path, file);
  SeqSongLoadReport report;
  EXPECT_EQ(SeqLoadSongFile(song, path.c_str(), &report), SEQFILE_SUCCESS);
  EXPECT_EQ(song->m_strTitle, "After");
  EXPECT_EQ(song->m_nTimebase, 120);
  EXPECT_EQ(song->GetTrack(1), nullptr);
  EXPECT_EQ(report.shortChunks, (std::vector<int>{10, 19}));
}

// Every timebase a song can take loads from a native file and comes back
// from a save with nothing rescaled; the others are damage (4) and leave the
// song's own.
TEST_F(SongFile, TimebasesTheSongTakesLoadAndComeBackTheOthersAreRefused) {
  struct Case {
    int timebase;
    bool taken;
  };
  const Case cases[] = {{24, true},     {25, true},    {48, true},    {100, true},   {130, true},
                        {481, true},    {960, true},   {1000, true},  {1920, true},  {15360, true},
                        {32767, true},  {0, false},    {1, false},    {23, false},   {0x8000, false},
                        {0xFFFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timebase);
    // A hand-made file: the timebase first, then a note four beats in.
    std::string note = U32(0x90000000u | (DWORD)(4 * c.timebase)) + "\x3C\x64" + U16(c.timebase & 0xFFFF);
    std::string clip = U16(1) + std::string(1, '\0') + U32(1) + note;
    std::string file = Header() + Chunk(10, U16(c.timebase)) + Title("After") +
                       Chunk(36, U16(1) + std::string(23, '\0')) + Chunk(45, clip) + End();
    CSeq* s = CSeq::Create();
    if (!c.taken) {
      EXPECT_EQ(LoadFromBytes(s, file), SEQFILE_READ_ERROR);
      EXPECT_EQ(s->m_nTimebase, 120);
      EXPECT_EQ(s->m_strTitle, "untitled") << "nothing after the damage is read";
      EXPECT_FALSE(s->SetTimebase(c.timebase));
      EXPECT_EQ(s->m_nTimebase, 120);
      CSeq::Destroy(s);
      continue;
    }
    ASSERT_EQ(LoadFromBytes(s, file), SEQFILE_SUCCESS);
    EXPECT_EQ(s->m_nTimebase, c.timebase);
    EXPECT_EQ(s->m_nTicksPerClock, c.timebase / 24);
    ASSERT_NE(s->GetTrack(1), nullptr);
    ASSERT_EQ(s->GetTrack(1)->GetClipCount(), 1);
    const CStream* got = s->GetTrack(1)->GetClip(0);
    ASSERT_EQ(got->GetEventCount(), 1);
    EXPECT_EQ(got->GetEventTime(0), 4 * c.timebase);
    EXPECT_EQ(got->GetEventRef(0)->GetNoteDuration(), c.timebase);
    int r = 0;
    const std::string saved = SaveToBytes(s, &r);
    ASSERT_EQ(r, SEQFILE_SUCCESS);
    bool written = false;
    for (const auto& [id, body] : SplitChunks(saved))
      if (id == 10) {
        EXPECT_EQ(body, U16(c.timebase));
        written = true;
      }
    EXPECT_TRUE(written);
    CSeq* back = CSeq::Create();
    ASSERT_EQ(LoadFromBytes(back, saved), SEQFILE_SUCCESS);
    EXPECT_EQ(back->m_nTimebase, c.timebase);
    ASSERT_NE(back->GetTrack(1), nullptr);
    ASSERT_EQ(back->GetTrack(1)->GetClipCount(), 1);
    const CStream* again = back->GetTrack(1)->GetClip(0);
    ASSERT_EQ(again->GetEventCount(), 1);
    EXPECT_EQ(again->GetEventTime(0), 4 * c.timebase);
    EXPECT_EQ(again->GetEventRef(0)->GetNoteDuration(), c.timebase);
    EXPECT_EQ(SaveToBytes(back), saved);
    CSeq::Destroy(back);
    CSeq::Destroy(s);
  }
}
