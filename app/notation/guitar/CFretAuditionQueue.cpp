/*
 * Holds sounding auditions in three vectors that share one index, checks before each sweep that
 * their sizes agree, and hands each pitch to the caller's note-off callback once its scaled time
 * has passed.
 */
#include "CFretAuditionQueue.h"

#include <algorithm>

void CFretAuditionQueue::Add(int nPitch, DWORD dwStart, DWORD dwLength) {
  m_Pitch.push_back(nPitch);
  m_Start.push_back(dwStart);
  m_Length.push_back(dwLength);
}

BOOL CFretAuditionQueue::Agree(const NoteOff& off) {
  if (m_Pitch.size() == m_Start.size() && m_Pitch.size() == m_Length.size()) return TRUE;
  for (int p : m_Pitch) off(p);
  m_Pitch.clear();
  m_Start.clear();
  m_Length.clear();
  return FALSE;
}

void CFretAuditionQueue::StopDue(DWORD dwNow, DWORD nScale, const NoteOff& off) {
  if (!Agree(off)) return;
  for (size_t k = m_Pitch.size(); k-- > 0;) {
    // A 600 ms note at scale 500 is due after 300 ms; the unsigned difference survives a wrap of
    // the clock.
    if (dwNow - m_Start[k] < (DWORD)((unsigned long long)m_Length[k] * nScale / 1000)) continue;
    const int pitch = m_Pitch[k];
    m_Pitch.erase(m_Pitch.begin() + (long)k);
    m_Start.erase(m_Start.begin() + (long)k);
    m_Length.erase(m_Length.begin() + (long)k);
    off(pitch);
  }
}

void CFretAuditionQueue::StopAll(const std::function<DWORD()>& now, const NoteOff& off) {
  for (int i = 0; i < 1000 && !m_Pitch.empty(); i++) StopDue(now(), (DWORD)(1000 - std::min(i, 999)), off);
  StopDue(now(), 0, off);
}
