// The one MIDI input observer of all fretboard bars. On the engine's input
// thread it takes only note-ons and note-offs (everything else, clock,
// active sensing and controller streams included, stops there), coalesces
// them per channel and key (the latest state of a key wins) into a bounded
// queue that drops what does not fit, and wakes the user-interface thread
// with one "FretboardInputMessage" while the queue is not empty. There the
// queue is emptied and every bar is handed its notes.
#pragma once

#include <mutex>
#include <vector>

#include "CMidiInputMonitor.h"
#include "CThreadMsg.h"

class CFretboardEventObserver : public CMidiInputMonitor::CObserver, public CThreadMsg {
 public:
  enum { QueueSize = 256 };
  struct Note {
    BYTE nChannel, nKey, nVelocity;  // velocity 0: a note-off
  };
  CFretboardEventObserver();
  ~CFretboardEventObserver() override;

  // The input thread.
  void OnMidiMessage(DWORD dwMsg, int nDevice) override;
  void OnSysx(const BYTE*, DWORD, int) override {}

  // What the queue held and dropped since the observer was made (tests).
  int GetDropped() const;
  // Empties the queue into out (the user-interface thread).
  void TakeAll(std::vector<Note>* pOut);

 protected:
  void OnThreadMessage(WPARAM w, LPARAM l) override;

 private:
  mutable std::mutex m_Lock;
  // Per channel and key: the velocity of its latest state and whether it
  // waits in the queue.
  BYTE m_nPending[16][128] = {};
  bool m_bQueued[16][128] = {};
  std::vector<WORD> m_Queue;  // channel << 8 | key, in arrival order
  bool m_bWoken = false;
  int m_nDropped = 0;
};
