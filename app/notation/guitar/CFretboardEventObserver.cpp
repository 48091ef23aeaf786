/*
 * Hands MIDI notes from one thread to another through arrays and a queue guarded by one lock.
 * OnMidiMessage fills them and posts a wake-up; OnThreadMessage drains them through TakeAll and
 * calls the bars after the lock is released.
 */
#include "CFretboardEventObserver.h"

#include "CFretControlBar.h"

CFretboardEventObserver::CFretboardEventObserver() : CThreadMsg("FretboardInputMessage") {
  m_Queue.reserve(QueueSize);
}

CFretboardEventObserver::~CFretboardEventObserver() = default;

void CFretboardEventObserver::OnMidiMessage(DWORD dwMsg, int) {
  const BYTE status = (BYTE)(dwMsg & 0xFF);
  const BYTE kind = status & 0xF0;
  if (kind != 0x80 && kind != 0x90) return;
  const int ch = status & 0x0F, key = (int)((dwMsg >> 8) & 0x7F);
  // 0x643C90 gives channel 0, key 60, velocity 100; a note-off's own velocity is discarded.
  const BYTE vel = kind == 0x80 ? 0 : (BYTE)((dwMsg >> 16) & 0x7F);
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_bQueued[ch][key]) {
      if (m_Queue.size() >= QueueSize) {
        m_nDropped++;
        return;
      }
      m_Queue.push_back((WORD)(ch << 8 | key));
      m_bQueued[ch][key] = true;
    }
    // A key already queued is updated in place, even when the queue is full.
    m_nPending[ch][key] = vel;
    if (!m_bWoken) m_bWoken = wake = true;
  }
  if (wake && !Post(0, 0)) {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Clearing the flag after a failed post lets the next accepted note try again.
    m_bWoken = false;
  }
}

int CFretboardEventObserver::GetDropped() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_nDropped;
}

void CFretboardEventObserver::TakeAll(std::vector<Note>* pOut) {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (WORD w : m_Queue) {
    const int ch = w >> 8, key = w & 0x7F;
    pOut->push_back(Note{(BYTE)ch, (BYTE)key, m_nPending[ch][key]});
    m_bQueued[ch][key] = false;
  }
  m_Queue.clear();
  m_bWoken = false;
}

void CFretboardEventObserver::OnThreadMessage(WPARAM, LPARAM) {
  std::vector<Note> notes;
  TakeAll(&notes);
  // The bar list is copied for each note, so changes to it during OnInputNote do not disturb the
  // loop.
  for (const Note& n : notes)
    for (CFretControlBar* b : std::vector<CFretControlBar*>(CFretControlBar::AllBars()))
      b->OnInputNote(n.nChannel, n.nKey, n.nVelocity);
}
