// The software synthesizer on a JACK server: a client of its own with two
// audio outputs joined to the system playback, at the server's rate.
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <string>

#include "SynthWave.h"
#include "TestEnv.h"
#include "mme/MmDevices.h"
#include "mme/MmSystem.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Time.h"

namespace {

TEST(SynthJack, PlaysThroughTwoPortsJoinedToTheSystemPlayback) {
  FM_NEED(FmJackSampleRate(), "a JACK server (jackd2; tools/test.sh starts one)");
  FM_NEED(fmtest::HaveFile(synthwave::kTestSoundFont),
          synthwave::kTestSoundFont << " (package " << synthwave::kTestSoundFontPackage << ")");
  fmtest::ClearSettingsDir();
  ASSERT_TRUE(WritePrivateProfileString("Synth", "SoundFont", synthwave::kTestSoundFont, "VNXSEQ.INI"));
  // Test programs default to no audio, so the output has to be asked for.
  ASSERT_TRUE(WritePrivateProfileString("Synth", "Audio", "auto", "VNXSEQ.INI"));
  HMIDIOUT h = nullptr;
  ASSERT_EQ(midiOutOpen(&h, FmMidiFindOutDevice(kMmSynthName), 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR)
      << FmSynthLastError();
  // A second client that only looks at the ports from outside. JackNoStartServer makes the open
  // fail, not launch a server, if none is running.
  jack_client_t* c = jack_client_open("synth-test", JackNoStartServer, nullptr);
  ASSERT_NE(c, nullptr);
  const char** ports = jack_get_ports(c, "^Fretmora Synth", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
  ASSERT_NE(ports, nullptr);
  int n = 0, joined = 0;
  for (; ports[n]; n++) {
    jack_port_t* p = jack_port_by_name(c, ports[n]);
    // The ports belong to another client, which is why the call that takes the asking client is
    // used. It returns null for a port with no connections, hence the test of "to" in the loop.
    const char** to = jack_port_get_all_connections(c, p);
    for (int k = 0; to && to[k]; k++)
      if (std::string(to[k]).rfind("system:playback_", 0) == 0) joined++;
    jack_free(to);
  }
  jack_free(ports);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(joined, 2);
  EXPECT_EQ(FmSynthReadSettings().sampleRate, 44100) << "the profile keeps its own rate";
  EXPECT_EQ(midiOutShortMsg(h, 0x7F3C90), MMSYSERR_NOERROR);
  // The JACK server runs in real time, so the note is held for a real 100 ms.
  Sleep(100);
  EXPECT_EQ(midiOutShortMsg(h, 0x003C80), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutClose(h), MMSYSERR_NOERROR);
  // The client leaves with the device.
  ports = jack_get_ports(c, "^Fretmora Synth", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
  // The list is null, not empty, when no port matches, so this shows that both ports went with the
  // close.
  EXPECT_EQ(ports, nullptr);
  jack_free(ports);
  jack_client_close(c);
}

}  // namespace
