/*
 * Shows tracks as lanes of audio clips and carries out scrolling, zooming, hit testing, renaming,
 * file drops and the document's update hints. Two axis objects turn samples and lane units into
 * pixels, and UpdateLayout refreshes lanes, extents, scroll bars and the picture cache after a
 * change of content. A press goes to the clip's name first, then to its envelopes and only then to
 * the current tool; presses and moves are held off while a rebuild is pending. The Now line is
 * inverted onto the pane, and m_bNowDrawn with m_nNowPixel must always tell what is on the screen,
 * because painting and moving both remove the line by inverting it again.
 */
#include "CAudioView.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <cmath>

#include "AfxCursor.h"
#include "AfxRes.h"
#include "AppViews.h"
#include "AudioViewRes.h"
#include "CAppShell.h"
#include "CAudEvent.h"
#include "CAutomationTrack.h"
#include "CAudioToolLine.h"
#include "CAudioToolScissors.h"
#include "CAudioToolScrub.h"
#include "CAudioToolSelect.h"
#include "CAudioViewFactory.h"
#include "CAudioViewFrame.h"
#include "CBaseApp.h"
#include "CCommandFactory.h"
#include "CDocCommandHooks.h"
#include "CDC.h"
#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CShellHooks.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CursorRes.h"
#include "DocHints.h"
#include "IZoomControl.h"
#include "ScreenColors.h"
#include "SongCmdRes.h"
#include "win32/Win32Beep.h"
#include "AfxMsgBox.h"
#include "CAudTransport.h"
#include "CDotPattern.h"
#include "CInsertEvent.h"
#include "CMarkerList.h"
#include "CModifyEvent.h"
#include "CSelectionHolder.h"
#include "MmIo.h"
#include "MulDivTrunc.h"
#include "SeqEngine.h"
#include "Transport.h"
#include "TransportRes.h"

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>

IMPLEMENT_DYNCREATE(CAudioView, CAppView)

float CAudioView::s_fHorzScale = 1000.0f;
float CAudioView::s_fVertScale = 1000.0f;
int CAudioView::s_nTimeFormat = 0;
int CAudioView::s_nScreenWidth = 0;

namespace {
// Colour slots of the screen colours.
constexpr int kSlotBorder = 3, kSlotSelWave = 16, kSlotCentre = 19, kSlotLoop = 20, kSlotPunch = 21, kSlotWave = 22,
              kSlotBack = 23, kSlotPanEnv = 24, kSlotVolEnv = 25;
constexpr int kFaderSteps = 1000;
// Painting and hit testing cut the name at the same length, so the area that starts a rename is as
// wide as the text shown.
constexpr int kNameChars = 63;
constexpr LONG kLongMax = 0x7FFFFFFF;

// The waveform's pixels as rectangles of one colour, filled together: a
// paint of many lanes draws tens of thousands of them.
class CWaveRuns {
 public:
  explicit CWaveRuns(CDC* pDC) : m_pDC(pDC) {}
  // A change of colour flushes what was collected, so rectangles appear in the order they were
  // added. The last group is painted only by an explicit Flush.
  void Add(COLORREF c, int l, int t, int r, int b) {
    if (c != m_color) Flush();
    m_color = c;
    m_rects.push_back(RECT{l, t, r, b});
  }
  void Flush() {
    if (!m_rects.empty()) m_pDC->AfxFillRects(m_rects.data(), (int)m_rects.size(), m_color);
    m_rects.clear();
  }

 private:
  CDC* m_pDC;
  COLORREF m_color = (COLORREF)-1;
  std::vector<RECT> m_rects;
};
}  // namespace

// Gives positions from 1 at the coarsest scale to 1000 at the finest, in equal ratios per step. On
// the horizontal axis, from 10000 down to 0.03125 samples a pixel, a scale of 1000 lands on
// position 182.
int CAudioView::FaderPos(const CAudioViewAxis& a) {
  // Logarithmic: "In" (the finest scale) at the top of the fader.
  const double span = std::log(a.m_fMaxScale / a.m_fMinScale);
  return 1 + (int)std::lround((kFaderSteps - 1) * std::log(a.m_fMaxScale / a.m_fScale) / span);
}

// The inverse of FaderPos, but only to the nearest step: position 182 gives about 1006, not the
// 1000 it came from. The result is limited again because the exponential can round just past an
// end of the range.
float CAudioView::FaderScale(const CAudioViewAxis& a, int nPos) {
  const double span = std::log(a.m_fMaxScale / a.m_fMinScale);
  const int pos = std::clamp(nPos, 1, kFaderSteps);
  const double scale = a.m_fMaxScale / std::exp((pos - 1) * span / (kFaderSteps - 1));
  return (float)std::clamp(scale, (double)a.m_fMinScale, (double)a.m_fMaxScale);
}

// ------------------------------------------------------------- metrics

int CAudioView::MetricW() { return std::max(GetSystemMetrics(SM_CXVSCROLL), 18); }
int CAudioView::MetricH() { return std::max(GetSystemMetrics(SM_CYHSCROLL), 18); }
// All measures grow from the scroll bar size, which counts as at least 18. With 18 by 18 bars U is
// 19, the ruler height R is 12 + 2 + 19 = 33, and the label column L is 22 * 1.5 = 33.
int CAudioView::MetricU() { return MetricH() + MetricH() / 12; }
int CAudioView::MetricR() { return (2 * MetricU()) / 3 + 2 + MetricU(); }
int CAudioView::MetricL() { return (int)std::floor((MetricW() + MetricW() / 4) * 1.5); }

// Resets the scales a new view starts from. Views already open keep the scale held in their own
// axes.
void CAudioView::ResetSharedSettings() {
  s_fHorzScale = 1000.0f;
  s_fVertScale = 1000.0f;
}

// ------------------------------------------------------------- life

CAudioView::CAudioView() : m_snap(TRUE, TRUE) {
  m_horz.m_nOrientation = CAudioViewAxis::Horizontal;
  // Scales are units per pixel, so a larger number shows more and zooming in moves toward
  // m_fMinScale.
  m_horz.m_fMaxScale = 10000.0f;
  m_horz.m_fMinScale = 0.03125f;
  m_vert.m_nOrientation = CAudioViewAxis::Vertical;
  m_vert.m_fMaxScale = 1500.0f;
  m_vert.m_fMinScale = 2.0f;
  static const LPCSTR kCursors[13] = {
      MAKEINTRESOURCE(IDC_AUDV_DRAGMOVE),   MAKEINTRESOURCE(IDC_AUDV_DRAGCOPY),   MAKEINTRESOURCE(IDC_AUDV_MOVECLIP),
      MAKEINTRESOURCE(IDC_AUDV_LASSOZOOM),  MAKEINTRESOURCE(IDC_CURSOR_TABLETOP), MAKEINTRESOURCE(IDC_CURSOR_MARKERDRAG),
      MAKEINTRESOURCE(IDC_CURSOR_MARKERCOPY), MAKEINTRESOURCE(IDC_CURSOR_MARKERMOVE),
      MAKEINTRESOURCE(IDC_AUDV_PTRFOURWAY), MAKEINTRESOURCE(IDC_AUDV_PTRUPDOWN),  MAKEINTRESOURCE(IDC_AUDV_PTRLFTRGT),
      IDC_SIZEWE,                           IDC_SIZENS};
  // The place in the table is the index under which the view and the tools look a cursor up, so
  // entries cannot be moved on their own. The first eleven come from the program's resources, the
  // last two from the system.
  for (int i = 0; i < 13; i++) m_cursors[i] = LoadCursor(i < 11 ? AfxGetResourceHandle() : nullptr, kCursors[i]);
  CBaseApp* app = CBaseApp::Get();
  // The flag is the opposite of the setting: without an entry the setting reads 0 and right is at
  // the bottom.
  m_bPanRightAtBottom = !(app && (int)app->GetIniInt("PanEnvelopeRightOnTop", 0, "Audio View") != 0);
  RegisterCommands();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A width set through the static member wins over the screen's. OnInitialUpdate allocates the
  // picture cache for this width.
  m_nScreenWidth = s_nScreenWidth > 0 ? s_nScreenWidth : screen ? std::max(screen->virtualGeometry().width(), 1) : 1920;
}

CAudioView::~CAudioView() {
  // The view withdraws as the active one and from its frame first, so neither goes on pointing at
  // a view that is being taken apart.
  if (s_pActive == this) {
    s_pActive = nullptr;
    IActiveAudioView::Set(nullptr);
  }
  if (m_pAudioFrame) m_pAudioFrame->ForgetView(this);
  // A scrub gives the song's tracks back while the view is still whole.
  if (auto* scrub = dynamic_cast<CAudioToolScrub*>(m_pTool.get())) scrub->Detach();
  for (HCURSOR& c : m_cursors)
    if (c) DestroyCursor(c);
  m_pending.RemoveAll();
}

CTarvelinDoc* CAudioView::GetDoc() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }
// This and GetSelection give null while the view has no document of the expected type, so each
// caller has to test the result.
CSeq* CAudioView::GetSeq() const {
  CTarvelinDoc* d = GetDoc();
  return d ? d->GetSeq() : nullptr;
}
CTrkEvtSelection* CAudioView::GetSelection() const {
  CTarvelinDoc* d = GetDoc();
  return d ? d->GetSelection() : nullptr;
}

CBaseAppViewFactory* CAudioView::GetFactory() { return &GetAudioViewFactory(); }
UINT CAudioView::GetViewId() { return ID_VIEW_AUDIO; }

void CAudioView::GetFrameTitle(CString& strTitle) {
  if (m_pAudioFrame) m_pAudioFrame->GetTitle(strTitle);
}
// Layout and track questions are answered by the frame; a view without one reports failure and
// leaves the file or set untouched.
BOOL CAudioView::SaveLayout(CFile* pFile) { return m_pAudioFrame ? m_pAudioFrame->SaveLayout(pFile) : FALSE; }
BOOL CAudioView::LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int) {
  return m_pAudioFrame ? m_pAudioFrame->LoadLayout(pFile, pHeader, nLength, m_bLoadingViewData) : FALSE;
}
BOOL CAudioView::GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) {
  return m_pAudioFrame ? m_pAudioFrame->GetTracks(bAll, pTracks) : FALSE;
}

