// The piano roll's keyboard pane, its note names and drum mode with the
// Note Names and Drum Mode dialog, and the grid's keys: sweeps that sound
// notes on the capture device and select the swept pitches, names on the
// rows, the default length of new notes, Delete, Pick Track and the lasso
// key.
#include "AfxCtrl.h"
#include "CEvtSel.h"
#include "CInstrument.h"
#include "CNoteNameListDlg.h"
#include "CRealNameList.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "CControllerView.h"
#include "DocCommandClasses.h"
#include "DocCommandTestSupport.h"
#include "DocHints.h"
#include "EngineTestSupport.h"
#include "PianoRollRes.h"
#include "PianoRollTestSupport.h"
#include "ScreenColors.h"
#include "SeqEngine.h"

using namespace prolltest;

namespace {

class PianoRollKeysTest : public PianoRollTest {
 protected:
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    SeqSetInstrumentFor(0, 0, nullptr);
    PianoRollTest::TearDown();
  }
  // The y of a pitch's row middle at top pitch 72 and 16-pixel rows.
  static int RowY(int pitch) { return (72 - pitch) * 16 + 8; }
  BOOL Selected(CStream* c, int i) {
    CEvtSel* es = m_doc->GetSelection()->FindEvtSel(c);
    return es && es->Contains(i);
  }
  void Sweep(std::initializer_list<int> pitches, UINT flags = 0) {
    auto it = pitches.begin();
    Keys()->OnLButtonDown(flags | MK_LBUTTON, CPoint(10, RowY(*it)));
    for (++it; it != pitches.end(); ++it) Keys()->OnMouseMove(flags | MK_LBUTTON, CPoint(10, RowY(*it)));
    Keys()->OnLButtonUp(flags, CPoint(10, RowY(*(pitches.end() - 1))));
  }
};

}  // namespace

// Notes of C4..D4 at every time of the track, the anchor to the last
// pitch: E4, crossed on the way, stays out.
TEST_F(PianoRollKeysTest, ASweepSelectsTheNotesFromTheAnchorToTheLastPitch) {
  FourQuarters();
  CStream* c = Clip(0);
  c->AddEvent(Note(96000, C4));  // far out of view: index 4
  ASSERT_NE(nullptr, Open());
  Sweep({C4, E4, D4});
  EXPECT_TRUE(Selected(c, 0));
  EXPECT_TRUE(Selected(c, 1));
  EXPECT_FALSE(Selected(c, 2));
  EXPECT_FALSE(Selected(c, 3));
  EXPECT_TRUE(Selected(c, 4));
  // A new plain sweep starts afresh; with Ctrl the pitches toggle.
  Sweep({F4});
  EXPECT_FALSE(Selected(c, 0));
  EXPECT_TRUE(Selected(c, 3));
  Sweep({F4, E4}, MK_CONTROL);
  EXPECT_FALSE(Selected(c, 3));
  EXPECT_TRUE(Selected(c, 2));
  EXPECT_EQ(nullptr, CWnd::GetCapture());
}

TEST_F(PianoRollKeysTest, AClickSoundsOneNoteAndSelectsThatPitch) {
  SeqClose();
  enginetest::SetOutPorts({"Fretmora Capture"});
  const int r = SeqOpen("Sonadrive", 16, FALSE);
  ASSERT_TRUE(r == 0 || r == 2) << r;
  FmCaptureTake();
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  Sweep({D4});
  std::vector<DWORD> sent;
  for (const FmCapturedMidi& m : FmCaptureTake())
    if (m.msg) sent.push_back(m.msg);
  SeqClose();
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(0x643E90u, sent[0]) << "D4 on at velocity 100";
  EXPECT_EQ(0x3Eu, (sent[1] >> 8) & 0xFF);
  EXPECT_TRUE((sent[1] & 0xF0) == 0x80 || (sent[1] >> 16) == 0) << std::hex << sent[1];
  EXPECT_TRUE(Selected(Clip(0), 1));
  EXPECT_FALSE(Selected(Clip(0), 0));
}

