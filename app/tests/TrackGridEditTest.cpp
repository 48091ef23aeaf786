// Editing in the track grid: typed, stepped and toggled cells with the
// lines they record, the Source value, the track made for an empty row;
// selecting with the number cells, the value drag, Shift-clicks handing out
// audio inputs, the keys and the context menu; the Track Sources page.
#include <QTest>
#include <string>
#include <vector>

#include "AfxCursor.h"
#include "AudLibrary.h"
#include "CAppShell.h"
#include "CAudChannels.h"
#include "CCellPropEditCtrl.h"
#include "CListCtrl.h"
#include "CMenu.h"
#include "CTrackSourcesPropPage.h"
#include "CTrkEvtSelection.h"
#include "DialogTestSupport.h"
#include "MacroRecord.h"
#include "TrackDlgRes.h"
#include "SeqEngine.h"
#include "StandInSongEngine.h"
#include "SongCmdRes.h"
#include "TrackViewRes.h"
#include "TrackViewTestSupport.h"

using namespace trackviewtest;

namespace {

// The audio engine on the driver's virtual card while it lives.
struct AudioEngine {
  bool open = AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) == 0;
  ~AudioEngine() {
    if (open) AudClose();
  }
};

// The program's audio outputs while it lives.
struct AudioOutputs {
  int saved = g_SeqEngine.nAudioOutputs;
  explicit AudioOutputs(int n) { g_SeqEngine.nAudioOutputs = n; }
  ~AudioOutputs() { g_SeqEngine.nAudioOutputs = saved; }
};

class TrackGridEditTest : public TrackViewTest {
 protected:
  void SetUp() override {
    TrackViewTest::SetUp();
    SetMacroRecorder([this](const char* line) { m_lines.push_back(line); });
  }
  void TearDown() override {
    SetMacroRecorder(nullptr);
    CCellPropEditCtrl::s_loopHook = nullptr;
    CDialog::SetModalHook(nullptr);
    AfxSetTrackPopupHook(nullptr);
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_RBUTTON}) AfxSetAsyncKeyState(vk, false);
    if (CAppShell* app = CAppShell::Get()) app->m_bPlaying = FALSE;
    TrackViewTest::TearDown();
  }
  // The focus on the column id's cell of the track (row on screen).
  void Focus(int id, int track) {
    CTrackView* g = Grid();
    const int column = g->FindColumn(id);
    ASSERT_GE(column, 0);
    g->MoveFocus(g->m_columns[column].nStart - g->m_columns[g->m_nFirstColumn].nStart, track - g->m_nTopTrack);
    ASSERT_EQ(track, m_doc->GetCurrentTrack());
    ASSERT_EQ(id, g->m_columns[g->m_nFocusColumn].nId);
  }
  // The editor, once it runs, gets the keys: the text (after what the
  // first character put there), then the end key.
  void WhenEditing(const std::string& typed, Qt::Key end = Qt::Key_Return, bool replace = false) {
    m_editorText.clear();
    CCellPropEditCtrl::s_loopHook = [this, typed, end, replace](CCellPropEditCtrl* c) {
      QWidget* w = c->AfxGetWidget();
      if (replace) {
        QTest::keyClick(w, Qt::Key_End);
        for (int k = 0; k < 12; ++k) QTest::keyClick(w, Qt::Key_Backspace);
      }
      QTest::keyClicks(w, QString::fromStdString(typed));
      CString text;
      c->GetWindowText(text);
      m_editorText = text.GetString();
      ++m_edits;
      QTest::keyClick(w, end);
    };
  }
  CTrack* Track(int n) { return Seq()->GetTrack(n); }
  CTrack* MakeTrack(int n) { return Track(n) ? Track(n) : CTrack::Create(Seq(), n); }
  bool Recorded(const std::string& line) const {
    for (const std::string& l : m_lines)
      if (l.find(line) != std::string::npos) return true;
    return false;
  }
  CPoint CellCentre(int id, int track) { return Grid()->GetCellRect(id, track).CenterPoint(); }
  QWidget* W() { return Grid()->AfxGetWidget(); }
  void Click(CPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mousePress(W(), Qt::LeftButton, m, QPoint(p.x, p.y));
    QTest::mouseRelease(W(), Qt::LeftButton, m, QPoint(p.x, p.y));
    AfxPumpMessages();
  }
  void Key(UINT vk) {
    Grid()->SendMessage(WM_KEYDOWN, vk, 0);
    AfxPumpMessages();
  }

  std::vector<std::string> m_lines;
  std::string m_editorText;
  int m_edits = 0;
};

}  // namespace

