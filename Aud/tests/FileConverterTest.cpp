/*
 * Runs CAudFileConverter on small wave files made in a temporary folder and compares what it
 * writes with the source samples, with arithmetic done here, or with the output of the sox tools.
 * The fixture points the library at a fresh data folder, where converted files appear under names
 * starting with CV, so counting its entries shows whether a run left anything behind. ReadSamples
 * brings every sample width to one 32-bit scale, which lets files of different depths be compared
 * directly.
 */
#include <gtest/gtest.h>
#include <dirent.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AudError.h"
#include "AudLibrary.h"
#include "CAudConfig.h"
#include "CAudFileConverter.h"
#include "CDosFileSys.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"

using namespace wavetest;

namespace {

// Samples of a wave file as left-justified 32-bit values, interleaved.
struct Samples {
  int channels = 0, rate = 0, bits = 0;
  std::vector<LONG> v;
};

// Reads the whole file through IFileSys and widens each sample to the top of a 32-bit word. If the
// file can't be opened the result is empty with a rate and channel count of 0, so a comparison
// against real samples fails rather than crashes.
Samples ReadSamples(IFileSys* fs, const std::string& path) {
  Samples s;
  IFile* f = nullptr;
  if (FAILED(fs->Open(path.c_str(), AUDFILE_READ, 0, 0, &f))) return s;
  WAVEFORMATEX wf{};
  f->GetWaveFormat(&wf, sizeof wf);
  s.channels = wf.nChannels;
  s.rate = (int)wf.nSamplesPerSec;
  s.bits = wf.wBitsPerSample;
  LONG frames = f->GetDuration();
  std::vector<BYTE> raw((size_t)frames * wf.nBlockAlign);
  f->Read(raw.data(), frames);
  f->Release();
  int bps = wf.wBitsPerSample / 8;
  for (size_t at = 0; at + bps <= raw.size(); at += bps) {
    DWORD x = 0;
    // Little-endian bytes are moved up so that the last one lands in bits 24 to 31. With two bytes
    // the shifts are 16 and 24, so 34 12 becomes 0x12340000; with three they are 8, 16 and 24.
    for (int b = 0; b < bps; b++) x |= (DWORD)raw[at + b] << (8 * (4 - bps + b));
    // 8-bit wave samples are unsigned with silence at 0x80. Flipping the top bit makes them
    // signed: 0x80 becomes 0 and 0x00 becomes the most negative value.
    s.v.push_back(bps == 1 ? (LONG)((x ^ 0x80000000u)) : (LONG)x);
  }
  return s;
}

class Import : public ::testing::Test {
protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    // Both folders are emptied first, so that the data folder read back below is the one
    // UpdateData has just set up.
    theAudCfg.m_szDataDir[0] = theAudCfg.m_szPictureDir[0] = 0;
    ASSERT_TRUE(theAudCfg.UpdateData(FALSE));
    dataDir = theAudCfg.m_szDataDir;
    src = fmtest::MakeTempDir("imp");
    fs = new CDosFileSys(nullptr);
  }
  void TearDown() override { fs->Release(); }
  std::string Make(const std::string& name, const std::string& bytes) {
    std::string p = src + "/" + name;
    fmtest::WriteFile(p, bytes);
    return p;
  }
  // A stereo (or mono) file of a sine and a ramp, as raw PCM bytes.
  // smooth: a second sine instead of the ramp, for comparing resamplers.
  static std::string Pcm16(int channels, int frames, int rate, bool smooth = false) {
    std::string d;
    for (int i = 0; i < frames; i++)
      for (int c = 0; c < channels; c++) {
        // The ramp climbs 97 a frame and wraps: frame 675 holds 32707 and frame 676 holds -32732.
        // Such a jump suits exact copies but makes resamplers ring differently, which is why the
        // rate test asks for the smooth form.
        int v = c == 0   ? (int)std::lround(16000 * std::sin(2 * M_PI * 1000.0 * i / rate))
                : smooth ? (int)std::lround(12000 * std::sin(2 * M_PI * 5000.0 * i / rate))
                         : ((i * 97) % 65536) - 32768;
        d += (char)(v & 0xFF);
        d += (char)((v >> 8) & 0xFF);
      }
    return Riff(Chunk("fmt ", FormatBytes(1, (WORD)channels, (DWORD)rate, 16)) + Chunk("data", d));
  }
  // Fills in the source, the target format and one file system for both ends, then converts.
  // Options such as m_bCopy, m_bMakeMono and m_lSrcOffset are left alone, so a test sets them
  // before calling this.
  HRESULT Run(CAudFileConverter& c, const std::string& path, int rate, int bits) {
    c.m_pSrcFileSys = fs;
    c.m_pDstFileSys = fs;
    c.m_strSrcPath = path;
    c.m_nTargetRate = rate;
    c.m_nTargetBits = bits;
    return c.Convert();
  }
  // Counts the entries of the data folder whose names don't start with a dot, which leaves out "."
  // and "..". A folder that can't be opened counts as 0.
  int DataFiles() {
    int n = 0;
    if (DIR* d = opendir(dataDir.c_str())) {
      while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
      closedir(d);
    }
    return n;
  }
  static bool Tools() { return HaveTool("sox") && HaveTool("sndfile-cmp"); }
  std::string dataDir, src;
  CDosFileSys* fs = nullptr;
};

