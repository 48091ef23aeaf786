/*
 * Holds the opening controllers of a possible group, passes a full group of four to the
 * translator, and appends the others to the clip's end unfolded.
 */
#include "CStoredRuns.h"

#include "CEvent.h"
#include "CRpnTranslator.h"
#include "CStream.h"

BOOL CStoredRuns::Add(LONG t, int ch, int num, int val, CStream* pClip) {
  CCtl c{t, ch & 0x0F, num & 0x7F, val & 0x7F};
  if (!CRpnTranslator::IsFoldingOn()) return Plain(c, pClip);
  if (!Continues(c)) {
    if (!Flush(pClip)) return FALSE;
    // The flush emptied the group, so this asks only whether c opens one: in 101, 101, 100 the
    // second 101 does.
    if (!Continues(c)) return Plain(c, pClip);
  }
  m_pending[m_nPending++] = c;
  if (m_nPending < 4) return TRUE;
  m_nPending = 0;
  CRpnTranslator rpn;
  for (const CCtl& p : m_pending)
    if (!rpn.AddToStream(p.t, p.ch, p.num, p.val, pClip, pClip->GetEventCount())) return FALSE;
  return TRUE;
}

BOOL CStoredRuns::Flush(CStream* pClip) {
  int n = m_nPending;
  // Cleared first, so a failed insert leaves nothing held.
  m_nPending = 0;
  for (int i = 0; i < n; i++)
    if (!Plain(m_pending[i], pClip)) return FALSE;
  return TRUE;
}

bool CStoredRuns::Continues(const CCtl& c) const {
  if (m_nPending == 0) return c.num == 101 || c.num == 99;
  const CCtl& first = m_pending[0];
  static const int kRpn[4] = {101, 100, 6, 38}, kNrpn[4] = {99, 98, 6, 38};
  const int* want = first.num == 99 ? kNrpn : kRpn;
  // The count held is also the next index: after 99 and 98 it is 2, so only 6 continues.
  return c.t == first.t && c.ch == first.ch && c.num == want[m_nPending];
}

void CStoredRuns::PlainEvent(CEvent& e, LONG t, int ch, int num, int val) {
  e.InitChannel(CEvent::Control | (ch & 0x0F), num & 0x7F, val & 0x7F);
  e.SetTime((DWORD)t);
}

BOOL CStoredRuns::Plain(const CCtl& c, CStream* pClip) {
  CEvent e;
  PlainEvent(e, c.t, c.ch, c.num, c.val);
  return pClip->InsertEvent(pClip->GetEventCount(), e);
}