// A character on an empty row makes the track and opens the editor with it;
// a step there only makes the track.
TEST_F(TrackGridEditTest, AnEmptyRowGetsItsTrackFromTheFirstEditOrStep) {
  ASSERT_EQ(nullptr, Track(4));
  Focus(TRKCOL_VELPLUS, 4);
  WhenEditing("");
  Grid()->SendMessage(WM_CHAR, '5', 0);
  ASSERT_NE(nullptr, Track(4));
  EXPECT_EQ("5", m_editorText);
  EXPECT_EQ(5, Track(4)->m_nVelPlus);
  EXPECT_FALSE(Track(4)->m_bMute);
  EXPECT_TRUE(Recorded("(TrackVel+ 5 4)"));

  ASSERT_EQ(nullptr, Track(6));
  Focus(TRKCOL_VELPLUS, 6);
  m_edits = 0;
  Key(VK_ADD);
  ASSERT_NE(nullptr, Track(6));
  EXPECT_EQ(0, Track(6)->m_nVelPlus) << "the first step only makes the track";
  EXPECT_EQ(0, m_edits);
  Key(VK_ADD);
  EXPECT_EQ(1, Track(6)->m_nVelPlus);
  EXPECT_FALSE(Recorded("(TrackVel+ 1 6)")) << "steps are not recorded";
}

// Each column's value, as typed, is what the track stores and records.
TEST_F(TrackGridEditTest, TypedValuesAreStoredAndRecordedAsTheTrackHoldsThem) {
  MakeTrack(2);
  struct Case {
    int id;
    const char* typed;
    int (*stored)(const CTrack*);
    int want;
    const char* line;
  } cases[] = {
      {TRKCOL_CHANNEL, "10", [](const CTrack* t) { return t->m_nChannel; }, 9, "(TrackChannel 9 2)"},
      {TRKCOL_CHANNEL, "0", [](const CTrack* t) { return t->m_nChannel; }, -1, "(TrackChannel -1 2)"},
      {TRKCOL_KEYPLUS, "-12", [](const CTrack* t) { return t->m_nKeyPlus; }, -12, "(TrackKey+ -12 2)"},
      {TRKCOL_VOLUME, "100", [](const CTrack* t) { return t->m_nVolume; }, 100, "(TrackVolume 100 2)"},
      {TRKCOL_PAN, "0", [](const CTrack* t) { return t->m_nPan; }, 0, "(TrackPan 0 2)"},
  };
  for (const Case& c : cases) {
    Focus(c.id, 2);
    m_lines.clear();
    // A digit opens the editor; the text typed then replaces it.
    WhenEditing(c.typed, Qt::Key_Return, true);
    Grid()->SendMessage(WM_CHAR, '1', 0);
    EXPECT_EQ(c.want, c.stored(Track(2))) << c.typed;
    EXPECT_TRUE(Recorded(c.line)) << c.line;
  }
  EXPECT_EQ("--", std::string(Grid()->GetCellText(TRKCOL_CHANNEL, 2).GetString()));
  // The name takes any text.
  Focus(TRKCOL_NAME, 2);
  WhenEditing("Bass line", Qt::Key_Return, true);
  Key(VK_F2);
  EXPECT_EQ("Bass line", Track(2)->m_strName);
  EXPECT_TRUE(Recorded("(TrackName \"Bass line\" 2)"));
}