int CAudioView::OnCreate(LPCREATESTRUCT cs) {
  if (CAppView::OnCreate(cs) == -1) return -1;
  CSeq* seq = GetSeq();
  m_snap.SetOwner(GetDoc());
  // Without a song the sample rate keeps its initial value.
  if (seq) m_nSampleRate = seq->GetSampleRate();
  // A new view takes the last time format chosen, and the next one starts
  // from measure:beat:tick again.
  m_nTimeFormat = s_nTimeFormat;
  s_nTimeFormat = 0;
  ResetSharedSettings();
  m_horz.m_fScale = s_fHorzScale;
  m_vert.m_fScale = s_fVertScale;
  CBaseApp* app = CBaseApp::Get();
  m_bDrawPlayingAudio = !app || (int)app->GetIniInt("DrawPlayingAudio", 1, "WINTARV") != 0;
  m_contextMenu.LoadMenu(IDR_AUDIOVIEW_MENU);
  static const BYTE kRows[16] = {0xCC, 0, 0x33, 0, 0xCC, 0, 0x33, 0, 0xCC, 0, 0x33, 0, 0xCC, 0, 0x33, 0};
  if (m_patternBitmap.CreateBitmap(8, 8, 1, 1, kRows)) m_patternBrush.CreatePatternBrush(&m_patternBitmap);

  // The children are created without size, since OnSize gives each its place. The lanes pane comes
  // last, and OnSize takes its window as the sign that the others exist too.
  const CRect none(0, 0, 0, 0);
  if (!m_hBar.Create("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, none, this, IdHorzBar)) return -1;
  if (!m_vBar.Create("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, none, this, IdVertBar)) return -1;
  m_sizeBox.Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, IdSizeBox);
  if (!m_ruler.CreateRuler(this, this, IdRuler)) return -1;
  if (!m_labels.CreateLabels(this, this, IdLabels)) return -1;
  if (!m_pane.CreatePane(this, this, IdPane)) return -1;
  // Each axis drives the lanes pane, its own scroll bar and one companion that has to scroll
  // along: the ruler for time, the label column for lanes.
  m_horz.m_pPane = &m_pane;
  m_horz.m_pScrollBar = &m_hBar;
  m_horz.m_pCompanion = &m_ruler;
  m_vert.m_pPane = &m_pane;
  m_vert.m_pScrollBar = &m_vBar;
  m_vert.m_pCompanion = &m_labels;
  // The first function is the exact opposite of the test by which DrawEvent shows a pattern in
  // place of the waveform; if one changes, the other has to follow. The second tells where a lane
  // lies at the moment it is asked.
  m_pending.Init(
      &m_pane, [this] { return m_bDrawPlayingAudio || !IsTransportRunning(); },
      [this](int lane, RECT* band) { *band = LaneBand(lane); });

  CShellHooks& hooks = CShellHooks::Get();
  // The buttons and faders exist only when the shell supplies both makers. Everything that uses
  // them therefore checks the pointer first.
  if (hooks.makeFrameButton && hooks.makeZoomFader) {
    static const struct {
      UINT nId, nBitmap;
    } kButtons[4] = {{ID_AUDV_ZOOM_IN_HORZ, IDB_AUDV_ZOOM_IN},
                     {ID_AUDV_ZOOM_OUT_HORZ, IDB_AUDV_ZOOM_OUT},
                     {ID_AUDV_ZOOM_IN_VERT, IDB_AUDV_ZOOM_IN},
                     {ID_AUDV_ZOOM_OUT_VERT, IDB_AUDV_ZOOM_OUT}};
    for (int i = 0; i < 4; i++) m_zoomButtons[i].reset(hooks.makeFrameButton(this, kButtons[i].nId, kButtons[i].nBitmap, FALSE));
    m_lassoButton.reset(hooks.makeFrameButton(this, ID_AUDV_LASSO, IDB_AUDV_LASSO, TRUE));
    m_horzFader.reset(hooks.makeZoomFader(this, this, ID_AUDV_HORZ_FADER, kFaderSteps, FaderPos(m_horz), TRUE));
    m_vertFader.reset(hooks.makeZoomFader(this, this, ID_AUDV_VERT_FADER, kFaderSteps, FaderPos(m_vert), FALSE));
  }
  m_pTool = std::make_unique<CAudioToolSelect>();
  m_pTool->Attach(this);
  return 0;
}

void CAudioView::RegisterCommands() {
  RegisterViewCommands();
  // Envelopes: the node and segment menus' commands, the event menu's
  // create or delete, the show flags.
  for (const ShapeCommand& sh : kShapeCommands) {
    // The shape is copied because the handler runs long after the loop has ended.
    const int shape = sh.nShape;
    OnCommandId(sh.nId, [this, shape] { SetNodeShape(shape); });
  }
  OnCommandId(ID_AUDV_NODE_ADD, [this] {
    BeginEnvelopeChange();
    AddNodeAt(m_ptDown.x, m_ptDown.y);
    EndEnvelopeChange(TRUE, IDS_AUDV_ADD_NODE);
  });
  OnCommandId(ID_AUDV_NODE_DELETE, [this] { DeleteNode(); });
  OnCommandId(ID_AUDV_NODE_RESET, [this] { ResetNode(); });
  OnCommandId(ID_AUDV_ENV_CLEAR_ALL, [this] { ClearEnvelope(); });
  OnCommandId(ID_AUDV_ENV_DELETE, [this] { DeleteEnvelope(); });
  OnCommandId(ID_AUDV_NODE_PROPERTIES, [this] { EditNodeProperties(); });
  OnCommandId(ID_AUDV_ENV_TOGGLE_VOL, [this] { ToggleEnvelope(kVolumeEnvelope); });
  OnCommandId(ID_AUDV_ENV_TOGGLE_PAN, [this] { ToggleEnvelope(kPanEnvelope); });
  for (DWORD param : {kVolumeEnvelope, kPanEnvelope}) {
    const BOOL vol = param == kVolumeEnvelope;
    OnUpdateCommandUI(vol ? ID_AUDV_ENV_TOGGLE_VOL : ID_AUDV_ENV_TOGGLE_PAN, [this, param, vol](CCmdUI* ui) {
      // The items need the clip recorded in m_pEnvEvent. The wording follows what the command
      // would do at that moment: delete an envelope that exists, or create a missing one.
      ui->Enable(m_pEnvEvent != nullptr);
      if (!m_pEnvEvent) return;
      const BOOL has = GetEnvelope(m_pEnvEvent, param) != nullptr;
      ui->SetText(vol ? (has ? "Delete &Volume" : "Create &Volume") : (has ? "Delete &Pan" : "Create &Pan"));
    });
  }
  OnCommandId(ID_AUDV_SHOW_VOL_ENV, [this] {
    m_bShowVolEnv = !m_bShowVolEnv;
    if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
  });
  OnCommandId(ID_AUDV_SHOW_PAN_ENV, [this] {
    m_bShowPanEnv = !m_bShowPanEnv;
    if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
  });
  OnUpdateCommandUI(ID_AUDV_SHOW_VOL_ENV, [this](CCmdUI* ui) { ui->SetCheck(m_bShowVolEnv ? 1 : 0); });
  OnUpdateCommandUI(ID_AUDV_SHOW_PAN_ENV, [this](CCmdUI* ui) { ui->SetCheck(m_bShowPanEnv ? 1 : 0); });
}

// Returns FALSE when the tool is already current, is unknown or cannot attach. The new tool is
// attached before the old one is cancelled and detached, so a failure leaves the old tool working
// as before.
BOOL CAudioView::SelectTool(int nId) {
  if (m_pTool && m_pTool->GetId() == nId) return FALSE;
  // A tool not built yet leaves the current one.
  std::unique_ptr<CAudioTool> tool;
  if (nId == CAudioTool::ToolSelect) tool = std::make_unique<CAudioToolSelect>();
  if (nId == CAudioTool::ToolScissors) tool = std::make_unique<CAudioToolScissors>();
  if (nId == CAudioTool::ToolLine) tool = std::make_unique<CAudioToolLine>();
  if (nId == CAudioTool::ToolScrub) tool = std::make_unique<CAudioToolScrub>();
  if (!tool || !tool->Attach(this)) return FALSE;
  if (m_pTool) {
    m_pTool->Cancel();
    m_pTool->Detach();
  }
  m_pTool = std::move(tool);
  POINT at;
  GetCursorPos(&at);
  // Putting the pointer where it already is makes a mouse move follow, at which the new tool can
  // show its cursor.
  SetCursorPos(at.x, at.y);
  return TRUE;
}

void CAudioView::SetShownTracks(const std::vector<int>& numbers) {
  // Only the table of tracks changes, and numbers without a track are left out. The lanes stay as
  // they were until UpdateLayout(-1) rebuilds them.
  m_shown.RemoveAll();
  CSeq* seq = GetSeq();
  for (int n : numbers)
    if (CTrack* t = seq ? seq->GetTrack(n) : nullptr) m_shown.SetAt(n, t);
}

void CAudioView::OnInitialUpdate() {
  CAppView::OnInitialUpdate();
  CSeq* seq = GetSeq();
  CTarvelinDoc* doc = GetDoc();
  if (seq) {
    m_snap.m_nTimebase = seq->m_nTimebase;
    // The grid starts at four times the timebase, which is 1920 ticks at a timebase of 480, but
    // snapping itself starts switched off.
    m_snap.m_nLength = MulDiv(seq->m_nTimebase, 4, 1);
  }
  m_snap.m_bOn = FALSE;
  m_snap.EnableZeroCrossing(TRUE);
  // The tracks the track view works on; without one, the song's current
  // track and the tracks its selection holds.
  CSet<CTrack*> chosen;
  if (doc) SendToTrackViewAppView(doc, TRUE, &chosen);
  for (int i = 0; i < chosen.GetCount(); i++) m_shown.SetAt(chosen[i]->m_nNumber, chosen[i]);
  if (chosen.GetCount() == 0 && doc && seq) {
    if (CTrack* t = seq->GetTrack(doc->GetCurrentTrack())) m_shown.SetAt(t->m_nNumber, t);
    if (CTrkEvtSelection* sel = doc->GetSelection())
      for (int i = 0; i < sel->m_tracks.GetCount(); i++)
        if (CTrack* t = seq->GetTrack(sel->m_tracks[i])) m_shown.SetAt(t->m_nNumber, t);
  }
  // Without its picture cache the view is neither laid out nor shown.
  if (!m_cache.Allocate(m_nScreenWidth)) return;
  {
    CClientDC dc(&m_pane);
    // Measured in the font the clip names are painted with. A zero result keeps the sizes set
    // before, since margins and rename boxes are multiples of them.
    CFont* old = dc.SelectObject(&g_fontNormal);
    const CSize m = dc.GetTextExtent("M", 1);
    dc.SelectObject(old);
    if (m.cx > 0) m_nCharWidth = m.cx;
    if (m.cy > 0) m_nCharHeight = m.cy;
  }
  // Now and the character width must be known before UpdateLayout, which uses both for the extent;
  // scrolling to Now in turn needs that extent.
  m_nNow = seq ? SeqTicksToSamples(seq, seq->GetNow()) : 0;
  if (!UpdateLayout(-1)) return;
  m_horz.ScrollTo(m_nNow, FALSE);
  ShowWindow(SW_SHOW);
  m_pane.ShowWindow(SW_SHOW);
  DragAcceptFiles(m_pane.m_hWnd, TRUE);
  CenterOnTime(m_nNow, TRUE);
}

// ------------------------------------------------------------- lanes

BOOL CAudioView::RebuildLanes() {
  // Lanes follow the order of the shown tracks and are built from nothing, so lane pointers and
  // clip references taken earlier are no longer valid. A lane that cannot be filled stops the
  // rebuild.
  m_lanes.clear();
  for (int i = 0; i < m_shown.GetCount(); i++) {
    auto lane = std::make_unique<CAudViewTrk>(m_shown.GetValueAt(i));
    if (!lane->Fill()) return FALSE;
    m_lanes.push_back(std::move(lane));
  }
  // Keeps the current lane in range: when five lanes shrink to two, lane 4 becomes lane 1. With no
  // lanes it is 0.
  m_nCurLane = std::min(m_nCurLane, std::max(GetLaneCount() - 1, 0));
  return TRUE;
}

BOOL CAudioView::FillLane(int nLane) {
  if (nLane < 0 || nLane >= GetLaneCount()) return FALSE;
  return m_lanes[(size_t)nLane]->Fill();
}

// Gives the lane that shows the track with this number, or -1 when the track is not shown.
int CAudioView::FindLane(int nTrack) const {
  for (int i = 0; i < GetLaneCount(); i++)
    if (m_lanes[(size_t)i]->m_pTrack && m_lanes[(size_t)i]->m_pTrack->m_nNumber == nTrack) return i;
  return -1;
}

// The lane's rectangle in pane pixels, over the full width of the pane. It follows the present
// scroll position and so holds only until the next scroll or zoom. Before the pane exists its
// width is 0.
CRect CAudioView::LaneBand(int nLane) const {
  CRect client(0, 0, 0, 0);
  if (m_pane.m_hWnd) m_pane.GetClientRect(&client);
  return CRect(0, m_vert.ToPixel(nLane * kLaneUnits), client.right, m_vert.ToPixel((nLane + 1) * kLaneUnits));
}

// With -1 all lanes are rebuilt; with a track number only that track's lane is read again, and a
// track that is not shown changes no lane. The tool is detached during the work because it may
// hold pointers to clips the lanes are about to drop.
BOOL CAudioView::UpdateLayout(int nTrack) {
  if (m_pTool) m_pTool->Detach();
  if (nTrack == -1) {
    if (!RebuildLanes()) return FALSE;
  } else {
    const int lane = FindLane(nTrack);
    if (lane >= 0) {
      CRect band = LaneBand(lane);
      if (m_pane.m_hWnd) m_pane.InvalidateRect(&band, TRUE);
      if (!FillLane(lane)) return FALSE;
    }
  }
  ComputeExtent();
  LONG end = m_nAudioEnd;
  // Leaves room for eight characters after Now, so Now can be scrolled to even past the last clip.
  // With Now at 100000, characters 7 pixels wide and 1000 samples a pixel, the view reaches at
  // least 156000. The sum is made in double and limited, as a LONG could overflow.
  const LONG nowEnd = (LONG)std::min<double>(m_nNow + 8.0 * m_nCharWidth * m_horz.m_fScale, kLongMax);
  if (nowEnd > end) end = nowEnd;
  m_horz.m_nExtent = end;
  m_vert.m_nExtent = GetLaneCount() * kLaneUnits;
  m_horz.UpdateScrollBar();
  m_vert.UpdateScrollBar();
  UpdateFaders();
  // Cached pictures belong to one scale and to the clips as they were, so none may outlive a new
  // layout.
  m_cache.Reset(m_horz.m_fScale);
  if (m_pTool) m_pTool->Attach(this);
  return TRUE;
}

void CAudioView::ComputeExtent() {
  // Collects both ends of each clip for NearestEventEdge and finds the latest end. The edges are
  // an ordered set, so clips that touch add their common edge once and the search can rely on the
  // order.
  m_eventEdges.clear();
  double end = 0;
  for (const auto& lane : m_lanes)
    for (const CAudViewTrk::Ref& r : lane->m_refs) {
      m_eventEdges.insert(r.nStart);
      m_eventEdges.insert(r.nEnd);
      end = std::max(end, (double)r.nEnd);
    }
  end += 8.0 * m_nCharWidth * m_horz.m_fScale;
  m_nAudioEnd = (LONG)std::min<double>(end, (double)kLongMax);
}

// A minimised frame is not painted, so the work is done at once there. Otherwise only the flag is
// set and the windows are invalidated, which joins several requests into one rebuild. Until it is
// done, the mouse handlers do not act on lanes that may be out of date.
void CAudioView::RequestRebuild() {
  CWnd* frame = GetParentFrame();
  if (frame && frame->m_hWnd && IsIconic(frame->m_hWnd)) {
    UpdateLayout(-1);
    return;
  }
  m_bRebuildPending = TRUE;
  if (m_hWnd) Invalidate();
  if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
}

// ------------------------------------------------------------- layout

void CAudioView::OnSize(UINT type, int cx, int cy) {
  CAppView::OnSize(type, cx, cy);
  // The first size messages arrive while the children are still being created, and a minimised
  // window has no room to share out.
  if (type == SIZE_MINIMIZED || !m_pane.m_hWnd) return;
  const int W = MetricW(), H = MetricH(), R = MetricR(), L = MetricL();
  // The label column runs down the left and the ruler along the top. Below the vertical bar stand
  // the lasso button, two zoom buttons and the 8 pixel fader, which with 18 pixel bars take 4 * 18
  // + 8 = 80 pixels above the bottom edge. To the right of the horizontal bar the same parts lie
  // in a row.
  struct Place {
    CWnd* w;
    int x, y, cx, cy;
  } places[] = {
      {&m_labels, 0, R, L, cy - R},
      {&m_ruler, L + 1, 0, cx - L - W, R},
      {&m_vBar, cx - W, R, W, cy - (4 * H + 8) - R},
      {m_lassoButton.get(), cx - W, cy - (4 * H + 8), W, H},
      {m_zoomButtons[3].get(), cx - W, cy - 3 * H - 8, W, H},
      {m_vertFader.get(), cx - W, cy - (2 * H + 8), W, 8},
      {m_zoomButtons[2].get(), cx - W, cy - 2 * H, W, H},
      {&m_hBar, L + 1, cy - H, cx - (3 * W + 9) - L, H},
      {m_zoomButtons[1].get(), cx - 3 * W - 8, cy - H, W, H},
      {m_horzFader.get(), cx - (2 * W + 8), cy - H, 8, H},
      {m_zoomButtons[0].get(), cx - 2 * W, cy - H, W, H},
      {&m_sizeBox, cx - W, cy - H, W, H},
      {&m_pane, L, R, cx - L - W, cy - R - H},
  };
  HDWP dwp = BeginDeferWindowPos((int)std::size(places));
  // Buttons that were never made are passed over, and a window smaller than its fixed parts gives
  // sizes of 0, not negative ones.
  for (const Place& p : places)
    if (p.w && p.w->m_hWnd)
      dwp = DeferWindowPos(dwp, p.w->m_hWnd, nullptr, p.x, p.y, std::max(p.cx, 0), std::max(p.cy, 0),
                           SWP_NOZORDER | SWP_NOACTIVATE);
  EndDeferWindowPos(dwp);
  CWnd* frame = GetParentFrame();
  const BOOL maximised = frame && frame->m_hWnd && IsZoomed(frame->m_hWnd);
  if (m_sizeBox.m_hWnd) {
    // A maximised frame cannot be sized by dragging, so the size box is hidden.
    m_sizeBox.ShowWindow(maximised ? SW_HIDE : SW_SHOW);
    m_sizeBox.EnableWindow(!maximised);
  }
  m_horz.UpdateScrollBar();
  m_vert.UpdateScrollBar();
}

void CAudioView::OnDraw(CDC* pDC) {
  // The corner above the label column, left of the ruler.
  const int R = MetricR(), L = MetricL();
  pDC->FillSolidRect(0, 0, L + 1, R, GetSysColor(COLOR_BTNFACE));
  CPen hi(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  CPen* old = pDC->SelectObject(&hi);
  pDC->MoveTo(0, R - 1);
  pDC->LineTo(0, 0);
  pDC->LineTo(L + 1, 0);
  pDC->SelectObject(old);
}

BOOL CAudioView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  if (pDC) pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CAudioView::InvalidateRuler() {
  if (m_ruler.m_hWnd) m_ruler.Invalidate();
}
void CAudioView::InvalidateLabels() {
  if (m_labels.m_hWnd) m_labels.Invalidate();
}

// ------------------------------------------------------------- scrolling

void CAudioView::OnHScroll(UINT code, UINT pos, CScrollBar*) { m_horz.OnScroll(code, pos); }

void CAudioView::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  // A page step moves the current lane by one and brings its middle to the middle of the pane.
  // When all lanes fit there is nothing to scroll and only the labels are repainted.
  if (code == SB_PAGEUP || code == SB_PAGEDOWN) {
    const int last = std::max(GetLaneCount() - 1, 0);
    m_nCurLane = std::clamp(m_nCurLane + (code == SB_PAGEUP ? -1 : 1), 0, last);
    if (m_vert.m_bScrollable) CenterVertical((LONG)((m_nCurLane + 0.5) * kLaneUnits), TRUE);
    else InvalidateLabels();
    return;
  }
  m_vert.OnScroll(code, pos);
}

// Puts t in the middle where possible. Near the start the origin stops at 0, so with 100000
// samples in view a time of 20000 stays left of the middle.
void CAudioView::CenterOnTime(LONG t, BOOL bRedraw) {
  m_horz.m_nOrigin = std::max<LONG>(t - m_horz.VisibleSpan() / 2, 0);
  m_horz.UpdateScrollBar();
  m_cache.Reset(m_horz.m_fScale);
  if (bRedraw) {
    if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
    InvalidateRuler();
  }
}

// The vertical counterpart, in lane units. It leaves the picture cache alone, because pictures
// depend on the horizontal scale only.
void CAudioView::CenterVertical(LONG u, BOOL bRedraw) {
  m_vert.m_nOrigin = std::max<LONG>(u - m_vert.VisibleSpan() / 2, 0);
  m_vert.UpdateScrollBar();
  if (bRedraw) {
    if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
    InvalidateLabels();
  }
}

// Makes the first lane that is at least half visible the current one: an origin 1.4 lanes down
// gives lane 1, an origin 1.6 lanes down gives lane 2.
void CAudioView::SyncCurLaneToScroll() {
  m_nCurLane = std::min((int)std::ceil(m_vert.m_nOrigin / (double)kLaneUnits - 0.5), GetLaneCount());
}

// Moves a point that has left the pane back to its edge and scrolls one line that way, reporting
// whether it did. At the very top a y above the pane is left negative, so a tool can still tell
// that the pointer is above the lanes.
BOOL CAudioView::AutoScroll(int* pX, int* pY) {
  CRect client;
  m_pane.GetClientRect(&client);
  BOOL scrolled = FALSE;
  if (*pX < 0) {
    *pX = 0;
    if (m_horz.m_nOrigin > 0) {
      m_horz.OnScroll(SB_LINEUP, 0);
      scrolled = TRUE;
    }
  } else if (*pX >= client.right) {
    *pX = client.right - 1;
    m_horz.OnScroll(SB_LINEDOWN, 0);
    scrolled = TRUE;
  }
  if (*pY < 0) {
    if (m_vert.m_nOrigin > 0) {
      *pY = 0;
      m_vert.OnScroll(SB_LINEUP, 0);
      scrolled = TRUE;
    }
  } else if (*pY >= client.bottom) {
    *pY = client.bottom - 1;
    m_vert.OnScroll(SB_LINEDOWN, 0);
    scrolled = TRUE;
  }
  // The windows are painted at once and not at the next message. Tools invert their feedback right
  // after this call, and a later paint would wipe it out.
  if (scrolled) {
    if (m_ruler.m_hWnd) m_ruler.UpdateWindow();
    if (m_labels.m_hWnd) m_labels.UpdateWindow();
    m_pane.UpdateWindow();
  }
  return scrolled;
}

// ------------------------------------------------------------- zooming

BOOL CAudioView::ZoomStep(int nAxis, BOOL bIn, BOOL bShift) {
  CAudioViewAxis& a = nAxis == CAudioViewAxis::Horizontal ? m_horz : m_vert;
  // A plain step changes the scale by a factor of 1.2 and can report that it was not possible.
  if (!bShift) return bIn ? a.ZoomIn(1.2f) : a.ZoomOut(1.2f);
  if (bIn) {
    a.m_fScale = a.m_fMinScale;
  } else {
    // Shift goes straight to a limit. Doubling from 0.03125 passes the horizontal limit of 10000
    // after 19 rounds, well within the 32 allowed, and the result is then cut to the limit.
    for (int i = 0; i < 32 && a.m_fScale < a.m_fMaxScale; i++) a.m_fScale *= 2.0f;
    a.m_fScale = std::min(a.m_fScale, a.m_fMaxScale);
  }
  return TRUE;
}

BOOL CAudioView::ZoomHorizontal(BOOL bIn, BOOL bShift) {
  const BOOL ok = ZoomStep(CAudioViewAxis::Horizontal, bIn, bShift);
  // The view is centred on Now after a step and is left where it was when no step was possible.
  if (ok) m_horz.m_nOrigin = std::max<LONG>(m_nNow - m_horz.VisibleSpan() / 2, 0);
  m_horz.UpdateScrollBar();
  m_cache.Reset(m_horz.m_fScale);
  if (m_pane.m_hWnd) m_pane.Invalidate(TRUE);
  InvalidateRuler();
  return ok;
}

BOOL CAudioView::ZoomVertical(BOOL bIn, BOOL bShift) {
  const BOOL ok = ZoomStep(CAudioViewAxis::Vertical, bIn, bShift);
  if (ok) {
    // Keeps the current lane in the middle. A lane so near the top that the origin would become
    // negative leaves the origin as it is.
    const LONG o = (LONG)((m_nCurLane + 0.5) * kLaneUnits) - m_vert.VisibleSpan() / 2;
    if (o >= 0) m_vert.m_nOrigin = o;
  }
  m_vert.UpdateScrollBar();
  if (m_pane.m_hWnd) m_pane.Invalidate(TRUE);
  InvalidateLabels();
  return ok;
}

void CAudioView::ZoomToTimeRange(LONG a, LONG b, BOOL bPush) {
  if (bPush) PushZoom();
  // The span is read before the scale changes. At 1000 samples a pixel with 800000 in view, a
  // range of 200000 gives 1000 * 200000 / 800000 = 250 samples a pixel, so the range just fills
  // the pane.
  const LONG span = m_horz.VisibleSpan();
  if (span > 0) m_horz.SetScale((float)(m_horz.m_fScale * (double)(b - a) / span));
  CenterOnTime((LONG)(((LONGLONG)a + b) / 2), TRUE);
  UpdateFaders();
}

void CAudioView::ZoomToRows(int y0, int y1, BOOL bPush) {
  if (bPush) PushZoom();
  // y0 is the lower row and must be the larger number, otherwise only the centring is done. The
  // middle is turned into lane units before the scale changes, since afterwards the same pixel
  // means another place. A band of 100 pixels in a pane of 400 divides the scale by 4.
  const LONG unit = m_vert.FromPixel((y0 + y1) / 2);
  const int height = m_vert.ClientSize();
  if (height > 0 && y0 > y1) m_vert.SetScale((float)(m_vert.m_fScale / ((double)height / (y0 - y1))));
  CenterVertical(unit, TRUE);
  UpdateFaders();
}

void CAudioView::PushZoom() {
  // The middle of the view is stored, not its origin, so PopZoom restores the right place even if
  // the window has been resized meanwhile.
  m_zoomHistory.push_back({m_vert.m_fScale, m_horz.m_fScale, m_horz.FromPixel(m_horz.ClientSize() / 2),
                           m_vert.FromPixel(m_vert.ClientSize() / 2)});
}

void CAudioView::PopZoom() {
  if (m_zoomHistory.empty()) return;
  // The step is copied before it is removed. The scales go back first, because centring uses the
  // visible span, which depends on them.
  const CZoomHistoryStep s = m_zoomHistory.back();
  m_zoomHistory.pop_back();
  m_vert.SetScale(s.fVertScale);
  m_horz.SetScale(s.fHorzScale);
  CenterOnTime(s.nHorzCentre, TRUE);
  CenterVertical(s.nVertCentre, TRUE);
  UpdateFaders();
  InvalidateRuler();
}

void CAudioView::UpdateFaders() {
  if (auto* f = dynamic_cast<IZoomControl*>(m_horzFader.get())) f->SetPos((float)FaderPos(m_horz), FALSE);
  if (auto* f = dynamic_cast<IZoomControl*>(m_vertFader.get())) f->SetPos((float)FaderPos(m_vert), FALSE);
}

// ------------------------------------------------------------- Now

void CAudioView::DrawNowLine(CDC* pDC) {
  // Inverts the column at m_nNowPixel, so each second call removes the line. A column left of the
  // pane draws nothing, and drawing or removing it is then equally without effect.
  if (m_nNowPixel < 0) return;
  CRect client;
  m_pane.GetClientRect(&client);
  const int old = pDC->SetROP2(R2_NOT);
  pDC->MoveTo(m_nNowPixel, 0);
  pDC->LineTo(m_nNowPixel, client.bottom);
  pDC->SetROP2(old);
}

// Moves the line to a time given in samples or ticks, turning the page when it leaves the view.
// While lanes are being painted the call is dropped, since both would invert the same column.
// m_bIgnoreNextNow swallows exactly one call.
void CAudioView::MoveNowLine(LONG nTime, BOOL bSamples) {
  if (m_bPainting) return;
  if (m_bIgnoreNextNow) {
    m_bIgnoreNextNow = FALSE;
    return;
  }
  CSeq* seq = GetSeq();
  const LONG now = bSamples || !seq ? nTime : SeqTicksToSamples(seq, nTime);
  if (!m_pane.m_hWnd) {
    m_nNow = now;
    return;
  }
  CClientDC dc(&m_pane);
  m_nNow = now;
  const LONG span = m_horz.VisibleSpan();
  const BOOL outside = now < m_horz.m_nOrigin || now >= m_horz.m_nOrigin + span;
  const BOOL scrollLock = (GetKeyState(VK_SCROLL) & 1) != 0;
  LONG origin = m_horz.m_nOrigin;
  // The view does not follow Now with Scroll Lock on, nor while the mouse is captured, when a page
  // turn would pull the lanes away under a gesture.
  if (outside && !scrollLock && !CWnd::GetCapture()) {
    // Moving forward puts Now at the left edge, moving back puts it at the right edge. With an
    // origin of 0 and a span of 100000, a Now of 100000 makes the origin 100000; going back to
    // 99999 asks for -1, which is limited to 0.
    origin = now >= m_horz.m_nOrigin + span ? now : now - span;
    origin = std::clamp<LONG>(origin, 0, std::max<LONG>(m_horz.m_nExtent - span, 0));
  }
  const BOOL pages = origin != m_horz.m_nOrigin;
  // A copy of the axis gives the column the line will have after the scroll while the real axis
  // still matches the screen.
  CAudioViewAxis after = m_horz;
  after.m_nOrigin = origin;
  const int pixel = after.ToPixel(now);
  // The old line goes before the scroll, which would otherwise move its pixels away from
  // m_nNowPixel. If neither page nor column changes the line is not touched and does not flicker.
  if (m_bNowDrawn && (pages || pixel != m_nNowPixel)) {
    DrawNowLine(&dc);
    m_bNowDrawn = FALSE;
  }
  if (pages) {
    m_horz.ScrollTo(origin, TRUE);
    InvalidateRuler();
  }
  if (!m_bNowDrawn) {
    m_nNowPixel = pixel;
    DrawNowLine(&dc);
    m_bNowDrawn = TRUE;
  }
}

// ------------------------------------------------------------- snapping

LONG CAudioView::NearestEventEdge(LONG t) const {
  // Without clips t is returned as it is; before the first edge or after the last one that edge is
  // the answer. With edges at 100 and 200, a time of 150 gives 100 and 151 gives 200.
  if (m_eventEdges.empty()) return t;
  auto hi = m_eventEdges.lower_bound(t);
  if (hi == m_eventEdges.end()) return *m_eventEdges.rbegin();
  if (hi == m_eventEdges.begin()) return *hi;
  auto lo = std::prev(hi);
  // Equal distances take the earlier edge.
  return (LONGLONG)t - *lo <= (LONGLONG)*hi - t ? *lo : *hi;
}

// Modes 1 and 2 shift the time half a grid back or forward before it is snapped, which SnapRange
// uses for the start and the end of a range: on a grid of 480, tick 700 is handed on as 460 or as
// 940. Mode 0 snaps the time itself. With snapping off the plain ticks are returned.
LONG CAudioView::SnapToTicks(LONG t, int nMode) {
  CSeq* seq = GetSeq();
  if (!seq) return t;
  LONG grid = m_snap.m_bOn ? m_snap.m_nLength : 0;
  if (grid == -1) t = NearestEventEdge(t);
  LONG ticks = SeqSamplesToTicks(seq, t);
  // A grid of one measure is replaced by the length of the measure at this time, as the meter can
  // change within the song.
  if (grid == CSnapGrid::MeasureValue(m_snap.m_nTimebase) && seq->GetMeterKeyMap())
    grid = seq->GetMeterKeyMap()->GetTicksPerMeasure(std::max<LONG>(ticks, 0));
  if (nMode == 1) ticks -= grid / 2;
  else if (nMode == 2) ticks += grid / 2;
  if (grid >= 1) return std::max<LONG>(m_snap.SnapTime(ticks), 0);
  return ticks;
}

// A length of -1 stands for clip edges and is answered in samples directly, so the result is
// exactly a clip's edge and has not been rounded through ticks. Other grids take the way through
// ticks.
LONG CAudioView::SnapSamples(LONG t, int nMode) {
  if (!m_snap.m_bOn) return t;
  if (m_snap.m_nLength == -1) return NearestEventEdge(t);
  if (m_snap.m_nLength >= 1) {
    CSeq* seq = GetSeq();
    return seq ? SeqTicksToSamples(seq, SnapToTicks(t, nMode)) : t;
  }
  return t;
}

// Accepts the ends in either order and returns them in ascending order before snapping the start
// with mode 1 and the end with mode 2.
void CAudioView::SnapRange(LONG* pFrom, LONG* pThru) {
  if (*pFrom > *pThru) std::swap(*pFrom, *pThru);
  *pFrom = SnapSamples(*pFrom, 1);
  *pThru = SnapSamples(*pThru, 2);
}

// ------------------------------------------------------------- hit testing

void CAudioView::ClearHit() { m_hit = HitResult(); }

void CAudioView::GetEventRect(int nLane, LONG nStart, LONG nEnd, CRect* prcClip, CRect* prcLane) const {
  CRect pane(0, 0, 0, 0);
  if (m_pane.m_hWnd) m_pane.GetClientRect(&pane);
  const CRect band = LaneBand(nLane);
  // Coordinates are limited to one pane size beyond each side, so a long clip at a fine zoom keeps
  // small numbers while its real edges stay out of sight: an 800 pixel pane allows -800 to 1600.
  CRect grown(pane.left - pane.Width(), pane.top - pane.Height(), pane.right + pane.Width(),
              pane.bottom + pane.Height());
  CRect clip(std::max<LONG>(grown.left, m_horz.ToPixel(nStart)), std::max<LONG>(grown.top, band.top),
             std::min<LONG>(grown.right, m_horz.ToPixel(nEnd)), std::min<LONG>(grown.bottom, band.bottom));
  if (prcClip) *prcClip = clip;
  if (prcLane) *prcLane = CRect(clip.left, band.top, clip.right, band.bottom);
}

// Fills m_hit for the point, or leaves it cleared when no clip is there. The result holds raw
// pointers into the song, so it must not be used once the lanes have changed.
void CAudioView::HitTest(int x, int y, BOOL) {
  const LONG t = m_horz.FromPixel(x);
  const LONG u = m_vert.FromPixel(y);
  ClearHit();
  if (u < 0) return;
  const int lane = (int)(u / kLaneUnits);
  if (lane >= GetLaneCount()) return;
  const CAudViewTrk* trk = m_lanes[(size_t)lane].get();
  // The search runs backward from the last candidate, so where clips overlap the one painted last,
  // and therefore seen on top, is hit.
  for (int i = trk->FindEvent(t, TRUE) - 1; i >= 0; i--) {
    const CAudViewTrk::Ref& r = trk->GetAt(i);
    // The end is not part of the clip: where two clips touch, the common sample belongs to the
    // later one.
    if (t < r.nStart || t >= r.nEnd) continue;
    m_hit.bHit = TRUE;
    m_hit.pClip = r.pClip;
    m_hit.nIndex = r.nIndex;
    m_hit.nStart = r.nStart;
    m_hit.nEnd = r.nEnd;
    m_hit.nLane = lane;
    const CEvent* e = r.pClip->GetEventRef(r.nIndex);
    m_hit.pEvent = e ? e->GetAudEvent() : nullptr;
    GetEventRect(lane, r.nStart, r.nEnd, &m_hit.rcClip, &m_hit.rcLane);
    const CRect& rc = m_hit.rcClip;
    // The one pixel border is left out. The Select tool treats a press there as a press on empty
    // space.
    m_hit.bInside = x > rc.left && x < rc.right - 1 && y > rc.top && y < rc.bottom - 1;
    int nameWidth = 0;
    if (m_hit.pEvent && m_pane.m_hWnd) {
      CClientDC dc(const_cast<CAudioPaneWnd*>(&m_pane));
      CFont* old = dc.SelectObject(&g_fontNormal);
      const std::string& name = m_hit.pEvent->GetDescription();
      nameWidth = dc.GetTextExtent(name.c_str(), (int)std::min<size_t>(name.size(), kNameChars)).cx;
      dc.SelectObject(old);
    }
    const BOOL row = y >= rc.top && y < rc.top + m_nCharHeight;
    // The 2 pixels are the indent at which DrawEventName starts the text. Both flags concern the
    // first text row only, one for the name and the other for the rest of that row.
    m_hit.bOnName = row && nameWidth > 0 && x >= rc.left && x < rc.left + nameWidth + 2;
    m_hit.bNameRow = row && !m_hit.bOnName;
    return;
  }
}

// ------------------------------------------------------------- selection

void CAudioView::SelectTrack(int nTrack, BOOL bOn) {
  if (CTrkEvtSelection* sel = GetSelection()) sel->SelectTrack(nTrack, bOn);
}

BOOL CAudioView::IsTrackSelected(int nTrack) {
  CTrkEvtSelection* sel = GetSelection();
  return sel && sel->IsTrackSelected(nTrack);
}

void CAudioView::ToggleLane(int nLane) {
  if (nLane < 0 || nLane >= GetLaneCount() || !m_lanes[(size_t)nLane]->m_pTrack) return;
  const int track = m_lanes[(size_t)nLane]->m_pTrack->m_nNumber;
  SelectTrack(track, !IsTrackSelected(track));
  if (CTrkEvtSelection* sel = GetSelection()) {
    // Only the lane's part within the selected time range changes its look, so only that part is
    // repainted.
    CRect band = LaneBand(nLane);
    band.left = m_horz.ToPixel(sel->GetFromSample());
    band.right = m_horz.ToPixel(sel->GetThruSample()) + 1;
    m_pane.InvalidateRect(&band, TRUE);
  }
  if (CTarvelinDoc* doc = GetDoc()) doc->GetSelectionHolder().NotifyRangeChanged(this);
  InvalidateLabels();
  InvalidateRuler();
}

// Covers the range and tracks as they are selected at this moment. Code that changes the selection
// calls it before the change for the old area and after it for the new one. One pixel more on each
// side takes in the edges.
void CAudioView::InvalidateSelection() {
  CTrkEvtSelection* sel = GetSelection();
  if (!sel || !m_pane.m_hWnd) return;
  const int left = m_horz.ToPixel(sel->GetFromSample()) - 1, right = m_horz.ToPixel(sel->GetThruSample()) + 1;
  for (int i = 0; i < GetLaneCount(); i++) {
    CTrack* t = m_lanes[(size_t)i]->m_pTrack;
    if (!t || !IsTrackSelected(t->m_nNumber)) continue;
    CRect band = LaneBand(i);
    band.left = left;
    band.right = right;
    m_pane.InvalidateRect(&band, TRUE);
  }
  if (m_ruler.m_hWnd) {
    CRect r;
    m_ruler.GetClientRect(&r);
    r.left = left;
    r.right = right;
    m_ruler.InvalidateRect(&r, TRUE);
  }
  InvalidateLabels();
}

int CAudioView::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  const int lane = pTrack ? FindLane(pTrack->m_nNumber) : -1;
  if (lane >= 0) {
    const CRect band = LaneBand(lane);
    // An empty rectangle with top and bottom at 0 means that no lane has been met yet, so the
    // first one sets both edges and later ones only widen them. Selected tracks that are not shown
    // add nothing.
    if (m_selRect.IsRectEmpty() && m_selRect.top == 0 && m_selRect.bottom == 0) {
      m_selRect.top = band.top;
      m_selRect.bottom = band.bottom;
    } else {
      m_selRect.top = std::min(m_selRect.top, band.top);
      m_selRect.bottom = std::max(m_selRect.bottom, band.bottom);
    }
  }
  return FOREACH_NEXT;
}

CRect CAudioView::ComputeSelectionRect() {
  // The rectangle is emptied first because OnTrack, called once for each selected track, builds
  // its height up in it. The selected time range then gives left and right, and both sizes are
  // limited to kMaxPixel.
  m_selRect.SetRectEmpty();
  CTrkEvtSelection* sel = GetSelection();
  if (!sel) return m_selRect;
  sel->ForEachTrack(this);
  m_selRect.left = m_horz.ToPixel(sel->GetFromSample());
  m_selRect.right = m_horz.ToPixel(sel->GetThruSample());
  if (m_selRect.Width() > CAudioViewAxis::kMaxPixel) m_selRect.right = m_selRect.left + CAudioViewAxis::kMaxPixel;
  if (m_selRect.Height() > CAudioViewAxis::kMaxPixel) m_selRect.bottom = m_selRect.top + CAudioViewAxis::kMaxPixel;
  return m_selRect;
}

// ------------------------------------------------------------- painting

BOOL CAudioView::IsTransportRunning() const {
  CAppShell* app = CAppShell::Get();
  // Either the shell's flags or the audio engine's own state is enough.
  if (app && (app->m_bPlaying || app->m_bRecording)) return TRUE;
  return CAudTransport::IsPlaying() || CAudTransport::IsRecording();
}

CString CAudioView::GetNameLabel(const CAudEvent* pEvent) {
  if (!pEvent) return CString();
  const std::string& d = pEvent->GetDescription();
  return CString(d.substr(0, std::min<size_t>(d.size(), kNameChars)).c_str());
}

// Paints the lanes touched by rect, or just one lane when nLane is not negative; the area below
// the lanes is filled only in the first case. m_bPainting keeps a nested call out and also stops
// MoveNowLine, so both changes to the flag must stay paired.
void CAudioView::PaintLanes(CDC* pDC, const CRect& rect, int nLane) {
  if (m_bPainting) return;
  m_bPainting = TRUE;
  CRect client(0, 0, 0, 0);
  m_pane.GetClientRect(&client);
  CFont* oldFont = pDC->SelectObject(&g_fontNormal);
  // Thousands of short lines: one painter for all of them.
  pDC->AfxBeginBatch();
  // One pixel more on each side is painted, so the edges and joins at the border of the area come
  // out complete.
  const LONG t0 = m_horz.FromPixel(rect.left - 1), t1 = m_horz.FromPixel(rect.right + 1) + 1;
  int first = nLane, last = nLane;
  if (nLane < 0) {
    first = std::max<LONG>(m_vert.FromPixel(rect.top), 0) / kLaneUnits;
    // The lane of the paint's last row is the last one it reaches.
    last = std::min<int>((int)std::ceil(m_vert.FromPixel(rect.bottom) / (double)kLaneUnits) - 1, GetLaneCount() - 1);
  }
  CDotPattern dots(pDC->GetSafeHdc(), 64, std::min<int>(client.Height(), 512), -m_horz.ToPixel(0),
                   -m_vert.ToPixel(0), 0);
  // The line is inverted away before the lanes are painted and inverted again at the end, over
  // finished pixels.
  if (m_bNowDrawn) DrawNowLine(pDC);
  CTrkEvtSelection* sel = GetSelection();
  const LONG selFrom = sel ? sel->GetFromSample() : 0, selThru = sel ? sel->GetThruSample() : 0;
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  int lane = first;
  for (; lane <= last && lane < GetLaneCount(); lane++) {
    const CAudViewTrk* trk = m_lanes[(size_t)lane].get();
    const CRect band = LaneBand(lane);
    const BOOL selected = trk->m_pTrack && sel && sel->IsTrackSelected(trk->m_pTrack->m_nNumber);
    // The stretches no clip covers, from the start of the song.
    std::vector<std::pair<LONG, LONG>> empty{{0, kLongMax}};
    // Takes one clip out of the gaps: cutting 100 to 200 from the single gap 0 to kLongMax leaves
    // 0 to 100 and 200 to kLongMax. Clips that overlap or touch need no special treatment.
    auto cut = [&empty](LONG a, LONG b) {
      std::vector<std::pair<LONG, LONG>> out;
      for (auto& g : empty) {
        if (b <= g.first || a >= g.second) {
          out.push_back(g);
          continue;
        }
        if (g.first < a) out.push_back({g.first, a});
        if (b < g.second) out.push_back({b, g.second});
      }
      empty.swap(out);
    };
    for (int i = 0; i < trk->GetCount(); i++) {
      const CAudViewTrk::Ref& r = trk->GetAt(i);
      // A clip of no length keeps a small box, so that it can be seen.
      const int emptyBox = 2 * m_nCharWidth;
      // The cut comes before the tests below, so clips left of the area and the first one right of
      // it still shorten the gaps.
      cut(r.nStart, r.nStart == r.nEnd ? m_horz.FromPixel(m_horz.ToPixel(r.nStart) + emptyBox) : r.nEnd);
      // Relies on the clips being ordered by start: once one begins behind the area, so do the
      // rest.
      if (r.nStart >= t1) break;
      if (r.nEnd < t0) continue;
      const CEvent* ev = r.pClip->GetEventRef(r.nIndex);
      CAudEvent* aud = ev ? ev->GetAudEvent() : nullptr;
      if (!aud) continue;
      DrawContext ctx;
      ctx.pClip = r.pClip;
      ctx.nIndex = r.nIndex;
      ctx.nLane = lane;
      ctx.nStart = r.nStart;
      ctx.nEnd = r.nEnd;
      const LONG from = std::max(r.nStart, t0), to = std::min(r.nEnd, t1);
      ctx.rc = CRect(m_horz.ToPixel(from), band.top, m_horz.ToPixel(to), band.bottom);
      if (r.nStart == r.nEnd) ctx.rc.right = ctx.rc.left + emptyBox;
      ctx.crBack = GetScreenColor(kSlotBack);
      // Selected parts take the normal wave colour as their background, so the wave itself needs a
      // colour of its own there.
      ctx.crSelBack = GetScreenColor(kSlotWave);
      ctx.crWave = GetScreenColor(kSlotWave);
      ctx.crSelWave = GetScreenColor(kSlotSelWave);
      if (selected || (sel && sel->IsStreamSelected(r.pClip)))
        ctx.bSelected = sel->GetSelectedEventExtent(r.pClip, r.nIndex, 2, &ctx.nSelFrom, &ctx.nSelThru);
      // A clip not selected on its own still shows the part that falls within the selected time
      // range when its track is selected.
      if (!ctx.bSelected && selected && selThru > r.nStart && selFrom < r.nEnd) {
        ctx.bSelected = TRUE;
        ctx.nSelFrom = std::max(selFrom, r.nStart);
        ctx.nSelThru = std::min(selThru, r.nEnd);
      }
      DrawEvent(pDC, ctx, from, to);
      DrawEventName(aud, ctx, pDC);
      for (DWORD id : {kVolumeEnvelope, kPanEnvelope})
        if (id == kVolumeEnvelope ? m_bShowVolEnv : m_bShowPanEnv)
          if (CAutomationTrack* env = GetEnvelope(aud, id))
            DrawEnvelope(env, id, EnvelopeRect(lane, r.nStart, r.nEnd), r.nStart, r.nEnd - r.nStart, pDC, FALSE);
    }
    const COLORREF oldBk = pDC->SetBkColor(window);
    for (const auto& g : empty) {
      const int a = std::max(m_horz.ToPixel(g.first), 0);
      // The last gap has no real end and runs to the pane's right edge; converting kLongMax to a
      // pixel would be pointless.
      const int b = std::min<int>(g.second == kLongMax ? client.right : m_horz.ToPixel(g.second), client.right);
      if (b <= a) continue;
      pDC->FillSolidRect(a, band.top, b - a, band.Height(), window);
      if (selected) {
        const LONG sa = std::max(g.first, selFrom), sb = std::min(g.second, selThru);
        if (sb <= sa) continue;
        CRect d(std::max(m_horz.ToPixel(sa), a), band.top, std::min(m_horz.ToPixel(sb), b), band.bottom);
        if (d.right > d.left) {
          const COLORREF oldText = pDC->SetTextColor(RGB(0, 0, 0));
          // The dots are drawn through the bare device handle, so the batch is closed for them and
          // opened again afterwards.
          pDC->AfxEndBatch();
          dots.Draw(pDC->GetSafeHdc(), &d);
          pDC->AfxBeginBatch();
          pDC->SetTextColor(oldText);
        }
      }
    }
    pDC->SetBkColor(oldBk);
  }
  if (nLane < 0) {
    // Fills what lies under the last lane, or the whole pane when there are no lanes.
    const int below = GetLaneCount() > 0 ? m_vert.ToPixel(GetLaneCount() * kLaneUnits) : 0;
    if (below < client.bottom) pDC->FillSolidRect(0, std::max(below, 0), client.right, client.bottom - below, window);
  }
  // Overlays: pulses, then the markers as lines.
  if (!m_pulses.empty()) {
    CPen flag(PS_SOLID, 1, GetScreenColor(15));
    CPen* old = pDC->SelectObject(&flag);
    // The drawing must stay within the top strip of 2 * MetricU pixels, the only part that
    // ShowPulses and HidePulses repaint.
    const int S = 2 * MetricU(), w = (int)(1.25 * MetricW()) / 2, q = (int)(1.25 * MetricW()) / 4;
    for (const auto& p : m_pulses) {
      const int x = m_horz.ToPixel(p.first);
      pDC->MoveTo(x - q, S - w);
      pDC->LineTo(x + q, S);
      pDC->MoveTo(x - q, S - 1);
      pDC->LineTo(x + q, S - w);
      pDC->LineTo(x + q, 2);
      for (int r = 0; r < 3; r++) {
        pDC->MoveTo(x + q, r);
        pDC->LineTo(x + q + w, r + w);
      }
    }
    pDC->SelectObject(old);
  }
  if (CSeq* seq = GetSeq(); seq && seq->GetMarkers()) {
    CMarkerList* markers = seq->GetMarkers();
    const LONG leftTick = SeqSamplesToTicks(seq, m_horz.m_nOrigin);
    const LONG rightTick = SeqSamplesToTicks(seq, m_horz.FromPixel(rect.right));
    CPen pen(PS_SOLID, 1, GetScreenColor(kSlotCentre));
    CPen* old = pDC->SelectObject(&pen);
    const int rop = pDC->SetROP2(R2_NOTXORPEN);
    // Starts with the marker at or before the left edge, or with the first one when there is none.
    // Markers come in time order, so the first one past the right edge ends the loop.
    for (int i = std::max(markers->FindAtOrBefore(leftTick), 0); i < markers->GetCount(); i++) {
      const LONG tick = markers->GetTicks(*markers->GetAt(i));
      if (tick > rightTick + 1) break;
      const int x = m_horz.ToPixel(markers->GetSampleTime(*markers->GetAt(i)));
      if (x < rect.left || x >= rect.right) continue;
      pDC->MoveTo(x, client.top);
      pDC->LineTo(x, client.bottom);
    }
    pDC->SetROP2(rop);
    pDC->SelectObject(old);
  }
  if (m_bNowDrawn) {
    CAudioViewAxis a = m_horz;
    // The column is computed anew, as the view may have scrolled or zoomed since the line was last
    // drawn. MoveNowLine will remove the line at this column.
    m_nNowPixel = a.ToPixel(m_nNow);
    DrawNowLine(pDC);
  }
  pDC->AfxEndBatch();
  pDC->SelectObject(oldFont);
  m_bPainting = FALSE;
}

// Builds a clip from the back: background, selected part, centre line, waveform, border. from and
// to are the visible samples, while ctx keeps the clip's full extent, by which the border decides
// whether its ends are in sight.
void CAudioView::DrawEvent(CDC* pDC, DrawContext& ctx, LONG from, LONG to) {
  const CRect rc = ctx.rc;
  const int h = rc.Height() - 2, m = rc.top + h / 2;
  const CEvent* ev = ctx.pClip->GetEventRef(ctx.nIndex);
  const CAudEvent* aud = ev ? ev->GetAudEvent() : nullptr;
  if (!aud) return;
  pDC->FillSolidRect(&rc, ctx.crBack);
  auto inSel = [&ctx](LONG t) { return ctx.bSelected && t >= ctx.nSelFrom && t < ctx.nSelThru; };
  if (ctx.bSelected) {
    CRect s(std::max<int>(rc.left, m_horz.ToPixel(ctx.nSelFrom)), rc.top,
            std::min<int>(rc.right, m_horz.ToPixel(ctx.nSelThru)), rc.bottom);
    if (s.right > s.left) pDC->FillSolidRect(&s, ctx.crSelBack);
  }
  auto border = [&] {
    CPen pen(PS_SOLID, 1, GetScreenColor(kSlotBorder));
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(rc.left, rc.top);
    pDC->LineTo(rc.right, rc.top);
    pDC->MoveTo(rc.left, rc.bottom - 1);
    pDC->LineTo(rc.right, rc.bottom - 1);
    // A clip cut off by the painted area gets no vertical edge there, otherwise partial paints
    // would leave lines inside it.
    if (from == ctx.nStart) {
      pDC->MoveTo(rc.left, rc.top);
      pDC->LineTo(rc.left, rc.bottom);
    }
    if (to == ctx.nEnd) {
      pDC->MoveTo(rc.right - 1, rc.top);
      pDC->LineTo(rc.right - 1, rc.bottom);
    }
    pDC->SelectObject(old);
  };
  // A clip without length has no picture to ask for and shows just a line across its small box.
  if (aud->GetDuration() == 0) {
    const int rop = pDC->SetROP2(R2_NOT);
    pDC->MoveTo(rc.left, m);
    pDC->LineTo(rc.right - 1, m);
    pDC->SetROP2(rop);
    border();
    return;
  }
  {
    CPen centre(PS_SOLID, 1, GetScreenColor(kSlotCentre));
    CPen* old = pDC->SelectObject(&centre);
    pDC->MoveTo(rc.left, m);
    pDC->LineTo(rc.right, m);
    pDC->SelectObject(old);
  }
  auto placeholder = [&] {
    CRect p(rc.left + 1, rc.top + h / 4, rc.right - 1, rc.bottom - h / 4);
    const COLORREF bk = pDC->SetBkColor(GetScreenColor(kSlotWave));
    const COLORREF tx = pDC->SetTextColor(GetScreenColor(kSlotBack));
    if (m_patternBrush.m_hObject) {
      CBrush* old = pDC->SelectObject(&m_patternBrush);
      pDC->PatBlt(p.left, p.top, p.Width(), p.Height(), PATCOPY);
      pDC->SelectObject(old);
    }
    pDC->SetBkColor(bk);
    pDC->SetTextColor(tx);
  };
  if (!m_bDrawPlayingAudio && IsTransportRunning()) {
    placeholder();
    // The lane is noted as pending, because the pattern only stands in for a waveform that is
    // still to be painted.
    m_pending.Add(ctx.nLane, nullptr);
    border();
    return;
  }
  const COLORREF crLine = GetScreenColor(kSlotBorder);
  CWaveRuns runs(pDC);
  // The state saved here carries the clipping to the clip's box, so every way out below has to
  // restore it.
  const int saved = pDC->SaveDC();
  pDC->IntersectClipRect(&rc);
  CFileRef* pending = nullptr;
  // Full scale of a 32-bit sample reaches half the height: with h = 200 a value of 2^30 gives 2^30
  // * 200 / 2^32 = 50 rows above the middle. The product needs 64 bits.
  auto row = [h, m](LONG v) { return m - (int)(((LONGLONG)v * h) >> 32); };
  if (to - from > rc.Width()) {
    const LONG* cols = m_cache.GetPicture(aud, from - ctx.nStart, to - ctx.nStart, rc.Width(), &pending);
    if (IsTransportRunning()) CAudTransport::PumpData();
    // No picture yet: if the cache names a file it is waiting for, the pattern is shown and the
    // lane is noted with that file. The border is left out in this case.
    if (!cols) {
      pDC->RestoreDC(saved);
      if (pending) {
        placeholder();
        m_pending.Add(ctx.nLane, pending);
      }
      return;
    }
    const BOOL preview = m_linePreview.nStart >= 0 && m_linePreview.nLane == ctx.nLane;
    // Each column a vertical run from its first value to its second, joined
    // to where the column before it ended.
    int last = 0;
    for (int x = rc.left, i = 0; x < rc.right; x++, i++) {
      int a = row(cols[2 * i]), b = row(cols[2 * i + 1]);
      COLORREF color = inSel(m_horz.FromPixel(x)) ? ctx.crSelWave : ctx.crWave;
      if (preview) {
        color = ctx.crWave;
        const LONG t = m_horz.FromPixel(x);
        const LinePreview& lp = m_linePreview;
        if (t >= lp.nStart && t < lp.nEnd && lp.nEnd > lp.nStart) {
          // The gain runs in a straight line over the previewed stretch, with 16384 as unity. A
          // gain of 8192 halves a deflection of 40 rows to 20, and larger ones stop at half the
          // lane's height.
          const LONG g = lp.nStartHeight + MulDivTrunc(t - lp.nStart, lp.nHeightChange, lp.nEnd - lp.nStart);
          a = m - std::clamp<int>(MulDivTrunc(m - a, g, 16384), -h / 2, h / 2);
          b = m - std::clamp<int>(MulDivTrunc(m - b, g, 16384), -h / 2, h / 2);
          color = crLine;
        }
      }
      int top = std::min(a, b), bottom = std::max(a, b);
      // Each column also reaches back to the row where the column before it ended, so steep waves
      // show no gaps.
      if (x > rc.left) {
        top = std::min(top, last);
        bottom = std::max(bottom, last);
      }
      runs.Add(color, x, top, x + 1, bottom + 1);
      last = b;
    }
  } else {
    // One pixel or more a sample: each sample a flat step, the steps joined
    // by a vertical line in the first column of the next.
    const LONG a = std::max(from - 1, ctx.nStart), b = std::min(to + 1, ctx.nEnd);
    // One sample more on each side, where the clip has one, lets the step at the edge of the
    // painted area join its neighbour.
    const int x0 = m_horz.ToPixel(a), x1 = m_horz.ToPixel(b);
    const LONG n = b - a;
    const LONG* s = n > 0 ? m_cache.GetPicture(aud, a - ctx.nStart, b - ctx.nStart, std::max<int>(x1 - x0, (int)n), &pending)
                          : nullptr;
    if (!s) {
      pDC->RestoreDC(saved);
      if (pending) {
        placeholder();
        m_pending.Add(ctx.nLane, pending);
      }
      return;
    }
    const int width = std::max(x1 - x0, 1);
    LONG k = 0;
    int stepFrom = x0;
    auto color = [&](LONG i) { return inSel(a + i) ? ctx.crSelWave : ctx.crWave; };
    // A step on the row of the one before it (in its colour) joins it: the
    // join is then a pixel of that row, so the run goes on to the next one.
    for (int x = x0; x < x1; x++) {
      // Spreads n samples evenly over the width: with 10 samples on 40 pixels each one is 4 pixels
      // wide. The limit keeps the last column on an existing sample.
      const LONG want = std::min<LONG>((LONGLONG)(x - x0) * n / width, n - 1);
      if (want == k) continue;
      const int y0 = row(s[k]), y1 = row(s[want]);
      const COLORREF c = color(k), cw = color(want);
      if (y1 == y0 && cw == c) {
        k = want;
        continue;
      }
      runs.Add(c, stepFrom, y0, x, y0 + 1);
      runs.Add(cw, x, std::min(y0, y1), x + 1, std::max(y0, y1) + 1);
      k = want;
      stepFrom = x + 1;
    }
    // The loop writes a step only when the next one begins, so the last step is still open here.
    const int y = row(s[k]);
    runs.Add(color(k), stepFrom, y, x1 + 1, y + 1);
  }
  // The collected rectangles are painted while the clipping still applies. The border follows
  // after the restore and lies over the wave.
  runs.Flush();
  pDC->RestoreDC(saved);
  border();
}

void CAudioView::DrawEventName(CAudEvent* pEvent, DrawContext& ctx, CDC* pDC) {
  const CString name = GetNameLabel(pEvent);
  if (name.IsEmpty()) return;
  const CSize size = pDC->GetTextExtent(name);
  // The text starts at the clip's real start, not at the painted area's left edge, so partial
  // paints put it in the same place.
  const int x = m_horz.ToPixel(ctx.nStart) + 2, y = ctx.rc.top + 2;
  CRect box(x, y, x + size.cx, y + size.cy);
  auto draw = [&](COLORREF text, COLORREF back, const CRect* clip) {
    const COLORREF ot = pDC->SetTextColor(text), ob = pDC->SetBkColor(back);
    CRect r = box;
    if (clip) r.IntersectRect(box, *clip);
    pDC->ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &r, name, nullptr);
    pDC->SetTextColor(ot);
    pDC->SetBkColor(ob);
  };
  const COLORREF wave = GetScreenColor(kSlotWave), back = GetScreenColor(kSlotBack);
  if (!ctx.bSelected) {
    draw(wave, back, nullptr);
    return;
  }
  const CRect sel(m_horz.ToPixel(ctx.nSelFrom), ctx.rc.top, m_horz.ToPixel(ctx.nSelThru), ctx.rc.bottom);
  // A name wholly inside the selection is drawn once with the colours exchanged. One that is
  // partly inside is drawn normally first and then again in the exchanged colours, cut to the
  // selected part.
  if (sel.left <= box.left && sel.right >= box.right) {
    draw(back, wave, nullptr);
    return;
  }
  draw(wave, back, nullptr);
  draw(back, wave, &sel);
}

void CAudioView::ShowPulses(const std::vector<std::pair<LONG, LONG>>& pulses) {
  m_pulses = pulses;
  if (m_pane.m_hWnd) {
    CRect strip;
    m_pane.GetClientRect(&strip);
    // Only the strip that holds the pulse marks is repainted; the waveforms below it are left as
    // they are.
    strip.bottom = 2 * MetricU();
    m_pane.InvalidateRect(&strip, FALSE);
  }
}

void CAudioView::HidePulses() {
  m_pulses.clear();
  if (m_pane.m_hWnd) {
    CRect strip;
    m_pane.GetClientRect(&strip);
    strip.bottom = 2 * MetricU();
    m_pane.InvalidateRect(&strip, FALSE);
  }
}

void CAudioView::CreateSlotObjects() {
  // The slot pens and brushes are made per paint from the current colours;
  // a change of colours repaints.
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// ------------------------------------------------------------- mouse

void CAudioView::OnLButtonDown(UINT flags, CPoint p) {
  // The point is kept before any test, because menu commands such as adding a node act on it
  // later.
  m_ptDown = p;
  m_bButtonDown = TRUE;
  if ((GetAsyncKeyState(VK_RBUTTON) & 0x8000) || m_bRebuildPending) return;
  ClearHit();
  const BOOL lineTool = m_pTool && m_pTool->GetId() == CAudioTool::ToolLine;
  // The labels have no clips to hit, and the line tool takes its press anywhere in a lane, so
  // names and envelopes are not tested for either of them.
  if (m_nPaneCode == PaneLabels || lineTool) {
    if (m_pTool) m_pTool->OnLButtonDown(0, p.x, p.y, flags);
    return;
  }
  if (m_nPaneCode == PaneLanes) {
    HitTest(p.x, p.y, TRUE);
    if (m_hit.bHit && m_hit.bOnName) {
      RenameEvent();
      return;
    }
    // Envelope gestures never reach the tool.
    if (m_hit.bHit && HitEnvelopeAt(p)) {
      m_ptEnvPress = p;
      m_bEnvDragStarted = FALSE;
      if (m_nEnvHit == EnvHitNode) {
        // A pressed node only waits, and the change begins with the first real movement in
        // EnvelopeMove. A pressed segment begins its change at once, which EnvelopeRelease has to
        // take into account.
        m_bNodePressed = TRUE;
      } else {
        m_bSegmentPressed = TRUE;
        BeginEnvelopeChange();
        BeginSegmentDrag(p.y);
      }
      m_pane.SetCapture();
      return;
    }
  }
  if (m_pTool) m_pTool->OnLButtonDown(0, p.x, p.y, flags);
}

BOOL CAudioView::EnvelopeMove(UINT flags, CPoint p) {
  // Returns TRUE when the move belongs to an envelope gesture, and the caller then passes it to
  // nobody else. A segment starts to move at the first change in height.
  if (m_bSegmentPressed) {
    if (p.y != m_ptEnvPress.y) m_bEnvDragStarted = TRUE;
    if (m_bEnvDragStarted) MoveSegment(p.x, p.y);
    return TRUE;
  }
  if (!m_bNodePressed) return FALSE;
  if (!m_bEnvDragStarted) {
    const int dx = p.x - m_ptEnvPress.x, dy = p.y - m_ptEnvPress.y;
    // A node stays put for a shift of one pixel right or down; one pixel left or up is already
    // enough to start.
    if (!(dx <= -1 || dy <= -1 || dx >= 2 || dy >= 2)) return TRUE;
    m_bEnvDragStarted = TRUE;
    // With Shift, the longer side of the first movement chooses the lock, which then holds until
    // the release. The first node is never locked.
    if ((flags & MK_SHIFT) && m_nEnvNode != 0) {
      if (std::abs(dx) > std::abs(dy)) m_bLockHorz = TRUE;
      else m_bLockVert = TRUE;
    }
    BeginNodeDrag();
    BeginEnvelopeChange();
    InvalidateEnvelopeEvent();
    SetEnvelopeCursor();
  }
  MoveNode(p.x, p.y);
  return TRUE;
}

BOOL CAudioView::EnvelopeRelease(UINT flags, CPoint p) {
  if (!m_bNodePressed && !m_bSegmentPressed) return FALSE;
  const BOOL node = m_bNodePressed, started = m_bEnvDragStarted;
  if (node && started) MoveNode(p.x, p.y);
  m_bNodePressed = m_bSegmentPressed = m_bEnvDragStarted = FALSE;
  m_bLockHorz = m_bLockVert = FALSE;
  ClipCursor(nullptr);
  if (CWnd::GetCapture() == &m_pane) ReleaseCapture();
  // Closes the change only if one was opened: a segment opened it at the press, a node only once
  // it had moved. The flag passed along tells whether anything was really dragged.
  if (!node || started) EndEnvelopeChange(started, IDS_AUDV_MOVE_AUTOMATION);
  if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
  return TRUE;
}

void CAudioView::OnLButtonUp(UINT flags, CPoint p) {
  m_bButtonDown = FALSE;
  // The gestures are asked in order of precedence: envelope, marker band, then the tool.
  if (EnvelopeRelease(flags, p)) return;
  if (m_nBandMode) {
    MarkerBandRelease(p.x, flags);
    return;
  }
  if (m_bRebuildPending) return;
  if (m_pTool) m_pTool->OnLButtonUp(p.x, p.y, flags);
}

void CAudioView::OnLButtonDblClk(UINT, CPoint p) {
  if (CWnd::GetCapture() || m_bRebuildPending) return;
  ClearHit();
  if (m_nPaneCode == PaneLanes) {
    HitTest(p.x, p.y, TRUE);
    m_ptDown = p;
    const int hit = m_hit.bHit ? HitEnvelopeAt(p) : EnvHitNone;
    // The new node did not exist at the first hit test, so the point is tested again. When it now
    // meets a node, that node is set up as if it had just been pressed, and moving the mouse drags
    // it.
    if (hit == EnvHitSegment) {
      // A new node, ready to be dragged at once.
      BeginEnvelopeChange();
      AddNodeAt(p.x, p.y);
      EndEnvelopeChange(TRUE, IDS_AUDV_ADD_NODE);
      HitTest(p.x, p.y, TRUE);
      if (m_hit.bHit && HitEnvelopeAt(p) == EnvHitNode) {
        BeginNodeDrag();
        m_ptEnvPress = p;
        m_bNodePressed = TRUE;
        m_bEnvDragStarted = FALSE;
        m_pane.SetCapture();
      }
    } else if (hit == EnvHitNode) {
      ResetNode();
    }
  }
}

void CAudioView::OnRButtonDown(UINT flags, CPoint p) {
  // A right press during a left drag reaches the tool in lasso mode only, where it changes the
  // kind of zoom.
  if (m_bButtonDown) {
    if (m_bLasso && m_pTool) m_pTool->OnRButtonDown(0, p.x, p.y, flags);
    return;
  }
  if (m_nPaneCode != PaneLanes) return;
  HitTest(p.x, p.y, TRUE);
  if (m_hit.bHit && HitEnvelopeAt(p)) {
    ShowEnvelopeMenu(p);
    return;
  }
  // With Shift, the properties of the clip under the press.
  if ((flags & MK_SHIFT) && m_hit.bHit && m_hit.pEvent) {
    EditEventProperties();
    return;
  }
  // The clip under the press is the event menu's.
  m_pEnvClip = m_hit.bHit ? m_hit.pClip : nullptr;
  m_nEnvIndex = m_hit.bHit ? m_hit.nIndex : -1;
  m_pEnvEvent = m_hit.bHit ? m_hit.pEvent : nullptr;
  if (m_pTool) m_pTool->OnRButtonDown(0, p.x, p.y, flags);
  m_ptDown = p;
}

void CAudioView::OnMouseMove(UINT flags, CPoint p) {
  if (m_bRebuildPending) return;
  if (m_nBandMode) {
    MarkerBandMove(p.x, flags);
    if (CWnd::GetCapture()) return;
  }
  if (EnvelopeMove(flags, p)) return;
  // The hit is refreshed only while no window has the capture. During a gesture m_hit therefore
  // keeps describing what was pressed, not what the pointer passes over.
  if (!CWnd::GetCapture()) {
    ClearHit();
    const BOOL lineTool = m_pTool && m_pTool->GetId() == CAudioTool::ToolLine;
    if (m_nPaneCode == PaneLanes && !lineTool) {
      HitTest(p.x, p.y, TRUE);
      m_nEnvHit = EnvHitNone;
      const int env = m_hit.bHit ? HitEnvelopeAt(p) : EnvHitNone;
      if (m_hit.bHit && m_hit.bOnName) SetCursor(LoadCursor(nullptr, IDC_IBEAM));
      else if (env == EnvHitNode) SetEnvelopeCursor();
      else if (m_pTool) m_pTool->SetToolCursor();
    }
  }
  ShowStatusText(p);
  if (m_pTool) m_pTool->OnMouseMove(p.x, p.y, flags);
}

void CAudioView::OnCancelMode() {
  CancelGesture();
  SetFocus();
}

void CAudioView::OnTimer(UINT_PTR id) {
  // Pending pictures are looked at on each timer tick, whichever timer it was; the tool compares
  // the id with its own.
  m_pending.OnTimer();
  if (m_pTool) m_pTool->OnTimer(id);
}

void CAudioView::OnContextMenu(CWnd*, CPoint p) {
  // A right press gave the tool the clip under it (and the capture); the
  // menu takes the mouse over, as its window would.
  if (CWnd::GetCapture() == &m_pane && !m_bButtonDown && !m_bNodePressed && !m_bSegmentPressed) CancelGesture();
  if (CWnd::GetCapture()) return;
  ScreenToClient(&p);
  ShowContextMenu(p.x, p.y);
}

void CAudioView::ShowContextMenu(int x, int y) {
  CMenu* popup = m_contextMenu.m_hMenu ? m_contextMenu.GetSubMenu(0) : nullptr;
  CWnd* main = GetThreadMainWnd();
  CPoint at(x, y);
  // x and y are client coordinates of this view, while the popup needs screen coordinates. Its
  // commands go to the main window when there is one.
  ClientToScreen(&at);
  if (popup) popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, main ? main : this);
}

// ------------------------------------------------------------- keys

void CAudioView::DeleteSelection() {
  // The song's Delete on the selection, without its dialog: one undo step.
  CTarvelinDoc* doc = GetDoc();
  const auto& run = CDocCommandHooks::Get().deleteOnSelection;
  // A beep tells the user that there was nothing to delete, or that no handler is installed.
  if (!doc || !run || !run(doc->GetSelection())) MessageBeep(0);
}

void CAudioView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // The view's own keys come first, then the tool, and only what neither takes is handled here.
  if (OnViewKey(ch, TRUE, repeat, flags)) return;
  if (m_pTool && m_pTool->OnKeyDown(ch, TRUE, repeat, flags)) return;
  const BOOL captured = CWnd::GetCapture() != nullptr;
  const BOOL shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // Scrolling by key is refused with a beep while a mouse gesture holds the capture.
  auto scroll = [&](CAudioViewAxis& a, UINT code) {
    if (captured) MessageBeep(0);
    else a.OnScroll(code, 0);
  };
  switch (ch) {
    case 'G': CenterOnTime(m_nNow, TRUE); return;
    case VK_LEFT: scroll(m_horz, SB_LINEUP); return;
    case VK_RIGHT: scroll(m_horz, SB_LINEDOWN); return;
    case VK_UP: scroll(m_vert, SB_LINEUP); return;
    case VK_DOWN: scroll(m_vert, SB_LINEDOWN); return;
    case VK_HOME: scroll(m_vert, SB_TOP); return;
    case VK_END: scroll(m_vert, SB_BOTTOM); return;
    case VK_PRIOR:
    case VK_NEXT:
      if (captured) MessageBeep(0);
      else OnVScroll(ch == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0, nullptr);
      return;
    case VK_ESCAPE:
      // Escape is sent to the window that holds the capture, so the gesture that is really running
      // is the one cancelled.
      if (CWnd* c = CWnd::GetCapture()) c->SendMessage(WM_CANCELMODE);
      else OnCancelMode();
      return;
    case VK_DELETE: DeleteSelection(); return;
    case 'I':
      ZoomVertical(TRUE, shift);
      ZoomHorizontal(TRUE, shift);
      UpdateFaders();
      return;
    case 'O':
      ZoomVertical(FALSE, shift);
      ZoomHorizontal(FALSE, shift);
      UpdateFaders();
      return;
    case 'U': PopZoom(); return;
    case 'Z':
      // Holding Z repeats this key, but only the first press changes anything. m_bLassoByKey
      // records that the key switched the mode on.
      if (!m_bLasso) {
        m_bLasso = TRUE;
        m_bLassoByKey = TRUE;
        if (m_lassoButton) m_lassoButton->SendMessage(BM_SETCHECK, 1);
      }
      return;
    default: CAppView::OnKeyDown(ch, repeat, flags);
  }
}

