/*
 * Drives the engine's MIDI ports from end to end: settings are written, the engine is opened,
 * events are sent, and the bytes that reach the capture device are compared with the expected
 * ones. Port lists, saved settings, track and audio port numbering, media commands and the device
 * lists are checked through the same fixture. Reading the capture empties it, so a test must drain
 * it before a step whose output it wants to see alone. Settings have to be written before Open,
 * which builds the ports from them.
 */
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "CAudMidiOutPorts.h"
#include "CEvent.h"
#include "CMidiEcho.h"
#include "CMidiInDev.h"
#include "CMidiOutDev.h"
#include "CSeq.h"
#include "CSysxBank.h"
#include "CTrack.h"
#include "EngineTestSupport.h"
#include "SeqEngine.h"
#include "SeqMci.h"
#include "SeqAudioLink.h"
#include "SeqPorts.h"
#include "mme/MmMci.h"

#include <cstdlib>

using enginetest::EngineTest;
using enginetest::SetIni;
using enginetest::SetOutPorts;

namespace {

// Packs a short message as the MIDI calls take it, status in the low byte: Msg(0x91, 60, 100) is
// 0x643C91. One-data-byte messages leave the third byte 0.
DWORD Msg(int status, int d1, int d2 = 0) { return (DWORD)status | (DWORD)d1 << 8 | (DWORD)d2 << 16; }

// Controller 122 is Local Control in the MIDI standard, 0 for off and 127 for on. One message goes
// to each of the 16 channels, in channel order.
std::vector<DWORD> LocalControl(int value) {
  std::vector<DWORD> v;
  for (int ch = 0; ch < 16; ch++) v.push_back(Msg(0xB0 | ch, 122, value));
  return v;
}

class PortsTest : public EngineTest {
protected:
  // The capture device as port 0, Local Control Off not sent.
  void OpenOnCapture() {
    SetOutPorts({kMmCaptureName});
    SetIni("Options", "SendLocalOff", "0");
    ASSERT_NE(Open(), SEQOPEN_FAILED);
    ASSERT_EQ(SeqGetMidiOutPortCount(), 1);
    // Throws away whatever the open itself sent, so that the first check in a test sees its own
    // output only.
    Captured();
  }
};

CEvent Note(int ch, int key, int vel) {
  CEvent e;
  e.Init(CEvent::Note | ch, 0);
  e.SetKey(key);
  e.SetVelocity(vel);
  return e;
}

// A program of 255 means no program and a bank of 0xFFFF means no bank. The method decides how the
// bank goes out before the program: 0 sends controllers 0 and 32 (bank 130 gives 1 and 2), 1 sends
// controller 0 alone (130 gives 2), 2 sends controller 32 alone (300 gives 2, 9 stays 9), and 3
// sends a program change of 100 plus the bank, capped at 127 (bank 2 gives 102).
CEvent Patch(int ch, int program, int method, int bank) {
  CEvent e;
  e.Init(CEvent::Patch | ch, 0);
  e.SetByte(4, (BYTE)program);
  e.SetByte(5, (BYTE)method);
  e.SetBank((WORD)bank);
  return e;
}

// Writes the two data bytes unchanged. The kind already carries the channel in its low four bits,
// as in CEvent::KeyAft | 3.
CEvent Two(int kind, int a, int b) {
  CEvent e;
  e.Init(kind, 0);
  e.SetByte(4, (BYTE)a);
  e.SetByte(5, (BYTE)b);
  return e;
}

}  // namespace

