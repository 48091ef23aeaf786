// Waveform overviews: rendered in the background, read back for pictures,
// found again by a later reference, never trusted when unfinished.
#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudConfig.h"
#include "CFileRef.h"
#include "CRiffWaveFile.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"

namespace {

using namespace wavetest;
namespace fs = std::filesystem;

// Every sample of a mono wave file, scaled to 32 bits.
std::vector<LONG> Samples32(const std::string& path) {
  CRiffWaveFile f;
  std::vector<LONG> v;
  if (FAILED(f.Open(path.c_str(), AUDFILE_READ, 0, 0))) return v;
  WAVEFORMATEX wf{};
  f.GetWaveFormat(&wf, sizeof wf);
  LONG n = f.GetDuration();
  std::vector<BYTE> raw((size_t)n * wf.nBlockAlign);
  f.Read(raw.data(), n);
  for (LONG i = 0; i < n; i++) {
    const BYTE* s = &raw[(size_t)i * wf.nBlockAlign];
    v.push_back(wf.nBlockAlign == 2 ? (LONG)((uint32_t)(s[0] | s[1] << 8) << 16)
                                    : (LONG)((uint32_t)s[0] << 8 | (uint32_t)s[1] << 16 | (uint32_t)s[2] << 24));
  }
  return v;
}

// The picture a test expects: n columns over [a, b), the first starting
// from the cleared (0, 0) slot; groups split as the scan splits them.
std::vector<LONG> Expected(const std::vector<LONG>& s, LONG a, LONG b, int n) {
  std::vector<LONG> out;
  LONG lo = 0, hi = 0;
  LONGLONG remain = b - a;
  for (LONG i = a; i < b; i++) {
    lo = std::min(lo, s[(size_t)i]);
    hi = std::max(hi, s[(size_t)i]);
    remain -= n;
    if (remain <= 0) {
      out.push_back(lo);
      out.push_back(hi);
      lo = INT_MAX, hi = INT_MIN;
      remain += b - a;
    }
  }
  return out;
}

class WaveOverviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF), 0);
    m_dir = fmtest::MakeTempDir("ovw");
    m_pics = m_dir + "/pics";
    fs::create_directories(m_pics);
    snprintf(theAudCfg.m_szPictureDir, sizeof theAudCfg.m_szPictureDir, "%s", m_pics.c_str());
    snprintf(theAudCfg.m_szDataDir, sizeof theAudCfg.m_szDataDir, "%s", m_dir.c_str());
    theAudCfg.m_nPicCacheMB = 20;
  }
  void TearDown() override {
    while (AudGetFileSys()) AudClose();
    EXPECT_EQ(CFileRef::GetFirst(), nullptr);
  }
  std::string Sox(const std::string& name, const std::string& bits, const std::string& length) {
    std::string p = m_dir + "/" + name;
    EXPECT_EQ(RunCommand("sox -r 44100 -c 1 -n " + bits + " " + p + " synth " + length + " sine 300 gain -2"), 0);
    return p;
  }
  // Polls until the file's overview is no longer queued.
  static bool WaitReady(CFileRef* r) {
    for (int i = 0; i < 12000 && CFileRef::IsRendering(r); i++) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !CFileRef::IsRendering(r);
  }
  std::string m_dir, m_pics;
};

