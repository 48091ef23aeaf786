/*
 * Ties the staff layout to the document, the frame's bars, the commands and the saved window
 * record. A set of tracks passes through BuildStaffList, then LayoutLine builds the measures and
 * staves that OnDraw paints and the ruler reads. OnUpdate answers document changes, mostly through
 * Relayout, which repaints one track's band where that is enough. BindStaffDoc must come before
 * the first layout, since it attaches the song and creates the fonts. LayoutLine can fail, and
 * callers then leave out the steps that depend on a new line.
 */
#include "CStaffView.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "AppViews.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CCmdGenerateTab.h"
#include "CDC.h"
#include "CEvtSel.h"
#include "CFile.h"
#include "CFileException.h"
#include "CFretControlBar.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffTimeRulerWnd.h"
#include "CStaffTool.h"
#include "CStaffViewFactory.h"
#include "CStaffViewFrame.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "CTrkEvtSelection.h"
#include "CWinApp.h"
#include "CSnapDlg.h"
#include "DocHints.h"
#include "ResString.h"
#include "SeqRecordSwitches.h"
#include "StaffRes.h"
#include "StaffViewRes.h"
#include "TarvelinRes.h"
#include "TransportRes.h"

IMPLEMENT_DYNCREATE(CStaffView, CAppView)

BOOL CStaffView::s_bClosingFrame = FALSE;

namespace {
constexpr DWORD kMaxLayoutTracks = 4096;
constexpr int kPlacementBytes = 44;

// A size outside 7 to 128 becomes 26, not the nearest limit: 5 and 200 both give 26.
int ClampPoints(int n) { return n >= 7 && n <= 128 ? n : 26; }
}  // namespace

CStaffView::CStaffView() {
  // Without an application object the member keeps its initial value.
  if (CWinApp* app = AfxGetApp())
    m_bShowNotesDuringRecording = app->GetProfileInt("StaffView", "ShowNotesDuringRecording", 1) != 0;
  m_nTuplet = STAFF_TUPLET_PLAIN;
  InstallCommands();
  // These messages arrive through the queue from PostToStaffViews, so their handlers run after the
  // poster has gone on.
  OnMessage(WM_STAFF_NOWTIME, [this](WPARAM w, LPARAM l) -> LRESULT {
    OnNowTimeMessage(w, l);
    return 0;
  });
  OnMessage(WM_STAFF_RESOLUTION, [this](WPARAM, LPARAM) -> LRESULT {
    OnResolutionChanged();
    return 0;
  });
  OnMessage(WM_STAFF_PEDALS_CHANGED, [this](WPARAM w, LPARAM) -> LRESULT {
    // Another view's layout dialog switched the pedal marks.
    if (CStaffDoc* sd = GetStaffDoc()) sd->m_Options.m_bShowPedalEvents = w ? 1 : 0;
    if (m_pTracks) Relayout();
    return 0;
  });
  for (UINT msg : {WM_STAFF_FILL_CHANGED, WM_STAFF_TRIM_CHANGED})
    OnMessage(msg, [this](WPARAM, LPARAM) -> LRESULT {
      // If the layout fails, nothing is invalidated and the screen keeps its last picture.
      if (LayoutLine(STAFF_LAYOUT_ALL, ViewMeasure(), ClientWidth(), nullptr) != STAFF_LAYOUT_FAILED) {
        Invalidate();
        if (CStaffViewFrame* f = GetStaffFrame()) f->Invalidate();
      }
      return 0;
    });
}

CStaffView::~CStaffView() {
  // The tool goes first, while the view's layout still exists; unbinding comes last, so the staff
  // document stays bound while layout and fonts are freed.
  delete m_pTool;
  m_pTool = nullptr;
  FreeCursors();
  FreeAllLayout();
  DeleteFonts();
  UnbindStaffView(this);
}

CBaseAppViewFactory* CStaffView::GetFactory() { return CStaffViewFactory::GetInstance(); }
UINT CStaffView::GetViewId() { return ID_VIEW_STAFF; }

// Null when the frame is of another kind or missing. GetRuler and GetFretBar pass that null on, so
// their callers test the result.
CStaffViewFrame* CStaffView::GetStaffFrame() const { return dynamic_cast<CStaffViewFrame*>(m_pFrame); }

CStaffTimeRulerWnd* CStaffView::GetRuler() const {
  CStaffViewFrame* f = GetStaffFrame();
  return f ? f->GetRuler() : nullptr;
}

CFretControlBar* CStaffView::GetFretBar() const {
  CStaffViewFrame* f = GetStaffFrame();
  return f ? f->GetFretBar() : nullptr;
}

void CStaffView::ShowStaffMessage(UINT nStringId) {
  if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(nStringId, 0);
  else AfxMessageBox(nStringId, MB_ICONEXCLAMATION);
}

