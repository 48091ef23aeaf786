/*
 * Lays out and paints the fretboard bar and handles its commands, scrolling and saved look. Attach
 * supplies the view and its layout, SetTrack picks a track, TakeTuning copies that track's strings
 * and frets, and LayoutNeck turns a client width into the wire positions that painting and
 * scrolling read. Texture, inlay and mirror are static, so their setters save the choice and then
 * redraw all the bars in s_Bars. Whatever changes the tuning, the width or the first visible fret
 * has to run LayoutNeck again before the next paint.
 */
#include "CFretControlBar.h"

#include <algorithm>

#include "CDC.h"
#include "CFrameWnd.h"
#include "CFretboardEventObserver.h"
#include "CMidiInputMonitor.h"
#include "CTrackEventIter.h"
#include "CMaskedBitmap.h"
#include "CMenu.h"
#include "CMeterKeyMap.h"
#include "CPickTrackSubsetDlg.h"
#include "CPropPlain.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffLayout.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackTuning.h"
#include "CWinApp.h"
#include "DocHints.h"
#include "GuitarRes.h"
#include "SeqEngine.h"
#include "TarvelinRes.h"

// The constructor, ReadSettings and SetTexture all walk this table, so a row brings its command
// handler and its inlay with it. The row count is also fixed in the class declaration.
const CFretControlBar::Texture CFretControlBar::s_Textures[6] = {
    {IDB_FRET_ROSEWOOD_LO, IDS_FRET_ROSEWOOD_LO, IDB_FRET_INLAY_PEARL, ID_FRET_ROSEWOOD_LO},
    {IDB_FRET_MAPLE_LO, IDS_FRET_MAPLE_LO, IDB_FRET_INLAY_BLACK, ID_FRET_MAPLE_LO},
    {IDB_FRET_EBONY_LO, IDS_FRET_EBONY_LO, IDB_FRET_INLAY_PEARL, ID_FRET_EBONY_LO},
    {IDB_FRET_ROSEWOOD_HI, IDS_FRET_ROSEWOOD_HI, IDB_FRET_INLAY_PEARL, ID_FRET_ROSEWOOD_HI},
    {IDB_FRET_MAPLE_HI, IDS_FRET_MAPLE_HI, IDB_FRET_INLAY_BLACK, ID_FRET_MAPLE_HI},
    {IDB_FRET_EBONY_HI, IDS_FRET_EBONY_HI, IDB_FRET_INLAY_PEARL, ID_FRET_EBONY_HI},
};

// The constructor enters each bar here and the destructor takes it out, so the pointers stay valid
// for the static setters that walk the list.
std::vector<CFretControlBar*> CFretControlBar::s_Bars;
CFretboardEventObserver* CFretControlBar::s_pObserver = nullptr;
UINT CFretControlBar::s_nTexture = IDB_FRET_ROSEWOOD_LO;
UINT CFretControlBar::s_nInlay = IDB_FRET_INLAY_PEARL;
BOOL CFretControlBar::s_bMirror = FALSE;
BOOL CFretControlBar::s_bSettingsRead = FALSE;

namespace {

const char kKey[] = "Staff View";
const COLORREF kInlayMask = RGB(128, 0, 128);
// Stands in for a texture that does not load, and also colours the middle of the fret wires and
// the highest strings.
const COLORREF kBareNeck = RGB(192, 192, 192);

}  // namespace

