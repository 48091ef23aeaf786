// The first start on a machine whose only MIDI outputs are the layer's own
// devices: the software synthesiser becomes port 0, and a song opened and
// played to its end through the menus sounds as fluidsynth renders it.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AppTestSupport.h"
#include "CMainFrame.h"
#include "CMidiOutDev.h"
#include "CSeq.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "DocTestSupport.h"
#include "EngineTestSupport.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "SeqPorts.h"
#include "SeqThreads.h"
#include "SeqTransport.h"
#include "SynthWave.h"
#include "TarvelinRes.h"
#include "Transport.h"
#include "mme/MmDevices.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Time.h"

namespace {

std::string OutDevice(const char* key) {
  char buf[256] = {};
  GetPrivateProfileString("MIDI Output Devices", key, "", buf, sizeof buf, "VNXSEQ.INI");
  return buf;
}

class FirstStartTest : public apptest::ShellTest {
protected:
  void TearDown() override {
    ShellTest::TearDown();
    CTarvelinApp::s_bEngineWithoutPlayThread = FALSE;
    SetMonotonicClock(nullptr);
    FmTimerCount();
  }
  void Command(UINT id) { GetMainFrame()->SendMessage(WM_COMMAND, id, 0); }
};

}  // namespace

TEST_F(FirstStartTest, AFreshStartAlonePicksTheSynthesizerAndASecondChangesNothing) {
  FM_NEED(fmtest::HaveFile(synthwave::kTestSoundFont),
          synthwave::kTestSoundFont << " (package " << synthwave::kTestSoundFontPackage << ")");
  enginetest::SetIni("Synth", "SoundFont", synthwave::kTestSoundFont);
  enginetest::SetIni("Synth", "Audio", "none");
  enginetest::SetIni("Options", "AutoConfigureMidi", "1");
  AfxClearMessageBoxLog();
  ASSERT_TRUE(Start());
  EXPECT_EQ(OutDevice("0"), kMmSynthName);
  ASSERT_EQ(SeqGetMidiOutPortCount(), 1);
  EXPECT_STREQ(SeqGetMidiOutPort(0)->GetName(), kMmSynthName);
  EXPECT_EQ(GetPrivateProfileInt("Options", "AutoConfigureMidi", 7, "VNXSEQ.INI"), 0u);
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  Stop();

  // The second start: the saved choice stands, nothing is asked or written.
  const std::string before = fmtest::ReadFile(fmtest::SettingsDir() + "/VNXSEQ.INI");
  ASSERT_TRUE(Start());
  ASSERT_EQ(SeqGetMidiOutPortCount(), 1);
  EXPECT_STREQ(SeqGetMidiOutPort(0)->GetName(), kMmSynthName);
  Stop();
  EXPECT_EQ(fmtest::ReadFile(fmtest::SettingsDir() + "/VNXSEQ.INI"), before);
}

TEST_F(FirstStartTest, WithoutASoundFontTheFirstStartSaysSoOnceWithTheRemedy) {
  const std::string missing = fmtest::MakeTempDir("nosf") + "/missing.sf2";
  enginetest::SetIni("Synth", "SoundFont", missing.c_str());
  enginetest::SetIni("Synth", "Audio", "none");
  enginetest::SetIni("Options", "AutoConfigureMidi", "1");
  AfxClearMessageBoxLog();
  ASSERT_TRUE(Start());
  EXPECT_EQ(SeqGetMidiOutPortCount(), 0);
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  const std::string text = AfxMessageBoxLog()[0].text;
  EXPECT_NE(text.find(kMmSynthName), std::string::npos) << text;
  EXPECT_NE(text.find("timgm6mb-soundfont"), std::string::npos) << "the remedy: " << text;
  EXPECT_NE(text.find(missing), std::string::npos) << text;
  Stop();
  // Once: the set-up does not run again.
  AfxClearMessageBoxLog();
  ASSERT_TRUE(Start());
  for (const auto& box : AfxMessageBoxLog()) EXPECT_EQ(box.text.find("timgm6mb"), std::string::npos) << box.text;
}

