// Songs with audio through the audio engine's side of the song file: the
// archive, the clips' records, envelopes and anchors, and the bodies this
// build keeps as read (effects, video), saved, loaded and saved again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAutomationTrack.h"
#include "CEvent.h"
#include "CFileRef.h"
#include "CSeq.h"
#include "CSeqSongAudioIO.h"
#include "CStream.h"
#include "CTrack.h"
#include "IFxFactory.h"
#include "com/Unknwn.h"
#include "dshow/DShow.h"
#include "../../../Aud/tests/lib/FxTestLog.h"
#include "CVideoClip.h"
#include "CVideoTrack.h"
#include "SongFile.h"
#include "SongFileTestSupport.h"
#include "TestEnv.h"
#include "../../../platform/video/tests/VideoFixtures.h"

using namespace songtest;

namespace {

// Writes a 16-bit mono PCM file at 44100 Hz and hands back the path it was given. Sample i holds
// from + i, so a value tells which sample it was: MonoWave(path, 200, 1) holds 1 to 200.
std::string MonoWave(const std::string& path, int n, int from) {
  std::string data;
  for (int i = 0; i < n; i++) data += U16(from + i);
  // Sixteen bytes in all, the size given for "fmt " below: PCM, one channel, the rate, 88200 bytes
  // a second (44100 * 2), 2 bytes a frame, 16 bits.
  std::string fmt = U16(1) + U16(1) + U32(44100) + U32(88200) + U16(2) + U16(16);
  // The RIFF size leaves out its own 8-byte header. For 200 samples it is 4 + 8 + 16 + 8 + 400 =
  // 436.
  std::string body = "WAVE" + std::string("fmt ") + U32(16) + fmt + "data" + U32((DWORD)data.size()) + data;
  fmtest::WriteFile(path, "RIFF" + U32((DWORD)body.size()) + body);
  return path;
}

// The whole event as 16-bit sample values. An event of zero length gives an empty vector without a
// read. A failed read marks the test failed but does not stop it.
std::vector<LONG> Samples(const CAudEvent* e) {
  std::vector<LONG> v((size_t)e->GetDuration());
  if (!v.empty()) {
    EXPECT_TRUE(e->GetWaveDataLong(0, e->GetDuration(), v.data()));
  }
  // The engine hands out 32-bit samples with the 16-bit value in the upper half; the shift brings
  // back the numbers MonoWave and RiffWave wrote.
  for (LONG& x : v) x >>= 16;
  return v;
}

// The song's wave events in file order.
std::vector<CAudEvent*> WaveEvents(CSeq* s) {
  // The walk goes by track, then clip, then event, and tests index the result by that order: for
  // MakeSong, 0 to 2 are whole, shared and edited on track 1, and 3 is other on track 2. The
  // pointers are borrowed from the song, so tests copy the samples out before they destroy it.
  std::vector<CAudEvent*> out;
  for (int i = 0; i < s->m_Tracks.GetCount(); i++) {
    CTrack* t = s->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++)
      for (int k = 0; k < t->GetClip(c)->GetEventCount(); k++)
        if (CAudEvent* a = t->GetClip(c)->GetEventRef(k)->GetAudEvent()) out.push_back(a);
  }
  return out;
}

// The bodies of the listed chunk ids, each list in file order. Chunks with other ids are dropped,
// so a test that needs one of those splits the file itself. Indexing the result with an id the
// file lacks gives an empty list.
std::map<int, std::vector<std::string>> AudioChunks(const std::string& file) {
  std::map<int, std::vector<std::string>> m;
  for (const auto& [id, body] : SplitChunks(file))
    if (id == 33 || id == 49 || id == 51 || id == 56 || id == 65 || id == 66 || id == 67) m[id].push_back(body);
  return m;
}

// Low half first: 50000000 (0x02FAF080) becomes 80 F0 FA 02 00 00 00 00.
std::string U64(LONGLONG v) { return U32((DWORD)v) + U32((DWORD)((ULONGLONG)v >> 32)); }

// A video track's record: clips that name a file, each placed and trimmed.
struct VideoClipRec {
  std::string path;
  // In units of 100 ns: 50000000 is 5 s.
  LONGLONG position, trimStart, trimEnd;
};
// Builds the clip list: a 16-bit count, then for each clip the path's length with its final null
// counted, the path, the null and three 64-bit times. In chunk 66 a 16-bit zero stands before this
// list, which the callers add.
std::string VideoRecord(const std::vector<VideoClipRec>& clips) {
  std::string r = U16((int)clips.size());
  for (const VideoClipRec& c : clips)
    r += U16((int)c.path.size() + 1) + c.path + std::string(1, '\0') + U64(c.position) + U64(c.trimStart) + U64(c.trimEnd);
  return r;
}

// The count with TRUE takes in the gaps between clips as well, and GetClip uses the same
// numbering, so the loop must run to that larger count to reach the last clip.
bool HasOfflineClip(CSeq* s) {
  CVideoTrack* t = s->m_pAudDoc->GetVideoTrack();
  for (int i = 0; i < t->GetClipCount(TRUE); i++)
    if (t->GetClip(i)->IsOffline()) return true;
  return false;
}