void CAudioView::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  if (OnViewKey(ch, FALSE, repeat, flags)) return;
  if (m_pTool && m_pTool->OnKeyDown(ch, FALSE, repeat, flags)) return;
  // Ends only a lasso mode that the key itself started; one chosen with the button stays on.
  if (ch == 'Z' && m_bLasso && m_bLassoByKey && !m_bButtonDown) {
    m_bLasso = FALSE;
    m_bLassoByKey = FALSE;
    if (m_lassoButton) m_lassoButton->SendMessage(BM_SETCHECK, 0);
  }
}

// ------------------------------------------------------------- commands

BOOL CAudioView::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w);
  const BOOL shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (id) {
    case ID_AUDV_ZOOM_IN_HORZ:
    case ID_AUDV_ZOOM_OUT_HORZ:
      // The present view is recorded before the zoom, so that the U key can return to it. The
      // Select tool's lasso click also arrives here.
      PushZoom();
      ZoomHorizontal(id == ID_AUDV_ZOOM_IN_HORZ, shift);
      UpdateFaders();
      return TRUE;
    case ID_AUDV_ZOOM_IN_VERT:
    case ID_AUDV_ZOOM_OUT_VERT:
      PushZoom();
      ZoomVertical(id == ID_AUDV_ZOOM_IN_VERT, shift);
      UpdateFaders();
      return TRUE;
    default: return CAppView::OnCommand(w, l);
  }
}

