/*
 * Joins a tool bar and one audio view in an MDI child window and passes commands, sizes and layout
 * records between them. OnCreate makes the bar, then CreatePanes finds the view and links the two
 * both ways through m_pView and SetAudioFrame. That pointer is null before CreatePanes and after
 * ForgetView, so the methods that use it test it first. Commands come in through
 * PreTranslateMessage and OnCmdMsg, while size changes end in LayoutPanes.
 */
#include "CAudioViewFrame.h"

#include <algorithm>

#include "AfxAccel.h"
#include "AfxRes.h"
#include "CBaseApp.h"
#include "AudioViewRes.h"
#include "CAudioView.h"
#include "CAudioViewFactory.h"
#include "CBaseAppView.h"
#include "CDC.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "ResString.h"

IMPLEMENT_DYNCREATE(CAudioViewFrame, CChildFrame)

namespace {
const UINT kBarButtons[] = {ID_AUDV_TOOL_SELECT,  ID_AUDV_TOOL_SPLIT,    ID_AUDV_TOOL_LINE,      ID_AUDV_TOOL_SCRUB,
                            ID_SEPARATOR,         ID_AUDV_DISPLAY_MBT,   ID_AUDV_DISPLAY_HMSF,   ID_AUDV_DISPLAY_SAMPLES,
                            ID_SEPARATOR,         ID_AUDV_SNAP_TO_GRID,  ID_AUDV_SNAP_ZERO,      ID_AUDV_PICK_TRACKS,
                            ID_SEPARATOR,         ID_AUDV_SHOW_VOL_ENV,  ID_AUDV_SHOW_PAN_ENV};
// Pixels left free between the last button and the status text.
constexpr int kStatusGap = 32;
}  // namespace

CAudioViewFrame::CAudioViewFrame() = default;
CAudioViewFrame::~CAudioViewFrame() {
  // The view holds a pointer back to this frame; clearing it keeps the view from calling a frame
  // that is gone.
  if (m_pView) m_pView->SetAudioFrame(nullptr);
}

BOOL CAudioViewFrame::IsViewCommand(UINT id) {
  return (id >= 32810 && id <= 32812) || (id >= 32815 && id <= 32818) || (id >= 32831 && id <= 32833) ||
         (id >= 32940 && id <= 32943) || (id >= 33210 && id <= 33211) || (id >= 33170 && id <= 33177) ||
         (id >= 33204 && id <= 33206) || (id >= 33243 && id <= 33246) || id == 33119 || id == 33124 ||
         id == 33125 || id == 33155 || id == 32848 || id == 32849 || id == 33022 || id == 32955 || id == 32957;
}

int CAudioViewFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CChildFrame::OnCreate(cs) == -1) return -1;
  m_hAccel = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_AUDIOVIEW));
  // Without its bar the frame is not created: -1 from here makes Windows give up the window. A
  // missing accelerator table is tolerated, as PreTranslateMessage tests m_hAccel.
  if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY,
                        AFX_IDW_TOOLBAR))
    return -1;
  if (!m_toolBar.LoadToolBar(IDR_AUDIOVIEW)) return -1;
  return 0;
}

BOOL CAudioViewFrame::CreatePanes(CCreateContext* pContext) {
  if (!CChildFrame::CreatePanes(pContext)) return FALSE;
  // The base class has made the pane by now, so it can be looked up by its id. A pane of another
  // class gives null, and CreatePanes then fails.
  m_pView = dynamic_cast<CAudioView*>(GetDlgItem((int)AFX_IDW_PANE_FIRST));
  if (m_pView) m_pView->SetAudioFrame(this);
  LayoutPanes();
  return m_pView != nullptr;
}

void CAudioViewFrame::OnDestroy() {
  // WM_DESTROY reaches a parent before its children are destroyed, so the view's window still
  // exists while its data is saved.
  if (CBaseAppView* v = CBaseAppView::FromWnd(this)) v->SaveViewData();
  CChildFrame::OnDestroy();
}