TEST_F(Import, AMonoFileInTheProjectFormatIsUsedAsItStands) {
  std::string path = Make("mono.wav", Pcm16(1, 1000, 44100));
  CAudFileConverter c;
  ASSERT_EQ(Run(c, path, 44100, 16), S_OK);
  EXPECT_EQ(c.m_strOutPath[0], path);
  EXPECT_TRUE(c.m_strOutPath[1].empty());
  EXPECT_EQ(DataFiles(), 0) << "nothing written";
  // With the copy flag the same data goes into a new file.
  CAudFileConverter copy;
  copy.m_bCopy = TRUE;
  ASSERT_EQ(Run(copy, path, 44100, 16), S_OK);
  EXPECT_NE(copy.m_strOutPath[0], path);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(copy.m_strOutPath[0].rfind(dataDir + "/CV", 0), 0u) << copy.m_strOutPath[0];
  EXPECT_EQ(ReadSamples(fs, copy.m_strOutPath[0]).v, ReadSamples(fs, path).v);
}

TEST_F(Import, StereoAtTheProjectFormatSplitsExactlyAsSoxRemixes) {
  FM_NEED(Tools(), "sox and sndfile-cmp (packages sox and sndfile-programs)");
  std::string s16 = Make("s16.wav", Pcm16(2, 30000, 48000));
  std::string s24 = src + "/s24.wav";
  ASSERT_EQ(RunCommand("sox " + s16 + " -b 24 " + s24), 0);
  CAudFileConverter c;
  ASSERT_EQ(Run(c, s24, 48000, 24), S_OK);
  ASSERT_FALSE(c.m_strOutPath[0].empty());
  ASSERT_FALSE(c.m_strOutPath[1].empty());
  // sox numbers channels from 1, so output 0 is compared with remix 1 and output 1 with remix 2.
  for (int ch = 0; ch < 2; ch++) {
    std::string ref = src + "/ref" + std::to_string(ch) + ".wav", out;
    ASSERT_EQ(RunCommand("sox " + s24 + " " + ref + " remix " + std::to_string(ch + 1)), 0);
    EXPECT_EQ(RunCommand("sndfile-cmp " + ref + " '" + c.m_strOutPath[ch] + "'", &out), 0) << out;
    EXPECT_EQ(RunCommand("soxi -c '" + c.m_strOutPath[ch] + "'", &out), 0);
    EXPECT_EQ(std::stoi(out), 1);
  }
}