// Key 1 is missing and key 3 names an unknown device, so the two devices found close up to ports 0
// and 1. Port 3 then wraps to 3 % 2 = 1, and port 2 to 0.
TEST_F(PortsTest, OutputPortsLoadWithGapsAndWrap) {
  SetIni("MIDI Output Devices", "0", kMmCaptureName);
  SetIni("MIDI Output Devices", "2", kMmLoopbackName);
  SetIni("MIDI Output Devices", "3", "No Such Device");
  SetIni("MIDI Output Devices", "MaxOutPort", "3");
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  ASSERT_EQ(SeqGetMidiOutPortCount(), 2);
  EXPECT_EQ(SeqGetFoundMidiOutCount(), 2);
  EXPECT_STREQ(SeqGetMidiOutPort(0)->GetName(), kMmCaptureName);
  EXPECT_STREQ(SeqGetMidiOutPort(1)->GetName(), kMmLoopbackName);
  EXPECT_EQ(SeqGetMidiOutPort(3), SeqGetMidiOutPort(1)) << "port numbers wrap";
  EXPECT_EQ(SeqGetOutputPortName(2), kMmCaptureName);
  // The virtual device's two audio outputs, last first, by their names.
  char last[260] = "", first[260] = "";
  ASSERT_TRUE(SeqAudioGetOutputDescription(1, last, sizeof last));
  ASSERT_TRUE(SeqAudioGetOutputDescription(0, first, sizeof first));
  EXPECT_NE(std::string(last), "");
  EXPECT_NE(std::string(last), first);
  EXPECT_EQ(SeqGetOutputPortName(-1), last);
  EXPECT_EQ(SeqGetOutputPortName(-2), first);
  // Negative ports count back from the last audio output: with two outputs, -1 is output 1 and -2
  // is output 0. Wrapping 5 gives output 5 % 2 = 1, which is port -1 again.
  EXPECT_EQ(SeqPortToAudioOutput(-1), 1);
  EXPECT_EQ(SeqWrapAudioPort(5), -1);

  // Saved keys keep the port numbers.
  SeqSaveMidiOutDevices();
  char buf[64];
  GetPrivateProfileString("MIDI Output Devices", "1", "", buf, sizeof buf, "VNXSEQ.INI");
  EXPECT_STREQ(buf, kMmLoopbackName);
  // MaxOutPort holds the highest port number, not the count, so two ports save 1. The loopback
  // moved from key 2 to key 1, and the old key 2 must read empty or the next load would find a
  // stale device there.
  EXPECT_EQ(GetPrivateProfileInt("MIDI Output Devices", "MaxOutPort", 99, "VNXSEQ.INI"), 1u);
  GetPrivateProfileString("MIDI Output Devices", "2", "", buf, sizeof buf, "VNXSEQ.INI");
  EXPECT_STREQ(buf, "");

  // Rebuilding and adding by name.
  SeqRebuildMidiOutPorts();
  // Rebuilding leaves the port list empty, and a lookup by name then adds the device it finds as a
  // port. A name that isn't found returns false and adds nothing, so the count stays 1 and port 7
  // wraps to port 0.
  EXPECT_EQ(SeqGetMidiOutPortCount(), 0);
  EXPECT_EQ(SeqGetMidiOutPort(0), nullptr);
  EXPECT_TRUE(SeqFindMidiOutDevice(kMmLoopbackName));
  EXPECT_FALSE(SeqFindMidiOutDevice("No Such Device"));
  EXPECT_EQ(SeqGetMidiOutPortCount(), 1);
  EXPECT_STREQ(SeqGetMidiOutPort(7)->GetName(), kMmLoopbackName);
}

TEST_F(PortsTest, NoSectionGivesNoPorts) {
  // Key 0 names a real device, so only the limit of -1 can keep the input list empty.
  SetIni("MIDI Input Devices", "MaxInPort", "-1");
  SetIni("MIDI Input Devices", "0", kMmLoopbackName);
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  EXPECT_EQ(SeqGetMidiOutPortCount(), 0);
  EXPECT_EQ(SeqGetFoundMidiOutCount(), 0);
  EXPECT_EQ(SeqGetMidiInPortCount(), 0) << "MaxInPort -1 reads no key";
  EXPECT_EQ(SeqGetFoundMidiInCount(), 0);
  EXPECT_EQ(SeqGetMidiInPort(0), nullptr);
  EXPECT_EQ(SeqGetMidiInPortName(0), "");
  // Sends without a port do nothing.
  SeqSendEvent(0, -1, Note(0, 60, 100), 0, 0);
  SeqSendMidiMsg(0, 0x403C90);
  EXPECT_TRUE(Captured().empty());
}

