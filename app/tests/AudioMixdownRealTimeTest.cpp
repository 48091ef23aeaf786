// Mixdown Audio's real-time kind, over the program with the engine's test
// driver, which records a mix while the song plays: the dialog's Start plays
// the song and reads "Stop" while it plays, the transport's stop ends the
// dialog with OK, and the clips the driver recorded land in new tracks at
// the song time playback started from. Cancel and a refused switch leave
// the song as it was and no output mixing.
#include <cstdlib>
#include <string>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "CAudChannels.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudEventImp.h"
#include "CDocCommandHooks.h"
#include "CDocEditCommands.h"
#include "CEvent.h"
#include "CMainStatusBar.h"
#include "CMixdownDlg.h"
#include "CRegion.h"
#include "FxTestLog.h"
#include "SeqEngine.h"
#include "SongCmdRes.h"
#include "TestEnv.h"
#include "TransportTestSupport.h"
#include "UndoTestSupport.h"

namespace {

using transporttest::TransportTest;

class MixdownRealTimeTest : public TransportTest {
 protected:
  void BeforeAppStart() override { CTarvelinApp::s_strDriverForTest = "FmFxTestDriver"; }
  void SetUp() override {
    TransportTest::SetUp();
    if (HasFatalFailure()) return;
    log = FxTestDriverLog();
    ASSERT_NE(log, nullptr) << "the program runs on the test driver";
    ASSERT_TRUE(CAudChannels::IsMixdownSupported());
    ASSERT_FALSE(CAudChannels::IsOfflineMixdownSupported());
    ASSERT_TRUE(CDocCommandHooks::Get().mixdownSupported());
    ASSERT_NE(song->m_pAudDoc, nullptr);
    // Something to play for a while: a note two bars on.
    undotest::AddClip(song, 1, {3840});
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    if (log) {
      for (auto& [l, r] : log->mixdown) {
        CAudEvent::Destroy(l);
        CAudEvent::Destroy(r);
      }
      log->mixdown.clear();
    }
    TransportTest::TearDown();
    CTarvelinApp::s_strDriverForTest.clear();
    AfxClearMessageBoxLog();
  }
  // A clip of a tone sox made, as the driver's recorded mix of a channel.
  CAudEvent* Recorded(const char* pszName, int nFrames) {
    if (m_dir.empty()) m_dir = fmtest::MakeTempDir("rtmix");
    const std::string path = m_dir + "/" + pszName;
    const std::string cmd = "sox -n -r 44100 -b 16 -c 1 " + path + " synth " + std::to_string(nFrames) + "s sine 440";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    CAudEvent* a = CAudEvent::Create();
    CRegion r;
    EXPECT_TRUE(r.Init(song->m_pAudDoc, path.c_str()));
    EXPECT_TRUE(a->GetImp()->PasteRegion(r, 0));
    return a;
  }
  static void Press(CDialog* d, UINT id) {
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)d->GetDlgItem(id)->m_hWnd);
  }
  BOOL RunMixdown() { return CDocEditCommands::RunCommandObject(doc, ID_TOOLS_MIXDOWN); }
  bool AnyOutputMixing() const {
    for (bool on : log->mixdownOn)
      if (on) return true;
    return false;
  }

  CFxTestLog* log = nullptr;
  std::string m_dir;
};

// Start, play, stop by the transport: OK takes what the driver recorded.
TEST_F(MixdownRealTimeTest, TheTransportsStopEndsTheMixAndItsClipsLandAtThePlayStart) {
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  // Output 0 recorded a pair; output 1 only a left channel, and its right
  // one is empty: it is dropped and uses no track.
  log->mixdown = {{Recorded("l0.wav", 4410), Recorded("r0.wav", 4000)}, {Recorded("l1.wav", 2205), CAudEvent::Create()}};
  const LONG lengths[] = {log->mixdown[0].first->GetDuration(), log->mixdown[0].second->GetDuration(),
                          log->mixdown[1].first->GetDuration()};
  song->SetNow(480);
  const std::string before = undotest::Bytes(song);
  const int room = CMixdownDlg::ProposeDestination(song, 2);
  ASSERT_GE(room, 2) << "track 1 plays";
  CString startText, playingText;
  int offered = -1;
  bool playedInDialog = false, endedByStop = false;
  CDialog::SetModalHook([&](CDialog* d) {
    d->GetDlgItemText(IDOK, startText);
    offered = static_cast<CComboBox*>(d->GetDlgItem(1021))->GetCurSel();
    Press(d, IDOK);
    playedInDialog = app->m_bPlaying;
    d->GetDlgItemText(IDOK, playingText);
    EXPECT_TRUE(log->mixdownOn[0] && log->mixdownOn[1]) << "no audio track: every output is mixed";
    Run(100);
    EXPECT_GT(song->GetNow(), 480);
    Command(ID_TRANSPORT_STOP);
    // The stop's OK is posted: the dialog is still open here.
    endedByStop = !app->m_bPlaying && CMixdownDlg::GetRunning() == d;
  });
  EXPECT_TRUE(RunMixdown());
  EXPECT_STREQ(startText, "Start");
  EXPECT_TRUE(playedInDialog);
  EXPECT_STREQ(playingText, "Stop");
  EXPECT_TRUE(endedByStop);
  EXPECT_EQ(CMixdownDlg::GetRunning(), nullptr);
  for (const auto& box : AfxMessageBoxLog()) ADD_FAILURE() << "message: " << box.text;
  EXPECT_FALSE(AnyOutputMixing()) << "the mix is switched off once taken";
  // The first four free tracks in a row: two channels for each output.
  ASSERT_EQ(offered, room);
  struct Want {
    int track;
    int port;
    int pan;
  } wants[] = {{0, SeqWrapAudioPort(0), 0}, {1, SeqWrapAudioPort(0), 127}, {2, SeqWrapAudioPort(1), 64}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.track);
    CTrack* t = song->GetTrack(room + w.track);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nPort, w.port);
    EXPECT_EQ(t->m_nPan, w.pan);
    EXPECT_EQ(t->m_nVolume, 127);
    ASSERT_EQ(t->GetClipCount(), 1);
    const CEvent* e = t->GetClip(0)->GetEventRef(0);
    ASSERT_EQ(e->GetType(), CEvent::Audio);
    EXPECT_EQ(t->GetClip(0)->GetEventTime(0), 480) << "where playback started, not the song's start";
    EXPECT_EQ(e->GetAudEvent()->GetDuration(), lengths[w.track]);
    EXPECT_GT(lengths[w.track], 1000);
  }
  EXPECT_EQ(song->GetTrack(room + 3), nullptr) << "an empty channel uses no track";
  ASSERT_TRUE(doc->GetUndoHistory().Undo());
  for (int n = room; n < room + 3; ++n) EXPECT_EQ(song->GetTrack(n), nullptr) << n;
  song->SetNow(480);
  EXPECT_EQ(undotest::Bytes(song), before);
}

