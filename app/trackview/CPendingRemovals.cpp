/*
 * Keeps one CEvtSel record for each clip with marks, created by the clip's first Mark and deleted
 * by Apply, Forget or Clear.
 */
#include "CPendingRemovals.h"

#include <new>
#include <utility>
#include <vector>

#include "CEvtSel.h"
#include "CStream.h"

// A record that cannot be entered in the dictionary is deleted at once, since nothing else would
// own it.
BOOL CPendingRemovals::Mark(CStream* pClip, int nIndex) {
  CEvtSel* rec = nullptr;
  if (!m_marks.Lookup(pClip, &rec)) {
    rec = new (std::nothrow) CEvtSel(pClip);
    if (!rec || !m_marks.Add(pClip, rec)) {
      delete rec;
      return FALSE;
    }
  }
  // Ranges exclude their end: index 5 is stored as 5..6.
  return rec->m_ranges.AddRange(nIndex, nIndex + 1);
}

BOOL CPendingRemovals::IsMarked(CStream* pClip, int nIndex) const {
  CEvtSel* rec = nullptr;
  return m_marks.Lookup(pClip, &rec) && rec->Contains(nIndex);
}

BOOL CPendingRemovals::Apply(CStream* pClip) {
  CEvtSel* rec = nullptr;
  if (!m_marks.Lookup(pClip, &rec)) return FALSE;
  pClip->SortEvents();
  // Copy the ranges: every removal tells the record, which shifts them.
  std::vector<std::pair<LONG, LONG>> ranges;
  for (int i = 0; i < rec->m_ranges.GetCount(); i++) ranges.emplace_back(rec->m_ranges[i].start, rec->m_ranges[i].end);
  m_marks.RemoveKey(pClip);
  delete rec;
  // Last range first: with 2..3 and 5..7 marked, taking out 5 and 6 leaves index 2 where it was.
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) pClip->RemoveEvents((int)it->first, (int)(it->second - it->first));
  return !ranges.empty();
}

// Apply drops the clip's key even when it has no ranges, so the count falls each round and the
// loop ends.
void CPendingRemovals::ApplyAll() {
  while (m_marks.GetCount() > 0) Apply(m_marks.GetKeyAt(m_marks.GetCount() - 1));
}

void CPendingRemovals::Forget(CStream* pClip) {
  CEvtSel* rec = nullptr;
  if (!m_marks.Lookup(pClip, &rec)) return;
  m_marks.RemoveKey(pClip);
  delete rec;
}

void CPendingRemovals::Clear() {
  for (int i = 0; i < m_marks.GetCount(); i++) delete m_marks.GetValueAt(i);
  m_marks.RemoveAll();
}
