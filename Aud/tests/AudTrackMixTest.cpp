// Tracks into the mixer's voices (Flatten) and the offline mix of tracks
// into wave files, against the mixer's written-out reference and against
// sox mixing the same files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudMixer.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CDosFileSys.h"
#include "CFileRef.h"
#include "CRegion.h"
#include "MixReference.h"
#include "TestEnv.h"
#include "WaveTestSupport.h"
#include "lib/FxTestLog.h"
#include "win32/Win32Module.h"

namespace {

using namespace wavetest;

// Puts clips with known samples on tracks and checks what the mixer makes of them, as separate
// voices and as finished sound. The fixture opens the library with the test driver, writes sample
// lists to wave files in a temporary directory and keeps the clips in m_clips, while the tracks
// belong to m_doc. Tests call Flatten and read the voices back, or go on to Mix, Mixdown or
// ExportRiffWave. Ramps betray a misplaced sample by its value; other signals are compared with
// mixref::Reference or with a sox mix read through ReadPcm. Clips, document and library go in that
// order, and no file reference may remain.
const char kFxDriver[] = "FmFxTestDriver";

// The samples of a PCM wave file, interleaved, as integers.
struct Pcm {
  // Both stay 0 until a fmt chunk is read; ReadPcm takes a nonzero nBits as the sign that the
  // sample width is known.
  int nChannels = 0, nBits = 0;
  std::vector<int> x;
};
// Walks the chunks in file order, so samples are taken from a data chunk only if the fmt chunk
// came before it. Without one the result is empty with 0 channels, which the callers' checks of
// the channel count catch.
Pcm ReadPcm(const std::string& path) {
  std::string s = fmtest::ReadFile(path);
  Pcm p;
  // The first chunk follows the 12 bytes of RIFF, size and WAVE; the loop ends when no full 8-byte
  // chunk header is left.
  for (size_t at = 12; at + 8 <= s.size();) {
    std::string id = s.substr(at, 4);
    uint32_t n = Get32(s, at + 4);
    if (id == "fmt ") {
      p.nChannels = (unsigned char)s[at + 10] | (unsigned char)s[at + 11] << 8;
      p.nBits = (unsigned char)s[at + 22] | (unsigned char)s[at + 23] << 8;
    } else if (id == "data" && p.nBits) {
      const int b = p.nBits / 8;
      // Bounded by both the chunk's stated length and the file's real one, so a cut-off file
      // yields whole samples and no read past the end.
      for (size_t k = at + 8; k + b <= at + 8 + n && k + b <= s.size(); k += b) {
        uint32_t v = 0;
        for (int i = 0; i < b; i++) v |= (uint32_t)(unsigned char)s[k + i] << (8 * i);
        // Moves the sample's sign bit to bit 31 and shifts back arithmetically to extend the sign:
        // the 24-bit 0xFFFFFF becomes 0xFFFFFF00 and then -1.
        p.x.push_back((int)(v << (32 - 8 * b)) >> (32 - 8 * b));
      }
    }
    // RIFF pads a chunk of odd length with one byte that its length does not count.
    at += 8 + n + (n & 1);
  }
  return p;
}

class AudTrackMixTest : public ::testing::Test {
protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    // The track limit is the largest LONG, so it leaves no track out; the test of the limit
    // reopens the library with a small one.
    ASSERT_EQ(AudOpen(kFxDriver, FALSE, m_nMaxTracks), 0);
    m_dir = fmtest::MakeTempDir("trackmix");
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
  }
  void TearDown() override {
    for (auto& c : m_clips) c.reset();
    m_doc.reset();
    // The pointer is static and does not own the document. A test that stops at a failed assertion
    // may leave it set, and the next test would then find a destroyed document.
    CAudTransport::m_pPlayDoc = nullptr;
    while (AudGetFileSys()) AudClose();
    EXPECT_EQ(CFileRef::GetFirst(), nullptr) << "every file reference is released";
  }
  // A mono file of the samples and a clip over it.
  CAudEvent* Clip(const std::vector<int>& v, WORD bits = 16) {
    std::string data;
    // Writes the low bytes of each sample, least significant first, as PCM wave data is laid out.
    for (int x : v)
      for (int b = 0; b < bits / 8; b++) data += (char)(x >> (8 * b));
    // Numbered by the clips made so far, so two clips of one test never share a file.
    std::string path = m_dir + "/c" + std::to_string(m_clips.size()) + ".wav";
    fmtest::WriteFile(path, Riff(Chunk("fmt ", FormatBytes(WAVE_FORMAT_PCM, 1, 44100, bits)) + Chunk("data", data)));
    return ClipOfFile(path);
  }
  // The region spans the file and is pasted at 0, so clip sample i is file sample i. m_clips keeps
  // ownership; the returned pointer stays good when the vector grows, because only the owning
  // pointers move.
  CAudEvent* ClipOfFile(const std::string& path) {
    m_clips.emplace_back(CAudEvent::Create());
    CRegion r;
    EXPECT_TRUE(r.Init(m_doc.get(), path.c_str()));
    EXPECT_TRUE(m_clips.back()->GetImp()->PasteRegion(r, 0));
    return m_clips.back().get();
  }
  // Claims output 0 because a track without an output gives no voice, as track 6 of the first test
  // shows.
  CAudTrack* Track(int n, int nVolume = 127, int nPan = 64) {
    CAudTrack* t = m_doc->GetTrack(n, TRUE);
    EXPECT_TRUE(t->SetOutputChannel(0));
    t->SetVolume(nVolume);
    t->SetPan(nPan);
    return t;
  }
  // Reads the voice as 16-bit words, so it fits voices flattened with a last argument of 0; with 1
  // the words are LONGs. The length is in samples, whereas GetVoiceBufRange answers in bytes.
  std::vector<SHORT> Voice(CAudMixer& m, int v) {
    const SHORT* p = reinterpret_cast<const SHORT*>(m.GetVoiceBufPtr(0, v));
    return std::vector<SHORT>(p, p + m.GetVoiceBufLen(0));
  }
  LONG m_nMaxTracks = 0x7FFFFFFF;
  std::string m_dir;
  DocPtr m_doc;
  std::vector<ClipPtr> m_clips;
};