void CAudioViewFrame::LayoutPanes() {
  if (!m_hWnd) return;
  CRect r;
  GetClientRect(&r);
  if (m_toolBar.m_hWnd) {
    const CSize s = m_toolBar.CalcFixedLayout(TRUE, TRUE);
    m_toolBar.MoveWindow(r.left, r.top, r.Width(), s.cy);
    r.top += s.cy;
  }
  // r.top has moved below the bar. In a client area 20 high with a bar of 28 the rest is -8, which
  // is raised to 0.
  if (CWnd* v = GetDlgItem((int)AFX_IDW_PANE_FIRST)) v->MoveWindow(r.left, r.top, r.Width(), std::max(0, (int)r.Height()));
}

void CAudioViewFrame::OnSize(UINT type, int cx, int cy) {
  CMDIChildWnd::OnSize(type, cx, cy);
  LayoutPanes();
}

CSize CAudioViewFrame::MinimumSize() const {
  const int U = CAudioView::MetricU();
  int bar = 0;
  // CalcFixedLayout is not const, hence the cast; it is used here just to measure.
  if (m_toolBar.m_hWnd) bar = const_cast<CToolBar&>(m_toolBar).CalcFixedLayout(TRUE, TRUE).cy;
  return CSize(CAudioView::MetricL() + 5 * U, bar + CAudioView::MetricR() + 7 * U);
}

BOOL CAudioViewFrame::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_SIZING && l) {
    // The edge being dragged gives way; the other one stays.
    RECT* r = reinterpret_cast<RECT*>(l);
    const CSize least = MinimumSize();
    // r is the proposed window rectangle in screen coordinates, and Windows uses what is written
    // back. With a least width of 300, a left edge dragged to 350 against a right edge of 500 goes
    // back to 200.
    if (r->right - r->left < least.cx) {
      if (w == WMSZ_LEFT || w == WMSZ_TOPLEFT || w == WMSZ_BOTTOMLEFT) r->left = r->right - least.cx;
      else r->right = r->left + least.cx;
    }
    if (r->bottom - r->top < least.cy) {
      if (w == WMSZ_TOP || w == WMSZ_TOPLEFT || w == WMSZ_TOPRIGHT) r->top = r->bottom - least.cy;
      else r->bottom = r->top + least.cy;
    }
    if (result) *result = TRUE;
    return TRUE;
  }
  return CChildFrame::OnWndMsg(msg, w, l, result);
}

BOOL CAudioViewFrame::PreTranslateMessage(MSG* msg) {
  if (m_hAccel && TranslateAccelerator(m_hWnd, m_hAccel, msg)) return TRUE;
  return CChildFrame::PreTranslateMessage(msg);
}

BOOL CAudioViewFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // A command the view leaves unhandled still goes on to the base class.
  if (IsViewCommand(id) && m_pView && m_pView->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return CChildFrame::OnCmdMsg(id, code, extra, handlerInfo);
}

void CAudioViewFrame::GetTitle(CString& strTitle) {
  strTitle += " - ";
  strTitle += GetCachedResString(nullptr, IDS_AUDV_TITLE);
  strTitle += " - ";
  // Keys of m_shown are track numbers counted from 0, so key 4 is shown as 5.
  if (m_pView && m_pView->m_shown.GetCount() == 1) {
    CTrack* t = m_pView->m_shown.GetValueAt(0);
    CString one;
    one.Format(GetCachedResString(nullptr, IDS_AUDV_ONE_TRACK), m_pView->m_shown.GetKeyAt(0) + 1,
               t ? t->m_strName.c_str() : "");
    strTitle += one;
  } else {
    strTitle += GetCachedResString(nullptr, IDS_AUDV_MULTIPLE_TRACKS);
  }
}