// The main road: the synthesizer chosen by the first start plays a MIDI file
// opened with File Open and played with Transport > Play to its end; the
// program's rendering matches fluidsynth's of the same file.
TEST_F(FirstStartTest, ASongOpenedAndPlayedToItsEndSoundsAsFluidsynthRendersIt) {
  FM_NEED(fmtest::HaveFile(synthwave::kTestSoundFont),
          synthwave::kTestSoundFont << " (package " << synthwave::kTestSoundFontPackage << ")");
  FM_NEED(fmtest::HaveProgram("/usr/bin/fluidsynth"), "fluidsynth (package fluidsynth)");
  FM_NEED(doctest::HaveMido(), "python3-mido");
  const std::string dir = fmtest::MakeTempDir("mainroad");
  const std::string smf = dir + "/song.mid", ours = dir + "/ours.wav", theirs = dir + "/theirs.wav";
  // Short percussion, one sound at a time, after half a second of silence
  // (the onset finder needs quiet before the first note); 120 BPM, 480 a beat.
  const std::string py =
      "import mido,sys\n"
      "m=mido.MidiFile(type=1,ticks_per_beat=480)\n"
      "t=mido.MidiTrack();m.tracks.append(t)\n"
      "t.append(mido.MetaMessage('set_tempo',tempo=500000,time=0))\n"
      "u=mido.MidiTrack();m.tracks.append(u)\n"
      "u.append(mido.Message('program_change',program=0,channel=9,time=0))\n"
      "gap=[480,240,360,240,480,120,360,240,480,240,360,480]\n"
      "u.append(mido.Message('note_on',note=37,velocity=100,channel=9,time=480))\n"
      "for i,g in enumerate(gap):\n"
      "  u.append(mido.Message('note_off',note=37 if i%3==0 else 76,velocity=0,channel=9,time=30))\n"
      "  u.append(mido.Message('note_on',note=76 if (i+1)%3 else 37,velocity=100,channel=9,time=g-30))\n"
      "u.append(mido.Message('note_off',note=37,velocity=0,channel=9,time=30))\n"
      "m.save(sys.argv[1])\n";
  ASSERT_TRUE(doctest::RunMidoScript(py, smf));
  ASSERT_TRUE(synthwave::RenderWithFluidsynth(smf, theirs));

  enginetest::SetIni("Synth", "SoundFont", synthwave::kTestSoundFont);
  enginetest::SetIni("Synth", "Audio", "file");
  enginetest::SetIni("Synth", "File", ours.c_str());
  enginetest::SetIni("Options", "AutoConfigureMidi", "1");
  CSteppedClock clock;
  SetMonotonicClock(&clock);
  CTarvelinApp::s_bEngineWithoutPlayThread = TRUE;
  ASSERT_TRUE(Start());
  ASSERT_EQ(OutDevice("0"), kMmSynthName);

  doctest::AnswerFileDialog(smf);
  Command(ID_FILE_OPEN);
  AfxPumpMessages();
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetActiveDocument());
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->GetPathName().Find("song.mid"), -1);
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  // The play thread's pump at each millisecond, the program's poll every 10.
  bool ended = false;
  for (DWORD ms = 1; ms <= 20000 && !ended; ms++) {
    clock.AdvanceMs(1);
    if (app->m_bPlaying && !SeqPumpTimerManager()) SeqGetPlayThreadRecord()->bEndOfPlay = TRUE;
    if (ms % 10 == 0) {
      if (app->m_bPlaying) PollTransport();
      ended = !app->m_bPlaying;
    }
  }
  ASSERT_TRUE(ended) << "the song played to its end";
  clock.AdvanceMs(2000);   // the last note's release
  Sleep(20);
  Stop();   // the synthesizer closes with the engine and finishes its file

  synthwave::Wave a = synthwave::ReadWave(ours), b = synthwave::ReadWave(theirs);
  ASSERT_GT(a.rate, 0);
  ASSERT_EQ(a.rate, b.rate);
  std::vector<double> oa = synthwave::Onsets(a), ob = synthwave::Onsets(b);
  ASSERT_EQ(oa.size(), 13u);
  ASSERT_EQ(ob.size(), oa.size());
  for (size_t i = 1; i < oa.size(); i++) EXPECT_NEAR(oa[i] - oa[0], ob[i] - ob[0], 5) << "note " << i;
  std::vector<double> ra = synthwave::RmsPerSecond(a, oa[0]), rb = synthwave::RmsPerSecond(b, ob[0]);
  size_t n = std::min(ra.size(), rb.size());
  ASSERT_GE(n, 3u);
  for (size_t i = 0; i < n; i++) {
    if (rb[i] > -80) {
      EXPECT_NEAR(ra[i], rb[i], 1.0) << "second " << i;
    }
  }
}
