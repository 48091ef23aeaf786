// The fretboard bar of the staff view's frame. Until the fretboard itself
// is built the bar is a hidden window that takes the staff view's calls
// (its track, the play state, the document's hints, the notes sounding at
// Now) and handles no command, so that the view and its frame already make
// every call the bar will answer.
#pragma once

#include "CControlBar.h"

class CStream;

class CFretControlBar : public CControlBar {
 public:
  CFretControlBar() = default;

  // Created hidden, docked nowhere; FALSE only when the window cannot be made.
  BOOL Create(CWnd* pParent, UINT nId);
  // The track the bar shows; -1 picks it again from the view.
  void SetTrack(int nTrack) { m_nTrack = nTrack; }
  int GetTrack() const { return m_nTrack; }
  // Playback started or stopped in every bar of the program.
  static void NotifyAllPlayState(BOOL bPlaying);
  // A document hint the view passes on.
  void OnDocHint(LPARAM lHint, LPARAM lParam) { m_nHints++, m_lLastHint = lHint; }
  // Now moved (old and new time) while the bar follows playback.
  void OnNowMoved(LONG lOld, LONG lNew) {}
  // A note starts or stops being the playback highlight.
  void ShowPlayingNote(CStream* pClip, int nEvent, BOOL bOn) {}
  // A key offered to the bar first; FALSE: the view handles it.
  BOOL OfferKey(UINT nChar, BOOL bDown) { return FALSE; }
  // The bar handles no command yet: every one goes on to the view.
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override { return FALSE; }

  int m_nHints = 0;
  LPARAM m_lLastHint = -1;

 private:
  int m_nTrack = -1;
};
