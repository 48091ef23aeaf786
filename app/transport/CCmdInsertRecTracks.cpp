/*
 * Moves the tracks above track N and makes or deletes the ones in between, all in Apply, where the
 * sign of k picks the direction. Undo and Redo from the header call it with the count negated or
 * as given. m_nState ties them together: a completed insertion sets 1, which permits only Undo,
 * and a removal sets 2, which permits only Redo. A refused or rolled back insertion leaves it as
 * it was. Views are told of each step as it happens.
 */
#include "CCmdInsertRecTracks.h"

#include <vector>

#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "DocHints.h"
#include "ResString.h"
#include "TransportRes.h"

namespace {
constexpr int kLastTrack = 255;

// Track numbers above n, ascending.
std::vector<int> NumbersAbove(CSeq* pSeq, int n) {
  std::vector<int> out;
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); ++i)
    if (pSeq->m_Tracks.GetKeyAt(i) > n) out.push_back(pSeq->m_Tracks.GetKeyAt(i));
  return out;
}
}  // namespace

LPCSTR CCmdInsertRecTracks::GetName() { return GetCachedResString(nullptr, IDS_INSERT_TRACK); }

BOOL CCmdInsertRecTracks::Apply(int k) {
  CSeq* pSeq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
  CTrack* base = pSeq ? pSeq->GetTrack(m_nTrack) : nullptr;
  if (!base || k == 0) return FALSE;
  std::vector<int> above = NumbersAbove(pSeq, m_nTrack);
  // The hint packs the first shifted number into the low word and the signed distance into the
  // high word: N = 2 gives 0x00030003 for k = 3 and 0xFFFD0003 for k = -3.
  const LPARAM shifted = (LPARAM)(DWORD)(((m_nTrack + 1) & 0xFFFF) | ((DWORD)(WORD)(SHORT)k << 16));
  CPlaybackSuspend suspend(pSeq);
  if (k > 0) {
    // Nothing is numbered above 255: an insertion that would is refused
    // before anything moves.
    if (m_nTrack + k > kLastTrack || (!above.empty() && above.back() + k > kLastTrack)) return FALSE;
    // Highest first, so that each target number is already vacant: with tracks 3 and 4 and k = 1,
    // 4 goes to 5 before 3 goes to 4.
    for (auto it = above.rbegin(); it != above.rend(); ++it) pSeq->GetTrack(*it)->SetNumber(*it + k);
    m_pDoc->NotifyViews(nullptr, HINT_TRACKS_SHIFTED, shifted);
    // The copies take track N's properties once it is muted and disarmed:
    // only the last of them plays and records.
    const BOOL wasMuted = base->m_bMute, wasArmed = base->m_bArmed;
    base->SetMute(TRUE);
    base->SetRecordArm(FALSE);
    std::vector<CTrack*> made;
    for (int n = m_nTrack + 1; n <= m_nTrack + k; ++n) {
      CTrack* t = CTrack::Create(pSeq, n);
      if (!t) break;
      base->CopyProperties(t);
      made.push_back(t);
    }
    if ((int)made.size() != k) {
      // Back as it was: the new tracks go, the others move down again.
      for (CTrack* t : made) CTrack::Delete(t);
      base->SetMute(wasMuted);
      base->SetRecordArm(wasArmed);
      // Lowest first here, the reverse of the way up, for the same reason.
      for (int n : above) pSeq->GetTrack(n + k)->SetNumber(n);
      m_pDoc->NotifyViews(nullptr, HINT_TRACKS_SHIFTED,
                          (LPARAM)(DWORD)(((m_nTrack + 1) & 0xFFFF) | ((DWORD)(WORD)(SHORT)-k << 16)));
      return FALSE;
    }
    m_pDoc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, m_nTrack);
    made.back()->SetMute(FALSE);
    made.back()->SetRecordArm(TRUE);
    for (CTrack* t : made) m_pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, t->m_nNumber);
    m_nState = 1;
    return TRUE;
  }
  // k is negative here, so N - k is the last inserted number: N = 4 and k = -2 remove 5 and 6.
  // Views hear of a removal while the track still exists.
  for (int n = m_nTrack + 1; n <= m_nTrack - k; ++n) {
    if (CTrack* t = pSeq->GetTrack(n)) {
      m_pDoc->NotifyViews(nullptr, HINT_TRACK_REMOVED, n);
      CTrack::Delete(t);
    }
  }
  for (int n : NumbersAbove(pSeq, m_nTrack)) pSeq->GetTrack(n)->SetNumber(n + k);
  m_pDoc->NotifyViews(nullptr, HINT_TRACKS_SHIFTED, shifted);
  base->SetMute(FALSE);
  base->SetRecordArm(TRUE);
  m_pDoc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, m_nTrack);
  m_nState = 2;
  return TRUE;
}
