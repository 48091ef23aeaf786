// The clips pane's drag and drop: the selection dragged from a press on a
// clip (the source side), the pane as a drop target for clips of its own,
// of other songs' panes and of other programs (the 3-pixel outline of the
// dragged block follows the pointer on the grid), and one file dropped from
// the desktop.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "AfxMsgBox.h"
#include "CAppShell.h"
#include "CAudEvent.h"
#include "CClipboardSeq.h"
#include "CClipsView.h"
#include "CCmdDragDrop.h"
#include "CCmdPaste.h"
#include "CEvent.h"
#include "CFile.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "COleDataObject.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTimeRulerView.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "DragDropOptions.h"
#include "DragDropRes.h"
#include "ImportWave.h"
#include "win32/Win32Beep.h"

namespace {
// Rows from a client y, rounding towards minus infinity.
int RowOf(int y, int rh) { return y >= 0 ? y / rh : -((-y + rh - 1) / rh); }
constexpr int kLastTrack = 255;
}  // namespace

LONG CClipsView::SnappedTimeAt(int x) const { return SnapTime(std::max<LONG>(0, m_nOrigin + XToTime(x))); }

// --- the source side ---

DROPEFFECT CClipsView::StartClipDrag(CPoint p, CStream* pClip) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || !pClip) return DROPEFFECT_NONE;
  CSeq* song = doc->GetSeq();
  CTrkEvtSelection* sel = doc->GetSelection();
  const int rh = std::max(1, GetRowHeight());
  m_nDragFrom = sel->GetFrom();
  m_nDragWidth = sel->GetThru() - m_nDragFrom + 1;
  int lo = -1, hi = -1;
  for (int i = 0; i < song->m_Tracks.GetCount(); i++) {
    CTrack* t = song->m_Tracks.GetValueAt(i);
    for (int c = 0; c < t->GetClipCount(); c++)
      if (sel->IsStreamSelected(t->GetClip(c))) {
        if (lo < 0) lo = t->m_nNumber;
        hi = t->m_nNumber;
        break;
      }
  }
  if (lo < 0) lo = hi = pClip->GetTrack() ? pClip->GetTrack()->m_nNumber : 0;
  m_nDragTrack = lo;
  m_nDragTracks = hi - lo + 1;
  m_nGrabX = p.x - TimeToX(m_nDragFrom - m_nOrigin);
  m_nGrabY = p.y - rh * (m_nDragTrack - m_nTopTrack);
  m_nSnapOffset = 0;
  m_nSnapTicks = 0;
  CTimeRulerView* ruler = Ruler();
  if (ruler && ruler->m_snapGrid.m_bOn) {
    if (!ruler->m_bSnapMoveTo) {
      // Move By: the outline keeps the selection's distance from the grid.
      const int xf = TimeToX(m_nDragFrom - m_nOrigin);
      m_nSnapOffset = xf - TimeToX(SnappedTimeAt(xf) - m_nOrigin);
    } else if (pClip->GetEventCount() > 0) {
      // Move To: a wave clip's hot spot lands on the grid.
      CEvent e;
      pClip->GetEvent(e, 0);
      if (const CAudEvent* a = e.GetAudEvent()) {
        const LONG start = e.GetStartSampleTime(song);
        const LONG ts = SeqSamplesToTicks(song, start), th = SeqSamplesToTicks(song, start + a->GetAnchorPoint());
        m_nSnapOffset = -(TimeToX(th - m_nOrigin) - TimeToX(ts - m_nOrigin));
        m_nSnapTicks = th - ts;
      }
    }
  }
  m_nDropTime = -1;
  m_nDropTrack = -1;
  UpdateWindow();
  CClipsViewDataSource source(this);
  // The press already moved the pointer far enough: the drag starts at once.
  const CRect here(0, 0, 0, 0);
  return source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &here);
}

// --- the target side ---

