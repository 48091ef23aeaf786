// The start of playback as the user sees it: the count-in, the waits for
// MIDI sync or time code and the chase, shown in the status line's cancel
// prompt; every operation answers TRUE once the user cancelled there.
#pragma once

#include "SeqTransport.h"

class IOurStartPlayAdvise : public ISeqStartPlayAdvise {
 public:
  IOurStartPlayAdvise();
  // Ends the cancel prompt when it is up.
  ~IOurStartPlayAdvise() override;

  // The count-in with the beats left (shown as beat + 1).
  BOOL OnCountIn(int nBeat) override;
  BOOL OnWaitMidiSync() override;
  BOOL OnWaitSmpte(int nFormat) override;
  // The chase position; the main window comes forward at the first one
  // when "ForegroundForSMPTE" is set.
  BOOL OnSmptePosition(int h, int m, int s, int f) override;
  BOOL OnIdle() override;

  int m_nLastBeat = -1;
  int m_nLastFrame = -1;
  char m_szChaseFormat[128];
  BOOL m_bForegroundForSmpte;
};
