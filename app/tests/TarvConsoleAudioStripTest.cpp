// The track console's audio track strips and aux strips over the engine's
// test driver, whose aux buses (their count and loop flags) the cases shape:
// what the strips build, what a move sends to the engine (the driver logs
// each controller it is handed), the chase of the track's and the
// automation track's controllers, snapshots, and the aux container's
// tiling and names.
#include "TarvConsoleTestSupport.h"

#include <cmath>
#include <functional>
#include <cstdlib>
#include <string>

#include "AudGainLaws.h"
#include "CAudioTrackStrip.h"
#include "CAuxStrip.h"
#include "CSeqBag.h"
#include "CWinApp.h"
#include "DocHints.h"
#include "EngineTestSupport.h"
#include "FxTestLog.h"
#include "IFxFactory.h"
#include "SeqEngine.h"
#include "StripSections.h"

using namespace consoletest;

namespace {

using Bytes = std::vector<BYTE>;

// Most cases run in the same order: open the engine, add tracks and controllers, open the console,
// then drive a strip and read the driver's log. The buses and archive flags have to be in place
// before the console opens, because the tests check what the strips were built with.
class TarvConsoleAudioStrip : public TarvConsoleTest {
protected:
  // The base class tears down first, while the engine is still open, and the engine is closed
  // after it. The environment variables and the static tiling flag outlive a test object, so they
  // are put back here; otherwise one case's bus count or send layout would reach the next.
  void TearDown() override {
    TarvConsoleTest::TearDown();
    if (m_bSeq) SeqClose();
    unsetenv("FM_FXTEST_LOOPS");
    unsetenv("FM_FXTEST_LOOP_FLAGS");
    CAudioTrackStrip::s_bTileAuxSends = TRUE;
  }
  // The engine on the test driver with that many aux buses of those loop
  // flags ("" keeps the driver's own), and a new song document made with it.
  void OpenDriver(int nLoops, const char* pszFlags = "") {
    // Both variables are set before SeqOpen, so the driver that it opens can find them. Any engine
    // still open is closed first, so that the new bus count and flags apply.
    setenv("FM_FXTEST_LOOPS", std::to_string(nLoops).c_str(), 1);
    setenv("FM_FXTEST_LOOP_FLAGS", pszFlags, 1);
    SeqClose();
    enginetest::SetOutPorts({});
    const int r = SeqOpen("FmFxTestDriver", 16, FALSE);
    // A fatal assertion in a helper leaves only that helper, not the test that called it. That is
    // why the cases wrap these calls in ASSERT_NO_FATAL_FAILURE; without it they would run on with
    // a null document or no driver log.
    ASSERT_TRUE(r == 0 || r == 2) << r;
    // Set only once the engine is open, so that a failed open does not make TearDown close it.
    m_bSeq = true;
    ASSERT_NE(nullptr, FxTestDriverLog());
    NewSong();
  }
  void NewSong() {
    // The cast also gives null when no document was made, so the one assertion below covers a
    // failed open and a document of another type.
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_seq = m_doc->GetSeq();
    ASSERT_NE(nullptr, m_seq->m_pAudDoc);
  }
  // An audio track on the last audio output.
  CTrack* AudioTrack(int n, int channel = -1) {
    // Audio outputs have negative port numbers: with n outputs they run from -n for the first to
    // -1 for the last. The channel stays -1 unless a case passes one; the cases that check volume
    // messages or snapshots pass 0, so that the expected status byte is known.
    CTrack* t = nullptr;
    m_seq->FindOrCreateTrack(n, &t, TRUE);
    t->SetPort(-1);
    t->m_nChannel = channel;
    return t;
  }
  // Two aux buses, audio track 1 and the console: its strip.
  void OpenStrip(CAudioTrackStrip** ppStrip) {
    ASSERT_NO_FATAL_FAILURE(OpenDriver(2));
    AudioTrack(1);
    CTarvConsoleView* v = Open();
    ASSERT_NE(nullptr, v);
    *ppStrip = AudioStrip(v, 1);
    ASSERT_NE(nullptr, *ppStrip);
  }
  // Null means either that the console has no strip for the track or that its strip is of another
  // class, so callers assert on the result before they use it.
  static CAudioTrackStrip* AudioStrip(CTarvConsoleView* v, int nTrack) {
    CTarvConsoleView::SStripInfo* info = v->FindTrackStrip(nTrack);
    return info ? dynamic_cast<CAudioTrackStrip*>(info->strip) : nullptr;
  }
  // The controllers the driver was handed since the last call, as
  // (port, message).
  static std::vector<std::pair<int, DWORD>> Sent() {
    // Reading empties the log. Cases therefore call this once and drop the result just before the
    // move they test, so that messages from opening the console or from moving the now time are
    // not counted. Without a driver log the result is empty.
    std::vector<std::pair<int, DWORD>> out;
    CFxTestLog* log = FxTestDriverLog();
    if (!log) return out;
    for (const CFxTestLog::Controller& c : log->controllers) out.emplace_back(c.nPort, c.dwMsg);
    log->controllers.clear();
    return out;
  }
  // Packs a MIDI control change as status, controller and value from the low byte up. Cc(0, 7,
  // 103) is 0xB0 | 0x0700 | 0x670000 = 0x6707B0. The channel must be 0 to 15, as it shares a byte
  // with the status.
  static DWORD Cc(int channel, int controller, int value) {
    return (DWORD)(0xB0 | channel) | ((DWORD)controller << 8) | ((DWORD)value << 16);
  }
  // Gives the rectangle in the parent's client coordinates, so that positions compare without
  // regard to where the frame stands on the screen.
  static CRect ChildRect(CWnd& parent, CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
  }
  static HWND Focus() { return CWnd::GetFocus() ? CWnd::GetFocus()->m_hWnd : nullptr; }
  // Sets the song's time and then tells the views, since SetNow alone is not followed here by a
  // hint. The pump lets posted messages run before the case goes on. The hint 10 case calls SetNow
  // by itself, so that no time hint precedes the one it tests.
  void MoveNow(LONG t) {
    m_seq->SetNow(t);
    m_doc->NotifyViews(nullptr, HINT_NOW_TIME, t);
    AfxPumpMessages();
  }
  void SetBag(const char* name, const Bytes& bytes) {
    CSeqBag* bag = m_seq->m_Bags.FindOrAdd(name);
    ASSERT_NE(nullptr, bag);
    ASSERT_TRUE(bag->SetData(bytes.data(), (DWORD)bytes.size()));
  }

  // Whether this test opened the engine and TearDown has to close it.
  bool m_bSeq = false;
};

}  // namespace

// ---- building