void CStaffView::ShowMessage(UINT nStringId) { ShowStaffMessage(nStringId); }

// Finds a meter whose measure is 128 or more thirty-second notes long, which is four whole notes.
// For 16/4 the sum is 16 * 8 = 128, too long; 15/4 gives 120 and passes.
BOOL CStaffView::HasOverlongMeter(CSeq* pSeq) {
  if (!pSeq) return FALSE;
  const CMeterKeyMap* map = pSeq->GetMeterKeyMap();
  for (int i = 0; map && i < map->GetCount(); i++) {
    const CMeterEntry* e = map->GetEntry(i);
    // Outside 0 to 5 the shift would be invalid or 32 / den would come out as 0, so such entries
    // are not judged.
    if (e->nBeatExp < 0 || e->nBeatExp > 5) continue;
    const LONG den = 1L << e->nBeatExp;
    if ((long long)e->nBeats * (32 / den) >= 128) return TRUE;
  }
  return FALSE;
}

// ---- binding and creation

BOOL CStaffView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style &= ~(DWORD)0;
  return CAppView::PreCreateWindow(cs);
}

BOOL CStaffView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        void* context) {
  return CAppView::Create(className, windowName, style | WS_HSCROLL | WS_VSCROLL, rect, parent, id, context);
}

int CStaffView::OnCreate(LPCREATESTRUCT cs) {
  if (CAppView::OnCreate(cs) == -1) return -1;
  BindStaffDoc();
  LoadCursors();
  return 0;
}

void CStaffView::BindStaffDoc() {
  CTarvelinDoc* doc = GetDocument();
  // Called from both OnCreate and OnInitialUpdate; the second call ends here once a staff document
  // is bound.
  if (!doc || GetStaffDoc()) return;
  CStaffDoc* sd = BindStaffView(this, doc);
  AttachSong(doc->GetSeq(), sd);
  m_nFirstVisibleStaff = 0;
  m_nDisplayPointSize = ClampPoints(sd->m_Options.m_nPointSizeDisplay);
  CreateFonts(nullptr, FALSE);
  if (CStaffViewFrame* f = GetStaffFrame()) f->ShowZoom(m_nDisplayPointSize);
  if (CStaffTimeRulerWnd* r = GetRuler()) r->SetView(this);
  // The note value counts eighths of the timebase: a timebase of 480 and a note value of 8 give 60
  // * 8 = 480 ticks.
  m_nDuration = (LONG)(sd->m_Options.m_nTimebase / 8) * m_nNoteValue;
}

void CStaffView::SetPointSize(int nPoints) {
  // Limited before the comparison, so an out-of-range request counts as 26 and does nothing if 26
  // is already set.
  nPoints = ClampPoints(nPoints);
  if (nPoints == m_nDisplayPointSize) return;
  m_nDisplayPointSize = nPoints;
  if (GetStaffDoc()) {
    // The size is written to the staff document's options and saved at once, so it lasts beyond
    // this view.
    GetStaffDoc()->m_Options.m_nPointSizeDisplay = (WORD)nPoints;
    GetStaffDoc()->m_Options.Save();
  }
  CreateFonts(nullptr, FALSE);
  if (CStaffViewFrame* f = GetStaffFrame()) f->ShowZoom(nPoints);
  if (m_pTracks) Relayout();
}

void CStaffView::OnInitialUpdate() {
  BindStaffDoc();
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  CSet<CTrack*> chosen;
  if (doc) SendToTrackViewAppView(doc, TRUE, &chosen);
  auto* set = new CDict<int, CTrack*>;
  // Keyed by track number, the key by which later hints look tracks up.
  for (int i = 0; i < chosen.GetCount(); i++) set->SetAt(chosen[i]->m_nNumber, chosen[i]);
  // Without a track view the current track is shown.
  if (set->IsEmpty() && seq) {
    // With no current track, track 0 is tried; if the song lacks that number, the first track it
    // has is taken.
    const int current = doc->GetCurrentTrack();
    if (CTrack* t = seq->GetTrack(current >= 0 ? current : 0)) set->SetAt(t->m_nNumber, t);
    else if (seq->m_Tracks.GetCount() > 0) set->SetAt(seq->m_Tracks.GetKeyAt(0), seq->m_Tracks.GetValueAt(0));
  }
  // The set is handed over here and is neither used nor freed by this method afterwards, even on
  // failure.
  if (!BuildStaffList(set)) return;
  if (CFretControlBar* b = GetFretBar()) {
    b->Attach(this, this);
    // The bar gets functions instead of values, so it reads the tool and duration at the time it
    // asks. Until a tool object exists, the stored tool number answers.
    b->SetHost({[this] { return m_pTool ? m_pTool->GetKind() : m_nTool; }, [this] { return m_nDuration; }, nullptr,
                [this] { return m_bShowHilite; }});
    b->SetTrack(-1);
  }
  CAppView::OnInitialUpdate();
  if (LayoutLine(STAFF_LAYOUT_ALL, ViewMeasure(), ClientWidth(), nullptr) == STAFF_LAYOUT_FAILED) return;
  if (!m_pTool) m_pTool = CreateStaffTool(m_nTool);
  if (m_nPalette == PALETTE_NONE) ChoosePalette(PALETTE_QUARTER, TRUE);
  SetHorzBar(ViewMeasure());
  SetVertPos(0);
  RenewFrameTitle();
  if (CStaffViewFrame* f = GetStaffFrame()) {
    f->SelectResolution(Options().m_nResolution);
    // The view came after the bars: the frame places both again.
    f->PlacePaletteBar();
  }
  // Set last: until then OnSize lays nothing out, and after an early return above it never does
  // for this call's sake.
  m_bInitialised = TRUE;
}