// Replaces the body of the first chunk of the id.
std::string WithBody(const std::string& file, int nId, const std::string& body) {
  // The first 11 bytes are the file header, with the version in its last two; they are copied as
  // they are. The chunks are then wrapped anew around their bodies, and the end is written again
  // after them. Later chunks of the same id keep their bodies, and a file without the id gets
  // nothing replaced.
  std::string out = file.substr(0, 11);
  bool done = false;
  for (const auto& [id, b] : SplitChunks(file)) {
    out += Chunk(id, id == nId && !done ? body : b);
    if (id == nId) done = true;
  }
  return out + End();
}

// Gives each test an empty settings directory, the audio side of the song file installed and a
// temporary directory for its waves. It opens no audio driver: tests do that themselves, because
// they need different ones, and they must do it before MakeSong.
class SongAudioFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    CSeqSongAudioIO::Install();
    m_dir = fmtest::MakeTempDir("songaudio");
  }
  void TearDown() override {
    // Opens are counted, so the loop after this closes until no file system is left. That also
    // covers a test that stopped early at a failed ASSERT, which would otherwise leave the engine
    // open for the next one.
    CSeqSongAudioIO::Uninstall();
    while (AudGetFileSys()) AudClose();
  }
  // Shared, edited and plain clips with envelopes and anchors, on two tracks.
  CSeq* MakeSong() {
    // The caller owns the song and ends it with CSeq::Destroy. The two wave files use separate
    // number ranges, 1 to 200 and 1000 to 1049, so samples from the wrong file show up in a
    // comparison.
    CSeq* s = CSeq::Create();
    EXPECT_NE(s->m_pAudDoc, nullptr);
    std::string a = MonoWave(m_dir + "/a.wav", 200, 1), b = MonoWave(m_dir + "/b.wav", 50, 1000);
    CAudEvent* whole = CAudEvent::Create();
    CRegion r;
    EXPECT_TRUE(r.Init(s->m_pAudDoc, a.c_str()));
    // The samples stay in the wave file, which the song names by path.
    // AMovedWaveFileLeavesSilenceAndItsPathIsKept depends on this.
    r.GetFileRef()->SetExternal(TRUE);
    EXPECT_TRUE(whole->GetImp()->PasteRegion(r, 0));
    CAudEvent* shared = whole->CreateClone();
    CAudEvent* edited = whole->CreateClone();
    EXPECT_TRUE(edited->InsertSilence(20, 30));
    // These positions count the silence inserted just before, so swapping the two edits would give
    // other samples.
    EXPECT_TRUE(edited->Delete(100, 120));
    CAudEvent* other = CAudEvent::Create();
    CRegion rb;
    EXPECT_TRUE(rb.Init(s->m_pAudDoc, b.c_str()));
    rb.GetFileRef()->SetExternal(TRUE);
    EXPECT_TRUE(other->GetImp()->PasteRegion(rb, 0));
    whole->SetDescription("whole");
    whole->SetVolume(20000);
    whole->SetAnchorPoint(7);
    edited->SetHotSpot(11);
    CAutomationTrack* vol = edited->CreateAutomationTrack(AUDENV_VOLUME);
    vol->Insert(AutomationPoint{100, 0.25f, 0});
    // No point is inserted here, so the song also carries an envelope that was left as created.
    other->CreateAutomationTrack(AUDENV_PAN);
    CTrack* t1 = nullptr;
    CTrack* t2 = nullptr;
    s->FindOrCreateTrack(1, &t1, TRUE);
    s->FindOrCreateTrack(2, &t2, TRUE);
    CStream* c1 = CStream::Create(t1, 0, TRUE);
    CStream* c2 = CStream::Create(t2, 0, TRUE);
    int at = 0;
    for (CAudEvent* e : {whole, shared, edited}) {
      CEvent w;
      w.InitWave(e);
      // The step is added before use, so the three events fall at ticks 480, 960 and 1440. The
      // version-2 test expects exactly these times.
      w.SetTime(at += 480);
      c1->InsertEvent(c1->GetEventCount(), w);
    }
    CEvent w;
    w.InitWave(other);
    w.SetTime(0);
    c2->InsertEvent(0, w);
    return s;
  }
  std::string m_dir;
};

// Goes through save, load and save again, with three chunk bodies replaced in between by ones this
// setup cannot turn into live objects. The second save must still reproduce them.
TEST_F(SongAudioFile, ASongWithAudioComesBackByteForByte) {
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
  CSeq* song = MakeSong();
  std::vector<std::vector<LONG>> before;
  // Taken while the song exists, since Destroy comes before the comparison.
  for (CAudEvent* e : WaveEvents(song)) before.push_back(Samples(e));
  int r = 0;
  std::string first = SaveToBytes(song, &r);
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  CSeq::Destroy(song);
  // Effects this driver cannot make are kept as read; the video's file is
  // missing, its clip kept offline.
  first = WithBody(first, 51, "effects loops");
  first = WithBody(first, 56, "master effects");
  // A clip at 5 s with trims 0 and 2 s, whose file was never created in the fresh directory.
  first = WithBody(first, 66, U16(0) + VideoRecord({{m_dir + "/gone.avi", 50000000, 0, 20000000}}));

  CSeq* back = CSeq::Create();
  // Two things are missing, the effects and the video file, and the load reports the effects. With
  // the video alone missing the result is SEQFILE_MISSING_VIDEO, as the video test shows.
  EXPECT_EQ(LoadFromBytes(back, first), SEQFILE_EFFECTS_LOST);
  std::vector<CAudEvent*> events = WaveEvents(back);
  ASSERT_EQ(events.size(), before.size());
  for (size_t i = 0; i < events.size(); i++) EXPECT_EQ(Samples(events[i]), before[i]) << i;
  // Indexes follow the order in WaveEvents: 0 is whole, 2 is edited.
  EXPECT_EQ(events[0]->GetAnchorPoint(), 7);
  EXPECT_EQ(events[0]->GetDescription(), "whole");
  EXPECT_EQ(events[0]->GetVolume(), 20000);
  EXPECT_EQ(events[2]->GetHotSpot(), 11);
  ASSERT_NE(events[2]->GetAutomationTrack(AUDENV_VOLUME), nullptr);
  EXPECT_TRUE(HasOfflineClip(back));
  std::string second = SaveToBytes(back, &r);
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  // Compared before the full bytes so that a failure names the chunk that differs.
  EXPECT_EQ(AudioChunks(second), AudioChunks(first));
  EXPECT_EQ(second, first);
  CSeq::Destroy(back);
}