// Sample i holds from + i, so a value tells where it came from. The default start of 1 keeps real
// samples apart from the zeros of silence.
std::vector<int> Ramp(int n, int from = 1) {
  std::vector<int> v((size_t)n);
  for (int i = 0; i < n; i++) v[(size_t)i] = from + i;
  return v;
}

// Six tracks carry like clips and differ in one setting each, so a missing voice points to that
// setting.
TEST_F(AudTrackMixTest, OfflineVoicesFollowTheTrackSettings) {
  CAudTrack* loud = Track(1);
  CAudTrack* quiet = Track(2, 0);
  CAudTrack* muted = Track(3);
  CAudTrack* tiny = Track(4);
  CAudTrack* archived = Track(5);
  CAudTrack* unrouted = m_doc->GetTrack(6, TRUE);
  muted->SetMute(TRUE);
  archived->SetArchive(TRUE);
  for (CAudTrack* t : {loud, quiet, muted, tiny, archived, unrouted}) ASSERT_TRUE(t->Add(0, Clip(Ramp(100))));
  // The gain index is clip volume * track volume / 32767, rounded down: 100 * 127 / 32767 gives 0,
  // while a new clip's 26575 gives 103.
  tiny->GetAt(0)->SetVolume(100);   // gain index 0: the node is dropped
  CAudMixer m(2, 32, 1, 0x8000, 1);
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), 0, 100, 0), S_OK);
  ASSERT_EQ(m.GetNumVoices(0), 1);
  EXPECT_EQ(m.GetVoiceTrackNum(0, 0), 1);
  EXPECT_EQ(m.GetWaveMix(0)->adwVoice[0] >> 16, 103u) << "26575 at volume 127";
  // A slot holds the gain index in its upper word and the pan in its lower one.
  EXPECT_EQ(m.GetWaveMix(0)->pSlots[0], 103u << 16 | 64u);
  EXPECT_EQ(Voice(m, 0)[99], 100);

  // The read-muted flag does not bring back what volume 0 or muting silence
  // offline; only a forced volume does.
  m.SetForcedVol(127);
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), 0, 100, 0), S_OK);
  EXPECT_EQ(m.GetNumVoices(0), 3) << "tracks 1, 2, 3";
  // A forced volume without a forced pan is centre, not -1.
  for (int v = 0; v < 3; v++) EXPECT_EQ(m.GetWaveMix(0)->pSlots[v] & 0xFFFF, 64u) << v;
  // The forced volume still holds, so track 2 with its volume of 0 stays in and just the muted
  // track 3 drops out.
  m.SetReadMutedTracks(FALSE);
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), 0, 100, 0), S_OK);
  EXPECT_EQ(m.GetNumVoices(0), 2);

  // Three refusals: an index past the single 0 used elsewhere, an empty span, and 16385 samples of
  // two bytes, 32770 bytes where the mixer was built with 0x8000, or 32768.
  EXPECT_EQ(m.Flatten(1, &m_doc->GetTracks(), 0, 100, 0), E_INVALIDARG);
  EXPECT_EQ(m.Flatten(0, &m_doc->GetTracks(), 0, 0, 0), E_INVALIDARG);
  EXPECT_EQ(m.Flatten(0, &m_doc->GetTracks(), 0, 0x8000 / 2 + 1, 0), E_INVALIDARG);
}

