// Video clips and the video track: the track's rule of kinds, placing clips
// with their gaps, the song-file record (golden bytes, damage, missing
// files kept), and the player's reading of media properties, loops and the
// sound-track import against ffmpeg's own decoding.
#include <gtest/gtest.h>

#include <QApplication>
#include <thread>

#include "CVideoGraph.h"
#include "TestEnv.h"
#include "afx/CWnd.h"
#include "dshow/CMediaType.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../platform/video/tests/VideoFixtures.h"
#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CFileRef.h"
#include "CVideoClip.h"
#include "CVideoPlayer.h"
#include "CVideoTrack.h"
#include "CAudioFileRenderer.h"
#include "CVideoGraph.h"
#include "ClipTestSupport.h"
#include "IAudAdvise.h"
#include "WaveTestSupport.h"
#include "afxcore/CMemFile.h"

namespace {

// Rewinds before reading, since after a save the position stands at the end of the data.
std::string Bytes(CMemFile& f) {
  const ULONGLONG n = f.GetLength();
  std::string s((size_t)n, '\0');
  f.SeekToBegin();
  f.Read(s.data(), (UINT)n);
  return s;
}

// Lays the bytes out in a memory file and rewinds it, so that the track reads from the first byte
// on.
void LoadFrom(CVideoTrack& t, const std::string& bytes, HRESULT* hr, BOOL validate = FALSE) {
  CMemFile f;
  f.Write(bytes.data(), (UINT)bytes.size());
  f.SeekToBegin();
  *hr = t.LoadClips(&f, validate);
}

// Writes the low n bytes of v, lowest first: Le(300, 2) is 2C 01.
std::string Le(unsigned long long v, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += (char)(v >> (8 * i));
  return s;
}

// One clip as the song file holds it: a 2-byte length that counts the closing zero, the path, the
// zero, then position, trim start and trim end of 8 bytes each. The path /a.avi gives a length of
// 7 and 33 bytes in all.
std::string Record(const std::string& path, LONGLONG pos, LONGLONG ts, LONGLONG te) {
  return Le(path.size() + 1, 2) + path + '\0' + Le((unsigned long long)pos, 8) + Le((unsigned long long)ts, 8) +
         Le((unsigned long long)te, 8);
}

// A clip without a path is a gap and counts as valid at once; one with a path is not valid until
// its file was read. The kind comes from the extension, whose letter case does not matter, and a
// dot in a folder name does not count.
TEST(VideoClip, ANewClipAndAGap) {
  CVideoClip gap;
  EXPECT_TRUE(gap.IsNull());
  EXPECT_TRUE(gap.IsValid());
  EXPECT_EQ(gap.GetClipType(), CVideoClip::kTypeAvi);
  EXPECT_EQ(gap.GetDuration(TRUE), 0xFFFFFFFFLL);
  CVideoClip c("/x/Film.AVI", nullptr, FALSE);
  EXPECT_FALSE(c.IsNull());
  EXPECT_EQ(c.GetClipType(), CVideoClip::kTypeAvi);
  EXPECT_FALSE(c.IsValid()) << "its file not read yet";
  EXPECT_EQ(CVideoClip("/x/a.Jpg", nullptr, FALSE).GetClipType(), CVideoClip::kTypeJpeg);
  EXPECT_EQ(CVideoClip("/x/a.mov", nullptr, FALSE).GetClipType(), CVideoClip::kTypeMov);
  EXPECT_EQ(CVideoClip("/x.avi/a", nullptr, FALSE).GetClipType(), CVideoClip::kTypeOther);
  // A longer path is cut to 259 characters here, while a record that names a longer one is refused
  // as damaged.
  EXPECT_EQ(CVideoClip(std::string(300, 'a').c_str(), nullptr, FALSE).GetPath().size(), 259u);
  c.SetDuration(1000, TRUE);
  c.SetFrameCount(50);
  EXPECT_EQ(c.SetTrim(100, 1001), E_INVALIDARG);
  EXPECT_EQ(c.SetTrim(-1, 10), E_INVALIDARG);
  EXPECT_EQ(c.SetTrim(200, 100), E_INVALIDARG);
  // The trim keeps 500 of 1000 units, so the clip has 50 * 500 / 1000 = 25 frames when asked with
  // FALSE; TRUE asks for the untrimmed values.
  EXPECT_EQ(c.SetTrim(100, 600), S_OK);
  EXPECT_EQ(c.GetDuration(FALSE), 500);
  EXPECT_EQ(c.GetFrameCount(FALSE), 25);
  // Afterwards the trim end of 600 lies beyond the clip, so it comes down to 400 while the start
  // stays.
  c.SetDuration(400, FALSE);
  LONGLONG s, e;
  c.GetTrim(&s, &e);
  EXPECT_EQ(s, 100);
  EXPECT_EQ(e, 400);
  c.SetPosition(-5);
  EXPECT_EQ(c.GetPosition(), 0);
}

TEST(VideoTrack, MovingTheFirstClipMakesAndRemovesItsGap) {
  CVideoTrack t;
  CVideoClip* c = nullptr;
  ASSERT_EQ(t.AddClip("/x/a.avi", &c, FALSE), S_OK);
  // Times are in units of 100 ns: 2 s with 50 frames, or 25 frames per second. They are set by
  // hand because FALSE in AddClip adds the clip without reading its file, which need not exist.
  c->SetDuration(20000000, TRUE);
  c->SetFrameCount(50);
  EXPECT_EQ(t.GetClipCount(TRUE), 1);
  EXPECT_EQ(t.GetActiveClip(), 0);
  // A clip that starts late gets a gap in front of it, one unit shorter than its position. 9999999
  // units hold 24.99 frames, counted as 24. The clip moves up to index 1 and stays the active one.
  ASSERT_EQ(t.MoveClip(0, 10000000), S_OK);
  ASSERT_EQ(t.GetClipCount(TRUE), 2);
  EXPECT_EQ(t.GetClipCount(FALSE), 1);
  EXPECT_TRUE(t.GetClip(0)->IsNull());
  EXPECT_EQ(t.GetClip(0)->GetDuration(TRUE), 9999999);
  EXPECT_EQ(t.GetClip(0)->GetFrameCount(TRUE), 24);
  EXPECT_EQ(t.GetActiveClip(), 1);
  ASSERT_EQ(t.MoveClip(1, 4000000), S_OK) << "the gap is fitted";
  EXPECT_EQ(t.GetClip(0)->GetDuration(TRUE), 3999999);
  // Back at 0 the gap goes, and the clip returns to index 0 as the same object, so a pointer to it
  // stays good.
  ASSERT_EQ(t.MoveClip(1, 0), S_OK);
  EXPECT_EQ(t.GetClipCount(TRUE), 1);
  EXPECT_EQ(t.GetClip(0), c);
  EXPECT_EQ(t.MoveClip(0, -1), E_INVALIDARG);
  EXPECT_EQ(t.MoveClip(1, 5), E_INVALIDARG);
  EXPECT_EQ(t.SetActiveClip(3), E_INVALIDARG);
}

// An empty path stands for a gap. An AVI clip takes further AVI clips and gaps around it, but a
// JPEG refuses a gap behind it and a MOV refuses one in front. A refused clip leaves the count at
// 1.
TEST(VideoTrack, KindsOfClipsATrackTakes) {
  struct Case {
    const char* first;
    const char* second;
    HRESULT want;
  } cases[] = {
      {"/x/a.avi", "/x/b.avi", S_OK},      {"/x/a.avi", "", S_OK},          {"/x/a.avi", "/x/b.jpg", E_INVALIDARG},
      {"/x/a.avi", "/x/b.mov", E_INVALIDARG}, {"/x/a.mov", "/x/b.avi", E_INVALIDARG}, {"/x/a.jpg", "", E_INVALIDARG},
      {"", "/x/a.avi", S_OK},             {"", "/x/a.mov", E_INVALIDARG},
  };
  for (const Case& k : cases) {
    CVideoTrack t;
    ASSERT_EQ(t.AddClip(k.first, nullptr, FALSE), S_OK) << k.first;
    EXPECT_EQ(t.AddClip(k.second, nullptr, FALSE), k.want) << k.first << " then " << k.second;
    EXPECT_EQ(t.GetClipCount(TRUE), k.want == S_OK ? 2 : 1);
  }
  // Removing the last file clip leaves no lone gaps.
  CVideoTrack t;
  ASSERT_EQ(t.AddClip("/x/a.avi", nullptr, FALSE), S_OK);
  ASSERT_EQ(t.MoveClip(0, 100), S_OK);
  // Index 1, because the move put a gap at 0. The gap goes with the clip, and a track without
  // clips has the active index -1.
  ASSERT_EQ(t.RemoveClipAt(1), S_OK);
  EXPECT_EQ(t.GetClipCount(TRUE), 0);
  EXPECT_EQ(t.GetActiveClip(), -1);
}

TEST(VideoTrack, TheRecordOfAGapAndAClipAtFiveSeconds) {
  VIDEO_FIXTURES_OR_SKIP();
  CVideoTrack t;
  CVideoClip* c = nullptr;
  // TRUE reads the file, so the clip knows its length of 2 s, which the record then holds as the
  // trim end.
  ASSERT_EQ(t.AddClip(fx.avi.c_str(), &c, TRUE), S_OK);
  ASSERT_EQ(t.MoveClip(0, 50000000), S_OK);
  CMemFile f;
  ASSERT_EQ(t.SaveClips(&f), S_OK);
  // The count is 1: the gap is not written, as the clip's position of 50000000 tells how long it
  // was. Loading makes the gap again, 49999999 units long.
  const std::string want = Le(1, 2) + Record(fx.avi, 50000000, 0, 20000000);
  EXPECT_EQ(Bytes(f), want);

  CVideoTrack back;
  HRESULT hr;
  LoadFrom(back, want, &hr, TRUE);
  ASSERT_EQ(hr, S_OK);
  ASSERT_EQ(back.GetClipCount(TRUE), 2);
  EXPECT_TRUE(back.GetClip(0)->IsNull());
  EXPECT_EQ(back.GetClip(0)->GetDuration(TRUE), 49999999);
  EXPECT_EQ(back.GetClip(1)->GetPosition(), 50000000);
  EXPECT_EQ(back.GetActiveClip(), 1);
  CMemFile again;
  ASSERT_EQ(back.SaveClips(&again), S_OK);
  EXPECT_EQ(Bytes(again), want);
}

TEST(VideoTrack, AMissingFileIsKeptAsAGapAndWrittenBack) {
  VIDEO_FIXTURES_OR_SKIP();
  const std::string gone = fx.dir + "/gone.avi";
  const std::string rec = Le(2, 2) + Record(gone, 0, 1000, 8000) + Record(fx.avi, 30000000, 5000000, 15000000);
  CVideoTrack t;
  HRESULT hr;
  LoadFrom(t, rec, &hr, TRUE);
  // The result 1 is S_FALSE, a success with a remark: the record was read, but one of its files
  // was not found.
  ASSERT_EQ(hr, 1);
  // The second clip starts at 30000000, so a further gap may lie between the two.
  ASSERT_GE(t.GetClipCount(TRUE), 2);
  CVideoClip* g = t.GetClip(0);
  EXPECT_TRUE(g->IsNull());
  EXPECT_TRUE(g->IsOffline());
  EXPECT_EQ(g->GetDuration(FALSE), 7000);
  // FALSE leaves out the gaps, and the missing clip counts as one of them.
  EXPECT_EQ(t.GetClipCount(FALSE), 1);
  CMemFile f;
  ASSERT_EQ(t.SaveClips(&f), S_OK);
  EXPECT_EQ(Bytes(f), rec) << "the missing clip comes back as it was read";
}

// After each of these faults the track stays empty, even where the count itself was readable. The
// records are loaded without validation, so the result rests on their form and not on whether the
// files exist.
TEST(VideoTrack, ADamagedRecordLoadsNothing) {
  const std::string ok = Record("/nowhere/a.avi", 0, 0, 10);
  const std::string cases[] = {
      "",                                             // no count
      Le(1, 2),                                       // a count and nothing
      Le(1, 2) + ok.substr(0, ok.size() - 1),         // short
      Le(1, 2) + Le(300, 2) + std::string(300, 'a'),  // a name over 259 characters
      Le(1, 2) + Le(50, 2) + "abc",                   // a name past the record's end
      Le(1, 2) + Le(0, 2),                            // an empty name
      Le(1, 2) + Le(6, 2) + std::string("/a\0b.x\0", 6) + std::string(24, '\0'),   // a zero inside the name
      Le(1, 2) + Record("/nowhere/a.avi", 0, 10, 5),  // trim end before its start
  };
  for (const std::string& c : cases) {
    CVideoTrack t;
    HRESULT hr;
    LoadFrom(t, c, &hr);
    EXPECT_EQ(hr, E_FAIL) << c.size();
    EXPECT_EQ(t.GetClipCount(TRUE), 0);
  }
  CVideoTrack t;
  HRESULT hr;
  // A count of zero is a whole record of its own, two bytes long, and no damage.
  LoadFrom(t, Le(0, 2), &hr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(t.GetClipCount(TRUE), 0);
}

TEST(VideoPlayer, MediaPropertiesOfTheFixtures) {
  VIDEO_FIXTURES_OR_SKIP();
  CVideoClip avi(fx.avi.c_str(), nullptr, FALSE);
  ASSERT_EQ(g_theVideoPlayer.GetClipMediaProperties(&avi), S_OK);
  EXPECT_TRUE(avi.IsValid());
  EXPECT_EQ(avi.GetDuration(TRUE), 20000000);
  EXPECT_EQ(avi.GetFrameCount(TRUE), 50);
  EXPECT_EQ(avi.GetAudioMediaType().majortype, MEDIATYPE_Audio);
  CVideoClip silent(fx.silent.c_str(), nullptr, FALSE);
  ASSERT_EQ(g_theVideoPlayer.GetClipMediaProperties(&silent), S_OK);
  // A file without a sound track leaves the audio type at GUID_NULL, which tells it from one with
  // sound.
  EXPECT_EQ(silent.GetAudioMediaType().majortype, GUID_NULL);

  CVideoTrack t;
  ASSERT_EQ(t.AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  EXPECT_EQ(t.AddClip(fx.jpg.c_str(), nullptr, TRUE), E_INVALIDARG);
  CVideoTrack m;
  CVideoClip* mov = nullptr;
  ASSERT_EQ(m.AddClip(fx.mov.c_str(), &mov, TRUE), S_OK);
  // A MOV refuses a real trim, but the trim that spans the whole file is accepted.
  EXPECT_EQ(mov->SetTrim(0, 10000000), E_NOTIMPL);
  EXPECT_EQ(mov->SetTrim(0, mov->GetDuration(TRUE)), S_OK);
  // Adding a missing file is refused, unlike loading a song, which keeps it as an offline gap.
  EXPECT_EQ(t.AddClip((fx.dir + "/none.avi").c_str(), nullptr, TRUE), E_INVALIDARG);
}

// The properties come through a temporary graph that makes no window: a
// song may validate its clips on any thread while it loads. A connected
// graph gives the media types of the files it plays.
TEST(VideoPlayer, ClipPropertiesComeThroughAGraphWithoutAWindow) {
  VIDEO_FIXTURES_OR_SKIP();
  AfxEnsureApplication();
  // Counted before the work starts, so a widget made on the other thread would show as a
  // difference.
  const qsizetype widgets = QApplication::allWidgets().size();
  CVideoClip avi(fx.avi.c_str(), nullptr, FALSE);
  HRESULT hr = E_FAIL;
  std::thread loader([&] { hr = g_theVideoPlayer.GetClipMediaProperties(&avi); });
  // hr is read only after the join; until then the loader thread may still write it.
  loader.join();
  ASSERT_EQ(hr, S_OK);
  EXPECT_EQ(QApplication::allWidgets().size(), widgets) << "no widget made";
  EXPECT_EQ(avi.GetDuration(TRUE), 20000000);
  EXPECT_EQ(avi.GetFrameCount(TRUE), 50);

  CVideoTrack track;
  ASSERT_EQ(track.AddClip(fx.mono.c_str(), nullptr, TRUE), S_OK);
  CVideoGraph graph(nullptr, &track, &hr);
  // Comes before Connect, so that the graph is built without a window; GetVideoWindow is still
  // null at the end.
  graph.SetWindowless(TRUE);
  ASSERT_EQ(graph.Connect(TRUE), S_OK);
  CMediaType source, video, audio;
  ASSERT_EQ(graph.GetStreamMediaTypes(fx.mono.c_str(), &source, &video, &audio), S_OK);
  EXPECT_EQ(source.majortype, MEDIATYPE_Stream);
  EXPECT_EQ(source.subtype, MEDIASUBTYPE_Avi);
  ASSERT_EQ(video.majortype, MEDIATYPE_Video);
  ASSERT_EQ(video.formattype, FORMAT_VideoInfo);
  const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(video.pbFormat);
  EXPECT_EQ(vih->bmiHeader.biWidth, 160);
  EXPECT_EQ(vih->bmiHeader.biHeight, 120);
  // 400000 units of 100 ns are 40 ms, or 25 frames per second.
  EXPECT_EQ(vih->AvgTimePerFrame, 400000);
  ASSERT_EQ(audio.majortype, MEDIATYPE_Audio);
  const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(audio.pbFormat);
  EXPECT_EQ(wf->nChannels, 1);
  EXPECT_EQ(wf->nSamplesPerSec, 44100u);
  EXPECT_EQ(graph.GetStreamMediaTypes(fx.avi.c_str(), &source, nullptr, nullptr), VFW_E_NOT_FOUND)
      << "a file the graph does not play";
  EXPECT_EQ(graph.GetVideoWindow(), nullptr);
}

TEST(VideoPlayer, ALoopNeedsItsEndAfterItsStart) {
  // The player is one global object, so a loop left by another test would be seen here; the last
  // line clears this one again.
  g_theVideoPlayer.ResetLoop();
  EXPECT_FALSE(g_theVideoPlayer.IsLoopPlayEnabled());
  ASSERT_EQ(g_theVideoPlayer.SetLoop(100, 200), S_OK);
  // The refused loop leaves the earlier one, 100 to 200, in force.
  EXPECT_EQ(g_theVideoPlayer.SetLoop(300, 299), E_INVALIDARG);
  LONGLONG a, b;
  ASSERT_EQ(g_theVideoPlayer.GetLoop(&a, &b), S_OK);
  EXPECT_EQ(a, 100);
  EXPECT_EQ(b, 200);
  EXPECT_EQ(g_theVideoPlayer.GetLoop(&a, nullptr), E_POINTER);
  g_theVideoPlayer.ResetLoop();
}

class VideoImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
    // The document is made after AudOpen, and TearDown lets it go before AudClose, so it lives
    // wholly within the time the engine is open.
    m_doc.reset(CAudDocument::Create());
    // The document's files (mixes, imports) in a folder of this test's own.
    ASSERT_TRUE(m_doc->SetDataPath(fmtest::MakeTempDir("videodoc").c_str()));
  }
  void TearDown() override {
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
    EXPECT_EQ(CFileRef::GetFirst(), nullptr) << "the imported files go with their clips";
  }
  DocPtr m_doc;
};

TEST_F(VideoImportTest, StereoGivesTwoMonoClipsEqualToFfmpegsChannels) {
  VIDEO_FIXTURES_OR_SKIP();
  struct Case {
    const std::string* path;
    int clips;
  } cases[] = {{&fx.avi, 2}, {&fx.mono, 1}, {&fx.silent, 0}};
  for (const Case& k : cases) {
    CVideoClip clip(k.path->c_str(), nullptr, TRUE);
    CAudEvent *a = nullptr, *b = nullptr;
    ASSERT_EQ(g_theVideoPlayer.ImportAudio(m_doc.get(), &clip, &a, &b), S_OK) << *k.path;
    // The ClipPtrs own the imported clips from here on, so a failed check below still frees them
    // before TearDown looks for file references left over.
    ClipPtr pa(a), pb(b);
    EXPECT_EQ((a != nullptr) + (b != nullptr), k.clips) << *k.path;
    for (int c = 0; c < k.clips; c++) {
      const std::string raw = fx.dir + "/ch" + std::to_string(c) + ".s16";
      // ffmpeg's pan filter picks channel c alone and writes it as raw 16-bit samples, the bytes
      // the imported clip must equal.
      ASSERT_EQ(videotest::Ffmpeg("-i " + *k.path + " -af \"pan=mono|c0=c" + std::to_string(c) +
                                  "\" -f s16le -acodec pcm_s16le " + raw),
                0);
      const std::string want = fmtest::ReadFile(raw);
      CAudEvent* e = c == 0 ? a : b;
      // Compared first, so that the reference and the buffer for GetWaveData have one size; a
      // sample is 2 bytes.
      ASSERT_EQ((size_t)e->GetDuration() * 2, want.size());
      std::string got((size_t)e->GetDuration() * 2, '\0');
      ASSERT_TRUE(e->GetWaveData(0, e->GetDuration(), got.data()));
      EXPECT_EQ(got, want) << *k.path << " channel " << c;
    }
  }
  // With no clip there is nothing to import, and that counts as success.
  EXPECT_EQ(g_theVideoPlayer.ImportAudio(nullptr, nullptr, nullptr, nullptr), S_OK);
}

// A sound track at another rate comes in at the document's rate.
TEST_F(VideoImportTest, ASoundTrackAtAnotherRateComesInAtTheDocumentsRate) {
  VIDEO_FIXTURES_OR_SKIP();
  const std::string path = fx.dir + "/48k.avi";
  ASSERT_EQ(videotest::Ffmpeg("-f lavfi -i color=c=red:s=80x60:r=25:d=2 -f lavfi -i \"aevalsrc=0.5*sin(1000*2*PI*t):s=48000:d=2\" "
                              "-c:v mjpeg -q:v 2 -pix_fmt yuvj444p -c:a pcm_s16le " + path),
            0);
  CVideoClip clip(path.c_str(), nullptr, TRUE);
  // Starts as a value that is not null, so the check below shows that the import itself clears the
  // second output.
  CAudEvent *a = nullptr, *b = reinterpret_cast<CAudEvent*>(1);
  ASSERT_EQ(g_theVideoPlayer.ImportAudio(m_doc.get(), &clip, &a, &b), S_OK);
  ClipPtr pa(a);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr) << "mono";
  // 2 s * 44100 = 88200 samples; the slack of 64 allows for the ends of the rate conversion.
  EXPECT_NEAR(a->GetDuration(), 88200, 64) << "2 s at 44.1 kHz";
  // Still a 1 kHz tone: 2000 rising zero crossings in 2 s.
  std::vector<int> x = cliptest::Samples16(a);
  int rising = 0;
  // Counts each step from below zero to zero or above, one per period: 1000 Hz for 2 s gives 2000.
  // Samples merely cut to length, still 48 to a period, would give about 1837.
  for (size_t i = 1; i < x.size(); i++) rising += x[i - 1] < 0 && x[i] >= 0;
  EXPECT_NEAR(rising, 2000, 3);
}

