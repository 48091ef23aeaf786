/*
 * Paints the pitch column beside the note grid and turns a mouse sweep over it into sounded notes
 * and a selection. OnInitialUpdate finds the frame and the grid through the parent splitter, and a
 * press does nothing without the grid. Row 0 shows m_nTopPitch and each row below is one pitch
 * lower, a rule that drawing, hit testing and scrolling share. A sweep runs from OnLButtonDown
 * through OnMouseMove to EndSweep, with m_nSounding at 0 or more while it lasts. Its band is
 * inverted, so InvertBand must run twice with the same pitches and tops to leave no trace.
 */
#include "CPianoRollLabelView.h"

#include <algorithm>

#include "AfxGdi.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "CMenu.h"
#include "CNameList.h"
#include "CPianoRollView.h"
#include "CPianoRollViewFrame.h"
#include "CPropPlain.h"
#include "CSelectionHolder.h"
#include "CSplitterWndEx.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CEvtSel.h"
#include "DocHints.h"
#include "VnxDraw.h"
#include "ScreenColors.h"
#include "SeqEngine.h"

IMPLEMENT_DYNCREATE(CPianoRollLabelView, CView)

CEvent CPianoRollLabelView::s_note;
int CPianoRollLabelView::s_nAnchor = -1;

namespace {
constexpr COLORREF kKeyboardFace = RGB(255, 255, 239);
constexpr COLORREF kKeyboardText = RGB(0, 0, 64);
// pc is the pitch modulo 12 with C as 0: pitch 61 gives 1, C sharp, a black key.
BOOL IsBlackKey(int pc) { return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10; }
}  // namespace

CPianoRollLabelView::CPianoRollLabelView() = default;

int CPianoRollLabelView::KH() const {
  return m_pFrame ? m_pFrame->GetKeyHeight() : CPianoRollViewFrame::KeyHeightAt(2);
}

// Counts whole rows only: 250 pixels at a key height of 12 give 20. Without a window the count is
// 0.
int CPianoRollLabelView::VisibleRows() const {
  CRect r(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&r);
  return r.Height() / std::max(1, KH());
}

// With top 72 and a key height of 10, y = 25 lies in row 2 and gives 70. Division truncates toward
// zero, so a y just above the pane, such as -5, still gives the top pitch.
int CPianoRollLabelView::PitchAtY(int y) const { return std::clamp(m_nTopPitch - y / std::max(1, KH()), 0, 127); }

// No grid or no name list counts as diatonic, so the pane then shows the keyboard.
BOOL CPianoRollLabelView::IsDiatonic() const {
  CNameList* names = m_pGrid ? m_pGrid->m_pNoteNames : nullptr;
  return !names || names->IsDiatonicList();
}

// Works on a copy of nTop, so a caller can ask with bDoScroll FALSE and keep its value. Downward
// codes stop at R, the number of whole rows, and upward ones at 127; a top already at or below R
// is left alone by the downward codes.
BOOL CPianoRollLabelView::ComputeVScroll(UINT nCode, UINT nPos, BOOL bDoScroll, int& nTop) const {
  const int R = VisibleRows();
  int top = nTop;
  switch (HIBYTE(nCode)) {
    case SB_LINEUP:
      if (top < 127) ++top;
      break;
    case SB_LINEDOWN:
      if (R < top) --top;
      break;
    case SB_PAGEUP: top = top + R < 128 ? top + R : 127; break;
    case SB_PAGEDOWN:
      // With 20 rows, a top of 50 pages to 30; from 30 a full page would give 10, so it stops at
      // 20.
      if (top - R >= R) top -= R;
      else if (R < top) top = R;
      break;
    case SB_THUMBPOSITION:
    // The bar runs against the pitch: its low end is the highest top. This undoes the position set
    // by the grid's UpdateVScrollBarFor: with 20 rows, position 20 gives 127, 75 gives 72 and 127
    // gives 20.
    case SB_THUMBTRACK: top = std::min(127, std::min(R, 127) - (int)nPos + 127); break;
    case SB_TOP: top = 127; break;
    case SB_BOTTOM:
      if (R < top) top = R;
      break;
    default: return FALSE;
  }
  if (top == nTop) return FALSE;
  if (bDoScroll) nTop = top;
  return TRUE;
}

