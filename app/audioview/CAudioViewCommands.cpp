// The audio view's own commands with their update handlers, its window
// layout record, its activation and its window handlers.
#include <algorithm>

#include "AfxFrame.h"
#include "AppViews.h"
#include "AudioViewRes.h"
#include "CAppShell.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudioEventPropsDlg.h"
#include "CAudioLayoutRecord.h"
#include "CEvent.h"
#include "CModifyEvent.h"
#include "CStream.h"
#include "CAudioTool.h"
#include "CAudioToolSelect.h"
#include "CAudioView.h"
#include "CAudioViewFrame.h"
#include "CCommand.h"
#include "CCommandFactory.h"
#include "CDocCmdRules.h"
#include "CFile.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "DocHints.h"
#include "IZoomControl.h"
#include "AudLibrary.h"

CAudioView* CAudioView::s_pActive = nullptr;
std::function<BOOL(CTarvelinDoc*, CSet<int>&)> CAudioView::s_pickTracks;

namespace {
constexpr WORD kFaderChanged = 0x8001;  // a zoom fader's value moved

// The high bit of the key state means the key is down; the low bit is only its toggle state.
BOOL ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// The selection's own track set is rebuilt by the call: hand it a copy.
void SelectEventsOfSelectedTracks(CTrkEvtSelection* pSel) {
  CSet<int> tracks;
  for (int i = 0; i < pSel->m_tracks.GetCount(); i++) tracks.Add(pSel->m_tracks[i]);
  pSel->SelectTrackEvents(tracks);
}
}  // namespace