CFretControlBar::CFretControlBar() {
  s_Bars.push_back(this);
  // The first bar listens to MIDI input for all of them.
  if (!s_pObserver) {
    s_pObserver = new CFretboardEventObserver;
    CMidiInputMonitor::AddObserver(s_pObserver);
  }
  ClearShown();
  BuildRowOrder();
  m_Font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");

  OnCommandId(ID_FRET_SHOW, [this] { SetShown(!m_bShown); });
  OnUpdateCommandUI(ID_FRET_SHOW, [this](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(m_bShown);
  });
  OnCommandId(ID_FRET_MIRROR, [] { SetMirror(!s_bMirror); });
  OnUpdateCommandUI(ID_FRET_MIRROR, [](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(s_bMirror);
  });
  for (const Texture& t : s_Textures) {
    // Captured by value, so that each handler keeps the texture of its own row.
    const UINT bitmap = t.nBitmap;
    OnCommandId(t.nCommand, [bitmap] { SetTexture(bitmap); });
    OnUpdateCommandUI(t.nCommand, [bitmap](CCmdUI* ui) {
      ui->Enable(TRUE);
      ui->SetRadio(s_nTexture == bitmap);
    });
  }
  // The transport's own commands, from the bar's keys.
  for (auto [id, transport] : {std::pair<UINT, UINT>{ID_FRET_PLAY, ID_TRANSPORT_PLAY},
                               {ID_FRET_RECORD, ID_TRANSPORT_RECORD},
                               {ID_FRET_REWIND, ID_TRANSPORT_REWIND}}) {
    const UINT to = transport;
    OnCommandId(id, [to] {
      CWinApp* app = AfxGetApp();
      // Posted, not sent: the handler returns without waiting for the transport.
      if (app && app->m_pMainWnd) app->m_pMainWnd->PostMessage(WM_COMMAND, to, 0);
    });
    OnUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(TRUE); });
  }
  for (UINT id : {(UINT)ID_FRET_IGNORED_1, (UINT)ID_FRET_IGNORED_2, (UINT)ID_FRET_IGNORED_3}) {
    OnCommandId(id, [] {});
    OnUpdateCommandUI(id, [](CCmdUI*) {});
  }
  OnCommandId(ID_FRET_PICK_TRACK, [this] {
    if (!m_pLayout || !m_pLayout->m_pTracks) return;
    std::vector<int> shown;
    for (int i = 0; i < m_pLayout->m_pTracks->GetCount(); i++) shown.push_back(m_pLayout->m_pTracks->GetKeyAt(i));
    // The dialog works on a copy, so Cancel leaves the fretboard track as it was.
    int nTrack = m_nTrack;
    CPickTrackSubsetDlg dlg(shown, &nTrack, m_pView);
    if (dlg.DoModal() == IDOK && nTrack >= 0) SetTrack(nTrack);
  });
  OnUpdateCommandUI(ID_FRET_PICK_TRACK, [this](CCmdUI* ui) {
    ui->Enable(m_pLayout && m_pLayout->m_pTracks && m_pLayout->m_pTracks->GetCount() > 1);
  });
  for (BOOL next : {FALSE, TRUE}) {
    OnCommandId(next ? ID_FRET_PLAY_NEXT : ID_FRET_PLAY_PREV, [this, next] { PlayStep(next); });
    OnUpdateCommandUI(next ? ID_FRET_PLAY_NEXT : ID_FRET_PLAY_PREV, [this](CCmdUI* ui) { ui->Enable(!IsPlaying()); });
  }
}

CFretControlBar::~CFretControlBar() {
  s_Bars.erase(std::remove(s_Bars.begin(), s_Bars.end(), this), s_Bars.end());
  // The last bar to go takes the shared observer with it, which is unregistered before it is
  // deleted so that the monitor is not left with a dead pointer. A bar made later creates a new
  // one.
  if (s_Bars.empty() && s_pObserver) {
    CMidiInputMonitor::RemoveObserver(s_pObserver);
    delete s_pObserver;
    s_pObserver = nullptr;
  }
  m_pCursor.reset();
}

void CFretControlBar::OnDestroy() {
  // The timer belongs to the window and has to be stopped while the handle is still valid.
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  // What is still sounding from the neck stops with it.
  StopAuditions(TRUE);
  CControlBar::OnDestroy();
}

BOOL CFretControlBar::Create(CWnd* pParent, UINT nId) {
  if (!CreateBar(WS_CHILD | CBRS_BOTTOM, pParent, nId, "FretControlBar")) return FALSE;
  ShowWindow(SW_HIDE);
  ReadSettings();
  m_bMirrored = !s_bMirror;
  // The constructor built the rows before the first bar had read the saved mirror setting, so they
  // are built again.
  BuildRowOrder();
  m_nTimer = SetTimer(1, 100);
  return TRUE;
}