TEST_F(WaveOverviewTest, RendersOnePairPer64FramesAndPicturesAgreeWithTheSamples) {
  FM_NEED(HaveTool("sox"), "sox (package sox)");
  // 2 MB of old overviews and a file that is not one, with a 1 MB cache.
  theAudCfg.m_nPicCacheMB = 1;
  for (int i = 0; i < 8; i++) {
    std::string p = m_pics + "/old" + std::to_string(i) + ".WOV";
    fmtest::WriteFile(p, std::string(256 * 1024, 'x'));
    struct utimbuf t{(time_t)(1000000 + i), (time_t)(1000000 + i)};
    utime(p.c_str(), &t);
  }
  fmtest::WriteFile(m_pics + "/keep.txt", "not an overview");

  struct {
    const char* name;
    const char* bits;
    int overviewBytes;
  } kinds[] = {{"a16.wav", "-b 16", 2}, {"a24.wav", "-b 24", 4}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    const std::string path = Sox(k.name, k.bits, "6400s");
    const std::vector<LONG> s = Samples32(path);
    ASSERT_EQ(s.size(), 6400u);
    CFileRef* r = CFileRef::CreateExisting(nullptr, path.c_str(), FALSE);
    ASSERT_NE(r, nullptr);
    std::vector<LONG> out(2 * 101, 0);
    LONG* p = out.data();
    // The first request queues the render: not ready, the pointer stays.
    EXPECT_EQ(r->GetRenderData(0, 6400, &p, 100), 1);
    EXPECT_EQ(p, out.data());
    ASSERT_TRUE(WaitReady(r));
    EXPECT_EQ(r->GetOverviewPoints(), 100);
    const std::string ovw = r->GetOverviewName();
    EXPECT_TRUE(fs::exists(ovw));
    EXPECT_FALSE(fs::exists(ovw + ".part"));

    // The overview itself: 101 pairs, each the extremes of its 64 frames.
    CRiffWaveFile o;
    ASSERT_EQ(o.Open(ovw.c_str(), AUDFILE_READ, 0, 0), S_OK);
    WAVEFORMATEX wf{};
    o.GetWaveFormat(&wf, sizeof wf);
    EXPECT_EQ(wf.nChannels, 1);
    EXPECT_EQ(wf.nBlockAlign, k.overviewBytes);
    EXPECT_EQ(wf.nSamplesPerSec, 44100u);
    ASSERT_EQ(o.GetDuration(), 202);
    std::vector<BYTE> raw(202 * (size_t)k.overviewBytes);
    o.Read(raw.data(), 202);
    std::vector<LONG> pairs;
    for (int i = 0; i < 200; i++)
      pairs.push_back(k.overviewBytes == 2 ? (LONG)((uint32_t)(raw[2 * i] | raw[2 * i + 1] << 8) << 16)
                                           : ((const LONG*)raw.data())[i]);
    std::vector<LONG> want = Expected(s, 0, 6400, 100);
    if (k.overviewBytes == 2)
      for (LONG& v : want) v = (LONG)((uint32_t)v & 0xFFFF0000u);
    EXPECT_EQ(pairs, want);
    EXPECT_LE(pairs[0], 0);
    EXPECT_GE(pairs[1], 0);

    // Wide columns come from the overview, narrow ones from the file.
    struct {
      LONG a, b;
      int n;
    } pics[] = {{0, 6400, 10}, {640, 3200, 4}, {100, 200, 100}, {0, 6400, 6400}, {5000, 5003, 2}};
    for (const auto& c : pics) {
      std::vector<LONG> got(2 * (size_t)c.n + 2, 0);
      LONG* q = got.data();
      ASSERT_EQ(r->GetRenderData(c.a, c.b, &q, c.n), S_OK) << c.a << ".." << c.b;
      EXPECT_EQ(q, got.data() + 2 * c.n);
      got.resize(2 * (size_t)c.n);
      std::vector<LONG> w;
      if ((c.b - c.a) / c.n > 64) {
        // Each column is the extremes of its whole overview points.
        std::vector<LONG> cols = Expected(s, c.a, c.b, c.n);
        w = cols;
        if (k.overviewBytes == 2)
          for (LONG& v : w) v = (LONG)((uint32_t)v & 0xFFFF0000u);
      } else {
        w = Expected(s, c.a, c.b, c.n);
      }
      EXPECT_EQ(got, w) << c.a << ".." << c.b << " in " << c.n;
    }
    for (auto bad : {std::vector<LONG>{200, 100, 4}, {-1, 10, 4}, {0, 6401, 4}, {10, 10, 4}, {0, 10, -1}}) {
      LONG* q = out.data();
      EXPECT_EQ(r->GetRenderData(bad[0], bad[1], &q, (int)bad[2]), E_INVALIDARG) << bad[0] << ".." << bad[1];
    }
    r->Release();

    // A later reference trusts the finished overview: 202 frames are 100
    // points (the trailing pair is not one), nothing is rendered again.
    r = CFileRef::CreateExisting(nullptr, path.c_str(), FALSE);
    ASSERT_NE(r, nullptr);
    std::vector<LONG> again(2 * 11, 0);
    p = again.data();
    EXPECT_EQ(r->GetRenderData(0, 6400, &p, 10), S_OK);
    EXPECT_EQ(r->GetOverviewPoints(), 100);
    EXPECT_FALSE(CFileRef::IsRendering(r));
    r->Release();
  }
  // Trimming before each render left the newest old overviews within 1 MB.
  LONGLONG total = 0;
  int left = 0;
  for (const auto& e : fs::directory_iterator(m_pics))
    if (e.path().extension() == ".WOV") total += (LONGLONG)e.file_size(), left += e.path().filename().string().rfind("old", 0) == 0;
  EXPECT_LE(total, 1 << 20);
  EXPECT_GT(left, 0);
  EXPECT_FALSE(fs::exists(m_pics + "/old0.WOV")) << "the oldest goes first";
  EXPECT_TRUE(fs::exists(m_pics + "/keep.txt"));
}