// The sound track goes through an import graph: the file's source feeds a
// file renderer of one mono file per channel at the document's rate. A
// cancelled import leaves no file and no clip.
TEST_F(VideoImportTest, TheImportGraphWritesThroughTheFileRendererAndACancelLeavesNothing) {
  VIDEO_FIXTURES_OR_SKIP();
  CVideoTrack track;
  ASSERT_EQ(track.AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  HRESULT hr = E_FAIL;
  CVideoGraph graph(m_doc.get(), &track, &hr);
  ASSERT_EQ(hr, S_OK);
  // Comes before Connect, which then builds a graph that ends in the file renderer instead of one
  // for playback.
  ASSERT_EQ(graph.SetCaptureParams(MEDIATYPE_Audio, nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(graph.Connect(FALSE), S_OK);
  CAudioFileRenderer* r = graph.GetWAVRenderer();
  ASSERT_NE(r, nullptr);
  ASSERT_NE(graph.GetMediaEvent(), nullptr);
  // A plain AM_MEDIA_TYPE does not free its format block, so FreeMediaType has to follow once wf
  // is no longer needed.
  AM_MEDIA_TYPE mt{};
  ASSERT_EQ(r->GetPin(0)->ConnectionMediaType(&mt), S_OK) << "the source's sound pin feeds the renderer";
  const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
  EXPECT_EQ(wf->nChannels, 2);
  EXPECT_EQ(wf->nSamplesPerSec, 44100u);
  EXPECT_EQ(wf->wBitsPerSample, 16);
  FreeMediaType(mt);
  // Drops the renderer, so r must not be used after this.
  EXPECT_EQ(graph.Disconnect(), S_OK);
  EXPECT_EQ(graph.GetWAVRenderer(), nullptr);

  struct Cancel : CAudProgressAdvise {
    BOOL OnProgress(LONG done, LONG total, LPCSTR text, DWORD) override {
      if (text) texts.push_back(text);
      // TRUE goes on, FALSE cancels. A call with both numbers zero is let through, so the import
      // has begun when a later report stops it.
      return done == 0 && total == 0;
    }
    std::vector<std::string> texts;
  } cancel;
  // Lists the document's data folder, once before and once after the import, so a leftover file
  // shows whatever its name is.
  auto files = [&] {
    std::string list;
    wavetest::RunCommand("ls " + m_doc->GetDataPath(), &list);
    return list;
  };
  const std::string before = files();
  AudSetProgressAdvise(&cancel);
  CVideoClip clip(fx.avi.c_str(), nullptr, TRUE);
  CAudEvent *a = reinterpret_cast<CAudEvent*>(1), *b = reinterpret_cast<CAudEvent*>(1);
  EXPECT_EQ(g_theVideoPlayer.ImportAudio(m_doc.get(), &clip, &a, &b), E_ABORT);
  // The engine was given a pointer to a local object, which must be taken back before that object
  // goes.
  AudSetProgressAdvise(nullptr);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  ASSERT_FALSE(cancel.texts.empty());
  EXPECT_EQ(cancel.texts[0], "Importing audio stream");
  EXPECT_EQ(files(), before) << "no file of the cancelled import stays";
}

}  // namespace

#include "CAudTrack.h"
#include "CAudTrackImp.h"
#include "CAudTransport.h"
#include "CDosFileSys.h"
#include "ClipTestSupport.h"
#include "IAudAdvise.h"
#include "IFile.h"
#include "CVideoGraph.h"
#include "CGraphUtils.h"
#include "TestEffectFilter.h"
#include "video/CAviMuxPropPage.h"
#include "video/CMediaFileSource.h"
#include "video/CVideoRenderer.h"
#include "video/VideoRes.h"
#include "afx/CPropertySheet.h"
#include "com/OleCtl.h"
#include <map>
#include <unistd.h>
#include "video/CVideoWindow.h"

#include <chrono>
#include <thread>
#include "WaveTestSupport.h"

namespace {

// The largest difference among the three low bytes, with the top byte left out: 0x0000FF and
// 0x0A00F0 differ by 10, 0 and 15, so the result is 15. The tests allow 40, since the frames went
// through lossy compression.
uint32_t Dist(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs((int)((a >> s) & 255) - (int)((b >> s) & 255)));
  return (uint32_t)d;
}

class VideoGraphTest : public VideoImportTest {
 protected:
  void SetUp() override {
    VideoImportTest::SetUp();
    // Makes this the play document, the one that player calls with a null document work on.
    // TearDown takes the pointer away before the document is destroyed.
    CAudTransport::m_pPlayDoc = m_doc.get();
  }
  void TearDown() override {
    CAudTransport::m_pPlayDoc = nullptr;
    g_theVideoPlayer.ResetLoop();
    VideoImportTest::TearDown();
  }
  CVideoGraph* Graph() { return m_doc->GetVideoGraph(); }
  CVideoTrack* Track() { return m_doc->GetVideoTrack(); }
};

TEST_F(VideoGraphTest, ATrimOrASecondClipSwitchesToACutListAtTheNextConnect) {
  VIDEO_FIXTURES_OR_SKIP();
  CVideoClip* c = nullptr;
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), &c, TRUE), S_OK);
  ASSERT_EQ(Graph()->Connect(FALSE), S_OK);
  EXPECT_TRUE(Graph()->IsBuilt());
  // One whole file plays without a cut list; a trim or a second clip brings it in.
  EXPECT_FALSE(Graph()->IsUsingVideoCutlist());
  LONGLONG d = 0;
  ASSERT_EQ(Graph()->GetDuration(&d, TIME_FORMAT_MEDIA_TIME), S_OK);
  EXPECT_EQ(d, 20000000);
  ASSERT_EQ(c->SetTrim(0, 10000000), S_OK);
  EXPECT_FALSE(Graph()->IsUsingVideoCutlist()) << "until the next connect";
  // Marks the built graph as out of date, so that the next Connect builds it from the changed
  // track.
  Graph()->Invalidate();
  ASSERT_EQ(Graph()->Connect(FALSE), S_OK);
  EXPECT_TRUE(Graph()->IsUsingVideoCutlist());
  // The full trim is put back, so the second clip alone is now the reason for the cut list.
  ASSERT_EQ(c->SetTrim(0, 20000000), S_OK);
  ASSERT_EQ(Track()->AddClip(fx.mono.c_str(), nullptr, TRUE), S_OK);
  Graph()->Invalidate();
  ASSERT_EQ(Graph()->Connect(FALSE), S_OK);
  EXPECT_TRUE(Graph()->IsUsingVideoCutlist());
  ASSERT_EQ(Graph()->GetDuration(&d, TIME_FORMAT_MEDIA_TIME), S_OK);
  EXPECT_EQ(d, 40000000);
}