void CAudioView::RegisterViewCommands() {
  static const struct {
    UINT nId;
    int nTool;
  } kTools[] = {{ID_AUDV_TOOL_SELECT, CAudioTool::ToolSelect},
                {ID_AUDV_TOOL_SPLIT, CAudioTool::ToolScissors},
                {ID_AUDV_TOOL_LINE, CAudioTool::ToolLine},
                {ID_AUDV_TOOL_SCRUB, CAudioTool::ToolScrub}};
  for (const auto& t : kTools) {
    // The handlers run long after this loop has ended, so they capture a copy of the id and not
    // the loop's reference.
    const int tool = t.nTool;
    OnCommandId(t.nId, [this, tool] { SetToolById(tool); });
    OnUpdateCommandUI(t.nId, [this, tool](CCmdUI* ui) {
      // Scrubbing plays through the audio engine.
      ui->Enable(tool != CAudioTool::ToolScrub || AudIsHardwareInstalled());
      ui->SetCheck(m_pTool && m_pTool->GetId() == tool ? 1 : 0);
    });
  }

  OnCommandId(ID_AUDV_SNAP_TO_GRID, [this] {
    if (ShiftHeld()) SnapPropertiesAt(nullptr);
    else m_snap.m_bOn = !m_snap.m_bOn;
  });
  OnUpdateCommandUI(ID_AUDV_SNAP_TO_GRID, [this](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(m_snap.m_bOn ? 1 : 0);
  });
  OnCommandId(ID_AUDV_SNAP_ZERO, [this] { m_snap.EnableZeroCrossing(!m_snap.m_bZeroCrossing); });
  OnUpdateCommandUI(ID_AUDV_SNAP_ZERO, [this](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(m_snap.m_bZeroCrossing ? 1 : 0);
  });
  OnCommandId(ID_AUDV_SNAP_PROPERTIES, [this] { SnapPropertiesAt(nullptr); });

  // The zoom buttons' commands are handled in OnCommand (their presses and
  // repeats arrive as clicks); here only their limits.
  static const struct {
    UINT nId;
    BOOL bHorz, bIn;
  } kZooms[] = {{ID_AUDV_ZOOM_IN_HORZ, TRUE, TRUE},
                {ID_AUDV_ZOOM_OUT_HORZ, TRUE, FALSE},
                {ID_AUDV_ZOOM_IN_VERT, FALSE, TRUE},
                {ID_AUDV_ZOOM_OUT_VERT, FALSE, FALSE}};
  for (const auto& z : kZooms) {
    const BOOL horz = z.bHorz, in = z.bIn;
    OnUpdateCommandUI(z.nId, [this, horz, in](CCmdUI* ui) {
      const CAudioViewAxis& a = horz ? m_horz : m_vert;
      // These are the limits at which the axis's ZoomIn and ZoomOut return FALSE, so a button is
      // grey exactly when its step would do nothing.
      ui->Enable(in ? a.m_fScale > a.m_fMinScale : a.m_fScale < a.m_fMaxScale);
    });
  }
  OnControlNotify(ID_AUDV_HORZ_FADER, kFaderChanged, [this] { OnZoomFader(TRUE); });
  OnControlNotify(ID_AUDV_VERT_FADER, kFaderChanged, [this] { OnZoomFader(FALSE); });

  // Toggles lasso zoom. Leaving it clears the key and latch flags as well, so the button ends the
  // mode however it was entered, and brings back the remembered tool.
  OnCommandId(ID_AUDV_LASSO, [this] {
    if (m_bLasso) {
      m_bLasso = FALSE;
      m_bLassoByKey = FALSE;
      m_bLassoLatched = FALSE;
      SetToolById(m_nToolBeforeLasso);
    } else {
      // The current tool has to be noted before Select replaces it, or leaving the mode would
      // bring back Select every time.
      m_nToolBeforeLasso = m_pTool ? m_pTool->GetId() : CAudioTool::ToolSelect;
      SetToolById(CAudioTool::ToolSelect);
      m_bLasso = TRUE;
      m_bLassoByKey = FALSE;
    }
    // The button's check is set from m_bLasso after either branch, so that it shows the mode the
    // view is really in.
    if (m_lassoButton) m_lassoButton->SendMessage(BM_SETCHECK, m_bLasso ? 1 : 0);
    if (m_pTool) m_pTool->SetToolCursor();
  });

  // The position in this array is the m_nTimeFormat value that the command sets, so the order must
  // stay measure, time, samples.
  static const UINT kFormats[3] = {ID_AUDV_DISPLAY_MBT, ID_AUDV_DISPLAY_HMSF, ID_AUDV_DISPLAY_SAMPLES};
  for (int f = 0; f < 3; f++) {
    OnCommandId(kFormats[f], [this, f] { SetTimeFormat(f); });
    OnUpdateCommandUI(kFormats[f], [this, f](CCmdUI* ui) {
      ui->Enable(TRUE);
      ui->SetCheck(m_nTimeFormat == f ? 1 : 0);
    });
  }

  OnCommandId(ID_AUDV_PICK_TRACKS, [this] { PickTracks(); });
  OnUpdateCommandUI(ID_AUDV_PICK_TRACKS, [](CCmdUI* ui) { ui->Enable(s_pickTracks != nullptr); });
  OnCommandId(ID_AUDV_FROM_NOW, [this] { SetFromToNow(); });
  OnCommandId(ID_AUDV_THRU_NOW, [this] { SetThruToNow(); });
  OnCommandId(ID_AUDV_LOOP_TO_SELECTION, [this] { SetLoopToSelection(); });

  OnCommandId(ID_AUDV_SPLIT_EVENTS, [this] { RunViewCommand(CCommandFactory::Get().Create(ID_AUDV_SPLIT_EVENTS)); });
  OnUpdateCommandUI(ID_AUDV_SPLIT_EVENTS, [this](CCmdUI* ui) {
    ui->Enable(CCommandFactory::Get().IsBuilt(ID_AUDV_SPLIT_EVENTS) && GetDoc() &&
               CDocCmdRules::HasAudioInSelection(GetDoc()));
  });
  OnCommandId(ID_AUDV_EVENT_PROPERTIES, [this] {
    // The dialog opens with the focus on its time field. The view is repainted whether or not the
    // event changed.
    EditEventProperties(IDC_AUDV_EVP_TIME);
    Invalidate(FALSE);
  });
  OnUpdateCommandUI(ID_AUDV_EVENT_PROPERTIES, [this](CCmdUI* ui) { ui->Enable(m_hit.bHit && m_hit.pEvent); });
}

BOOL CAudioView::SetToolById(int nId) {
  switch (nId) {
    case CAudioTool::ToolScissors:
    case CAudioTool::ToolLine:
    case CAudioTool::ToolScrub: return SelectTool(nId);
    // An id that is none of the three above, such as an unknown one from a layout record, ends up
    // as the Select tool.
    default: return SelectTool(CAudioTool::ToolSelect);
  }
}

// ------------------------------------------------------------- commands

BOOL CAudioView::SnapPropertiesAt(const POINT* pAt) {
  // The dialog works on a local copy of the move mode, so cancelling leaves m_nSnapMode as it was.
  BOOL moveTo = m_nSnapMode == 1;
  if (!m_snap.DoSnapDialog(-1, -1, &moveTo, pAt, this)) return FALSE;
  m_nSnapMode = moveTo ? 1 : 0;
  m_snap.m_bOn = TRUE;
  return TRUE;
}