// The measure holding the time at the view's left edge, where each layout starts. It is at least
// 1, also without a song.
int CStaffView::ViewMeasure() const {
  CSeq* seq = GetSeq();
  if (!seq) return 1;
  int m = 1, b = 1, t = 0;
  seq->GetMeterKeyMap()->TicksToMbt(std::max<LONG>(m_lTimeLeft, 0), &m, &b, &t);
  return std::max(m, 1);
}

int CStaffView::ClientWidth() const {
  CRect r;
  if (m_hWnd) GetClientRect(&r);
  // A missing or empty window counts as 1000 pixels wide, so that a layout can be made before the
  // window has its size.
  return r.Width() > 0 ? r.Width() : 1000;
}

void CStaffView::GetPaintRect(CRect* pRect) const {
  // While printing, the page takes the place of the client area, and the drawing code need not
  // know the difference.
  if (m_bPrinting) {
    *pRect = m_rcPrintPage;
    return;
  }
  if (m_hWnd) GetClientRect(pRect);
  else pRect->SetRect(0, 0, 1000, 600);
  if (pRect->Width() <= 0) pRect->right = pRect->left + 1000;
}

BOOL CStaffView::IsSongPlaying() const {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bPlaying;
}

BOOL CStaffView::IsEventSelected(CStream* pClip, int nEvent) const {
  CTarvelinDoc* doc = GetDocument();
  CTrkEvtSelection* sel = doc && pClip ? doc->GetSelection() : nullptr;
  CEvtSel* es = sel ? sel->FindEvtSel(pClip) : nullptr;
  return es && es->Contains(nEvent);
}

CStream* CStaffView::GetRecordingClip() const {
  CAppShell* app = CAppShell::Get();
  // The record stream is asked for only during recording; at other times the result is null.
  return app && app->m_bRecording ? SeqGetRecordStream(0) : nullptr;
}

void CStaffView::TellFretBoard(CStream* pClip, int nEvent, BOOL bOn) {
  if (CFretControlBar* b = GetFretBar()) b->ShowPlayingNote(pClip, nEvent, bOn);
}

void CStaffView::OnLineMoved() {
  Invalidate();
  if (CStaffTimeRulerWnd* r = GetRuler()) r->Invalidate();
}

// ---- the document's hints

void CStaffView::TellBar(LPARAM lHint, LPARAM lParam) {
  if (CFretControlBar* b = GetFretBar()) b->OnDocHint(lHint, lParam);
}

void CStaffView::RenewFrameTitle() {
  if (auto* f = dynamic_cast<CFrameWnd*>(m_pFrame)) f->OnUpdateFrameTitle(TRUE);
}

void CStaffView::InvalidateBand(int nTrack) {
  int h = 0;
  while (h < m_nHeaders && m_Headers[h].nTrack != nTrack) h++;
  // A track without a header has no band to find, so the whole view is repainted.
  if (h >= m_nHeaders) {
    Invalidate();
    return;
  }
  CRect r;
  GetClientRect(&r);
  const StaffRecord& st = m_Staves[m_Headers[h].nFirstStaff];
  // The band starts at the space above the track's first staff: y 120 with 30 above and a scroll
  // origin of 50 gives 40. It ends where the next track's space begins, or at the bottom of the
  // window for the last track.
  r.top = st.y - st.nAbove - m_nYOrigin;
  if (h + 1 < m_nHeaders) {
    const StaffRecord& next = m_Staves[m_Headers[h + 1].nFirstStaff];
    r.bottom = next.y - next.nAbove - m_nYOrigin;
  }
  InvalidateRect(&r);
}