// Runs once for the whole program. A stored texture id that is not in the table leaves the
// defaults, and the inlay is not stored but looked up from the texture's row, so the two match.
void CFretControlBar::ReadSettings() {
  if (s_bSettingsRead) return;
  s_bSettingsRead = TRUE;
  CRegKey key(kKey, FALSE, REGHIVE_CURRENT_USER);
  const UINT nTexture = (UINT)key.GetDword("Fretboard Texture", IDB_FRET_ROSEWOOD_LO);
  for (const Texture& t : s_Textures)
    if (t.nBitmap == nTexture) s_nTexture = t.nBitmap, s_nInlay = t.nInlay;
  s_bMirror = key.GetDword("Fretboard HiLo", 0) != 0;
}

// Takes visibility from the document's option without writing it back, unlike SetShown. A null
// layout, or one without a document, hides the bar. The frame is laid out again only when
// visibility really changes.
void CFretControlBar::Attach(CWnd* pView, CStaffLayout* pLayout) {
  m_pView = pView;
  m_pLayout = pLayout;
  CStaffDoc* doc = pLayout ? pLayout->GetStaffDoc() : nullptr;
  const BOOL bShown = doc && doc->m_Options.m_bFretBoardState;
  if (bShown != m_bShown) {
    m_bShown = bShown;
    ShowWindow(m_bShown ? SW_SHOW : SW_HIDE);
    RelayoutFrame();
  }
}

BOOL CFretControlBar::IsPlaying() const { return g_SeqEngine.bPlaying; }

// The option is stored and saved before the window is looked at, so the choice is kept even while
// the bar has no window.
void CFretControlBar::SetShown(BOOL bShown) {
  m_bShown = bShown;
  if (CStaffDoc* doc = m_pLayout ? m_pLayout->GetStaffDoc() : nullptr) {
    doc->m_Options.m_bFretBoardState = bShown;
    doc->m_bFretBoardState = bShown;
    doc->m_Options.Save();
  }
  if (!m_hWnd) return;
  ShowWindow(bShown ? SW_SHOW : SW_HIDE);
  // m_bShown is already set here, which SetTrack needs: it generates missing tablature only for a
  // bar that is shown.
  if (bShown) SetTrack(m_nTrack);
  RelayoutFrame();
  // The view learns its new size as if the frame had been resized.
  if (m_pView && m_pView->m_hWnd) {
    CRect r;
    m_pView->GetWindowRect(&r);
    m_pView->GetParent()->ScreenToClient(&r);
    // Windows sends no size message for an unchanged size, so the view is made one pixel taller
    // and then put back. The coordinates are the parent's, as MoveWindow expects for a child.
    m_pView->MoveWindow(r.left, r.top, r.Width(), r.Height() + 1);
    m_pView->MoveWindow(r.left, r.top, r.Width(), r.Height());
  }
}

void CFretControlBar::RelayoutFrame() {
  if (CFrameWnd* f = GetParentFrame()) f->RecalcLayout();
}

void CFretControlBar::SetTexture(UINT nBitmap) {
  const Texture* pick = nullptr;
  for (const Texture& t : s_Textures)
    if (t.nBitmap == nBitmap) pick = &t;
  if (!pick) return;
  s_nTexture = pick->nBitmap;
  s_nInlay = pick->nInlay;
  CRegKey key(kKey, TRUE, REGHIVE_CURRENT_USER);
  // Only the texture id is saved. If the key cannot be opened, the new look still applies until
  // the program ends.
  if (key.IsOpen()) key.SetDword("Fretboard Texture", s_nTexture);
  RedrawAll();
}

void CFretControlBar::SetMirror(BOOL bMirror) {
  {
    CRegKey key(kKey, TRUE, REGHIVE_CURRENT_USER);
    if (key.IsOpen()) key.SetDword("Fretboard HiLo", bMirror ? 1 : 0);
  }
  // Compares truth values, so two different nonzero BOOLs count as the same. The setting has been
  // written by now even if nothing changes.
  if (!bMirror == !s_bMirror) return;
  s_bMirror = bMirror;
  for (CFretControlBar* b : s_Bars) b->BuildRowOrder();
  RedrawAll();
}

void CFretControlBar::RedrawAll() {
  for (CFretControlBar* b : s_Bars) {
    b->m_bRedraw = TRUE;
    if (b->m_hWnd) b->Invalidate();
  }
  // Every view of every song repaints in the new look.
  CTarvelinDoc::NotifyAllDocs(HINT_APPEARANCE, -1);
}