BOOL CClipsView::ReadDragInfo(COleDataObject* pData) {
  if (CClipsView* src = CClipsViewDataSource::SourcePane(pData)) {
    if (src != this) {
      m_nDragWidth = src->m_nDragWidth;
      m_nDragTracks = src->m_nDragTracks;
      m_nGrabX = src->m_nGrabX;
      m_nGrabY = src->m_nGrabY;
      m_nSnapOffset = src->m_nSnapOffset;
      m_nSnapTicks = src->m_nSnapTicks;
    }
    return TRUE;
  }
  m_nDragWidth = m_nDragTracks = m_nGrabX = m_nGrabY = 0;
  // Nor does the outline keep the offset of this pane's own last drag: it
  // shows where the drop lands.
  m_nSnapOffset = 0;
  m_nSnapTicks = 0;
  return FALSE;
}

DROPEFFECT CClipsView::OnDragEnter(COleDataObject* pData, DWORD dwKeyState, CPoint point) {
  if (!g_cfTarvelin40) RegisterClipFormats();
  m_bDropOK = TRUE;
  if (!pData->IsDataAvailable(CClipsViewDataSource::ClipFormat()) && !pData->IsDataAvailable(g_cfStandardMidiFile) &&
      !pData->IsDataAvailable(g_cfTarvelin40)) {
    m_bDropOK = FALSE;
    return DROPEFFECT_NONE;
  }
  ReadDragInfo(pData);
  CTarvelinDoc* doc = GetDocument();
  CClipsView* src = CClipsViewDataSource::SourcePane(pData);
  CTarvelinDoc* srcDoc = src ? src->GetDocument() : nullptr;
  if (!doc || (srcDoc && srcDoc->GetSeq()->GetSampleRate() != doc->GetSeq()->GetSampleRate())) {
    m_bDropOK = FALSE;
    return DROPEFFECT_NONE;
  }
  if (CMDIFrameWnd* main = GetMainFrameWnd(); main && m_pFrame && main->MDIGetActive() != m_pFrame) {
    main->MDIActivate(m_pFrame);
    UpdateWindow();
  }
  // A drag that comes in anew always shows its outline.
  m_nDropTime = -1;
  m_nDropTrack = -1;
  return OnDragOver(pData, dwKeyState, point);
}

DROPEFFECT CClipsView::OnDragOver(COleDataObject*, DWORD dwKeyState, CPoint point) {
  if (!m_bDropOK) return DROPEFFECT_NONE;
  const int rh = std::max(1, GetRowHeight());
  const LONG t = SnappedTimeAt(point.x - m_nGrabX);
  const int row = m_nTopTrack + RowOf(point.y - m_nGrabY + rh / 2, rh);
  DROPEFFECT effect = DROPEFFECT_MOVE;
  if ((dwKeyState & MK_CONTROL) && (dwKeyState & MK_SHIFT)) effect = DROPEFFECT_NONE;
  else if (dwKeyState & MK_CONTROL) effect = DROPEFFECT_COPY;
  if (t == m_nDropTime && row == m_nDropTrack) return effect;
  if (m_nDropEffect != DROPEFFECT_NONE) DrawDragOutline(m_nDropTime, m_nDropTrack);
  m_nDropEffect = effect;
  m_nDropTime = t;
  m_nDropTrack = row;
  if (effect != DROPEFFECT_NONE) DrawDragOutline(t, row);
  return effect;
}

void CClipsView::DrawDragOutline(LONG t, int nRow) {
  if (!m_hWnd) return;
  const int rh = std::max(1, GetRowHeight());
  const LONG snapped = SnappedTimeAt(TimeToX(t - m_nOrigin));
  const int left = TimeToX(snapped - m_nOrigin) + m_nSnapOffset;
  // The outline's time from the grid point itself: a column would round.
  m_nOutlineTime = snapped - m_nOrigin - m_nSnapTicks;
  const int top = (nRow - m_nTopTrack) * rh;
  CClientDC dc(this);
  CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  const int oldRop = dc.SetROP2(R2_NOT);
  dc.Rectangle(left, top, left + std::max(1, TimeToX(m_nDragWidth)), top + std::max(1, m_nDragTracks) * rh);
  dc.SetROP2(oldRop);
  dc.SelectObject(oldPen);
  if (oldBrush) dc.SelectObject(static_cast<CBrush*>(oldBrush));
}