TEST_F(PianoRollKeysTest, TheKeyboardNamesItsCsAndDropsTheBlackKeysWhenZoomedOut) {
  ASSERT_NE(nullptr, Open());
  CString c4;
  Keys()->UpdateWindow();
  // The program's own spelling: middle C is in octave 5.
  EXPECT_EQ("C 5", std::string(Grid()->PitchName(C4).GetString()));
  EXPECT_EQ("C 4", std::string(Grid()->PitchName(48).GetString()));
  QImage grab = Shown(Keys());
  const QRgb ink = qRgb(0, 0, 64), black = qRgb(0, 0, 0);
  // Text just above the C4 line, none at D4's row.
  auto inkIn = [&](int y0, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(grab.height(), y1); ++y)
      for (int x = 0; x < grab.width() / 2; ++x) n += grab.pixel(x, y) == ink;
    return n;
  };
  const int cLine = 16 * (72 - C4 + 1) - 1;
  EXPECT_GT(inkIn(cLine - 8, cLine + 8), 0);
  EXPECT_EQ(0, inkIn(RowY(D4) - 4 - 16, RowY(D4) - 4));
  EXPECT_EQ(black, grab.pixel(4, RowY(61))) << "C#4 is a black key";
  EXPECT_EQ(black, grab.pixel(10, cLine)) << "the C line";
  m_frame->SetVerticalZoom(8);
  m_frame->SetTopPitch(72);
  grab = Shown(Keys());
  const int K = 4, c4Line = K * (72 - C4 + 1) - 1;
  EXPECT_NE(black, grab.pixel(4, K * (72 - 61) + 2)) << "no black keys at zoom 8";
  EXPECT_EQ(black, grab.pixel(grab.width() - 3, c4Line)) << "the C lines stay";
  EXPECT_NE(black, grab.pixel(grab.width() - 3, K * (72 - F4 + 1) - 1)) << "no E/F border";
}

TEST_F(PianoRollKeysTest, ADrumPatchShortensNewNotesOnlyOnTheWayIn) {
  CRealNameList kit(128, "Test Kit", nullptr);
  kit.SetName(36, "Kick");
  CInstrument drums("Test Drums");
  drums.SetDrumPatch(-1, 10, TRUE);
  drums.SetNoteNames(-1, 10, &kit);
  SeqSetInstrumentFor(0, 0, &drums);
  CTrack* t = Track(0);
  t->m_nPort = 0;
  t->m_nChannel = 0;
  CStream* c = Clip(0);
  CEvent patch;
  patch.Init(CEvent::Patch, 480);
  patch.SetByte(4, 10);
  patch.SetBank(0xFFFF);
  c->AddEvent(patch);
  c->AddEvent(Note(0, 36));
  ASSERT_NE(nullptr, Open());
  EXPECT_FALSE(Grid()->m_bDrumMode);
  EXPECT_EQ(120, Grid()->m_nDefDuration);
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 600);
  EXPECT_TRUE(Grid()->m_bDrumMode);
  EXPECT_EQ(&kit, Grid()->m_pNoteNames);
  EXPECT_EQ(15, Grid()->m_nDefDuration);
  EXPECT_EQ("Kick", std::string(Grid()->PitchName(36).GetString()));
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 0);
  EXPECT_FALSE(Grid()->m_bDrumMode);
  EXPECT_EQ(15, Grid()->m_nDefDuration) << "switching back does not lengthen it";
  // The kit and the instrument go with this test.
  SeqSetInstrumentFor(0, 0, nullptr);
  Grid()->m_pNoteNames = nullptr;
}

