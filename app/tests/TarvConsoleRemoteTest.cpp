// Remote control of the track console through the real engine: messages
// played into the loopback cable, whose input is ticked as a control
// source, move the controls bound to them; other devices move nothing; the
// bindings go into the song and come back with it; the dialog binds and
// unbinds.
#include "TarvConsoleTestSupport.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "CConsoleEventObserver.h"
#include "CConsoleRemoteControlDlg.h"
#include "CDialog.h"
#include "CMidiInputMonitor.h"
#include "CSeqBag.h"
#include "CTarvConsoleControl.h"
#include "CTrackStrip.h"
#include "ConsoleBytes.h"
#include "ConsoleKitRes.h"
#include "ConsoleRes.h"
#include "EngineTestSupport.h"
#include "RemoteSources.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "SeqTransport.h"
#include "mme/MmDevices.h"

namespace {

using consoletest::TarvConsoleTest;

// Packs a short message as midiOutShortMsg takes it, with the status in the lowest byte: Msg(0xB0,
// 7, 100) is 0x6407B0.
DWORD Msg(int status, int d1, int d2 = 0) { return (DWORD)status | (DWORD)d1 << 8 | (DWORD)d2 << 16; }

// One call of the observer's applied hook. The tests rely on the order of these entries as much as
// on their values.
struct Applied {
  CTarvConsoleControl* control;
  float value;
};

// A message leaves through m_keys into the cable, comes back as the engine's input, reaches the
// observer and ends as a thread message that moves the control. The hook set in SetUp records that
// last step, so a test sees what was applied and not just what was sent.
class TarvConsoleRemote : public TarvConsoleTest {
protected:
  void SetUp() override {
    TarvConsoleTest::SetUp();
    // The engine is closed while its device settings are rewritten and opened again afterwards, so
    // that it starts with the loopback cable as its input.
    SeqClose();
    enginetest::SetOutPorts({kMmCaptureName});
    enginetest::SetIni("MIDI Input Devices", "0", kMmLoopbackName);
    enginetest::SetIni("MIDI Input Devices", "MaxInPort", "0");
    enginetest::SetIni("Options", "SendLocalOff", "0");
    ASSERT_NE(SeqOpen("Sonadrive", 16, FALSE), SEQOPEN_FAILED);
    ASSERT_TRUE(SeqSetPlaySong(m_seq));
    // The test's keyboard: the sending end of the cable whose receiving end the engine listens to.
    ASSERT_EQ(midiOutOpen(&m_keys, (UINT)FmMidiFindOutDevice(kMmLoopbackName), 0, 0, 0), MMSYSERR_NOERROR);
    SetRemoteSourceNames({kMmLoopbackName});
    // The program's message filter hands thread messages to their objects.
    CConsoleEventObserver& o = CConsoleEventObserver::Get();
    const UINT message = o.GetMessage();
    // Only the two parameters come through this callback, so the message is built anew before it
    // is dispatched. Without this handler posted values would not reach their controls.
    AfxGetApp()->OnThreadMessage(message, [message](WPARAM w, LPARAM l) {
      MSG m{nullptr, message, w, l, 0, {0, 0}};
      CThreadMsg::Dispatch(&m);
    });
    // The hook captures the fixture, so TearDown has to take it off before anything else goes.
    o.SetAppliedHook([this](CTarvConsoleControl* c, float v, int64_t) { m_applied.push_back({c, v}); });
    // The observer is shared by all tests of the process, and the burst test reads its counts, so
    // they start from zero here.
    o.ResetStats();
    // Both tracks are made before the console opens, so that their strips can be looked up right
    // after it.
    Track(1, 0, 0);
    Track(2, 0, 0);
    m_view = Open();
    ASSERT_NE(m_view, nullptr);
    m_volume = Control(1, CTrackStrip::IDC_VOLUME);
    m_sentinel = Control(1, CTrackStrip::IDC_PAN);
    ASSERT_NE(m_volume, nullptr);
    ASSERT_NE(m_sentinel, nullptr);
    // Channel index 15 and controller 10 are kept for the sentinel. A test that bound its own
    // control to them would mix its values with the mark that ends Play.
    Bind(m_sentinel, CBaseConsoleControl::RemoteController, 15, 10);
  }
  void TearDown() override {
    CConsoleEventObserver::Get().SetAppliedHook(nullptr);
    // SetUp may stop at a failed ASSERT before the port is opened, and TearDown runs even then.
    if (m_keys) midiOutClose(m_keys);
    SetRemoteSourceNames({});
    SeqClose();
    TarvConsoleTest::TearDown();
  }
  // The track must have a strip in the open console, since the result of the lookup is used
  // directly. A strip that is no CTrackStrip gives nullptr.
  CTarvConsoleControl* Control(int nTrack, int nId) {
    auto* s = dynamic_cast<CTrackStrip*>(m_view->FindTrackStrip(nTrack)->strip);
    return s ? s->GetControl(nId) : nullptr;
  }
  // The number goes into the property of every kind, so one call serves them all and the kind
  // decides which one counts. The channel is counted from 0. The binding is added last, when the
  // properties are complete.
  static void Bind(CTarvConsoleControl* c, int kind, int channel, int number) {
    c->m_propRemoteType.Set(kind);
    c->m_propChannel.m_nValue = channel;
    c->m_propController.m_nValue = number;
    c->m_propRpn.m_nValue = number;
    c->m_propNrpn.m_nValue = number;
    c->m_propNoteOnKey.m_nValue = number;
    c->m_propNoteOnOffKey.m_nValue = number;
    CConsoleEventObserver::Get().AddBinding(c);
  }
  // Plays the messages, then the sentinel (controller 10 on channel 16),
  // and waits until the sentinel's value arrived: the values applied to
  // the control before it.
  std::vector<float> Play(std::vector<DWORD> msgs, CTarvConsoleControl* c) {
    // Cleared first, so that the sentinel of an earlier call is not taken for this one's.
    m_applied.clear();
    for (DWORD m : msgs) midiOutShortMsg(m_keys, m);
    // The value stays within seven bits and changes from call to call: 1, 2 and so on to 127, then
    // 0.
    midiOutShortMsg(m_keys, Msg(0xBF, 10, ++m_nSentinel % 128));
    std::vector<float> out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      // Values are applied from thread messages, so nothing would ever show up in m_applied
      // without pumping here.
      AfxPumpMessages();
      for (size_t i = 0; i < m_applied.size(); ++i)
        if (m_applied[i].control == m_sentinel) {
          // The cable keeps the order of messages, so whatever the test's messages caused stands
          // before the sentinel. An empty result therefore means that nothing moved, not that the
          // value is still on its way.
          for (size_t k = 0; k < i; ++k)
            if (m_applied[k].control == c) out.push_back(m_applied[k].value);
          return out;
        }
      if (std::chrono::steady_clock::now() > until) {
        // The test fails after five seconds instead of hanging; the empty result lets the caller
        // run on to its own checks.
        ADD_FAILURE() << "the sentinel never arrived";
        return out;
      }
      // Leaves the processor to the engine, which has to carry the messages meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  HMIDIOUT m_keys = nullptr;
  CTarvConsoleView* m_view = nullptr;
  CTarvConsoleControl* m_volume = nullptr;
  CTarvConsoleControl* m_sentinel = nullptr;
  std::vector<Applied> m_applied;
  // Counts on through a test, so that successive plays send different sentinel values.
  int m_nSentinel = 0;
};

TEST_F(TarvConsoleRemote, EachKindOfMessageMovesItsBoundControl) {
  using R = CBaseConsoleControl;
  // Wheel, RPN and NRPN values have 14 bits and are brought to the fader's 0 to 127: 0x40 in the
  // high byte is 8192 and gives 64, and 0x20 is 4096 and gives 32. Note On/Off gives the ends of
  // the range whatever the velocity, so 90 gives 127 and a release of 64 gives 0. An empty expect
  // means the message must move nothing.
  struct Case {
    const char* what;
    int kind, channel, number;
    std::vector<DWORD> msgs;
    std::vector<float> expect;
  } cases[] = {
      {"CC7 = 100 on channel 1", R::RemoteController, 0, 7, {Msg(0xB0, 7, 100)}, {100.0f}},
      {"the same on channel 2", R::RemoteController, 0, 7, {Msg(0xB1, 7, 100)}, {}},
      {"another controller", R::RemoteController, 0, 7, {Msg(0xB0, 8, 100)}, {}},
      {"wheel 7F 7F", R::RemoteWheel, 0, 0, {Msg(0xE0, 0x7F, 0x7F)}, {127.0f}},
      {"wheel 00 40", R::RemoteWheel, 0, 0, {Msg(0xE0, 0x00, 0x40)}, {64.0f}},
      {"RPN 0 = 8192", R::RemoteRpn, 0, 0, {Msg(0xB0, 101, 0), Msg(0xB0, 100, 0), Msg(0xB0, 6, 0x40)}, {64.0f}},
      {"another RPN", R::RemoteRpn, 0, 1, {Msg(0xB0, 101, 0), Msg(0xB0, 100, 0), Msg(0xB0, 6, 0x40)}, {}},
      {"NRPN 5 = 4096", R::RemoteNrpn, 0, 5, {Msg(0xB0, 99, 0), Msg(0xB0, 98, 5), Msg(0xB0, 6, 0x20)}, {32.0f}},
      {"Note On/Off: on", R::RemoteNoteOnOff, 0, 60, {Msg(0x90, 60, 90)}, {127.0f}},
      {"Note On/Off: 0x80", R::RemoteNoteOnOff, 0, 60, {Msg(0x80, 60, 64)}, {0.0f}},
      {"Note On/Off: 0x90 velocity 0", R::RemoteNoteOnOff, 0, 60, {Msg(0x90, 60, 0)}, {0.0f}},
      {"Note On/Off: another key", R::RemoteNoteOnOff, 0, 60, {Msg(0x90, 61, 90)}, {}},
  };
  for (const Case& c : cases) {
    // The same fader is bound again for each case. Removing it first keeps it in the list once and
    // ends the previous case's binding.
    CConsoleEventObserver::Get().RemoveBinding(m_volume);
    Bind(m_volume, c.kind, c.channel, c.number);
    EXPECT_EQ(Play(c.msgs, m_volume), c.expect) << c.what;
  }
  // The last case applies nothing, so this is the 0 from the Note On with velocity 0 before it.
  EXPECT_FLOAT_EQ(m_volume->GetValue(), 0.0f);   // the last value moved the fader
  // The move went on into the song, not just to the widget on the screen.
  EXPECT_EQ(m_seq->GetTrack(1)->m_nVolume, 0);
}

TEST_F(TarvConsoleRemote, ANoteOnToggleGivesTheLowEndFirstAndNoteOffsChangeNothing) {
  CTarvConsoleControl* mute = Control(1, CTrackStrip::IDC_MUTE);
  Bind(mute, CBaseConsoleControl::RemoteNoteOn, 0, 60);
  std::vector<float> got;
  // Each message is played by itself, because values waiting together may be merged into the last.
  // The first Note On gives 0, the next 1 and the third 0 again; the 0x80 and the 0x90 with
  // velocity 0 in between are releases and neither give a value nor turn the toggle.
  for (DWORD m : {Msg(0x90, 60, 100), Msg(0x80, 60, 0), Msg(0x90, 60, 100), Msg(0x90, 60, 0), Msg(0x90, 60, 1)})
    for (float v : Play({m}, mute)) got.push_back(v);
  EXPECT_EQ(got, (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

TEST_F(TarvConsoleRemote, TwoControlsOnOneMessageBothMoveTheLatestBoundFirst) {
  CTarvConsoleControl* other = Control(2, CTrackStrip::IDC_VOLUME);
  // Bound before the other fader and so applied after it: a new binding goes to the head of the
  // list, and the list is walked from there.
  Bind(m_volume, CBaseConsoleControl::RemoteController, 0, 7);
  Bind(other, CBaseConsoleControl::RemoteController, 0, 7);
  Play({Msg(0xB0, 7, 33)}, m_volume);
  // The two faders and the sentinel that ended Play.
  ASSERT_GE(m_applied.size(), 3u);
  EXPECT_EQ(m_applied[0].control, other);
  EXPECT_EQ(m_applied[1].control, m_volume);
  EXPECT_EQ(m_seq->GetTrack(1)->m_nVolume, 33);
  EXPECT_EQ(m_seq->GetTrack(2)->m_nVolume, 33);
}

TEST_F(TarvConsoleRemote, ADeviceThatIsNoSourceMovesNothing) {
  Bind(m_volume, CBaseConsoleControl::RemoteController, 0, 7);
  // Straight into the monitor with the loopback's id, then as no device.
  const int loop = FmMidiFindInDevice(kMmLoopbackName);
  // The cable stays open and connected; only its name leaves the list of sources.
  SetRemoteSourceNames({"No Such Keyboard"});
  CMidiInputMonitor::Deliver(Msg(0xB0, 7, 20), loop);
  SetRemoteSourceNames({kMmLoopbackName});
  CMidiInputMonitor::Deliver(Msg(0xB0, 7, 21), CMidiInputMonitor::NoDevice);
  // The loopback is a source again by now, so the 20 was turned away when it was delivered and not
  // when the messages were pumped. The sentinel needs that name too, or Play would run into its
  // time limit.
  EXPECT_TRUE(Play({}, m_volume).empty());
  CMidiInputMonitor::Deliver(Msg(0xB0, 7, 22), loop);
  // The same message from an accepted source does arrive, which shows that the binding was in
  // order all along.
  EXPECT_EQ(Play({}, m_volume), (std::vector<float>{22.0f}));
}

TEST_F(TarvConsoleRemote, ABurstMovesEachControlOnceWithItsLastValue) {
  Bind(m_volume, CBaseConsoleControl::RemoteController, 0, 7);
  std::vector<DWORD> burst;
  // A hundred different values, so that the last one applied tells whether the newest won.
  for (int v = 1; v <= 100; ++v) burst.push_back(Msg(0xB0, 7, v));
  std::vector<float> got = Play(burst, m_volume);
  ASSERT_FALSE(got.empty());
  // How many steps are applied depends on timing and is left open. Fixed are only that the last
  // value arrives and that there are fewer steps than messages.
  EXPECT_EQ(got.back(), 100.0f);
  EXPECT_LT(got.size(), 100u) << "the burst was applied message by message";
  // Merging is counted apart from dropping: a merged value was replaced by a newer one for the
  // same control, and no message may be lost outright.
  EXPECT_GT(CConsoleEventObserver::Get().GetStats().coalesced, 0);
  EXPECT_EQ(CConsoleEventObserver::Get().GetStats().dropped, 0);
}

TEST_F(TarvConsoleRemote, DuringFaderRecordingOnlyAMatchingMessageOpensASegment) {
  Bind(m_volume, CBaseConsoleControl::RemoteController, 0, 7);
  // Recording is begun for the document first and then switched on in this view; the check below
  // makes sure both took effect before any message is played.
  ASSERT_TRUE(CTarvConsoleView::BeginFaderRecording(m_doc));
  m_view->SetFaderRecord(TRUE);
  ASSERT_TRUE(m_view->IsFaderRecording());
  // A note and a neighbouring controller on the bound channel both reach the observer but match no
  // binding of the fader.
  Play({Msg(0x90, 60, 100), Msg(0x80, 60, 0), Msg(0xB0, 8, 5)}, m_volume);
  EXPECT_FALSE(m_volume->m_bRecording);
  Play({Msg(0xB0, 7, 50)}, m_volume);
  // No grab with the mouse was needed: the first matching value opened the segment by itself.
  EXPECT_TRUE(m_volume->m_bRecording);
  CTarvConsoleView::EndFaderRecording(TRUE);
}

TEST_F(TarvConsoleRemote, ClosingTheLastConsoleUnbindsItsControlsAndStopsListening) {
  Bind(m_volume, CBaseConsoleControl::RemoteController, 0, 7);
  CConsoleEventObserver& o = CConsoleEventObserver::Get();
  // Others may be listening to the monitor as well, so the test compares with this count instead
  // of expecting zero.
  const int observers = CMidiInputMonitor::GetObserverCount();
  EXPECT_EQ(o.GetConsoleCount(), 1);
  // The view added itself when it opened, and a second entry for the same view is refused.
  EXPECT_FALSE(o.AddConsole(m_view));
  m_view->GetParentFrame()->DestroyWindow();
  AfxPumpMessages();
  EXPECT_EQ(o.GetConsoleCount(), 0);
  EXPECT_TRUE(o.GetBindings().empty());
  EXPECT_EQ(CMidiInputMonitor::GetObserverCount(), observers - 1);
  // Closing already took the view out, so there is nothing left to remove.
  EXPECT_FALSE(o.RemoveConsole(m_view));
  m_view = nullptr;
}

// ---- the bindings in the song

TEST_F(TarvConsoleRemote, BindingsGoIntoTheSongAndComeBackClampedWithMissingControlsSkipped) {
  CTarvConsoleControl* other = Control(2, CTrackStrip::IDC_VOLUME);
  Bind(m_volume, CBaseConsoleControl::RemoteController, 3, 7);
  Bind(other, CBaseConsoleControl::RemoteNoteOnOff, 2, 64);
  // Writes the chunks while the console stays open, so the controls can be bound again from the
  // block further down.
  m_view->SaveConsoleChunks();
  CSeqBag* bag = nullptr;
  ASSERT_TRUE(m_seq->m_Bags.Find(CTarvConsoleView::kRemoteBag, &bag));
  // The head has 20 bytes, a count of 4 and 16 fixed ones, and each record has 120, which makes
  // 380 for three bindings.
  ASSERT_EQ(bag->nSize, 20u + 3 * 120u);   // the sentinel, other, volume: newest first
  const BYTE* p = bag->pData;
  auto at = [&](size_t off) { return consolebytes::GetInt(p + off); };
  EXPECT_EQ(at(0), 3);
  EXPECT_EQ(std::vector<BYTE>(p + 4, p + 20),
            (std::vector<BYTE>{0xA0, 0x37, 0x45, 0x2E, 0x1D, 0xBF, 0xD1, 0x11, 0x91, 0x34, 0x00, 0x60, 0x08, 0x17, 0xCD, 0xCA}));
  // Within a record the kind stands at offset 0, the channel at 96, the track number at 108 and
  // the control's id at 116. The next record starts 120 bytes on.
  const size_t r0 = 20;   // other: track 2's volume
  EXPECT_EQ(at(r0), CBaseConsoleControl::RemoteNoteOnOff);
  EXPECT_EQ(at(r0 + 20), 64);
  EXPECT_EQ(at(r0 + 96), 2);
  EXPECT_EQ(at(r0 + 108), 2);
  EXPECT_EQ(at(r0 + 112), 0);
  EXPECT_EQ(at(r0 + 116), CTrackStrip::IDC_VOLUME);
  EXPECT_EQ(at(r0 + 120 + 108), 1);   // then track 1's volume
  // The three records start at 20, 140 and 260; the listed fields are written as 0 in each of
  // them.
  for (size_t r : {20u, 140u, 260u})
    for (size_t off : {4u, 16u, 28u, 44u, 60u, 76u, 92u}) EXPECT_EQ(at(r + off), 0) << r << "+" << off;

  // Damage the copy: the volume's controller 300 within 0..500, channel 40;
  // a fourth record names a control that does not exist.
  std::vector<BYTE> bytes(p, p + bag->nSize);
  const size_t r2 = 20 + 120;   // the volume's record
  // 300 would fit the range stored beside it, -5 to 500. It must still come back as 119, because
  // loading keeps the control's own range and limits the value to that.
  consolebytes::PutInt(bytes.data() + r2 + 32, 300);
  consolebytes::PutInt(bytes.data() + r2 + 36, -5);
  consolebytes::PutInt(bytes.data() + r2 + 40, 500);
  consolebytes::PutInt(bytes.data() + r2 + 96, 40);
  bytes.resize(bytes.size() + 120);
  // The iterators are taken after the resize, which may have moved the bytes. The copy is a full
  // valid record, so the unknown id set next is the one reason to skip it.
  std::copy(bytes.begin() + r2, bytes.begin() + r2 + 120, bytes.end() - 120);
  consolebytes::PutInt(bytes.data() + bytes.size() - 120 + 116, 9999);
  // The count has to include the added record, or the loader would stop before reaching it.
  consolebytes::PutInt(bytes.data(), 4);
  bytes.resize(bytes.size() + 7);   // and a tail of no whole record

  CConsoleEventObserver& o = CConsoleEventObserver::Get();
  // The list is emptied so that what is found in it afterwards can only come from the block.
  for (CTarvConsoleControl* c : {m_volume, other, m_sentinel}) o.RemoveBinding(c);
  for (CTarvConsoleControl* c : {m_volume, other}) {
    // The kind is wiped to show that loading restores it.
    c->m_propRemoteType.Set(0);
    c->m_propController.SetRange(0, 119);
  }
  // Four records are read and three bind. The one with id 9999 is passed over without ending the
  // load, and the seven bytes at the end are ignored.
  EXPECT_EQ(o.LoadBindings(m_view, bytes.data(), (UINT)bytes.size()), 3);
  // Records bind in order, each at the head: the list is the reverse.
  EXPECT_EQ(o.GetBindings(), (std::vector<CTarvConsoleControl*>{m_sentinel, m_volume, other}));
  EXPECT_EQ(m_volume->m_propController.m_nValue, 119);
  EXPECT_EQ(m_volume->m_propController.m_nMin, 0);
  EXPECT_EQ(m_volume->m_propController.m_nMax, 119);
  // 40 is limited to 15, the highest channel index.
  EXPECT_EQ(m_volume->m_propChannel.m_nValue, 15);
  EXPECT_EQ(other->m_propRemoteType.GetInt(), CBaseConsoleControl::RemoteNoteOnOff);
  EXPECT_EQ(other->m_propNoteOnOffKey.m_nValue, 64);
  // A block of count 0, or shorter than its head, binds nothing.
  for (CTarvConsoleControl* c : {m_volume, other, m_sentinel}) o.RemoveBinding(c);
  consolebytes::PutInt(bytes.data(), 0);
  EXPECT_EQ(o.LoadBindings(m_view, bytes.data(), (UINT)bytes.size()), 0);
  // One byte short of the 20-byte head.
  EXPECT_EQ(o.LoadBindings(m_view, bytes.data(), 19), 0);
  EXPECT_TRUE(o.GetBindings().empty());
}

TEST_F(TarvConsoleRemote, AReopenedConsoleTakesItsBindingsFromTheSong) {
  Bind(m_volume, CBaseConsoleControl::RemoteController, 0, 7);
  m_view->GetParentFrame()->DestroyWindow();   // closing writes the chunks
  AfxPumpMessages();
  m_view = Open();
  ASSERT_NE(m_view, nullptr);
  // The controls of the closed console are gone, so both pointers are fetched anew. Play would
  // otherwise wait for a sentinel that can no longer match.
  m_volume = Control(1, CTrackStrip::IDC_VOLUME);
  m_sentinel = Control(1, CTrackStrip::IDC_PAN);
  // The fader and the sentinel, although the test did not bind either after reopening.
  EXPECT_EQ(CConsoleEventObserver::Get().GetBindings().size(), 2u);
  EXPECT_EQ(Play({Msg(0xB0, 7, 77)}, m_volume), (std::vector<float>{77.0f}));
}

// ---- the dialog

TEST_F(TarvConsoleRemote, TheDialogBindsOnOkTicksTheSourcesAndUnbindsWithNone) {
  // The grab makes this fader the control the command applies to, and it must come before the
  // command's state is asked for. The release at the end of the test matches it.
  m_view->OnControlGrab(m_volume);   // the control the command acts on
  {
    CCmdUI ui;
    ui.m_nID = ID_CONSOLE_REMOTE_CONTROL;
    ASSERT_TRUE(ui.DoUpdate(m_view, TRUE));
    EXPECT_TRUE(ui.m_bEnabled);
  }
  // Emptied so that the name found afterwards can only come from the tick in the dialog.
  SetRemoteSourceNames({});
  std::vector<std::string> listed;
  // The hook stands in for the user while the dialog is up. The cast relies on the command opening
  // no other dialog.
  CDialog::SetModalHook([&](CDialog* d) {
    auto* dlg = static_cast<CConsoleRemoteControlDlg*>(d);
    CString caption;
    dlg->GetWindowText(caption);
    EXPECT_STREQ(caption.GetString(), "Remote Control");
    EXPECT_FALSE(dlg->GetDlgItem(IDC_REMOTE_CHANNEL)->IsWindowEnabled());   // None: no channel
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REMOTE_CONTROLLER, BN_CLICKED), 0);
    EXPECT_TRUE(dlg->GetDlgItem(IDC_REMOTE_CONTROLLER_NUMBER)->IsWindowEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(IDC_REMOTE_RPN_NUMBER)->IsWindowEnabled());
    EXPECT_TRUE(dlg->GetDlgItem(IDC_REMOTE_CHANNEL)->IsWindowEnabled());
    dlg->SetDlgItemText(IDC_REMOTE_CONTROLLER_NUMBER, "11");
    // The list starts at channel 1, so entry 4 is channel 5, which the message with status 0xB4
    // below must match.
    dlg->m_channel.SetCurSel(4);
    for (int i = 0; i < dlg->m_sources.GetCount(); ++i) {
      CString name;
      dlg->m_sources.GetText(i, name);
      listed.push_back(name.GetString());
      if (name == kMmLoopbackName) dlg->m_sources.SetCheck(i, CCheckListBox::Checked);
    }
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  // Cleared so that the check after the dialog shows that OK marks the document as changed.
  m_doc->SetModifiedFlag(FALSE);
  // SendMessage returns only when the dialog has closed, so the results can be read at once.
  m_view->SendMessage(WM_COMMAND, ID_CONSOLE_REMOTE_CONTROL, 0);
  // Taken off because it refers to locals of this test.
  CDialog::SetModalHook(nullptr);
  EXPECT_NE(std::find(listed.begin(), listed.end(), kMmLoopbackName), listed.end());
  EXPECT_EQ(GetRemoteSourceNames(), (std::vector<std::string>{kMmLoopbackName}));
  EXPECT_TRUE(CConsoleEventObserver::Get().IsBound(m_volume));
  EXPECT_EQ(m_volume->m_propController.m_nValue, 11);
  EXPECT_EQ(m_volume->m_propChannel.m_nValue, 4);
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_EQ(Play({Msg(0xB4, 11, 90)}, m_volume), (std::vector<float>{90.0f}));

  // Cancel leaves the bindings; OK with None unbinds.
  for (int answer : {IDCANCEL, IDOK}) {
    CDialog::SetModalHook([answer](CDialog* d) {
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REMOTE_NONE, BN_CLICKED), 0);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    });
    EXPECT_EQ(m_view->RunRemoteControl(m_volume), answer);
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(CConsoleEventObserver::Get().IsBound(m_volume), answer == IDCANCEL) << answer;
  }
  m_view->OnControlRelease(m_volume);
}

}  // namespace