TEST_F(TarvConsoleAudioStrip, SixSendsTileFourAndTwoOrStandInOneColumn) {
  // Six sends at four to a column fill one column and start a second, so tiling gives 2 columns by
  // 4 rows. With tiling off they stand as 1 by 6.
  struct Case {
    int key;   // "TileConsoleAuxSends"
    int columns, rows;
  } cases[] = {{1, 2, 4}, {0, 1, 6}};
  ASSERT_NO_FATAL_FAILURE(OpenDriver(6));
  AudioTrack(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The key is written before the console opens, and each case opens a console of its own, so
    // the layout checked is the one built under that key.
    AfxGetApp()->WriteProfileInt("Console View", "TileConsoleAuxSends", c.key);
    CTarvConsoleView* v = Open();
    ASSERT_NE(nullptr, v);
    CAudioTrackStrip* s = AudioStrip(v, 1);
    ASSERT_NE(nullptr, s);
    ASSERT_EQ(6, s->GetSendCount());
    EXPECT_EQ(c.columns, s->GetSendColumns());
    EXPECT_EQ(c.rows, s->GetSendRows());
    // Where the knobs stand: a column per four sends, the fifth beside the first.
    std::vector<CRect> knobs;
    for (int i = 0; i < 6; ++i) knobs.push_back(ChildRect(*s, s->GetSend(i)->m_knob));
    CRect section;
    s->GetSend(0)->m_pSection->GetRect(&section);
    EXPECT_EQ(knobs[0].left, knobs[3].left);
    // Knobs are compared by whole section heights: the fourth stands three sections below the
    // first. This holds in both layouts, as the first four sends share a column either way.
    EXPECT_EQ(knobs[0].top + 3 * section.Height(), knobs[3].top);
    if (c.columns == 2) {
      EXPECT_EQ(knobs[0].top, knobs[4].top);
      EXPECT_EQ(knobs[0].left + section.Width(), knobs[4].left);
      // The strip has to widen for the second column: at least two sections and 4 pixels more.
      EXPECT_GE(s->GetStripRect()->Width(), 2 * section.Width() + 4);
    } else {
      EXPECT_EQ(knobs[0].left, knobs[5].left);
      EXPECT_EQ(knobs[0].top + 5 * section.Height(), knobs[5].top);
    }
    // Every send has its switch, reading the track's routing.
    for (int i = 0; i < 6; ++i) EXPECT_NE(nullptr, s->GetSend(i)->m_button.m_hWnd) << i;
    // The frame is destroyed and its messages pumped before the next round, so that Open starts
    // without the console built under the previous key.
    v->GetParentFrame()->DestroyWindow();
    AfxPumpMessages();
  }
}

TEST_F(TarvConsoleAudioStrip, ABusWithoutSendSwitchesGetsAKnobAloneAndTabGoesKnobToKnob) {
  // The middle bus differs from its neighbours only by bit 0x40 (0x47 = 7 + 0x40), so the missing
  // switch can come only from that bit.
  ASSERT_NO_FATAL_FAILURE(OpenDriver(3, "7,0x47,7"));
  AudioTrack(1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  ASSERT_EQ(3, s->GetSendCount());
  EXPECT_NE(nullptr, s->GetSend(0)->m_button.m_hWnd);
  EXPECT_EQ(nullptr, s->GetSend(1)->m_button.m_hWnd);
  EXPECT_FALSE(s->GetSend(1)->m_bWantButton);
  // Control ids count sends from 1 while GetSend counts from 0: IDC_SEND_ENABLE + 2 is the switch
  // of GetSend(1). The lookup gives null for a switch that was not made, and the focus walk below
  // has to step over that gap.
  EXPECT_EQ(nullptr, s->GetControl(CAudioTrackStrip::IDC_SEND_ENABLE + 2));
  // Knob 1, its switch, knob 2, knob 3.
  s->GetSend(0)->m_knob.SetFocus();
  EXPECT_TRUE(s->FocusNextControl(CAudioTrackStrip::IDC_SEND_LEVEL + 1));
  EXPECT_EQ(s->GetSend(0)->m_button.m_hWnd, Focus());
  EXPECT_TRUE(s->FocusNextControl(CAudioTrackStrip::IDC_SEND_ENABLE + 1));
  EXPECT_EQ(s->GetSend(1)->m_knob.m_hWnd, Focus());
  EXPECT_TRUE(s->FocusNextControl(CAudioTrackStrip::IDC_SEND_LEVEL + 2));
  EXPECT_EQ(s->GetSend(2)->m_knob.m_hWnd, Focus());
  // And back from mute to the last send's switch.
  EXPECT_TRUE(s->FocusPrevControl(CTrackStrip::IDC_MUTE));
  EXPECT_EQ(s->GetSend(2)->m_button.m_hWnd, Focus());
}

// The send's index travels as the MIDI channel, which has 16 values. An index of 16 would be lost
// in the status byte, because 0xB0 already has bit 0x10 set, and the message would look like send
// 0's.
TEST_F(TarvConsoleAudioStrip, MoreThanSixteenBusesShowSixteenSendsWhoseIdsAndChannelsStayApart) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(20));
  AudioTrack(1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  ASSERT_EQ(16, s->GetSendCount());
  EXPECT_EQ(20, v->GetAuxContainer()->GetAuxCount()) << "the buses keep their own strips";
  CAudioTrackStrip::CAuxSendCluster* last = s->GetSend(15);
  // With sends counted from 1, the knobs take ids 503 to 518 and the switches 519 to 534. The two
  // ranges touch without overlapping, so 518 must find the last knob, 519 the first switch, and
  // 535 nothing.
  EXPECT_EQ(518, last->m_knob.m_nId);
  EXPECT_EQ(534, last->m_button.m_nId);
  EXPECT_EQ(15, last->m_knob.m_nRecordSubIndex);
  EXPECT_EQ(&last->m_knob, s->GetControl(518));
  EXPECT_EQ(&last->m_button, s->GetControl(534));
  EXPECT_EQ(&s->GetSend(0)->m_button, s->GetControl(519));
  EXPECT_EQ(nullptr, s->GetControl(535));
  // Send 16 goes out on channel 15 with the controller's status.
  MoveNow(10);
  // Drops what opening the console and moving the time sent, so that the count of one below
  // belongs to the send level alone.
  Sent();
  s->SetSendLevel(77.0f, 15, 1, nullptr, TRUE);
  const std::vector<std::pair<int, DWORD>> sent = Sent();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(Cc(15, 91, 77), sent[0].second);
}