BOOL CAudioView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (code == CN_COMMAND) m_nLastOfferedCommand = id;

  return CAppView::OnCmdMsg(id, code, extra, handlerInfo);
}

// ------------------------------------------------------------- status text

CString CAudioView::FormatTime(LONG t) {
  CString s;
  CSeq* seq = GetSeq();
  // Format 2, or a view without a song, shows plain samples, since the other two formats need the
  // song's tempo or meter.
  if (m_nTimeFormat == 2 || !seq) {
    s.Format("%ld", (long)(m_snap.m_bOn ? SnapSamples(t, 0) : t));
    return s;
  }
  LONG ticks = std::max<LONG>(SnapToTicks(t, 0), 0);
  if (m_nTimeFormat == 1) {
    const LONG ms = seq->GetTempoMap() ? seq->GetTempoMap()->TicksToMsecs(ticks) : 0;
    // The last field counts thirtieths of a second: 3723500 ms is shown as 01:02:03:15, because
    // 500 * 30 / 1000 = 15.
    s.Format("%02ld:%02ld:%02ld:%02ld", (long)(ms / 3600000), (long)(ms / 60000 % 60), (long)(ms / 1000 % 60),
             (long)(ms % 1000 * 30 / 1000));
    return s;
  }
  int m = 0, b = 0, k = 0;
  if (seq->GetMeterKeyMap()) seq->GetMeterKeyMap()->TicksToMbt(ticks, &m, &b, &k);
  s.Format("%d:%02d:%03d", m, b, k);
  return s;
}

