// The piano roll's frame and factory: the vertical zoom with its steps,
// ends, fader and history; the controls on a short scroll bar; the routing
// of the controller pane's boxes; the tools; the 100-byte layout record
// (and the older 96-byte one) with what it restores and what it mends; the
// title, the factory's entry and a song saved and opened again.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CControllerView.h"
#include "CMemFile.h"
#include "CNoteTool.h"
#include "CSnapGrid.h"
#include "CValueTool.h"
#include "DocCommandTestSupport.h"
#include "IZoomControl.h"
#include "PianoRollRes.h"
#include "PianoRollTestSupport.h"
#include "ViewLayout.h"

using namespace prolltest;

namespace {

BOOL Enabled(CCmdTarget* t, UINT id) { return doccmdtest::Update(t, id).bEnabled; }

class PianoRollFrameTest : public PianoRollTest {
 protected:
  PIANOROLLLAYOUT Record() {
    PIANOROLLLAYOUT r;
    m_frame->MakeLayout(&r);
    return r;
  }
  BOOL Load(const PIANOROLLLAYOUT& r, const GUID& guid, UINT size) {
    CMemFile in;
    in.Write(&r, size);
    in.SeekToBegin();
    LayoutChunkHeader h{guid, size};
    return m_frame->LoadLayout(&in, &h, size, 0);
  }
};

}  // namespace

struct ZoomCase {
  int from;
  BOOL in, shift;
  int to;
};

TEST_F(PianoRollFrameTest, VerticalZoomStepsThroughTheRowHeights) {
  ASSERT_NE(nullptr, Open());
  const ZoomCase cases[] = {
      {3, TRUE, FALSE, 2},  {4, TRUE, FALSE, 3},   {6, TRUE, FALSE, 4},   {8, TRUE, FALSE, 6},
      {12, TRUE, FALSE, 8}, {12, TRUE, TRUE, 2},   {2, TRUE, FALSE, 2},   {2, FALSE, FALSE, 3},
      {3, FALSE, FALSE, 4}, {4, FALSE, FALSE, 6},  {6, FALSE, FALSE, 8},  {8, FALSE, FALSE, 12},
      {2, FALSE, TRUE, 12}, {12, FALSE, FALSE, 12},
  };
  for (const ZoomCase& c : cases) {
    m_frame->SetVerticalZoom(c.from);
    if (c.in) m_frame->ZoomInVertical(c.shift);
    else m_frame->ZoomOutVertical(c.shift);
    EXPECT_EQ(c.to, m_frame->GetVerticalZoom()) << c.from << (c.in ? " in" : " out") << (c.shift ? " shift" : "");
    EXPECT_EQ(32 / c.to, Grid()->KH());
    if (IZoomControl* f = m_frame->VertFader()) {
      EXPECT_EQ((float)c.to, f->GetPos());
    }
  }
  // The buttons' ends, through the frame's command routing.
  m_frame->SetVerticalZoom(2);
  EXPECT_FALSE(Enabled(m_frame, ID_PROLL_ZOOM_IN_VERT));
  EXPECT_TRUE(Enabled(m_frame, ID_PROLL_ZOOM_OUT_VERT));
  m_frame->SetVerticalZoom(12);
  EXPECT_TRUE(Enabled(m_frame, ID_PROLL_ZOOM_IN_VERT));
  EXPECT_FALSE(Enabled(m_frame, ID_PROLL_ZOOM_OUT_VERT));
  // A repeating button's notification code 2 is the step.
  EXPECT_TRUE(m_frame->OnCmdMsg(ID_PROLL_ZOOM_IN_VERT, 2, nullptr, nullptr));
  EXPECT_EQ(8, m_frame->GetVerticalZoom());
}

TEST_F(PianoRollFrameTest, TheFaderPicksTheNearestStepAtItsThresholds) {
  const struct {
    double f;
    int step;
  } cases[] = {{2.0, 2}, {2.49, 2}, {2.5, 3}, {3.49, 3}, {3.5, 4}, {4.99, 4}, {5.0, 6},
               {6.99, 6}, {7.0, 8}, {9.99, 8}, {10.0, 12}, {12.0, 12}};
  for (const auto& c : cases) EXPECT_EQ(c.step, CPianoRollViewFrame::ZoomStepFor(c.f)) << c.f;
  ASSERT_NE(nullptr, Open());
  IZoomControl* fader = m_frame->VertFader();
  ASSERT_NE(nullptr, fader);
  fader->SetPos(2.5f, TRUE);
  AfxPumpMessages();
  EXPECT_EQ(3, m_frame->GetVerticalZoom());
  fader->SetPos(10.0f, TRUE);
  AfxPumpMessages();
  EXPECT_EQ(12, m_frame->GetVerticalZoom());
}