BOOL CStaffView::Relayout(int nTrack, BOOL bTellBar, LPARAM lHint, LPARAM lParam) {
  if (!m_pTracks) return FALSE;
  // The result is the failure code, the code for all tracks, or the number of the one track whose
  // band changed. Even when a single track was asked for, the layout may answer that everything
  // moved.
  const WORD res = LayoutLine(nTrack, ViewMeasure(), ClientWidth(), nullptr);
  if (res == STAFF_LAYOUT_FAILED) return FALSE;
  if (res == STAFF_LAYOUT_ALL) Invalidate();
  else InvalidateBand(res);
  if (CStaffTimeRulerWnd* r = GetRuler()) {
    r->Invalidate();
    // Paints the ruler at once, so that it does not lag behind the new line.
    r->UpdateWindow();
  }
  if (bTellBar) TellBar(lHint, lParam);
  return TRUE;
}

void CStaffView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  const LPARAM param = (LPARAM)pHint;
  CStaffDoc* sd = GetStaffDoc();
  // The hint packs the old timebase in the low word and the new one in the high word. The options
  // take the new value before the switch below lays anything out.
  if (lHint == HINT_TIMEBASE && sd) sd->m_Options.SetTimebase((int)((param >> 16) & 0xFFFF));
  // A parameter of -1 stands for all tracks.
  auto shown = [this, param] { return param == -1 || IsTrackShown((int)param); };
  // Fills a second dictionary instead of changing keys in place. If 1 becomes 2 while 2 becomes 3,
  // a change in place could overwrite track 2 before it has moved. The staff headers get the same
  // numbers, so no new layout is needed.
  auto renumber = [this](auto&& map) {
    auto* set = new CDict<int, CTrack*>;
    for (int i = 0; i < m_pTracks->GetCount(); i++) set->SetAt(map(m_pTracks->GetKeyAt(i)), m_pTracks->GetValueAt(i));
    for (int h = 0; h < m_nHeaders; h++) m_Headers[h].nTrack = (WORD)map(m_Headers[h].nTrack);
    delete m_pTracks;
    m_pTracks = set;
  };
  switch (lHint) {
    case 0:
      if (CFretControlBar* b = GetFretBar()) b->SetTrack(-1);
      Relayout();
      return;
    case HINT_MARKERS:
    case HINT_SELECTION_RANGE:
      Invalidate();
      if (CStaffTimeRulerWnd* r = GetRuler()) {
        r->Invalidate();
        r->UpdateWindow();
      }
      return;
    case 2: case 7: case 8: case 9: case 10: case 21: case 22: case 23: return;
    case HINT_METERKEY:
      // A measure this long cannot stay on show: the user is told and the view closes instead of
      // laying the line out.
      if (HasOverlongMeter(GetSeq())) {
        ShowMessage(IDS_STAFF_METER_TOO_LONG);
        CloseFrame();
        return;
      }
      if (CFretControlBar* b = GetFretBar()) b->Invalidate();
      Relayout(STAFF_LAYOUT_ALL, TRUE, lHint, param);
      return;
    case 4:
      if (CFretControlBar* b = GetFretBar()) b->Invalidate();
      Relayout();
      return;
    case 5:
      if (!shown()) return;
      // The title carries a track's name only when a single track is shown.
      if (ShownTrackCount() == 1) RenewFrameTitle();
      Relayout(STAFF_LAYOUT_ALL, TRUE, lHint, param);
      return;
    case 11:
      if (!shown()) return;
      Relayout(STAFF_LAYOUT_ALL, TRUE, lHint, param);
      return;
    case HINT_NOW_TIME: FollowNow((LONG)param); return;
    case HINT_TRACK_CONTENTS:
      if (param == -1) {
        // The tabs are renewed before the layout, so that the new line is built from the new
        // strings. For a single track both steps are limited to that track.
        RegenerateShownTabs();
        Relayout(STAFF_LAYOUT_ALL, TRUE, lHint, param);
      } else if (IsTrackShown((int)param)) {
        RegenerateOneTab((int)param);
        Relayout((int)param, TRUE, lHint, param);
      }
      return;
    case HINT_TIMEBASE: {
      const int oldTb = (int)(param & 0xFFFF), newTb = (int)((param >> 16) & 0xFFFF);
      if (oldTb > 0 && newTb > 0) {
        // Both lengths keep their musical value: 60 ticks at a timebase of 120 become 240 at 480.
        // MulDiv works in 64 bits inside and rounds.
        m_nDuration = MulDiv(m_nDuration, newTb, oldTb);
        m_nSnapLength = MulDiv(m_nSnapLength, newTb, oldTb);
      }
      // No real length is -1, so the calls below cannot mistake the old display for the current
      // one.
      m_nShownDuration = m_nShownSnap = -1;
      ShowDuration(m_nDuration);
      ShowSnap(m_nSnapLength);
      Relayout();
      return;
    }
    case HINT_CLIP_REMOVED: {
      // The parameter is the clip's address here, not a number. The view closes only if the clip's
      // track is shown and has a clip count of 1; with more clips it stays.
      auto* clip = reinterpret_cast<CStream*>(param);
      CTrack* t = clip ? clip->GetTrack() : nullptr;
      if (t && IsTrackShown(t->m_nNumber) && t->GetClipCount() == 1) CloseFrame();
      return;
    }
    case HINT_TRACK_REMOVED:
      if (shown()) CloseFrame();
      return;
    case HINT_TRACKS_SHIFTED: {
      if (!m_pTracks) return;
      // The count is signed, hence the cast through short. A parameter of 0xFFFF0003 means first 3
      // and count -1: track 5 becomes 4, track 2 stays.
      const int first = (int)(param & 0xFFFF), count = (int)(short)((param >> 16) & 0xFFFF);
      renumber([first, count](int n) { return n >= first ? n + count : n; });
      RenewFrameTitle();
      return;
    }
    case HINT_TRACKS_RENUMBERED: {
      // The parameter points to a table indexed by old track number with 256 entries; numbers
      // outside it stay as they are. It is read only during this call.
      const int* table = reinterpret_cast<const int*>(param);
      if (!m_pTracks || !table) return;
      renumber([table](int n) { return n >= 0 && n < 256 ? table[n] : n; });
      TellBar(lHint, param);
      if (ShownTrackCount() == 1) RenewFrameTitle();
      return;
    }
    case HINT_APPEARANCE:
      if (CFretControlBar* b = GetFretBar()) b->Invalidate();
      Invalidate();
      if (CStaffTimeRulerWnd* r = GetRuler()) r->Invalidate();
      return;
    case 25:
      DeleteFonts();
      CreateFonts(nullptr, FALSE);
      Relayout();
      return;
    default:
      // Hints not listed above lead to a full layout, so a new kind of change at least shows up.
      Relayout();
      return;
  }
}

