// One audio track of an audio document: the clips placed on it, each at a
// start sample, and the flags that decide whether it sounds. The track points
// at its clips but does not own them: they belong to the song's events.
#pragma once

#include <vector>

#include "win32/Win32Types.h"

class CAudDocument;
class CAudEvent;

class CAudTrack {
 public:
  CAudTrack();
  virtual ~CAudTrack();
  CAudTrack(const CAudTrack&) = delete;
  CAudTrack& operator=(const CAudTrack&) = delete;

  CAudDocument* GetDocument() const { return m_pDoc; }
  void SetDocument(CAudDocument* pDoc) { m_pDoc = pDoc; }
  int GetTrackNumber() const { return m_nTrack; }
  void SetTrackNumber(int n) { m_nTrack = n; }

  // Places a clip at a start sample (the track does not take it over).
  void AddEvent(LONG lStart, CAudEvent* pEvent);
  int GetEventCount() const { return (int)m_aEvent.size(); }
  CAudEvent* GetEventAt(int i) const { return m_aEvent[(size_t)i].pEvent; }
  LONG GetEventStart(int i) const { return m_aEvent[(size_t)i].lStart; }
  // Empties the track; the clips are not destroyed.
  void RemoveAll();

  // The end of the last clip, in samples; 0 when empty.
  LONG GetDuration() const { return m_lDuration; }
  LONG RecalcDuration();

  BOOL GetMute() const { return m_bMute; }
  void SetMute(BOOL b) { m_bMute = b; }
  BOOL GetSolo() const { return m_bSolo; }
  // Also rescans the document's solo flag.
  void SetSolo(BOOL b);
  BOOL GetArchive() const { return m_bArchive; }
  // The driver is told before the flag is stored, so it sees both values.
  void SetArchive(BOOL b);
  // Whether the track is silenced: with any track of the document soloed,
  // exactly when this one is not; otherwise its mute flag.
  BOOL IsMuteOrNotSolo() const;

 private:
  struct Node {
    LONG lStart;
    CAudEvent* pEvent;
  };
  std::vector<Node> m_aEvent;
  CAudDocument* m_pDoc = nullptr;
  int m_nTrack = -1;
  LONG m_lDuration = 0;
  BOOL m_bMute = FALSE;
  BOOL m_bSolo = FALSE;
  BOOL m_bArchive = FALSE;
};