TEST_F(TarvConsoleAudioStrip, WithoutAnEffectFactoryThereAreNoSendsAndTabGoesFromTheBinToMute) {
  // The shipped virtual device offers no effect factory.
  SeqClose();
  enginetest::SetOutPorts({});
  // The bus count is written before the device is opened, so that it can take effect at the open.
  WritePrivateProfileString("Wave", "NumAuxBusses", "0", "Sonadrive.INI");
  const int r = SeqOpen("Sonadrive", 16, FALSE);
  ASSERT_TRUE(r == 0 || r == 2) << r;
  m_bSeq = true;
  ASSERT_NO_FATAL_FAILURE(NewSong());
  IFxFactory* fx = nullptr;
  // The case means something only without aux buses, so a device that still offers some skips it.
  // The tests run left to right, so fx is used only once it is known not to be null.
  if (AudGetFxFactory(&fx) && fx && fx->GetFxLoopCount() > 0) GTEST_SKIP() << "the device has aux buses";
  AudioTrack(1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(0, s->GetSendCount());
  // With no sends between them, the effects bin and the mute button are direct neighbours in the
  // tab order, in both directions.
  EXPECT_TRUE(s->FocusNextControl(CTrackStrip::IDC_EFFECTS));
  EXPECT_EQ(s->GetMuteButton().m_hWnd, Focus());
  EXPECT_TRUE(s->FocusPrevControl(CTrackStrip::IDC_MUTE));
  EXPECT_EQ(s->GetEffectsBin().m_hWnd, Focus());
}

TEST_F(TarvConsoleAudioStrip, AnArchivedTracksMuteReadsAAndIgnoresRemoteControl) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(2));
  CTrack* t = AudioTrack(1);
  // Set before the console opens, so the strip is built for a track that is already archived.
  t->m_bArchive = TRUE;
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  CString text;
  s->GetMuteButton().GetWindowText(text);
  EXPECT_EQ(CString("A"), text);
  EXPECT_FALSE(s->GetMuteButton().IsWindowEnabled());
  // A remote-control value reaches the button but not the track.
  s->GetMuteButton().SetValue(0.0f, 1);
  // The command goes straight to the strip. A disabled button does not hold back a message sent to
  // its parent, so the handler itself has to leave an archived track's mute alone.
  s->SendMessage(WM_COMMAND, MAKEWPARAM(CTrackStrip::IDC_MUTE, 0x8000), (LPARAM)s->GetMuteButton().m_hWnd);
  EXPECT_FALSE(t->m_bMute);
}

TEST_F(TarvConsoleAudioStrip, TheVolumeScaleHasNineMarkingsFromMinusInfinity) {
  CAudioTrackStrip* s = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenStrip(&s));
  CMFC_Fader2& f = s->GetVolumeControl();
  ASSERT_EQ(9, f.GetMarkingCount());
  EXPECT_EQ(CString("dB"), f.GetMarkingsCaption());
  // The label is a minus sign and the infinity sign in UTF-8, written as bytes so that it does not
  // depend on the source file's encoding.
  EXPECT_EQ(CString("-\xE2\x88\x9E"), f.GetMarking(0)->strLabel);
  EXPECT_EQ(0.0f, f.GetMarking(0)->fValue);
  EXPECT_EQ(CString("0"), f.GetMarking(8)->strLabel);
  // The 0 mark stands at the volume whose gain cancels the gain of velocity 103: g times 1/g is 1.
  // The expected value is computed with the same functions and cast to float, so an exact
  // comparison works.
  EXPECT_EQ((float)AudGainToMidiVol(1.0f / AudMidiVelToGain(103)), f.GetMarking(8)->fValue);
  // Neighbouring marks must rise strictly; two marks on one value would fail as well.
  for (int i = 1; i < 9; ++i) EXPECT_LT(f.GetMarking(i - 1)->fValue, f.GetMarking(i)->fValue) << i;
}

// ---- sending

TEST_F(TarvConsoleAudioStrip, MovesSendTheirControllersOnTheTracksOutput) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(2));
  CTrack* t = AudioTrack(1, 0);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  // The move is made away from time 0, because at 0 the volume and pan belong to the track's
  // stored values. The last check relies on this: the stored volume stays at -1.
  MoveNow(480);
  Sent();
  s->SetVolume(103.0f, 1, &s->GetVolumeControl(), TRUE);
  std::vector<std::pair<int, DWORD>> sent = Sent();
  ASSERT_EQ(1u, sent.size());
  // Volume goes out on the track's own channel, here 0. The send controllers 91 and 94 carry the
  // send's index as channel instead, so send 2 appears on channel 1 below although the track is on
  // channel 0.
  EXPECT_EQ(Cc(0, 7, 103), sent[0].second);
  // Send 2 to 0: controller 91 on channel 1, its tip ends in "-INF".
  s->GetSend(1)->m_knob.SetValue(0.0f, 0);
  // The knob is set first and then passed along as the source, so that its position and the tip
  // shown for it agree. A level of 0 reads as -INF in the tip, not as a number.
  s->SetSendLevel(0.0f, 1, 1, &s->GetSend(1)->m_knob, TRUE);
  sent = Sent();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(Cc(1, 91, 0), sent[0].second);
  CString tip = s->m_toolTip.GetShownText(&s->GetSend(1)->m_knob);
  EXPECT_EQ(CString("Aux 2 Send Level = -INF"), tip);
  s->SetSendPan(100.0f, 0, 1, nullptr, TRUE);
  sent = Sent();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(Cc(0, 94, 100), sent[0].second);
  EXPECT_EQ(-1, t->m_nVolume) << "away from 0 the song keeps its stored volume";
}

TEST_F(TarvConsoleAudioStrip, TheOutputMenuMovesTheTrackAndASendSwitchReroutesIt) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(2));
  // With a single output the first menu entry would be the one already selected, and the move
  // could not be seen.
  if (SeqGetAudioOutputCount() < 2) GTEST_SKIP() << "the driver offers one audio output";
  CTrack* t = AudioTrack(1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  CMenuButton& menu = s->GetOutputMenu();
  ASSERT_EQ(SeqGetAudioOutputCount(), menu.GetItemCount());
  EXPECT_EQ(-1, menu.GetSelectedData());
  // Emptied just before the command, so the comparison below shows that the change sends exactly
  // one hint: 7, for track 1.
  Log().hints.clear();
  ASSERT_TRUE(menu.SelectByPosition(0));
  s->SendMessage(WM_COMMAND, MAKEWPARAM(CAudioTrackStrip::IDC_OUTPUT, menu.GetSelectedId()), (LPARAM)menu.m_hWnd);
  // The first entry is the most negative port: with two outputs the track goes from -1 to -2.
  EXPECT_EQ(-SeqGetAudioOutputCount(), t->m_nPort);
  EXPECT_EQ((std::vector<std::pair<int, LPARAM>>{{7, 1}}), Log().hints);
  // The switch of send 1.
  ASSERT_FALSE(t->GetUseAuxBus(0));
  CTarvConsoleButton& b = s->GetSend(0)->m_button;
  b.SetCheck(1);
  // The check state is set and the command sent by hand, as a click would do. The id is
  // IDC_SEND_ENABLE + 1 because ids count from 1, while the track's bus index for the same send is
  // 0.
  s->SendMessage(WM_COMMAND, MAKEWPARAM(CAudioTrackStrip::IDC_SEND_ENABLE + 1, 0), (LPARAM)b.m_hWnd);
  EXPECT_TRUE(t->GetUseAuxBus(0));
  EXPECT_TRUE(m_doc->IsModified());
}