TEST_F(PortsTest, InputPortsSaveInDeviceOrder) {
  SetIni("MIDI Input Devices", "0", kMmLoopbackName);
  SetIni("MIDI Input Devices", "MaxInPort", "0");
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  ASSERT_EQ(SeqGetMidiInPortCount(), 1);
  EXPECT_EQ(SeqGetFoundMidiInCount(), 1);
  // Input port numbers wrap as well: with one port, 5 is port 0.
  EXPECT_EQ(SeqGetMidiInPortName(5), kMmLoopbackName);
  EXPECT_TRUE(SeqGetMidiInPort(0)->IsOpen());
  SeqSaveMidiInDevices();
  char buf[64];
  GetPrivateProfileString("MIDI Input Devices", "0", "", buf, sizeof buf, "VNXSEQ.INI");
  EXPECT_STREQ(buf, kMmLoopbackName);
  EXPECT_EQ((int)GetPrivateProfileInt("MIDI Input Devices", "MaxInPort", 99, "VNXSEQ.INI"), 0);
  SeqRebuildMidiInPorts();
  EXPECT_EQ(SeqGetMidiInPortCount(), 0);
  // The device list outlives the port list, so its devices can still be asked after the rebuild,
  // which has closed them. Saving now writes MaxInPort as -1, the value that reads no keys at the
  // next open.
  EXPECT_FALSE(SeqGetMidiInDevices()->GetAt(0)->IsOpen());
  SeqSaveMidiInDevices();
  EXPECT_EQ((int)GetPrivateProfileInt("MIDI Input Devices", "MaxInPort", 99, "VNXSEQ.INI"), -1);
}

// Open and close have separate options, and the test covers both the defaults and their reverse.
// The capture is drained after each step so that messages from the open can't be taken for
// messages from the close.
TEST_F(PortsTest, LocalControlOffAtOpenAndOnAtClose) {
  SetOutPorts({kMmCaptureName});
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  EXPECT_EQ(Captured(), LocalControl(0)) << "SendLocalOff is on by default";
  SeqClose();
  EXPECT_TRUE(Captured().empty()) << "SendLocalOn is off by default";

  SetIni("Options", "SendLocalOff", "0");
  SetIni("Options", "SendLocalOn", "1");
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  EXPECT_TRUE(Captured().empty());
  SeqClose();
  EXPECT_EQ(Captured(), LocalControl(127));
}