TEST_F(Import, ARateChangeMatchesSoxWithinATolerance) {
  FM_NEED(Tools(), "sox and sndfile-cmp (packages sox and sndfile-programs)");
  std::string in = Make("in.wav", Pcm16(2, 44100, 44100, true));
  CAudFileConverter c;
  ASSERT_EQ(Run(c, in, 48000, 24), S_OK);
  for (int ch = 0; ch < 2; ch++) {
    std::string ref = src + "/rate" + std::to_string(ch) + ".wav";
    ASSERT_EQ(RunCommand("sox " + in + " -b 24 " + ref + " rate -v 48000 remix " + std::to_string(ch + 1)), 0);
    EXPECT_EQ(c.m_strOutPath[ch].rfind(dataDir + "/CV", 0), 0u) << c.m_strOutPath[ch];
    Samples ours = ReadSamples(fs, c.m_strOutPath[ch]), theirs = ReadSamples(fs, ref);
    EXPECT_EQ(ours.rate, 48000);
    EXPECT_EQ(ours.bits, 24);
    // The two resamplers may round the output length differently, so a difference of two samples
    // is allowed.
    ASSERT_NEAR((double)ours.v.size(), (double)theirs.v.size(), 2.0);
    // Two very-high-quality resamplers agree within four steps of 24 bits
    // (2^-21 of full scale) away from the edges, where their filters start
    // differently.
    double worst = 0;
    // Skips 200 samples at each end. The bound is written as a sum because the sizes are unsigned,
    // and subtracting 200 from a shorter length would wrap.
    for (size_t i = 200; i + 200 < std::min(ours.v.size(), theirs.v.size()); i++)
      worst = std::max(worst, std::fabs((double)ours.v[i] - (double)theirs.v[i]) / 2147483648.0);
    EXPECT_LE(worst, 1.0 / (1 << 21)) << "channel " << ch;
  }
}

TEST_F(Import, MakeMonoAveragesTheChannels) {
  std::string in = Make("st.wav", Pcm16(2, 5000, 44100));
  CAudFileConverter c;
  c.m_bMakeMono = TRUE;
  ASSERT_EQ(Run(c, in, 44100, 16), S_OK);
  EXPECT_TRUE(c.m_strOutPath[1].empty());
  Samples st = ReadSamples(fs, in), mono = ReadSamples(fs, c.m_strOutPath[0]);
  ASSERT_EQ(mono.v.size(), st.v.size() / 2);
  for (size_t i = 0; i < mono.v.size(); i++) {
    LONG l = st.v[2 * i] >> 16, r = st.v[2 * i + 1] >> 16;
    // The average is rounded down, not towards zero: -3 and 0 give -2, where an integer division
    // by 2 would give -1.
    ASSERT_EQ(mono.v[i] >> 16, (LONG)std::floor((l + r) / 2.0)) << i;
  }
  // Into 24 bits the average keeps the half step.
  CAudFileConverter deep;
  deep.m_bMakeMono = TRUE;
  ASSERT_EQ(Run(deep, in, 44100, 24), S_OK);
  Samples mono24 = ReadSamples(fs, deep.m_strOutPath[0]);
  EXPECT_EQ(mono24.bits, 24);
  ASSERT_EQ(mono24.v.size(), st.v.size() / 2);
  for (size_t i = 0; i < mono24.v.size(); i++) {
    LONG l = st.v[2 * i] >> 16, r = st.v[2 * i + 1] >> 16;
    // One 16-bit step is 256 steps of 24 bits, so half the sum times 256 is the sum times 128.
    // Samples 1 and 2 give 384, which is 1.5 steps kept exactly.
    ASSERT_EQ(mono24.v[i] >> 8, (l + r) * 128) << i;
  }
}