// Clips a and b can share a voice because they do not overlap and have one gain; c follows b
// directly but needs a second voice for its own gain.
TEST_F(AudTrackMixTest, BackToBackClipsOfOneVolumeShareAVoice) {
  CAudTrack* t = Track(1);
  CAudEvent* a = Clip(Ramp(100, 1));
  CAudEvent* b = Clip(Ramp(100, 1001));
  CAudEvent* c = Clip(Ramp(100, 2001));
  ASSERT_TRUE(t->Add(0, a));
  ASSERT_TRUE(t->Add(150, b));   // a gap of 50
  ASSERT_TRUE(t->Add(250, c));
  // Gives gain index 20000 * 127 / 32767 = 77 against the 103 of a and b.
  c->SetVolume(20000);
  CAudMixer m(1, 32, 1, 0x8000, 1);
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), 0, 400, 0), S_OK);
  ASSERT_EQ(m.GetNumVoices(0), 2);
  std::vector<SHORT> v0 = Voice(m, 0), v1 = Voice(m, 1);
  ASSERT_EQ(v0.size(), 400u);
  EXPECT_EQ(v0[0], 1);
  EXPECT_EQ(v0[99], 100);
  for (int i = 100; i < 150; i++) ASSERT_EQ(v0[(size_t)i], 0) << "the gap is zeroed";
  EXPECT_EQ(v0[150], 1001);
  EXPECT_EQ(v0[249], 1100);
  EXPECT_EQ(v0[250], 0);
  EXPECT_EQ(v1[249], 0);
  EXPECT_EQ(v1[250], 2001);
  // Ranges are in bytes: voice 0 ends with clip b at sample 250, which is byte 500, and voice 1
  // begins there.
  EXPECT_EQ(m.GetVoiceBufRange(0).lStart, 0);
  EXPECT_EQ(m.GetVoiceBufRange(0).lEnd, 500);
  EXPECT_EQ(m.GetVoiceBufRange(1).lStart, 500);
  EXPECT_EQ(m.GetWaveMix(0)->pSlots[1], (DWORD)(20000 * 127 / 32767) << 16 | 64u);

  // Overlapping clips of one volume sound as two voices.
  CAudTrack* u = Track(2);
  ASSERT_TRUE(u->Add(0, Clip(Ramp(100))));
  ASSERT_TRUE(u->Add(50, Clip(Ramp(100))));
  // Holds track 2 alone, so that the voices of track 1 do not enter the count.
  CDict<int, CAudTrack*> only;
  only.SetAt(2, u);
  ASSERT_EQ(m.Flatten(0, &only, 0, 150, 0), S_OK);
  EXPECT_EQ(m.GetNumVoices(0), 2);
}