void CAudioView::ShowStatusText(CPoint p) {
  if (!m_pAudioFrame) return;
  const CString text = StatusTextAt(p);
  m_pAudioFrame->ShowStatusText(text, text.GetLength());
}

CString CAudioView::StatusTextAt(CPoint p) {
  CString text;
  const LONG unit = m_vert.FromPixel(p.y);
  const BOOL lanes = m_nPaneCode == PaneLanes;
  auto* line = dynamic_cast<CAudioToolLine*>(m_pTool.get());
  auto* select = dynamic_cast<CAudioToolSelect*>(m_pTool.get());
  auto timeText = [&] {
    // While clips are pressed or dragged the text shows where the block would start after
    // snapping, not where the pointer is.
    const BOOL block = select && (select->m_nState == CAudioToolSelect::Pressed ||
                                  select->m_nState == CAudioToolSelect::Dragging);
    return FormatTime(block ? select->GetSnappedBlockStart() : m_horz.FromPixel(p.x));
  };
  // While a line is drawn: the height against the centre of the line's lane,
  // 100 half a lane above it.
  if (line && CWnd::GetCapture() && line->m_nLane >= 0) {
    const LONGLONG centre = (LONGLONG)line->m_nLane * kLaneUnits + kLaneUnits / 2;
    const long h = (long)(200 * (centre - unit) / kLaneUnits);
    CString format;
    format.LoadString(lanes ? IDS_AUDV_LINE_STATUS : IDS_AUDV_LINE_STATUS_Y);
    if (lanes) text.Format(format.GetString(), timeText().GetString(), h);
    else text.Format(format.GetString(), h);
    return text;
  }
  // The pointer's place in its lane: +1 at the top, 0 on the centre line,
  // and the label scale's value there.
  const double f = (double)(LONG)(200 * (16384 - (LONGLONG)(((unit % kLaneUnits) + kLaneUnits) % kLaneUnits)) /
                                  kLaneUnits) / 100.0;
  // A maximum of -1 marks a scale that has not been computed yet.
  if (m_labels.m_fScaleMax == -1.0f) m_labels.ComputeScale();
  const int mode = m_labels.m_nScaleMode;
  const double lo = m_labels.m_fScaleMin, hi = m_labels.m_fScaleMax;
  // The scale is mirrored about the centre line, so equal distances above and below read the same:
  // half way to the edge on a scale of 0 to 100 gives 50.
  const long v = (long)(lo + std::fabs(f) * (hi - lo));
  if (!lanes) {
    text.Format("Y = %ld%s", v,
                mode == CAudioLabelWnd::ScalePercent ? "%" : mode == CAudioLabelWnd::ScaleDb ? "dB" : "");
    return text;
  }
  const CString x = timeText();
  if (m_nEnvHit != EnvHitNone && m_pEnvEvent) {
    CString value;
    if (m_dwEnvParam == kVolumeEnvelope) FormatVolumeAt(value, p.y, m_rcEnvLane);
    else FormatPanAt(value, p.y, m_rcEnvLane);
    text.Format("X = %s, Y = %s", x.GetString(), value.GetString());
  } else if (mode == CAudioLabelWnd::ScaleDb) {
    // Half the height reads -6.0 dB and a quarter -12.0 dB. On the centre line the logarithm has
    // no finite value, so only the time is shown.
    if (std::fabs(f) <= 0.001) text.Format("X = %s", x.GetString());
    else text.Format("X = %s, Y = %.1f dB", x.GetString(), 6.0 * std::log2(std::fabs(f)));
  } else {
    text.Format("X = %s, Y = %ld%s", x.GetString(), v, mode == CAudioLabelWnd::ScalePercent ? " %" : "");
  }
  return text;
}

