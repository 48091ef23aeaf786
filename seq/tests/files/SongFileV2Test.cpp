#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "SeqEngine.h"
#include "SongFile.h"
#include "SongFileTestSupport.h"

using namespace songtest;

namespace {

std::string Text8(const std::string& s) { return std::string(1, (char)s.size()) + s; }
std::string Head(int nKind, DWORD t) { return U32((t & 0xFFFFFF) | ((DWORD)nKind << 24)); }

// A version-2 file made from the old chunk tables: two tracks, one as an
// 8-byte channel list (chunk 2), one as a variable list with a text and a
// lyric (chunk 18, through the kind table of chunk 22), a tempo change, an
// old and a current meter map and a marker.
std::string HandMadeV2File() {
  std::string kinds = U16(4) + Text8("MCICmd") + "\x03" + Text8("Text") + "\x01" + Text8("Lyric") + "\x09" +
                      Text8("Wave") + "\x04";
  std::string tempo = U16(2) + U32(0) + U32(0) + U16(12000) + std::string(8, '\0') + U32(480) + U32(0) +
                      U16(9000) + std::string(8, '\0');
  std::string oldMeter = U16(1) + U32(0) + U16(1) + "\x03\x02" + U32(0);
  std::string meter = U16(2) + U16(1) + std::string("\x03\x02\x00", 3) + U16(3) + std::string("\x04\x02\x00", 3);
  std::string markers = U32(1) + U16(0) + U32(240) + U32(0) + Text8("Verse");
  std::string track1 = U16(1) + Text8("Piano") + Text8("Left") + std::string("\x00\x00\x00\x00\x00", 5);
  // Note on channel 0 (key 60 with spelling 2, velocity 100, 240 ticks),
  // an RPN as four controllers, a patch change and a wheel.
  std::string list2 = U16(1) + U16(8) + Head(0x90, 0) + "\xBC\x64" + U16(240) + Head(0xB0, 10) + std::string("\x65\x00", 2) + U16(0) +
                      Head(0xB0, 10) + std::string("\x64\x00", 2) + U16(0) + Head(0xB0, 10) + "\x06\x02" + U16(0) + Head(0xB0, 10) +
                      "\x26\x05" + U16(0) + Head(0xC0, 20) + std::string("\x05\x00", 2) + U16(0) + Head(0xE0, 30) + "\x10\x40" +
                      U16(0) + Head(0x92, 40) + "\x40\x50" + U16(60);
  std::string track2 = U16(2) + Text8("Voice") + Text8("") + std::string("\x01\x00\x00\x00\x02", 5);
  std::string list18 = U16(2) + U32(4) + Head(1, 0) + U32(5) + "Intro" + Head(9, 120) + U32(3) + "la-" +
                       Head(0x91, 120) + "\x3E\x50" + U16(100) + Head(0x33, 200) + U32(2) + "??";
  return Header(0x0200) + Chunk(22, kinds) + Chunk(15, tempo) + Chunk(5, oldMeter) + Chunk(23, meter) +
         Chunk(21, markers) + Chunk(1, track1) + Chunk(2, list2) + Chunk(1, track2) + Chunk(18, list18) + End();
}

struct SongFileV2 : ::testing::Test {
  void SetUp() override { g_SeqEngine = SeqEngineState(); }
  void TearDown() override { g_SeqEngine = SeqEngineState(); }
};

}  // namespace

