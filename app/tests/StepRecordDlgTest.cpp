// Step Record from the song document's command: chords from the loopback
// input at the step time, the rhythm pattern, Delete, Keep and its undo.
#include "CDialog.h"
#include "CMidiInputMonitor.h"

#include <QLineEdit>
#include <QScrollBar>
#include <atomic>
#include <chrono>
#include <thread>
#include "AfxCtrl.h"
#include "CStepRecordDlg.h"
#include "CStepRecorder.h"
#include "win32/Win32Sync.h"
#include "SongCmdRes.h"
#include "TransportTestSupport.h"

using transporttest::TransportTest;

namespace {
void Click(CWnd* dlg, int id) {
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)dlg->GetDlgItem(id)->m_hWnd);
}
}  // namespace

class StepRecordDlgTest : public TransportTest {
 protected:
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    TransportTest::TearDown();
  }
  // A chord as the input thread hands it on, its keys released one at a
  // time, then the dialog's messages.
  void Chord(std::vector<int> keys) {
    for (int k : keys) CMidiInputMonitor::Deliver(0x90u | (DWORD)k << 8 | 100u << 16);
    AfxPumpMessages();
    for (int k : keys) {
      CMidiInputMonitor::Deliver(0x80u | (DWORD)k << 8);
      AfxPumpMessages();
    }
  }
  // Note times of the clip, in order.
  static std::vector<LONG> Times(CStream* c) {
    std::vector<LONG> out;
    for (int i = 0; c && i < c->GetEventCount(); i++) out.push_back(c->GetEventTime(i));
    return out;
  }
  // Runs the command with the body inside the dialog.
  void Run(std::function<void(CStepRecordDlg*)> body) {
    CDialog::SetModalHook([body](CDialog* d) { body(dynamic_cast<CStepRecordDlg*>(d)); });
    Command(ID_REALTIME_STEPRECORD);
    CDialog::SetModalHook(nullptr);
  }
};

TEST_F(StepRecordDlgTest, NoteValuesFollowTheTimebase) {
  Run([](CStepRecordDlg* d) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetLength(CStepRecordDlg::Quarter), 120);
    EXPECT_EQ(d->GetLength(CStepRecordDlg::TripletEighth), 40);
    EXPECT_EQ(d->GetLength(CStepRecordDlg::TripletThirtySecond), 10);
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_STEP_DUR_FOLLOW), 1u) << "follow step size";
    d->CheckDlgButton(IDC_STEP_SIZE_FIRST + CStepRecordDlg::Quarter, 0);
    d->CheckDlgButton(IDC_STEP_SIZE_FIRST + CStepRecordDlg::Eighth, 1);
    Click(d, IDC_STEP_SIZE_FIRST + CStepRecordDlg::Eighth);
    d->CheckDlgButton(IDC_STEP_DOTTED, 1);
    Click(d, IDC_STEP_DOTTED);
    EXPECT_EQ(d->m_nStep, 90) << "dotted eighth";
    EXPECT_EQ(d->m_nDuration, 90);
    Click(d, IDCANCEL);
  });
}

TEST_F(StepRecordDlgTest, AChordReleasedKeyByKeyIsOneStepAndKeepMakesOneUndoStep) {
  Run([this](CStepRecordDlg* d) {
    Chord({60, 64, 67});
    EXPECT_EQ(d->m_Now.m_nValue, 120) << "the step time moved once";
    EXPECT_EQ(Times(d->m_pClip), (std::vector<LONG>{0, 0, 0}));
    Chord({62});
    EXPECT_EQ(Times(d->m_pClip), (std::vector<LONG>{0, 0, 0, 120}));
    EXPECT_EQ(song->GetNow(), 240) << "Now follows the step time";
    Click(d, IDOK);
  });
  EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Step Record"}));
  EXPECT_EQ(song->GetNow(), 0) << "Now is back";
  ASSERT_EQ(Clips(1).size(), 1u);
  EXPECT_EQ(Clips(1)[0]->GetEventCount(), 4);
  ASSERT_TRUE(doc->GetUndoHistory().Undo());
  EXPECT_EQ(Clips(1).size(), 0u);
  ASSERT_TRUE(doc->GetUndoHistory().Redo());
  EXPECT_EQ(Clips(1).size(), 1u);
}

TEST_F(StepRecordDlgTest, APatternOfNotesAndRestsPlacesTheChordsAndDeleteStepsBackOverRests) {
  Run([this](CStepRecordDlg* d) {
    d->SetDlgItemText(IDC_STEP_PATTERN, "1.3.");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STEP_PATTERN, EN_CHANGE), 0);
    Chord({60});
    Chord({62});
    Chord({64});
    EXPECT_EQ(Times(d->m_pClip), (std::vector<LONG>{0, 240, 480}));
    EXPECT_EQ(d->m_Now.m_nValue, 720);
    Click(d, IDC_STEP_DELETE);
    EXPECT_EQ(Times(d->m_pClip), (std::vector<LONG>{0, 240}));
    EXPECT_EQ(d->m_Now.m_nValue, 480) << "back over the rest";
    EXPECT_FALSE(d->GetDlgItem(IDC_STEP_DELETE)->IsWindowEnabled());
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Clips(1).size(), 0u) << "Cancel drops the take";
  EXPECT_EQ(doc->GetUndoHistory().GetSize(), 0);
}