// ---- the aux strip by its bus's flags

TEST_F(TarvConsoleAudioStrip, AnAuxStripShowsWhatItsBusOffers) {
  // Each row reads best against 7, which offers everything. 5 is 7 without bit 2 and loses the
  // return level and balance. 0x1f adds 8 and 0x10 and loses both balances. 0x27 adds 0x20 and
  // loses only the output menu.
  struct Case {
    DWORD flags;
    bool sendBalance, returnLevel, returnBalance, output;
  } cases[] = {{7, true, true, true, true},
               {5, true, false, false, true},
               {0x1f, false, true, false, true},
               {0x27, true, true, true, false}};
  ASSERT_NO_FATAL_FAILURE(OpenDriver(4, "7,5,0x1f,0x27"));
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  ASSERT_NE(nullptr, v->GetAuxContainer());
  ASSERT_EQ(4, v->GetAuxContainer()->GetAuxCount());
  for (int i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.flags);
    CAuxStrip* a = v->GetAuxContainer()->GetAux(i);
    EXPECT_EQ(c.flags, a->GetFlags());
    EXPECT_TRUE(a->HasControl(CAuxStrip::IDC_SEND_LEVEL));
    // The comparison with FALSE turns the BOOL into a bool, so that a nonzero value other than 1
    // still matches true.
    EXPECT_EQ(c.sendBalance, a->HasControl(CAuxStrip::IDC_SEND_BALANCE) != FALSE);
    EXPECT_EQ(c.returnLevel, a->HasControl(CAuxStrip::IDC_RETURN_LEVEL) != FALSE);
    EXPECT_EQ(c.returnBalance, a->HasControl(CAuxStrip::IDC_RETURN_BALANCE) != FALSE);
    EXPECT_EQ(c.output, a->GetOutputMenu().m_hWnd != nullptr);
    // Every control there is has a window; none of the others has one.
    for (int id : {CAuxStrip::IDC_SEND_BALANCE, CAuxStrip::IDC_RETURN_LEVEL, CAuxStrip::IDC_RETURN_BALANCE}) {
      auto* w = dynamic_cast<CWnd*>(a->GetControl(id));
      EXPECT_EQ(a->HasControl(id) != FALSE, w && w->m_hWnd != nullptr) << id;
    }
    // What it lists for the console is what it has.
    CPtrList faders;
    a->GetFaderControls(&faders);
    // The 1 is the send level, which all four buses have. Flags 7 and 0x27 therefore list four
    // controls, 5 and 0x1f two.
    EXPECT_EQ(1 + (int)c.sendBalance + (int)c.returnLevel + (int)c.returnBalance, faders.GetCount());
    // A control the bus lacks never sends.
    Sent();
    // The strip hands out the control object even when the bus lacks the control. For flags 5 the
    // pointer is valid and only its window handle is null, which the next line relies on.
    auto* knob = dynamic_cast<CWnd*>(a->GetControl(CAuxStrip::IDC_RETURN_LEVEL));
    a->SendMessage(WM_COMMAND, MAKEWPARAM(CAuxStrip::IDC_RETURN_LEVEL, 0x200), (LPARAM)knob->m_hWnd);
    // The command is sent whether or not the control has a window, so the count shows that the
    // handler checks the bus's flags and does not depend on the window being absent.
    EXPECT_EQ(c.returnLevel ? 1u : 0u, Sent().size());
  }
}

TEST_F(TarvConsoleAudioStrip, ThePreFaderSwitchSetsTheSendPointAndLevelsGoToPortMinusOne) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(2, "7,7"));
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAuxStrip* a = v->GetAuxContainer()->GetAux(1);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, a->GetLoop());
  CTarvConsoleButton& pre = a->GetPreFaderSwitch();
  CString text;
  pre.GetWindowText(text);
  EXPECT_EQ(CString("Pre"), text);
  EXPECT_EQ(1, pre.GetCheck());
  // A click turns it off: "Post", the send point after the fader.
  pre.SetCheck(0);
  // The handler takes the new state from the button, so the check is cleared before the command is
  // sent. The caption and the bus's send point must both follow.
  a->SendMessage(WM_COMMAND, MAKEWPARAM(CAuxStrip::IDC_PRE_FADER, 0), (LPARAM)pre.m_hWnd);
  pre.GetWindowText(text);
  EXPECT_EQ(CString("Post"), text);
  EXPECT_EQ(1, a->GetLoop()->GetOption());
  // Balances and levels: the bus as channel on port -1.
  Sent();
  a->SetSendBalance(30.0f, 1, nullptr, TRUE);
  a->SetReturnBalance(100.0f, 1, nullptr, TRUE);
  a->SetReturnLevel(0.0f, 3, nullptr, TRUE);
  // (The driver numbers the engine's audio port -1 as its output.)
  const int port = SeqPortToAudioOutput(-1);
  // The whole list is compared, so the order counts too: send balance on 96, return balance on 93,
  // return level on 92, each on channel 1 for the second bus. A repeated or additional message
  // would also fail.
  EXPECT_EQ((std::vector<std::pair<int, DWORD>>{{port, Cc(1, 96, 30)}, {port, Cc(1, 93, 100)}, {port, Cc(1, 92, 0)}}), Sent());
  // The setters were given no source control, yet the tips must still be kept for the strip's own
  // controls. Again 0 reads as -INF for a level, while a balance is shown as a plain number.
  EXPECT_EQ(CString("Return Level = -INF"), a->m_toolTip.GetShownText(a->ControlWnd(CAuxStrip::IDC_RETURN_LEVEL)));
  EXPECT_EQ(CString("Send Balance = 30"), a->m_toolTip.GetShownText(a->ControlWnd(CAuxStrip::IDC_SEND_BALANCE)));
}

TEST_F(TarvConsoleAudioStrip, WithoutAReturnTheOutputMenuChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(1, "5"));
  // A second output is needed, as otherwise an unchanged output bus would prove nothing.
  if (SeqGetAudioOutputCount() < 2) GTEST_SKIP() << "the driver offers one audio output";
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAuxStrip* a = v->GetAuxContainer()->GetAux(0);
  ASSERT_NE(nullptr, a->GetLoop());
  CMenuButton& menu = a->GetOutputMenu();
  ASSERT_NE(nullptr, menu.m_hWnd);
  EXPECT_FALSE(menu.IsWindowEnabled()) << "a menu that would do nothing is disabled";
  const int before = a->GetLoop()->GetOutputBus();
  menu.SelectByPosition(0);
  // Sent to the strip directly, past the disabled menu, so the handler has to refuse the change
  // itself when the bus has no return.
  a->SendMessage(WM_COMMAND, MAKEWPARAM(CAuxStrip::IDC_OUTPUT, menu.GetSelectedId()), (LPARAM)menu.m_hWnd);
  EXPECT_EQ(before, a->GetLoop()->GetOutputBus());
}