BOOL CAudioViewFrame::GetTracks(BOOL bAll, CSet<CTrack*>* pTracks) {
  if (!m_pView || !pTracks) return FALSE;
  // Adds to what the set already holds. With no track shown the result is still TRUE.
  for (int i = 0; i < m_pView->m_shown.GetCount(); i++) {
    pTracks->Add(m_pView->m_shown.GetValueAt(i));
    if (!bAll) break;
  }
  return TRUE;
}

BOOL CAudioViewFrame::GetSelectedTracks(CSet<int>* pNumbers) {
  if (!m_pView || !pNumbers) return FALSE;
  CTrkEvtSelection* sel = m_pView->GetSelection();
  // Without a selection the loop does not run: nothing is added and the result is TRUE.
  for (int i = 0; sel && i < m_pView->m_shown.GetCount(); i++)
    if (sel->IsTrackSelected(m_pView->m_shown.GetKeyAt(i))) pNumbers->Add(m_pView->m_shown.GetKeyAt(i));
  return TRUE;
}

BOOL CAudioViewFrame::SaveLayout(CFile* pFile) { return m_pView ? m_pView->SaveLayoutRecord(pFile) : FALSE; }

BOOL CAudioViewFrame::LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, BOOL bKeepTracks) {
  if (!m_pView || !pHeader) return FALSE;
  // Zeroed so that a length still 0 after loading shows that no placement was filled in.
  WINDOWPLACEMENT wp{};
  BOOL ok = FALSE;
  if (pHeader->guid == CAudioViewFactory::kGuid) ok = m_pView->LoadLayoutRecord(pFile, nLength, bKeepTracks, &wp);
  else if (pHeader->guid == CAudioViewFactory::kOldGuid)
    ok = m_pView->LoadOldLayoutRecord(pFile, nLength, bKeepTracks, &wp);
  if (!ok) return FALSE;
  if (wp.length == sizeof(WINDOWPLACEMENT)) m_pView->RestorePlacement(&wp);
  // The title names the shown track, and loading may have changed which tracks are shown.
  OnUpdateFrameTitle(TRUE);
  return TRUE;
}

void CAudioViewFrame::OnContextMenu(CWnd* pWnd, CPoint p) {
  if (m_pView && m_toolBar.m_hWnd && pWnd == &m_toolBar) {
    const int i = m_toolBar.CommandToIndex(ID_AUDV_SNAP_TO_GRID);
    CRect r;
    if (i >= 0) {
      m_toolBar.GetItemRect(i, &r);
      CPoint at = p;
      // The point arrives in screen coordinates, while the button's rectangle is in the bar's.
      m_toolBar.ScreenToClient(&at);
      if (r.PtInRect(at)) {
        CPoint corner(r.left, r.bottom);
        m_toolBar.ClientToScreen(&corner);
        m_pView->SnapPropertiesAt(&corner);
        return;
      }
    }
  }
  CChildFrame::OnContextMenu(pWnd, p);
}

void CAudioViewFrame::ShowStatusText(LPCSTR pszText, int nLength) {
  // Kept before the early return, so GetStatusText has the text even when there is no bar to draw
  // on.
  m_strStatus = CString(pszText, nLength);
  if (!m_toolBar.m_hWnd || m_toolBar.GetCount() == 0) return;
  CClientDC dc(&m_toolBar);
  CRect client, last;
  m_toolBar.GetClientRect(&client);
  m_toolBar.GetItemRect(m_toolBar.GetCount() - 1, &last);
  CFont* old = dc.SelectObject(&g_fontNormal);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
  const CSize size = dc.GetTextExtent(pszText, nLength);
  const int x = last.right + kStatusGap, y = (last.top + last.bottom - size.cy) / 2;
  CRect r(x, client.top, client.right, client.bottom);
  // ETO_OPAQUE fills r up to the bar's right edge, which is what wipes older text; ETO_CLIPPED
  // keeps a long text inside r.
  dc.ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &r, pszText, (UINT)nLength, nullptr);
  dc.SelectObject(old);
}
