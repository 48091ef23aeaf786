/*
 * Builds a window around a list view and keeps the parts in step. Creation makes the bars and the
 * header, each resize stacks them from the top down, and the scroll bars hand their messages to
 * the view, which answers through SetScrollBars. The view is looked up by its child id at each use
 * and not stored, so handlers test for null. Saving and loading write and check a small binary
 * record of the placement and the track numbers; loading then resets the view's rows and cursor.
 */
#include "CEventViewFrame.h"

#include <algorithm>
#include <cstring>

#include "AfxAccel.h"
#include "CAppShell.h"
#include "CBaseAppView.h"
#include "CEventView.h"
#include "CEventViewHeader.h"
#include "CFile.h"
#include "CFileException.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "EventListRes.h"
#include "PrintPreview.h"
#include "ResString.h"

IMPLEMENT_DYNCREATE(CEventViewFrame, CChildFrame)

namespace {
constexpr UINT kHeaderId = 59649;
constexpr UINT kVertBarId = 59650, kHorzBarId = 59651;
constexpr DWORD kMaxLayoutTracks = 4096;
// Tool bar 563: the kind commands in three groups, then the list's own.
const UINT kBarButtons[] = {ID_EVL_SHOW_NOTE,     ID_EVL_SHOW_KEYAFT,  ID_EVL_SHOW_CONTROL,  ID_EVL_SHOW_PATCH,
                            ID_EVL_SHOW_CHANAFT,  ID_EVL_SHOW_WHEEL,   ID_EVL_SHOW_RPN,      ID_EVL_SHOW_NRPN,
                            ID_SEPARATOR,         ID_EVL_SHOW_SYSXBANK, ID_EVL_SHOW_SYSXDATA, ID_EVL_SHOW_TEXT,
                            ID_EVL_SHOW_LYRIC,    ID_EVL_SHOW_MCI,     ID_EVL_SHOW_AUDIO,    ID_SEPARATOR,
                            ID_EVL_SHOW_EXPRESSION, ID_EVL_SHOW_HAIRPIN, ID_EVL_SHOW_CHORD,  ID_SEPARATOR,
                            ID_EVL_MANAGER,       ID_EVL_INSERT,       ID_EVL_DELETE,        ID_EVL_PICK_TRACK};
}  // namespace

CEventViewFrame::CEventViewFrame() {
  OnCommandId(ID_FILE_PRINT, [this] {
    if (CEventView* v = GetEventView()) v->OnFilePrint();
  });
  OnCommandId(ID_FILE_PRINT_PREVIEW, [this] { OnPrintPreview(); });
  // Preview needs at least one listed row and a stopped song; a missing application object counts
  // as stopped.
  OnUpdateCommandUI(ID_FILE_PRINT_PREVIEW, [this](CCmdUI* ui) {
    CEventView* v = GetEventView();
    CAppShell* app = CAppShell::Get();
    ui->Enable(v && v->m_rows.GetCount() > 0 && !(app && app->m_bPlaying));
  });
}

CEventViewFrame::~CEventViewFrame() { delete m_pHeader; }

// Null while no child has the first pane's id or that child is of another class, which is why the
// callers test the result.
CEventView* CEventViewFrame::GetEventView() const {
  return dynamic_cast<CEventView*>(GetDlgItem((int)AFX_IDW_PANE_FIRST));
}

int CEventViewFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CChildFrame::OnCreate(cs) == -1) return -1;
  // The header and the list both take their column positions from this shared table, so it is
  // filled before either can paint.
  EventListColumns::Compute(CAppShell::Get() && CAppShell::Get()->m_bJapanese);
  m_hAccel = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_EVENTLIST_ACCEL));
  if (!m_toolBar.Create(this, 0x50002800, AFX_IDW_TOOLBAR)) return -1;
  // Without a loadable tool bar resource the buttons come from the table above, in the same
  // command ids.
  if (!m_toolBar.LoadToolBar(IDR_EVENTLIST_BAR)) m_toolBar.SetButtons(kBarButtons, (int)std::size(kBarButtons));
  // The seventeen kind buttons are check buttons; the list's own are plain.
  for (int i = 0; i < m_toolBar.GetCount(); i++) {
    const UINT id = m_toolBar.GetItemID(i);
    // The range test relies on the kind commands having consecutive ids from note to chord; an id
    // outside that range keeps its plain style.
    if (id >= ID_EVL_SHOW_NOTE && id <= ID_EVL_SHOW_CHORD) m_toolBar.SetButtonStyle(i, TBBS_CHECKBOX);
  }
  m_pHeader = new CEventViewHeader;
  if (!m_pHeader->Create(this, kHeaderId)) return -1;
  if (!m_vBar.Create("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this, kVertBarId))
    return -1;
  if (!m_hBar.Create("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), this, kHorzBarId))
    return -1;
  return 0;
}

void CEventViewFrame::OnDestroy() {
  // The settings of the latest list for the next one.
  if (CBaseAppView* v = CBaseAppView::FromWnd(this)) v->SaveViewData();
  CChildFrame::OnDestroy();
}

BOOL CEventViewFrame::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

// Tool bar and header each take their height off the top of r, so the order of the blocks is the
// order on screen. What remains goes to the list, less a strip at the right and one at the bottom
// for the scroll bars. A hidden tool bar takes no room.
void CEventViewFrame::LayoutPanes() {
  if (!m_hWnd) return;
  CRect r;
  GetClientRect(&r);
  if (m_toolBar.m_hWnd && (m_toolBar.GetStyle() & WS_VISIBLE)) {
    const CSize s = m_toolBar.CalcFixedLayout(TRUE, TRUE);
    m_toolBar.MoveWindow(r.left, r.top, r.Width(), s.cy);
    r.top += s.cy;
  }
  if (m_pHeader && m_pHeader->m_hWnd) {
    const int h = CEventView::LineHeight() + 2;
    m_pHeader->MoveWindow(r.left, r.top, r.Width(), h);
    r.top += h;
  }
  const int sb = GetSystemMetrics(SM_CXVSCROLL), sh = GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its bars would give a negative size, so the sizes are held at 0 or more.
  if (m_vBar.m_hWnd) m_vBar.MoveWindow(r.right - sb, r.top, sb, std::max(0, (int)r.Height() - sh));
  if (m_hBar.m_hWnd) m_hBar.MoveWindow(r.left, r.bottom - sh, std::max(0, (int)r.Width() - sb), sh);
  if (CWnd* v = GetDlgItem((int)AFX_IDW_PANE_FIRST))
    v->MoveWindow(r.left, r.top, std::max(0, (int)r.Width() - sb), std::max(0, (int)r.Height() - sh));
}

void CEventViewFrame::OnSize(UINT type, int cx, int cy) {
  CMDIChildWnd::OnSize(type, cx, cy);
  LayoutPanes();
}

void CEventViewFrame::SetScrollBars(int nRange, int nPage, int nTop, int nFirstCol) {
  if (m_vBar.m_hWnd) {
    // The last position is the one that shows the final page: 100 rows with a page of 20 scroll
    // from 0 to 80. With 15 rows the range is 0 to 0 and the bar is disabled.
    m_vBar.SetScrollRange(0, std::max(0, nRange - nPage));
    m_vBar.SetScrollPos(nTop);
    m_vBar.EnableWindow(nRange > nPage);
  }
  if (m_hBar.m_hWnd) {
    // The positions are the column indexes 0 to 8, so even the last column can be scrolled to the
    // left edge.
    m_hBar.SetScrollRange(0, 8);
    m_hBar.SetScrollPos(nFirstCol);
    m_hBar.EnableWindow(TRUE);
  }
  // The header reads the view's first column when it paints, so it must be redrawn after a
  // horizontal scroll.
  if (m_pHeader && m_pHeader->m_hWnd) m_pHeader->Invalidate();
}

void CEventViewFrame::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  // OnScroll takes both directions in one word, the horizontal code in the low byte and the
  // vertical one in the high byte; 0xFF marks the direction that does not move.
  if (CEventView* v = GetEventView()) v->OnScroll(MAKEWORD(0xFF, code), pos, TRUE);
}

void CEventViewFrame::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (CEventView* v = GetEventView()) v->OnScroll(MAKEWORD(code, 0xFF), pos, TRUE);
}

BOOL CEventViewFrame::PreTranslateMessage(MSG* msg) {
  // The list's own accelerators come first; a key they translate never reaches the base class.
  if (m_hAccel && TranslateAccelerator(m_hWnd, m_hAccel, msg)) return TRUE;
  return CChildFrame::PreTranslateMessage(msg);
}

// Appends to strTitle, so the caller puts the document's title in it first. Track keys count from
// 0 and are shown from 1: key 0 reads as track 1.
void CEventViewFrame::GetTitle(CString& strTitle) {
  CEventView* v = GetEventView();
  strTitle += " - ";
  strTitle += GetCachedResString(nullptr, IDS_EVL_TITLE);
  strTitle += " - ";
  if (v && v->m_tracks.GetCount() == 1) {
    CString one;
    one.Format(GetCachedResString(nullptr, IDS_EVL_TRACK), v->m_tracks.GetKeyAt(0) + 1);
    strTitle += one;
  } else {
    strTitle += GetCachedResString(nullptr, IDS_EVL_MULTIPLE);
  }
}

// Adds to the caller's set without emptying it. FALSE means there is no view, no set or no listed
// track, and the set is then unchanged.
BOOL CEventViewFrame::GetTracks(BOOL bAll, CSet<CTrack*>* pTracks) {
  CEventView* v = GetEventView();
  if (!v || !pTracks || v->m_tracks.IsEmpty()) return FALSE;
  if (bAll) {
    for (int i = 0; i < v->m_tracks.GetCount(); i++) pTracks->Add(v->m_tracks.GetValueAt(i));
    return TRUE;
  }
  CStream* s = nullptr;
  if (v->m_nCurRow < v->m_rows.GetCount() && v->m_rows.GetAt(v->m_nCurRow, &s, nullptr) && s)
    pTracks->Add(s->GetTrack());
  else
    pTracks->Add(v->m_tracks.GetValueAt(0));
  return TRUE;
}

BOOL CEventViewFrame::SaveLayout(CFile* pFile) {
  CEventView* v = GetEventView();
  if (!pFile || !v) return FALSE;
  BYTE head[48] = {};
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  if (m_hWnd) GetWindowPlacement(m_hWnd, &wp);
  // The stored length is fixed at 44 to match the 44 bytes copied, whatever size the call above
  // was given.
  wp.length = 44;
  std::memcpy(head, &wp, 44);
  const DWORD n = (DWORD)v->m_tracks.GetCount();
  std::memcpy(head + 44, &n, 4);
  try {
    pFile->Write(head, sizeof head);
    for (int i = 0; i < v->m_tracks.GetCount(); i++) {
      const DWORD number = (DWORD)v->m_tracks.GetKeyAt(i);
      pFile->Write(&number, 4);
    }
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

// The whole record is read and checked before the view or the window changes, so a damaged one
// leaves both as they were. The track numbers are read even when just the placement is wanted.
BOOL CEventViewFrame::LoadLayout(CFile* pFile, DWORD nLength, BOOL bPlacementOnly) {
  CEventView* v = GetEventView();
  if (!pFile || !v || nLength < 48) return FALSE;
  BYTE head[48];
  if (pFile->Read(head, sizeof head) != sizeof head) return FALSE;
  DWORD n = 0;
  std::memcpy(&n, head + 44, 4);
  // In 64 bits, so a huge count never passes by wrapping around.
  const unsigned long long room = ((unsigned long long)nLength - 48) / 4;
  // The count must account for the length exactly: 3 tracks need 48 + 12 = 60 bytes, and a record
  // of 61 is refused.
  if ((unsigned long long)n > room || n > kMaxLayoutTracks || 48ull + 4ull * n != nLength) return FALSE;
  CSet<int> numbers;
  for (DWORD i = 0; i < n; i++) {
    DWORD number = 0;
    if (pFile->Read(&number, 4) != 4) return FALSE;
    numbers.Add((int)number);
  }
  // When none of the stored tracks can be listed the window closes. The close is posted, so the
  // frame outlives this call, and TRUE is returned because the record itself was sound.
  if (!bPlacementOnly && !v->SetTrackNumbers(numbers)) {
    PostMessage(WM_CLOSE);
    return TRUE;
  }
  WINDOWPLACEMENT wp;
  std::memcpy(&wp, head, 44);
  if (CBaseAppView* app = CBaseAppView::FromWnd(this)) app->RestorePlacement(&wp);
  if (bPlacementOnly) return TRUE;
  CSeq* s = v->GetSeq();
  // The rows now belong to other tracks, so the cursor row is found again from the song's Now
  // before the top row is worked out from it.
  v->m_nCurRow = v->m_rows.Reset(s ? s->GetNow() : 0);
  v->ComputeTopRow(FALSE);
  v->m_nFirstCol = 0;
  v->m_nCurCol = 1;
  v->Invalidate();
  OnUpdateFrameTitle(TRUE);
  v->SetScrollBars();
  return TRUE;
}

void CEventViewFrame::OnPrintPreview() {
  if (CEventView* v = GetEventView()) RunPrintPreview(v);
}