// Taking the routing controls out of use and back: the output menus follow,
// except an aux bus's without a return, which stays disabled. Two buses:
// flags 7, and 5 (no return).
TEST_F(TarvConsoleAudioStrip, DisablingAndEnablingTheControlsTakesTheOutputMenuAlong) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(2, "7,5"));
  AudioTrack(1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  const struct {
    int bus;
    bool enabledAgain;
  } cases[] = {{0, true}, {1, false}};
  // Track and aux strips go through their common base class, so the calls under test are the same
  // ones for both kinds.
  std::vector<CBaseConsoleStrip*> strips = {s};
  for (const auto& c : cases) {
    CAuxStrip* a = v->GetAuxContainer()->GetAux(c.bus);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, a->GetOutputMenu().m_hWnd) << c.bus;
    strips.push_back(a);
  }
  // All strips are disabled before any is checked, and all are enabled again afterwards, so one
  // strip's call cannot hide what another's does to its menu.
  for (CBaseConsoleStrip* strip : strips) strip->DisableControls();
  EXPECT_FALSE(s->GetOutputMenu().IsWindowEnabled());
  for (const auto& c : cases) EXPECT_FALSE(v->GetAuxContainer()->GetAux(c.bus)->GetOutputMenu().IsWindowEnabled());
  // Enabling must not simply reverse the disabling: the menu on the bus with flags 5 was disabled
  // from the start and has to stay so.
  for (CBaseConsoleStrip* strip : strips) strip->EnableControls();
  EXPECT_TRUE(s->GetOutputMenu().IsWindowEnabled());
  for (const auto& c : cases)
    EXPECT_EQ(v->GetAuxContainer()->GetAux(c.bus)->GetOutputMenu().IsWindowEnabled() != 0, c.enabledAgain) << c.bus;
}

// ---- the chase

TEST_F(TarvConsoleAudioStrip, TheChaseReadsTheTracksControllers) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(4));
  CTrack* t = AudioTrack(1);
  t->m_nVolume = 90;
  Controller(1, 480, 7, 50);
  // The last argument is the channel, which for controller 91 picks the send: value 33 goes to
  // GetSend(2). Channel 5 has no send here, so the event at 600 must be passed over without
  // touching another knob.
  Controller(1, 480, 91, 33, 2);
  Controller(1, 600, 91, 44, 5);   // channel 5 of a strip of four sends
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  // The controls hold floats; rounding up gives the whole controller value to compare with the
  // song's.
  auto volume = [&] { return (int)std::ceil(s->GetVolumeControl().GetValue()); };
  auto send = [&](int k) { return (int)std::ceil(s->GetSend(k)->m_knob.GetValue()); };
  SetPlaying(TRUE);
  s->Chase(0, FALSE, 0);
  EXPECT_EQ(90, volume()) << "the stored volume before any event";
  // Forward across the event: it alone is read.
  s->Chase(700, FALSE, 0);
  EXPECT_EQ(50, volume());
  EXPECT_EQ(33, send(2));
  for (int k : {0, 1, 3}) EXPECT_EQ(0, send(k)) << k;
  // A held fader stays.
  Controller(1, 800, 7, 20);
  // The cursor and the anchor are reset so that the new event at 800 is sure to lie ahead of the
  // scan. The fader's 50 can then be explained only by its recording flag, not by an event that
  // was never read.
  s->ResetEventCursor();
  s->m_nChaseAnchor = 0;
  s->GetVolumeControl().m_bRecording = TRUE;
  s->Chase(900, FALSE, 0);
  EXPECT_EQ(50, volume());
  s->GetVolumeControl().m_bRecording = FALSE;
  // Back before the event: the scan starts over and falls back to the stored volume.
  s->Chase(100, FALSE, 0);
  EXPECT_EQ(90, volume());
}

TEST_F(TarvConsoleAudioStrip, PlayingOnTheChaseReadsEveryClipAndAnEventAddedBehindItChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(2));
  CTrack* t = AudioTrack(1);
  Controller(1, 100, 7, 10);
  Controller(1, 300, 7, 30);
  // A second clip: its event at the same time is the later one.
  CStream* second = CStream::Create(t, 0, TRUE);
  CEvent e;
  e.Init(CEvent::Control, 300);
  e.SetCtrlNum(7);
  e.SetCtrlValue(33);
  undotest::AddEvent(second, e);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  auto volume = [&] { return (int)std::ceil(s->GetVolumeControl().GetValue()); };
  SetPlaying(TRUE);
  s->Chase(0, FALSE, 0);
  s->Chase(150, FALSE, 0);
  EXPECT_EQ(10, volume());
  s->Chase(350, FALSE, 0);
  EXPECT_EQ(33, volume());
  // Behind the walk: the song has passed it.
  Controller(1, 200, 7, 20);
  // The chase has already reached 350, so the event just added at 200 lies behind it. Going on to
  // 400 passes nothing, and the fader keeps 33.
  s->Chase(400, FALSE, 0);
  EXPECT_EQ(33, volume());
  Controller(1, 450, 7, 45);
  s->Chase(500, FALSE, 0);
  EXPECT_EQ(45, volume());
  // Located back, the whole track is read again.
  s->Chase(250, FALSE, 0);
  // Going back to 250 reads from the start, and now the events at 100 and 200 both count; the
  // later one gives 20.
  EXPECT_EQ(20, volume());
}

// Playing on, a chase shows every send whose events it passes, and only
// those: the others keep what they show.
TEST_F(TarvConsoleAudioStrip, PlayingOnTheChaseShowsEachSendItPasses) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(4));
  AudioTrack(1);
  Controller(1, 100, 7, 10);
  Controller(1, 200, 91, 40, 1);
  Controller(1, 220, 91, 70, 3);
  Controller(1, 240, 94, 5, 3);
  Controller(1, 260, 10, 20);
  Controller(1, 400, 91, 90, 0);
  Controller(1, 420, 91, 55, 1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  auto send = [&](int k) { return (int)std::ceil(s->GetSend(k)->m_knob.GetValue()); };
  SetPlaying(TRUE);
  s->Chase(0, FALSE, 0);
  s->Chase(150, FALSE, 0);
  // Send 3 has no events at all, so a value set by hand shows whether the chase touches it. A
  // chase that wrote defaults to every send would turn the 12 into 0.
  s->GetSend(2)->m_knob.SetValue(12.0f, 0);
  s->Chase(300, FALSE, 0);
  EXPECT_EQ(20, (int)std::ceil(s->GetPanControl().GetValue()));
  // From 150 to 300 the chase passes 40 for send 2 and 70 for send 4. Send 1 still shows 0, as its
  // event comes at 400, and send 3 keeps the 12 set by hand.
  const int shown[4] = {0, 40, 12, 70};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(shown[k], send(k)) << k;
  // Send 2's next event, 55 at 420, is passed while its knob is held, so it must stay at 40; send
  // 1 takes its 90 in the same chase.
  s->GetSend(1)->m_knob.m_bRecording = TRUE;
  s->Chase(450, FALSE, 0);
  EXPECT_EQ(90, send(0));
  EXPECT_EQ(40, send(1)) << "a held knob stays";
  EXPECT_EQ(12, send(2)) << "no event of its own passed";
}