TEST_F(SongAudioFile, WithoutADriverTheAudioStillLoadsAndSaves) {
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
  CSeq* song = MakeSong();
  std::vector<std::vector<LONG>> before;
  for (CAudEvent* e : WaveEvents(song)) before.push_back(Samples(e));
  std::string first = SaveToBytes(song);
  CSeq::Destroy(song);
  AudClose();
  // The open reports that there is no driver, yet the engine can still read the wave files and the
  // song, which the rest of the test relies on.
  ASSERT_EQ(AudOpen("FmNoSuchDriver", FALSE, 0x7FFFFFFF), AUDSTAT_NODRIVER);
  CSeq* back = CSeq::Create();
  // The driver's effect loops cannot be made here: kept as read.
  EXPECT_EQ(LoadFromBytes(back, first), SEQFILE_EFFECTS_LOST);
  // Makes sure the first save did hold an effect loops chunk; without it the result above would
  // have nothing to report as lost.
  EXPECT_FALSE(AudioChunks(first)[51].empty());
  std::vector<CAudEvent*> events = WaveEvents(back);
  ASSERT_EQ(events.size(), before.size());
  for (size_t i = 0; i < events.size(); i++) EXPECT_EQ(Samples(events[i]), before[i]) << i;
  EXPECT_EQ(SaveToBytes(back), first);
  CSeq::Destroy(back);
  AudClose();   // the open without a driver counts too
}

TEST_F(SongAudioFile, AMovedWaveFileLeavesSilenceAndItsPathIsKept) {
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
  CSeq* song = MakeSong();
  std::string first = SaveToBytes(song);
  CSeq::Destroy(song);
  // Renamed after the save, so the song still names the old path when it is loaded.
  ASSERT_EQ(rename((m_dir + "/b.wav").c_str(), (m_dir + "/moved.wav").c_str()), 0);
  CSeq* back = CSeq::Create();
  EXPECT_EQ(LoadFromBytes(back, first), SEQFILE_MISSING_AUDIO);
  std::vector<CAudEvent*> events = WaveEvents(back);
  ASSERT_EQ(events.size(), 4u);
  // The event keeps its length of 50 samples although the file that held them is gone.
  EXPECT_EQ(Samples(events[3]), std::vector<LONG>(50, 0));
  EXPECT_EQ(Samples(events[0])[0], 1) << "the other file is there";
  // Saving with the silence in place must write the old path and length, not the silence, so that
  // the song works again once the file is back.
  EXPECT_EQ(SaveToBytes(back), first);
  CSeq::Destroy(back);
}

TEST_F(SongAudioFile, TheVideoTrackLoadsAndSavesWithTheSong) {
  // Stands first so that a skipped test has opened nothing; it also declares the fixture paths
  // used below.
  VIDEO_FIXTURES_OR_SKIP();
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
  CSeq* song = MakeSong();
  // A clip at 5 s: the track plays a gap before it.
  CVideoClip* clip = nullptr;
  CVideoTrack* track = song->m_pAudDoc->GetVideoTrack();
  ASSERT_EQ(track->AddClip(fx.avi.c_str(), &clip, TRUE), S_OK);
  // The clip just added is the last entry, counted with gaps. Moving it to 5 s opens a gap in
  // front of it.
  ASSERT_EQ(track->MoveClip(track->GetClipCount(TRUE) - 1, 50000000), S_OK);
  int r = 0;
  const std::string first = SaveToBytes(song, &r);
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  CSeq::Destroy(song);
  const std::string record = AudioChunks(first)[66].at(0);
  // The gap is not in the saved count: the 16-bit count after the leading zero is 1, though the
  // track has two entries.
  EXPECT_EQ(record.substr(0, 4), U16(0) + U16(1)) << "one clip names a file";

  CSeq* back = CSeq::Create();
  EXPECT_EQ(LoadFromBytes(back, first), SEQFILE_SUCCESS);
  CVideoTrack* got = back->m_pAudDoc->GetVideoTrack();
  ASSERT_EQ(got->GetClipCount(FALSE), 1);
  EXPECT_EQ(got->GetClipCount(TRUE), 2) << "the gap before the clip is made again";
  // Entry 0 is the gap, so the clip itself is entry 1.
  EXPECT_EQ(got->GetClip(1)->GetPosition(), 50000000);
  EXPECT_EQ(SaveToBytes(back), first);
  CSeq::Destroy(back);

  // Its file moved away: the song warns once and keeps the clip's place.
  const std::string gone = WithBody(first, 66, U16(0) + VideoRecord({{m_dir + "/gone.avi", 50000000, 0, 20000000}}));
  back = CSeq::Create();
  EXPECT_EQ(LoadFromBytes(back, gone), SEQFILE_MISSING_VIDEO);
  EXPECT_TRUE(HasOfflineClip(back));
  EXPECT_EQ(SaveToBytes(back), gone);
  CSeq::Destroy(back);

  // A song without video writes no clip list.
  song = CSeq::Create();
  // The body is then the leading 16-bit zero alone, without even a count of zero clips.
  EXPECT_EQ(AudioChunks(SaveToBytes(song))[66], std::vector<std::string>{U16(0)});
  CSeq::Destroy(song);
}