TEST_F(PianoRollFrameTest, ZoomBackWalksAnUnboundedHistory) {
  ASSERT_NE(nullptr, Open());
  m_frame->VerticalZoomBack();  // empty: nothing
  EXPECT_EQ(2, m_frame->GetVerticalZoom());
  EXPECT_EQ(72, Grid()->GetTopPitch());
  const int steps[] = {3, 4, 6, 8, 12};
  for (int round = 0; round < 60; ++round) m_frame->SetVerticalZoom(steps[round % 5]);
  EXPECT_EQ(60u, m_frame->GetZoomHistory().size());
  m_frame->SetTopPitch(90);
  m_frame->SetVerticalZoom(3);
  m_frame->VerticalZoomBack();
  EXPECT_EQ(steps[59 % 5], m_frame->GetVerticalZoom());
  EXPECT_EQ(90, Grid()->GetTopPitch());
  EXPECT_EQ(90, Keys()->GetTopPitch());
  EXPECT_EQ(60u, m_frame->GetZoomHistory().size());
}

// Zooming keeps the middle pitch in the middle.
TEST_F(PianoRollFrameTest, AZoomKeepsTheMiddlePitch) {
  ASSERT_NE(nullptr, Open());
  m_frame->SetTopPitch(100);
  m_frame->SetVerticalZoom(4);  // middle 100 - 300/16 = 82; then 82 + 300/8
  EXPECT_EQ(82 + 300 / 8, Grid()->GetTopPitch());
  m_frame->SetVerticalZoom(2);
  EXPECT_EQ(100, Grid()->GetTopPitch()) << "and back";
  m_frame->SetTopPitch(120);
  m_frame->SetVerticalZoom(12);
  EXPECT_EQ(127, Grid()->GetTopPitch()) << "never above 127";
}

TEST_F(PianoRollFrameTest, AShortFrameHidesTheVerticalControls) {
  ASSERT_NE(nullptr, Open());
  CSplitterWndEx& sp = m_frame->GetSplitter();
  CWnd* vbar = sp.GetDlgItem(59921);
  ASSERT_NE(nullptr, vbar);
  CRect bar, lasso;
  vbar->GetWindowRect(&bar);
  m_frame->Button(CPianoRollViewFrame::BTN_LASSO)->GetWindowRect(&lasso);
  EXPECT_GT(lasso.Width(), 0);
  EXPECT_EQ(bar.bottom, lasso.top) << "the Lasso button right under the shortened bar";
  // Row 1 no higher than three buttons and the fader.
  sp.SetRowInfo(0, 10, 10);
  sp.SetRowInfo(1, 3 * 18 + 8, 10);
  sp.SetRowInfo(2, 2000, 10);
  sp.RecalcLayout();
  AfxPumpMessages();
  int cur = 0, min = 0;
  sp.GetRowInfo(1, cur, min);
  ASSERT_LE(cur, 3 * 18 + 8);
  vbar->GetWindowRect(&bar);
  m_frame->Button(CPianoRollViewFrame::BTN_LASSO)->GetWindowRect(&lasso);
  EXPECT_EQ(0, lasso.Width());
  EXPECT_EQ(cur, bar.Height()) << "the bar keeps its full length";
}

TEST_F(PianoRollFrameTest, TheControllerBoxesReachTheControllerPaneFromAnyFocus) {
  ASSERT_NE(nullptr, Open());
  Grid()->SetFocus();
  CControllerView* ctl = m_frame->GetControllerView();
  ASSERT_NE(nullptr, ctl);
  for (int i = 0; i < 3; ++i) {
    CComboBox& box = m_frame->GetCombo(i);
    ASSERT_TRUE(box.m_hWnd);
    m_frame->GetToolBar().SendMessage(WM_COMMAND, MAKEWPARAM(box.GetDlgCtrlID(), CBN_SELCHANGE), (LPARAM)box.m_hWnd);
  }
  EXPECT_EQ(3, ctl->m_nBoxCommands);
  EXPECT_EQ(IDC_PROLL_CTRL_KIND, m_frame->GetCombo(0).GetDlgCtrlID());
  EXPECT_EQ(IDC_PROLL_CTRL_CHANNEL, m_frame->GetCombo(2).GetDlgCtrlID());
}