TEST_F(AudTrackMixTest, RepeatedRangesAndTheTrackLimit) {
  CAudTrack* t = Track(1);
  ASSERT_TRUE(t->Add(0, Clip(Ramp(300))));
  CAudMixer m(2, 32, 1, 0x8000, 1);
  // Start, end and number of passes: samples 100 to 199 three times over, 300 samples in all.
  const CAudMixer::Range r{100, 200, 3};
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), &r, 1, 0), S_OK);
  ASSERT_EQ(m.GetVoiceBufLen(0), 300);
  std::vector<SHORT> v = Voice(m, 0);
  // Track sample 100 holds 101, since the ramp starts at 1, and each pass begins there again.
  for (int pass = 0; pass < 3; pass++)
    for (int k = 0; k < 100; k++) ASSERT_EQ(v[(size_t)(100 * pass + k)], 101 + k) << pass << " " << k;

  // Wide words: the sample in the upper bits.
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), 10, 5, 1), S_OK);
  // The span starts at sample 10, whose ramp value is 11; as a 32-bit word it sits 16 bits higher.
  EXPECT_EQ(reinterpret_cast<const LONG*>(m.GetVoiceBufPtr(0, 0))[0], 11 << 16);
  EXPECT_EQ(m.GetWaveMix(0)->pSlots[0] >> 16, 127u) << "the float path takes the track volume";

  // Only the numbers asked for, in the set's order.
  CAudTrack* u = Track(7);
  ASSERT_TRUE(u->Add(0, Clip(Ramp(300))));
  // Track 9 does not exist in the document and is passed over without an error, and track 1 is
  // left out because nobody asked for it.
  CSet<int> numbers;
  numbers.Add(7);
  numbers.Add(9);
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), &numbers, &r, 1, 0), S_OK);
  ASSERT_EQ(m.GetNumVoices(0), 1);
  EXPECT_EQ(m.GetVoiceTrackNum(0, 0), 7);
}

TEST_F(AudTrackMixTest, TracksPastTheEnginesLimitAreLeftOut) {
  // The library can take a new track limit only by being reopened, so the document of SetUp goes
  // first and a new one is made afterwards.
  m_doc.reset();
  AudClose();
  ASSERT_EQ(AudOpen(kFxDriver, TRUE, 2), 0);
  m_doc.reset(CAudDocument::Create());
  for (int n = 1; n <= 3; n++) ASSERT_TRUE(Track(n)->Add(0, Clip(Ramp(50))));
  CAudMixer m(2, 32, 1, 0x8000, 1);
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), 0, 50, 0), S_OK);
  ASSERT_EQ(m.GetNumVoices(0), 2);
  EXPECT_EQ(m.GetVoiceTrackNum(0, 1), 2);
}