TEST_F(PianoRollKeysTest, TheNoteNamesDialogInMode0KeepsItsValuesAndDisablesTheChoice) {
  ASSERT_NE(nullptr, Open());
  Grid()->m_bDrumMode = TRUE;
  BOOL listEnabled = TRUE, drumEnabled = TRUE, configureEnabled = FALSE;
  CDialog::SetModalHook([&](CDialog* d) {
    listEnabled = d->GetDlgItem(IDC_NN_LIST)->IsWindowEnabled();
    drumEnabled = d->GetDlgItem(IDC_NN_DRUM)->IsWindowEnabled();
    configureEnabled = d->GetDlgItem(IDC_NN_CONFIGURE)->IsWindowEnabled();
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_TRUE(Grid()->DoNoteNamesDialog());
  EXPECT_FALSE(listEnabled);
  EXPECT_FALSE(drumEnabled);
  EXPECT_TRUE(configureEnabled);
  EXPECT_TRUE(Grid()->m_bFollowInstrument);
  // Mode 1 with the drum switch: drum mode from the dialog.
  Grid()->m_bDrumMode = FALSE;
  CDialog::SetModalHook([&](CDialog* d) {
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NN_USE_THESE, BN_CLICKED), (LPARAM)d->GetDlgItem(IDC_NN_USE_THESE)->m_hWnd);
    d->CheckRadioButton(IDC_NN_USE_INSTRUMENT, IDC_NN_USE_THESE, IDC_NN_USE_THESE);
    d->CheckDlgButton(IDC_NN_DRUM, 1);
    listEnabled = d->GetDlgItem(IDC_NN_LIST)->IsWindowEnabled();
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
  });
  EXPECT_TRUE(Grid()->DoNoteNamesDialog());
  EXPECT_TRUE(listEnabled);
  EXPECT_FALSE(Grid()->m_bFollowInstrument);
  EXPECT_TRUE(Grid()->m_bDrumMode);
  EXPECT_EQ(15, Grid()->m_nDefDuration);
}

// Delete with nothing dragged deletes the whole selection of the song,
// other tracks' events too, as one step of the history.
TEST_F(PianoRollKeysTest, DeleteRemovesTheWholeSelectionAsOneStep) {
  FourQuarters();
  CStream* other = Clip(1);
  other->AddEvent(Note(0, 50));
  other->AddEvent(Note(120, 51));
  ASSERT_NE(nullptr, Open());
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectEvent(Clip(0), 1);
  sel->SelectEvent(other, 0);
  const int steps = m_doc->GetUndoHistory().GetSize();
  Grid()->OnKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(3, Clip(0)->GetEventCount());
  EXPECT_EQ(1, Track(1)->GetClip(0)->GetEventCount());
  EXPECT_EQ(steps + 1, m_doc->GetUndoHistory().GetSize());
}

TEST_F(PianoRollKeysTest, PickTrackBeyondTheLastTrackCreatesAndShowsIt) {
  ASSERT_NE(nullptr, Open());
  EXPECT_FALSE(doccmdtest::Update(m_frame, ID_PROLL_PICK_TRACK).bEnabled) << "no picker: disabled";
  CPianoRollView::s_pickTrack = [](CWnd*, int* n) {
    *n = 9;
    return TRUE;
  };
  EXPECT_TRUE(doccmdtest::Update(m_frame, ID_PROLL_PICK_TRACK).bEnabled);
  ASSERT_EQ(nullptr, m_seq->GetTrack(9));
  ASSERT_TRUE(doccmdtest::RunCmd(m_frame, ID_PROLL_PICK_TRACK));
  ASSERT_NE(nullptr, m_seq->GetTrack(9));
  EXPECT_EQ(9, Grid()->GetTrackNumber());
  EXPECT_EQ(m_seq->GetTrack(9), Grid()->GetTrack());
  EXPECT_EQ(m_seq->GetTrack(9), m_frame->GetControllerView()->m_pTrack);
  EXPECT_NE(std::string::npos, std::string(m_frame->MakeTitle().GetString()).find("Track 10"));
}

TEST_F(PianoRollKeysTest, ZHeldIsTheLassoAndUAndGMoveBack) {
  ASSERT_NE(nullptr, Open());
  m_frame->SelectTool(6);
  Grid()->OnKeyDown('Z', 1, 0);
  Grid()->OnKeyDown('Z', 1, 0);  // the key repeats: still one lasso
  EXPECT_TRUE(Grid()->m_bLasso);
  EXPECT_EQ(5, m_frame->GetToolIndex());
  Grid()->OnKeyUp('Z', 1, 0);
  EXPECT_FALSE(Grid()->m_bLasso);
  EXPECT_EQ(6, m_frame->GetToolIndex());
  // I zooms both ways in, U back both ways.
  m_frame->SetVerticalZoom(4);
  const int zoom = Ruler()->m_nZoom;
  Grid()->OnKeyDown('I', 1, 0);
  EXPECT_EQ(3, m_frame->GetVerticalZoom());
  EXPECT_GT(Ruler()->m_nZoom, zoom);
  Grid()->OnKeyDown('U', 1, 0);
  EXPECT_EQ(4, m_frame->GetVerticalZoom());
  EXPECT_EQ(zoom, Ruler()->m_nZoom);
}