// Takes ownership of pCmd, so callers must not use it afterwards. Only a command that ran, can be
// undone and was accepted by the history survives; the others are deleted here. The result tells
// whether the command ran, so one that succeeded but was not kept still gives TRUE.
BOOL CAudioView::RunViewCommand(CCommand* pCmd) {
  CTarvelinDoc* doc = GetDoc();
  if (!pCmd) return FALSE;
  const BOOL done = doc && pCmd->Execute(doc->GetSelection());
  if (done && pCmd->CanUndo() && doc->GetUndoHistory().Add(pCmd)) return TRUE;
  delete pCmd;
  return done;
}

// Moves the start of the selection to Now and keeps its end. With a range of 1000 to 5000, Now at
// 3000 gives 3000 to 5000, while Now at 7000 lies past the end and gives the empty range 7000 to
// 7000.
void CAudioView::SetFromToNow() {
  CTrkEvtSelection* sel = GetSelection();
  CTarvelinDoc* doc = GetDoc();
  if (!sel || !doc) return;
  const LONG now = m_nNow, thru = sel->GetThruSample();
  if (now > thru) {
    sel->SetSampleRange(now, now);
  } else {
    // Events are selected only when the range will not be empty. The range is set after that, so
    // it has the last word, and the notification follows once both are done.
    if (now != thru) SelectEventsOfSelectedTracks(sel);
    sel->SetSampleRange(now, thru);
  }
  doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
}

// The mirror of SetFromToNow: the start stays and the end moves. With a range of 1000 to 5000, Now
// at 3000 gives 1000 to 3000, and Now at 500 gives the empty range 500 to 500.
void CAudioView::SetThruToNow() {
  CTrkEvtSelection* sel = GetSelection();
  CTarvelinDoc* doc = GetDoc();
  if (!sel || !doc) return;
  const LONG now = m_nNow, from = sel->GetFromSample();
  if (now < from) {
    sel->SetSampleRange(now, now);
  } else {
    if (now != from) SelectEventsOfSelectedTracks(sel);
    sel->SetSampleRange(from, now);
  }
  doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
}

void CAudioView::SetLoopToSelection() {
  CSeq* seq = GetSeq();
  CTrkEvtSelection* sel = GetSelection();
  CTarvelinDoc* doc = GetDoc();
  const CAppShell* app = CAppShell::Get();
  // The loop is left alone while recording, and below also when the selection's range is empty.
  if (!seq || !sel || !doc || (app && app->m_bRecording)) return;
  const LONG from = sel->GetFromSample(), thru = sel->GetThruSample();
  if (from >= thru) return;
  // Working on a copy keeps the loop's other settings and leaves the song's own loop untouched
  // until StoreLoop takes over the finished one. StoreLoop gets the sample positions separately
  // for the audio document.
  SeqAutoShuttle loop = seq->m_Shuttle;
  loop.bStopAtEnd = 1;
  loop.bLoop = 1;
  loop.nStart = sel->GetFrom();
  loop.nEnd = sel->GetThru();
  StoreLoop(loop, from, thru);
}

void CAudioView::PickTracks() {
  CSeq* seq = GetSeq();
  if (!seq || !s_pickTracks) return;
  CSet<int> picked;
  // The dialog starts with the tracks now shown already picked.
  for (int i = 0; i < m_shown.GetCount(); i++) picked.Add(m_shown.GetKeyAt(i));
  if (!s_pickTracks(GetDoc(), picked)) return;
  // The shown set is cleared only after the dialog was confirmed, so cancelling keeps the lanes. A
  // picked number for which no track can be had is left out.
  m_shown.RemoveAll();
  for (int i = 0; i < picked.GetCount(); i++) {
    const int n = picked[i];
    if (!EnsureTrackExists(seq, n, TRUE, TRUE, nullptr)) continue;
    if (CTrack* t = seq->GetTrack(n)) m_shown.SetAt(n, t);
  }
  RequestRebuild();
}

void CAudioView::OnZoomFader(BOOL bHorizontal) {
  CAudioViewAxis& a = bHorizontal ? m_horz : m_vert;
  // A fader that was not created or lacks the zoom interface gives null here, and nothing changes.
  auto* fader = dynamic_cast<IZoomControl*>((bHorizontal ? m_horzFader : m_vertFader).get());
  if (!fader) return;
  // The zoom step has to be pushed before SetScale, while the axes still hold the scale to return
  // to.
  PushZoom();
  const float scale = FaderScale(a, (int)std::lround(fader->GetPos()));
  if (scale == a.m_fScale || !a.SetScale(scale)) return;
  if (bHorizontal) {
    // The cached pictures belong to one horizontal scale, so they are dropped when it changes; a
    // vertical change keeps them.
    m_cache.Reset(m_horz.m_fScale);
    CenterOnTime(m_nNow, TRUE);
  } else {
    // The middle of the current lane stays centred: lane 2 gives 2.5 * 32768 = 81920.
    CenterVertical((LONG)((m_nCurLane + 0.5) * kLaneUnits), TRUE);
  }
  if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
  InvalidateRuler();
  InvalidateLabels();
}