// The frame's tool index of the controller pane's value tool; 0 for none.
static int ValueToolIndex(CTool* t) {
  if (dynamic_cast<CValueToolSelect*>(t)) return 5;
  if (dynamic_cast<CValueToolDraw*>(t)) return 6;
  if (dynamic_cast<CValueToolErase*>(t)) return 7;
  if (dynamic_cast<CValueToolScrub*>(t)) return 8;
  if (dynamic_cast<CValueToolLine*>(t)) return 9;
  return 0;
}

TEST_F(PianoRollFrameTest, ToolsGoToBothPanesAndCheckTheirButton) {
  ASSERT_NE(nullptr, Open());
  const struct {
    UINT id;
    int index;
  } tools[] = {{ID_PROLL_SELECT, 5}, {ID_PROLL_DRAW, 6}, {ID_PROLL_ERASE, 7}, {ID_PROLL_SCRUB, 8}, {ID_PROLL_LINE, 9}};
  for (const auto& t : tools) {
    ASSERT_TRUE(doccmdtest::RunCmd(m_frame, t.id));
    EXPECT_EQ(t.index, m_frame->GetToolIndex());
    EXPECT_EQ(t.index, ValueToolIndex(m_frame->GetControllerView()->GetTool()));
    for (const auto& other : tools)
      EXPECT_EQ(other.id == t.id ? 1 : 0, doccmdtest::Update(m_frame, other.id).nCheck) << t.id << " " << other.id;
  }
  m_frame->SelectTool(42);
  EXPECT_NE(nullptr, dynamic_cast<CNoteToolSelect*>(Grid()->GetTool()));
  EXPECT_EQ(5, m_frame->GetToolIndex());
  // The lasso takes the Select tool and gives the tool back after.
  m_frame->SelectTool(7);
  m_frame->ToggleLasso();
  EXPECT_TRUE(Grid()->m_bLasso);
  EXPECT_EQ(5, m_frame->GetToolIndex());
  m_frame->ToggleLasso();
  EXPECT_FALSE(Grid()->m_bLasso);
  EXPECT_EQ(7, m_frame->GetToolIndex());
}

// Every field at its offset, 100 bytes in all.
TEST_F(PianoRollFrameTest, TheLayoutRecordHasItsFieldsAtTheirOffsets) {
  FourQuarters();
  Track(3);
  ASSERT_NE(nullptr, Open());
  Grid()->SetTrack(3, Track(3));
  Ruler()->m_nZoom = 37;
  m_frame->SetVerticalZoom(6);
  m_frame->SelectTool(8);
  Ruler()->m_snapGrid.m_bOn = TRUE;
  Ruler()->m_snapGrid.m_nLength = 30;
  Ruler()->m_bSnapMoveTo = TRUE;
  CMemFile out;
  ASSERT_TRUE(m_frame->SaveLayout(&out));
  ASSERT_EQ(100u, out.GetLength());
  BYTE bytes[100];
  out.SeekToBegin();
  out.Read(bytes, 100);
  auto at = [&](int offset) {
    int v = 0;
    std::memcpy(&v, bytes + offset, 4);
    return v;
  };
  EXPECT_EQ(44, at(0));
  EXPECT_EQ(3, at(44));
  EXPECT_EQ(37, at(56));
  EXPECT_EQ(6, at(60));
  EXPECT_EQ(1, at(68));
  EXPECT_EQ(30, at(72));
  EXPECT_EQ(120, at(76));
  EXPECT_EQ(8, at(92));
  EXPECT_EQ(1, at(96));
  EXPECT_EQ(Grid()->GetTopPitch(), at(52));
  // Snapping off stores the length 1.
  Ruler()->m_snapGrid.m_bOn = FALSE;
  EXPECT_EQ(1, Record().nSnapLength);
  EXPECT_EQ(0, Record().bSnapOn);
}