// In real time a track with an effect insert in the playing document keeps a
// voice where it has no clip, so its insert goes on sounding.
TEST_F(AudTrackMixTest, ARealTimeTrackWithAnInsertKeepsItsVoice) {
  CAudTrack* t = Track(1);
  ASSERT_TRUE(t->Add(1000, Clip(Ramp(100))));
  t->SetVelPlus(1);
  ASSERT_TRUE(m_doc->GetFxInsert(1, TRUE));
  // The playing document and the volume/pan entries set below make this the real-time case; the
  // offline tests set neither.
  CAudTransport::m_pPlayDoc = m_doc.get();
  // Entries are looked up by track number, so four are enough for track 1. The mixer gets a bare
  // pointer to them, hence their declaration ahead of it.
  std::vector<CAudMixer::VolPan> vp(4, CAudMixer::VolPan{127, 64});
  CAudMixer m(2, 32, 1, 0x8000, 1);
  m.SetVolPan(vp.data());
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), 0, 500, 0), S_OK);
  ASSERT_EQ(m.GetNumVoices(0), 1);
  EXPECT_EQ(m.GetVoiceTrackNum(0, 0), 1);
  // In real time the upper word is a volume on the clip's own scale rather than a gain index, with
  // 256 added here for the vel plus of 1.
  EXPECT_EQ(m.GetWaveMix(0)->adwVoice[0] >> 16, 256u) << "no clip before the span: the bonus alone";
  EXPECT_EQ(Voice(m, 0), std::vector<SHORT>(500, 0));
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), 2000, 500, 0), S_OK);
  EXPECT_EQ(m.GetWaveMix(0)->adwVoice[0] >> 16, 26575u + 256u) << "the last clip's volume";
  // A clip inside the span: the kept voice covers the whole span, not the clip.
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), 900, 500, 0), S_OK);
  ASSERT_EQ(m.GetNumVoices(0), 1);
  // The clip fills samples 100 to 199 of the span, yet the voice runs over its 500 samples, bytes
  // 0 to 1000.
  EXPECT_EQ(m.GetVoiceBufRange(0).lStart, 0);
  EXPECT_EQ(m.GetVoiceBufRange(0).lEnd, 1000);
  // Two ranges (a loop): a range without a clip takes a voice of its own.
  const CAudMixer::Range two[] = {{900, 1100, 1}, {3000, 3100, 1}};
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), two, 2, 0), S_OK);
  ASSERT_EQ(m.GetNumVoices(0), 2);
  EXPECT_EQ(m.GetVoiceBufRange(0).lStart, 0);
  EXPECT_EQ(m.GetVoiceBufRange(0).lEnd, 600);
  EXPECT_EQ(m.GetVoiceBufRange(1).lStart, 400) << "the second range's pass offset";
  EXPECT_EQ(m.GetVoiceBufRange(1).lEnd, 600);
  // Takes away the one reason to keep a silent voice, so the spans tried above can be compared
  // without it.
  EXPECT_TRUE(m_doc->DestroyFxInsert(1));
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), 0, 500, 0), S_OK);
  EXPECT_EQ(m.GetNumVoices(0), 0);
  ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), 900, 500, 0), S_OK);
  ASSERT_EQ(m.GetNumVoices(0), 1);
  // The clip starts 100 samples into a span beginning at 900 and lasts 100 more: bytes 200 to 400.
  EXPECT_EQ(m.GetVoiceBufRange(0).lStart, 200) << "without an insert the voice holds the clip only";
  EXPECT_EQ(m.GetVoiceBufRange(0).lEnd, 400);
  CAudTransport::m_pPlayDoc = nullptr;
}

// Every pan of an offline stereo mix equals the summing rule written out.
TEST_F(AudTrackMixTest, OfflineStereoAtEveryPanEqualsTheReference) {
  std::vector<int> x(256);
  // Swings through both signs up to about 20000, so rounding of negative products is covered too.
  for (int i = 0; i < 256; i++) x[(size_t)i] = (int)(20000 * std::sin(i * 0.37)) - (i % 7);
  CAudTrack* t = Track(1);
  ASSERT_TRUE(t->Add(0, Clip(x)));
  CAudMixer m(2, 32, 1, 0x8000, 1);
  std::vector<DWORD> out(256);
  // Flatten is called again for each pan because the track's setting is taken over there, not in
  // Mix.
  for (int pan = 0; pan <= 127; pan++) {
    t->SetPan(pan);
    ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), 0, 256, 0), S_OK);
    ASSERT_EQ(m.Mix(out.data(), 0), S_OK);
    mixref::Voice v{103, pan, std::vector<int16_t>(x.begin(), x.end())};
    // Compares packed stereo frames for equality, both channels at once; the reference follows the
    // configured clip mixing so that both sides use one rule.
    ASSERT_EQ(out, mixref::Reference({v}, 256, true, theAudCfg.GetClipMix() != 0)) << "pan " << pan;
  }
}

// Three files on three tracks against sox mixing them: gains 1.0, 2.0 and
// 0.5 from the clips' volumes, pans centre, left and right.
class AudTrackPeerMix : public AudTrackMixTest, public ::testing::WithParamInterface<int> {};