// Fills the table from screen row to tablature string. With six strings the rows from the top hold
// 1 to 6, or 6 to 1 when mirrored; rows past the last string hold 0, which is no string.
// m_bMirrored records the orientation used, so that DrawNeck can tell when the rows are out of
// date.
void CFretControlBar::BuildRowOrder() {
  m_bMirrored = s_bMirror;
  for (int r = 0; r < 8; r++) m_nRows[r] = r < m_nStrings ? (s_bMirror ? m_nStrings - r : r + 1) : 0;
}

int CFretControlBar::StringInRow(int nRow) const { return nRow >= 0 && nRow < m_nStrings ? m_nRows[nRow] : 0; }

int CFretControlBar::RowOfString(int nString) const {
  for (int r = 0; r < m_nStrings; r++)
    if (m_nRows[r] == nString) return r;
  return -1;
}

void CFretControlBar::SetTrack(int nTrack) {
  CSeq* seq = m_pLayout ? m_pLayout->GetSeq() : nullptr;
  CDict<int, CTrack*>* shown = m_pLayout ? m_pLayout->m_pTracks : nullptr;
  if (!seq || !shown || shown->GetCount() == 0) return;
  CTrack* t = nTrack >= 0 ? seq->GetTrack(nTrack) : nullptr;
  // No such track in the song, so the view's first shown track is taken. If that fails too, the
  // bar keeps the track it had.
  if (!t) {
    nTrack = shown->GetKeyAt(0);
    t = seq->GetTrack(nTrack);
  }
  if (!t) return;
  m_nTrack = nTrack;
  m_pTrack = t;
  // The cursor was built over the previous track's events.
  m_bRebuildCursor = TRUE;
  ClearShown();
  ClearPlayMarkers(FALSE);
  // The neck shown for the first time on a track generates its tablature:
  // every string anew, as one step the user can take back; from then on
  // the tuning's automatic switch keeps new notes on strings.
  if (CTrackTuning* tu = t->m_pTuning; tu && !tu->m_bGenerated && m_bShown) {
    // A tuning without strings gets six before its tablature is generated. TakeTuning has to come
    // after this, or it would copy the old count.
    if (tu->GetStringCount() < 1) tu->SetStringCount(6);
    tu->m_nGenerateValue = 1;
    RegenerateTrackTabUndoable(seq, nTrack, 0, TRUE);
  }
  TakeTuning();
  // The bar's height depends on the number of strings, which may have changed.
  RelayoutFrame();
}

// Copies the tuning into the bar; a track without one leaves the previous neck in place. The
// counts are clamped to the sizes of the member arrays, eight strings and MaxFrets frets. For six
// strings, m_nOpen[0] gets the note of string 6 and m_nOpen[5] that of string 1.
void CFretControlBar::TakeTuning() {
  const CTrackTuning* tu = m_pTrack ? m_pTrack->m_pTuning : nullptr;
  if (!tu) return;
  m_nStrings = std::clamp(tu->GetStringCount(), 1, 8);
  m_nFrets = std::clamp(tu->m_nFrets, 1, (int)MaxFrets);
  // The tuning lists string 1 (the highest) first; the bar the lowest first.
  for (int i = 0; i < m_nStrings; i++) m_nOpen[i] = tu->GetStringNote(m_nStrings - i);
  BuildRowOrder();
  m_bRedraw = TRUE;
  if (m_hWnd) {
    CRect r;
    GetClientRect(&r);
    LayoutNeck(r.Width());
    Invalidate();
  }
}