// The keys scroll the note row through the splitter: the keyboard follows
// the grid, the bar shows min(R, 127) - top + 127, and the pitch rule
// keeps the top within R..127.
TEST_F(PianoRollKeysTest, TheScrollKeysMoveBothPanesByThePitchRule) {
  ASSERT_NE(nullptr, Open());
  const int R = 600 / 16;
  auto* bar = m_frame->GetSplitter().GetSharedScrollBar(SB_VERT, 1);
  ASSERT_NE(nullptr, bar);
  const struct {
    UINT key;
    int top;
  } steps[] = {{VK_UP, 73}, {VK_DOWN, 72}, {VK_PRIOR, 72 + R}, {VK_PRIOR, 127}, {VK_NEXT, 127 - R},
               {VK_NEXT, 127 - 2 * R}, {VK_NEXT, R}, {VK_DOWN, R}, {VK_HOME, 127}, {VK_UP, 127}, {VK_END, R}};
  for (const auto& s : steps) {
    Grid()->OnKeyDown(s.key, 1, 0);
    EXPECT_EQ(s.top, Grid()->GetTopPitch()) << s.key;
    EXPECT_EQ(s.top, Keys()->GetTopPitch()) << s.key;
    EXPECT_EQ(R - s.top + 127, bar->GetScrollPos()) << s.key;
  }
  // The thumb's rule is the inverse of the bar's position.
  int top = 90;
  EXPECT_TRUE(Keys()->ComputeVScroll(MAKEWORD(0xFF, SB_THUMBPOSITION), R - 60 + 127, TRUE, top));
  EXPECT_EQ(60, top);
  EXPECT_FALSE(Keys()->ComputeVScroll(MAKEWORD(0xFF, SB_THUMBPOSITION), R - 60 + 127, TRUE, top));
  EXPECT_TRUE(bar->IsWindowEnabled());
  // At zoom 12 all 128 pitches fit: the bar shows disabled.
  m_frame->SetVerticalZoom(12);
  EXPECT_FALSE(bar->IsWindowEnabled());
}

// With an instrument's note names the keyboard turns into a list of names
// on the button face, one per row; the built-in names draw the keys.
TEST_F(PianoRollKeysTest, AKitsNamesReplaceTheKeyboard) {
  CRealNameList kit(128, "Test Kit", nullptr);
  kit.SetName(38, "Snare");
  ASSERT_NE(nullptr, Open());
  QImage grab = Shown(Keys());
  const QRgb ivory = qRgb(255, 255, 239);
  EXPECT_EQ(ivory, grab.pixel(grab.width() - 2, RowY(62)));
  Grid()->m_pNoteNames = &kit;
  m_frame->SetTopPitch(45);
  Keys()->Invalidate();
  grab = Shown(Keys());
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(qRgb(GetRValue(face), GetGValue(face), GetBValue(face)), grab.pixel(grab.width() - 2, 4));
  // Ink in the Snare row (pitch 38, row 7), none in an unnamed row's text
  // beyond its number.
  const COLORREF text = GetScreenColor(1);
  const QRgb ink = qRgb(GetRValue(text), GetGValue(text), GetBValue(text));
  auto inkIn = [&](int row) {
    int n = 0;
    for (int y = row * 16; y < row * 16 + 16; ++y)
      for (int x = 0; x < grab.width(); ++x) n += grab.pixel(x, y) == ink;
    return n;
  };
  EXPECT_GT(inkIn(45 - 38), inkIn(45 - 40)) << "\"Snare\" is longer than \"40\"";
  EXPECT_EQ("Snare", std::string(Grid()->PitchName(38).GetString()));
  EXPECT_EQ("40", std::string(Grid()->PitchName(40).GetString()));
  Grid()->m_pNoteNames = nullptr;  // the kit goes with this test
}