TEST_F(PianoRollFrameTest, ARecordRestoresSnapToolZoomAndTrackAndCentresThePitches) {
  FourQuarters();
  Clip(2)->AddEvent(Note(0, 100));
  ASSERT_NE(nullptr, Open());
  PIANOROLLLAYOUT r = Record();
  r.nTrack = 2;
  r.nZoom = 48;
  r.nVertZoom = 4;
  r.nTool = 9;
  r.nTopPitch = 10;  // ignored: the top is centred on the notes
  r.nSnapLength = 1;
  r.bSnapMoveTo = 1;
  ASSERT_TRUE(Load(r, CPianoRollViewFactory::kGuid, 100));
  EXPECT_EQ(2, Grid()->GetTrackNumber());
  EXPECT_EQ(48, Ruler()->m_nZoom);
  EXPECT_EQ(4, m_frame->GetVerticalZoom());
  EXPECT_EQ(9, m_frame->GetToolIndex());
  EXPECT_FALSE(Ruler()->m_snapGrid.m_bOn) << "length 1: snapping off";
  EXPECT_TRUE(Ruler()->m_bSnapMoveTo);
  EXPECT_EQ(Grid()->ComputeCenteredTopPitch(), Grid()->GetTopPitch());
  EXPECT_NE(10, Grid()->GetTopPitch());
  r.nSnapLength = -1;
  ASSERT_TRUE(Load(r, CPianoRollViewFactory::kGuid, 100));
  EXPECT_TRUE(Ruler()->m_snapGrid.m_bOn) << "-1: snapping on";
  // The older record has no snap mode: Move By.
  ASSERT_TRUE(Load(r, CPianoRollViewFactory::kOldGuid, 96));
  EXPECT_FALSE(Ruler()->m_bSnapMoveTo);
  // A track the song lacks leaves the track as it was.
  r.nTrack = 77;
  ASSERT_TRUE(Load(r, CPianoRollViewFactory::kGuid, 100));
  EXPECT_EQ(2, Grid()->GetTrackNumber());
  // Another kind's chunk changes nothing.
  r.nVertZoom = 12;
  const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_FALSE(Load(r, other, 100));
  EXPECT_EQ(4, m_frame->GetVerticalZoom());
}

// A damaged record never divides by a zero row height, never gives the
// controller row more than the frame, never chooses a tool that is none.
TEST_F(PianoRollFrameTest, ARecordsOddValuesAreMended) {
  ASSERT_NE(nullptr, Open());
  const struct {
    int zoom, expected;
  } zooms[] = {{0, 2}, {-5, 2}, {5, 4}, {7, 6}, {9, 8}, {11, 12}, {1000, 12}, {3, 3}};
  for (const auto& z : zooms) {
    PIANOROLLLAYOUT r = Record();
    r.nVertZoom = z.zoom;
    ASSERT_TRUE(Load(r, CPianoRollViewFactory::kGuid, 100));
    EXPECT_EQ(z.expected, m_frame->GetVerticalZoom()) << z.zoom;
    EXPECT_GT(Grid()->KH(), 0);
  }
  for (int tool : {0, 4, 10, -1, 1 << 30}) {
    PIANOROLLLAYOUT r = Record();
    r.nTool = tool;
    ASSERT_TRUE(Load(r, CPianoRollViewFactory::kGuid, 100));
    EXPECT_EQ(5, m_frame->GetToolIndex()) << tool;
  }
  CRect client;
  m_frame->GetSplitter().GetClientRect(&client);
  for (int height : {1 << 30, -400}) {
    PIANOROLLLAYOUT r = Record();
    r.nControllerHeight = height;
    ASSERT_TRUE(Load(r, CPianoRollViewFactory::kGuid, 100));
    int cur = 0, min = 0;
    m_frame->GetSplitter().GetRowInfo(2, cur, min);
    EXPECT_LE(cur, client.Height()) << height;
    EXPECT_GE(Record().nControllerHeight, 0) << height;
  }
}

