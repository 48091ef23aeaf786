/*
 * Turns clicks on a chord diagram into fret and finger changes and into sound. A click is mapped
 * to a string and row by m_layout, edits the caller's chord, reports through m_onEdit and then
 * starts an audition that holds the mouse capture until the button goes up. Notes go out through
 * SoundString, which keeps track of them in m_bSounding, and Silence ends those still on.
 */
#include "CChordGridControl.h"

#include <algorithm>

#include "AfxRes.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "CPropPlain.h"
#include "CSinglePropDlg.h"
#include "CTrack.h"
#include "ChordDiagram.h"
#include "ChordRes.h"
#include "SeqEngine.h"

CChordGridControl::~CChordGridControl() = default;

BOOL CChordGridControl::CreateOver(UINT nFrameId, CWnd* pParent) {
  CWnd* frame = pParent ? pParent->GetDlgItem((int)nFrameId) : nullptr;
  if (!frame) return FALSE;
  CRect r;
  frame->GetWindowRect(&r);
  pParent->ScreenToClient(&r);
  r.left += 2;
  r.right -= 2;
  r.top += 8;
  r.bottom -= 2;
  LPCSTR cls = CBaseApp::RegisterControlClass("KN:ChordGrid", 0, nullptr, nullptr, nullptr);
  if (!CWnd::Create(cls, "", WS_CHILD | WS_VISIBLE, r, pParent, 0)) return FALSE;
  m_layout = ChordGridLayout::ForSize(r.Width(), r.Height());
  return TRUE;
}

// A fret of -1 counts as open: string 0 gives 40 with fret -1 or 0, and 43 with fret 3. The string
// is not checked here, so it must be 0 to 5.
int CChordGridControl::StringNote(int nString) const {
  const int fret = m_pChord ? std::max(0, m_pChord->GetChordFret(nString)) : 0;
  return kOpenNotes[nString] + fret;
}

void CChordGridControl::SoundString(int nString, BOOL bOn) {
  if (nString < 0 || nString >= kStrings) return;
  if (m_pTrack) {
    CEvent e;
    e.Init(CEvent::Note, 0);
    e.SetChannel(std::max(0, m_pTrack->m_nChannel));
    e.SetKey(StringNote(nString));
    // Velocity 0 is the note off. Its key comes from the string's present fret, so the frets must
    // not change while the string sounds; the dialog calls Silence before it replaces a grid.
    if (m_bSounding[nString] || !bOn) {
      e.SetVelocity(0);
      SeqSendTrackEvent(m_pTrack, e, m_pTrack->m_nKeyPlus, m_pTrack->m_nVelPlus);
    }
    if (bOn) {
      e.SetVelocity(kVelocity);
      e.SetNoteDuration(0xFFFF);
      SeqSendTrackEvent(m_pTrack, e, m_pTrack->m_nKeyPlus, m_pTrack->m_nVelPlus);
    }
  }
  m_bSounding[nString] = bOn;
  m_bHighlight[nString] = bOn;
  if (m_hWnd) {
    Invalidate();
    UpdateWindow();
  }
}

void CChordGridControl::Silence() {
  // The flag is cleared before the capture is released, so that a mouse move from then on sounds
  // nothing.
  m_bAuditioning = FALSE;
  m_nAuditionString = -1;
  if (CWnd::GetCapture() == this) ReleaseCapture();
  for (int i = 0; i < kStrings; ++i)
    if (m_bSounding[i] || m_bHighlight[i]) SoundString(i, FALSE);
}

void CChordGridControl::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, RGB(255, 255, 255));
  if (!m_pChord) return;
  dc.SetBkMode(TRANSPARENT);
  CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(BLACK_BRUSH));
  const UINT oldAlign = dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
  CFont* oldFont = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
  // An audition passes the highlight array even while no string is lit, as when it starts on a
  // muted string.
  const BOOL lit = m_bAuditioning || std::find(m_bHighlight, m_bHighlight + kStrings, TRUE) != m_bHighlight + kStrings;
  DrawChordDiagram(&dc, *m_pChord, m_layout.x, m_layout.y, m_layout.sx, m_layout.fy, TRUE,
                   lit ? m_bHighlight : nullptr);
  if (oldFont) dc.SelectObject(oldFont);
  dc.SetTextAlign(oldAlign);
  if (oldBrush) dc.SelectObject(oldBrush);
}