// The allowance of one step covers different rounding in the two programs. The same three tracks
// are mixed offline in stereo and mono, in real-time blocks at 16 bits, and through the export.
TEST_P(AudTrackPeerMix, EqualsSoxWithinOneStep) {
  FM_NEED(HaveTool("sox"), "sox (package sox)");
  const int bits = GetParam();
  const char* synth[3] = {"sine 440", "sine 1000", "square 300"};
  // Spells out the pans as channel copies: centre is the full signal on both sides, 0 the left
  // alone and 127 the right alone.
  const char* remix[3] = {"1 1", "1 0", "0 1"};
  const double gain[3] = {1.0, 2.0, 0.5};
  // Eight index steps double the gain. 28640 * 127 / 32767 gives 111, eight above the 103 of gain
  // 1.0, and 24512 gives 95, eight below it.
  const int volume[3] = {26575, 28640, 24512};   // gain indexes 103, 111, 95
  const int pan[3] = {64, 0, 127};
  ASSERT_TRUE(m_doc->SetBitDepth(bits, TRUE));
  for (int k = 0; k < 3; k++) {
    std::string f = m_dir + "/in" + std::to_string(k) + ".wav", s = m_dir + "/st" + std::to_string(k) + ".wav";
    // -D turns off dither, whose random steps could exceed the tolerance. At -12 dB each tone
    // peaks near 0.25, so the loudest channel, 0.25 * 1 + 0.25 * 2, stays near 0.75 and does not
    // clip.
    ASSERT_EQ(RunCommand("sox -D -r 44100 -n -b " + std::to_string(bits) + " -c 1 " + f + " synth 20000s " + synth[k] +
                         " gain -12"),
              0);
    ASSERT_EQ(RunCommand("sox -D " + f + " " + s + " remix " + remix[k]), 0);
    CAudTrack* t = Track(k + 1, 127, pan[k]);
    m_clips.emplace_back(CAudEvent::Create());
    CAudEvent* c = m_clips.back().get();
    ASSERT_TRUE(c->ImportRiffWave(m_doc.get(), f.c_str(), nullptr, 0, FALSE));
    c->SetVolume(volume[k]);
    ASSERT_TRUE(t->Add(k * 1000, c));
  }
  // sox mixes from time 0: the later tracks start later on ours, so pad theirs.
  std::string ref = m_dir + "/ref.wav";
  // Each input gets its own -v; without any volumes sox would scale the inputs down by their
  // number to avoid clipping.
  std::string mix = "sox -D -m";
  for (int k = 0; k < 3; k++) {
    std::string s = m_dir + "/st" + std::to_string(k) + ".wav", p = m_dir + "/pad" + std::to_string(k) + ".wav";
    ASSERT_EQ(RunCommand("sox -D " + s + " " + p + " pad " + std::to_string(k * 1000) + "s 0"), 0);
    char v[32];
    snprintf(v, sizeof v, " -v %g ", gain[k]);
    mix += v + p;
  }
  ASSERT_EQ(RunCommand(mix + " -b " + std::to_string(bits) + " " + ref), 0);
  Pcm want = ReadPcm(ref);
  ASSERT_EQ(want.nChannels, 2);
  // The third clip starts at 2000 and lasts 20000 samples.
  const LONG lEnd = 22000;
  ASSERT_EQ(want.x.size(), (size_t)lEnd * 2);

  CDosFileSys* fs = new CDosFileSys(nullptr);
  for (int bMono = 0; bMono <= 1; bMono++) {
    std::string outPath = m_dir + "/ours" + std::to_string(bMono) + ".wav";
    WAVEFORMATEX wf = wavetest::Pcm((WORD)(bMono ? 1 : 2), 44100, (WORD)bits);
    IFile* f = nullptr;
    ASSERT_EQ(fs->Open(outPath.c_str(), AUDFILE_CREATE, wf.nBlockAlign, lEnd, &f), S_OK);
    ASSERT_EQ(f->SetWaveFormat(&wf), S_OK);
    ASSERT_TRUE(CAudTrackImp::Mix(f, &m_doc->GetTracks(), 0, lEnd, TRUE, bMono));
    // Closed before it is read back, so that the header and samples are complete on disk.
    ASSERT_EQ(f->Close(), S_OK);
    f->Release();
    Pcm got = ReadPcm(outPath);
    ASSERT_EQ(got.nChannels, bMono ? 1 : 2);
    ASSERT_EQ(got.nBits, bits);
    ASSERT_EQ(got.x.size(), (size_t)lEnd * got.nChannels);
    // The mono pass has channel 0 alone and so is held against sox's left channel, where the track
    // panned to 127 is not heard.
    for (LONG i = 0; i < lEnd; i++)
      for (int ch = 0; ch < got.nChannels; ch++)
        ASSERT_NEAR(got.x[(size_t)(i * got.nChannels + ch)], want.x[(size_t)(2 * i + ch)], 1) << i << " ch " << ch;
  }
  fs->Release();

  // The driver's way on the 16-bit path: a real-time mixer flattened and
  // mixed block by block, the gains from its volume/pan entries.
  if (bits == 16) {
    std::vector<CAudMixer::VolPan> vp(8, CAudMixer::VolPan{127, 64});
    // Track k + 1 uses entry k + 1, the numbering given to the tracks above.
    for (int k = 0; k < 3; k++) vp[(size_t)k + 1] = CAudMixer::VolPan{127, (WORD)pan[k]};
    CAudMixer m(2, 32, 1, 0x8000, 1);
    m.SetVolPan(vp.data());
    CAudTransport::m_pPlayDoc = m_doc.get();
    std::vector<DWORD> out(4096);
    for (LONG at = 0; at < lEnd; at += 4096) {
      // 22000 samples make five blocks of 4096 and a last one of 1520; the block edges fall inside
      // clips, so a slip in carrying on would show.
      const LONG n = std::min<LONG>(4096, lEnd - at);
      ASSERT_EQ(m.Flatten(0, &m_doc->GetTracks(), at, n, 0), S_OK);
      ASSERT_EQ(m.Mix(out.data(), 0, 0, n), S_OK);
      for (LONG i = 0; i < n; i++) {
        // A frame packs the left sample in the low word and the right one in the high word.
        ASSERT_NEAR((SHORT)(out[(size_t)i] & 0xFFFF), want.x[(size_t)(2 * (at + i))], 1) << at + i;
        ASSERT_NEAR((SHORT)(out[(size_t)i] >> 16), want.x[(size_t)(2 * (at + i) + 1)], 1) << at + i;
      }
    }
    CAudTransport::m_pPlayDoc = nullptr;
  }

  // The export: stereo without meters, equal to the same mix.
  std::string exported = m_dir + "/export.wav";
  // An end of -1 stands for the end of the tracks, as the equal length below confirms.
  ASSERT_TRUE(CAudTrack::ExportRiffWave(exported.c_str(), &m_doc->GetTracks(), 0, -1));
  // A finished export leaves no .part file beside it.
  EXPECT_NE(access((exported + ".part").c_str(), F_OK), 0);
  Pcm got = ReadPcm(exported);
  ASSERT_EQ(got.nChannels, 2);
  ASSERT_EQ(got.x.size(), want.x.size());
  for (size_t i = 0; i < got.x.size(); i++) ASSERT_NEAR(got.x[i], want.x[i], 1) << i;
  // A second reader looks at the header when it is installed; the checks above do not depend on
  // it.
  if (FM_HAVE(HaveTool("sndfile-info"), "sndfile-info (package sndfile-programs)")) {
    std::string info;
    ASSERT_EQ(RunCommand("sndfile-info " + exported, &info), 0);
    EXPECT_NE(info.find("Channels    : 2"), std::string::npos) << info;
  }
}