// ------------------------------------------------------------- renaming

void CAudioView::RenameEvent() {
  if (!m_hit.bHit || !m_hit.pEvent) return;
  // The clip is remembered by stream and index, not by its event, so EndRename can check that it
  // is still there.
  m_pRenameClip = m_hit.pClip;
  m_nRenameIndex = m_hit.nIndex;
  m_pRenameFocus = CWnd::GetFocus();
  const CRect& rc = m_hit.rcClip;
  // The box opens where the name is painted, 2 pixels in from the clip's corner, and is 20
  // characters wide however short the clip is.
  CRect r(m_horz.ToPixel(m_hit.nStart) + 2, rc.top + 2, 0, 0);
  r.right = r.left + std::max<int>(20 * m_nCharWidth, 0);
  r.bottom = r.top + m_nCharHeight + 4;
  m_pRenameEdit = std::make_unique<CEdit>();
  if (!m_pRenameEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, r, &m_pane, 7)) {
    m_pRenameEdit.reset();
    return;
  }
  m_pRenameEdit->SetWindowText(m_hit.pEvent->GetDescription().c_str());
  m_pRenameEdit->SetFont(&g_fontNormal);
  m_pRenameEdit->SetFocus();
}

void CAudioView::EndRename(BOOL bConfirm) {
  if (!m_pRenameEdit) return;
  CString text;
  // The text and the window to return the focus to are taken out before the edit box is destroyed.
  m_pRenameEdit->GetWindowText(text);
  CWnd* focus = m_pRenameFocus;
  m_pRenameEdit->DestroyWindow();
  m_pRenameEdit.reset();
  // The clip may have lost events while the box was open, so the index is tested against the
  // present count.
  if (bConfirm && m_pRenameClip && m_nRenameIndex >= 0 && m_nRenameIndex < m_pRenameClip->GetEventCount()) {
    CEvent e;
    m_pRenameClip->GetEvent(e, m_nRenameIndex);
    // An unchanged name makes no undo step.
    if (CAudEvent* a = e.GetAudEvent(); a && a->GetDescription() != text.GetString()) {
      // The new event owns a copy of the clip with the new name.
      CEvent renamed(e);
      renamed.GetAudEvent()->SetDescription(text.GetString());
      CModifyEvent::DoUndoable(m_pRenameClip, m_nRenameIndex, m_pRenameClip, renamed, nullptr, TRUE, nullptr, nullptr);
    }
  }
  m_pRenameClip = nullptr;
  m_nRenameIndex = -1;
  if (focus && focus->m_hWnd) focus->SetFocus();
  if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
}