// Port 0 is the first audio output and takes an internal-clock song over to
// the audio clock; Tab accepts and moves the focus on.
TEST_F(TrackGridEditTest, AnAudioPortSwitchesToTheAudioClockAndTabMovesOn) {
  AudioOutputs outputs(2);
  MakeTrack(3);
  Seq()->SetClock(CSeq::ClockInternal);
  Focus(TRKCOL_PORT, 3);
  const int column = Grid()->m_nFocusColumn;
  WhenEditing("0", Qt::Key_Tab, true);
  Grid()->SendMessage(WM_CHAR, '0', 0);
  AfxPumpMessages();
  EXPECT_EQ(-1, Track(3)->m_nPort);
  EXPECT_EQ(CSeq::ClockAudio, Seq()->m_eClock);
  EXPECT_TRUE(Recorded("(TrackPort -1 3)"));
  EXPECT_EQ(column + 1, Grid()->m_nFocusColumn) << "Tab out of the editor moves right";
}

// The Source value: a MIDI channel, omni, none or an audio input.
TEST_F(TrackGridEditTest, SourceValuesGiveChannelOmniNoneAndAudioInputs) {
  struct Case {
    int value;
    int input;
    DWORD mask;
    int kind;
  } cases[] = {{-17, -1, 1u, 1}, {-2, -1, 1u << 15, 1}, {-1, -1, 0x80000000u, 1}, {0, -1, 0, 3}, {3, 2, 0, 0}};
  MakeTrack(7);
  for (const Case& c : cases) {
    EXPECT_EQ(c.kind, Grid()->SetTrackSource(7, c.value)) << c.value;
    EXPECT_EQ(c.input, Track(7)->m_nRecInput) << c.value;
    EXPECT_EQ(c.mask, Track(7)->m_nRecInputMask) << c.value;
    EXPECT_EQ(c.value, CTrackView::SourceValueOf(Track(7))) << c.value;
  }
  // A source on an empty number makes the track.
  EXPECT_EQ(1, Grid()->SetTrackSource(9, -17));
  ASSERT_NE(nullptr, Track(9));
  // Two channels open the sources page on Enter in place of the editor.
  Track(7)->SetRecordInput(-1);
  Track(7)->SetRecordInputMask(3u, 0xFFFFFFFFu);
  Focus(TRKCOL_SOURCE, 7);
  UINT opened = 0;
  CDialog::SetModalHook([&](CDialog* d) {
    opened = d->m_nTemplateId;
    d->EndDialog(IDCANCEL);
  });
  Key(VK_F2);
  EXPECT_EQ((UINT)IDD_TRACK_SOURCES, opened);
  EXPECT_EQ(3u, Track(7)->m_nRecInputMask);
}

// The buttons toggle for any key and record the state they set, so that a
// replayed macro ends the same; the Size cell only beeps.
TEST_F(TrackGridEditTest, ButtonsRecordTheStateTheySetAndSizeBeeps) {
  MakeTrack(1);
  Focus(TRKCOL_MUTE, 1);
  Track(1)->SetMute(FALSE);
  Click(CellCentre(TRKCOL_MUTE, 1));
  EXPECT_TRUE(Track(1)->m_bMute);
  EXPECT_TRUE(Recorded("(TrackActive 0 1)"));
  // The keypad toggles it as a step: not recorded.
  m_lines.clear();
  Key(VK_SUBTRACT);
  EXPECT_FALSE(Track(1)->m_bMute);
  EXPECT_TRUE(m_lines.empty());
  Key(VK_F2);
  Key(VK_F2);
  EXPECT_FALSE(Track(1)->m_bMute);
  EXPECT_TRUE(Recorded("(TrackActive 1 1)"));
  Focus(TRKCOL_SOLO, 1);
  Key(VK_F2);
  EXPECT_TRUE(Track(1)->m_bSolo);
  EXPECT_TRUE(Recorded("(TrackSolo 0 1)"));
  Focus(TRKCOL_SIZE, 1);
  dlgtest::BeepCount beeps;
  Key(VK_F2);
  EXPECT_EQ(1, beeps.tones);
}