// Computes fret widths, wire positions, the number of visible frets and the scroll range. L is
// roughly the length that 24 frets take. With 24 frets and a client width of 400, W is 375 and L
// grows from 375 to 567, where the last fret first rounds to 16 pixels; the neck is then about 565
// long, so the bar scrolls.
void CFretControlBar::LayoutNeck(int nClientWidth) {
  const int W = std::max(nClientWidth - NutWidth, 1);
  const int n = std::min<int>(m_nFrets, MaxFrets);
  // Frets shrink by 29/30 each; the neck grows until the last is wide
  // enough to hold a marker.
  for (int L = std::max(W * 24 / std::min(m_nFrets + 2, 24), 1);; L++) {
    double x = 1.79 * L;
    for (int k = 1; k <= n; k++) {
      m_nFretWidth[k] = (int)(x / 30 + 0.5);
      m_nFretPos[k] = m_nFretPos[k - 1] + m_nFretWidth[k];
      x -= x / 30;
    }
    // Without frets no width could ever reach the minimum, so the loop has to end at once.
    if (n == 0 || m_nFretWidth[n] >= MinFretWidth) break;
  }
  // Counts the whole frets that fit into W when the given fret's wire stands at the nut.
  auto fitFrom = [&](int first) {
    int v = 0;
    for (int k = first + 1; k <= n && m_nFretPos[k] - m_nFretPos[first] <= W; k++) v++;
    return v;
  };
  m_nVisibleFrets = fitFrom(m_nFirstFret);
  if (fitFrom(0) >= n) {
    m_nFirstFret = 0;
    m_nVisibleFrets = n;
  }
  // Frets never get wider towards the high end, so as many as fit from the nut also fit at the far
  // end, and this position shows the last fret.
  m_nScrollMax = std::max(0, n - fitFrom(0));
  if (m_nFirstFret > m_nScrollMax) {
    m_nFirstFret = m_nScrollMax;
    m_nVisibleFrets = fitFrom(m_nFirstFret);
  }
}

void CFretControlBar::UpdateScrollBar() {
  if (!m_hWnd) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
  si.nMin = 0;
  // Windows stops the thumb at nMax - nPage + 1, which makes m_nScrollMax the last position: with
  // 10 and 14 visible frets, nMax is 23 and 23 - 14 + 1 = 10. An empty range hides the scroll bar.
  si.nMax = m_nScrollMax ? m_nScrollMax + m_nVisibleFrets - 1 : 0;
  si.nPage = m_nScrollMax ? (UINT)m_nVisibleFrets : 0;
  si.nPos = m_nFirstFret;
  SetScrollInfo(SB_HORZ, &si, TRUE);
}

CSize CFretControlBar::CalcFixedLayout(BOOL, BOOL) {
  if (!m_bShown) return CSize(0, 0);
  CRect r(0, 0, 0, 0);
  if (CWnd* p = GetParent()) p->GetClientRect(&r);
  // Has to run before the height is worked out, since m_nScrollMax decides whether a scroll bar is
  // added. Six strings take 15 * 6 + 13 + 13 + 6 = 122 pixels without it.
  LayoutNeck(r.Width());
  int cy = StringSpacing * m_nStrings + BottomMargin + TopMargin + 6;
  if (m_nScrollMax > 0) cy += GetSystemMetrics(SM_CYHSCROLL);
  return CSize(r.Width(), cy);
}

void CFretControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
  // Turns a pending redraw into a repaint; OnPaint clears the flag.
  if (m_bRedraw && m_hWnd && m_bShown) Invalidate();
}

BOOL CFretControlBar::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  return CControlBar::OnCmdMsg(id, code, extra, handlerInfo);
}

void CFretControlBar::OnSize(UINT nType, int cx, int cy) {
  // A resize goes back to the nut. This comes before LayoutNeck, which counts the visible frets
  // from m_nFirstFret.
  m_nFirstFret = 0;
  LayoutNeck(cx);
  UpdateScrollBar();
  m_bRedraw = TRUE;
  Invalidate();
}

// Callers may pass a position outside the range, as it is clamped here. The layout is run again
// because the number of frets that fit changes with their width along the neck.
void CFretControlBar::ScrollTo(int nFirst) {
  nFirst = std::clamp(nFirst, 0, m_nScrollMax);
  if (nFirst == m_nFirstFret) return;
  m_nFirstFret = nFirst;
  CRect r;
  GetClientRect(&r);
  LayoutNeck(r.Width());
  UpdateScrollBar();
  Invalidate();
}

void CFretControlBar::OnHScroll(UINT nCode, UINT nPos, CScrollBar*) {
  CRect r;
  GetClientRect(&r);
  const int W = r.Width() - NutWidth;
  switch (nCode) {
    case SB_LINELEFT:
      ScrollTo(m_nFirstFret - 1);
      break;
    case SB_LINERIGHT:
      ScrollTo(m_nFirstFret + 1);
      break;
    case SB_PAGELEFT: {
      // As many frets as fit, counted back from the one before the first.
      int f = m_nFirstFret;
      while (f > 0 && m_nFretPos[m_nFirstFret] - m_nFretPos[f - 1] <= W) f--;
      ScrollTo(f);
      break;
    }
    case SB_PAGERIGHT:
      // The first fret that was out of view on the right becomes the first one shown.
      ScrollTo(m_nFirstFret + m_nVisibleFrets);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      ScrollTo((int)nPos);
      break;
    case SB_LEFT:
      ScrollTo(0);
      break;
    case SB_RIGHT:
      ScrollTo(m_nScrollMax);
      break;
    default:
      break;
  }
}