// 16 bits takes the path of packed 16-bit words, 24 bits the float path.
INSTANTIATE_TEST_SUITE_P(Depths, AudTrackPeerMix, ::testing::Values(16, 24));

TEST_F(AudTrackMixTest, MixdownAndExportEdges) {
  CAudTrack* t = Track(1, 127, 100);
  ASSERT_TRUE(t->Add(0, Clip(Ramp(3000, -1500))));
  ClipPtr into(CAudEvent::Create());
  // Mixdown takes a start and an end, unlike Flatten's start and length. Equal ends succeed and do
  // nothing, while a reversed range, a negative start or no target fail.
  EXPECT_TRUE(t->Mixdown(into.get(), 10, 10, TRUE));
  EXPECT_EQ(into->GetDuration(), 0) << "an empty range adds nothing";
  EXPECT_FALSE(t->Mixdown(into.get(), 10, 5, TRUE));
  EXPECT_FALSE(t->Mixdown(into.get(), -1, 5, TRUE));
  EXPECT_FALSE(t->Mixdown(nullptr, 0, 5, TRUE));

  // The track alone, whole in the one channel whatever its pan.
  ASSERT_TRUE(t->Mixdown(into.get(), 1000, 2000, TRUE));
  EXPECT_EQ(t->GetPan(), 100) << "the pan is back";
  ASSERT_EQ(into->GetDuration(), 1000);
  std::vector<SHORT> v(1000);
  ASSERT_TRUE(into->GetWaveData(0, 1000, v.data()));
  // The ramp starts at -1500, so track sample 1000 holds -500.
  for (int i = 0; i < 1000; i++) ASSERT_EQ(v[(size_t)i], -500 + i) << i;

  CDict<int, CAudTrack*> none;
  EXPECT_FALSE(CAudTrack::ExportRiffWave((m_dir + "/x.wav").c_str(), &none, 0, -1));
  EXPECT_FALSE(CAudTrack::ExportRiffWave(nullptr, &m_doc->GetTracks(), 0, -1));
  EXPECT_FALSE(CAudTrack::ExportRiffWave((m_dir + "/no/such/dir/x.wav").c_str(), &m_doc->GetTracks(), 0, -1));
}