void CClipsView::OnDragLeave() {
  if (m_nDropEffect != DROPEFFECT_NONE) DrawDragOutline(m_nDropTime, m_nDropTrack);
  m_nDropEffect = DROPEFFECT_NONE;
}

DROPEFFECT CClipsView::OnDropEx(COleDataObject* pData, DROPEFFECT dropDefault, DROPEFFECT, CPoint point) {
  OnDragLeave();
  CTarvelinDoc* doc = GetDocument();
  if (!doc || !m_bDropOK || (dropDefault != DROPEFFECT_MOVE && dropDefault != DROPEFFECT_COPY))
    return DROPEFFECT_NONE;
  const int rh = std::max(1, GetRowHeight());
  m_nDropTime = SnappedTimeAt(point.x - m_nGrabX);
  m_nDropTrack = m_nTopTrack + RowOf(point.y - m_nGrabY + rh / 2, rh);
  CTrkEvtSelection* sel = doc->GetSelection();

  // Within the song (this pane, or another view of the same song): the
  // drag-and-drop command moves or copies. Pasting here and letting the
  // source delete its selection would delete what was just pasted.
  CClipsView* src = CClipsViewDataSource::SourcePane(pData);
  if (src && src->GetDocument() == doc) {
    const LONG from = src->m_nDragFrom;
    LONG dt = m_nDropTime - SnappedTimeAt(TimeToX(from - m_nOrigin));
    CTimeRulerView* ruler = Ruler();
    if (ruler && ruler->m_snapGrid.m_bOn && ruler->m_bSnapMoveTo) dt = m_nOutlineTime + m_nOrigin - from;
    if (dt < 0 && from + dt < 0) dt = -from;
    // Rows past the last track take nothing; a block that would reach past
    // it is refused whole by the command.
    if (m_nDropTrack > kLastTrack) return DROPEFFECT_NONE;
    const int target = std::max(0, m_nDropTrack);
    const int dTrack = target - src->m_nDragTrack;
    if (dt != 0 || dTrack != 0)
      CCmdDragDrop::Perform(sel, nullptr, dt, dTrack, 0, dropDefault == DROPEFFECT_COPY ? CCmdDragDrop::kCopy : 0, 0);
    // Whatever happened, the source deletes nothing afterwards.
    return DROPEFFECT_COPY;
  }

  // From another pane or program: pasted from the clipboard song.
  CLIPFORMAT cf = 0;
  if (pData->IsDataAvailable(g_cfTarvelin40)) cf = (CLIPFORMAT)g_cfTarvelin40;
  else if (pData->IsDataAvailable(g_cfStandardMidiFile)) cf = (CLIPFORMAT)g_cfStandardMidiFile;
  if (!cf) return DROPEFFECT_NONE;
  std::unique_ptr<CFile> file(pData->GetFileData(cf));
  if (!file || !g_ClipboardSeq.LoadFromFile(file.get())) return DROPEFFECT_NONE;
  file.reset();
  CSeq* clip = g_ClipboardSeq.m_pSeq;
  if (!clip || clip->m_Tracks.GetCount() == 0) return DROPEFFECT_NONE;
  const int span = clip->m_Tracks.GetKeyAt(clip->m_Tracks.GetCount() - 1) - clip->m_Tracks.GetKeyAt(0);
  if (m_nDropTrack < 0 || m_nDropTrack + span > kLastTrack) return DROPEFFECT_NONE;
  LoadDragDropOptions();
  CDragDropOptions& o = DragDropOptions();
  if (o.m_AskEveryTime.m_bValue &&
      !ShowDragDropOptions(doc, dropDefault == DROPEFFECT_COPY ? kDragDropAskCopy : kDragDropAskMove, FALSE))
    return DROPEFFECT_NONE;
  auto paste = std::make_unique<CCmdPaste>(CCmdPaste::kMenuDefaults);
  paste->m_bSampleTimes = FALSE;
  paste->m_Time = m_nDropTime;
  paste->m_nTrack = m_nDropTrack;
  paste->m_Existing = o.m_DropBehavior.GetInt();
  paste->m_bSplitAudio = o.m_SplitAudio.m_bValue;
  paste->m_bOneTrack = FALSE;
  paste->m_nRepetitions = 1;
  paste->m_bAlignToMeasures = TRUE;
  paste->m_Interval = g_ClipboardSeq.m_nLength;
  paste->m_Method = CCmdPaste::NewClips;
  paste->m_bEvents = paste->m_bTempos = paste->m_bMeterKeys = paste->m_bMarkers = TRUE;
  paste->m_bChromatic = FALSE;
  paste->m_nTranspose = 0;
  paste->m_nStringOffset = 0;
  paste->m_pTrackMap = nullptr;
  paste->m_bLinkRepetitions = TRUE;
  paste->m_bShowDialog = TRUE;
  if (!paste->PasteForDrag(sel, TRUE) || !paste->CanUndo()) return DROPEFFECT_NONE;
  if (!doc->GetUndoHistory().Add(paste.get())) return DROPEFFECT_NONE;
  paste.release();
  return dropDefault;
}