void CFretControlBar::OnRButtonDown(UINT, CPoint p) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_FRET_CONTEXT_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  ClientToScreen(&p);
  CWinApp* app = AfxGetApp();
  // The chosen command goes to the main window when there is one, not to the bar.
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, app && app->m_pMainWnd ? app->m_pMainWnd : this);
  Invalidate();
}

int CFretControlBar::WireX(int k) const {
  if (k < m_nFirstFret || k > m_nFirstFret + m_nVisibleFrets) return -1;
  // Positions count from the first visible wire, which stands at x 25. If wires 3 and 4 lie at 99
  // and 130 and the neck is scrolled to 3, wire 4 is drawn at 56.
  return m_nFretPos[k] - m_nFretPos[m_nFirstFret] + NutWidth;
}

std::vector<CPoint> CFretControlBar::InlayCentres() const {
  std::vector<CPoint> out;
  const int top = TopMargin, bottom = TopMargin + m_nStrings * StringSpacing;
  for (int n = m_nFirstFret + 1; n <= m_nFirstFret + m_nVisibleFrets; n++) {
    // Counted from 0, so 2, 4, 6 and 8 are frets 3, 5, 7 and 9 and their octaves, and 11 is fret
    // 12 or 24. With six strings a single inlay sits at y 58 and a pair at 28 and 88.
    const int f = n - 1, m = f % 12;
    // The gap starts after the left wire's three pixels, so its centre includes WireWidth.
    const int x = (WireX(n - 1) + WireX(n) + WireWidth) / 2;
    if (m == 2 || m == 4 || m == 6 || m == 8) {
      out.push_back(CPoint(x, (top + bottom) / 2));
    } else if (m == 11) {
      out.push_back(CPoint(x, top + StringSpacing));
      out.push_back(CPoint(x, bottom - StringSpacing));
    }
  }
  return out;
}

void CFretControlBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The neck is drawn into its image, which erases markers later.
  CDC mem;
  if (client.Width() > 0 && client.Height() > 0 && mem.CreateCompatibleDC(&dc)) {
    if (m_NeckSize != client.Size() || !m_NeckImage.GetSafeHandle()) {
      m_NeckImage.DeleteObject();
      m_NeckImage.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
      m_NeckSize = client.Size();
    }
    CBitmap* old = mem.SelectObject(&m_NeckImage);
    DrawNeck(&mem);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // GDI cannot delete a bitmap that is selected into a DC, so the image is released before mem
    // goes.
    mem.SelectObject(old);
  } else {
    DrawNeck(&dc);
  }
  DrawLabel(&dc);
  m_bRedraw = FALSE;
  // Drawn to the screen after the neck was copied there, so the stored image keeps the bare neck.
  DrawNotes(&dc);
}

