// What firing actions sends, as it arrives at the capture device of an
// engine opened on the virtual devices: the bytes of notes, controllers and
// system-exclusive messages through a track or a port, and nothing from a
// panel while it is read; MCI command lines, as the engine's media subset
// runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CAction.h"
#include "CSysxBank.h"
#include "CVariable.h"
#include "EngineTestSupport.h"
#include "MmMci.h"
#include "SeqMci.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "SeqTransport.h"
#include "WidgetTestSupport.h"

namespace {
class ActionSend : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    SeqClose();
    fmtest::ClearSettingsDir();
    enginetest::SetOutPorts({"Fretmora Capture", "Fretmora Capture"});
    int r = SeqOpen("Sonadrive", 16, FALSE);
    ASSERT_TRUE(r == 0 || r == 2) << r;
    ASSERT_EQ(SeqGetMidiOutPortCount(), 2);
    // Track 1 plays each event on its own channel.
    song.seq->GetTrack(0)->m_nChannel = -1;
    FmCaptureTake();
  }
  void TearDown() override {
    WidgetTest::TearDown();
    SeqClose();
    SeqSetPlaySongFolder("");
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }
  void SetEnv(const char* name, const char* value) {
    const char* old = getenv(name);
    saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value, 1);
  }
  // A song folder of wave files the media subset plays, on ALSA's null
  // device.
  void MediaFolder(std::initializer_list<const char*> names) {
    std::string folder = fmtest::MakeTempDir("panelmci");
    SetEnv("FRETMORA_MEDIA_DIRS", (folder + "/none").c_str());
    SetEnv("FRETMORA_MCI_PCM", "null");
    std::string wav = enginetest::SilentWave();
    for (const char* n : names) EXPECT_TRUE(fmtest::WriteFile(folder + "/" + n, wav));
    SeqSetPlaySongFolder(folder.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  // A widget whose primary action is the kind with the texts; its value
  // text is the widget's alias.
  CWidget* Sender(DWORD kind, const char* t1, const char* t2, const char* port = nullptr) {
    std::string alias = "Send" + std::to_string(++count);
    CWidget* w = Bound(kind, alias.c_str(), t1, t2, alias.c_str());
    if (port) w->SetPort(port);
    return w;
  }
  // A slider of the range with the alias, whose primary action is the kind
  // with the texts; what was sent before is dropped.
  CWidget* Bound(DWORD kind, const char* alias, const char* t1, const char* t2, const char* t3, int min = 0,
                 int max = 127) {
    CWidget* w = Make(kKindSlider, min, max);
    w->SetAlias(alias);
    EXPECT_EQ(w->GetPrimaryAction().SetAction(kind, t1, t2, t3, 0, 0), 0);
    FmCaptureTake();
    return w;
  }
  static std::vector<FmCapturedMidi> Take(size_t n) {
    FmCaptureWait(n, 2000);
    return FmCaptureTake();
  }
  int count = 0;
};

TEST_F(ActionSend, ANoteAndAControllerArriveOnTheirChannelsWithTheirValues) {
  CWidget* note = Sender(CAction::kNote, "10", "60");
  note->SetValue(100, TRUE, nullptr, 0);
  std::vector<FmCapturedMidi> got = Take(1);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].msg, 0x99u | (60u << 8) | (100u << 16));

  CWidget* cc = Sender(CAction::kController, "3", "7");
  cc->SetValue(90, TRUE, nullptr, 0);
  got = Take(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, 0xB2u | (7u << 8) | (90u << 16));
  // Through a port: the port's device, the action's channel.
  CWidget* direct = Sender(CAction::kController, "16", "10", "1");
  direct->SetValue(5, TRUE, nullptr, 0);
  got = Take(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, 0xBFu | (10u << 8) | (5u << 16));
}

TEST_F(ActionSend, EachKindArrivesAsItsMessagesWithItsFieldsClamped) {
  auto msg = [](DWORD status, DWORD a, DWORD b) { return status | (a << 8) | (b << 16); };
  struct Case {
    DWORD kind;
    const char *t1, *t2;  // the value is the widget's alias: text 3, or text 2 without t2
    int value;
    std::vector<DWORD> sent;
  } cases[] = {
      {CAction::kController, "0", "7", 300, {msg(0xB0, 7, 127)}},
      {CAction::kController, "17", "7", 5, {msg(0xBF, 7, 5)}},
      {CAction::kWheel, "1", nullptr, -8192, {msg(0xE0, 0, 0)}},
      {CAction::kWheel, "1", nullptr, 0, {msg(0xE0, 0, 0x40)}},
      {CAction::kWheel, "1", nullptr, 9000, {msg(0xE0, 0x7F, 0x7F)}},
      {CAction::kRpn, "2", "20000", 20000,
       {msg(0xB1, 101, 0x7F), msg(0xB1, 100, 0x7F), msg(0xB1, 6, 0x7F), msg(0xB1, 38, 0x7F)}},
      {CAction::kNrpn, "2", "130", 129, {msg(0xB1, 99, 1), msg(0xB1, 98, 2), msg(0xB1, 6, 1), msg(0xB1, 38, 1)}},
      {CAction::kKeyAft, "3", "60", 300, {msg(0xA2, 60, 127)}},
      {CAction::kChanAft, "4", nullptr, 50, {msg(0xD3, 50, 0)}},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string alias = "Kind" + std::to_string(++n);
    CWidget* w = Bound(c.kind, alias.c_str(), c.t1, c.t2 ? c.t2 : alias.c_str(), c.t2 ? alias.c_str() : "", -20000, 30000);
    // Moved away first without a pass, when it rests at the value already.
    if (w->GetValue() == c.value) w->SetValue(c.value + 1, FALSE, nullptr, 0);
    FmCaptureTake();
    w->SetValue(c.value, TRUE, nullptr, 0);
    std::vector<FmCapturedMidi> got = Take(c.sent.size());
    std::vector<DWORD> msgs;
    for (const FmCapturedMidi& m : got) msgs.push_back(m.msg);
    EXPECT_EQ(msgs, c.sent) << c.kind << " " << c.value;
  }
}