TEST_F(PortsTest, EveryEventKindSendsItsBytes) {
  OpenOnCapture();
  CEvent rpn, nrpn, sysx, text, lyric, chord, bank;
  // The value is split into 7-bit halves for controllers 6 and 38: 8192 is 64 * 128 + 0, hence 64
  // and 0. Controllers 101 and 100 select the parameter first.
  rpn.InitChannel(CEvent::RPN | 2, 0, 8192);
  // The mask leaves 0x1234 as it is, since it fits 14 bits. The number splits into 36 and 52 for
  // controllers 99 and 98, and the value 300 into 2 and 44.
  nrpn.InitChannel(CEvent::NRPN | 2, 0x1234 & 0x3FFF, 300);
  const BYTE msg[] = {0xF0, 0x41, 0x10, 0x42, 0xF7};
  sysx.InitSysxData(CEvent::SysxData, msg, 5);
  text.InitText(CEvent::Text, "hello");
  lyric.InitText(CEvent::Lyric, "la");
  chord.InitText(CEvent::Chord, "C7");
  bank.Init(CEvent::SysxBank, 0);
  CEvent wheel = Two(CEvent::Wheel | 4, 0x11, 0x22);
  struct Case {
    const char* what;
    CEvent e;
    int channel, keyPlus, velPlus;
    std::vector<DWORD> want;
  };
  // A channel of -1 keeps the event's own channel, and any other value replaces it. Keys that
  // leave 0 to 127 move back by an octave rather than clip: 120 + 10 = 130 becomes 118, and 2 - 5
  // = -3 becomes 9. Velocities clip to 1 to 127, but a stored 0 is left alone, because a note-on
  // with velocity 0 is a note-off and an offset would turn it into a sounding note. Bank 0x4000
  // doesn't fit 14 bits, so just the program is sent.
  std::vector<Case> cases = {
      {"note", Note(1, 60, 100), -1, 0, 0, {Msg(0x91, 60, 100)}},
      {"note on the argument's channel", Note(1, 60, 100), 9, 0, 0, {Msg(0x99, 60, 100)}},
      {"key offset past the top", Note(0, 120, 100), -1, 10, 0, {Msg(0x90, 118, 100)}},
      {"key offset below the bottom", Note(0, 2, 100), -1, -5, 0, {Msg(0x90, 9, 100)}},
      {"velocity 0 stays", Note(0, 60, 0), -1, 0, 50, {Msg(0x90, 60, 0)}},
      {"velocity up to 127", Note(0, 60, 100), -1, 0, 50, {Msg(0x90, 60, 127)}},
      {"velocity down to 1", Note(0, 60, 10), -1, 0, -20, {Msg(0x90, 60, 1)}},
      {"key aftertouch", Two(CEvent::KeyAft | 3, 64, 90), -1, 0, 0, {Msg(0xA3, 64, 90)}},
      {"controller", Two(CEvent::Control | 5, 7, 100), -1, 0, 0, {Msg(0xB5, 7, 100)}},
      {"channel aftertouch", Two(CEvent::ChanAft, 77, 0), 6, 0, 0, {Msg(0xD6, 77)}},
      {"wheel as stored", wheel, -1, 0, 0, {Msg(0xE4, 0x11, 0x22)}},
      {"rpn", rpn, -1, 0, 0, {Msg(0xB2, 101, 0), Msg(0xB2, 100, 0), Msg(0xB2, 6, 64), Msg(0xB2, 38, 0)}},
      {"nrpn", nrpn, -1, 0, 0,
       {Msg(0xB2, 99, 0x1234 >> 7), Msg(0xB2, 98, 0x34), Msg(0xB2, 6, 2), Msg(0xB2, 38, 300 & 127)}},
      {"patch without bank", Patch(0, 5, 0, 0xFFFF), -1, 0, 0, {Msg(0xC0, 5)}},
      {"patch method 0", Patch(0, 5, 0, 130), -1, 0, 0, {Msg(0xB0, 0, 1), Msg(0xB0, 32, 2), Msg(0xC0, 5)}},
      {"patch method 0 bank out of range: the program still goes", Patch(0, 5, 0, 0x4000), -1, 0, 0, {Msg(0xC0, 5)}},
      {"patch with neither", Patch(0, 255, 0, 0xFFFF), -1, 0, 0, {}},
      {"patch method 1", Patch(1, 5, 1, 130), -1, 0, 0, {Msg(0xB1, 0, 2), Msg(0xC1, 5)}},
      {"patch method 2", Patch(1, 5, 2, 300), -1, 0, 0, {Msg(0xB1, 32, 2), Msg(0xC1, 5)}},
      {"patch method 2 small bank", Patch(1, 5, 2, 9), -1, 0, 0, {Msg(0xB1, 32, 9), Msg(0xC1, 5)}},
      {"patch method 3", Patch(1, 5, 3, 2), -1, 0, 0, {Msg(0xC1, 102), Msg(0xC1, 5)}},
      {"patch method 3 capped", Patch(1, 5, 3, 100), -1, 0, 0, {Msg(0xC1, 127), Msg(0xC1, 5)}},
      {"text sends nothing", text, -1, 0, 0, {}},
      {"lyric sends nothing", lyric, -1, 0, 0, {}},
      {"chord sends nothing", chord, -1, 0, 0, {}},
      {"bank reference without a play song", bank, -1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SeqSendEvent(0, c.channel, c.e, c.keyPlus, c.velPlus);
    EXPECT_EQ(Captured(), c.want) << c.what;
  }
  // A bank reference sends the play song's bank to the bank's own port.
  CSeq* song = CSeq::Create();
  CSysxBank* sb = CSysxBank::Create(song, 3);
  ASSERT_NE(sb, nullptr);
  // Three messages in one block: F0 01 F7, F0 02 03 F7, and F0 09 without its closing F7.
  const BYTE two[] = {0xF0, 0x01, 0xF7, 0xF0, 0x02, 0x03, 0xF7, 0xF0, 0x09};
  ASSERT_TRUE(sb->AppendData(two, sizeof two));
  sb->SetPort(0);
  CEvent ref;
  ref.Init(CEvent::SysxBank, 0);
  ref.SetByte(4, 3);
  // Set only after the table has run, since its last case expects a bank reference to send nothing
  // without a play song. It is cleared again before the song is destroyed.
  g_SeqEngine.pPlaySong = song;
  // Byte 4 of the reference picks bank 3. The channel 9 passed here has no effect on sysex bytes.
  SeqSendEvent(5, 9, ref, 0, 0);
  ref.SetByte(4, 4);   // no such bank
  SeqSendEvent(0, -1, ref, 0, 0);
  g_SeqEngine.pPlaySong = nullptr;
  std::vector<FmCapturedMidi> banks = FmCaptureTake();
  ASSERT_EQ(banks.size(), 2u) << "two whole messages; the unfinished third is not sent";
  EXPECT_EQ(banks[0].sysex, std::vector<BYTE>(two, two + 3));
  EXPECT_EQ(banks[1].sysex, std::vector<BYTE>(two + 3, two + 7));
  CSeq::Destroy(song);

  // System-exclusive data goes out whole, at once.
  SeqSendEvent(3, -1, sysx, 0, 0);
  std::vector<FmCapturedMidi> got = FmCaptureTake();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].sysex, std::vector<BYTE>(msg, msg + 5));
}