void CStaffView::CloseFrame() {
  // The frame closes once the document's notification is over: the
  // document still walks its views. The layout fails meanwhile.
  if (m_bClosing) return;
  // Set even if there is no frame window, and it makes later calls return at once, so a frame is
  // asked to close once.
  m_bClosing = TRUE;
  CWnd* f = m_pFrame;
  if (f && f->m_hWnd) {
    s_bClosingFrame = TRUE;
    f->PostMessage(WM_CLOSE);
    s_bClosingFrame = FALSE;
  }
}

BOOL CStaffView::SetTrackSet(CDict<int, CTrack*>* pTracks) {
  if (!BuildStaffList(pTracks)) return FALSE;
  // The title, bar and scroll position are renewed only after a successful layout. On FALSE they
  // still describe the previous tracks.
  if (LayoutLine(STAFF_LAYOUT_ALL, ViewMeasure(), ClientWidth(), nullptr) == STAFF_LAYOUT_FAILED) return FALSE;
  if (CFretControlBar* b = GetFretBar()) b->SetTrack(-1);
  TellBar(-1, -1);
  RenewFrameTitle();
  SetVertPos(0);
  Invalidate();
  if (m_pFrame) m_pFrame->Invalidate();
  return TRUE;
}

void CStaffView::BuildFrameTitle(CString& strTitle) {
  strTitle += " - ";
  strTitle += GetCachedResString(nullptr, IDS_STAFF_TITLE);
  strTitle += " - ";
  if (ShownTrackCount() == 1) {
    CString one;
    CTrack* t = m_pTracks->GetValueAt(0);
    // Track numbers count from 0 inside and from 1 on screen, so key 0 is shown as 1. A null track
    // gets an empty name.
    one.Format(GetCachedResString(nullptr, IDS_STAFF_TRACK), m_pTracks->GetKeyAt(0) + 1,
               t ? t->m_strName.c_str() : "");
    strTitle += one;
  } else {
    strTitle += GetCachedResString(nullptr, IDS_STAFF_MULTIPLE);
  }
}

void CStaffView::GetFrameTitle(CString& strTitle) { BuildFrameTitle(strTitle); }

BOOL CStaffView::GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) {
  if (!pTracks || !m_pTracks || m_pTracks->IsEmpty()) return FALSE;
  // Without bAll only the first shown track is added. The caller's set is not cleared, so what it
  // held stays.
  for (int i = 0; i < (bAll ? m_pTracks->GetCount() : 1); i++) pTracks->Add(m_pTracks->GetValueAt(i));
  return TRUE;
}

// ---- drawing

