// The FFmpeg backend over files the ffmpeg tool made: lengths and streams,
// frames at known times, the sound track against ffmpeg's own decoding, and
// the names it refuses.
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <cstdio>

#include "CVideoFile.h"
#include "VideoFixtures.h"

namespace {

// The largest difference over the three low colour bytes. The top byte is left out, so the
// expected colours need no alpha. For 0xFE0210 against 0xFF0000 the differences are 16, 2 and 1,
// and the result is 16.
uint32_t Near(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs((int)((a >> s) & 255) - (int)((b >> s) & 255)));
  return (uint32_t)d;
}

TEST(VideoFile, StreamsAndLengthsOfEachKindOfFile) {
  VIDEO_FIXTURES_OR_SKIP();
  CVideoFile f;
  ASSERT_EQ(f.Open(fx.avi), S_OK);
  const VideoStreamInfo& i = f.GetInfo();
  // Times count 100 ns units: 20000000 is 2 s, which at 25 frames a second makes 50 frames.
  EXPECT_EQ(i.duration, 20000000);
  EXPECT_EQ(i.frameCount, 50);
  EXPECT_EQ(i.width, 160);
  EXPECT_EQ(i.height, 120);
  EXPECT_DOUBLE_EQ(i.frameRate, 25.0);
  EXPECT_TRUE(i.hasAudio);
  EXPECT_EQ(i.channels, 2);
  EXPECT_EQ(i.sampleRate, 44100);
  // The same object opens the next file with no close between, so its info must be replaced by
  // each Open.
  ASSERT_EQ(f.Open(fx.silent), S_OK);
  EXPECT_FALSE(f.GetInfo().hasAudio);
  ASSERT_EQ(f.Open(fx.mono), S_OK);
  EXPECT_EQ(f.GetInfo().channels, 1);
  ASSERT_EQ(f.Open(fx.mov), S_OK);
  EXPECT_EQ(f.GetInfo().frameCount, 50);
  ASSERT_EQ(f.Open(fx.jpg), S_OK);
  EXPECT_TRUE(f.GetInfo().hasVideo);
  EXPECT_EQ(f.GetInfo().frameCount, 1);
}

TEST(VideoFile, FramesShowThePatternOfTheirTime) {
  VIDEO_FIXTURES_OR_SKIP();
  CVideoFile f;
  ASSERT_EQ(f.Open(fx.avi), S_OK);
  // The times stand around the colour change at 1 s: 9000000 still shows the first pair, 10000000
  // already the second. The last case steps back from 1.999 s to 0.5 s, which covers reading
  // backwards.
  struct {
    LONGLONG t;
    uint32_t left, right;
  } cases[] = {{0, 0xFF0000, 0x00FF00}, {9000000, 0xFF0000, 0x00FF00}, {10000000, 0x0000FF, 0xFFFFFF},
               {19990000, 0x0000FF, 0xFFFFFF}, {5000000, 0xFF0000, 0x00FF00}};
  for (const auto& c : cases) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_EQ(f.ReadFrame(c.t, px, &w, &h), S_OK) << c.t;
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 120);
    // Columns 20 and 140 lie well inside the two 80-pixel halves; the tolerance of 40 leaves room
    // for JPEG loss and colour conversion.
    EXPECT_LE(Near(px[60 * 160 + 20], c.left), 40u) << std::hex << px[60 * 160 + 20] << " at " << std::dec << c.t;
    EXPECT_LE(Near(px[60 * 160 + 140], c.right), 40u) << std::hex << px[60 * 160 + 140] << " at " << std::dec << c.t;
  }
}

TEST(VideoFile, TheSoundTrackEqualsFfmpegsDecoding) {
  VIDEO_FIXTURES_OR_SKIP();
  CVideoFile f;
  ASSERT_EQ(f.Open(fx.avi), S_OK);
  std::vector<int16_t> part;
  EXPECT_EQ(f.ReadAudioPart(part), E_UNEXPECTED) << "before BeginAudio";
  // Reads to the end of the track: S_OK with a filled part while there is sound, then S_FALSE with
  // an empty one.
  auto readAll = [&](int rate) {
    std::vector<int16_t> all;
    EXPECT_EQ(f.BeginAudio(rate), S_OK);
    HRESULT hr;
    int parts = 0;
    while ((hr = f.ReadAudioPart(part)) == S_OK) {
      EXPECT_FALSE(part.empty());
      all.insert(all.end(), part.begin(), part.end());
      parts++;
    }
    EXPECT_EQ(hr, S_FALSE);
    EXPECT_TRUE(part.empty());
    EXPECT_GT(parts, 1) << "in parts";
    return all;
  };
  const std::string raw = fx.dir + "/a.s16";
  ASSERT_EQ(videotest::Ffmpeg("-i " + fx.avi + " -f s16le -acodec pcm_s16le " + raw), 0);
  const std::string want = fmtest::ReadFile(raw);
  std::vector<int16_t> got = readAll(0);
  ASSERT_EQ(got.size() * 2, want.size());
  EXPECT_EQ(std::memcmp(got.data(), want.data(), want.size()), 0);
  // Again from the start, and at another rate: half the frames at half the rate.
  EXPECT_EQ(readAll(0), got);
  got = readAll(22050);
  // Two seconds of 16-bit stereo at 44100 are 352800 bytes or 176400 samples; at 22050 about 88200
  // samples remain, a quarter of the byte count.
  EXPECT_NEAR((double)got.size(), want.size() / 4.0, 64.0);
}

TEST(VideoFile, OnlyLocalMediaFilesOpen) {
  VIDEO_FIXTURES_OR_SKIP();
  CVideoFile f;
  EXPECT_EQ(f.Open(""), E_INVALIDARG);
  EXPECT_EQ(f.Open("http://localhost/a.avi"), E_INVALIDARG);
  EXPECT_EQ(f.Open(fx.dir), E_INVALIDARG) << "a folder";
  EXPECT_EQ(f.Open("/dev/zero"), E_INVALIDARG);
  // A concatenation list and a play list naming a real file are refused.
  const std::string list = fx.dir + "/list.txt", m3u = fx.dir + "/list.m3u8";
  fmtest::WriteFile(list, "ffconcat version 1.0\nfile '" + fx.avi + "'\n");
  fmtest::WriteFile(m3u, "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n" + fx.avi + "\n#EXT-X-ENDLIST\n");
  // Both lists exist on disk and are expected to give E_FAIL, where the bad names above give
  // E_INVALIDARG.
  EXPECT_EQ(f.Open(list), E_FAIL);
  EXPECT_EQ(f.Open(m3u), E_FAIL);
  // A picture name with a sequence pattern is taken literally.
  const std::string pattern = fx.dir + "/img%03d.jpg";
  // img001.jpg is a name the pattern would match if it were expanded, so a wrong Open would
  // succeed here. The fixtures are shared by the whole test program, so the picture gets its name
  // back below.
  std::rename(fx.jpg.c_str(), (fx.dir + "/img001.jpg").c_str());
  EXPECT_EQ(f.Open(pattern), E_INVALIDARG);
  std::rename((fx.dir + "/img001.jpg").c_str(), fx.jpg.c_str());
  EXPECT_FALSE(f.IsOpen());
}

}  // namespace