// View data start a new roll on the song's current track; a window layout
// restores the record's own.
TEST_F(PianoRollFrameTest, ViewDataGiveANewRollTheCurrentTrack) {
  Track(1);
  Track(4);
  ASSERT_NE(nullptr, Open());
  Grid()->SetTrack(1, Track(1));
  m_frame->SetVerticalZoom(8);
  m_frame->SaveViewData();
  m_doc->SetCurrentTrack(4);
  Grid()->SetTrack(0, Track(0));
  m_frame->LoadViewData();
  EXPECT_EQ(4, Grid()->GetTrackNumber());
  EXPECT_EQ(8, m_frame->GetVerticalZoom());
  PIANOROLLLAYOUT r = Record();
  r.nTrack = 1;
  ASSERT_TRUE(Load(r, CPianoRollViewFactory::kGuid, 100));
  EXPECT_EQ(1, Grid()->GetTrackNumber());
}

TEST_F(PianoRollFrameTest, TheLayoutComesBackWithASavedSong) {
  FourQuarters();
  Track(2)->m_strName = "Bass";
  ASSERT_NE(nullptr, Open());
  Grid()->SetTrack(2, Track(2));
  m_frame->SetVerticalZoom(6);
  m_frame->SelectTool(7);
  Ruler()->SetZoom(30);
  const std::string path = fmtest::MakeTempDir("proll") + "/roll.wrk";
  ASSERT_TRUE(m_doc->DoSave(path.c_str()));
  {
    CMessageBoxAnswer no(IDNO);
    m_doc->OnCloseDocument();
  }
  AfxPumpMessages();
  EXPECT_EQ(nullptr, CPianoRollViewFactory::GetInstance()->FindView(m_doc));
  m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(path.c_str()));
  ASSERT_NE(nullptr, m_doc);
  AfxPumpMessages();
  CBaseAppView* v = CPianoRollViewFactory::GetInstance()->FindView(m_doc);
  ASSERT_NE(nullptr, v);
  m_frame = dynamic_cast<CPianoRollViewFrame*>(v->GetFrame());
  ASSERT_NE(nullptr, m_frame);
  EXPECT_EQ(2, Grid()->GetTrackNumber());
  EXPECT_EQ(6, m_frame->GetVerticalZoom());
  EXPECT_EQ(7, m_frame->GetToolIndex());
  EXPECT_EQ(30, Ruler()->m_nZoom);
  EXPECT_EQ(std::string((LPCSTR)m_doc->GetTitle()) + " - Piano Roll - Track 3 Bass", std::string(m_frame->MakeTitle().GetString()));
}

TEST_F(PianoRollFrameTest, TheTitleNamesTheTrackAndTheFactoryItsKind) {
  Track(0)->m_strName = "Keys";
  ASSERT_NE(nullptr, Open());
  const std::string doc = (LPCSTR)m_doc->GetTitle();
  EXPECT_EQ(doc + " - Piano Roll - Track 1 Keys", std::string(m_frame->MakeTitle().GetString()));
  Grid()->SetTrack(0, nullptr);
  EXPECT_EQ(doc + " - ", std::string(m_frame->MakeTitle().GetString()));
  CTrack* audio = Track(5);
  audio->m_nPort = -1;
  Grid()->SetTrack(5, audio);
  m_frame->SetOpenedForOneTrack(TRUE);
  EXPECT_EQ(doc + " - Controllers - Track 6 ", std::string(m_frame->MakeTitle().GetString()));
  CPianoRollViewFactory* f = CPianoRollViewFactory::GetInstance();
  EXPECT_TRUE(f->AcceptsChunk(&CPianoRollViewFactory::kGuid, 100));
  EXPECT_TRUE(f->AcceptsChunk(&CPianoRollViewFactory::kOldGuid, 96));
  EXPECT_EQ(415u, f->GetIconId());
  EXPECT_EQ(198u, f->GetResourceId());
  EXPECT_EQ(ID_VIEW_PIANOROLL, m_frame->GetViewId());
  EXPECT_TRUE(m_frame->IsViewKind(1));
  EXPECT_FALSE(m_frame->IsViewKind(2));
  CBaseAppViewFactory::Registry reg;
  RegisterPianoRollViewFactories(&reg);
  EXPECT_EQ(f, reg[32803]);
}

