// Loop / Auto Shuttle over the active song, with the program's transport on
// a stepped clock.
#include <functional>
#include <string>

#include <QWidget>

#include "DialogTestSupport.h"
#include "CAutoShuttleDlg.h"
#include "DocTestSupport.h"
#include "SeqRecordSwitches.h"
#include "TransportTestSupport.h"

using transporttest::TransportTest;

using dlgtest::BeepCount;
using dlgtest::Press;

namespace {

// The recorder hook takes a plain function pointer, so the count has to live outside the fixture.
// The test that uses it sets it to zero just before opening the dialog, because the value outlives
// a test.
int g_editsBegun = 0;
void CountEdit() { ++g_editsBegun; }

class AutoShuttleTest : public TransportTest {
protected:
  // The hook that Open installs captures this fixture, so it must not outlive it; it goes before
  // the base teardown runs.
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    TransportTest::TearDown();
  }
  // Options of the loop in the song before the dialog opens.
  void SetLoop(BOOL stopAtEnd, BOOL loop, LONG start, LONG end) {
    // Starts from the song's present settings, so a field not passed here, such as bRewindOnStop,
    // keeps its value.
    SeqAutoShuttle s = song->m_Shuttle;
    s.bStopAtEnd = stopAtEnd;
    s.bLoop = loop;
    s.nStart = start;
    s.nEnd = end;
    SetLoopSettings(song, s);
  }
  int opened = 0;
  // The step runs while the command is still inside the modal dialog, so checks after Open see the
  // finished result. If the command opens no dialog, step never runs and opened stays as it was.
  void Open(std::function<void(CDialog*)> step) {
    CDialog::SetModalHook([this, step](CDialog* d) {
      ++opened;
      step(d);
    });
    Command(ID_TRANSPORT_LOOP_SETTINGS);
    CDialog::SetModalHook(nullptr);
  }
  // Counts measures and beats from 1 and takes four beats to the measure: Mbt(4, 1) is 12 beats,
  // or 12 times the timebase in ticks.
  LONG Mbt(int measure, int beat) const { return ((measure - 1) * 4 + (beat - 1)) * song->m_nTimebase; }
};

}  // namespace

TEST_F(AutoShuttleTest, AnEndBeforeTheStartBeepsAndKeepsTheFocusOnStartEqualTimesPass) {
  SetLoop(TRUE, FALSE, 0, 0);
  BeepCount beeps;
  bool stayedOpen = false;
  bool focusOnStart = false;
  Open([&](CDialog* d) {
    // Focus is put on the end field first, so finding it on the start field later shows that the
    // refused OK moved it. The window is activated because Qt gives keyboard focus within the
    // active window.
    d->AfxGetWidget()->activateWindow();
    d->GetDlgItem(IDC_LOOP_END)->AfxGetWidget()->setFocus();
    AfxPumpMessages();
    d->SetDlgItemText(IDC_LOOP_START, "4:1:0");
    d->SetDlgItemText(IDC_LOOP_END, "2:1:0");
    Press(d, IDOK);
    AfxPumpMessages();
    stayedOpen = d->IsWindowVisible() != FALSE;
    focusOnStart = CWnd::GetFocus() == d->GetDlgItem(IDC_LOOP_START);
    EXPECT_EQ(beeps.tones, 1);
    d->SetDlgItemText(IDC_LOOP_END, "4:1:0");
    Press(d, IDOK);
  });
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(focusOnStart);
  EXPECT_EQ(song->m_Shuttle.nStart, Mbt(4, 1));
  EXPECT_EQ(song->m_Shuttle.nEnd, Mbt(4, 1));
}

TEST_F(AutoShuttleTest, TheLoopBoxFollowsStopAtEndAndGreyedKeepsItsValue) {
  SetLoop(FALSE, TRUE, 0, 480);
  Open([&](CDialog* d) {
    EXPECT_FALSE(d->GetDlgItem(IDC_LOOP_CONTINUOUS)->IsWindowEnabled());
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_LOOP_CONTINUOUS), (UINT)BST_CHECKED);
    // A click on the stop box (checking it) offers the loop box, a second
    // greys it again.
    d->CheckDlgButton(IDC_LOOP_STOP_AT_END, BST_CHECKED);
    // CheckDlgButton changes the mark without sending a click, so the press has to follow for the
    // dialog to react to the new state.
    Press(d, IDC_LOOP_STOP_AT_END);
    EXPECT_TRUE(d->GetDlgItem(IDC_LOOP_CONTINUOUS)->IsWindowEnabled());
    d->CheckDlgButton(IDC_LOOP_STOP_AT_END, BST_UNCHECKED);
    Press(d, IDC_LOOP_STOP_AT_END);
    EXPECT_FALSE(d->GetDlgItem(IDC_LOOP_CONTINUOUS)->IsWindowEnabled());
    Press(d, IDOK);
  });
  EXPECT_FALSE(song->m_Shuttle.bStopAtEnd);
  EXPECT_TRUE(song->m_Shuttle.bLoop) << "stored although greyed";
}

TEST_F(AutoShuttleTest, OkWhilePlayingGoesThroughThePlaybackSuspensionAndRecordingOpensNothing) {
  SetLoop(FALSE, FALSE, 0, 960);
  CStream* c = Clip(song->GetTrack(1));
  for (LONG t = 0; t < 4800; t += 240) playtest::Add(c, playtest::Note(t, 0, 60, 90, 60));
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  Run(100);
  // Two copies are taken: one to put back, one in which just the edit callback is replaced, so the
  // other recorder callbacks go on working.
  SeqRecorderHooks saved = SeqGetRecorderHooks(), counting = saved;
  counting.pfnEditBegins = &CountEdit;
  SeqSetRecorderHooks(counting);
  g_editsBegun = 0;
  Open([](CDialog* d) {
    d->CheckDlgButton(IDC_LOOP_STOP_AT_END, BST_CHECKED);
    Press(d, IDOK);
  });
  SeqSetRecorderHooks(saved);
  EXPECT_EQ(g_editsBegun, 1);
  EXPECT_TRUE(song->m_Shuttle.bStopAtEnd);
  EXPECT_TRUE(app->m_bPlaying) << "the transport started again";
  EXPECT_TRUE(SeqIsPlaying());
  Command(ID_TRANSPORT_STOP);

  // While recording the command opens nothing.
  app->m_bRecording = TRUE;
  // The first Open already counted one dialog, so the counter restarts here. The Cancel step would
  // close a dialog that did appear.
  opened = 0;
  Open([](CDialog* d) { Press(d, IDCANCEL); });
  app->m_bRecording = FALSE;
  EXPECT_EQ(opened, 0);
}