// ------------------------------------------------------------- drops

namespace {
// Whether the path names a regular file whose last extension is ".wav" in
// any case: a folder, a FIFO or a device is never read.
BOOL IsWaveFileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || strcasecmp(name.c_str() + dot, ".wav") != 0) return FALSE;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The clip's name: the file's name without folder and extension, lower
// case with the first letter upper case.
std::string ClipNameOf(const std::string& path) {
  // Only the last extension goes: "/x/MY.Loop.wav" becomes "My.loop".
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  for (char& c : name) c = (char)std::tolower((unsigned char)c);
  if (!name.empty()) name[0] = (char)std::toupper((unsigned char)name[0]);
  return name;
}

// The channel count of a RIFF WAVE file's format chunk; 0 when it has none
// that can be read.
int WaveChannels(const std::string& path) {
  HMMIO h = mmioOpen(const_cast<LPSTR>(path.c_str()), nullptr, MMIO_READ);
  if (!h) return 0;
  int channels = 0;
  MMCKINFO riff = {}, fmt = {};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  BYTE head[4];
  if (mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF) == 0 && mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK) == 0 &&
      fmt.cksize >= 4 && mmioRead(h, (char*)head, 4) == 4)
    channels = head[2] | (head[3] << 8);
  mmioClose(h, 0);
  return channels;
}
}  // namespace