TEST_F(SongFileV2, AHandMadeFileLoadsEveryEventAndSavesBackAsVersion2) {
  CSeq* song = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(song, HandMadeV2File()), SEQFILE_SUCCESS);
  EXPECT_EQ(song->m_nFileFormat, SEQFMT_NATIVE2);
  ASSERT_EQ(song->m_Tracks.GetCount(), 2);
  CTrack* t1 = song->GetTrack(1);
  CTrack* t2 = song->GetTrack(2);
  ASSERT_TRUE(t1 && t2);
  EXPECT_EQ(t1->m_strName, "Piano | Left");
  EXPECT_EQ(t2->m_nChannel, 1);
  EXPECT_TRUE(t2->m_bMute);
  ASSERT_EQ(t1->GetClipCount(), 1);
  const CStream* c1 = t1->GetClip(0);
  EXPECT_STREQ(c1->GetName(), "Piano | Left");
  // Note, RPN (folded from four controllers), patch, wheel, note.
  ASSERT_EQ(c1->GetEventCount(), 5);
  const CEvent* note = c1->GetEventRef(0);
  EXPECT_EQ(note->GetType(), CEvent::Note);
  EXPECT_EQ(note->GetByte(4) & 127, 60);
  EXPECT_EQ(note->GetByte(5) & 127, 100);
  EXPECT_EQ(note->GetNoteDuration(), 240);
  EXPECT_EQ(note->GetEnharmonic(), 2);
  EXPECT_EQ(c1->GetEventRef(1)->GetType(), CEvent::RPN);
  EXPECT_EQ(c1->GetEventRef(2)->GetType(), CEvent::Patch);
  EXPECT_EQ(c1->GetEventRef(3)->GetType(), CEvent::Wheel);
  EXPECT_EQ(c1->GetEventRef(4)->GetChannel(), 2);
  ASSERT_EQ(t2->GetClipCount(), 1);
  const CStream* c2 = t2->GetClip(0);
  // The unknown kind 0x33 is passed over by its length.
  ASSERT_EQ(c2->GetEventCount(), 3);
  EXPECT_EQ(c2->GetEventRef(0)->GetType(), CEvent::Text);
  EXPECT_STREQ(c2->GetEventRef(0)->GetText(), "Intro");
  EXPECT_EQ(c2->GetEventRef(1)->GetType(), CEvent::Lyric);
  EXPECT_STREQ(c2->GetEventRef(1)->GetText(), "la-");
  EXPECT_EQ(c2->GetEventRef(2)->GetType(), CEvent::Note);
  EXPECT_EQ(song->m_pTempoMap->GetCount(), 2);
  EXPECT_EQ(song->m_pMeterKeyMap->GetCount(), 2);
  EXPECT_EQ(song->m_pMarkers->GetCount(), 1);

  int result = 0;
  std::string first = SaveToBytes(song, &result);
  ASSERT_EQ(result, SEQFILE_SUCCESS);
  EXPECT_EQ(first.substr(9, 2), U16(0x0200));
  auto chunks = SplitChunks(first);
  std::multiset<int> ids;
  for (const auto& c : chunks) ids.insert(c.first);
  // Track 1 holds channel events only: chunk 2; track 2 has texts: chunk 18.
  EXPECT_EQ(ids.count(2), 1u);
  EXPECT_EQ(ids.count(18), 1u);
  EXPECT_EQ(ids.count(22), 1u);

  CSeq* back = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(back, first), SEQFILE_SUCCESS);
  EXPECT_EQ(back->m_nFileFormat, SEQFMT_NATIVE2);
  std::string second = SaveToBytes(back, &result);
  EXPECT_EQ(second, first);
  CSeq::Destroy(back);
  CSeq::Destroy(song);
}

TEST_F(SongFileV2, AVersion3SongSavedAsVersion2KeepsWhatThatFormHolds) {
  CSeq* rich = MakeRichSong();
  rich->m_nFileFormat = SEQFMT_NATIVE2;
  int result = 0;
  std::string bytes = SaveToBytes(rich, &result);
  ASSERT_EQ(result, SEQFILE_SUCCESS);
  auto chunks = SplitChunks(bytes);
  ASSERT_FALSE(chunks.empty());
  std::set<int> ids;
  for (const auto& c : chunks) ids.insert(c.first);
  struct Row {
    int id;
    bool kept;
  };
  const Row rows[] = {
      {10, true},  {3, true},   {26, true},  {22, true},  {28, true},  {15, true},  {5, true},
      {23, true},  {11, true},  {17, true},  {16, true},  {21, true},  {31, true},  {1, true},
      {24, true},  {29, true},  {18, true},  {50, true},  {33, false}, {36, false}, {44, false},
      {45, false}, {46, false}, {47, false}, {49, false}, {51, false}, {52, false}, {54, false},
      {55, false}, {56, false}, {57, false}, {58, false}, {59, false}, {60, false}, {62, false},
      {63, false}, {64, false}, {65, false}, {66, false}, {67, false}, {70, false}, {71, false},
      {72, false},
  };
  for (const Row& r : rows) EXPECT_EQ(ids.count(r.id) == 1, r.kept) << "chunk " << r.id;
  // Banks go as 6 or 20.
  EXPECT_TRUE(ids.count(6) || ids.count(20));

  // Read back: one clip per track named after it, the notation kinds gone,
  // every track and its name kept.
  CSeq* back = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(back, bytes), SEQFILE_SUCCESS);
  EXPECT_EQ(back->m_Tracks.GetCount(), rich->m_Tracks.GetCount());
  for (int i = 0; i < back->m_Tracks.GetCount(); i++) {
    CTrack* t = back->m_Tracks.GetValueAt(i);
    CTrack* from = rich->GetTrack(t->m_nNumber);
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(t->m_strName, from->m_strName.substr(0, 255));
    EXPECT_LE(t->GetClipCount(), 1);
    for (int c = 0; c < t->GetClipCount(); c++)
      for (int k = 0; k < t->GetClip(c)->GetEventCount(); k++) {
        int type = t->GetClip(c)->GetEventRef(k)->GetType();
        EXPECT_TRUE(type != CEvent::Chord && type != CEvent::Hairpin && type != CEvent::Exprsn &&
                    type != CEvent::SysxData)
            << "track " << t->m_nNumber;
      }
  }
  EXPECT_EQ(back->m_SysxBanks.GetCount(), rich->m_SysxBanks.GetCount());
  EXPECT_EQ(back->m_pMarkers->GetCount(), rich->m_pMarkers->GetCount());
  // Bags come back in reverse order from every load: the file saved from
  // a second load is the first one again.
  std::string again = SaveToBytes(back, &result);
  CSeq* third = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(third, again), SEQFILE_SUCCESS);
  EXPECT_EQ(SaveToBytes(third, &result), bytes);
  CSeq::Destroy(third);
  CSeq::Destroy(back);
  CSeq::Destroy(rich);
}