// Stop in the dialog ends the playback and the mix the same way; a song
// that ends by itself ends the dialog too.
TEST_F(MixdownRealTimeTest, TheDialogsStopButtonAndTheSongsEndTakeTheMix) {
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "Stop pressed" : "the song ended");
    log->mixdown = {{Recorded("l.wav", 1000), Recorded("r.wav", 1000)}};
    song->SetNow(0);
    song->m_Shuttle.bStopAtEnd = TRUE;
    CDialog::SetModalHook([&](CDialog* d) {
      Press(d, IDOK);
      ASSERT_TRUE(app->m_bPlaying);
      if (byButton) {
        Run(50);
        Press(d, IDOK);
        EXPECT_FALSE(app->m_bPlaying);
      } else {
        EXPECT_TRUE(Run(20000)) << "the song ends";
      }
    });
    const int first = CMixdownDlg::ProposeDestination(song, 2);
    EXPECT_TRUE(RunMixdown());
    EXPECT_FALSE(app->m_bPlaying);
    EXPECT_FALSE(AnyOutputMixing());
    ASSERT_NE(song->GetTrack(first), nullptr);
    ASSERT_NE(song->GetTrack(first + 1), nullptr);
    EXPECT_EQ(song->GetTrack(first)->GetClip(0)->GetEventTime(0), 0);
    ASSERT_TRUE(doc->GetUndoHistory().Undo());
    EXPECT_EQ(song->GetTrack(first), nullptr);
  }
}

// Cancel while the mix records stops the playback; a mix the driver will
// not switch on shows its error. Either way the song keeps its tracks and
// no output is left mixing.
TEST_F(MixdownRealTimeTest, CancelAndARefusedSwitchChangeNothing) {
  const std::string before = undotest::Bytes(song);
  CDialog::SetModalHook([&](CDialog* d) {
    Press(d, IDOK);
    ASSERT_TRUE(app->m_bPlaying);
    Run(50);
    Press(d, IDCANCEL);
  });
  EXPECT_FALSE(RunMixdown());
  EXPECT_FALSE(app->m_bPlaying);
  EXPECT_FALSE(AnyOutputMixing());
  EXPECT_FALSE(doc->GetUndoHistory().CanUndo());

  log->hrEnableMixdown = E_FAIL;
  song->SetNow(0);
  AfxClearMessageBoxLog();
  CDialog::SetModalHook([&](CDialog* d) { Press(d, IDOK); });
  EXPECT_FALSE(RunMixdown());
  log->hrEnableMixdown = S_OK;
  EXPECT_FALSE(app->m_bPlaying) << "nothing plays without a mix";
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Error creating audio mixdown file.");
  EXPECT_FALSE(AnyOutputMixing());
  EXPECT_FALSE(doc->GetUndoHistory().CanUndo());
  song->SetNow(0);
  EXPECT_EQ(undotest::Bytes(song), before);
}

// Cancel while playback waits in the status line's prompt (the song follows
// MIDI sync that never comes) ends that wait, not the dialog; the start's
// failure then ends the dialog, and nothing plays or mixes.
TEST_F(MixdownRealTimeTest, CancelWhileTheStartWaitsEndsTheWaitFirst) {
  song->SetClock(CSeq::ClockMidi);
  bool promptSeen = false, openAfterCancel = false;
  int cancels = 0;
  CDialog::SetModalHook([&](CDialog* d) {
    // Taken while the start waits: the prompt is up then.
    QTimer::singleShot(50, [&, d] {
      promptSeen = IsEscapePromptActive();
      Press(d, IDCANCEL);
      ++cancels;
      openAfterCancel = CMixdownDlg::GetRunning() == d && d->IsWindowVisible();
    });
    Press(d, IDOK);
  });
  EXPECT_FALSE(RunMixdown());
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(promptSeen);
  EXPECT_TRUE(openAfterCancel) << "the first Cancel answers the prompt";
  EXPECT_FALSE(IsEscapePromptActive());
  EXPECT_FALSE(app->m_bPlaying);
  EXPECT_FALSE(AnyOutputMixing());
  EXPECT_FALSE(doc->GetUndoHistory().CanUndo());
}

}  // namespace
