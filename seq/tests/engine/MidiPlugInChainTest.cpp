/*
 * Exercises a track's chain of MIDI plug-ins: looking classes up, inserting, moving and removing
 * plug-ins, playing through them, and saving and loading the chain as chunk 63 of a song file.
 * Tests reach a chain through the fixture's Chain() and tell equal plug-ins apart by the interval
 * each one holds. The byte-building helpers compose the expected chunk by hand, so a saved file is
 * compared with bytes the writer had no part in. The song's m_nMidiFxCount is checked beside the
 * chain's own count because inserts and removals must change both.
 */
#include <cstring>

#include "CMidiFxPlaceholder.h"
#include "SeqMidiPlugInManager.h"
#include "MidiPlugInTestSupport.h"
#include "SongFile.h"
#include "SongFileTestSupport.h"

using mfxtest::Interval;
using mfxtest::kNoPersist;
using mfxtest::kNotInstalled;
using mfxtest::kTranspose;
using mfxtest::kUnlisted;
using mfxtest::PlugInTest;
using mfxtest::SetInterval;

namespace {

// Keeps the order of capture, so callers can compare melodies directly. The key is the second byte
// of the packed message: 0x643C90 shifted by 8 and masked gives 0x3C, key 60.
std::vector<int> NoteOnKeys(const std::vector<playtest::Msg>& msgs) {
  std::vector<int> keys;
  for (const playtest::Msg& m : msgs)
    if (playtest::IsOn(m.msg)) keys.push_back((int)((m.msg >> 8) & 0x7F));
  return keys;
}

TEST_F(PlugInTest, TheRegistryListsTheInstalledPlugInsByClassId) {
  EXPECT_EQ(seq::CMidiPlugInManager::GetCount(), 2);
  EXPECT_TRUE(seq::CMidiPlugInManager::IsListed(kTranspose));
  EXPECT_TRUE(seq::CMidiPlugInManager::IsListed(kNoPersist));
  EXPECT_FALSE(seq::CMidiPlugInManager::IsListed(kUnlisted)) << "a class of its own is no MIDI plug-in";
  CLSID c{};
  // With two plug-ins listed the valid indexes are 0 and 1, so 2 is the first one past the end.
  EXPECT_FALSE(seq::CMidiPlugInManager::GetClsid(2, &c));
  EXPECT_FALSE(seq::CMidiPlugInManager::GetClsid(-1, &c));
  char name[128];
  ASSERT_TRUE(seq::CMidiPlugInManager::GetName(kTranspose, name, sizeof name));
  EXPECT_STREQ(name, "Transpose Test");
  ASSERT_TRUE(seq::CMidiPlugInManager::GetName(kTranspose, name, 5));
  EXPECT_STREQ(name, "Tran") << "cut to the buffer, NUL included";
  // The buffer still holds "Tran" from the call before, so the empty string below shows that a
  // failed lookup clears it.
  EXPECT_FALSE(seq::CMidiPlugInManager::GetName(kNotInstalled, name, sizeof name));
  EXPECT_STREQ(name, "");
}

TEST_F(PlugInTest, InsertMakesOnlyListedPlugInsWithStateAtIndexesInRange) {
  IFxChain* c = Chain(1);
  ASSERT_NE(c, nullptr);
  // Unloads a plug-in library that an earlier test may have left idle in the process; otherwise
  // the module check below could find it although no call here loaded it.
  CoFreeUnusedLibraries();
  // Refused before anything is made: bad indexes, classes no MIDI plug-in.
  EXPECT_FALSE(c->Insert(-1, kTranspose));
  EXPECT_FALSE(c->Insert(1, kTranspose));
  EXPECT_FALSE(c->Insert(0, kUnlisted));
  EXPECT_FALSE(c->Insert(0, kNotInstalled));
  EXPECT_EQ(GetModuleHandle("FmMfxTest"), nullptr) << "nothing was loaded";
  // This class is listed in the registry, so being listed is not enough to be accepted. It is
  // tried after the module check, which covers just the refusals above it.
  EXPECT_FALSE(c->Insert(0, kNoPersist)) << "a plug-in without saved state is refused";
  EXPECT_EQ(c->GetCount(), 0);
  EXPECT_EQ(song->m_nMidiFxCount, 0);

  ASSERT_TRUE(c->Insert(0, kTranspose));
  ASSERT_TRUE(c->Insert(1, kTranspose)) << "the count appends";
  EXPECT_EQ(c->GetCount(), 2);
  EXPECT_EQ(song->m_nMidiFxCount, 2);

  FxInfo info;
  ASSERT_TRUE(c->GetInfo(0, &info));
  EXPECT_EQ(info.clsid, kTranspose);
  EXPECT_STREQ(info.szName, "Transpose Test");
  EXPECT_EQ(info.nFlags, 1);
  EXPECT_EQ(info.nFlags2, 1);
  // The chain holds two plug-ins, so -1 and 2 lie just outside both ends of the valid range.
  for (int bad : {-1, 2}) {
    // The junk fill makes a record that GetInfo left untouched, or cleared in part, differ from
    // the zeroed one.
    memset(&info, 0xAB, sizeof info);
    EXPECT_FALSE(c->GetInfo(bad, &info));
    FxInfo zero{};
    EXPECT_EQ(memcmp(&info, &zero, sizeof info), 0) << "the whole record is zeroed";
    IUnknown* unk = nullptr;
    EXPECT_FALSE(c->GetAt(bad, &unk));
    EXPECT_FALSE(c->Remove(bad));
    EXPECT_FALSE(c->Move(bad, c, 0));
    // An insert may name the count itself, which appends, so 2 would be a legal position here and
    // 3 is tried instead.
    EXPECT_FALSE(c->InsertExisting(bad == 2 ? 3 : bad, nullptr));
  }
  // A move's target may run from 0 to the count; with two plug-ins, 3 is the first index refused.
  EXPECT_FALSE(c->Move(0, c, 3));
  EXPECT_FALSE(c->Move(0, c, -1));

  ASSERT_TRUE(c->Remove(0));
  EXPECT_EQ(c->GetCount(), 1);
  EXPECT_EQ(song->m_nMidiFxCount, 1);
  EXPECT_EQ(c->RemoveAll(), 0);
  EXPECT_EQ(c->GetCount(), 0);
  EXPECT_EQ(song->m_nMidiFxCount, 0);
  // COM can unload the library only when no object from it is alive, so this has to follow
  // RemoveAll for the module check to mean anything.
  CoFreeUnusedLibraries();
  EXPECT_EQ(GetModuleHandle("FmMfxTest"), nullptr) << "removed plug-ins are gone, and so is their library";
}

// A target index within the same chain counts positions as they are before the plug-in is taken
// out: it lands in front of whatever stood there. The intervals 1, 2 and 3 serve as name tags for
// A, B and C.
TEST_F(PlugInTest, MoveWithinAChainAndIntoAnother) {
  IFxChain* c = Chain(1);
  for (int i = 0; i < 3; i++) {
    ASSERT_TRUE(c->Insert(i, kTranspose));
    ASSERT_TRUE(SetInterval(c, i, i + 1));   // A, B, C
  }
  auto order = [](IFxChain* ch) {
    std::vector<LONG> v;
    for (int i = 0; i < ch->GetCount(); i++) v.push_back(Interval(ch, i));
    return v;
  };
  ASSERT_TRUE(c->Move(0, c, 2));
  EXPECT_EQ(order(c), (std::vector<LONG>{2, 1, 3})) << "A, B, C moved 0 to 2 gives B, A, C";
  ASSERT_TRUE(c->Move(2, c, 0));
  EXPECT_EQ(order(c), (std::vector<LONG>{3, 2, 1}));
  // The target equals the count, which means the end: 3, 2, 1 with the middle one moved becomes 3,
  // 1, 2.
  ASSERT_TRUE(c->Move(1, c, 3));
  EXPECT_EQ(order(c), (std::vector<LONG>{3, 1, 2}));

  IFxChain* other = Chain(2);
  // The other chain is empty and accepts index 0 alone. A refused move must not lose the plug-in,
  // so the source order is checked afterwards.
  EXPECT_FALSE(c->Move(0, other, 1)) << "the target refuses an index past its end";
  EXPECT_EQ(order(c), (std::vector<LONG>{3, 1, 2})) << "and the plug-in is back in its place";
  ASSERT_TRUE(c->Move(0, other, 0));
  EXPECT_EQ(order(c), (std::vector<LONG>{1, 2}));
  EXPECT_EQ(order(other), (std::vector<LONG>{3}));
  EXPECT_EQ(song->m_nMidiFxCount, 3) << "a move changes no count";
}

// No interval is set here, so the plug-in's initial one applies: keys 60 and 64 come out as 72 and
// 76, twelve higher.
TEST_F(PlugInTest, APlugInTransposesWhatTheTrackPlaysAndRemovedItPlaysStraight) {
  CTrack* t = Track(1, 0);
  CStream* clip = Clip(t);
  playtest::Add(clip, playtest::Note(0, 0, 60, 100, 60));
  playtest::Add(clip, playtest::Note(120, 0, 64, 100, 60));
  IFxChain* c = Chain(1);
  ASSERT_TRUE(c->Insert(0, kTranspose));
  // The counters are read before playing and compared as differences, so starts and stops counted
  // earlier don't matter.
  LONG starts = mfxtest::Counter("MfxTestStarts"), stops = mfxtest::Counter("MfxTestStops");

  ASSERT_TRUE(Start());
  Run(1500);
  SeqStopPlay(FALSE);
  EXPECT_EQ(NoteOnKeys(Captured()), (std::vector<int>{72, 76}));
  EXPECT_EQ(mfxtest::Counter("MfxTestStarts"), starts + 1) << "the plug-in heard the start";
  EXPECT_EQ(mfxtest::Counter("MfxTestStops"), stops + 1) << "and the stop";

  ASSERT_TRUE(c->Remove(0));
  // Rewinds, since the first run left the song past both notes. The second capture must then hold
  // the second run's keys alone.
  song->SetNow(0);
  ASSERT_TRUE(Start());
  Run(1500);
  SeqStopPlay(FALSE);
  EXPECT_EQ(NoteOnKeys(Captured()), (std::vector<int>{60, 64}));
}

// ---- chunk 63 ----

std::string Info(REFCLSID clsid, const char* name) {
  // The fixed record is 152 bytes: the class id at 0, the name at 16 in a field of 128, and two
  // flags of four bytes at 144 and 148. The zero fill supplies the name's terminator and padding,
  // so a name may have at most 127 characters.
  std::string s(152, '\0');
  BYTE id[16];
  GuidToBytes(clsid, id);
  memcpy(&s[0], id, 16);
  memcpy(&s[16], name, strlen(name));
  s.replace(144, 8, songtest::U32(1) + songtest::U32(1));
  return s;
}
// A record is followed by the length of its state and then the state itself. A four-byte interval
// makes 152 + 4 + 4 = 160 bytes.
std::string Entry(REFCLSID clsid, const char* name, const std::string& state) {
  return Info(clsid, name) + songtest::U32((DWORD)state.size()) + state;
}
std::string Interval4(LONG v) { return songtest::U32((DWORD)v); }

// A file without chunk 63 gives an empty string, so comparing with a real body fails instead of
// passing unnoticed.
std::string Chunk63Of(const std::string& file) {
  for (auto& [id, body] : songtest::SplitChunks(file))
    if (id == 63) return body;
  return std::string();
}

// Adds the way through a real file to the plug-in fixture. Load hands back the song even when
// reading failed, with the outcome in pResult, and the caller must destroy it.
class FxInsertFileTest : public PlugInTest {
protected:
  // Loads the bytes through the song-file reader into a new song.
  CSeq* Load(const std::string& bytes, int* pResult, SeqSongLoadReport* pReport) {
    std::string path = fmtest::MakeTempDir("fx") + "/song.wrk";
    EXPECT_TRUE(fmtest::WriteFile(path, bytes));
    CSeq* s = CSeq::Create();
    *pResult = SeqLoadSongFile(s, path.c_str(), pReport);
    return s;
  }
  std::string Save(CSeq* s, int* pResult) { return songtest::SaveToBytes(s, pResult); }
};

TEST_F(FxInsertFileTest, TheChainAndEachParameterRoundTrip) {
  Track(3, 0);
  IFxChain* c = Chain(3);
  ASSERT_TRUE(c->Insert(0, kTranspose));
  ASSERT_TRUE(c->Insert(1, kTranspose));
  ASSERT_TRUE(SetInterval(c, 0, 7));
  ASSERT_TRUE(SetInterval(c, 1, -5));
  int r = 0;
  std::string bytes = Save(song, &r);
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  // The body opens with the track number and the plug-in count, then holds the entries in chain
  // order: 8 + 2 * 160 = 328 bytes here.
  EXPECT_EQ(Chunk63Of(bytes), songtest::U32(3) + songtest::U32(2) + Entry(kTranspose, "Transpose Test", Interval4(7)) +
                                  Entry(kTranspose, "Transpose Test", Interval4(-5)));

  SeqSongLoadReport report;
  CSeq* back = Load(bytes, &r, &report);
  EXPECT_EQ(r, SEQFILE_SUCCESS);
  EXPECT_TRUE(report.missingPlugIns.empty());
  IFxChain* b = Chain(3, back);
  ASSERT_EQ(b->GetCount(), 2);
  EXPECT_EQ(Interval(b, 0), 7);
  EXPECT_EQ(Interval(b, 1), -5);
  EXPECT_EQ(back->m_nMidiFxCount, 2);
  CSeq::Destroy(back);
}

TEST_F(FxInsertFileTest, APlugInThatCannotBeMadeKeepsItsPlaceAndItsBytes) {
  // Not installed, a registered class that is no MIDI plug-in (a file may
  // not choose what is made), and a state the plug-in refuses.
  std::string body = songtest::U32(1) + songtest::U32(5) + Entry(kTranspose, "Transpose Test", Interval4(7)) +
                     Entry(kNotInstalled, "Lost Filter", "abcdef") + Entry(kUnlisted, "Unlisted Test", Interval4(3)) +
                     Entry(kTranspose, "Transpose Test", "bad") + Entry(kNotInstalled, "Lost Filter", "");
  std::string file = songtest::Header() + songtest::Chunk(63, body) + songtest::End();
  int r = 0;
  SeqSongLoadReport report;
  CSeq* s = Load(file, &r, &report);
  EXPECT_EQ(r, SEQFILE_SUCCESS) << "everything the file held is kept";
  // Four of the five entries become placeholders, but "Lost Filter" occurs twice and is reported
  // once. "Transpose Test" is reported for its refused state, although the first entry of that
  // class loads normally.
  EXPECT_EQ(report.missingPlugIns, (std::vector<std::string>{"Lost Filter", "Unlisted Test", "Transpose Test"}))
      << "each named once";
  IFxChain* c = Chain(1, s);
  ASSERT_EQ(c->GetCount(), 5);
  EXPECT_EQ(Interval(c, 0), 7);
  FxInfo info;
  ASSERT_TRUE(c->GetInfo(1, &info));
  EXPECT_EQ(info.clsid, kNotInstalled);
  EXPECT_STREQ(info.szName, "Lost Filter");
  IUnknown* unk = nullptr;
  ASSERT_TRUE(c->GetAt(1, &unk));
  IMfxEventFilter* f = nullptr;
  EXPECT_EQ(unk->QueryInterface(IID_IMfxEventFilter, (void**)&f), E_NOINTERFACE) << "a placeholder never runs";
  // GetAt handed out a reference of its own, which has to be given back before the song is
  // destroyed.
  unk->Release();

  EXPECT_EQ(Chunk63Of(Save(s, &r)), body) << "written back byte for byte";
  EXPECT_EQ(r, SEQFILE_SUCCESS);
  CSeq::Destroy(s);
}

// The second entry announces 100 bytes of state and only five follow. The first entry is whole,
// yet it must not be made either, so the chunk has to be checked to its end before a plug-in is
// created.
TEST_F(FxInsertFileTest, ADamagedInsertMakesNothing) {
  std::string body = songtest::U32(1) + songtest::U32(2) + Entry(kTranspose, "Transpose Test", Interval4(7)) +
                     Info(kTranspose, "Transpose Test") + songtest::U32(100) + "short";
  int r = 0;
  SeqSongLoadReport report;
  CSeq* s = Load(songtest::Header() + songtest::Chunk(63, body) + songtest::End(), &r, &report);
  EXPECT_EQ(r, SEQFILE_READ_ERROR);
  CTrack* t = s->GetTrack(1);
  IFxChain* c = nullptr;
  // A failed load need not leave a track or a chain behind, so a null at either step also counts
  // as no plug-in.
  if (t) t->GetFxInsert(nullptr, &c, FALSE);
  EXPECT_TRUE(!c || c->GetCount() == 0) << "no plug-in was made from a chunk that does not hold together";
  EXPECT_EQ(s->m_nMidiFxCount, 0);
  CSeq::Destroy(s);
}

TEST_F(FxInsertFileTest, ASongsPlugInsOutliveTheEngine) {
  // A song of the test's own, so that it can be destroyed here and the unloading of the library
  // observed.
  CSeq* s = CSeq::Create();
  IFxChain* c = Chain(4, s);
  ASSERT_TRUE(c->Insert(0, kTranspose));
  ASSERT_TRUE(SetInterval(c, 0, 3));
  // Closing comes before the save on purpose: the plug-in must still answer for its state when the
  // engine is gone.
  SeqClose();
  int r = 0;
  EXPECT_EQ(Chunk63Of(Save(s, &r)), songtest::U32(4) + songtest::U32(1) + Entry(kTranspose, "Transpose Test", Interval4(3)))
      << "a save after the engine closed still writes the chain";
  EXPECT_EQ(r, SEQFILE_SUCCESS);
  CSeq::Destroy(s);
  CoFreeUnusedLibraries();
  EXPECT_EQ(GetModuleHandle("FmMfxTest"), nullptr) << "the song's plug-ins went with it";
}

TEST_F(FxInsertFileTest, APlugInWithoutSettingsSavesAnEmptyState) {
  // A placeholder whose file held no bytes is the same as a plug-in that
  // saves none: the song is still written.
  IFxChain* c = Chain(2);
  FxInfo info{};
  info.clsid = kNotInstalled;
  CMidiFxPlaceholder* p = CMidiFxPlaceholder::Create(info, nullptr, 0);
  ASSERT_TRUE(c->InsertExisting(0, p));
  int r = 0;
  std::string bytes = Save(song, &r);
  EXPECT_EQ(r, SEQFILE_SUCCESS);
  std::string record = Info(kNotInstalled, "").replace(144, 8, std::string(8, '\0'));   // flags as the file had them
  // The entry ends with a state length of 0 and nothing after it, so the body is 8 + 152 + 4 = 164
  // bytes.
  EXPECT_EQ(Chunk63Of(bytes), songtest::U32(2) + songtest::U32(1) + record + songtest::U32(0));
}

}  // namespace