void CStaffView::OnDraw(CDC* pDC) {
  // The remembered x of the Now line is dropped with each paint, since it belongs to the earlier
  // picture.
  m_nNowLineX = STAFF_NO_X;
  CRect client;
  GetPaintRect(&client);
  if (m_bPaintHeld) {
    // The request is only noted here, so that whoever holds the painting can tell a repaint is
    // due.
    m_bRepaintOwed = TRUE;
    return;
  }
  if (!m_pTracks || !GetFont(FONT_NOTATION) || m_nMeasuresInLine < 1) {
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
  } else {
    const MeasureRecord& last = m_Measures[m_nMeasuresInLine];
    // The right end of the last measure. The scale covers 32 thirty-seconds and 16 rounds: scale
    // 100 and length 24 give (2400 + 16) >> 5 = 75 pixels.
    const int width = last.x + (int)(((long long)last.scale * last.Length32() + 16) >> 5);
    CSeq* seq = GetSeq();
    int lastMeasure = 1, b = 1, t = 0;
    if (seq) seq->GetMeterKeyMap()->TicksToMbt(seq->GetLastEventTime(), &lastMeasure, &b, &t);
    // The last argument is TRUE when the line reaches the measure of the song's last event.
    PaintStrip(pDC, ViewMeasure(), ScreenXOrigin(), width, last.nMeasure >= lastMeasure);
    if (m_pTool) m_pTool->PaintOver(AsHost(), pDC);
    m_nPaints++;
  }
  UpdatePosition(m_nTool != STAFF_TOOL_SELECT && m_nTool != STAFF_TOOL_SCRUB, -1);
  ShowDuration(m_nDuration);
  ShowSnap(m_nSnapLength);
}

void CStaffView::OnSize(UINT type, int cx, int cy) {
  CAppView::OnSize(type, cx, cy);
  if (type == SIZE_MINIMIZED || !m_bInitialised) return;
  // A width of 0 is raised to 1, so the layout gets a positive width. Minimizing is left out
  // above, because the line is needed again unchanged on restoring.
  LayoutLine(STAFF_LAYOUT_ALL, ViewMeasure(), std::max(cx, 1), nullptr);
}

BOOL CStaffView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // The fretboard bar is offered every command first.
  if (CFretControlBar* b = GetFretBar(); b && b->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return CAppView::OnCmdMsg(id, code, extra, handlerInfo);
}

// ---- commands

void CStaffView::InstallCommands() {
  // The handlers below copy this function object, because the local is gone when this method
  // returns while they live as long as the view.
  auto notPlaying = [this] { return !IsSongPlaying(); };
  OnCommandId(ID_STAFF_STEP_FORWARD, [this] { StepTime(TRUE); });
  OnUpdateCommandUI(ID_STAFF_STEP_FORWARD, [notPlaying](CCmdUI* ui) { ui->Enable(notPlaying()); });
  OnCommandId(ID_STAFF_STEP_BACK, [this] { StepTime(FALSE); });
  OnUpdateCommandUI(ID_STAFF_STEP_BACK, [notPlaying](CCmdUI* ui) { ui->Enable(notPlaying()); });
  OnCommandId(ID_STAFF_QUICK_TAB, [this] { QuickTab(); });
  OnUpdateCommandUI(ID_STAFF_QUICK_TAB, [this](CCmdUI* ui) { ui->Enable(CanQuickTab()); });
  OnCommandId(ID_SNAP_PROPERTIES, [this] { OnSnapProperties(); });
  OnCommandId(ID_STAFF_REGENERATE_TAB, [this] {
    // The new command is handed to the document and must not be used or freed here afterwards.
    if (CTarvelinDoc* doc = GetDocument()) doc->DoCommand(new CCmdGenerateTab(m_pTracks));
  });
  OnUpdateCommandUI(ID_STAFF_REGENERATE_TAB, [this, notPlaying](CCmdUI* ui) {
    CTarvelinDoc* doc = GetDocument();
    ui->Enable(notPlaying() && doc &&
               !CCmdGenerateTab::Candidates(CCmdGenerateTab::ShownTracks(m_pTracks), doc->GetSelection()).empty());
  });
  InstallToolCommands();
  InstallContextCommands();
  OnCommandId(ID_STAFF_LAYOUT, [this] { RunStaffLayoutDialog(); });
  OnUpdateCommandUI(ID_STAFF_LAYOUT, [this, notPlaying](CCmdUI* ui) { ui->Enable(notPlaying() && m_pTracks); });
  // Printing the shown tracks as a score.
  OnCommandId(ID_FILE_PRINT, [this] { OnFilePrint(); });
  OnCommandId(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
  OnCommandId(ID_STAFF_PRINT_CONFIGURE, [this] { OnPrintConfigure(); });
  for (UINT id : {(UINT)ID_FILE_PRINT, (UINT)ID_FILE_PRINT_PREVIEW})
    OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(m_pTracks && !m_pTracks->IsEmpty() && !s_pPrintJob); });
  OnUpdateCommandUI(ID_STAFF_PRINT_CONFIGURE, [](CCmdUI* ui) { ui->Enable(TRUE); });
}