TEST_F(PortsTest, TrackEventsUseTheTracksPortAndChannel) {
  OpenOnCapture();
  CSeq* song = CSeq::Create();
  ASSERT_NE(song, nullptr);
  CTrack* track = CTrack::Create(song, 0);
  ASSERT_NE(track, nullptr);
  Captured();
  track->m_nPort = 4;   // wraps to port 0
  track->m_nChannel = 7;
  // The track's channel 7 replaces the event's 0, and both offsets apply: key 60 + 2 = 62,
  // velocity 100 - 10 = 90.
  SeqSendTrackEvent(track, Note(0, 60, 100), 2, -10);
  EXPECT_EQ(Captured(), std::vector<DWORD>{Msg(0x97, 62, 90)});
  // With -1 on the track the event's own channel 3 is used, giving status 0x93.
  track->m_nChannel = -1;
  SeqSendTrackEvent(track, Note(3, 60, 100), 0, 0);
  EXPECT_EQ(Captured(), std::vector<DWORD>{Msg(0x93, 60, 100)});
  // An audio track without audio outputs takes nothing.
  track->m_nPort = -1;
  SeqSendTrackEvent(track, Two(CEvent::Control, 7, 100), 0, 0);
  EXPECT_TRUE(Captured().empty());
  CTrack::Delete(track);
  CSeq::Destroy(song);
}

TEST_F(PortsTest, EchoOptionsAndLocalOnPort) {
  OpenOnCapture();
  CMidiEcho echo;
  EXPECT_EQ(echo.m_nMode, CMidiEcho::ModeAuto);
  EXPECT_EQ(echo.m_nExcludedChannel, -1);
  echo.SetLocalOnPort(-1, FALSE);
  // The fallback of 5 tells a stored -1 from a key that was never written.
  EXPECT_EQ(SeqGetOptionInt("LocalOnPort", 5), -1);
  echo.SetLocalOnPort(0, FALSE);
  EXPECT_EQ(CMidiEcho::GetLocalOnPort(), 0);
  EXPECT_EQ(SeqGetOptionInt("LocalOnPort", 5), 0);
  echo.SetPort(3, TRUE);   // wraps to the one port; must not crash
  echo.SetMode(CMidiEcho::ModeOff, TRUE);
  // The port is kept as given, and wrapping happens only when it is used, so 3 reads back as 3
  // even with a single port.
  EXPECT_EQ(echo.m_nPort, 3);
  // GetLocalOnPort is static, so the setting isn't tied to this object, and the test puts it back
  // to -1 before it ends.
  echo.SetLocalOnPort(-1, TRUE);
}