// Playing on, an event that repeats the value the chase showed last still
// puts a control back that something else moved meanwhile: the user's keys
// or mouse, a value set on the control or through the strip.
TEST_F(TarvConsoleAudioStrip, PlayingOnAControlMovedBetweenChasesTakesTheSongsValueAgain) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(2));
  AudioTrack(1);
  // Writes eight groups 100 apart, from 100 to 800, with volume 50, pan 30 and send 60 in each.
  // Every group repeats the last one's values, so a chase that skipped unchanged values without
  // looking at the control would leave a moved control where it is.
  for (int i = 0; i < 8; ++i) {   // the same values, again and again
    Controller(1, 100 + 100 * i, 7, 50);
    Controller(1, 110 + 100 * i, 10, 30);
    Controller(1, 120 + 100 * i, 91, 60, 1);
  }
  Controller(1, 950, 7, 255);   // a value byte out of the controllers' range
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  auto volume = [&] { return (int)std::ceil(s->GetVolumeControl().GetValue()); };
  auto pan = [&] { return (int)std::ceil(s->GetPanControl().GetValue()); };
  auto send = [&] { return (int)std::ceil(s->GetSend(1)->m_knob.GetValue()); };
  SetPlaying(TRUE);
  s->Chase(0, FALSE, 0);
  s->Chase(150, FALSE, 0);
  ASSERT_EQ(50, volume());
  ASSERT_EQ(30, pan());
  ASSERT_EQ(60, send());
  // One way of moving a control behind the chase's back, how to read that control, and the song's
  // value it must return to.
  struct SCase {
    const char* how;
    std::function<void()> move;
    std::function<int()> shown;
    int song;
  };
  const SCase cases[] = {
      {"a key on the volume fader", [&] { s->GetVolumeControl().SendMessage(WM_KEYDOWN, VK_SUBTRACT, 0); }, volume, 50},
      {"a shift-click on the pan fader",
       [&] {
         s->GetPanControl().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(2, 2));
         s->GetPanControl().SendMessage(WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(2, 2));
       },
       pan, 30},
      {"the send knob's value set", [&] { s->GetSend(1)->m_knob.SetValue(12.0f, 0); }, send, 60},
      {"the volume set through the strip", [&] { s->SetVolume(99.0f, 2, nullptr, TRUE); }, volume, 50},
      {"the pan set a fraction off", [&] { s->GetPanControl().SetValue(30.5f, 0); }, pan, 30},
  };
  // Each round goes on by 100 and so passes exactly one group: the first goes from 150 to 250 and
  // passes the events at 200, 210 and 220.
  LONG now = 150;
  for (const SCase& c : cases) {
    c.move();
    AfxPumpMessages();
    // Makes sure the move had an effect, since otherwise the check after the chase would pass
    // without testing anything. A pan of 30.5 rounds up to 31 and so counts as moved.
    ASSERT_NE(c.song, c.shown()) << c.how << ": the control did not move";
    now += 100;
    s->Chase(now, FALSE, 0);
    EXPECT_EQ(c.song, c.shown()) << c.how;
  }
  // An event's byte that happens to be the mark of a changed control still
  // moves the control (to the end it stops at).
  s->Chase(900, FALSE, 0);
  s->GetVolumeControl().SetValue(80.0f, 0);
  s->Chase(960, FALSE, 0);
  EXPECT_EQ(127, volume());
}

// A clip moved between two chases keeps its store: the walk goes on where
// the clip's events now stand, so that an event moved ahead again is read.
TEST_F(TarvConsoleAudioStrip, PlayingOnAClipMovedBetweenChasesIsWalkedWhereItNowStands) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(2));
  AudioTrack(1);
  Controller(1, 100, 7, 10);
  Controller(1, 300, 7, 30);
  Controller(1, 320, 7, 40);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  auto volume = [&] { return (int)std::ceil(s->GetVolumeControl().GetValue()); };
  SetPlaying(TRUE);
  s->Chase(0, FALSE, 0);
  s->Chase(150, FALSE, 0);
  s->Chase(350, FALSE, 0);
  ASSERT_EQ(40, volume());
  CStream* clip = Clip(1);
  const DWORD serial = clip->GetEditSerial();
  clip->SetStartTime(clip->GetStartTime() + 100);   // 200, 400, 420
  // The precondition of the case: the edit serial does not show the move, so a walk that watched
  // the serial alone would carry on from old positions.
  ASSERT_EQ(serial, clip->GetEditSerial()) << "moving a clip leaves its store alone";
  // The chase had passed all three events and now stands at 410 with the events at 200, 400 and
  // 420. The last to count is 30 at 400; the 40 at 420 lies ahead again and is read by the next
  // chase.
  s->Chase(410, FALSE, 0);
  EXPECT_EQ(30, volume());
  s->Chase(500, FALSE, 0);
  EXPECT_EQ(40, volume());
}

TEST_F(TarvConsoleAudioStrip, AForcedChaseWithoutEventsGivesTheDefaultsAndTheEnginesSendLevels) {
  CAudioTrackStrip* s = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenStrip(&s));
  // The controls are first moved to 10, which is none of the defaults, so the checks below cannot
  // pass on values left from building the strip.
  s->SetVolume(10.0f, 2, &s->GetVolumeControl(), TRUE);
  s->SetPan(10.0f, 2, &s->GetPanControl(), TRUE);
  s->SetSendLevel(10.0f, 0, 2, nullptr, TRUE);
  s->Chase(0, TRUE, 0);
  EXPECT_EQ(127.0f, s->GetVolumeControl().GetValue());
  EXPECT_EQ(64.0f, s->GetPanControl().GetValue());
  for (int k = 0; k < 2; ++k) {
    // The engine answers -1 when it has no value for that send, and the knob then shows 0.
    const int engine = s->GetTrack()->GetAudioControllerValue(k, 91);
    EXPECT_EQ((float)(engine == -1 ? 0 : engine), s->GetSend(k)->m_knob.GetValue()) << k;
  }
}