namespace {

struct Ctl {
  DWORD t;
  int ch, num, val;
};

// The events of a track's one clip: C<number>=<value> for a controller,
// R or N<parameter>=<value> for an RPN or NRPN, then @time/channel.
std::string DescribeControls(CSeq* pSeq) {
  CTrack* t = pSeq->GetTrack(1);
  if (!t || t->GetClipCount() != 1) return "no clip";
  std::string out;
  const CStream* c = t->GetClip(0);
  for (int i = 0; i < c->GetEventCount(); i++) {
    const CEvent* e = c->GetEventRef(i);
    const char* kind = e->GetType() == CEvent::Control ? "C" : e->GetType() == CEvent::RPN ? "R" : e->GetType() == CEvent::NRPN ? "N" : "?";
    out += (out.empty() ? "" : " ") + std::string(kind) + std::to_string(e->GetCtrlNum()) + "=" +
           std::to_string(e->GetCtrlValue()) + "@" + std::to_string(c->GetEventTime(i)) + "/" + std::to_string(e->GetChannel());
  }
  return out;
}

}  // namespace

TEST_F(SongFileV2, EventListsFoldOnlyTheFourControllersAnRpnIsStoredAs) {
  // What the version-2 writer makes of an RPN or NRPN event folds back into
  // it; every other controller is the song's own and stays as it was, in
  // both list forms (chunk 2's 8-byte records, chunk 18's variable ones).
  struct Row {
    const char* name;
    std::vector<Ctl> in;
    const char* want;
  };
  const Row rows[] = {
      {"rpn", {{10, 0, 101, 0}, {10, 0, 100, 0}, {10, 0, 6, 2}, {10, 0, 38, 5}}, "R0=261@10/0"},
      {"nrpn", {{10, 3, 99, 1}, {10, 3, 98, 2}, {10, 3, 6, 3}, {10, 3, 38, 4}}, "N130=388@10/3"},
      {"parameter select with no data", {{10, 0, 101, 127}, {10, 0, 100, 127}}, "C101=127@10/0 C100=127@10/0"},
      {"data entry after an rpn",
       {{10, 0, 101, 0}, {10, 0, 100, 0}, {10, 0, 6, 2}, {10, 0, 38, 5}, {20, 0, 6, 9}},
       "R0=261@10/0 C6=9@20/0"},
      {"data increment after an rpn",
       {{10, 0, 101, 0}, {10, 0, 100, 0}, {10, 0, 6, 2}, {10, 0, 38, 5}, {20, 0, 96, 0}},
       "R0=261@10/0 C96=0@20/0"},
      {"select and data at two times",
       {{10, 0, 101, 0}, {10, 0, 100, 0}, {20, 0, 6, 2}, {20, 0, 38, 5}},
       "C101=0@10/0 C100=0@10/0 C6=2@20/0 C38=5@20/0"},
      {"across channels",
       {{10, 0, 101, 0}, {10, 1, 100, 0}, {10, 0, 6, 2}, {10, 0, 38, 5}},
       "C101=0@10/0 C100=0@10/1 C6=2@10/0 C38=5@10/0"},
      {"an rpn cut short by another controller", {{10, 0, 101, 0}, {10, 0, 100, 0}, {10, 0, 7, 90}},
       "C101=0@10/0 C100=0@10/0 C7=90@10/0"},
  };
  for (const Row& row : rows) {
    for (int chunk : {2, 18}) {
      SCOPED_TRACE(std::string(row.name) + ", chunk " + std::to_string(chunk));
      std::string list = U16(1) + (chunk == 2 ? U16((int)row.in.size()) : U32((DWORD)row.in.size()));
      for (const Ctl& c : row.in) {
        list += Head(0xB0 | c.ch, c.t) + std::string{(char)c.num, (char)c.val};
        if (chunk == 2) list += U16(0);
      }
      CSeq* song = CSeq::Create();
      ASSERT_EQ(LoadFromBytes(song, Header(0x0200) + Chunk(chunk, list) + End()), SEQFILE_SUCCESS);
      EXPECT_EQ(DescribeControls(song), row.want);
      // Saved as version 2 and read back: the same events.
      int result = 0;
      std::string saved = SaveToBytes(song, &result);
      EXPECT_EQ(result, SEQFILE_SUCCESS);
      CSeq* back = CSeq::Create();
      EXPECT_EQ(LoadFromBytes(back, saved), SEQFILE_SUCCESS);
      EXPECT_EQ(DescribeControls(back), row.want);
      CSeq::Destroy(back);
      CSeq::Destroy(song);
    }
  }
}