TEST_F(Import, FloatEightThirtyTwoBitAndExtensibleFilesImportRight) {
  FM_NEED(Tools(), "sox and sndfile-cmp (packages sox and sndfile-programs)");
  std::string base = Make("base.wav", Pcm16(1, 8000, 44100));
  Samples want = ReadSamples(fs, base);
  // exact marks the forms wide enough to hold every 16-bit value, which must come back unchanged.
  // The 8-bit file has lost its low bits, so it is compared with sox's own widening of that same
  // file instead.
  struct Case { const char* name; const char* args; bool exact; } cases[] = {
      {"float.wav", "-e floating-point -b 32", true},
      {"i32.wav", "-b 32", true},
      {"ext24.wav", "-b 24", true},
      {"u8.wav", "-b 8", false},
  };
  for (const Case& k : cases) {
    std::string path = src + "/" + k.name;
    ASSERT_EQ(RunCommand("sox " + base + " " + k.args + " " + path), 0);
    CAudFileConverter c;
    ASSERT_EQ(Run(c, path, 44100, 16), S_OK) << k.name;
    Samples got = ReadSamples(fs, c.m_strOutPath[0]);
    ASSERT_EQ(got.v.size(), want.v.size()) << k.name;
    if (k.exact) {
      EXPECT_EQ(got.v, want.v) << k.name;
    } else {
      std::string ref = src + "/u8to16.wav";
      ASSERT_EQ(RunCommand("sox " + path + " -b 16 " + ref), 0);
      EXPECT_EQ(got.v, ReadSamples(fs, ref).v) << k.name;
    }
  }
  // sox writes its 24-bit file in the extensible form.
  std::string ext = fmtest::ReadFile(src + "/ext24.wav");
  // The format tag sits after the 12-byte RIFF header and the 8-byte chunk header, at byte 20, low
  // byte first. 0xFFFE is the extensible tag.
  EXPECT_EQ((unsigned char)ext[20] | ((unsigned char)ext[21] << 8), 0xFFFE);
}

TEST_F(Import, OtherFormatsAndCancelsLeaveNothing) {
  std::string in = Make("in.wav", Pcm16(2, 50000, 44100));
  if (FM_HAVE(HaveTool("sox"), "sox (package sox)")) {
    std::string mu = src + "/mu.wav";
    ASSERT_EQ(RunCommand("sox " + in + " -e u-law " + mu), 0);
    CAudFileConverter c;
    EXPECT_EQ(Run(c, mu, 44100, 16), AUDERR_BADFORMAT);
    EXPECT_TRUE(c.m_strOutPath[0].empty());
  }
  class Cancel : public CAudProgressAdvise {
  public:
    // Returning FALSE stops the conversion, which then reports E_ABORT. Calls with a total of 0
    // are let through, and the others are refused once done reaches 20000, so the run is cut off
    // partway.
    BOOL OnProgress(LONG done, LONG total, LPCSTR, DWORD) override { return total == 0 || done < 20000; }
  } cancel;
  AudSetProgressAdvise(&cancel);
  CAudFileConverter c;
  EXPECT_EQ(Run(c, in, 48000, 24), E_ABORT);
  // The library holds a pointer to a local object, so it is taken back before that object goes out
  // of scope.
  AudSetProgressAdvise(nullptr);
  EXPECT_TRUE(c.m_strOutPath[0].empty() && c.m_strOutPath[1].empty());
  EXPECT_EQ(DataFiles(), 0) << "no outputs remain";

  // With no source set the call itself is refused, whereas a path that leads nowhere gives an open
  // error.
  CAudFileConverter none;
  EXPECT_EQ(none.Convert(), E_INVALIDARG);
  CAudFileConverter missing;
  EXPECT_EQ(Run(missing, src + "/none.wav", 44100, 16), AUDERR_CANTOPEN);
}

TEST_F(Import, AWaveInsideAnotherFileIsReadAtItsOffset) {
  std::string wave = Pcm16(1, 3000, 44100);
  // The 77 bytes after the wave must not turn up as audio, and the 1000 before it are skipped by
  // the source offset.
  std::string bundle = Make("bundle.bin", std::string(1000, 'z') + wave + std::string(77, 'y'));
  CAudFileConverter c;
  c.m_lSrcOffset = 1000;
  ASSERT_EQ(Run(c, bundle, 44100, 16), S_OK);
  EXPECT_NE(c.m_strOutPath[0], bundle) << "audio inside a bundle is always copied out";
  EXPECT_EQ(ReadSamples(fs, c.m_strOutPath[0]).v, ReadSamples(fs, Make("plain.wav", wave)).v);
}

}  // namespace