// Plain, Shift and Ctrl clicks on the number cells, and a sweep.
TEST_F(TrackGridEditTest, NumberCellsSelectAsClickShiftCtrlAndSweepSay) {
  for (int n : {0, 1, 2, 3, 4, 5}) MakeTrack(n);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  auto selected = [&] {
    std::vector<int> out;
    for (int n = 0; n < 6; ++n)
      if (sel->IsTrackSelected(n)) out.push_back(n);
    return out;
  };
  Click(CellCentre(TRKCOL_NUMBER, 2));
  EXPECT_EQ(std::vector<int>({2}), selected());
  Click(CellCentre(TRKCOL_NUMBER, 2));
  EXPECT_EQ(std::vector<int>(), selected()) << "a click on the only selected track deselects it";
  Click(CellCentre(TRKCOL_NUMBER, 1));
  AfxSetAsyncKeyState(VK_SHIFT, true);
  Click(CellCentre(TRKCOL_NUMBER, 3), Qt::ShiftModifier);
  AfxSetAsyncKeyState(VK_SHIFT, false);
  EXPECT_EQ(std::vector<int>({1, 3}), selected());
  Click(CellCentre(TRKCOL_NUMBER, 4));
  EXPECT_EQ(std::vector<int>({4}), selected()) << "a plain click leaves only that track";
  // Ctrl toggles the pressed track; moving on selects every track passed.
  AfxSetAsyncKeyState(VK_CONTROL, true);
  CPoint a = CellCentre(TRKCOL_NUMBER, 1), b = CellCentre(TRKCOL_NUMBER, 3);
  QTest::mousePress(W(), Qt::LeftButton, Qt::ControlModifier, QPoint(a.x, a.y));
  EXPECT_EQ(std::vector<int>({1, 4}), selected());
  QMouseEvent move(QEvent::MouseMove, QPointF(b.x, b.y), W()->mapToGlobal(QPointF(b.x, b.y)), Qt::NoButton,
                   Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(W(), &move);
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::ControlModifier, QPoint(b.x, b.y));
  AfxSetAsyncKeyState(VK_CONTROL, false);
  EXPECT_EQ(std::vector<int>({1, 2, 3, 4}), selected());
  EXPECT_EQ(3, m_doc->GetCurrentTrack());
}

// A value drag steps once per pixel, also far beyond the cell, because the
// pointer goes back to the cell after each step.
TEST_F(TrackGridEditTest, AValueDragStepsOncePerPixel) {
  MakeTrack(2)->SetVolume(64);
  CPoint p = CellCentre(TRKCOL_VOLUME, 2);
  QTest::mousePress(W(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
  RECT clip;
  EXPECT_TRUE(GetClipCursor(&clip)) << "the pointer is held in the cell";
  auto moveTo = [&](int y) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p.x, y), W()->mapToGlobal(QPointF(p.x, y)), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W(), &e);
  };
  moveTo(p.y);  // the first move only stores where it starts
  for (int k = 1; k <= 5; ++k) moveTo(p.y - k);
  EXPECT_EQ(69, Track(2)->m_nVolume);
  // A jump far below steps once; the pointer is put back one pixel lower.
  moveTo(p.y + 500);
  EXPECT_EQ(68, Track(2)->m_nVolume);
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
  EXPECT_FALSE(GetClipCursor(&clip));
  EXPECT_EQ(nullptr, CWnd::GetCapture());
}

// Shift-clicks on Source give the tracks inputs 1, 2, 3 in click order.
TEST_F(TrackGridEditTest, ShiftClicksOnSourceHandOutAudioInputsInTurn) {
  AudioEngine engine;
  ASSERT_TRUE(engine.open);
  const int n = CAudChannels::GetInputCount();
  ASSERT_GE(n, 2);
  for (int t : {1, 2, 3}) MakeTrack(t);
  AfxSetAsyncKeyState(VK_SHIFT, true);
  Key(VK_SHIFT);
  for (int t : {1, 2, 3}) Click(CellCentre(TRKCOL_SOURCE, t), Qt::ShiftModifier);
  AfxSetAsyncKeyState(VK_SHIFT, false);
  EXPECT_EQ(0, Track(1)->m_nRecInput);
  EXPECT_EQ(1, Track(2)->m_nRecInput);
  EXPECT_EQ(n > 2 ? 2 : 0, Track(3)->m_nRecInput);
}