TEST_F(TarvConsoleAudioStrip, HintTenMovesNothingWhilePlayingNorAFaderWithAnEventBeforeNow) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(2));
  CTrack* t = AudioTrack(1);
  Controller(1, 100, 7, 50);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAudioTrackStrip* s = AudioStrip(v, 1);
  ASSERT_NE(nullptr, s);
  // At time 0 the event at 100 is still ahead, so both faders take the stored values. At 200 it
  // lies before now and holds the volume at 50, while the pan has no event and still takes 20.
  // While playing, neither moves.
  struct Case {
    bool playing;
    LONG now;
    float pan, volume;   // after hint 10 with stored pan 20 and volume 80
  } cases[] = {{true, 0, 64, 127}, {false, 0, 20, 80}, {false, 200, 20, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.playing << " " << c.now);
    // Playback is off while the round is prepared and takes the case's state only just before the
    // hint, so the hint is the one step that runs under the tested condition.
    SetPlaying(FALSE);
    m_seq->SetNow(c.now);
    s->SetVolume(c.now ? 50.0f : 127.0f, 2, &s->GetVolumeControl(), TRUE);
    s->SetPan(64.0f, 2, &s->GetPanControl(), TRUE);
    s->m_nChaseAnchor = 0;
    // The stored values are written after the strip's moves, so they are what the track holds when
    // the hint arrives, whatever those moves did at time 0.
    t->m_nVolume = 80;
    t->m_nPan = 20;
    SetPlaying(c.playing);
    // The hint object is no pointer: it carries the track number 1, cast to the parameter's type.
    s->OnUpdate(nullptr, 10, (CObject*)(LPARAM)1);
    EXPECT_EQ(c.pan, s->GetPanControl().GetValue());
    EXPECT_EQ(c.volume, s->GetVolumeControl().GetValue());
  }
}

TEST_F(TarvConsoleAudioStrip, AnAuxStripsForcedChaseWithoutEventsOrEngineValuesGivesItsDefaults) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(1, "7"));
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAuxStrip* a = v->GetAuxContainer()->GetAux(0);
  // 5 is none of the defaults, so each of the four controls has to be set by the chase for its
  // check to pass.
  for (int id : {CAuxStrip::IDC_SEND_LEVEL, CAuxStrip::IDC_SEND_BALANCE, CAuxStrip::IDC_RETURN_LEVEL, CAuxStrip::IDC_RETURN_BALANCE})
    a->GetControl(id)->SetValue(5.0f, 0);
  a->Chase(0, TRUE, 0);
  EXPECT_EQ(127.0f, a->GetControl(CAuxStrip::IDC_SEND_LEVEL)->GetValue());
  EXPECT_EQ(64.0f, a->GetControl(CAuxStrip::IDC_SEND_BALANCE)->GetValue());
  EXPECT_EQ(0.0f, a->GetControl(CAuxStrip::IDC_RETURN_LEVEL)->GetValue());
  EXPECT_EQ(64.0f, a->GetControl(CAuxStrip::IDC_RETURN_BALANCE)->GetValue());
}

TEST_F(TarvConsoleAudioStrip, AnAuxStripFollowsItsBusOnTheAutomationTrackAndTheContainerChasesItUnforced) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(2, "7,7"));
  AudioTrack(1);
  CTrack* automation = AudioTrack(9);
  // Marked before the console opens, so the view finds track 9 and uses it as its automation
  // track.
  automation->m_bConsoleAutomation = TRUE;
  // On the automation track the channel picks the bus: two events with the same time and
  // controller, 70 on channel 1 and 11 on channel 0, must end on different strips. Controller 95
  // is the send level, 92 the return level.
  Controller(9, 240, 95, 70, 1);
  Controller(9, 240, 95, 11, 0);
  Controller(9, 300, 92, 22, 1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  ASSERT_EQ(9, v->GetAutomationTrack());
  CAuxStripContainer* box = v->GetAuxContainer();
  CAuxStrip* a = box->GetAux(1);
  box->Chase(400, FALSE, 0);
  EXPECT_EQ(70.0f, a->GetControl(CAuxStrip::IDC_SEND_LEVEL)->GetValue());
  EXPECT_EQ(22.0f, a->GetControl(CAuxStrip::IDC_RETURN_LEVEL)->GetValue());
  EXPECT_EQ(11.0f, box->GetAux(0)->GetControl(CAuxStrip::IDC_SEND_LEVEL)->GetValue());
  // A forced chase of the console does not force the aux strips: what no
  // event gives stays as it is.
  a->GetControl(CAuxStrip::IDC_SEND_BALANCE)->SetValue(5.0f, 0);
  // The same time again, now forced. If the container passed the flag on, the balance would jump
  // from 5 to its default of 64.
  box->Chase(400, TRUE, 0);
  EXPECT_EQ(5.0f, a->GetControl(CAuxStrip::IDC_SEND_BALANCE)->GetValue());
}

// ---- snapshots

TEST_F(TarvConsoleAudioStrip, ASnapshotReplacesTheValuesAtNowAndUndoGivesTheSongBack) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(2));
  CTrack* t = AudioTrack(1, 0);
  Controller(1, 480, 7, 20, 0);
  Controller(1, 480, 91, 5, 1);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  // Done before the song's bytes are taken, so that anything it changes in the song is part of
  // both sides of the comparison after the undo.
  v->EnsureAutomationTrack();
  CAudioTrackStrip* s = AudioStrip(v, 1);
  MoveNow(480);
  s->SetVolume(100.0f, 2, &s->GetVolumeControl(), TRUE);
  s->SetSendLevel(60.0f, 1, 2, nullptr, TRUE);
  const std::string before = undotest::Bytes(m_seq);
  ASSERT_TRUE(v->RunSnapshot());
  // Entries read time, controller, channel, value. The old 20 at 480 is gone and not merely
  // followed by the 100, since the list must hold exactly one event.
  EXPECT_EQ((std::vector<Ctl>{{480, 7, 0, 100}}), Controllers(t, 7));
  // Every send is written, including the one never moved, which gets its 0. The old 5 on channel 1
  // is replaced by 60.
  EXPECT_EQ((std::vector<Ctl>{{480, 91, 0, 0}, {480, 91, 1, 60}}), Controllers(t, 91));
  // A single undo must take back the whole snapshot; the songs are compared as bytes, so any trace
  // left elsewhere would show.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, undotest::Bytes(m_seq));
}

TEST_F(TarvConsoleAudioStrip, ASnapshotAtZeroStoresVolumeAndPanAndWritesOnlyTheSends) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(2));
  CTrack* t = AudioTrack(1, 0);
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  v->EnsureAutomationTrack();
  CAudioTrackStrip* s = AudioStrip(v, 1);
  MoveNow(0);
  s->SetVolume(90.0f, 2, &s->GetVolumeControl(), TRUE);
  s->SetPan(30.0f, 2, &s->GetPanControl(), TRUE);
  s->SetSendLevel(12.0f, 0, 2, nullptr, TRUE);
  ASSERT_TRUE(v->RunSnapshot());
  EXPECT_EQ(90, t->m_nVolume);
  EXPECT_EQ(30, t->m_nPan);
  // No controller is named here, so the list covers all of the track's controllers. It shows that
  // volume and pan left no event at 0, and that the unmoved second send is written with its 0.
  EXPECT_EQ((std::vector<Ctl>{{0, 91, 0, 12}, {0, 91, 1, 0}}), Controllers(t));
}