TEST_F(VideoGraphTest, TheFrameAtOneSecondShowsInTheWindow) {
  VIDEO_FIXTURES_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_EQ(Track()->MoveClip(0, 5000000), S_OK) << "a gap of black first";
  CVideoWindow* w = nullptr;
  ASSERT_EQ(g_theVideoPlayer.GetVideoWindowInterface(nullptr, &w), S_OK);
  ASSERT_NE(w, nullptr);
  // The clip starts at 0.5 s, so 1.5 s shows its picture of 1.0 s, blue and white; 0.6 s shows
  // that of 0.1 s, red and green; and 0.1 s lies in the gap. The times run backwards, so the later
  // cases also seek back.
  struct {
    LONGLONG t;
    uint32_t left, right;
  } cases[] = {{15000000, 0x0000FF, 0xFFFFFF}, {6000000, 0xFF0000, 0x00FF00}, {1000000, 0, 0}};
  for (const auto& k : cases) {
    ASSERT_EQ(g_theVideoPlayer.SetVideoPosition(nullptr, k.t, TIME_FORMAT_MEDIA_TIME), S_OK);
    ASSERT_EQ(g_theVideoPlayer.RefreshWindow(nullptr), S_OK);
    const QImage img = w->GetFrame();
    ASSERT_EQ(img.width(), 160) << k.t;
    EXPECT_LE(Dist(img.pixel(20, 60), k.left), 40u) << std::hex << img.pixel(20, 60) << " at " << std::dec << k.t;
    EXPECT_LE(Dist(img.pixel(140, 60), k.right), 40u) << std::hex << img.pixel(140, 60) << " at " << std::dec << k.t;
  }
}

