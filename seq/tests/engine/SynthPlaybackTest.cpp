// Songs played by the engine to the software synthesizer, which renders to
// a wave file under the stepped clock: the notes sound where the tempo map
// puts them, and as fluidsynth renders the song saved as a MIDI file.
#include <algorithm>

#include "CFile.h"
#include "CMidiOutDev.h"
#include "MidiFile.h"
#include "PlayTestSupport.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "SeqPorts.h"
#include "SynthWave.h"
#include "TestEnv.h"
#include "mme/MmDevices.h"

using playtest::Add;
using playtest::Note;
using playtest::PlayTest;

namespace {

class SynthPlayTest : public PlayTest {
public:
  SynthPlayTest() { m_strOut = kMmSynthName; }

protected:
  void SetUp() override {
    FM_NEED(fmtest::HaveFile(synthwave::kTestSoundFont),
            synthwave::kTestSoundFont << " (package " << synthwave::kTestSoundFontPackage << ")");
    FM_NEED(fmtest::HaveProgram("/usr/bin/fluidsynth"), "fluidsynth (package fluidsynth)");
    m_dir = fmtest::MakeTempDir("synthplay");
    PlayTest::SetUp();
  }
  void BeforeOpen() override {
    enginetest::SetIni("Synth", "Audio", "file");
    enginetest::SetIni("Synth", "SoundFont", synthwave::kTestSoundFont);
    enginetest::SetIni("Synth", "File", (m_dir + "/engine.wav").c_str());
  }
  // Closes the synthesizer (which finishes its file) by loading the ports
  // again, this time writing elsewhere.
  void FinishFile() {
    enginetest::SetIni("Synth", "File", (m_dir + "/after.wav").c_str());
    SeqLoadMidiOutPorts();
  }
  std::string m_dir;
};

TEST_F(SynthPlayTest, FourBarSongSoundsAtTheTempoMapsTimesAsFluidsynthPlaysIt) {
  // 120 BPM for two bars, then 90 BPM; short percussion sounds, one voice at
  // a time, so that each onset stands out.
  CTempoEntry slower{960, 9000, 0};
  ASSERT_TRUE(song->GetTempoMap()->Insert(slower));
  CTrack* t = Track(1, 9);
  CStream* c = Clip(t);
  std::vector<LONG> ticks;
  for (LONG tick = 0; tick < 1920; tick += 90) {
    Add(c, Note(tick, 9, ticks.size() % 3 ? 76 : 37, 100, 30));
    ticks.push_back(tick);
  }
  m_clock.AdvanceMs(500);   // silence before the first note, for the onset finder
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Run(20000));
  m_clock.AdvanceMs(2000);
  Sleep(20);
  FinishFile();

  std::string smf = m_dir + "/song.mid";
  {
    CFile f;
    ASSERT_TRUE(f.Open(smf.c_str(), CFile::modeCreate | CFile::modeWrite));
    int res = 12;
    SeqWriteMidiFileOfFormat(f, song, 3, res);
    f.Close();
    ASSERT_EQ(res, 12);
  }
  std::string theirs = m_dir + "/theirs.wav";
  ASSERT_TRUE(synthwave::RenderWithFluidsynth(smf, theirs));

  synthwave::Wave a = synthwave::ReadWave(m_dir + "/engine.wav"), b = synthwave::ReadWave(theirs);
  ASSERT_GT(a.rate, 0);
  ASSERT_GT(b.rate, 0);
  std::vector<double> oa = synthwave::Onsets(a), ob = synthwave::Onsets(b);
  ASSERT_EQ(oa.size(), ticks.size());
  // fluidsynth's first note is at its file's very start, before the window
  // the onset finder needs: its notes are compared from the second on.
  ASSERT_GE(ob.size(), ticks.size() - 1);
  size_t skip = ticks.size() - ob.size();
  CTempoMap* map = song->GetTempoMap();
  for (size_t i = 0; i < ticks.size(); i++) {
    double want = map->TicksToMsecs(ticks[i]) - map->TicksToMsecs(ticks[0]);
    EXPECT_NEAR(oa[i] - oa[0], want, 5) << "note " << i << " at tick " << ticks[i];
    if (i >= skip) {
      EXPECT_NEAR(oa[i] - oa[skip], ob[i - skip] - ob[0], 5) << "note " << i;
    }
  }
  std::vector<double> ra = synthwave::RmsPerSecond(a, oa[skip]), rb = synthwave::RmsPerSecond(b, ob[0]);
  size_t n = std::min(ra.size(), rb.size());
  ASSERT_GE(n, 3u);
  for (size_t i = 0; i < n; i++) {
    if (rb[i] > -80) {
      EXPECT_NEAR(ra[i], rb[i], 1.0) << "second " << i;
    }
  }
}

// Without a SoundFont the synthesizer is still listed; its port does not
// open and the engine opens all the same, with the other ports working.
class NoSoundFontTest : public enginetest::EngineTest {};

TEST_F(NoSoundFontTest, TheSynthesizerIsListedAndFailsToOpenWhileTheEngineOpens) {
  enginetest::SetIni("Synth", "SoundFont", (fmtest::MakeTempDir("nosf") + "/missing.sf2").c_str());
  enginetest::SetOutPorts({kMmSynthName, kMmCaptureName});
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  bool listed = false;
  for (int i = 0; i < SeqGetMidiOutDevices()->GetCount(); i++)
    listed = listed || std::string(SeqGetMidiOutDevices()->GetAt(i)->GetName()) == kMmSynthName;
  EXPECT_TRUE(listed) << "listed among the outputs";
  ASSERT_GE(SeqGetMidiOutPortCount(), 1);
  bool synthOpen = false, captureOpen = false;
  for (int i = 0; i < SeqGetMidiOutPortCount(); i++) {
    CMidiOutDev* d = SeqGetMidiOutPort(i);
    if (!d) continue;
    if (std::string(d->GetName()) == kMmSynthName) synthOpen = d->IsOpen();
    if (std::string(d->GetName()) == kMmCaptureName) captureOpen = d->IsOpen();
  }
  EXPECT_FALSE(synthOpen);
  EXPECT_TRUE(captureOpen);
  EXPECT_NE(FmSynthLastError().find("missing.sf2"), std::string::npos) << FmSynthLastError();
}

}  // namespace