// ---- the container

TEST_F(TarvConsoleAudioStrip, FourAuxStripsInAFiveHundredPixelConsoleMakeTwoColumns) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(4));
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAuxStripContainer* box = v->GetAuxContainer();
  ASSERT_EQ(4, box->GetAuxCount());
  // The strips get a fixed size, so the expected numbers do not depend on fonts or on what the
  // buses offer.
  for (int i = 0; i < 4; ++i) box->GetAux(i)->SetWindowPos(nullptr, 0, 0, 100, 200, SWP_NOMOVE | SWP_NOZORDER);
  // A height of 500 holds two whole strips of 200, so four strips make two columns. The height
  // comes out as 400, the part in use, and the width as 2 * 100 + 5.
  box->LayoutTiled(0, 0, 300, 500);
  EXPECT_EQ(2 * 100 + 5, box->GetWidth());
  EXPECT_EQ(400, box->GetHeight());
  const CPoint want[] = {{2, 0}, {2, 200}, {102, 0}, {102, 200}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(want[i], ChildRect(*box, *box->GetAux(i)).TopLeft()) << i;
  // Next and previous follow the bus order across the columns, from the bottom of one to the top
  // of the next, and give null at the ends without wrapping round.
  EXPECT_EQ(box->GetAux(1), box->GetNextStrip(box->GetAux(0)));
  EXPECT_EQ(nullptr, box->GetNextStrip(box->GetAux(3)));
  EXPECT_EQ(box->GetAux(2), box->GetPrevStrip(box->GetAux(3)));
  EXPECT_EQ(nullptr, box->GetPrevStrip(box->GetAux(0)));
  EXPECT_EQ(box->GetAux(2)->GetControl(CAuxStrip::IDC_RETURN_LEVEL), box->GetAuxControl(CAuxStrip::IDC_RETURN_LEVEL, 2));
}

TEST_F(TarvConsoleAudioStrip, TheBagNamesTheBusesItHasAndTheDefaultNamesTheRest) {
  ASSERT_NO_FATAL_FAILURE(OpenDriver(4));
  // Each name is a 32-bit length, low byte first, followed by that many characters without a
  // terminator. The bag holds two names for four buses, in 15 bytes, and is set before the console
  // opens and reads it.
  SetBag(CTarvConsoleView::kAuxBag, {4, 0, 0, 0, 'D', 'r', 'y', '!', 3, 0, 0, 0, 'W', 'e', 't'});
  CTarvConsoleView* v = Open();
  ASSERT_NE(nullptr, v);
  CAuxStripContainer* box = v->GetAuxContainer();
  ASSERT_EQ(4, box->GetAuxCount());
  const char* const want[] = {"Dry!", "Wet", "Aux  3", "Aux  4"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CString(want[i]), box->GetAux(i)->GetName()) << i;
  // Counted as written.
  const size_t n = box->WriteCustomNames(nullptr);
  Bytes names(n + 8, 0xEE);
  EXPECT_EQ(n, box->WriteCustomNames(names.data()));
  EXPECT_EQ(Bytes(8, 0xEE), Bytes(names.end() - 8, names.end())) << "nothing past the count";
  names.resize(n);
  // Four lengths of 4 bytes each, then the characters: 16 + 4 + 3 + 6 + 6 = 35. The default names
  // have two spaces and are written out like the custom ones.
  EXPECT_EQ(names.size(), 4u * 4 + 4 + 3 + 6 + 6);
  // Through a native save and load.
  v->GetParentFrame()->DestroyWindow();
  AfxPumpMessages();
  const std::string path = fmtest::MakeTempDir("auxnames") + "/song.fmsong";
  ASSERT_TRUE(m_doc->OnSaveDocument(path.c_str()));
  auto* again = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(path.c_str()));
  ASSERT_NE(nullptr, again);
  CSeqBag* bag = nullptr;
  ASSERT_TRUE(again->GetSeq()->m_Bags.Find(CTarvConsoleView::kAuxBag, &bag));
  EXPECT_EQ(names, Bytes(bag->pData, bag->pData + bag->nSize));
}

// Needs neither engine nor song, as the reader is a static function over plain bytes, and so does
// without the fixture.
TEST(TarvConsoleAuxNames, ADamagedBagReadsWhatIsWholeAndNeverPastTheEnd) {
  auto rec = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // Writes a length low byte first: 300 becomes 2C 01 00 00, and -3 becomes FD FF FF FF.
  auto len = [](int32_t n) { return Bytes{(BYTE)n, (BYTE)(n >> 8), (BYTE)(n >> 16), (BYTE)(n >> 24)}; };
  const Bytes ab = rec({len(2), {'A', 'B'}});
  // Reading stops at the first record that is not whole or has a bad length, and keeps the names
  // before it. In the 300-byte case a good record follows and is still not read, so a bad one ends
  // the list and is not skipped. 255 is the longest name accepted, and the bus count limits how
  // many names come back.
  struct Case {
    const char* what;
    Bytes bag;
    size_t buses;
    std::vector<std::string> want;
  } cases[] = {
      {"whole", rec({ab, len(1), {'C'}}), 4, {"AB", "C"}},
      {"a length past the data", rec({ab, len(9), {'C', 'D'}}), 4, {"AB"}},
      {"a negative length", rec({ab, len(-3), {'C', 'D', 'E', 'F'}}), 4, {"AB"}},
      {"a 300-byte name", rec({ab, len(300), Bytes(300, 'x'), ab}), 4, {"AB"}},
      {"a 255-byte name", rec({len(255), Bytes(255, 'y')}), 4, {std::string(255, 'y')}},
      {"more names than buses", rec({ab, ab, ab}), 2, {"AB", "AB"}},
      {"a cut length", rec({ab, {1, 0}}), 4, {"AB"}},
      {"empty", {}, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bag alone in a buffer of its own size: reading past it is caught
    // by the sanitizers.
    std::unique_ptr<BYTE[]> own(new BYTE[c.bag.size() + 1]);
    std::copy(c.bag.begin(), c.bag.end(), own.get());
    const std::vector<CString> got = CAuxStripContainer::ReadCustomNames(own.get(), c.bag.size(), c.buses);
    std::vector<std::string> names;
    // The string is built with its explicit length, so a zero byte inside a name would count in
    // the comparison and not cut it short.
    for (const CString& s : got) names.emplace_back((LPCSTR)s, (size_t)s.GetLength());
    EXPECT_EQ(c.want, names);
  }
}
