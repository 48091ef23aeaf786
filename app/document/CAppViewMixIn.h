// The application's part of every song window that the view registry
// knows, over the base library's CBaseAppView: besides the kind and the
// layout, the queries other windows ask a song's windows: whether a window
// is of a kind (by number) and which tracks it works on. Views (CAppView)
// and the frames that are application views themselves (the track view's)
// take it alike.
#pragma once

#include "CBaseAppView.h"
#include "CSet.h"

class CTarvelinDoc;
class CTrack;

class CAppViewMixIn : public CBaseAppView {
 public:
  // Whether the window is of a kind its caller asks about by number.
  virtual BOOL IsViewKind(int nKind) { return FALSE; }
  // Adds the tracks the window works on (with bAll every selected one); TRUE
  // when it answered.
  virtual BOOL GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) { return FALSE; }
  // Adds track numbers: by default those of GetSelectedTracks, else those
  // the song's track view gives.
  virtual BOOL GetAllTracks(BOOL bFlag, CSet<int>* pNumbers);
  // Whether the window is, while active, of a kind its caller asks about.
  virtual BOOL IsActiveViewKind(int nKind) { return FALSE; }
  // The song the window shows; null when none.
  CTarvelinDoc* GetSongDocument();
};