// The test driver's plug-ins (its effect factory lists the first four).
const CLSID kGain = {0xFA11C0DE, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
// Its records carry no settings, and the log shows an insert for it but no load.
const CLSID kPlain = {0xFA11C0DE, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
// Inserting it is tried and logged, but fails.
const CLSID kBroken = {0xFA11C0DE, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 3}};
// The loader must not even try to make this class: the cases below expect no log entry for it.
const CLSID kUnlisted = {0xFA11C0DE, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 9}};
// The loader puts another class, logged as "Test Successor", in this one's place.
const CLSID kOldDelay = {0xF7E670C0, 0xDB43, 0x11CF, {0xBB, 0xFA, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};
// The loader drops this class without a replacement.
const CLSID kOldDropped = {0x851392E0, 0xDB55, 0x11D0, {0x83, 0x5E, 0x00, 0x60, 0x97, 0x79, 0x95, 0x9B}};

// A plug-in record: description (the name as the file gives it) and settings.
std::string PlugIn(const CLSID& c, const std::string& state, const char* name = "fx") {
  // Layout: 16 bytes of class id, a 128-byte name padded with nulls, two 32-bit ones, the size of
  // the settings, the settings. The size therefore starts at 16 + 128 + 4 + 4 = 152, which is
  // where a case below cuts the record to put in a false size. A longer name is cut at 128 bytes.
  BYTE id[16];
  GuidToBytes(c, id);
  std::string n(name);
  n.resize(128, '\0');
  return std::string((const char*)id, 16) + n + U32(1) + U32(1) + U32((DWORD)state.size()) + state;
}
// The test driver's two loops: loop 0 with an output and a chain, loop 1
// with neither (its count is always 0).
std::string Loops(const std::string& loop0Chain, int count0, const std::string& inserts = "",
                  const std::string& more = "") {
  // Each loop is its index, option, output and plug-in count, then the plug-ins. 0x7FFFFFFF ends
  // the loops and a second one ends the inserts. The count is a separate argument from the chain
  // so that a case can make them disagree, and the extra loops go before the first end mark.
  return U32(0) + U32(5) + U32(1) + U32((DWORD)count0) + loop0Chain + U32(1) + U32(0) + U32(0) + U32(0) + more +
         U32(0x7FFFFFFF) + inserts + U32(0x7FFFFFFF);
}

aud::IFxChain* Loop0(CSeq* s) { return s->m_pAudDoc->GetFxLoop(0)->GetChain(); }

// Gives plug-in i its settings through the interface a song load would use. An ASSERT that fails
// here leaves this helper but not the test that called it. Settings written as a plain string
// literal end at their first null byte.
void SetState(aud::IFxChain* chain, int i, const std::string& bytes) {
  IBaseFilter* f = nullptr;
  ASSERT_TRUE(chain->GetObject(i, &f));
  IPersistStream* ps = nullptr;
  ASSERT_EQ(f->QueryInterface(IID_IPersistStream, (void**)&ps), S_OK);
  // The interface just obtained holds its own reference, so this one can go.
  f->Release();
  auto* stream = new CMemoryStream(std::vector<BYTE>(bytes.begin(), bytes.end()));
  EXPECT_EQ(ps->Load(stream), S_OK);
  stream->Release();
  ps->Release();
}

class SongEffects : public SongAudioFile {
 protected:
  void SetUp() override {
    // The settings must be cleared and the song file's audio side installed before the driver
    // opens.
    SongAudioFile::SetUp();
    ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
    m_log = FxTestDriverLog();
    ASSERT_NE(m_log, nullptr);
  }
  // Records what the test driver's plug-ins are asked to do. It is looked up, not created, so the
  // fixture does not free it. Tests clear it just before a load to leave out what building the
  // song logged.
  CFxTestLog* m_log = nullptr;
};

TEST_F(SongEffects, LoopsInsertsAndMastersComeBackByteForByte) {
  CSeq* song = MakeSong();
  CAudDocument* doc = song->m_pAudDoc;
  aud::IFxChain* loop = Loop0(song);
  // An index of -1 appends: the saved chain below has Test Gain first, then Test Plain.
  ASSERT_TRUE(loop->Insert(-1, &kGain));
  ASSERT_TRUE(loop->Insert(-1, &kPlain));
  SetState(loop, 0, "\x01\x02\x03");
  doc->GetFxLoop(0)->SetOption(5);
  doc->GetFxLoop(0)->SetOutputBus(1);
  doc->GetFxLoop(1)->SetOption(9);
  // TRUE makes the insert if the track has none; with FALSE, as used after the load, a missing one
  // comes back as null.
  IFxInsert* ins = doc->GetFxInsert(1, TRUE);
  ASSERT_TRUE(ins && ins->GetChain()->Insert(-1, &kGain));
  SetState(ins->GetChain(), 0, "abc");
  ins->SetOption(3);
  ASSERT_TRUE(doc->GetFxInsert(2, TRUE)) << "an empty insert";
  aud::IFxChain* master = doc->GetFxMaster(0)->GetChain();
  ASSERT_TRUE(master->Insert(-1, &kGain));
  int r = 0;
  const std::string first = SaveToBytes(song, &r);
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  CSeq::Destroy(song);
  std::map<int, std::vector<std::string>> chunks = AudioChunks(first);
  // Read in order: loop 0 with option 5, output 1 and two plug-ins, loop 1 with option 9, output 0
  // and no plug-ins, the end mark, then the insert of track 1 with option 3 and one plug-in, and
  // the second end mark.
  EXPECT_EQ(chunks[51].at(0), U32(0) + U32(5) + U32(1) + U32(2) + PlugIn(kGain, "\x01\x02\x03", "Test Gain") +
                                  PlugIn(kPlain, "", "Test Plain") + U32(1) + U32(9) + U32(0) + U32(0) +
                                  U32(0x7FFFFFFF) + U32(1) + U32(3) + U32(1) + PlugIn(kGain, "abc", "Test Gain") +
                                  U32(0x7FFFFFFF))
      << "loop 1 has no chain and no output; the empty insert is left out";
  // A master has one field fewer before its plug-in count than a loop. The settings 11 22 are what
  // Test Gain writes when nothing has set them.
  EXPECT_EQ(chunks[56].at(0), U32(0) + U32(0) + U32(1) + PlugIn(kGain, "\x11\x22", "Test Gain") + U32(0x7FFFFFFF));

  m_log->fx.clear();
  CSeq* back = CSeq::Create();
  EXPECT_EQ(LoadFromBytes(back, first), SEQFILE_SUCCESS);
  // The order of the load: loops, then inserts, then masters, each plug-in getting its settings
  // right after it is inserted. Test Plain has no load entry because its settings are empty.
  EXPECT_EQ(m_log->fx, (std::vector<std::string>{"insert Test Gain", "load Test Gain 010203", "insert Test Plain",
                                                 "insert Test Gain", "load Test Gain 616263", "insert Test Gain",
                                                 "load Test Gain 1122"}));
  EXPECT_EQ(back->m_pAudDoc->GetFxLoop(0)->GetOutputBus(), 1);
  EXPECT_EQ(back->m_pAudDoc->GetFxLoop(1)->GetOption(), 9);
  ASSERT_TRUE(back->m_pAudDoc->GetFxInsert(1, FALSE));
  EXPECT_EQ(back->m_pAudDoc->GetFxInsert(1, FALSE)->GetOption(), 3);
  EXPECT_EQ(back->m_pAudDoc->GetFxInsert(2, FALSE), nullptr);
  // The restored chain must belong to the new song's document, not to the destroyed one's.
  EXPECT_EQ(Loop0(back)->GetDocument(), back->m_pAudDoc);
  EXPECT_EQ(SaveToBytes(back), first);
  CSeq::Destroy(back);
}

// Bodies from songs: old plug-ins replaced, plug-ins that cannot be made
// (unlisted, failing, refusing their settings) kept in their places, and
// damaged bodies kept whole with nothing made.
TEST_F(SongEffects, RestoringFromASongMakesOnlyListedPlugInsAndKeepsTheRest) {
  CSeq* song = MakeSong();
  const std::string base = SaveToBytes(song);
  CSeq::Destroy(song);
  // 157 bytes: 152 up to the size, 4 for the size and 1 of settings.
  const std::string gain = PlugIn(kGain, "\x07", "Test Gain");
  // Each case gives a body for chunk 51 and what must follow from it. In the cases with a damaged
  // body the log is empty even where a good plug-in comes first, so the whole body has to be
  // checked before anything is made. Take the count of 3 with one record: after that record 24
  // bytes are left, loop 1's fields and the two end marks, far too few for a second record of at
  // least 156 bytes.
  struct Case {
    const char* what;
    std::string body;
    int result;
    std::vector<std::string> log;
    int loop0Count;
    // False where plug-ins were replaced or dropped, since the save then writes the new chain.
    bool same;   // written back as read
  } cases[] = {
      {"the table's last entry is dropped", Loops(PlugIn(kOldDropped, "zz") + gain, 2), SEQFILE_MONO_FX_REPLACED,
       {"insert Test Gain", "load Test Gain 07"}, 1, false},
      {"an old plug-in takes its successor, without its settings", Loops(PlugIn(kOldDelay, "zz"), 1),
       SEQFILE_MONO_FX_REPLACED, {"insert Test Successor"}, 1, false},
      {"an unlisted class is not made, the next loads", Loops(PlugIn(kUnlisted, "secret") + gain, 2),
       SEQFILE_EFFECTS_LOST, {"insert Test Gain", "load Test Gain 07"}, 1, true},
      {"a listed class that fails", Loops(gain + PlugIn(kBroken, "b"), 2), SEQFILE_EFFECTS_LOST,
       {"insert Test Gain", "load Test Gain 07", "insert Test Broken"}, 1, true},
      {"settings the plug-in refuses", Loops(PlugIn(kGain, "\xBD\x01"), 1), SEQFILE_EFFECTS_LOST,
       {"insert Test Gain", "load Test Gain bd01"}, 0, true},
      {"an insert's unlisted plug-in", Loops("", 0, U32(3) + U32(0) + U32(1) + PlugIn(kUnlisted, "x")),
       SEQFILE_EFFECTS_LOST, {}, 0, true},
      {"a loop this driver has no slot for", Loops("", 0, "", U32(7) + U32(0) + U32(0) + U32(0)), SEQFILE_SUCCESS,
       {}, 0, true},
      {"a count beyond the body", Loops(gain, 3), SEQFILE_EFFECTS_LOST, {}, 0, true},
      {"settings longer than the body", Loops(PlugIn(kGain, "").substr(0, 152) + U32(0x100000) + "\x07", 1),
       SEQFILE_EFFECTS_LOST, {}, 0, true},
      {"a count on a loop without a chain",
       U32(0) + U32(5) + U32(1) + U32(0) + U32(1) + U32(0) + U32(0) + U32(1) + gain + U32(0x7FFFFFFF) + U32(0x7FFFFFFF),
       SEQFILE_EFFECTS_LOST, {}, 0, true},
      {"one track's insert twice",
       Loops("", 0, U32(3) + U32(0) + U32(1) + gain + U32(3) + U32(0) + U32(1) + gain), SEQFILE_EFFECTS_LOST, {}, 0,
       true},
      {"no end marker", Loops(gain, 1).substr(0, Loops(gain, 1).size() - 4), SEQFILE_EFFECTS_LOST, {}, 0, true},
  };
  for (const Case& c : cases) {
    const std::string file = WithBody(base, 51, c.body);
    m_log->fx.clear();
    CSeq* back = CSeq::Create();
    EXPECT_EQ(LoadFromBytes(back, file), c.result) << c.what;
    EXPECT_EQ(m_log->fx, c.log) << c.what;
    // Counts what is live in the chain, not what is kept for saving. The plug-in that refuses its
    // settings is inserted, as the log shows, and must be gone again, so that case expects 0 while
    // its record is still written back.
    EXPECT_EQ(Loop0(back)->GetCount(), c.loop0Count) << c.what;
    const std::string again = SaveToBytes(back);
    if (c.same) {
      EXPECT_EQ(AudioChunks(again)[51], AudioChunks(file)[51]) << c.what;
    }
    CSeq::Destroy(back);
  }
}

TEST_F(SongEffects, APlugInWhoseSettingsCannotBeWrittenFailsTheSave) {
  CSeq* song = MakeSong();
  ASSERT_TRUE(Loop0(song)->Insert(-1, &kGain));
  // The plug-in accepts this byte as settings but fails when asked to write them, so the fault
  // shows up at the save and not here.
  SetState(Loop0(song), 0, "\xEE");
  int r = 0;
  SaveToBytes(song, &r);
  EXPECT_NE(r, SEQFILE_SUCCESS);
  CSeq::Destroy(song);
}

}  // namespace