TEST(StepRecordPattern, TheTextFollowsItsRules) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"x x", "1.3"}, {"1.3.", "1.3."}, {"", "1"}, {"...", "...4"}, {"rR ", "...4"}, {"1234567890ab", "123456789012"},
  };
  for (const auto& c : cases) EXPECT_EQ(CStepRecordDlg::NormalizePattern(c.in), c.out) << c.in;
}

TEST_F(StepRecordDlgTest, KeepWithoutNotesLeavesNoStepAndAMadeTrackGoesWithUndo) {
  doc->SetCurrentTrack(5);  // no such track: the dialog makes it
  Run([](CStepRecordDlg* d) { Click(d, IDOK); });
  EXPECT_EQ(doc->GetUndoHistory().GetSize(), 0);
  EXPECT_EQ(Clips(5).size(), 0u);
  Run([this](CStepRecordDlg* d) {
    Chord({60});
    Click(d, IDOK);
  });
  ASSERT_EQ(UndoNames(), (std::vector<std::string>{"Step Record"}));
  doc->SetCurrentTrack(7);
  Run([this](CStepRecordDlg* d) {
    Chord({61});
    Click(d, IDOK);
  });
  ASSERT_NE(song->GetTrack(7), nullptr);
  ASSERT_TRUE(doc->GetUndoHistory().Undo());
  EXPECT_EQ(song->GetTrack(7), nullptr) << "the track made for the take goes";
  ASSERT_TRUE(doc->GetUndoHistory().Redo());
  ASSERT_NE(song->GetTrack(7), nullptr);
  EXPECT_EQ(Clips(7).size(), 1u);
}

TEST_F(StepRecordDlgTest, WhileASongPlaysTheRecorderIsRefusedAndTheMessageSaysSo) {
  CStream* c = Clip(song->GetTrack(1));
  playtest::Add(c, playtest::Note(0, 0, 60, 90, 60));
  playtest::Add(c, playtest::Note(4800, 0, 60, 90, 60));
  Command(ID_TRANSPORT_PLAY);
  ASSERT_TRUE(app->m_bPlaying);
  AfxClearMessageBoxLog();
  RunStepRecord(doc);
  std::vector<std::string> boxes;
  for (const auto& r : AfxMessageBoxLog()) boxes.push_back(r.text);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Step recording cannot start while a song plays."}));
  EXPECT_EQ(Clips(1).size(), 1u) << "no clip left behind";
  Command(ID_TRANSPORT_STOP);
}

TEST_F(StepRecordDlgTest, InputOnItsOwnThreadWhileTheDialogDeletesAndReads) {
  Run([](CStepRecordDlg* d) {
    std::atomic<bool> done{false};
    // The engine's input thread: chords, one after another.
    std::thread input([&] {
      for (int i = 0; i < 200; i++) {
        CMidiInputMonitor::Deliver(0x90u | (DWORD)(40 + i % 40) << 8 | 100u << 16);
        CMidiInputMonitor::Deliver(0x80u | (DWORD)(40 + i % 40) << 8);
      }
      done = true;
    });
    while (!done) {
      AfxPumpMessages();
      if (d->GetDlgItem(IDC_STEP_DELETE)->IsWindowEnabled()) Click(d, IDC_STEP_DELETE);
    }
    input.join();
    AfxPumpMessages();
    Click(d, IDOK);
  });
  SUCCEED();
}