// A device metering each output on its own exports mono.
TEST_F(AudTrackMixTest, ExportIsMonoWhenEveryOutputHasAMeter) {
  m_doc.reset();
  AudClose();
  // Loads the driver before the library opens it, so that the meter count is already set when the
  // device is opened.
  HMODULE h = LoadLibrary(kFxDriver);
  ASSERT_TRUE(h);
  auto log = reinterpret_cast<LPFXTESTLOG>(GetProcAddress(h, "FxTestLog"))();
  log->nOutputMeters = 2;
  ASSERT_EQ(AudOpen(kFxDriver, FALSE, 0x7FFFFFFF), 0);
  m_doc.reset(CAudDocument::Create());
  ASSERT_TRUE(Track(1, 127, 0)->Add(0, Clip(Ramp(500))));
  std::string exported = m_dir + "/mono.wav";
  ASSERT_TRUE(CAudTrack::ExportRiffWave(exported.c_str(), &m_doc->GetTracks(), 0, -1));
  // The log lives in the driver module and outlasts this test, so the meter count is put back.
  log->nOutputMeters = -1;
  Pcm got = ReadPcm(exported);
  EXPECT_EQ(got.nChannels, 1);
  ASSERT_EQ(got.x.size(), 500u);
  EXPECT_EQ(got.x[499], 500);
  FreeLibrary(h);
}

// Deeper than 16 bits the float path writes packed 24-bit samples only.
TEST_F(AudTrackMixTest, AFloatMixIntoA32BitFileIsRefused) {
  ASSERT_TRUE(Track(1)->Add(0, Clip(Ramp(100))));
  CDosFileSys* fs = new CDosFileSys(nullptr);
  std::string path = m_dir + "/deep.wav";
  // The file's format alone asks for the float path here; clip and document are 16 bits deep.
  WAVEFORMATEX wf = wavetest::Pcm(2, 44100, 32);
  IFile* f = nullptr;
  ASSERT_EQ(fs->Open(path.c_str(), AUDFILE_CREATE, wf.nBlockAlign, 100, &f), S_OK);
  ASSERT_EQ(f->SetWaveFormat(&wf), S_OK);
  EXPECT_FALSE(CAudTrackImp::Mix(f, &m_doc->GetTracks(), 0, 100, TRUE, FALSE));
  // Reads the error and clears it in one step, so that it cannot be taken for a later one.
  EXPECT_EQ(theAudHR.exchange(S_OK), AUDERR_BADFORMAT);
  EXPECT_EQ(f->GetDuration(), 0) << "nothing written";
  f->Close();
  f->Release();
  fs->Release();
}

}  // namespace
