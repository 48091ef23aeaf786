/*
 * Owns one selection at a time and keeps the last two ranges read from it. Reset replaces the
 * selection and clears both ranges, OnDocHint turns document hints into calls on the selection,
 * and NotifyRangeChanged shifts current to previous, reads the current range anew and tells the
 * views.
 */
#include "CSelectionHolder.h"

#include "CSeq.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "ISongDocument.h"

CSelectionHolder::CSelectionHolder(ISongDocument* pDoc) : m_pDoc(pDoc), m_pSel(nullptr) {}

CSelectionHolder::~CSelectionHolder() { delete m_pSel; }

void CSelectionHolder::Reset(CSeq* pSeq) {
  delete m_pSel;
  m_pSel = pSeq ? new CTrkEvtSelection(pSeq, m_pDoc) : nullptr;
  for (CSelRange& r : m_ranges) {
    r.tracks.RemoveAll();
    r.nFrom = r.nThru = 0;
  }
}

void CSelectionHolder::OnDocHint(int nHint, LPARAM lParam) {
  if (!m_pSel) return;
  switch (nHint) {
    case HINT_TIMEBASE:
      m_pSel->RescaleTimes((int)(lParam & 0xFFFF), (int)((lParam >> 16) & 0xFFFF));
      break;
    case HINT_TRACK_REMOVED:
      m_pSel->OnTrackRemoved((int)lParam);
      break;
    case HINT_TRACKS_SHIFTED:
      // Both halves are read as signed 16-bit values, so a high word of 0xFFFF is a shift of -1.
      m_pSel->OnTracksShifted((short)(lParam & 0xFFFF), (short)((lParam >> 16) & 0xFFFF));
      break;
    case HINT_TRACKS_RENUMBERED:
      if (lParam) m_pSel->OnTracksRenumbered(reinterpret_cast<const int*>(lParam));
      break;
    default:
      break;
  }
}

void CSelectionHolder::NotifyRangeChanged(CView* pSender) {
  m_ranges[0].tracks.RemoveAll();
  for (int i = 0; i < m_ranges[1].tracks.GetCount(); i++) m_ranges[0].tracks.Add(m_ranges[1].tracks.GetAt(i));
  m_ranges[0].nFrom = m_ranges[1].nFrom;
  m_ranges[0].nThru = m_ranges[1].nThru;
  CSelRange& cur = m_ranges[1];
  cur.tracks.RemoveAll();
  cur.nFrom = cur.nThru = 0;
  if (m_pSel) {
    cur.nFrom = m_pSel->GetFrom();
    cur.nThru = m_pSel->GetThru();
    CSeq* s = m_pSel->GetSeq();
    for (int i = 0; s && i < s->m_Tracks.GetCount(); i++) {
      int n = s->m_Tracks.GetKeyAt(i);
      if (m_pSel->IsTrackSelected(n, FALSE)) cur.tracks.Add(n);
    }
  }
  // The views get a pointer to the holder's own array, whose contents the next call overwrites.
  if (m_pDoc) m_pDoc->NotifyViews(pSender, HINT_SELECTION_RANGE, reinterpret_cast<LPARAM>(m_ranges));
}