// Playback is a filter graph: the cut-list source feeds the video renderer,
// whose window and video size the graph hands out, and whose seeking reaches
// the source; running, the graph's clock moves the picture on.
TEST_F(VideoGraphTest, PlaybackIsAFilterGraphOfTheSourceAndTheVideoRenderer) {
  VIDEO_FIXTURES_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_EQ(Graph()->Connect(FALSE), S_OK);
  CVideoRenderer* r = Graph()->GetVideoRenderer();
  ASSERT_NE(r, nullptr);
  IBasicVideo* video = nullptr;
  ASSERT_EQ(Graph()->GetBasicVideo(&video), S_OK);
  long w = 0, h = 0;
  ASSERT_EQ(video->GetVideoSize(&w, &h), S_OK);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  REFTIME frame = 0;
  ASSERT_EQ(video->get_AvgTimePerFrame(&frame), S_OK);
  EXPECT_DOUBLE_EQ(frame, 0.04);
  IVideoWindow* window = nullptr;
  ASSERT_EQ(Graph()->GetVideoWindowInterface(&window), S_OK);
  long visible = -1;
  ASSERT_EQ(window->get_Visible(&visible), S_OK);
  EXPECT_EQ(visible, 0) << "connecting hides the window";
  ASSERT_EQ(window->SetWindowPosition(10, 20, 200, 150), S_OK);
  long x = 0, y = 0, cx = 0, cy = 0;
  ASSERT_EQ(window->GetWindowPosition(&x, &y, &cx, &cy), S_OK);
  EXPECT_EQ(cx, 200);
  EXPECT_EQ(Graph()->GetVideoWindow()->width(), 200) << "the window is the graph's";
  window->Release();
  IMediaSeeking* seeking = nullptr;
  ASSERT_EQ(Graph()->GetMediaSeeking(&seeking), S_OK);
  LONGLONG d = 0;
  ASSERT_EQ(seeking->GetDuration(&d), S_OK);
  EXPECT_EQ(d, 20000000) << "the source's length through the renderer";

  // Paused at 1.5 s the renderer shows that frame; its picture is the window's.
  ASSERT_EQ(Graph()->SetPosition(15000000, TIME_FORMAT_MEDIA_TIME), S_OK);
  // Pausing makes the renderer draw the frame at the position just set, so the count and the
  // picture are ready before the graph runs.
  ASSERT_EQ(Graph()->Pause(), S_OK);
  const long shown = r->GetFramesRendered();
  EXPECT_GE(shown, 1);
  long size = 0;
  // The first call, without a buffer, gives the size in bytes; the second fills the image.
  ASSERT_EQ(video->GetCurrentImage(&size, nullptr), S_OK);
  std::vector<long> image((size_t)size / sizeof(long) + 1);
  ASSERT_EQ(video->GetCurrentImage(&size, image.data()), S_OK);
  // Steps over the 40 bytes of the BITMAPINFOHEADER to the 32-bit pixels and looks at row 60,
  // column 20. The buffer is made of longs, so the pointer is aligned.
  const auto* px = reinterpret_cast<const uint32_t*>(reinterpret_cast<const BYTE*>(image.data()) + 40);
  EXPECT_LE(Dist(px[60 * 160 + 20], 0x0000FF), 40u) << std::hex << px[60 * 160 + 20];
  video->Release();

  ASSERT_EQ(Graph()->Run(), S_OK);
  LONGLONG p = 0;
  ASSERT_EQ(seeking->GetCurrentPosition(&p), S_OK);
  EXPECT_GE(p, 15000000) << "running from where it was put";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for two more frames and a later position, for at most 10 s. Polling up to a deadline
  // keeps the result independent of how fast the machine is.
  while (std::chrono::steady_clock::now() < until && (r->GetFramesRendered() <= shown + 1 || p <= 15000000)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(Graph()->GetPosition(&p, TIME_FORMAT_MEDIA_TIME), S_OK);
  }
  EXPECT_GT(r->GetFramesRendered(), shown + 1) << "frames go on while it runs";
  EXPECT_GT(p, 15000000);
  ASSERT_EQ(Graph()->Stop(), S_OK);
  // The interfaces are given back before Disconnect takes the graph apart.
  seeking->Release();
  EXPECT_EQ(Graph()->Disconnect(), S_OK);
  EXPECT_EQ(Graph()->GetVideoRenderer(), nullptr);
}