// The bar spans measure 1 to the last event's measure + 1 and its thumb
// follows the step time; its codes move by steps, measures and to the ends,
// and Ctrl with Page Up, Page Down, Home and End does the same from any
// control (Shift held: the control's own key).
TEST_F(StepRecordDlgTest, TheScrollBarAndTheCtrlKeysMoveTheStepTime) {
  playtest::Add(Clip(song->GetTrack(1)), playtest::Note(4800, 0, 60, 90, 60));  // measure 11 at 4/4, 120
  Run([](CStepRecordDlg* d) {
    auto* bar = static_cast<CScrollBar*>(d->GetDlgItem(IDC_STEP_SCROLL));
    int lo = 0, hi = 0;
    bar->GetScrollRange(&lo, &hi);
    EXPECT_EQ(1, lo);
    EXPECT_EQ(12, hi);
    EXPECT_EQ(1, bar->GetScrollPos());
    const struct {
      UINT code;
      UINT pos;
      LONG now;
      int thumb;
    } moves[] = {
        {SB_LINEDOWN, 0, 120, 1},    {SB_PAGEDOWN, 0, 480, 2},     {SB_PAGEDOWN, 0, 960, 3},
        {SB_LINEDOWN, 0, 1080, 3},   {SB_PAGEUP, 0, 960, 3},       {SB_PAGEUP, 0, 480, 2},
        {SB_LINEUP, 0, 360, 1},      {SB_LINEUP, 0, 240, 1},       {SB_THUMBTRACK, 5, 1920, 5},
        {SB_THUMBPOSITION, 12, 5280, 11}, {SB_BOTTOM, 0, 4800, 11}, {SB_TOP, 0, 0, 1},
    };
    for (const auto& m : moves) {
      d->SendMessage(WM_HSCROLL, MAKEWPARAM(m.code, m.pos), (LPARAM)bar->m_hWnd);
      EXPECT_EQ(m.now, d->m_Now.m_nValue) << "code " << m.code;
      EXPECT_EQ(m.thumb, bar->GetScrollPos()) << "code " << m.code;
    }
    // The user's click on the bar's page area arrives as its code.
    auto* q = qobject_cast<QScrollBar*>(bar->AfxGetWidget());
    ASSERT_NE(nullptr, q);
    q->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(480, d->m_Now.m_nValue);
    EXPECT_EQ(2, q->value()) << "the dialog's position stands";
    // The keys go to the pattern edit of the active dialog.
    QWidget* pattern = d->GetDlgItem(IDC_STEP_PATTERN)->AfxGetWidget();
    d->AfxGetWidget()->activateWindow();
    pattern->setFocus();
    AfxPumpMessages();
    ASSERT_EQ(d->GetDlgItem(IDC_STEP_PATTERN), CWnd::GetFocus());
    const struct {
      Qt::Key key;
      Qt::KeyboardModifiers mods;
      LONG now;
    } keys[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, 960}, {Qt::Key_End, Qt::ControlModifier, 4800},
        {Qt::Key_PageUp, Qt::ControlModifier, 4320},  {Qt::Key_Home, Qt::ControlModifier, 0},
        {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 0},
    };
    for (const auto& k : keys) {
      QTest::keyClick(pattern, k.key, k.mods);
      EXPECT_EQ(k.now, d->m_Now.m_nValue) << k.key;
    }
    Click(d, IDCANCEL);
  });
}

// A right click turns the step under it from note to rest or back (just
// past the end it adds a note); a right double click also cuts after it.
TEST_F(StepRecordDlgTest, RightClicksOnThePatternToggleItsSteps) {
  Run([](CStepRecordDlg* d) {
    d->SetDlgItemText(IDC_STEP_PATTERN, "1234");
    const struct {
      int pos;
      BOOL dbl;
      const char* after;
    } clicks[] = {
        {1, FALSE, "1.34"}, {1, FALSE, "1234"}, {4, FALSE, "12345"}, {2, TRUE, "12."}, {0, FALSE, ".2."},
        {2, FALSE, ".23"},  {99, FALSE, ".23"},
    };
    CString text;
    for (const auto& c : clicks) {
      d->OnPatternRightClick(c.pos, c.dbl);
      d->GetDlgItemText(IDC_STEP_PATTERN, text);
      EXPECT_STREQ(c.after, (LPCSTR)text) << c.pos << (c.dbl ? " double" : "");
      EXPECT_EQ(c.after, d->m_strPattern);
    }
    // From the mouse: the step under the pointer.
    auto* edit = static_cast<CEdit*>(d->GetDlgItem(IDC_STEP_PATTERN));
    auto* q = qobject_cast<QLineEdit*>(edit->AfxGetWidget());
    ASSERT_NE(nullptr, q);
    d->SetDlgItemText(IDC_STEP_PATTERN, "1234");
    int x = 0;
    while (x < q->width() && edit->CharFromPos(CPoint(x, q->height() / 2)) < 3) x++;
    ASSERT_LT(x, q->width());
    QTest::mouseClick(q, Qt::RightButton, Qt::NoModifier, QPoint(x, q->height() / 2));
    d->GetDlgItemText(IDC_STEP_PATTERN, text);
    EXPECT_STREQ("123.", (LPCSTR)text);
    Click(d, IDCANCEL);
  });
}

// Delete removes the last step's events under the recorder's lock: while
// the input thread holds it, the clip stays as it is and Delete waits.
TEST_F(StepRecordDlgTest, DeleteWaitsForTheRecordersLock) {
  Run([this](CStepRecordDlg* d) {
    d->CheckDlgButton(IDC_STEP_AUTO_ADVANCE, 0);  // Delete then touches nothing else under the lock
    Click(d, IDC_STEP_AUTO_ADVANCE);
    Chord({60, 64});
    ASSERT_EQ(2, d->m_pClip->GetEventCount());
    LPCRITICAL_SECTION lock = SeqGetStepRecorderLock();
    ASSERT_NE(nullptr, lock);
    std::atomic<bool> held{false}, released{false};
    int seenWhileHeld = -1;
    std::thread input([&] {
      EnterCriticalSection(lock);
      held = true;
      // Long enough for an unlocked Delete to have removed the events.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      seenWhileHeld = d->m_pClip->GetEventCount();
      released = true;
      LeaveCriticalSection(lock);
    });
    while (!held) std::this_thread::yield();
    Click(d, IDC_STEP_DELETE);
    EXPECT_TRUE(released) << "Delete went on while the input thread held the lock";
    input.join();
    EXPECT_EQ(2, seenWhileHeld);
    EXPECT_EQ(0, d->m_pClip->GetEventCount());
    Click(d, IDCANCEL);
  });
}
