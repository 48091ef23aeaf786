// Video clips and the video track: the track's rule of kinds, placing clips
// with their gaps, the song-file record (golden bytes, damage, missing
// files kept), and the player's reading of media properties, loops and the
// sound-track import against ffmpeg's own decoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../platform/video/tests/VideoFixtures.h"
#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CFileRef.h"
#include "CVideoClip.h"
#include "CVideoPlayer.h"
#include "CVideoTrack.h"
#include "afxcore/CMemFile.h"

namespace {

std::string Bytes(CMemFile& f) {
  const ULONGLONG n = f.GetLength();
  std::string s((size_t)n, '\0');
  f.SeekToBegin();
  f.Read(s.data(), (UINT)n);
  return s;
}

void LoadFrom(CVideoTrack& t, const std::string& bytes, HRESULT* hr, BOOL validate = FALSE) {
  CMemFile f;
  f.Write(bytes.data(), (UINT)bytes.size());
  f.SeekToBegin();
  *hr = t.LoadClips(&f, validate);
}

std::string Le(unsigned long long v, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += (char)(v >> (8 * i));
  return s;
}

std::string Record(const std::string& path, LONGLONG pos, LONGLONG ts, LONGLONG te) {
  return Le(path.size() + 1, 2) + path + '\0' + Le((unsigned long long)pos, 8) + Le((unsigned long long)ts, 8) +
         Le((unsigned long long)te, 8);
}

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
  EXPECT_EQ(CVideoClip(std::string(300, 'a').c_str(), nullptr, FALSE).GetPath().size(), 259u);
  c.SetDuration(1000, TRUE);
  c.SetFrameCount(50);
  EXPECT_EQ(c.SetTrim(100, 1001), E_INVALIDARG);
  EXPECT_EQ(c.SetTrim(-1, 10), E_INVALIDARG);
  EXPECT_EQ(c.SetTrim(200, 100), E_INVALIDARG);
  EXPECT_EQ(c.SetTrim(100, 600), S_OK);
  EXPECT_EQ(c.GetDuration(FALSE), 500);
  EXPECT_EQ(c.GetFrameCount(FALSE), 25);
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
  c->SetDuration(20000000, TRUE);
  c->SetFrameCount(50);
  EXPECT_EQ(t.GetClipCount(TRUE), 1);
  EXPECT_EQ(t.GetActiveClip(), 0);
  ASSERT_EQ(t.MoveClip(0, 10000000), S_OK);
  ASSERT_EQ(t.GetClipCount(TRUE), 2);
  EXPECT_EQ(t.GetClipCount(FALSE), 1);
  EXPECT_TRUE(t.GetClip(0)->IsNull());
  EXPECT_EQ(t.GetClip(0)->GetDuration(TRUE), 9999999);
  EXPECT_EQ(t.GetClip(0)->GetFrameCount(TRUE), 24);
  EXPECT_EQ(t.GetActiveClip(), 1);
  ASSERT_EQ(t.MoveClip(1, 4000000), S_OK) << "the gap is fitted";
  EXPECT_EQ(t.GetClip(0)->GetDuration(TRUE), 3999999);
  ASSERT_EQ(t.MoveClip(1, 0), S_OK);
  EXPECT_EQ(t.GetClipCount(TRUE), 1);
  EXPECT_EQ(t.GetClip(0), c);
  EXPECT_EQ(t.MoveClip(0, -1), E_INVALIDARG);
  EXPECT_EQ(t.MoveClip(1, 5), E_INVALIDARG);
  EXPECT_EQ(t.SetActiveClip(3), E_INVALIDARG);
}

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
  ASSERT_EQ(t.RemoveClipAt(1), S_OK);
  EXPECT_EQ(t.GetClipCount(TRUE), 0);
  EXPECT_EQ(t.GetActiveClip(), -1);
}