namespace {

// A whole 16-bit RIFF WAVE file: frame i of channel c holds from + 100 * c + i.
std::string RiffWave(int nChannels, int nFrames, int from) {
  // For two channels starting at 5 the samples run 5, 105, 6, 106 and so on. The channels differ
  // by 100 at each frame, so a swap or a mix of them is noticed.
  std::string data;
  for (int i = 0; i < nFrames; i++)
    for (int c = 0; c < nChannels; c++) data += U16(from + 100 * c + i);
  std::string fmt = U16(1) + U16(nChannels) + U32(44100) + U32(44100u * 2 * nChannels) + U16(2 * nChannels) + U16(16);
  std::string body = "WAVE" + std::string("fmt ") + U32(16) + fmt + "data" + U32((DWORD)data.size()) + data;
  return "RIFF" + U32((DWORD)body.size()) + body;
}

// What one channel of RiffWave should read back as: channel c matches Ramp(nFrames, from + 100 *
// c).
std::vector<LONG> Ramp(int nFrames, int from) {
  std::vector<LONG> v;
  for (int i = 0; i < nFrames; i++) v.push_back(from + i);
  return v;
}

// The length is a single byte, so the text must be at most 255 bytes long.
std::string Text8(const std::string& s) { return std::string(1, (char)s.size()) + s; }

// A version-2 file of one track whose event list holds a note and a wave
// file embedded at tick 480, under the kind codes the version-2 writer uses.
std::string V2FileWithEmbeddedWave(const std::string& wave) {
  // A count of four, then each kind's name and the code that stands for it in the event lists.
  // Wave is 4, the code the list below uses.
  std::string kinds = U16(4) + Text8("MCICmd") + "\x03" + Text8("Text") + "\x01" + Text8("Lyric") + "\x02" +
                      Text8("Wave") + "\x04";
  // The five null bytes need the explicit length; a plain literal would end at the first.
  std::string track = U16(1) + Text8("Drums") + Text8("") + std::string("\x00\x00\x00\x00\x00", 5);
  // Six bytes of header (track 1, two events), then the events. Each begins with 32 bits, the kind
  // in the top byte and the time in the lower 24. The note at tick 0 adds key 60, velocity 100 and
  // a 16-bit length of 120. The wave adds a 32-bit size and its bytes.
  std::string list = U16(1) + U32(2) + U32(0x90u << 24) + "\x3C\x64" + U16(120) + U32((4u << 24) | 480) +
                     U32((DWORD)wave.size()) + wave;
  return Header(0x0200) + Chunk(22, kinds) + Chunk(1, track) + Chunk(18, list) + End();
}

// The embedded wave records of a file's event lists: their times and the
// wave files they hold.
std::vector<std::pair<DWORD, std::string>> EmbeddedWaves(const std::string& file) {
  std::vector<std::pair<DWORD, std::string>> out;
  for (const auto& [id, body] : SplitChunks(file)) {
    if (id != 18) continue;
    // Skips the track number and the event count; the walk goes by the body's size instead.
    size_t at = 6;
    auto u32 = [&](size_t p) {
      // Each char goes through BYTE first, because a signed char of 0x80 or more would otherwise
      // spread ones over the higher bytes.
      return (DWORD)(BYTE)body[p] | (DWORD)(BYTE)body[p + 1] << 8 | (DWORD)(BYTE)body[p + 2] << 16 |
             (DWORD)(BYTE)body[p + 3] << 24;
    };
    while (at + 4 <= body.size()) {
      DWORD head = u32(at);
      int kind = (int)(head >> 24);
      at += 4;
      // Channel messages have no size field, so the length comes from the status: 4 bytes for a
      // note (key, velocity, 16-bit length), 2 for 0xA0, 0xB0 and 0xE0, and 1 for the rest. A
      // wrong step here would misread all that follows.
      if (kind >= 0x90) {
        int type = kind & 0xF0;
        at += type == 0x90 ? 4 : (type == 0xA0 || type == 0xB0 || type == 0xE0) ? 2 : 1;
        continue;
      }
      // The other kinds carry their size, so text and the like are stepped over without knowing
      // them.
      DWORD n = u32(at);
      at += 4;
      if (kind == 4) out.emplace_back(head & 0xFFFFFF, body.substr(at, n));
      at += n;
    }
  }
  return out;
}

}  // namespace