TEST_F(ActionSend, ASysxPatternSendsItsMessagesWithTheChecksum) {
  CWidget* w = Bound(CAction::kSysxData, "v", "", "$F0 $41 $10 $42 $12 $40 $00 $7F v Checksum_5 $F7 $F0 v $F7", "");
  w->SetValue(1, TRUE, nullptr, 0);
  std::vector<FmCapturedMidi> got = Take(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].sysex, (std::vector<BYTE>{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x01, 0x40, 0xF7}));
  EXPECT_EQ(got[1].sysex, (std::vector<BYTE>{0xF0, 0x01, 0xF7}));
}

TEST_F(ActionSend, ASysxBankActionSendsThePlaySongsBankOfItsNumber) {
  const std::vector<BYTE> bytes = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  CSysxBank* bank = CSysxBank::Create(song.seq, 5);
  ASSERT_NE(bank, nullptr);
  bank->SetPort(1);
  ASSERT_TRUE(bank->AppendData(bytes.data(), (DWORD)bytes.size()));
  ASSERT_TRUE(SeqSetPlaySong(song.seq));
  // The track's channel plays no part in a bank reference; a number past
  // 255 is bank 255, which the song has not.
  song.seq->GetTrack(0)->m_nChannel = 2;
  CWidget* w = Bound(CAction::kSysxBank, "Bank", "", "Bank", "", 0, 1000);
  w->SetValue(5, TRUE, nullptr, 0);
  std::vector<FmCapturedMidi> got = Take(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].sysex, bytes);
  w->SetValue(261, TRUE, nullptr, 0);
  EXPECT_FALSE(FmCaptureWait(1, 200));
  SeqSetPlaySong(nullptr);
}

TEST_F(ActionSend, APanelBeingReadSendsNothingUntilItIsRead) {
  CWidget* w = Sender(CAction::kController, "1", "7");
  w->SetValue(64, TRUE, nullptr, 0);
  Take(1);
  CPanelMemFile body;
  ASSERT_TRUE(panel->Save(&body));
  CPanel copy(&host, song.seq);
  int sends = 0, whileReading = 0;
  CAction::s_onSend = [&](const CAction& a, const CEvent&) {
    ++sends;
    whileReading += a.GetPanel() && a.GetPanel()->IsLoading();
  };
  body.SeekToBegin();
  ASSERT_TRUE(copy.Load(&body, kPanelViewChunk, (DWORD)body.GetLength(), 0));
  CAction::s_onSend = nullptr;
  // What the read queued goes once, in the pass after it, from the panel
  // that was read.
  EXPECT_EQ(whileReading, 0);
  EXPECT_EQ(sends, 1);
  std::vector<FmCapturedMidi> got = Take(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].msg, 0xB0u | (7u << 8) | (64u << 16));
}

TEST_F(ActionSend, MciLinesRunForTheUsersMovesOfAllowedPanelsOnly) {
  MediaFolder({"cue1.wav", "end.wav"});
  // Two lines with an empty one between them: two commands, the value in
  // the first.
  CWidget* w = Bound(CAction::kMci, "Cue", "", "play cue%d.wav\r\n\r\nplay end.wav", "");
  w->SetValue(1, TRUE, nullptr, 0);
  // Both files opened: "cue%d" became the file that is there.
  EXPECT_EQ(FmMciOpenCount(), 2);
  w->SetValue(0, TRUE, nullptr, 0);
  FmMciCloseAll();

  // Input that moves the widget runs no command.
  CWidget* in = Bound(CAction::kController, "Cue", "1", "20", "Cue");
  CEvent cc;
  cc.InitChannel(CEvent::Control, 20, 1);
  cc.SetChannel(0);
  panel->OnMidiEvent(cc);
  ASSERT_EQ(w->GetValue(), 1);
  EXPECT_EQ(FmMciOpenCount(), 0);
  in->SetValue(0, TRUE, nullptr, 0);

  // A pasted widget whose return action is the command: a change of its
  // primary action's channel alias while the widget rests at its minimum
  // builds the command, which waits for the panel's question.
  CWidget* r = Bound(CAction::kController, "Level", "ch", "7", "Level");
  ASSERT_EQ(r->GetReturnAction().SetAction(CAction::kMci, "", "play end.wav", "", 0, 0), 0);
  panel->DeselectAll();
  panel->ToggleSelect(r);
  ASSERT_TRUE(panel->Copy());
  struct Case {
    int answer, playing;
  } cases[] = {{IDNO, 0}, {IDYES, 1}};
  for (const Case& c : cases) {
    FmMciCloseAll();
    CPanel pasted(&host, song.seq);
    ASSERT_TRUE(pasted.Paste());
    ASSERT_EQ(pasted.GetSelected(0)->GetValue(), pasted.GetSelected(0)->GetMinValue());
    CMessageBoxAnswer answer(c.answer);
    AfxClearMessageBoxLog();
    pasted.FindAlias("ch")->SetValue(2, TRUE, nullptr, 0);
    EXPECT_EQ(AfxMessageBoxLog().size(), 1u) << c.answer;
    EXPECT_EQ(FmMciOpenCount(), c.playing) << c.answer;
  }
}
}  // namespace