// The keys move the focus within the 256 rows; an arrow with the current
// track off screen only brings it to the middle.
TEST_F(TrackGridEditTest, KeysMoveTheFocusWithinTheRows) {
  CTrackView* g = Grid();
  const int rows = g->GetVisibleRows();
  ASSERT_GT(rows, 2);
  Focus(TRKCOL_NAME, 0);
  Key(VK_UP);
  EXPECT_EQ(0, m_doc->GetCurrentTrack());
  for (int k = 0; k < 300 / rows + 2; ++k) Key(VK_NEXT);
  EXPECT_EQ(255, m_doc->GetCurrentTrack());
  Key(VK_DOWN);
  EXPECT_EQ(255, m_doc->GetCurrentTrack());
  Key(VK_HOME);
  EXPECT_EQ(0, m_doc->GetCurrentTrack());
  EXPECT_EQ(0, g->m_nTopTrack);
  // Off screen: the arrow scrolls only.
  m_doc->SetCurrentTrack(100);
  Key(VK_DOWN);
  EXPECT_EQ(100, m_doc->GetCurrentTrack());
  EXPECT_EQ(100 - rows / 2, g->m_nTopTrack);
  const int column = g->m_nFocusColumn;
  Key(VK_TAB);
  EXPECT_EQ(column + 1, g->m_nFocusColumn);
  AfxSetAsyncKeyState(VK_SHIFT, true);
  Grid()->SendMessage(WM_KEYDOWN, VK_SHIFT, 0);
  Key(VK_TAB);
  AfxSetAsyncKeyState(VK_SHIFT, false);
  EXPECT_EQ(column, g->m_nFocusColumn);
}

// From the keyboard the menu opens at the focus cell; its Insert Track runs
// as the menu's.
TEST_F(TrackGridEditTest, TheKeyboardContextMenuOpensAtTheFocusCell) {
  MakeTrack(3);
  Focus(TRKCOL_PAN, 3);
  POINT at{};
  int items = 0;
  AfxSetTrackPopupHook([&](HMENU menu, POINT p, CWnd*) -> UINT {
    at = p;
    items = CMenu::FromHandle(menu)->GetMenuItemCount();
    return ID_TRACK_INSERT;
  });
  Grid()->SendMessage(WM_CONTEXTMENU, (WPARAM)Grid()->m_hWnd, MAKELPARAM(-1, -1));
  AfxPumpMessages();
  CRect cell = Grid()->GetCellRect(TRKCOL_PAN, 3);
  CPoint want(cell.right, cell.top + cell.Height() / 2);
  Grid()->ClientToScreen(&want);
  EXPECT_EQ(want.x, at.x);
  EXPECT_EQ(want.y, at.y);
  EXPECT_EQ(20, items);
  EXPECT_EQ(nullptr, Track(3)) << "Insert Track moved track 3 down";
  EXPECT_NE(nullptr, Track(4));
}