// The frame's height goes to the note row: the controller pane keeps its
// size (never below nothing); a frame for one track keeps its rows.
TEST_F(PianoRollFrameTest, ResizingGivesTheNoteRowWhatTheFrameGains) {
  ASSERT_NE(nullptr, Open());
  CSplitterWndEx& sp = m_frame->GetSplitter();
  auto height = [&](int row) {
    int cur = 0, min = 0;
    sp.GetRowInfo(row, cur, min);
    return cur;
  };
  sp.SetRowInfo(1, height(1) - 100, 2 * Grid()->KH());
  sp.RecalcLayout();
  const int notes = height(1), ctl = height(2);
  ASSERT_GT(ctl, 50);
  CRect w;
  m_frame->GetWindowRect(&w);
  m_frame->MoveWindow(0, 0, w.Width(), w.Height() - 40);
  EXPECT_EQ(notes - 40, height(1));
  EXPECT_EQ(ctl, height(2)) << "the controller pane keeps its height";
  m_frame->MoveWindow(0, 0, w.Width(), w.Height() + 60);
  EXPECT_EQ(notes + 60, height(1));
  EXPECT_EQ(ctl, height(2));
  // Opened for one track, the note row stays as it is.
  m_frame->SetOpenedForOneTrack(TRUE);
  m_frame->MoveWindow(0, 0, w.Width(), w.Height() - 20);
  EXPECT_EQ(notes + 60, height(1));
  EXPECT_EQ(ctl - 80, height(2));
}

// The consoles' way in: a roll on the active song for one controller of one
// track, the note row collapsed, "Controllers" for an audio track, and its
// settings never become the next roll's.
TEST_F(PianoRollFrameTest, OpeningForOneTrackEditsOneControllerAndKeepsNoSettings) {
  CTrack* audio = Track(3);
  audio->m_nPort = -1;
  Track(0);
  static CTarvelinDoc* s_doc = nullptr;
  s_doc = m_doc;
  SetActiveViewFinder([]() -> CView* { return s_doc->GetViews().empty() ? nullptr : s_doc->GetViews().front(); });
  ASSERT_NE(nullptr, Open());
  m_frame->SetVerticalZoom(8);
  m_frame->DestroyWindow();  // its settings start the next roll
  AfxPumpMessages();
  EXPECT_EQ(1, OpenPianoRollForTracks(CPianoRollViewFactory::GetInstance(), 3, 10, 2));
  AfxPumpMessages();
  CBaseAppView* v = CPianoRollViewFactory::GetInstance()->FindView(m_doc);
  ASSERT_NE(nullptr, v);
  m_frame = dynamic_cast<CPianoRollViewFrame*>(v->GetFrame());
  ASSERT_NE(nullptr, m_frame);
  EXPECT_TRUE(m_frame->IsOpenedForOneTrack());
  EXPECT_EQ(3, Grid()->GetTrackNumber());
  EXPECT_EQ(audio, m_frame->GetControllerView()->m_pTrack);
  EXPECT_EQ(10, m_frame->GetControllerView()->m_nNumber);
  EXPECT_EQ(2, m_frame->GetControllerView()->m_nChannel);
  EXPECT_NE(std::string::npos, std::string(m_frame->MakeTitle().GetString()).find(" - Controllers - Track 4"));
  int notes = -1, min = 0;
  m_frame->GetSplitter().GetRowInfo(1, notes, min);
  EXPECT_LE(notes, 2 * Grid()->KH()) << "the note row collapsed";
  CRect ctl;
  m_frame->GetControllerView()->GetClientRect(&ctl);
  EXPECT_LE(ctl.Height(), 128);
  m_frame->SetVerticalZoom(3);
  m_frame->DestroyWindow();
  AfxPumpMessages();
  ASSERT_NE(nullptr, Open());
  EXPECT_EQ(8, m_frame->GetVerticalZoom()) << "the one-track roll kept its settings to itself";
  // A track the song lacks leaves an ordinary roll.
  m_frame->DestroyWindow();
  AfxPumpMessages();
  EXPECT_EQ(1, OpenPianoRollForTracks(CPianoRollViewFactory::GetInstance(), 42, 7, 0));
  v = CPianoRollViewFactory::GetInstance()->FindView(m_doc);
  ASSERT_NE(nullptr, v);
  m_frame = dynamic_cast<CPianoRollViewFrame*>(v->GetFrame());
  EXPECT_NE(42, Grid()->GetTrackNumber());
  SetActiveViewFinder(nullptr);
}

