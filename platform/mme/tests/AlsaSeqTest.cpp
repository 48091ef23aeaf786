/*
 * Checks the ALSA sequencer's MIDI devices with and without a sequencer. Where /dev/snd/seq can be
 * read and written, an output and an input are opened and must appear in the listings of aconnect,
 * a separate process. Where the node is absent, the output lookup must give -1 while the capture
 * device is still found. A node that exists but cannot be accessed skips both tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "mme/MmDevices.h"
#include "mme/MmSystem.h"

namespace {

// A command that cannot be started gives an empty string, which then fails the caller's search.
std::string Output(const char* cmd) {
  std::string out;
  if (FILE* p = popen(cmd, "r")) {
    char buf[256];
    while (fgets(buf, sizeof(buf), p)) out += buf;
    pclose(p);
  }
  return out;
}

// Needs the kernel's sequencer (/dev/snd/seq); machines without it skip.
TEST(AlsaSeq, OwnPortsAreSubscribableByOtherPrograms) {
  if (access("/dev/snd/seq", R_OK | W_OK) != 0) GTEST_SKIP() << "no ALSA sequencer";
  int outId = FmMidiFindOutDevice("ALSA Sequencer Out"), inId = FmMidiFindInDevice("ALSA Sequencer In");
  ASSERT_GE(outId, 0);
  ASSERT_GE(inId, 0);
  HMIDIOUT out;
  HMIDIIN in;
  ASSERT_EQ(midiOutOpen(&out, outId, 0, 0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(midiInOpen(&in, inId, 0, 0, 0), MMSYSERR_NOERROR);
  std::string readable = Output("aconnect -i 2>/dev/null"), writable = Output("aconnect -o 2>/dev/null");
  EXPECT_NE(readable.find("Fretmora"), std::string::npos) << readable;
  EXPECT_NE(writable.find("Fretmora"), std::string::npos) << writable;
  EXPECT_EQ(midiOutShortMsg(out, 0x403C90), MMSYSERR_NOERROR);
  midiInClose(in);
  midiOutClose(out);
}

TEST(AlsaSeq, WithoutTheSequencerNoDevicesAndNoFailure) {
  if (access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "the sequencer is present";
  EXPECT_EQ(FmMidiFindOutDevice("ALSA Sequencer Out"), -1);
  EXPECT_GE(FmMidiFindOutDevice(kMmCaptureName), 0);
}

}  // namespace