TEST_F(PortsTest, DevicesReportCapabilities) {
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  CMidiOutDevList* outs = SeqGetMidiOutDevices();
  ASSERT_NE(outs, nullptr);
  int capture = -1;
  for (int i = 0; i < outs->GetCount(); i++) {
    CMidiOutDev* d = outs->GetAt(i);
    EXPECT_FALSE(d->IsOpen());
    // MAXPNAMELEN counts the terminating zero, so a name must be strictly shorter.
    EXPECT_LT(std::strlen(d->GetName()), (size_t)MAXPNAMELEN);
    if (std::strcmp(d->GetName(), kMmCaptureName) == 0) capture = i;
    // Names are unique, so that a saved name finds one device.
    for (int j = 0; j < i; j++) EXPECT_STRNE(outs->GetAt(j)->GetName(), d->GetName());
  }
  ASSERT_GE(capture, 0);
  CMidiOutDev* d = outs->GetAt(capture);
  EXPECT_EQ(d->GetDeviceId(), (UINT)FmMidiFindOutDevice(kMmCaptureName));
  EXPECT_FALSE(d->m_bFMSynth);
  EXPECT_EQ(d->m_nFMVoicesAndNotes, 0);
  // Opens the device directly, without making it a port. Sends work only between Open and Close,
  // as the failing send after the close shows.
  ASSERT_TRUE(d->Open());
  EXPECT_TRUE(d->SendMsg3(0x90, 60, 1));
  EXPECT_TRUE(d->Reset());
  d->Close();
  EXPECT_FALSE(d->SendShortMsg(0x90));
  CMidiInDevList* ins = SeqGetMidiInDevices();
  for (int i = 0; i < ins->GetCount(); i++)
    for (int j = 0; j < i; j++) EXPECT_STRNE(ins->GetAt(j)->GetName(), ins->GetAt(i)->GetName());
}