void CChordGridControl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  m_layout = ChordGridLayout::ForSize(cx, cy);
}

void CChordGridControl::Edited() {
  Invalidate();
  if (m_onEdit) m_onEdit();
}

void CChordGridControl::OnLButtonDown(UINT, CPoint p) {
  if (!m_pChord) return;
  const int n = m_pChord->GetChordStringCount();
  const int string = m_layout.StringAt(p.x, n), row = m_layout.RowAt(p.y);
  if (n <= 0) return;
  // Left or right of the strings, a click on rows 1 to 4 asks for a fret and starts no audition.
  if (string < 0 || string >= n) {
    if (row >= 1 && row <= 4) AskBaseFret(row);
    return;
  }
  if (row < 0) return;
  const int finger = m_pFinger ? *m_pFinger : 1;
  const BOOL pressing = finger >= 1 && finger <= 5;
  if (pressing && row >= 1 && row <= 4) {
    // Rows count from the diagram's base: with a range of 4, a click on row 2 stores fret 6.
    m_pChord->SetChordFret(string, GetChordFretRange(*m_pChord) + row);
    m_pChord->SetChordFinger(string, finger);
    if (m_pFinger) *m_pFinger = NextChordFinger(finger);
    Edited();
  } else if ((pressing && row == 0) || finger == 0 || finger == -1) {
    // Above the nut a finger opens the string; "O" and "X" act on any row.
    m_pChord->SetChordFret(string, 0);
    m_pChord->SetChordFinger(string, finger == -1 ? -1 : 0);
    Edited();
  }
  // Open notes exist for six strings, so a grid of another size can be edited but not sounded.
  if (n != kStrings) return;
  SetCapture();
  m_bAuditioning = TRUE;
  m_nAuditionString = -1;
  AuditionAt(p);
}

void CChordGridControl::AuditionAt(CPoint p) {
  if (!m_pChord || m_pChord->GetChordStringCount() != kStrings) return;
  const int string = m_layout.StringAt(p.x, kStrings), row = m_layout.RowAt(p.y);
  if (string < 0 || string >= kStrings || row < 0 || string == m_nAuditionString) return;
  // A muted string is remembered too, so moving back to the string before it sounds that one
  // again. Strings passed earlier ring on until Silence.
  m_nAuditionString = string;
  if (m_pChord->GetChordFinger(string) == -1) return;
  SoundString(string, TRUE);
}

void CChordGridControl::OnMouseMove(UINT, CPoint p) {
  if (!m_bAuditioning) return;
  if (CWnd::GetCapture() != this) {
    Silence();  // the capture went elsewhere
    return;
  }
  AuditionAt(p);
}

void CChordGridControl::OnLButtonUp(UINT, CPoint) {
  if (m_bAuditioning) Silence();
}

void CChordGridControl::OnDestroy() {
  Silence();
  CWnd::OnDestroy();
}

void CChordGridControl::AskBaseFret(int nRow) {
  // The value offered is capped at the top of its range; the frets move by
  // what the user changed, so OK on the offered value changes nothing.
  const int shown = std::min(GetChordFretRange(*m_pChord) + nRow, nRow + 11);
  CPropInt fret(shown, 1, nRow + 11);
  CSinglePropDlg dlg(&fret, IDS_CHORD_FRET_CAPTION, IDS_CHORD_FRET_LABEL, 0, GetParent());
  if (dlg.DoModal() != IDOK || fret.m_nValue == shown) return;
  ShiftChordFrets(*m_pChord, fret.m_nValue - shown);
  Edited();
}
