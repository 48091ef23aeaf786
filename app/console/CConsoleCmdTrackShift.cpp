/*
 * Checks the track numbers from the first on before Apply moves any; with shift 1, a track 255
 * refuses the whole move.
 */
#include "CConsoleCmdTrackShift.h"

#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"

BOOL CConsoleCmdTrackShift::ShiftTracks() {
  CSeq* seq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
  if (!seq) return FALSE;
  for (int i = 0; i < seq->m_Tracks.GetCount(); ++i) {
    const int n = seq->m_Tracks.GetKeyAt(i);
    if (n >= m_nFirstTrack && (n + m_nShift > 255 || n + m_nShift < 0)) return FALSE;
  }
  return Apply(m_nFirstTrack, m_nShift);
}