// Two tracks on channel 1 and channels 1 + 2: Channels, box 1 checked, box 2
// indeterminate; a click on 2 gives both channels 1 and 2.
TEST_F(TrackGridEditTest, TheSourcesPageShowsAndSetsTheSelectedTracksChannels) {
  MakeTrack(0)->SetRecordInputMask(1u, 0xFFFFFFFFu);
  MakeTrack(1)->SetRecordInputMask(3u, 0xFFFFFFFFu);
  MakeTrack(5);
  struct Seen {
    int channels = -1, box1 = -1, box2 = -1;
    CString text;
  } seen;
  CDialog::SetModalHook([&](CDialog* d) {
    auto* list = static_cast<CListCtrl*>(d->GetDlgItem(IDC_TRKSRC_LIST));
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    seen.channels = d->IsDlgButtonChecked(IDC_TRKSRC_CHANNELS);
    seen.box1 = d->IsDlgButtonChecked(IDC_TRKSRC_CHANNEL1);
    seen.box2 = d->IsDlgButtonChecked(IDC_TRKSRC_CHANNEL1 + 1);
    dlgtest::Press(d, IDC_TRKSRC_CHANNEL1 + 1);
    seen.text = list->GetItemText(0, 1);
    dlgtest::Press(d, IDOK);
  });
  ASSERT_TRUE(RunTrackSourcesPage(m_doc, 0));
  EXPECT_EQ(BST_CHECKED, seen.channels);
  EXPECT_EQ(BST_CHECKED, seen.box1);
  EXPECT_EQ(BST_INDETERMINATE, seen.box2);
  EXPECT_EQ("MIDI Ch. 1, 2", std::string(seen.text.GetString()));
  EXPECT_EQ(3u, Track(0)->m_nRecInputMask);
  EXPECT_EQ(3u, Track(1)->m_nRecInputMask);
  EXPECT_TRUE(Recorded("(SettingsChannelTable70 0 -1 3)"));
  EXPECT_FALSE(Recorded("(SettingsChannelTable70 5 ")) << "an unchanged empty source records nothing";
  // Cancel changes nothing.
  CDialog::SetModalHook([&](CDialog* d) {
    d->CheckRadioButton(IDC_TRKSRC_NONE, IDC_TRKSRC_AUDIO, IDC_TRKSRC_NONE);
    dlgtest::Press(d, IDC_TRKSRC_NONE);
    dlgtest::Press(d, IDCANCEL);
  });
  EXPECT_FALSE(RunTrackSourcesPage(m_doc, 0));
  EXPECT_EQ(3u, Track(0)->m_nRecInputMask);
}

// Audio on an empty number makes a track on the first output, panned right
// for an odd input and left for an even one; Audio with no input chosen
// takes the first.
TEST_F(TrackGridEditTest, AudioSourcesOnEmptyNumbersMakePannedAudioTracks) {
  AudioEngine engine;
  ASSERT_TRUE(engine.open);
  ASSERT_GE(CAudChannels::GetInputCount(), 3);
  struct Case {
    int track, choose, input, pan;
  } cases[] = {{10, 2, 2, 0}, {11, 1, 1, 127}, {12, -1, 0, 0}};
  for (const Case& c : cases) {
    CDialog::SetModalHook([&](CDialog* d) {
      dlgtest::Press(d, IDC_TRKSRC_AUDIO);
      if (c.choose >= 0) {
        auto* box = static_cast<CComboBox*>(d->GetDlgItem(IDC_TRKSRC_AUDIO_INPUT));
        box->SetCurSel(c.choose);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TRKSRC_AUDIO_INPUT, CBN_SELCHANGE), (LPARAM)box->m_hWnd);
      }
      dlgtest::Press(d, IDOK);
    });
    ASSERT_TRUE(RunTrackSourcesPage(m_doc, c.track));
    ASSERT_NE(nullptr, Track(c.track)) << c.track;
    EXPECT_EQ(c.input, Track(c.track)->m_nRecInput) << c.track;
    EXPECT_EQ(-1, Track(c.track)->m_nPort) << c.track;
    EXPECT_EQ(c.input % 2 ? 127 : 0, Track(c.track)->m_nPan) << c.track;
  }
}

// Unmuting an audio track past the engine's limit is refused with a box that
// names the limit the engine has.
TEST_F(TrackGridEditTest, UnmutingPastTheAudioTrackLimitNamesTheEnginesLimit) {
  CStandInSongEngine engine;
  engine.state.nMaxAudioTracks = 3;
  for (int n : {0, 1, 2, 3}) {
    CTrack* t = MakeTrack(n);
    t->m_nPort = -1;
    t->m_bMute = n == 3;
  }
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  Focus(TRKCOL_MUTE, 3);
  Key(VK_F2);
  EXPECT_TRUE(Track(3)->m_bMute) << "nothing changes";
  ASSERT_EQ(1u, AfxMessageBoxLog().size());
  EXPECT_NE(std::string::npos, AfxMessageBoxLog()[0].text.find("more than 3 audio tracks"))
      << AfxMessageBoxLog()[0].text;
}