void CStaffView::OnSnapProperties() {
  // The snap dialog on the view's grid; a confirmed length turns snapping on.
  CSnapDlg dlg(m_nSnapLength, FALSE, FALSE, TimebaseTicks(), -1, -1, nullptr, nullptr, this);
  // Cancelling leaves the length and both snap switches as they were.
  if (dlg.DoModal() != IDOK) return;
  m_nSnapLength = dlg.m_nLength;
  m_bSnapOn = TRUE;
  m_bSnapping = TRUE;
  ShowSnap(m_nSnapLength);
}

LONG CStaffView::TimebaseTicks() const {
  CSeq* seq = GetSeq();
  // The song's own timebase comes first; the options' value serves only when there is no song.
  return seq ? seq->m_nTimebase : Options().m_nTimebase;
}

void CStaffView::StepTime(BOOL bForward) {
  CSeq* seq = GetSeq();
  // The duration is a divisor below, so zero must be turned away.
  if (!seq || m_nDuration <= 0) return;
  const LONG now = seq->GetNow(), d = m_nDuration;
  LONG t;
  // Steps go to multiples of the duration, not by a fixed distance. With 480, a Now of 500 goes
  // forward to 960 and back to 480; from exactly 480, back gives 0. The result is kept from going
  // below 0.
  if (bForward) t = (now / d + 1) * d;
  else t = now % d ? now / d * d : now - d;
  seq->SetNow(std::max<LONG>(t, 0));
  if (CTarvelinDoc* doc = GetDocument()) doc->NotifyViews(nullptr, HINT_NOW_TIME, seq->GetNow());
}

BOOL CStaffView::CanQuickTab() const {
  // The order of the tests matters: a header is read only once it is known that there is exactly
  // one.
  if (ShownTrackCount() != 1 || m_nHeaders != 1 || m_Headers[0].nSplit) return FALSE;
  switch (m_Staves[m_Headers[0].nFirstStaff].nClef) {
    case -9: case -2: case 2: case 3: case 4: case 10: return TRUE;
    default: return FALSE;
  }
}

void CStaffView::QuickTab() {
  // Tested again, since the command can arrive without the menu state having been updated.
  if (!CanQuickTab()) return;
  CTrack* t = m_pTracks->GetValueAt(0);
  if (!t) return;
  if (!t->m_pTuning) t->m_pTuning = CTrackTuning::Create();
  if (!t->m_pTuning) return;
  CTrackTuning* tu = t->m_pTuning;
  // A tuning without strings gets six, because the step below needs strings to place notes on.
  if (tu->GetStringCount() < 1) tu->SetStringCount(6);
  // Strings for the notes that have none (every note's anew when the
  // tuning asks for it), as one step the user can take back.
  RegenerateTrackTabUndoable(GetSeq(), t->m_nNumber, 0);
  // The tuning is fetched again, so that the code does not rely on the old pointer after the
  // regeneration.
  tu = t->m_pTuning;
  if (!tu) return;
  tu->m_bTablature = TRUE;
  SetVertPos(GetScrollPos(SB_VERT));
  // The track now shows tablature, so the other views are told before this one lays out its own
  // line.
  if (CTarvelinDoc* doc = GetDocument()) doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, t->m_nNumber);
  if (LayoutLine(STAFF_LAYOUT_ALL, ViewMeasure(), ClientWidth(), nullptr) != STAFF_LAYOUT_FAILED) {
    Invalidate();
    if (m_pFrame) m_pFrame->Invalidate();
  }
}

// ---- the window layout record