// The end of the video comes out of the graph's events; a seek back plays on.
TEST_F(VideoGraphTest, TheEndOfTheVideoIsAnEventAndASeekBackPlaysOn) {
  VIDEO_FIXTURES_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  IMediaEventEx* events = nullptr;
  EXPECT_EQ(g_theVideoPlayer.GetMediaEventInterface(nullptr, nullptr), E_POINTER);
  ASSERT_EQ(g_theVideoPlayer.GetMediaEventInterface(nullptr, &events), S_OK);
  ASSERT_NE(events, nullptr);
  // 0.1 s before the end of the 2 s clip, so the end comes soon.
  ASSERT_EQ(g_theVideoPlayer.SetVideoPosition(nullptr, 19000000, TIME_FORMAT_MEDIA_TIME), S_OK);
  // PreRoll pauses the graph, and it has to come first: Start fails on a stopped one.
  ASSERT_EQ(g_theVideoPlayer.PreRoll(nullptr), S_OK);
  ASSERT_EQ(g_theVideoPlayer.Start(nullptr), S_OK);
  long code = 0;
  EXPECT_EQ(events->WaitForCompletion(10000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  CVideoRenderer* r = Graph()->GetVideoRenderer();
  const long before = r->GetFramesRendered();
  // The graph was not stopped after its end, so the seek alone has to bring frames again.
  ASSERT_EQ(Graph()->SetPosition(0, TIME_FORMAT_MEDIA_TIME), S_OK);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until && r->GetFramesRendered() <= before + 1)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GT(r->GetFramesRendered(), before + 1) << "frames again after the seek";
  ASSERT_EQ(g_theVideoPlayer.Stop(nullptr), S_OK);
  events->Release();
}

// A clip of another size plays scaled to the track's (the first file's) size.
TEST_F(VideoGraphTest, AClipOfAnotherSizeIsScaledToTheTracks) {
  VIDEO_FIXTURES_OR_SKIP();
  const std::string small = fx.dir + "/small.avi";
  ASSERT_EQ(videotest::Ffmpeg("-f lavfi -i color=c=yellow:s=80x60:r=25:d=1 -c:v mjpeg -q:v 2 -pix_fmt yuvj444p " + small), 0);
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_EQ(Track()->AddClip(small.c_str(), nullptr, TRUE), S_OK);
  CVideoWindow* w = nullptr;
  ASSERT_EQ(g_theVideoPlayer.GetVideoWindowInterface(nullptr, &w), S_OK);
  // The first clip fills 0 to 2 s, so 2.5 s lies in the middle of the small one.
  ASSERT_EQ(g_theVideoPlayer.SetVideoPosition(nullptr, 25000000, TIME_FORMAT_MEDIA_TIME), S_OK);
  ASSERT_EQ(g_theVideoPlayer.RefreshWindow(nullptr), S_OK);
  const QImage img = w->GetFrame();
  ASSERT_EQ(img.width(), 160);
  ASSERT_EQ(img.height(), 120);
  // The corners are looked at too: a picture placed in the frame without scaling would leave some
  // of them in another colour.
  for (QPoint at : {QPoint(0, 0), QPoint(80, 60), QPoint(159, 119)})
    EXPECT_LE(Dist(img.pixel(at), 0xFFFF00), 40u) << std::hex << img.pixel(at) << " at " << std::dec << at.x();
}

// The engine's clock makes the video follow the audio: with no audio
// playing it stands still, and so does the video; the clock of real time
// comes back with SetDefaultSyncSource, from where the video stood.
TEST_F(VideoGraphTest, OnTheEnginesClockTheVideoFollowsTheAudio) {
  VIDEO_FIXTURES_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  IReferenceClock* engine = nullptr;
  ASSERT_EQ(CGraphUtils::GetReferenceClock(&engine), S_OK);
  ASSERT_EQ(Graph()->SetSyncSource(engine), S_OK) << "kept until connected";
  ASSERT_EQ(Graph()->Connect(FALSE), S_OK);
  ASSERT_EQ(Graph()->SetPosition(5000000, TIME_FORMAT_MEDIA_TIME), S_OK);
  ASSERT_EQ(Graph()->Pause(), S_OK);
  ASSERT_EQ(Graph()->Run(), S_OK);
  // Real time passes here; a video on the clock of real time would have moved on by about 1000000
  // units.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  LONGLONG p = 0;
  ASSERT_EQ(Graph()->GetPosition(&p, TIME_FORMAT_MEDIA_TIME), S_OK);
  EXPECT_EQ(p, 5000000) << "no audio plays: the engine's clock stands";
  ASSERT_EQ(Graph()->SetDefaultSyncSource(), S_OK);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until && p <= 5000000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(Graph()->GetPosition(&p, TIME_FORMAT_MEDIA_TIME), S_OK);
  }
  EXPECT_GT(p, 5000000) << "real time moves it on";
  EXPECT_LT(p, 15000000) << "from where it stood";
  ASSERT_EQ(Graph()->Stop(), S_OK);
  engine->Release();

  // The decoder (the cut-list source) has pages, the renderer none; a
  // playback graph has no multiplexer.
  EXPECT_EQ(g_theVideoPlayer.DisplayProperties(nullptr, nullptr, 2, "Video", 50, 50, TRUE), S_FALSE);
  // These calls pass TRUE last and set no modal hook; the next test passes FALSE and reads the
  // frame that opens. The third argument picks the filter: 0 the decoder, 1 the multiplexer, 2 the
  // renderer; 3 is none of these.
  EXPECT_EQ(g_theVideoPlayer.DisplayProperties(nullptr, nullptr, 0, "Decoder", 50, 50, TRUE), S_OK);
  EXPECT_EQ(g_theVideoPlayer.DisplayProperties(nullptr, nullptr, 1, "Muxer", 50, 50, TRUE), E_NOINTERFACE);
  EXPECT_EQ(g_theVideoPlayer.DisplayProperties(nullptr, nullptr, 3, "", 50, 50, TRUE), E_NOINTERFACE);
}

// What the property frame showed of a page: its tab and the texts of the
// page's fields by id.
struct ShownPage {
  CString title, tab;
  std::map<int, std::string> texts;
  int x = -1, y = -1;
};

// The control of the id anywhere among the window's descendants.
CWnd* FindItem(CWnd* w, int id) {
  // The controls sit in a page inside the sheet, so a look at the direct children would not be
  // enough. The result is null when no window has the id.
  for (CWnd* c = w->GetTopWindow(); c; c = c->GetNextWindow()) {
    if (c->GetDlgCtrlID() == id) return c;
    if (CWnd* found = FindItem(c, id)) return found;
  }
  return nullptr;
}

// The next property frame is read and closed with the button.
void ReadNextFrame(ShownPage* shown, const std::vector<int>& ids, int button) {
  // The frame is modal and would wait for a user, so the hook reads it and then presses the
  // button. It keeps the pointer shown but copies the ids, so the ShownPage must live until the
  // test clears the hook.
  CPropertySheet::SetModalHook([shown, ids, button](CPropertySheet* sheet) {
    sheet->GetWindowText(shown->title);
    CRect r;
    sheet->GetWindowRect(&r);
    shown->x = r.left;
    shown->y = r.top;
    if (sheet->GetPageCount() == 1) {
      shown->tab = sheet->GetPage(0)->GetCaption();
      for (int id : ids) {
        // An id that is not on the page is stored with an empty text.
        CString text;
        if (CWnd* item = FindItem(sheet, id)) item->GetWindowText(text);
        shown->texts[id] = (LPCSTR)text;
      }
    }
    sheet->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  });
}

TEST_F(VideoGraphTest, TheDecoderTheSourcesAndTheMultiplexerShowTheirPages) {
  VIDEO_FIXTURES_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_EQ(Track()->MoveClip(0, 5000000), S_OK) << "a gap first";
  ShownPage decoder;
  ReadNextFrame(&decoder, {IDC_VIDEO_PAGE_CUTS, IDC_VIDEO_PAGE_SIZE, IDC_VIDEO_PAGE_RATE, IDC_VIDEO_PAGE_LENGTH}, IDOK);
  EXPECT_EQ(g_theVideoPlayer.DisplayProperties(nullptr, nullptr, 0, "Decoder", 30, 40, FALSE), S_OK);
  CPropertySheet::SetModalHook(nullptr);
  EXPECT_EQ(decoder.title, "Decoder");
  EXPECT_EQ(decoder.tab, "Video Source");
  EXPECT_EQ(decoder.x, 30);
  EXPECT_EQ(decoder.y, 40);
  // The gap counts as a cut of its own, and its half second adds 12 frames to the clip's 50.
  EXPECT_EQ(decoder.texts[IDC_VIDEO_PAGE_CUTS], "2, 1 of them gaps");
  EXPECT_EQ(decoder.texts[IDC_VIDEO_PAGE_SIZE], "160 x 120");
  EXPECT_EQ(decoder.texts[IDC_VIDEO_PAGE_RATE], "25 frames per second");
  EXPECT_EQ(decoder.texts[IDC_VIDEO_PAGE_LENGTH], "2.50 s, 62 frames");

  // A media file source (an export's sound, an import's file).
  CMediaFileSource* source = nullptr;
  ASSERT_EQ(CMediaFileSource::Create(fx.avi, 22050, &source), S_OK);
  ShownPage sound;
  ReadNextFrame(&sound, {IDC_VIDEO_PAGE_FILE, IDC_VIDEO_PAGE_AUDIO, IDC_VIDEO_PAGE_LENGTH}, IDCANCEL);
  EXPECT_EQ(DisplayFilterPropSheet(source, nullptr, "Audio source", 0, 0, FALSE), S_OK);
  CPropertySheet::SetModalHook(nullptr);
  EXPECT_EQ(sound.tab, "Audio Source");
  EXPECT_EQ(sound.texts[IDC_VIDEO_PAGE_FILE], fx.avi);
  EXPECT_EQ(sound.texts[IDC_VIDEO_PAGE_AUDIO], "22050 Hz, 2 channels, 16-bit");
  EXPECT_EQ(sound.texts[IDC_VIDEO_PAGE_LENGTH], "2.00 s");
  // A page refuses an object of another kind.
  IPropertyPage* page = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_AviMuxPropPage, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, (void**)&page), S_OK);
  // Cast by way of IBaseFilter, which names one of the several paths along which a filter can
  // inherit IUnknown.
  IUnknown* object = static_cast<IBaseFilter*>(source);
  EXPECT_EQ(page->SetObjects(1, &object), E_NOINTERFACE);
  page->Release();
  source->Release();

  // An export with the option shows the multiplexer's pages at (50, 50), then writes.
  CVideoPlayer::COMPRESSION_OPTIONS options;
  options.bShowProperties = 1;
  const std::string out = m_doc->GetDataPath() + std::string("/pages.avi");
  ShownPage mux;
  ReadNextFrame(&mux, {IDC_VIDEO_PAGE_FILE, IDC_VIDEO_PAGE_VIDEO, IDC_VIDEO_PAGE_AUDIO, IDC_VIDEO_PAGE_RATE}, IDOK);
  EXPECT_EQ(g_theVideoPlayer.ExportAVI(m_doc.get(), out.c_str(), &options), S_OK);
  CPropertySheet::SetModalHook(nullptr);
  EXPECT_EQ(mux.title, "AVI Mux");
  EXPECT_EQ(mux.tab, "AVI Mux");
  EXPECT_EQ(mux.x, 50);
  EXPECT_EQ(mux.y, 50);
  EXPECT_EQ(mux.texts[IDC_VIDEO_PAGE_FILE], out);
  EXPECT_EQ(mux.texts[IDC_VIDEO_PAGE_VIDEO], "Motion JPEG");
  EXPECT_EQ(mux.texts[IDC_VIDEO_PAGE_AUDIO], "PCM");
  EXPECT_EQ(mux.texts[IDC_VIDEO_PAGE_RATE], "25 frames per second");
  EXPECT_EQ(access(out.c_str(), F_OK), 0) << "written after the pages";
}