void CAudioView::OnDropFiles(HDROP hDrop, CPoint p) {
  std::vector<std::string> paths;
  const UINT n = DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < n; i++) {
    // The length asked for does not count the closing zero, hence the extra byte; the text is cut
    // back to its real length after the copy.
    std::string path(DragQueryFile(hDrop, i, nullptr, 0) + 1, '\0');
    DragQueryFile(hDrop, i, path.data(), (UINT)path.size());
    path.resize(std::strlen(path.c_str()));
    paths.push_back(path);
  }
  DropFiles(paths, p);
  DragFinish(hDrop);
}

BOOL CAudioView::DropFiles(const std::vector<std::string>& paths, CPoint p) {
  // Works in three stages: test all files, import all of them, and only then change the song. A
  // bad file or a failed import thus leaves the tracks as they were. p is in pane pixels and must
  // lie on a lane that has a track.
  CSeq* seq = GetSeq();
  CTarvelinDoc* doc = GetDoc();
  if (!seq || !doc || paths.empty()) return FALSE;
  const LONG u = m_vert.FromPixel(p.y);
  const int lane = u < 0 ? -1 : (int)(u / kLaneUnits);
  if (lane < 0 || lane >= GetLaneCount() || !m_lanes[(size_t)lane]->m_pTrack) return FALSE;
  CAppShell* app = CAppShell::Get();
  const BOOL wasPlaying = app && app->m_bPlaying;
  if (wasPlaying) TransportStop(FALSE);
  struct Restart {
    BOOL on;
    CSeq* seq;
    // Playback starts again when the function ends, whichever return is taken, but only if it was
    // running before.
    ~Restart() {
      if (on) TransportStartPlay(seq, nullptr, TRUE);
    }
  } restart{wasPlaying, seq};

  const int left = m_lanes[(size_t)lane]->m_pTrack->m_nNumber;
  // A second channel goes to the track of the next lane, or to the next track number when the drop
  // is on the last lane.
  const int right = lane + 1 < GetLaneCount() && m_lanes[(size_t)lane + 1]->m_pTrack
                        ? m_lanes[(size_t)lane + 1]->m_pTrack->m_nNumber
                        : left + 1;
  const LONG dropTime = std::max<LONG>(SnapSamples(m_horz.FromPixel(p.x), 0), 0);
  for (const std::string& path : paths)
    if (!IsWaveFileName(path)) {
      AfxMessageBox(IDS_AUDV_NOT_A_WAVE_FILE, MB_ICONEXCLAMATION);
      return FALSE;
    }
  // Track numbers end at 255. A missing right track matters only if one of the files has more than
  // one channel.
  if (right > 255)
    for (const std::string& path : paths)
      if (WaveChannels(path) > 1) {
        AfxMessageBox(IDS_AUDV_NO_TRACK_FOR_RIGHT, MB_ICONEXCLAMATION);
        return FALSE;
      }
  if (!seq->m_pAudDoc) {
    AfxMessageBox(IDS_AUDV_IMPORT_FAILED, MB_ICONEXCLAMATION);
    return FALSE;
  }

  // The imported clips and their start samples, left and right, in drop
  // order; destroyed unless they reach the song.
  struct Placed {
    CAudEvent* pEvent;
    LONG nStart;
  };
  std::vector<Placed> placed[2];
  auto destroyAll = [&placed] {
    for (auto& side : placed)
      for (Placed& q : side) CAudEvent::Destroy(q.pEvent);
    placed[0].clear();
    placed[1].clear();
  };
  LONG at = dropTime;
  for (const std::string& path : paths) {
    CAudEvent* a = CAudEvent::Create();
    CAudEvent* b = a ? CAudEvent::Create() : nullptr;
    if (!a || !b) {
      CAudEvent::Destroy(a);
      destroyAll();
      AfxMessageBox(IDS_OUT_OF_MEMORY, MB_ICONEXCLAMATION);
      return FALSE;
    }
    // a receives the first channel and b a second one. For a mono file b stays without length and
    // is destroyed below, so the right side may hold fewer clips than the left.
    if (!a->ImportRiffWave(seq->m_pAudDoc, path.c_str(), b, 0, FALSE) || a->GetDuration() <= 0) {
      CAudEvent::Destroy(a);
      CAudEvent::Destroy(b);
      destroyAll();
      AfxMessageBox(IDS_AUDV_IMPORT_FAILED, MB_ICONEXCLAMATION);
      return FALSE;
    }
    const std::string name = ClipNameOf(path);
    a->SetDescription(name);
    b->SetDescription(name);
    placed[0].push_back({a, at});
    if (b->GetDuration() > 0) placed[1].push_back({b, at});
    else CAudEvent::Destroy(b);
    // Files dropped together are laid end to end: if the first starts at 5000 and lasts 1000
    // samples, the next one starts at 6000.
    at += a->GetDuration();
  }

  m_bIgnoreNextNow = FALSE;
  const int tracks[2] = {left, right};
  BOOL failed = FALSE;
  for (int side = 0; side < 2 && !failed; side++) {
    if (placed[side].empty()) continue;
    CTrack* t = nullptr;
    CStream* clip = nullptr;
    if (EnsureTrackExists(seq, tracks[side], TRUE, TRUE, nullptr)) t = seq->GetTrack(tracks[side]);
    // Prefers the container at the drop time and falls back on the track's first one; a track with
    // none counts as a failure.
    if (t) clip = t->FindClipAt(SeqSamplesToTicks(seq, dropTime));
    if (!clip && t && t->GetClipCount() > 0) clip = t->GetClip(0);
    size_t i = 0;
    for (; clip && i < placed[side].size(); i++) {
      CEvent e;
      e.InitWave(placed[side][i].pEvent);
      // From here on the record destroys the clip. Clearing the pointer keeps the clean-up below
      // from destroying it a second time.
      placed[side][i].pEvent = nullptr;  // the record owns it now
      e.SetSampleStartTime(seq, placed[side][i].nStart, FALSE);
      if (!CInsertEvent::DoUndoable(clip, clip->FindFirstAfter((LONG)e.GetTime()), e, this)) break;
    }
    if (!clip || i < placed[side].size()) {
      // Clips not handed over yet, on both sides, are still owned here and have to be destroyed.
      failed = TRUE;
      for (auto& s : placed)
        for (Placed& q : s) CAudEvent::Destroy(q.pEvent), q.pEvent = nullptr;
      AfxMessageBox(IDS_OUT_OF_MEMORY, MB_ICONEXCLAMATION);
      break;
    }
    t->SetPort(SeqWrapAudioPort(0));
  }
  if (failed) return FALSE;
  // Only when a file brought a second channel are the two tracks set hard left and right; mono
  // files leave the pan alone.
  if (!placed[1].empty()) {
    if (CTrack* t = seq->GetTrack(left)) t->SetPan(0);
    if (CTrack* t = seq->GetTrack(right)) t->SetPan(127);
  }
  if (seq->m_eClock == CSeq::ClockInternal) {
    seq->SetClock(CSeq::ClockAudio);
    doc->SetModifiedFlag(TRUE);
  }
  UpdateLayout(-1);
  if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
  return TRUE;
}

// ------------------------------------------------------------- hints

void CAudioView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  // Depending on the hint, pHint is really a number or a pointer to other data, so it is read as a
  // plain parameter and not used as an object.
  const LPARAM param = (LPARAM)pHint;
  auto redrawAll = [this] {
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  };
  switch (lHint) {
    case 0:
    case HINT_METERKEY:
    case HINT_TIMEBASE: redrawAll(); return;
    case HINT_MARKERS:
    case HINT_TEMPO:
      InvalidateRuler();
      RequestRebuild();
      return;
    case HINT_SELECTION_RANGE: {
      const auto* ranges = reinterpret_cast<const CSelRange*>(param);
      CSeq* seq = GetSeq();
      if (!ranges || !seq) {
        redrawAll();
        InvalidateLabels();
        return;
      }
      // The hint carries two ranges, and both are repainted so that neither leaves old colours
      // behind. Each is widened by a tick and a pixel on both sides against rounding.
      for (int k = 0; k < 2; k++) {
        const CSelRange& r = ranges[k];
        const int x0 = m_horz.ToPixel(SeqTicksToSamples(seq, r.nFrom - 1)) - 1;
        const int x1 = m_horz.ToPixel(SeqTicksToSamples(seq, r.nThru + 1)) + 1;
        for (int i = 0; i < r.tracks.GetCount(); i++) {
          const int lane = FindLane(r.tracks[i]);
          if (lane < 0) continue;
          CRect band = LaneBand(lane);
          band.left = x0;
          band.right = x1;
          if (m_pane.m_hWnd) m_pane.InvalidateRect(&band, TRUE);
        }
      }
      InvalidateLabels();
      InvalidateRuler();
      return;
    }
    case HINT_NOW_TIME: MoveNowLine((LONG)param, FALSE); return;
    case HINT_TRACK_CONTENTS:
      // A negative number stands for all tracks and is put off until the next paint; a single
      // track is read again at once.
      if ((int)param < 0) {
        RequestRebuild();
      } else {
        UpdateLayout((int)param);
        InvalidateLabels();
        InvalidateRuler();
      }
      return;
    case HINT_CLIP_REMOVED: return;
    case HINT_TRACK_REMOVED:
      if (m_shown.Lookup((int)param)) {
        m_shown.RemoveKey((int)param);
        RequestRebuild();
      }
      return;
    case HINT_TRACKS_SHIFTED: {
      // The low half holds the first track that moves and the high half a signed distance:
      // 0xFFFF0005 means that tracks from 5 on move down by one.
      const int first = (int)(param & 0xFFFF);
      const int shift = (int)(short)((param >> 16) & 0xFFFF);
      // The table is built anew, because changing the keys in place could overwrite an entry that
      // has not been moved yet, such as 5 becoming 6 while 6 is still there.
      CDict<int, CTrack*> moved;
      for (int i = 0; i < m_shown.GetCount(); i++) {
        const int n = m_shown.GetKeyAt(i);
        moved.SetAt(n >= first ? n + shift : n, m_shown.GetValueAt(i));
      }
      m_shown.RemoveAll();
      for (int i = 0; i < moved.GetCount(); i++) m_shown.SetAt(moved.GetKeyAt(i), moved.GetValueAt(i));
      InvalidateLabels();
      return;
    }
    case HINT_TRACKS_RENUMBERED: {
      const int* table = reinterpret_cast<const int*>(param);
      if (!table) return;
      CDict<int, CTrack*> moved;
      for (int i = 0; i < m_shown.GetCount(); i++) {
        const int n = m_shown.GetKeyAt(i);
        // The table gives the new number for each old one from 0 to 255; other keys are kept.
        moved.SetAt(n >= 0 && n < 256 ? table[n] : n, m_shown.GetValueAt(i));
      }
      m_shown.RemoveAll();
      for (int i = 0; i < moved.GetCount(); i++) m_shown.SetAt(moved.GetKeyAt(i), moved.GetValueAt(i));
      InvalidateLabels();
      return;
    }
    case HINT_APPEARANCE:
      CreateSlotObjects();
      redrawAll();
      return;
    default:
      // Hints not listed repaint everything from 25 upward and are ignored below that.
      if (lHint >= 25) redrawAll();
      return;
  }
}