TEST_F(WaveOverviewTest, ARenderStoppedHalfwayLeavesNothingTrusted) {
  FM_NEED(HaveTool("sox"), "sox (package sox)");
  // 600 s of 44.1 kHz: about 1600 steps of the renderer, one a millisecond.
  const std::string path = Sox("long.wav", "-b 16", "600");
  CFileRef* r = CFileRef::CreateExisting(nullptr, path.c_str(), FALSE);
  ASSERT_NE(r, nullptr);
  std::vector<LONG> out(4, 0);
  LONG* p = out.data();
  ASSERT_EQ(r->GetRenderData(0, 1000, &p, 1), 1);
  for (int i = 0; i < 12000 && !r->IsRendering(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(r->IsRendering()) << "the render has begun";
  const std::string ovw = r->GetOverviewName();
  EXPECT_TRUE(fs::exists(ovw + ".part"));
  EXPECT_FALSE(fs::exists(ovw)) << "an unfinished overview never has the overview's name";
  r->Release();
  EXPECT_FALSE(fs::exists(ovw + ".part"));
  EXPECT_FALSE(fs::exists(ovw));

  // A new reference finds no overview and renders it again.
  r = CFileRef::CreateExisting(nullptr, path.c_str(), FALSE);
  ASSERT_NE(r, nullptr);
  p = out.data();
  EXPECT_EQ(r->GetRenderData(0, 1000, &p, 1), 1);
  EXPECT_TRUE(CFileRef::IsRendering(r));
  r->Release();
  EXPECT_FALSE(fs::exists(ovw + ".part"));
}

TEST_F(WaveOverviewTest, ClipPicturesWaitForTheOverviewAndCoverSilence) {
  FM_NEED(HaveTool("sox"), "sox (package sox)");
  const std::string path = Sox("c.wav", "-b 16", "6400s");
  const std::vector<LONG> s = Samples32(path);
  ASSERT_EQ(s.size(), 6400u);
  DocPtr doc(CAudDocument::Create());
  ClipPtr c(CAudEvent::Create());
  CRegion reg;
  ASSERT_TRUE(reg.Init(doc.get(), path.c_str()));
  ASSERT_TRUE(c->GetImp()->PasteRegion(reg, 0));
  ASSERT_TRUE(c->InsertSilence(3200, 1000));
  ASSERT_EQ(c->GetDuration(), 7400);
  std::vector<LONG> clip(s.begin(), s.begin() + 3200);
  clip.insert(clip.end(), 1000, 0);
  clip.insert(clip.end(), s.begin() + 3200, s.end());

  std::vector<LONG> pic(2 * 38);
  CFileRef* pending = nullptr;
  LONG lo = 1, hi = 1;
  // The first picture starts the overview: pending, and so is the extremes' question.
  EXPECT_EQ(c->GetWavePicture(0, 7400, pic.data(), 37, &pending), 1);
  EXPECT_EQ(pending, reg.GetFileRef());
  EXPECT_EQ(c->GetMinMax(0, 7400, &lo, &hi), E_FAIL);
  for (int i = 0; i < 12000 && !CAudEvent::IsPictureReady(pending); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(CAudEvent::IsPictureReady(pending));
  ASSERT_EQ(c->GetWavePicture(0, 7400, pic.data(), 37, &pending), 1);
  EXPECT_EQ(pending, nullptr);

  // One column a frame reads the file: every sample, silence as 0; the
  // first column starts from a cleared pair.
  std::vector<LONG> fine(2 * 7401);
  ASSERT_EQ(c->GetWavePicture(0, 7400, fine.data(), 7400, &pending), 1);
  fine.resize(2 * 7400);
  std::vector<LONG> want = Expected(clip, 0, 7400, 7400);
  // The part after the silence starts from a cleared pair too.
  want[2 * 4200] = std::min<LONG>(want[2 * 4200], 0);
  want[2 * 4200 + 1] = std::max<LONG>(want[2 * 4200 + 1], 0);
  EXPECT_EQ(fine, want);
  // A range within the silence and one reaching past the end (clipped).
  std::vector<LONG> quiet(2 * 5, 7);
  ASSERT_EQ(c->GetWavePicture(3300, 3400, quiet.data(), 4, &pending), 1);
  EXPECT_EQ(quiet, std::vector<LONG>(10, 0));
  std::vector<LONG> tail(2 * 3);
  ASSERT_EQ(c->GetWavePicture(7300, 9000, tail.data(), 2, &pending), 1);
  tail.resize(4);
  EXPECT_EQ(tail, Expected(clip, 7300, 7400, 2));

  // The extremes of the whole clip, through the overview.
  ASSERT_EQ(c->GetMinMax(0, 7400, &lo, &hi), S_OK);
  EXPECT_EQ(lo, *std::min_element(s.begin(), s.end()));
  EXPECT_EQ(hi, *std::max_element(s.begin(), s.end()));
  EXPECT_EQ(c->GetWavePicture(-1, 10, pic.data(), 4, &pending), 0);
  EXPECT_EQ(c->GetWavePicture(20, 10, pic.data(), 4, &pending), 0);
}

}  // namespace