BOOL CPianoRollLabelView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  const UINT v = HIBYTE(nScrollCode);
  // A high byte of 0xFF means that the code has no vertical part.
  if (v == 0xFF) return FALSE;
  if (v == SB_THUMBTRACK || v == SB_THUMBPOSITION)
    if (auto* s = dynamic_cast<CSplitterWnd*>(GetParent()))
      if (CScrollBar* bar = s->GetSharedScrollBar(SB_VERT, 1)) nPos = (UINT)bar->GetScrollPos();
  int top = m_nTopPitch;
  if (!ComputeVScroll(nScrollCode, nPos, bDoScroll, top)) return FALSE;
  if (!bDoScroll) return TRUE;
  m_nTopPitch = top;
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
  // Passes this pane's top, as the grid's own m_nTopPitch may not have moved yet.
  if (m_pGrid) m_pGrid->UpdateVScrollBarFor(m_nTopPitch);
  return TRUE;
}

void CPianoRollLabelView::OnVScroll(UINT code, UINT pos, CScrollBar*) { CSplitterWndEx::ScrollPane(this, code, pos, FALSE); }

void CPianoRollLabelView::OnInitialUpdate() {
  CWnd* splitter = GetParent();
  m_pFrame = splitter ? dynamic_cast<CPianoRollViewFrame*>(splitter->GetParent()) : nullptr;
  m_pGrid = m_pFrame ? m_pFrame->GetGrid() : nullptr;
  if (m_pGrid) m_nTopPitch = m_pGrid->GetTopPitch();
  Invalidate(TRUE);
}

void CPianoRollLabelView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  if (!m_hWnd || !m_pGrid) return;
  // The hint object is a plain number carried in a pointer, so it must not be dereferenced.
  const LPARAM param = (LPARAM)(intptr_t)pHint;
  BOOL names = FALSE, drum = FALSE;
  if (lHint == HINT_NOW_TIME) {
    // The patch in force can change along the song, so a new time can bring other names. A change
    // of drum mode repaints the grid too, as it alters the shape of the bars.
    m_pGrid->RefreshNoteNames((LONG)param, FALSE, &names, &drum);
    if (names) Invalidate(TRUE);
    if (drum && m_pGrid->m_hWnd) m_pGrid->Invalidate(TRUE);
  } else if (lHint == HINT_TRACK_CONTENTS && m_pGrid->GetTrack() &&
             ((int)param == -1 || (int)param == m_pGrid->GetTrackNumber())) {
    // TRUE drops the cached patch first, since the edited track may hold other patch changes now.
    m_pGrid->RefreshNoteNames(m_pGrid->m_nNow, TRUE, &names, &drum);
    if (names) Invalidate(TRUE);
  }
}

BOOL CPianoRollLabelView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, IsDiatonic() ? kKeyboardFace : GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CPianoRollLabelView::OnDraw(CDC* pDC) {
  CRect clip;
  pDC->GetClipBox(&clip);
  if (clip.IsRectEmpty()) GetClientRect(&clip);
  pDC->FillSolidRect(&clip, IsDiatonic() ? kKeyboardFace : GetSysColor(COLOR_BTNFACE));
  if (IsDiatonic()) DrawKeyboard(pDC, clip);
  else DrawNames(pDC, clip);
}

void CPianoRollLabelView::DrawKeyboard(CDC* pDC, const CRect& clip) {
  CRect client;
  GetClientRect(&client);
  const int K = std::max(1, KH()), AW = std::max(1, g_nAveCharWidth);
  const int zoom = m_pFrame ? m_pFrame->GetVerticalZoom() : 2;
  const int blackLength = client.Width() * 2 / 3;
  // Rounds the clip's right edge up to a whole number of character widths: 50 with a width of 8
  // gives 56.
  const int right = (clip.right + AW - 1) / AW * AW;
  CFont* oldFont = g_fontNormal.GetSafeHandle() ? pDC->SelectObject(&g_fontNormal) : nullptr;
  CBrush black(RGB(0, 0, 0));
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush* oldBrush = pDC->SelectObject(&black);
  CPen* oldPen = pDC->SelectObject(&pen);
  pDC->SetTextColor(kKeyboardText);
  pDC->SetBkColor(kKeyboardFace);
  pDC->SetBkMode(TRANSPARENT);
  const int lineHeight = std::max(8, g_nLineHeight);
  // Starts one row above the pane, because the name of a C is placed around that row's lower edge
  // and reaches into the row below. With top 127 this row would be pitch 128, which the loop
  // skips.
  for (int row = -1; row <= clip.bottom / K; ++row) {
    const int p = m_nTopPitch - row;
    if (p < 0) break;
    if (p > 127) continue;
    const int pc = p % 12;
    if (pc == 0) {
      const int y = K * (row + 1) - 1;
      pDC->MoveTo(0, y);
      pDC->LineTo(right, y);
      CString name;
      CPropPitch(p).ToString(name, nullptr);
      pDC->TextOut(0, std::max(0, y - lineHeight / 2), name);
    } else if (IsBlackKey(pc) && zoom < 7) {
      // The line carries on from the key's end at mid-row, where the two neighbouring white keys
      // meet. The key itself starts at -2 so that its left rounding falls outside the pane.
      const int y = K * row + K / 2 - 1;
      pDC->MoveTo(blackLength, y);
      pDC->LineTo(client.right, y);
      pDC->RoundRect(-2, K * row, blackLength, K * (row + 1) - 1, 2, 2);
    } else if (pc == 5 && zoom < 7) {
      // No black key lies between E and F, so their border is drawn here, at the lower edge of the
      // F row.
      const int y = K * (row + 1) - 1;
      pDC->MoveTo(0, y);
      pDC->LineTo(client.right, y);
    }
  }
  // The old objects go back before the local pen and brush are destroyed, as GDI does not delete
  // an object that is still selected.
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldBrush);
  if (oldFont) pDC->SelectObject(oldFont);
}