TEST_F(VideoGraphTest, PositionsInSamplesFramesAndTheLastFrame) {
  VIDEO_FIXTURES_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  // 44100 samples at 44.1 kHz are 1 s, the same moment as 10000000 units or frame 25.
  ASSERT_EQ(g_theVideoPlayer.SetVideoPosition(nullptr, 44100, TIME_FORMAT_SAMPLE), S_OK);
  LONGLONG p = 0;
  ASSERT_EQ(Graph()->GetPosition(&p, TIME_FORMAT_MEDIA_TIME), S_OK);
  EXPECT_EQ(p, 10000000);
  ASSERT_EQ(g_theVideoPlayer.GetVideoPosition(nullptr, &p, TIME_FORMAT_FRAME), S_OK);
  EXPECT_EQ(p, 25);
  ASSERT_EQ(g_theVideoPlayer.GetVideoPosition(nullptr, &p, TIME_FORMAT_SAMPLE), S_OK);
  EXPECT_EQ(p, 44100);

  EXPECT_FALSE(g_theVideoPlayer.IsMoreVideoRemaining(nullptr, nullptr)) << "not playing";
  ASSERT_EQ(g_theVideoPlayer.PreRoll(nullptr), S_OK);
  EXPECT_TRUE(g_theVideoPlayer.IsPaused(nullptr));
  ASSERT_EQ(g_theVideoPlayer.Start(nullptr), S_OK);
  EXPECT_TRUE(g_theVideoPlayer.IsPlaying(nullptr));
  LONGLONG d = 0;
  EXPECT_TRUE(g_theVideoPlayer.IsMoreVideoRemaining(&d, &p));
  EXPECT_EQ(d, 20000000);
  // From the start of the last frame (1.96 s) on there is no more video.
  ASSERT_EQ(Graph()->SetPosition(19600000, TIME_FORMAT_MEDIA_TIME), S_OK);
  // Frame 49, the last of 50, starts at 49 * 400000 = 19600000.
  EXPECT_FALSE(g_theVideoPlayer.IsMoreVideoRemaining(&d, &p));
  EXPECT_GE(p, 19600000);
  ASSERT_EQ(Graph()->SetPosition(0, TIME_FORMAT_MEDIA_TIME), S_OK);
  EXPECT_TRUE(g_theVideoPlayer.IsMoreVideoRemaining(&d, &p));

  // A loop jump puts the video back to the loop's start (plus the time taken).
  ASSERT_EQ(g_theVideoPlayer.SetLoop(2000000, 15000000), S_OK);
  // With TRUE as its first argument Loop jumps at once; with FALSE it waits for the loop's end.
  ASSERT_EQ(g_theVideoPlayer.Loop(FALSE, 0), S_FALSE) << "not at the loop's end yet";
  ASSERT_EQ(g_theVideoPlayer.Loop(TRUE, 0), S_OK);
  ASSERT_EQ(Graph()->GetPosition(&p, TIME_FORMAT_MEDIA_TIME), S_OK);
  EXPECT_GE(p, 2000000);
  // The video runs on while the test checks, so the position may be past 2000000, by up to a
  // second here.
  EXPECT_LT(p, 12000000);
  ASSERT_EQ(g_theVideoPlayer.Stop(nullptr), S_OK);
  EXPECT_FALSE(g_theVideoPlayer.IsPlaying(nullptr));
  EXPECT_EQ(g_theVideoPlayer.Start(nullptr), E_FAIL) << "start needs a paused graph";
}

// Frames are a time format of the graph's own seeking: the cut-list source
// counts the track's frames (a gap's included) over its duration, and the
// graph takes a format the source takes, converts through it and keeps it.
TEST_F(VideoGraphTest, FramesAreATimeFormatOfTheGraphsSeeking) {
  VIDEO_FIXTURES_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_EQ(Track()->MoveClip(0, 5000000), S_OK) << "a gap of half a second first";
  const LONGLONG frames = Track()->GetFrameCount(FALSE), length = Track()->GetDuration(FALSE);
  ASSERT_EQ(frames, 62) << "12 of the gap, 50 of the clip";
  ASSERT_EQ(Graph()->Connect(FALSE), S_OK);
  IMediaSeeking* s = nullptr;
  ASSERT_EQ(Graph()->GetMediaSeeking(&s), S_OK);
  EXPECT_EQ(s->IsFormatSupported(&TIME_FORMAT_FRAME), S_OK);
  EXPECT_EQ(s->IsFormatSupported(&TIME_FORMAT_SAMPLE), S_FALSE);
  EXPECT_EQ(s->SetTimeFormat(&TIME_FORMAT_SAMPLE), E_INVALIDARG);
  LONGLONG v = 0;
  ASSERT_EQ(s->ConvertTimeFormat(&v, &TIME_FORMAT_FRAME, 10000000, &TIME_FORMAT_MEDIA_TIME), S_OK);
  // The 62 frames are spread evenly over the track's length, so 1 s is 62 / 2.5 = 24.8, cut to 24;
  // the clip's own rate of 25 plays no part.
  EXPECT_EQ(v, 24) << "1 s of 62 frames in 2.5 s";
  ASSERT_EQ(s->ConvertTimeFormat(&v, &TIME_FORMAT_MEDIA_TIME, 31, &TIME_FORMAT_FRAME), S_OK);
  // Rounding up keeps the way back true. If length were 24999999, frame 31 would start at
  // 12499999.5, and the rounded-down 12499999 would still belong to frame 30.
  EXPECT_EQ(v, (31 * length + 61) / 62) << "the frame's start, rounded up";

  // A position in frames makes frames the graph's format.
  ASSERT_EQ(Graph()->SetPosition(31, TIME_FORMAT_FRAME), S_OK);
  GUID format = GUID_NULL;
  ASSERT_EQ(s->GetTimeFormat(&format), S_OK);
  EXPECT_EQ(format, TIME_FORMAT_FRAME);
  ASSERT_EQ(s->GetDuration(&v), S_OK);
  EXPECT_EQ(v, 62) << "the duration in frames";
  ASSERT_EQ(s->GetCurrentPosition(&v), S_OK);
  EXPECT_EQ(v, 31);
  ASSERT_EQ(Graph()->GetPosition(&v, TIME_FORMAT_MEDIA_TIME), S_OK);
  EXPECT_EQ(v, (31 * length + 61) / 62) << "converted by the graph's seeking";
  ASSERT_EQ(Graph()->GetDuration(&v, TIME_FORMAT_FRAME), S_OK);
  EXPECT_EQ(v, 62);
  ASSERT_EQ(Graph()->SetPosition(1000, TIME_FORMAT_FRAME), S_OK);
  ASSERT_EQ(Graph()->GetPosition(&v, TIME_FORMAT_FRAME), S_OK);
  EXPECT_EQ(v, 62) << "kept to the stop position";
  EXPECT_EQ(Graph()->SetPosition(10, TIME_FORMAT_SAMPLE), E_INVALIDARG) << "a format the source does not take";
  ASSERT_EQ(s->GetTimeFormat(&format), S_OK);
  EXPECT_EQ(format, TIME_FORMAT_FRAME) << "and the graph's format stays";
  // Running in frames, the picture moves on in media time as before.
  ASSERT_EQ(Graph()->SetPosition(0, TIME_FORMAT_FRAME), S_OK);
  ASSERT_EQ(Graph()->Pause(), S_OK);
  ASSERT_EQ(Graph()->Run(), S_OK);
  LONGLONG p = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Playing started at frame 0, so a position of 0 serves as the sign that nothing has moved yet.
  while (std::chrono::steady_clock::now() < until && p == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(Graph()->GetPosition(&p, TIME_FORMAT_MEDIA_TIME), S_OK);
  }
  EXPECT_GT(p, 0);
  EXPECT_LT(p, length);
  ASSERT_EQ(Graph()->Stop(), S_OK);
  s->Release();
}