// --- files from the desktop ---

void CClipsView::OnDropFiles(HDROP hDrop) {
  CTarvelinDoc* doc = GetDocument();
  const UINT count = DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
  if (count > 1) {
    AfxMessageBox(IDS_DROP_ONE_FILE);
  } else if (count == 1 && doc) {
    POINT pt{0, 0};
    DragQueryPoint(hDrop, &pt);
    const int rh = std::max(1, GetRowHeight());
    const LONG t = SnappedTimeAt(pt.x);
    const int track = m_nTopTrack + RowOf(pt.y, rh);
    if (track < 0 || track > kLastTrack) {
      MessageBeep(0);
    } else {
      CAppShell* app = CAppShell::Get();
      const BOOL playing = app && app->m_bPlaying;
      if (playing) app->TransportStop();
      // The whole path, however long: a shortened one could name another file.
      std::string path(DragQueryFile(hDrop, 0, nullptr, 0) + 1, '\0');
      path.resize(DragQueryFile(hDrop, 0, path.data(), (UINT)path.size()));
      const size_t dot = path.rfind('.');
      std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
      for (char& c : ext) c = (char)std::toupper((unsigned char)c);
      if (ext == ".WAV") {
        ImportWaveFileToTrack(doc, track, t, path.c_str());
      } else if (doc->OnFileMerge(path.c_str())) {
        auto paste = std::make_unique<CCmdPaste>(CCmdPaste::kMenuDefaults);
        paste->m_Time = t;
        paste->m_nTrack = track;
        paste->m_Existing = CCmdPaste::Blend;
        paste->m_bSplitAudio = TRUE;
        paste->m_nRepetitions = 1;
        paste->m_bAlignToMeasures = FALSE;
        paste->m_Interval = 0;
        paste->m_Method = CCmdPaste::NewClips;
        paste->m_bEvents = TRUE;
        paste->m_bTempos = paste->m_bMeterKeys = paste->m_bMarkers = FALSE;
        paste->m_nTranspose = 0;
        paste->m_pTrackMap = nullptr;
        paste->m_bLinkRepetitions = TRUE;
        paste->m_bShowDialog = FALSE;
        if (paste->Execute(doc->GetSelection()) && paste->CanUndo() && doc->GetUndoHistory().Add(paste.get()))
          paste.release();
      }
      if (playing) app->TransportPlay();
    }
  }
  DragFinish(hDrop);
}