BOOL CAudioView::EditEventProperties(int nFocusId) {
  CSeq* seq = GetSeq();
  CStream* clip = m_hit.pClip;
  const int index = m_hit.nIndex;
  // The hit dates from an earlier mouse position and the clip may have changed since, so its index
  // is checked again.
  if (!seq || !m_hit.bHit || !clip || index < 0 || index >= clip->GetEventCount()) return FALSE;
  CEvent old;
  clip->GetEvent(old, index);
  if (old.GetType() != CEvent::Audio || !old.GetAudEvent()) return FALSE;
  LONG start = 0, end = 0;
  clip->GetEventSpan(index, &start, &end);
  CAudioEventPropsDlg dlg(old, start, seq, this, nFocusId);
  // The time field's value is kept from before the dialog runs, so that an edit can be told from
  // an untouched field. Converting untouched ticks back to samples could shift the event by
  // rounding.
  const LONG ticks = dlg.m_time.m_nValue;
  if (dlg.DoModal() != IDOK) return FALSE;
  CEvent changed(old);
  CAudEvent* a = changed.GetAudEvent();
  if (!a) return FALSE;
  // The start fields and the new start measure the same thing, the first
  // sample of the audio: a moved event starts exactly at the sample given.
  LONG to = start;
  // When both start fields were edited, the sample field wins.
  if (dlg.m_sample.m_nValue != start) to = dlg.m_sample.m_nValue;
  else if (dlg.m_time.m_nValue != ticks) to = SeqTicksToSamples(seq, dlg.m_time.m_nValue);
  const BOOL moved = to != start;
  if (moved) {
    // The position handed over includes the anchor: a start of 44100 with an anchor of 500 passes
    // 44600. The start is then read back, and if it came out at 44097, the second call adds the
    // missing 3.
    changed.SetSampleStartTime(seq, to + a->GetAnchorPoint(), TRUE);
    const LONG miss = to - changed.GetStartSampleTime(seq);
    if (miss) changed.SetSampleStartTime(seq, to + a->GetAnchorPoint() + miss, TRUE);
  }
  changed.SetWaveLevel(dlg.m_level.m_nValue);
  a->SetDescription(dlg.m_name.m_strText.GetString());
  // An event that did not move keeps its place, so repainting its old rectangle is enough.
  if (!moved && m_pane.m_hWnd) {
    CRect rcClip, rcLane;
    const int lane = m_hit.nLane >= 0 ? m_hit.nLane : 0;
    GetEventRect(lane, start, end, &rcClip, &rcLane);
    m_pane.InvalidateRect(&rcClip, FALSE);
  }
  // The result is that of the undoable change, so a confirmed dialog can still return FALSE.
  return CModifyEvent::DoUndoable(clip, index, clip, changed, moved ? nullptr : this, TRUE, nullptr, nullptr);
}

// ------------------------------------------------------------- layout record

BOOL CAudioView::SaveLayoutRecord(CFile* pFile) {
  CAudioLayoutRecord rec;
  // GetWindowPlacement requires the length to be filled in before the call.
  rec.placement.length = sizeof(WINDOWPLACEMENT);
  if (CWnd* frame = GetParentFrame(); frame && frame->m_hWnd) GetWindowPlacement(frame->m_hWnd, &rec.placement);
  rec.nTimeFormat = m_nTimeFormat;
  rec.fVertScale = m_vert.m_fScale;
  rec.fHorzScale = m_horz.m_fScale;
  // The grid length is stored along with its timebase, because a length in ticks means nothing
  // without it; loading passes the song's own timebase to GridLengthFor.
  rec.nGridLength = m_snap.m_nLength;
  rec.nTicksPerQuarter = m_snap.m_nTimebase;
  rec.dwFlags = (m_snap.m_bOn ? CAudioLayoutRecord::FlagSnap : 0) |
                (m_snap.m_bZeroCrossing ? CAudioLayoutRecord::FlagZeroCrossing : 0);
  rec.nToolId = m_pTool ? m_pTool->GetId() : CAudioTool::ToolSelect;
  rec.nLabelMode = m_labels.m_nScaleMode;
  rec.nSnapMode = m_nSnapMode;
  // The dictionary keeps its keys in order: ascending track numbers.
  for (int i = 0; i < m_shown.GetCount(); i++) rec.tracks.push_back(m_shown.GetKeyAt(i));
  std::sort(rec.tracks.begin(), rec.tracks.end());
  return rec.Write(pFile);
}