TEST_F(VideoGraphTest, TheTransportKeepsThePlayDocumentsVideoInStep) {
  VIDEO_FIXTURES_OR_SKIP();
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  // This also connects the graph; the fixture only set the pointer.
  ASSERT_TRUE(CAudTransport::SetPlayDocument(m_doc.get()));
  EXPECT_TRUE(Graph()->IsBuilt()) << "the play document's video is connected";
  EXPECT_EQ(CAudTransport::GetVideoDuration(), 88200) << "2 s at 44.1 kHz";
  EXPECT_EQ(CAudTransport::m_lVidDuration, 88200);
  // The video moves first, in samples.
  ASSERT_TRUE(CAudTransport::SetPosition(22050));
  LONGLONG p = 0;
  ASSERT_EQ(Graph()->GetPosition(&p, TIME_FORMAT_MEDIA_TIME), S_OK);
  // 22050 samples are half a second, or 5000000 units.
  EXPECT_EQ(p, 5000000);

  ASSERT_TRUE(CAudTransport::PreRoll());
  EXPECT_TRUE(g_theVideoPlayer.IsPaused(nullptr));
  // Start returns the audio device's refusal, but the video was started and goes on, so IsPlaying
  // is true while IsPlayingAudio is not.
  EXPECT_FALSE(CAudTransport::Start()) << "the test device refuses to start: its answer decides";
  EXPECT_TRUE(CAudTransport::IsPlayingVideo());
  EXPECT_TRUE(CAudTransport::IsPlaying());
  EXPECT_FALSE(CAudTransport::IsPlayingAudio());
  EXPECT_TRUE(CAudTransport::IsMoreVideoRemaining());

  // A loop of 1 s to 1.5 s reaches the video; a jump reported by the
  // device brings the video back at the next pump.
  ASSERT_TRUE(CAudTransport::EnableLoopPlay(44100, 66150));
  LONGLONG from = 0, thru = 0;
  ASSERT_EQ(g_theVideoPlayer.GetLoop(&from, &thru), S_OK);
  // 44100 and 66150 samples arrive at the player as 10000000 and 15000000 units.
  EXPECT_EQ(from, 10000000);
  EXPECT_EQ(thru, 15000000);
  // Puts the video past the loop's end, so only the jump can bring it below 15000000 again.
  ASSERT_EQ(Graph()->SetPosition(16000000, TIME_FORMAT_MEDIA_TIME), S_OK);
  // LoopBack only notes the jump; PumpData carries it out and clears the note.
  CAudTransport::LoopBack(0);
  ASSERT_TRUE(CAudTransport::PumpData());
  EXPECT_FALSE(CAudTransport::IsLoopBackPending());
  ASSERT_EQ(Graph()->GetPosition(&p, TIME_FORMAT_MEDIA_TIME), S_OK);
  EXPECT_GE(p, 10000000);
  EXPECT_LT(p, 15000000);

  ASSERT_TRUE(CAudTransport::Stop());
  EXPECT_FALSE(CAudTransport::IsPlayingVideo());
  EXPECT_TRUE(CAudTransport::DisableLoopPlay());
  EXPECT_FALSE(g_theVideoPlayer.IsLoopPlayEnabled());
  CAudTransport::SetPlayDocument(nullptr);
}

struct Cancel : CAudProgressAdvise {
  // Lets the work begin and cancels at the first report of 10 or more, so the cancel falls into an
  // export already under way.
  BOOL OnProgress(LONG done, LONG, LPCSTR, DWORD) override { return done < 10; }
};

TEST_F(VideoGraphTest, ExportWritesTheTrackAndTheMixdownAndACancelLeavesNoFile) {
  VIDEO_FIXTURES_OR_SKIP();
  FM_NEED(wavetest::HaveTool("ffprobe"), "ffprobe (package ffmpeg)");
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  std::vector<int> tone(44100);
  for (int i = 0; i < 44100; i++) tone[(size_t)i] = (int)(8000 * std::sin(i * 0.05));
  ClipPtr clip(cliptest::NewMonoClip(m_doc.get(), fx.dir + "/tone.wav", tone));
  CAudTrack* t = m_doc->GetTrack(1, TRUE);
  // The one-second clip starts at 22050, so the mix ends at 22050 + 44100 = 66150 samples, before
  // the 2 s of video are over.
  ASSERT_TRUE(t->Add(22050, clip.get()));
  // Off centre the two channels differ, so swapped or unpanned sound would not equal the mix.
  t->SetPan(30);

  const std::string out = fx.dir + "/export.avi";
  ASSERT_EQ(g_theVideoPlayer.ExportAVI(m_doc.get(), out.c_str(), nullptr), S_OK);
  std::string probe;
  ASSERT_EQ(wavetest::RunCommand("ffprobe -v error -show_entries stream=codec_type,codec_name,nb_frames -of csv=p=0 " + out, &probe), 0);
  EXPECT_NE(probe.find("mjpeg,video,50"), std::string::npos) << probe;
  EXPECT_NE(probe.find("pcm_s16le,audio"), std::string::npos) << probe;

  // The sound is the engine's own offline mix of the tracks.
  const std::string mixPath = fx.dir + "/mix.wav";
  IFile* f = nullptr;
  const WAVEFORMATEX wf = wavetest::Pcm(2, 44100, 16);
  ASSERT_EQ(CDosFileSys::GetBuiltIn()->Open(mixPath.c_str(), AUDFILE_CREATE, 4, 66150, &f), S_OK);
  ASSERT_EQ(f->SetWaveFormat(&wf), S_OK);
  // Mixes the same tracks over the same range as the export, so the two can be compared byte by
  // byte.
  ASSERT_TRUE(CAudTrackImp::Mix(f, &m_doc->GetTracks(), 0, 66150, TRUE, FALSE));
  ASSERT_EQ(f->Close(), S_OK);
  f->Release();
  const std::string raw = fx.dir + "/export.s16";
  ASSERT_EQ(videotest::Ffmpeg("-i " + out + " -vn -f s16le -acodec pcm_s16le " + raw), 0);
  const std::string mix = fmtest::ReadFile(mixPath), got = fmtest::ReadFile(raw);
  ASSERT_EQ(got.size(), 66150u * 4);
  // Skips the chunk's name and its 4-byte size, 8 bytes in all, to reach the samples.
  EXPECT_EQ(got, mix.substr(mix.find("data") + 8)) << "the AVI's sound";
  t->RemoveAll();

  Cancel cancel;
  AudSetProgressAdvise(&cancel);
  const std::string gone = fx.dir + "/cancelled.avi";
  EXPECT_EQ(g_theVideoPlayer.ExportAVI(m_doc.get(), gone.c_str(), nullptr), E_ABORT);
  AudSetProgressAdvise(nullptr);
  EXPECT_NE(access(gone.c_str(), F_OK), 0);
  // Neither the final name nor a .part file beside it may remain.
  EXPECT_NE(access((gone + ".part").c_str(), F_OK), 0);
}

// The compressors of both categories by name, with the moniker that makes each.
struct Compressors {
  CDict<IMoniker*, CString*> video, audio;
  // The struct owns a reference to each moniker and the string that goes with it; both are given
  // back here, also when an assertion ends the test early.
  ~Compressors() {
    for (auto* d : {&video, &audio})
      for (int i = 0; i < d->GetCount(); i++) {
        d->GetKeyAt(i)->Release();
        delete d->GetValueAt(i);
      }
  }
  // Makes the filter of the first moniker with that name and passes its reference to the caller.
  // The result is null when the name is missing or the moniker cannot make the filter.
  static IBaseFilter* Make(CDict<IMoniker*, CString*>& d, const char* name) {
    for (int i = 0; i < d.GetCount(); i++)
      if (std::string((LPCSTR)*d.GetValueAt(i)) == name) {
        IBaseFilter* f = nullptr;
        return SUCCEEDED(d.GetKeyAt(i)->BindToObject(nullptr, nullptr, IID_IBaseFilter, (void**)&f)) ? f : nullptr;
      }
    return nullptr;
  }
};

