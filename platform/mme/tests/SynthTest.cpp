// The software synthesizer output: listed, refusing to open without a
// SoundFont, and rendering to a wave file what fluidsynth's own file
// renderer makes of the same notes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "SynthWave.h"
#include "TestEnv.h"
#include "mme/MmDevices.h"
#include "mme/MmSystem.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Time.h"

namespace {

using synthwave::kGm;
using synthwave::Onsets;
using synthwave::ReadWave;
using synthwave::RmsPerSecond;
using synthwave::Wave;

using synthwave::Exists;

void SetSynth(const char* key, const std::string& value) {
  ASSERT_TRUE(WritePrivateProfileString("Synth", key, value.c_str(), "VNXSEQ.INI"));
}

// The notes of the comparison, on the percussion channel; each 200 ms long.
struct Note {
  DWORD ms;
  int key;
};

// The notes as timed messages, in time order.
std::vector<synthwave::Timed> Messages(const std::vector<Note>& notes) {
  std::vector<synthwave::Timed> ev;
  for (const Note& n : notes) {
    ev.push_back({n.ms, 0x99u | (DWORD)n.key << 8 | 100u << 16});
    ev.push_back({n.ms + 200, 0x89u | (DWORD)n.key << 8 | 64u << 16});
  }
  std::stable_sort(ev.begin(), ev.end(), [](auto& x, auto& y) { return x.ms < y.ms; });
  return ev;
}

class Synth : public ::testing::Test {
protected:
  void SetUp() override { fmtest::ClearSettingsDir(); }
  void TearDown() override { fmtest::ClearSettingsDir(); }
};

TEST_F(Synth, IsListedAfterTheOtherOutputsAsASoftwareSynthesizer) {
  int id = FmMidiFindOutDevice(kMmSynthName);
  ASSERT_GE(id, 0);
  EXPECT_EQ((UINT)id, midiOutGetNumDevs() - 1);
  MIDIOUTCAPS caps;
  ASSERT_EQ(midiOutGetDevCaps(id, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, kMmSynthName);
  EXPECT_EQ(caps.wTechnology, MOD_SWSYNTH);
}

TEST_F(Synth, WithoutASoundFontItFailsToOpenWithTheReasonAndTheOthersStillOpen) {
  std::string missing = fmtest::MakeTempDir("nosf") + "/none.sf2";
  SetSynth("SoundFont", missing);
  int id = FmMidiFindOutDevice(kMmSynthName);
  ASSERT_GE(id, 0);
  HMIDIOUT h = nullptr;
  EXPECT_NE(midiOutOpen(&h, id, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  EXPECT_EQ(h, nullptr);
  EXPECT_NE(FmSynthLastError().find(missing), std::string::npos) << FmSynthLastError();
  EXPECT_NE(FmSynthLastError().find("timgm6mb-soundfont"), std::string::npos);
  // A folder is no SoundFont either.
  SetSynth("SoundFont", fmtest::SettingsDir());
  EXPECT_NE(midiOutOpen(&h, id, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  HMIDIOUT other = nullptr;
  ASSERT_EQ(midiOutOpen(&other, FmMidiFindOutDevice(kMmCaptureName), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutClose(other), MMSYSERR_NOERROR);
}

TEST_F(Synth, SettingsComeFromTheProfileWithSafeDefaults) {
  FmSynthSettings d = FmSynthReadSettings();
  EXPECT_EQ(d.soundFont, kGm);
  EXPECT_EQ(d.audio, "none") << "test programs default to no audio";
  SetSynth("Audio", "file");
  SetSynth("SampleRate", "1");       // out of range: the default
  SetSynth("Polyphony", "64");
  SetSynth("Reverb", "0");
  FmSynthSettings s = FmSynthReadSettings();
  EXPECT_EQ(s.audio, "file");
  EXPECT_EQ(s.sampleRate, 44100);
  EXPECT_EQ(s.polyphony, 64);
  EXPECT_FALSE(s.reverb);
  EXPECT_TRUE(s.chorus);
}

class SynthRender : public Synth {
protected:
  void SetUp() override {
    Synth::SetUp();
    FM_NEED(fmtest::HaveFile(synthwave::kTestSoundFont), synthwave::kTestSoundFont << " (package "
                                                                    << synthwave::kTestSoundFontPackage << ")");
    FM_NEED(fmtest::HaveProgram("/usr/bin/fluidsynth"), "fluidsynth (package fluidsynth)");
    // Named, never the default link: what the tests measure is this file's.
    SetSynth("SoundFont", synthwave::kTestSoundFont);
    SetMonotonicClock(&clock);
  }
  void TearDown() override {
    SetMonotonicClock(nullptr);
    Synth::TearDown();
  }
  CSteppedClock clock;
};

// Messages sent at stepped times land at those times in the file, and the
// whole sounds as fluidsynth's own rendering of the same notes.
TEST_F(SynthRender, RendersToAWaveFileAsFluidsynthRendersTheSameNotes) {
  std::string dir = fmtest::MakeTempDir("synth");
  std::string ours = dir + "/ours.wav", theirs = dir + "/theirs.wav";
  SetSynth("Audio", "file");
  SetSynth("File", ours);
  std::vector<Note> notes;
  // Uneven distances, finer than any audio period matters.
  DWORD at = 500;   // some silence before the first
  for (int i = 0; i < 12; i++) {
    notes.push_back({at, (i % 3) ? 76 : 37});   // wood block, side stick: short sounds
    at += 250 + (i % 4) * 37;
  }
  HMIDIOUT h = nullptr;
  ASSERT_EQ(midiOutOpen(&h, FmMidiFindOutDevice(kMmSynthName), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR)
      << FmSynthLastError();
  constexpr DWORD kLead = 1000;   // from the open to the first note
  clock.AdvanceMs(kLead);
  std::vector<synthwave::Timed> ev = Messages(notes);
  DWORD now = 0;
  for (auto& [ms, m] : ev) {
    clock.AdvanceMs(ms - now);
    now = ms;
    EXPECT_EQ(midiOutShortMsg(h, m), MMSYSERR_NOERROR);
  }
  clock.AdvanceMs(3000);
  Sleep(20);
  ASSERT_EQ(midiOutClose(h), MMSYSERR_NOERROR);
  ASSERT_FALSE(Exists((ours + ".part").c_str()));

  std::string smf = dir + "/song.mid";
  ASSERT_TRUE(synthwave::WriteSmf(ev, smf));
  ASSERT_TRUE(synthwave::RenderWithFluidsynth(smf, theirs));

  Wave a = ReadWave(ours), b = ReadWave(theirs);
  ASSERT_EQ(a.rate, 44100);
  ASSERT_EQ(b.rate, 44100);
  std::vector<double> oa = Onsets(a), ob = Onsets(b);
  ASSERT_EQ(oa.size(), notes.size());
  ASSERT_EQ(ob.size(), notes.size());
  for (size_t i = 0; i < notes.size(); i++) {
    // Each at the distance from the first that the notes have (the sound's
    // own attack delays both alike), and where fluidsynth puts it.
    EXPECT_NEAR(oa[i] - oa[0], (double)(notes[i].ms - notes[0].ms), 5) << "our note " << i;
    EXPECT_NEAR(oa[i] - kLead, ob[i], 5) << "note " << i;
  }
  std::vector<double> ra = RmsPerSecond(a, oa[0]), rb = RmsPerSecond(b, ob[0]);
  size_t n = std::min(ra.size(), rb.size());
  ASSERT_GE(n, 3u);
  for (size_t i = 0; i < n; i++)
    if (rb[i] > -80) {
      EXPECT_NEAR(ra[i], rb[i], 1.0) << "second " << i;
    }
}

TEST_F(SynthRender, ResetStopsTheSoundAndAWaveFileThatCannotBeWrittenFailsTheOpen) {
  SetSynth("Audio", "file");
  SetSynth("File", "/nonexistent-folder/x.wav");
  HMIDIOUT h = nullptr;
  EXPECT_NE(midiOutOpen(&h, FmMidiFindOutDevice(kMmSynthName), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  EXPECT_NE(FmSynthLastError().find("/nonexistent-folder/x.wav"), std::string::npos);

  std::string ours = fmtest::MakeTempDir("synth") + "/reset.wav";
  SetSynth("File", ours);
  SetSynth("Reverb", "0");
  SetSynth("Chorus", "0");
  ASSERT_EQ(midiOutOpen(&h, FmMidiFindOutDevice(kMmSynthName), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  clock.AdvanceMs(100);
  midiOutShortMsg(h, 0x7F4890);   // a long organ-like held note would sound on
  midiOutShortMsg(h, 0x00C0 | 19 << 8);
  midiOutShortMsg(h, 0x7F4890);
  clock.AdvanceMs(500);
  Sleep(20);
  ASSERT_EQ(midiOutReset(h), MMSYSERR_NOERROR);
  clock.AdvanceMs(1500);
  Sleep(20);
  ASSERT_EQ(midiOutClose(h), MMSYSERR_NOERROR);
  Wave w = ReadWave(ours);
  std::vector<double> r = RmsPerSecond(w, 0);
  ASSERT_GE(r.size(), 2u);
  EXPECT_GT(r[0], -60) << "sounding before the reset";
  EXPECT_LT(r[1], -80) << "silent a second after it";
}

// A GM System On message resets the synthesizer as FluidSynth does: the held
// organ note stops. Long messages are done at once, too long ones ignored.
TEST_F(SynthRender, GmSystemOnIsHonouredAndLongMessagesAreDone) {
  std::string ours = fmtest::MakeTempDir("synth") + "/gm.wav";
  SetSynth("Audio", "file");
  SetSynth("File", ours);
  SetSynth("Reverb", "0");
  SetSynth("Chorus", "0");
  HMIDIOUT h = nullptr;
  ASSERT_EQ(midiOutOpen(&h, FmMidiFindOutDevice(kMmSynthName), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  clock.AdvanceMs(100);
  midiOutShortMsg(h, 0x00C0 | 19 << 8);
  midiOutShortMsg(h, 0x7F4890);
  clock.AdvanceMs(500);
  Sleep(20);
  char gmOn[] = {(char)0xF0, 0x7E, 0x7F, 0x09, 0x01, (char)0xF7};
  std::vector<char> big(600, 0x10);
  big.front() = (char)0xF0;
  big.back() = (char)0xF7;
  for (auto [data, n] : {std::pair<char*, size_t>{big.data(), big.size()}, {gmOn, sizeof gmOn}}) {
    MIDIHDR hdr{};
    hdr.lpData = data;
    hdr.dwBufferLength = (DWORD)n;
    ASSERT_EQ(midiOutPrepareHeader(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
    EXPECT_TRUE(hdr.dwFlags & MHDR_DONE);
    EXPECT_EQ(midiOutUnprepareHeader(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
  }
  clock.AdvanceMs(1500);
  Sleep(20);
  ASSERT_EQ(midiOutClose(h), MMSYSERR_NOERROR);
  std::vector<double> r = RmsPerSecond(ReadWave(ours), 0);
  ASSERT_GE(r.size(), 2u);
  EXPECT_GT(r[0], -60) << "sounding before the reset";
  EXPECT_LT(r[1], -80) << "silent a second after it";
}

}  // namespace