BOOL CAudioView::LoadLayoutRecord(CFile* pFile, DWORD nLength, BOOL bKeepTracks, WINDOWPLACEMENT* pPlacement) {
  CAudioLayoutRecord rec;
  // Reading into a local record first means that a failed read returns before anything in the view
  // was touched.
  if (!rec.Read(pFile, nLength)) return FALSE;
  ApplyLayoutRecord(rec, bKeepTracks, pPlacement);
  return TRUE;
}

BOOL CAudioView::LoadOldLayoutRecord(CFile* pFile, DWORD nLength, BOOL bKeepTracks, WINDOWPLACEMENT* pPlacement) {
  CAudioLayoutRecord rec;
  if (!rec.ReadOld(pFile, nLength)) return FALSE;
  ApplyLayoutRecord(rec, bKeepTracks, pPlacement);
  return TRUE;
}

void CAudioView::ApplyLayoutRecord(const CAudioLayoutRecord& rec, BOOL bKeepTracks, WINDOWPLACEMENT* pPlacement) {
  SetTimeFormat(rec.nTimeFormat);
  m_nSnapMode = rec.nSnapMode ? 1 : 0;
  // SetScale ignores a stored scale outside the axis's limits, and the view then keeps the one it
  // has.
  m_horz.SetScale(rec.fHorzScale);
  m_vert.SetScale(rec.fVertScale);
  m_labels.SetScaleMode(rec.nLabelMode);
  CSeq* seq = GetSeq();
  const int ticks = seq ? seq->m_nTimebase : m_snap.m_nTimebase;
  m_snap.m_nLength = rec.GridLengthFor(ticks, m_snap.m_nLength);
  m_snap.m_nTimebase = ticks;
  m_snap.m_bOn = (rec.dwFlags & CAudioLayoutRecord::FlagSnap) != 0;
  m_snap.EnableZeroCrossing((rec.dwFlags & CAudioLayoutRecord::FlagZeroCrossing) != 0);
  // A record without tracks leaves the shown tracks as they are. Otherwise they are replaced, and
  // numbers that have no track in this song are skipped.
  if (!rec.tracks.empty() && !bKeepTracks) {
    m_shown.RemoveAll();
    for (int n : rec.tracks)
      if (CTrack* t = seq ? seq->GetTrack(n) : nullptr) m_shown.SetAt(n, t);
  }
  if (pPlacement) *pPlacement = rec.placement;
  SetToolById(rec.nToolId);
  // The cache takes the axis's scale and not the record's, since SetScale may have refused the
  // latter. The layout and the faders follow once scales and tracks are final.
  m_cache.Reset(m_horz.m_fScale);
  UpdateLayout(-1);
  UpdateFaders();
  if (m_pane.m_hWnd) m_pane.Invalidate(FALSE);
}

void CAudioView::LoadViewData() {
  // The flag must cover the base call and no more, so that layouts loaded later can bring their
  // own tracks.
  m_bLoadingViewData = TRUE;
  CAppView::LoadViewData();
  m_bLoadingViewData = FALSE;
}

// ------------------------------------------------------------- the window

void CAudioView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (bActivate && pActivateView == this) {
    s_pActive = this;
    // The static pointer and the interface's active view are set and cleared together, so commands
    // that use either see the same view.
    IActiveAudioView::Set(this);
  } else if (!bActivate && pActivateView != this && s_pActive == this) {
    s_pActive = nullptr;
    IActiveAudioView::Set(nullptr);
    if (m_pAudioFrame) m_pAudioFrame->ShowStatusText("", 0);
  }
  CAppView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

BOOL CAudioView::PreCreateWindow(CREATESTRUCT& cs) {
  // A thin border replaces the sunken client edge; the styles have to be changed before the base
  // class gets the structure.
  cs.style |= WS_BORDER;
  cs.dwExStyle &= ~(DWORD)WS_EX_CLIENTEDGE;
  return CAppView::PreCreateWindow(cs);
}

void CAudioView::OnDestroy() {
  CAppView::OnDestroy();
  // A parent receives its destroy message before its child windows are destroyed, so the pane can
  // still be taken off file dropping here.
  if (m_pane.m_hWnd) DragAcceptFiles(m_pane.m_hWnd, FALSE);
}