TEST(VideoTrack, TheRecordOfAGapAndAClipAtFiveSeconds) {
  VIDEO_FIXTURES_OR_SKIP();
  CVideoTrack t;
  CVideoClip* c = nullptr;
  ASSERT_EQ(t.AddClip(fx.avi.c_str(), &c, TRUE), S_OK);
  ASSERT_EQ(t.MoveClip(0, 50000000), S_OK);
  CMemFile f;
  ASSERT_EQ(t.SaveClips(&f), S_OK);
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
  ASSERT_EQ(hr, 1);
  ASSERT_GE(t.GetClipCount(TRUE), 2);
  CVideoClip* g = t.GetClip(0);
  EXPECT_TRUE(g->IsNull());
  EXPECT_TRUE(g->IsOffline());
  EXPECT_EQ(g->GetDuration(FALSE), 7000);
  EXPECT_EQ(t.GetClipCount(FALSE), 1);
  CMemFile f;
  ASSERT_EQ(t.SaveClips(&f), S_OK);
  EXPECT_EQ(Bytes(f), rec) << "the missing clip comes back as it was read";
}

TEST(VideoTrack, ADamagedRecordLoadsNothing) {
  const std::string ok = Record("/nowhere/a.avi", 0, 0, 10);
  const std::string cases[] = {
      "",                                             // no count
      Le(1, 2),                                       // a count and nothing
      Le(1, 2) + ok.substr(0, ok.size() - 1),         // short
      Le(1, 2) + Le(300, 2) + std::string(300, 'a'),  // a name over 259 characters
      Le(1, 2) + Le(50, 2) + "abc",                   // a name past the record's end
      Le(1, 2) + Le(0, 2),                            // an empty name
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
  EXPECT_EQ(silent.GetAudioMediaType().majortype, GUID_NULL);

  CVideoTrack t;
  ASSERT_EQ(t.AddClip(fx.avi.c_str(), nullptr, TRUE), S_OK);
  EXPECT_EQ(t.AddClip(fx.jpg.c_str(), nullptr, TRUE), E_INVALIDARG);
  CVideoTrack m;
  CVideoClip* mov = nullptr;
  ASSERT_EQ(m.AddClip(fx.mov.c_str(), &mov, TRUE), S_OK);
  EXPECT_EQ(mov->SetTrim(0, 10000000), E_NOTIMPL);
  EXPECT_EQ(mov->SetTrim(0, mov->GetDuration(TRUE)), S_OK);
  EXPECT_EQ(t.AddClip((fx.dir + "/none.avi").c_str(), nullptr, TRUE), E_INVALIDARG);
}

TEST(VideoPlayer, ALoopNeedsItsEndAfterItsStart) {
  g_theVideoPlayer.ResetLoop();
  EXPECT_FALSE(g_theVideoPlayer.IsLoopPlayEnabled());
  ASSERT_EQ(g_theVideoPlayer.SetLoop(100, 200), S_OK);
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
    m_doc.reset(CAudDocument::Create());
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
    ClipPtr pa(a), pb(b);
    EXPECT_EQ((a != nullptr) + (b != nullptr), k.clips) << *k.path;
    for (int c = 0; c < k.clips; c++) {
      const std::string raw = fx.dir + "/ch" + std::to_string(c) + ".s16";
      ASSERT_EQ(videotest::Ffmpeg("-i " + *k.path + " -af \"pan=mono|c0=c" + std::to_string(c) +
                                  "\" -f s16le -acodec pcm_s16le " + raw),
                0);
      const std::string want = fmtest::ReadFile(raw);
      CAudEvent* e = c == 0 ? a : b;
      ASSERT_EQ((size_t)e->GetDuration() * 2, want.size());
      std::string got((size_t)e->GetDuration() * 2, '\0');
      ASSERT_TRUE(e->GetWaveData(0, e->GetDuration(), got.data()));
      EXPECT_EQ(got, want) << *k.path << " channel " << c;
    }
  }
  EXPECT_EQ(g_theVideoPlayer.ImportAudio(nullptr, nullptr, nullptr, nullptr), S_OK);
}

}  // namespace