TEST_F(VideoGraphTest, ExportEncodesWithTheChosenCompressorsAndTheirSettings) {
  VIDEO_FIXTURES_OR_SKIP();
  FM_NEED(wavetest::HaveTool("ffprobe"), "ffprobe (package ffmpeg)");
  Compressors c;
  ASSERT_EQ(g_theVideoPlayer.EnumerateCompressors(&c.video, &c.audio), S_OK);
  IBaseFilter* mjpeg = Compressors::Make(c.video, "mjpeg");
  ASSERT_NE(mjpeg, nullptr) << "Motion JPEG is always there";
  mjpeg->Release();
  IBaseFilter* video = Compressors::Make(c.video, "mpeg4");
  IBaseFilter* audio = Compressors::Make(c.audio, "mp2");
  // Whichever one exists is released here, since FM_NEED may end the test on the next line.
  if (!video || !audio) {
    if (video) video->Release();
    if (audio) audio->Release();
  }
  FM_NEED(video && audio, "FFmpeg's MPEG-4 and MPEG audio layer 2 encoders (Debian's libavcodec)");
  EXPECT_EQ(Compressors::Make(c.audio, "mpeg4"), nullptr) << "a video encoder is no audio compressor";

  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  std::vector<int> tone(44100);
  for (int i = 0; i < 44100; i++) tone[(size_t)i] = (int)(8000 * std::sin(i * 0.05));
  ClipPtr clip(cliptest::NewMonoClip(m_doc.get(), fx.dir + "/tone.wav", tone));
  ASSERT_TRUE(m_doc->GetTrack(1, TRUE)->Add(0, clip.get()));
  CVideoPlayer::COMPRESSION_OPTIONS o;
  o.pVideoCompressor = video;
  o.pAudioCompressor = audio;
  o.nKeyFrameRate = 10;
  o.nDataRate = 200000;
  o.dQuality = -1.0;
  const std::string out = fx.dir + "/mpeg4.avi";
  ASSERT_EQ(g_theVideoPlayer.ExportAVI(m_doc.get(), out.c_str(), &o), S_OK);
  // The settings reached the compressor.
  IAMVideoCompression* vc = nullptr;
  // The filter keeps its settings after the export, so they can be read back from it.
  ASSERT_EQ(video->QueryInterface(IID_IAMVideoCompression, (void**)&vc), S_OK);
  long keys = 0;
  vc->get_KeyFrameRate(&keys);
  vc->Release();
  EXPECT_EQ(keys, 10);
  std::string probe;
  ASSERT_EQ(wavetest::RunCommand("ffprobe -v error -show_entries stream=codec_type,codec_name,nb_frames -of csv=p=0 " + out, &probe), 0);
  EXPECT_NE(probe.find("mpeg4,video,50"), std::string::npos) << probe;
  EXPECT_NE(probe.find("mp2,audio"), std::string::npos) << probe;
  // Key frames at least every 10 frames (the encoder adds one where the
  // picture changes, at 1 s).
  ASSERT_EQ(wavetest::RunCommand("ffprobe -v error -select_streams v -show_entries packet=flags -of csv=p=0 " + out,
                                 &probe), 0);
  std::vector<int> keyFrames;
  // One line per packet, so n is the frame number. The break is needed for a last line without a
  // line feed: find then returns npos, and npos + 1 would start again at 0.
  for (size_t at = 0, n = 0; at < probe.size(); at = probe.find('\n', at) + 1, n++) {
    if (probe[at] == 'K') keyFrames.push_back((int)n);
    if (probe.find('\n', at) == std::string::npos) break;
  }
  ASSERT_FALSE(keyFrames.empty()) << probe;
  for (size_t i = 1; i < keyFrames.size(); i++) EXPECT_LE(keyFrames[i] - keyFrames[i - 1], 10) << probe;
  // With 50 frames and steps of at most 10, the last key frame has to be frame 40 or later; this
  // catches a file whose key frames stop early.
  EXPECT_GE(keyFrames.back(), 40) << probe;

  // A filter that is no encoder of ours cannot be written with; nothing is left.
  o.pVideoCompressor = o.pAudioCompressor = nullptr;
  CVideoPlayer::COMPRESSION_OPTIONS bad = o;
  auto* effect = new CTestEffect(CTestEffect::Options{});
  // A new object starts with no references; this one keeps it alive through the export and is
  // given back below.
  effect->AddRef();
  bad.pVideoCompressor = effect;
  const std::string refused = fx.dir + "/refused.avi";
  EXPECT_EQ(g_theVideoPlayer.ExportAVI(m_doc.get(), refused.c_str(), &bad), E_INVALIDARG);
  effect->Release();
  EXPECT_NE(access(refused.c_str(), F_OK), 0);
  video->Release();
  audio->Release();
}

}  // namespace

#include "CAudConfig.h"

namespace {

// The setting ScrubViaPause decides what a forward scrub does after the first one: with 1 the
// video stays paused, with 0 it plays on from there.
TEST_F(VideoGraphTest, ScrubbingPausesOrRunsAsAudIniSays) {
  VIDEO_FIXTURES_OR_SKIP();
  EXPECT_EQ(g_theVideoPlayer.EnableScrubbing(TRUE), S_FALSE) << "no clips";
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  EXPECT_EQ(g_theVideoPlayer.ScrubTo(100), E_FAIL) << "scrubbing is off";
  struct {
    int mode;
    bool playsAfter;
  } cases[] = {{1, false}, {0, true}};
  for (const auto& k : cases) {
    const int def = 1;
    int v = k.mode;
    // TRUE writes the value, and it is written before scrubbing is switched on, so the new mode
    // holds for the whole case.
    ASSERT_TRUE(theAudCfg.Transfer(TRUE, "Video", "ScrubViaPause", INI_INT, &v, &def));
    ASSERT_EQ(g_theVideoPlayer.EnableScrubbing(TRUE), S_OK);
    ASSERT_EQ(g_theVideoPlayer.ScrubTo(22050), S_OK);
    EXPECT_TRUE(g_theVideoPlayer.IsPaused(nullptr)) << "the first scrub pauses";
    // 33075 samples are 0.75 s, hence the 7500000 below; a running video may already be later.
    ASSERT_EQ(g_theVideoPlayer.ScrubTo(33075), S_OK);
    EXPECT_EQ(g_theVideoPlayer.IsPlaying(nullptr), k.playsAfter) << k.mode;
    EXPECT_EQ(g_theVideoPlayer.IsPaused(nullptr), !k.playsAfter) << k.mode;
    LONGLONG p = 0;
    ASSERT_EQ(Graph()->GetPosition(&p, TIME_FORMAT_MEDIA_TIME), S_OK);
    EXPECT_GE(p, 7500000) << k.mode;
    ASSERT_EQ(g_theVideoPlayer.EnableScrubbing(FALSE), S_OK);
    EXPECT_FALSE(g_theVideoPlayer.IsPlaying(nullptr));
  }
  // Backwards always goes by pausing.
  ASSERT_EQ(g_theVideoPlayer.EnableScrubbing(TRUE), S_OK);
  ASSERT_EQ(g_theVideoPlayer.ScrubTo(44100), S_OK);
  // The setting is still 0 from the last case, so a step forwards could play on; the step to 4410
  // goes back and has to pause.
  g_theVideoPlayer.Stop(nullptr);
  ASSERT_EQ(g_theVideoPlayer.ScrubTo(4410), S_OK);
  EXPECT_TRUE(g_theVideoPlayer.IsPaused(nullptr));
  ASSERT_EQ(g_theVideoPlayer.EnableScrubbing(FALSE), S_OK);
}

}  // namespace

// The window, video and full-screen interfaces come together or not at all,
// each holding one reference.
TEST_F(VideoGraphTest, TheWindowInterfacesComeAllOrNone) {
  VIDEO_FIXTURES_OR_SKIP();
  // Values that are not null, so the checks show that a failed call clears all three outputs.
  IVideoWindow* window = reinterpret_cast<IVideoWindow*>(1);
  IBasicVideo* video = reinterpret_cast<IBasicVideo*>(1);
  IFullScreenVideo* full = reinterpret_cast<IFullScreenVideo*>(1);
  EXPECT_EQ(g_theVideoPlayer.GetVideoWindowInterface(nullptr, &window, &video, &full), E_NOINTERFACE)
      << "no clips, no window";
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(video, nullptr);
  EXPECT_EQ(full, nullptr);
  ASSERT_EQ(Track()->AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  ASSERT_EQ(g_theVideoPlayer.GetVideoWindowInterface(nullptr, &window, &video, &full), S_OK);
  ASSERT_TRUE(window && video && full);
  // One reference each: another and its release leave the count where it was.
  const ULONG w = window->AddRef();
  // Release returns the count that is left, one less than AddRef returned.
  EXPECT_EQ(window->Release(), w - 1);
  long mode = 1;
  ASSERT_EQ(full->SetMonitor(1), S_OK);
  EXPECT_EQ(full->SetMonitor(7), E_INVALIDARG);
  // Choosing a monitor does not switch the full-screen mode on.
  ASSERT_EQ(window->get_FullScreenMode(&mode), S_OK);
  EXPECT_EQ(mode, OAFALSE);
  window->Release();
  video->Release();
  full->Release();
  IVideoWindow* only = nullptr;
  // Outputs the caller does not want may be null.
  ASSERT_EQ(g_theVideoPlayer.GetVideoWindowInterface(nullptr, &only, nullptr, nullptr), S_OK);
  ASSERT_NE(only, nullptr);
  only->Release();
}