// A song with wave events saved in the format before clips embeds each wave
// as a whole wave file in its track's event list: every one comes back.
TEST_F(SongAudioFile, AVersion2SaveEmbedsEveryWaveAndTheyAllComeBack) {
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
  CSeq* song = MakeSong();
  // The save picks its format from this field, so a song built in memory can be written as version
  // 2.
  song->m_nFileFormat = SEQFMT_NATIVE2;
  std::vector<std::vector<LONG>> before;
  for (CAudEvent* e : WaveEvents(song)) before.push_back(Samples(e));
  ASSERT_EQ(before.size(), 4u);
  int r = 0;
  const std::string first = SaveToBytes(song, &r);
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  CSeq::Destroy(song);
  EXPECT_EQ(first.substr(9, 2), U16(0x0200));
  const auto waves = EmbeddedWaves(first);
  ASSERT_EQ(waves.size(), 4u);
  std::vector<DWORD> times;
  for (const auto& w : waves) {
    EXPECT_EQ(w.second.substr(0, 4), "RIFF");
    EXPECT_EQ(w.second.substr(8, 4), "WAVE");
    times.push_back(w.first);
  }
  // Track 1's three events come first, then track 2's at tick 0: the order is by track, not by
  // time.
  EXPECT_EQ(times, (std::vector<DWORD>{480, 960, 1440, 0}));

  CSeq* back = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(back, first), SEQFILE_SUCCESS);
  EXPECT_EQ(back->m_nFileFormat, SEQFMT_NATIVE2);
  // A version-2 song with waves must come back on the audio clock.
  EXPECT_EQ(back->m_eClock, CSeq::ClockAudio);
  std::vector<CAudEvent*> events = WaveEvents(back);
  ASSERT_EQ(events.size(), before.size());
  for (size_t i = 0; i < events.size(); i++) EXPECT_EQ(Samples(events[i]), before[i]) << i;
  // Saved again, the same file.
  const std::string second = SaveToBytes(back, &r);
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  // This compares the times and the full bytes of the embedded waves.
  EXPECT_EQ(EmbeddedWaves(second), waves);
  CSeq::Destroy(back);
}