// Paints in layers, each over the one before: texture, fret numbers, wires, inlays, strings, names
// and edges. Changing the order would, for example, hide the strings under the inlays.
void CFretControlBar::DrawNeck(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  if (m_bMirrored != s_bMirror) BuildRowOrder();
  pDC->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  const CRect neck(0, TopMargin, client.right, client.bottom - BottomMargin);
  const int nSave = pDC->SaveDC();
  // Ends exactly where DrawLabel's strip begins.
  pDC->IntersectClipRect(0, 0, client.right, neck.bottom + 2);

  CMaskedBitmap texture;
  if (texture.LoadBitmap(s_nTexture)) texture.TileDraw(pDC, neck);
  else pDC->FillSolidRect(&neck, kBareNeck);
  pDC->FillSolidRect(0, neck.top, NutWidth, neck.Height(), RGB(0, 0, 0));

  CFont* oldFont = pDC->SelectObject(&m_Font);
  pDC->SetBkMode(OPAQUE);
  pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
  pDC->SetTextAlign(TA_CENTER | TA_BOTTOM);
  for (int n = m_nFirstFret + 1; n <= m_nFirstFret + m_nVisibleFrets && n <= m_nFrets; n++) {
    CString num;
    num.Format("%d", n);
    pDC->TextOut((WireX(n - 1) + WireX(n) + WireWidth) / 2, 12, num);
  }

  for (int k = m_nFirstFret; k <= m_nFirstFret + m_nVisibleFrets; k++) {
    const int x = WireX(k);
    pDC->FillSolidRect(x, neck.top, 1, neck.Height(), RGB(127, 127, 127));
    pDC->FillSolidRect(x + 1, neck.top, 1, neck.Height(), kBareNeck);
    pDC->FillSolidRect(x + 2, neck.top, 1, neck.Height(), RGB(127, 127, 127));
  }

  CMaskedBitmap inlay;
  if (inlay.LoadBitmap(s_nInlay)) {
    const CSize sz = inlay.GetBitmapDimension();
    for (const CPoint& c : InlayCentres()) inlay.Draw(pDC, c.x - sz.cx / 2, c.y - sz.cy / 2, kInlayMask);
  }

  pDC->FillSolidRect(NutWidth - 3, neck.top, 3, neck.Height(), RGB(64, 64, 64));

  CSeq* seq = m_pLayout ? m_pLayout->GetSeq() : nullptr;
  int nKey = 0;
  if (seq) {
    const CMeterKeyMap* map = seq->GetMeterKeyMap();
    // The key at Now is handed to CPropPitch for the open strings' names; without a song or a map
    // entry it stays 0.
    const int i = map->FindIndex(seq->GetNow());
    if (i >= 0) nKey = (int)map->GetEntry(i)->nKey;
  }
  pDC->SetTextAlign(TA_LEFT | TA_BOTTOM);
  pDC->SetTextColor(RGB(255, 255, 255));
  pDC->SetBkColor(RGB(0, 0, 0));
  for (int r = 0; r < m_nStrings; r++) {
    const int y = r * StringSpacing + StringSpacing / 2 + TopMargin;
    const int s = StringInRow(r);
    // With six strings, strings 1 and 2 are grey and the rest white, while 4 to 6 get an extra
    // dark line above. This goes by string number and not by row, so it also holds when mirrored.
    pDC->FillSolidRect(0, y, client.right, 1, s - 1 < m_nStrings / 3 ? kBareNeck : RGB(255, 255, 255));
    pDC->FillSolidRect(0, y + 1, client.right, 1, RGB(0, 0, 0));
    // The heavier wound strings.
    if (s - 1 > m_nStrings / 2 - 1) pDC->FillSolidRect(0, y - 1, client.right, 1, RGB(0, 0, 0));
    CString name;
    // m_nOpen starts at the lowest string, so string 6 of six reads index 0.
    CPropPitch(m_nOpen[m_nStrings - s], nKey).ToString(name, seq);
    pDC->TextOut(4, (r + 1) * StringSpacing + StringSpacing / 2 - 1 + TopMargin, name);
  }

  pDC->FillSolidRect(0, neck.top - 2, client.right, 1, GetSysColor(COLOR_BTNSHADOW));
  pDC->FillSolidRect(0, neck.top - 1, client.right, 1, RGB(0, 0, 0));
  pDC->FillSolidRect(0, neck.bottom, client.right, 1, GetSysColor(COLOR_BTNHILIGHT));
  pDC->RestoreDC(nSave);
  pDC->SelectObject(oldFont);
}

void CFretControlBar::DrawLabel(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // The track's label in the strip below the neck.
  const CRect strip(0, client.bottom - BottomMargin + 2, client.right, client.bottom);
  CFont* oldFont = pDC->SelectObject(&m_Font);
  if (m_pTrack && strip.Height() > 0) {
    CString label;
    label.Format("%d: %s", m_nTrack + 1, m_pTrack->m_strName.c_str());
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    // The opaque rectangle wipes the previous label, and clipping keeps a long track name inside
    // the strip.
    pDC->ExtTextOut(2, strip.top, ETO_CLIPPED | ETO_OPAQUE, &strip, label, label.GetLength(), nullptr);
  }
  pDC->SelectObject(oldFont);
}


