/*
 * Flattens one measure of a track into a table of voices by positions and answers lookups from it.
 * The constructor does the building, with FretTrackStaves finding the staves; the lookups only
 * read, and reach the table through ChordAt, which checks the ranges. The table points at the
 * layout's own note nodes, so it is usable only while they exist.
 */
#include "CFretStaffNavigate.h"

#include <algorithm>

#include "CStaffLayout.h"

// The first header of the track decides; pFirstStaff is left unwritten when 0 is returned.
int FretTrackStaves(const CStaffLayout* pLayout, int nTrack, int* pFirstStaff) {
  if (!pLayout) return 0;
  for (int h = 0; h < pLayout->m_nHeaders; h++) {
    const StaffHeader& hd = pLayout->m_Headers[h];
    if (hd.nTrack != nTrack) continue;
    *pFirstStaff = hd.nFirstStaff;
    return hd.nSplit ? 2 : 1;
  }
  return 0;
}

CFretStaffNavigate::CFretStaffNavigate(const CStaffLayout* pLayout, int nTrack, int nRecord)
    : m_nTrack(nTrack), m_nRecord(nRecord) {
  int first = 0;
  const int staves = FretTrackStaves(pLayout, nTrack, &first);
  // Leaving here keeps m_bValid FALSE and the table empty, so ChordAt gives null everywhere.
  if (!staves || nRecord < 1 || nRecord > pLayout->m_nMeasuresInLine) return;
  const MeasureRecord& rec = pLayout->m_Measures[nRecord];
  for (int s = first; s < first + staves && s < STAFF_MAX_STAVES; s++) {
    for (const VoiceNode* v = rec.pVoices[s]; v; v = v->pNext) {
      std::vector<const NoteNode*> row((size_t)m_nPositions, nullptr);
      int pos = 0, scale = STAFF_SCALE_PLAIN;
      for (const RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext) {
        const int sc = slot->nScale ? slot->nScale : STAFF_SCALE_PLAIN;
        if (sc != scale) {
          // Multiplying before dividing keeps precision: going from scale 2 to 3, position 8
          // becomes 12.
          pos = pos * sc / scale;
          scale = sc;
        }
        if (slot->pNotes && pos >= 0) {
          if (pos >= (int)row.size()) row.resize((size_t)pos + 1, nullptr);
          // After a zero-length slot the next one lands on the same position, and the earlier
          // chord stays.
          if (!row[(size_t)pos]) row[(size_t)pos] = slot->pNotes;
        }
        pos += std::max(slot->nDuration, 0);
      }
      m_nPositions = std::max(m_nPositions, (int)row.size());
      m_Voices.push_back(std::move(row));
    }
  }
  // Rows built earlier may be shorter than later ones. ChordAt checks p only against m_nPositions,
  // so the lengths must match before HasChordAt runs below.
  for (auto& row : m_Voices) row.resize((size_t)m_nPositions, nullptr);
  for (int p = 0; p < m_nPositions; p++)
    if (HasChordAt(p)) {
      if (m_nFirst < 0) m_nFirst = p;
      m_nLast = p;
    }
  m_bValid = TRUE;
}

const NoteNode* CFretStaffNavigate::ChordAt(int v, int p) const {
  if (v < 0 || v >= (int)m_Voices.size() || p < 0 || p >= m_nPositions) return nullptr;
  return m_Voices[(size_t)v][(size_t)p];
}

BOOL CFretStaffNavigate::HasChordAt(int p) const {
  for (int v = 0; v < (int)m_Voices.size(); v++)
    if (ChordAt(v, p)) return TRUE;
  return FALSE;
}

BOOL CFretStaffNavigate::ChordHasFlag(int v, int p, BYTE nFlag) const {
  for (const NoteNode* n = ChordAt(v, p); n; n = n->pNext)
    if (n->nFlags & nFlag) return TRUE;
  return FALSE;
}

int CFretStaffNavigate::PositionOf(const CStream* pClip, int nEvent) const {
  for (int v = 0; v < (int)m_Voices.size(); v++)
    for (int p = 0; p < m_nPositions; p++)
      for (const NoteNode* n = ChordAt(v, p); n; n = n->pNext)
        if (n->pClip == pClip && n->nEvent == nEvent) return p;
  return -1;
}