// The separator after the tools becomes the place of the controller pane's
// three boxes: 12, 25 and 13 characters wide, S pixels in, each dropping 17
// key rows below the bar.
TEST_F(PianoRollFrameTest, TheToolBarSeparatorHoldsTheControllerBoxes) {
  ASSERT_NE(nullptr, Open());
  CToolBar& bar = m_frame->GetToolBar();
  ASSERT_EQ(8, bar.GetCount());
  EXPECT_EQ((UINT)ID_SEPARATOR, bar.GetItemID(5));
  CRect sep, snap;
  bar.GetItemRect(5, &sep);
  bar.GetItemRect(6, &snap);
  const int AW = g_nAveCharWidth;
  const int S = sep.Width() - 50 * AW;
  EXPECT_GT(S, 0) << "12 + 25 + 13 characters and twice the separator";
  EXPECT_EQ(sep.right, snap.left);
  int x = sep.left + S / 2;
  const int widths[3] = {12 * AW, 25 * AW, 13 * AW};
  for (int i = 0; i < 3; ++i) {
    CRect r;
    m_frame->GetCombo(i).GetWindowRect(&r);
    bar.ScreenToClient(&r);
    EXPECT_EQ(x, r.left) << i;
    EXPECT_EQ(widths[i], r.Width()) << i;
    x += widths[i];
  }
  EXPECT_EQ((UINT)ID_PROLL_SNAP, bar.GetItemID(6));
  EXPECT_EQ((UINT)ID_PROLL_PICK_TRACK, bar.GetItemID(7));
}

// The frame's keys come before any other handling of a key: S chooses
// Select, Shift+E Erase, as the accelerators 198 say.
TEST_F(PianoRollFrameTest, TheToolKeysChooseTheTools) {
  ASSERT_NE(nullptr, Open());
  Grid()->SetFocus();
  const struct {
    UINT key;
    BOOL shift;
    int tool;
  } keys[] = {{'S', FALSE, 5}, {'D', FALSE, 6}, {'E', TRUE, 7}, {'B', FALSE, 8}, {'L', TRUE, 9}};
  for (const auto& k : keys) {
    AfxSetAsyncKeyState(VK_SHIFT, k.shift);
    MSG msg{Grid()->m_hWnd, WM_KEYDOWN, k.key, 0, 0, {0, 0}};
    EXPECT_TRUE(m_frame->PreTranslateMessage(&msg)) << (char)k.key;
    AfxSetAsyncKeyState(VK_SHIFT, false);
    AfxPumpMessages();
    EXPECT_EQ(k.tool, m_frame->GetToolIndex()) << (char)k.key;
  }
}

// Right-clicking the grid off the notes opens the first submenu of menu 571
// with the edit commands; on a note, and in lasso mode, nothing opens.
TEST_F(PianoRollFrameTest, TheGridsMenuOffersTheEditCommands) {
  FourQuarters();
  ASSERT_NE(nullptr, Open());
  std::vector<UINT> items;
  int shown = 0;
  AfxSetTrackPopupHook([&](HMENU h, POINT, CWnd*) -> UINT {
    ++shown;
    CMenu* m = CMenu::FromHandle(h);
    for (int i = 0; i < m->GetMenuItemCount(); ++i) items.push_back(m->GetMenuItemID(i));
    return 0;
  });
  CPoint off(500, 500), on(30, 165);
  Grid()->ClientToScreen(&off);
  Grid()->ClientToScreen(&on);
  Grid()->OnContextMenu(Grid(), off);
  EXPECT_EQ(1, shown);
  EXPECT_NE(items.end(), std::find(items.begin(), items.end(), (UINT)ID_PROLL_QUANTIZE));
  EXPECT_NE(items.end(), std::find(items.begin(), items.end(), (UINT)ID_PROLL_FIT_IMPROV));
  EXPECT_EQ(items.end(), std::find(items.begin(), items.end(), (UINT)ID_PROLL_PLUGIN_ROOT)) << "no plug-in manager fills it";
  Grid()->OnContextMenu(Grid(), on);
  EXPECT_EQ(1, shown) << "on a note";
  Grid()->m_bLasso = TRUE;
  Grid()->OnContextMenu(Grid(), off);
  EXPECT_EQ(1, shown) << "in lasso mode";
  AfxSetTrackPopupHook(nullptr);
}