// A version-2 file that embeds a wave loads it and keeps it through the next
// save and load; a stereo wave becomes two clips, and both are kept.
TEST_F(SongAudioFile, AnEmbeddedWaveOfAVersion2FileSurvivesTheNextSave) {
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
  struct Case {
    int channels;
    std::vector<std::vector<LONG>> clips;
  };
  // A stereo file is split into one mono event per channel, in channel order: 5 to 304, then 105
  // to 404.
  const Case cases[] = {{1, {Ramp(300, 5)}}, {2, {Ramp(300, 5), Ramp(300, 105)}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    CSeq* song = CSeq::Create();
    ASSERT_EQ(LoadFromBytes(song, V2FileWithEmbeddedWave(RiffWave(c.channels, 300, 5))), SEQFILE_SUCCESS);
    std::vector<std::vector<LONG>> got;
    for (CAudEvent* e : WaveEvents(song)) got.push_back(Samples(e));
    ASSERT_EQ(got, c.clips);
    int r = 0;
    const std::string saved = SaveToBytes(song, &r);
    ASSERT_EQ(r, SEQFILE_SUCCESS);
    CSeq::Destroy(song);
    EXPECT_EQ(saved.substr(9, 2), U16(0x0200));
    // After the split the save writes two mono waves where the file had one stereo wave.
    EXPECT_EQ(EmbeddedWaves(saved).size(), c.clips.size());

    CSeq* back = CSeq::Create();
    ASSERT_EQ(LoadFromBytes(back, saved), SEQFILE_SUCCESS);
    got.clear();
    for (CAudEvent* e : WaveEvents(back)) got.push_back(Samples(e));
    EXPECT_EQ(got, c.clips);
    CTrack* t = back->GetTrack(1);
    ASSERT_NE(t, nullptr);
    // The "clips" of the cases are audio events; both channels sit in the track's single stream.
    ASSERT_EQ(t->GetClipCount(), 1);
    // The note is kept beside the waves, each at its time.
    int notes = 0;
    for (int k = 0; k < t->GetClip(0)->GetEventCount(); k++) {
      const CEvent* e = t->GetClip(0)->GetEventRef(k);
      if (e->GetType() == CEvent::Note) notes++;
      if (e->GetType() == CEvent::Audio) {
        // Holds for both halves of the stereo wave, which must stay together at the original tick.
        EXPECT_EQ(e->GetTime(), 480u);
      }
    }
    EXPECT_EQ(notes, 1);
    CSeq::Destroy(back);
  }
}

// The audio engine's last controller values, of the song's document and of
// each audio track, come back from a save and load, negative channels and
// controllers included, each table in ascending key order.
TEST_F(SongAudioFile, TheAudioEnginesControllerValuesComeBack) {
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
  struct Value {
    int track;  // 0: the song's document
    int channel, controller, value;
  };
  // Listed out of key order on purpose of the check below, and with two zero values, since a
  // stored 0 must stay distinct from no value, which reads as -1.
  const Value values[] = {{0, 0, 80, 100}, {0, 3, 7, 64}, {0, -1, 91, 5},  {0, 2, -2, 0},
                          {1, 0, 55, 33},  {1, 1, 10, 0}, {2, 15, 55, 127}};
  CSeq* song = MakeSong();
  CTrack* midi = nullptr;
  // A third track without audio, to have one in the song that has no controller table of its own.
  song->FindOrCreateTrack(3, &midi, TRUE);
  ASSERT_EQ(midi->GetAudTrack(), nullptr);
  for (const Value& v : values) {
    if (v.track == 0) {
      song->m_pAudDoc->SetCurrentCtrlValue(v.channel, v.controller, v.value);
    } else {
      ASSERT_NE(song->GetTrack(v.track)->GetAudTrack(), nullptr) << v.track;
      song->GetTrack(v.track)->GetAudTrack()->SetCurrentCtrlValue(v.channel, v.controller, v.value);
    }
  }
  int r = 0;
  const std::string first = SaveToBytes(song, &r);
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  CSeq::Destroy(song);

  // Song: keys (controller << 16 | channel) as signed numbers, ascending.
  auto key = [](int ch, int ctl) { return U32(((DWORD)ctl << 16) | ((DWORD)ch & 0xFFFF)); };
  // Controller -2 on channel 2 gives 0xFFFE0002, negative as a signed number, so it comes before
  // 0x00070003. Channel -1 is masked to 16 bits, giving 0x005BFFFF for controller 91 and not
  // disturbing the controller half. The song's table comes first with its count of 4, then track
  // 1's with 2 and track 2's with 1.
  const std::string expected = U32(4) + key(2, -2) + U32(0) + key(3, 7) + U32(64) + key(0, 80) + U32(100) +
                               key(-1, 91) + U32(5) + U32(2) + key(1, 10) + U32(0) + key(0, 55) + U32(33) + U32(1) +
                               key(15, 55) + U32(127) + U32(0);
  // AudioChunks does not collect id 59, so the file is split here directly.
  std::string got59;
  for (const auto& [id, body] : SplitChunks(first))
    if (id == 59) got59 = body;
  EXPECT_EQ(got59, expected);

  CSeq* back = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(back, first), SEQFILE_SUCCESS);
  for (const Value& v : values) {
    SCOPED_TRACE(::testing::Message() << v.track << " " << v.channel << " " << v.controller);
    if (v.track == 0) {
      EXPECT_EQ(back->m_pAudDoc->GetCurrentCtrlValue(v.channel, v.controller), v.value);
    } else {
      ASSERT_NE(back->GetTrack(v.track)->GetAudTrack(), nullptr);
      EXPECT_EQ(back->GetTrack(v.track)->GetAudTrack()->GetCurrentCtrlValue(v.channel, v.controller), v.value);
    }
  }
  EXPECT_EQ(back->m_pAudDoc->GetCurrentCtrlValue(0, 55), -1) << "a track's value stays the track's";
  EXPECT_EQ(SaveToBytes(back), first);
  CSeq::Destroy(back);
}