BOOL CStaffView::SaveLayout(CFile* pFile) {
  if (!pFile) return FALSE;
  BYTE head[kRecordV2] = {};
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  if (m_pFrame && m_pFrame->m_hWnd) GetWindowPlacement(m_pFrame->m_hWnd, &wp);
  // The stored length is set to the record's fixed 44 bytes after the system call, which needs the
  // real structure size.
  wp.length = kPlacementBytes;
  std::memcpy(head, &wp, kPlacementBytes);
  const CStaffOptions& o = Options();
  // The reader picks these values by position, so their order and number are part of the file
  // format. The shown tracks' numbers follow, four bytes each, as many as the seventh value says.
  const int32_t fields[8] = {m_bSnapping ? 1 : 0,        o.m_bDurationFill, o.m_bDurationTrim, o.m_nResolution,
                             m_nFirstVisibleStaff,       m_nDisplayPointSize, ShownTrackCount(), m_nTool};
  std::memcpy(head + kPlacementBytes, fields, sizeof fields);
  try {
    pFile->Write(head, sizeof head);
    for (int i = 0; i < ShownTrackCount(); i++) {
      const int32_t n = m_pTracks->GetKeyAt(i);
      pFile->Write(&n, 4);
    }
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CStaffView::LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) {
  GUID old;
  CStaffViewFactory::GetOldGUID(&old);
  // Only a header with the old identifier means version 1; a missing header counts as version 2.
  const int version = pHeader && pHeader->guid == old ? 1 : 2;
  return ReadLayoutRecord(pFile, nLength, version, FALSE);
}

// Everything is read and checked before the view changes, so a bad record leaves the view as it
// was. With bSkip the method stops there, having moved the file past the record.
BOOL CStaffView::ReadLayoutRecord(CFile* pFile, DWORD nLength, int nVersion, BOOL bSkip) {
  const DWORD size = nVersion == 1 ? kRecordV1 : kRecordV2;
  if (!pFile || nLength < size) return FALSE;
  BYTE head[kRecordV2] = {};
  if (pFile->Read(head, size) != size) return FALSE;
  int32_t f[8] = {};
  std::memcpy(f, head + kPlacementBytes, size - kPlacementBytes);
  // Version 1 has no first staff and point size: its count and tool come sooner.
  const int32_t snapping = f[0];
  const int32_t firstStaff = nVersion == 1 ? m_nFirstVisibleStaff : f[4];
  const int32_t points = nVersion == 1 ? m_nDisplayPointSize : f[5];
  const DWORD count = (DWORD)(nVersion == 1 ? f[4] : f[6]);
  const int32_t tool = nVersion == 1 ? f[5] : f[7];
  // In 64 bits, so a huge count never passes by wrapping around.
  const unsigned long long room = ((unsigned long long)nLength - size) / 4;
  // The numbers must fill the rest of the record exactly: 12 bytes after the fixed part need a
  // count of 3. Together with the upper limit this is settled before the vector is allocated.
  if ((unsigned long long)count > room || count > kMaxLayoutTracks || size + 4ull * count != nLength) return FALSE;
  std::vector<int32_t> numbers(count);
  for (DWORD i = 0; i < count; i++)
    if (pFile->Read(&numbers[i], 4) != 4) return FALSE;
  if (bSkip) return TRUE;
  if (nVersion == 2) {
    m_nFirstVisibleStaff = std::max(0, (int)firstStaff);
    // SetPointSize puts 26 in place of a size out of range and saves the result in the options.
    if (points != m_nDisplayPointSize) SetPointSize(points);
  }
  FreeAllLayout();
  // A window layout never changes the song: numbers it lacks are skipped.
  CSeq* seq = GetSeq();
  auto* set = new CDict<int, CTrack*>;
  for (int32_t n : numbers)
    if (CTrack* t = seq ? seq->GetTrack(n) : nullptr) set->SetAt(n, t);
  if (set->IsEmpty()) {
    // None of the tracks exist in this song. The set has not been handed over yet, so it is freed
    // here, and TRUE is returned because the record itself was read properly.
    delete set;
    CloseFrame();
    return TRUE;
  }
  if (!BuildStaffList(set)) return FALSE;
  if (LayoutLine(STAFF_LAYOUT_ALL, ViewMeasure(), ClientWidth(), nullptr) == STAFF_LAYOUT_FAILED) return FALSE;
  RenewFrameTitle();
  WINDOWPLACEMENT wp;
  std::memcpy(&wp, head, kPlacementBytes);
  if (CBaseAppView* app = CBaseAppView::FromWnd(this)) app->RestorePlacement(&wp);
  m_bSnapping = snapping != 0;
  // An unknown tool number is ignored and the current tool stays.
  if (tool >= STAFF_TOOL_SELECT && tool <= STAFF_TOOL_SCRUB) {
    ChooseTool(tool);
  }
  SetVertPos(0);
  Invalidate();
  return TRUE;
}

// ---- messages to every staff view

void PostToStaffViews(CTarvelinDoc* pDoc, UINT nMsg, WPARAM w, LPARAM l, CStaffView* pExcept) {
  // A null document reaches the staff views of all songs, and pExcept leaves out a view that has
  // already made the change. The messages are posted, so anything w or l points to would have to
  // outlive this call.
  for (CBaseAppView* a : CBaseAppView::LiveViews()) {
    auto* v = dynamic_cast<CStaffView*>(a);
    if (v && v != pExcept && v->m_hWnd && (!pDoc || v->GetDocument() == pDoc)) v->PostMessage(nMsg, w, l);
  }
}

void NotifyStaffViewsTransport(BOOL bPlaying, LONG lTime) {
  // The first parameter says whether the song plays and the second is the time.
  PostToStaffViews(nullptr, WM_STAFF_NOWTIME, bPlaying ? 1 : 0, lTime);
}