namespace {
// Media commands read the environment and the play song's folder: both are
// put back after each test, whatever it asserted.
class MciPortsTest : public PortsTest {
protected:
  // Copies the old value before setenv, which may invalidate the pointer getenv returned. An unset
  // variable is saved as nullopt, so that TearDown removes it instead of leaving it empty.
  void SetEnv(const char* name, const char* value) {
    const char* old = getenv(name);
    m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value, 1);
  }
  void TearDown() override {
    SeqSetPlaySongFolder("");
    // Goes backwards so that a variable set twice ends with the value it had before the first
    // change.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
    PortsTest::TearDown();
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
}  // namespace

TEST_F(MciPortsTest, MciCommandEventsRunOnlyTheSafeSubset) {
  OpenOnCapture();
  std::string folder = fmtest::MakeTempDir("songdir");
  std::string outside = fmtest::MakeTempDir("outside");
  // Names a subfolder the test never creates, which leaves the play song's folder as the place
  // where cue.wav can be found.
  SetEnv("FRETMORA_MEDIA_DIRS", (folder + "/none").c_str());
  // ALSA's null device plays on any machine, sound card or not.
  SetEnv("FRETMORA_MCI_PCM", "null");
  std::string wav = enginetest::SilentWave();
  fmtest::WriteFile(folder + "/cue.wav", wav);
  // The same file really exists outside the song's folder, so the refused play command fails for
  // its location and not for a missing file.
  fmtest::WriteFile(outside + "/cue.wav", wav);
  SeqSetPlaySongFolder(folder.c_str());

  CEvent play, record, other, escape;
  play.InitText(CEvent::MCIcmd, "play cue.wav");
  record.InitText(CEvent::MCIcmd, "record cue.wav");
  other.InitText(CEvent::MCIcmd, "open new type waveaudio alias x");
  escape.InitText(CEvent::MCIcmd, ("play " + outside + "/cue.wav").c_str());
  // The refused commands go first, while the open count is still 0. The accepted one follows and
  // raises it to 1, which proves that the setup was able to play all along.
  SeqSendEvent(0, -1, record, 0, 0);
  SeqSendEvent(0, -1, other, 0, 0);
  SeqSendEvent(0, -1, escape, 0, 0);
  EXPECT_EQ(FmMciOpenCount(), 0);
  EXPECT_STREQ(record.GetText(), "record cue.wav") << "the song keeps the text";
  EXPECT_TRUE(Captured().empty()) << "an MCI command is no MIDI";
  SeqSendEvent(0, -1, play, 0, 0);
  ASSERT_EQ(FmMciOpenCount(), 1) << "the safe command in the song's folder is forwarded and plays";
  // The engine's close stops what it started.
  SeqClose();
  EXPECT_EQ(FmMciOpenCount(), 0);
}

TEST(MidiOutDev, BestFitCacheIgnoresOnlyChannel10) {
  WORD asked[128] = {}, got[128] = {};
  // Each word is a mask with one bit per channel, bit 0 for channel 1: 0x0201 has bits 0 and 9
  // set. Losing bit 9 still counts as kept, but losing bit 0 doesn't.
  asked[5] = 0x0201;   // channels 1 and 10
  std::memcpy(got, asked, sizeof got);
  EXPECT_TRUE(CMidiOutDev::BestFitKept(asked, got));
  got[5] = 0x0001;     // dropped on channel 10 only
  EXPECT_TRUE(CMidiOutDev::BestFitKept(asked, got));
  got[5] = 0x0200;     // dropped on channel 1
  EXPECT_FALSE(CMidiOutDev::BestFitKept(asked, got));
}

TEST_F(PortsTest, DeviceListsFollowDeviceNumbersAndTheMapperComesFirst) {
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  CMidiOutDevList* outs = SeqGetMidiOutDevices();
  MIDIOUTCAPS caps;
  // The mapper isn't counted by midiOutGetNumDevs. When it exists it takes index 0 and shifts the
  // numbered devices by one, so index 1 holds device 0. The input list has no such entry, and
  // there index and device number agree.
  bool mapper = midiOutGetDevCaps(MIDI_MAPPER, &caps, sizeof caps) == MMSYSERR_NOERROR;
  int first = mapper ? 1 : 0;
  ASSERT_EQ(outs->GetCount(), (int)midiOutGetNumDevs() + first);
  if (mapper) {
    EXPECT_EQ(outs->GetAt(0)->GetDeviceId(), MIDI_MAPPER);
    EXPECT_FALSE(outs->GetAt(0)->m_bCanCache);
    EXPECT_FALSE(outs->GetAt(0)->m_bFMSynth);
  }
  for (int i = first; i < outs->GetCount(); i++) EXPECT_EQ(outs->GetAt(i)->GetDeviceId(), (UINT)(i - first));
  CMidiInDevList* ins = SeqGetMidiInDevices();
  ASSERT_EQ(ins->GetCount(), (int)midiInGetNumDevs());
  for (int i = 0; i < ins->GetCount(); i++) EXPECT_EQ(ins->GetAt(i)->GetDeviceId(), (UINT)i);
}

TEST_F(PortsTest, TheAudioEngineReachesThePortsThroughItsInterface) {
  OpenOnCapture();
  IMidiOutPorts* ports = CAudMidiOutPorts::Get();
  EXPECT_EQ(ports->GetCount(), 1);
  EXPECT_STREQ(ports->GetName(0), kMmCaptureName);
  EXPECT_STREQ(ports->GetName(3), kMmCaptureName);
  char last[260] = "";
  ASSERT_TRUE(SeqAudioGetOutputDescription(1, last, sizeof last));
  EXPECT_STREQ(ports->GetName(-1), last) << "an audio output";
  EXPECT_TRUE(ports->IsOpen(0));
  // IsOpen is about MIDI ports: an audio output has a name here but never reports as open, as -2
  // shows.
  EXPECT_FALSE(ports->IsOpen(-2));
  EXPECT_TRUE(ports->SendShortMsg(0, 0x7F3C90));
  const BYTE msg[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  EXPECT_TRUE(ports->SendSysx(0, msg, sizeof msg));
  std::vector<FmCapturedMidi> got = FmCaptureTake();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].msg, 0x7F3C90u);
  EXPECT_EQ(got[1].sysex.size(), sizeof msg);
  // The same interface pointer is asked again after the ports are gone. It must follow the live
  // port list, so the count drops to 0 and both kinds of send return false.
  SeqRebuildMidiOutPorts();
  EXPECT_EQ(ports->GetCount(), 0);
  EXPECT_FALSE(ports->IsOpen(0));
  EXPECT_FALSE(ports->SendShortMsg(0, 0x7F3C90));
  EXPECT_FALSE(ports->SendSysx(0, msg, sizeof msg));
}