void CPianoRollLabelView::DrawNames(CDC* pDC, const CRect& clip) {
  const int K = std::max(1, KH());
  CNameList* names = m_pGrid ? m_pGrid->m_pNoteNames : nullptr;
  CFont font;
  const CAppShell* app = CAppShell::Get();
  LPCSTR face = app && app->m_nLanguage == 1 ? nullptr : "";
  // Holds the characters that face points to, so it must outlive the CreateFont call.
  std::string japanese;
  if (!face) {
    japanese = AfxLoadResString(IDS_UI_FACE_NAME);
    face = japanese.c_str();
  }
  const BOOL made = font.CreateFont(K, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GetTextCharSet(), 0, 0, 0,
                                    VARIABLE_PITCH | FF_SWISS, face);
  CFont* oldFont = pDC->SelectObject(made ? &font : &g_fontNormal);
  pDC->SetTextColor(GetScreenColor(1));
  pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
  pDC->SetBkMode(TRANSPARENT);
  CRect client;
  GetClientRect(&client);
  for (int row = 0; row <= clip.bottom / K; ++row) {
    const int p = m_nTopPitch - row;
    if (p < 0) break;
    if (p > 127) continue;
    CRect cell(0, row * K, client.right, row * K + K);
    // DT_NOPREFIX keeps an ampersand in a name as it is instead of underlining the next letter.
    pDC->DrawText(names ? names->GetName(p) : "", -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (oldFont) pDC->SelectObject(oldFont);
}

// --- the sweep ---

void CPianoRollLabelView::SendNote(int nVelocity) {
  // Sends a copy of s_note, so its stored velocity stays. Velocity 0 is the MIDI way to end a
  // note, and it must go out while s_note still has the sounding key.
  CTrack* t = m_pGrid ? m_pGrid->GetTrack() : nullptr;
  if (!t) return;
  CEvent e = s_note;
  e.SetVelocity(nVelocity);
  SeqSendTrackEvent(t, e, t->m_nKeyPlus, t->m_nVelPlus);
}

void CPianoRollLabelView::InvertBand(int nLow, int nHigh) {
  const int K = std::max(1, KH());
  auto band = [&](CWnd* w, int top, BOOL vertical) {
    if (!w || !w->m_hWnd) return;
    // Lets pending painting finish first; a later repaint would wipe part of the inverted lines,
    // and the second call would then draw them anew instead of removing them.
    w->UpdateWindow();
    CRect r;
    w->GetClientRect(&r);
    CClientDC dc(w);
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    const int rop = dc.SetROP2(R2_NOT);
    // Key height 10, top 72 and pitches 60 to 64 give lines at 80 and 130. Each pane uses its own
    // top.
    const int y0 = K * (top - nHigh), y1 = K * (top - nLow + 1);
    dc.MoveTo(0, y0);
    dc.LineTo(r.right, y0);
    dc.MoveTo(0, y1);
    dc.LineTo(r.right, y1);
    if (vertical) {
      dc.MoveTo(0, y0);
      dc.LineTo(0, y1);
    }
    dc.SetROP2(rop);
    dc.SelectObject(old);
  };
  band(this, m_nTopPitch, TRUE);
  band(m_pGrid, m_pGrid ? m_pGrid->GetTopPitch() : m_nTopPitch, FALSE);
}

void CPianoRollLabelView::OnLButtonDown(UINT, CPoint p) {
  if (!m_pGrid) return;
  SetCapture();
  s_note.Init(CEvent::Note | (m_pGrid->m_nDefChannel & 0x0F), 0);
  const int pitch = PitchAtY(p.y);
  s_note.SetKey(pitch);
  s_note.SetVelocity(m_pGrid->m_nDefVelocity);
  s_nAnchor = pitch;
  m_nSounding = pitch;
  SendNote(m_pGrid->m_nDefVelocity);
  InvertBand(pitch, pitch);
}

void CPianoRollLabelView::OnMouseMove(UINT, CPoint p) {
  if (CWnd::GetCapture() != this || m_nSounding < 0 || !m_pGrid) return;
  const int pitch = PitchAtY(p.y);
  CRect r;
  GetClientRect(&r);
  const BOOL above = p.y < 0, below = p.y >= r.bottom;
  // Outside the pane the work goes on even with an unchanged pitch, so that the pane keeps
  // scrolling.
  if (pitch == m_nSounding && !above && !below) return;
  // The old band comes off before the scroll, because its place depends on the tops that the
  // scroll changes.
  InvertBand(std::min(s_nAnchor, m_nSounding), std::max(s_nAnchor, m_nSounding));
  int next = pitch;
  if (above || below) {
    CSplitterWndEx::ScrollPane(this, above ? SB_LINEUP : SB_LINEDOWN, 0, FALSE);
    next = PitchAtY(above ? 0 : r.bottom - 1);
  }
  if (next != m_nSounding) {
    SendNote(0);
    s_note.SetKey(next);
    m_nSounding = next;
    SendNote(m_pGrid->m_nDefVelocity);
  }
  InvertBand(std::min(s_nAnchor, m_nSounding), std::max(s_nAnchor, m_nSounding));
  if (above || below) AutoRepeatMouse(m_hWnd, m_hWnd, 100);
}

void CPianoRollLabelView::OnLButtonUp(UINT flags, CPoint) { EndSweep(flags, TRUE); }

void CPianoRollLabelView::EndSweep(UINT flags, BOOL bApply) {
  if (CWnd::GetCapture() != this || m_nSounding < 0) {
    if (m_pFrame) m_pFrame->SetFocus();
    return;
  }
  ReleaseCapture();
  SendNote(0);
  // Both ends are taken before m_nSounding is reset, as erasing the band and choosing the notes
  // need them.
  const int low = std::min(s_nAnchor, m_nSounding), high = std::max(s_nAnchor, m_nSounding);
  InvertBand(low, high);
  m_nSounding = -1;
  CTarvelinDoc* doc = m_pGrid ? m_pGrid->GetDocument() : nullptr;
  CTrkEvtSelection* sel = doc ? doc->GetSelection() : nullptr;
  CTrack* t = m_pGrid ? m_pGrid->GetTrack() : nullptr;
  if (bApply && sel && t) {
    const BOOL ctrl = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
    BOOL changed = FALSE;
    if (!ctrl && !shift) {
      // Runs while the notes are still selected, since it finds what to repaint by asking the
      // selection.
      m_pGrid->InvalidateSelectedNotes();
      if (!sel->IsEventSelectionEmpty()) changed = TRUE;
      sel->DeselectAllEvents();
    }
    for (int c = 0; c < t->GetClipCount(); ++c) {
      CStream* clip = t->GetClip(c);
      for (int i = 0, n = clip->GetEventCount(); i < n; ++i) {
        const CEvent* e = clip->GetEventRef(i);
        if (!e || (e->GetKind() & 0xF0) != CEvent::Note || e->GetKey() < low || e->GetKey() > high) continue;
        CEvtSel* es = sel->FindEvtSel(clip);
        // Asked anew for each note, as selecting or deselecting the notes before it changes the
        // set.
        const BOOL on = es && es->Contains(i);
        if (ctrl) {
          if (on) sel->DeselectEvent(clip, i);
          else sel->SelectEvent(clip, i);
          changed = TRUE;
        } else if (!on) {
          sel->SelectEvent(clip, i);
          changed = TRUE;
        }
        m_pGrid->InvalidateNote(clip, i);
      }
    }
    if (changed) doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  }
  if (m_pFrame) m_pFrame->SetFocus();
}

BOOL CPianoRollLabelView::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CANCELMODE) EndSweep(0, TRUE);
  return CView::OnWndMsg(msg, w, l, result);
}

void CPianoRollLabelView::OnContextMenu(CWnd*, CPoint) {
  if (m_pGrid && m_pGrid->DoNoteNamesDialog()) {
    Invalidate(TRUE);
    if (m_pGrid->m_hWnd) m_pGrid->Invalidate(TRUE);
  }
}
