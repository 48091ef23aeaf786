// Adding the video clip of a file to a song's video track, or removing the
// active clip, undoably. The action keeps the path: undoing a removal adds
// the file again as a new clip at the start, untrimmed.
#pragma once

#include <string>

#include "CUndoAction.h"

class CTarvelinDoc;

class CVideoCmdVideoTrackModify : public CUndoAction {
 public:
  enum { MODE_ADD = 0, MODE_REMOVE = 1 };
  enum { STATE_NEW = 0, STATE_DONE = 1, STATE_UNDONE = 2 };

  CVideoCmdVideoTrackModify(CTarvelinDoc* pDoc, int nMode, int nClip, LPCSTR pszPath)
      : m_nClip(nClip), m_nMode(nMode), m_nUndoMode(nMode == MODE_ADD ? MODE_REMOVE : MODE_ADD), m_pDoc(pDoc),
        m_strPath(pszPath ? pszPath : "") {}

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == STATE_DONE; }
  BOOL CanRedo() override { return m_nState == STATE_UNDONE; }
  BOOL Undo() override;
  BOOL Redo() override;

  // Does the mode's work with the song's playback held, the video view
  // detached around the rebuild of the graph and attached again after.
  HRESULT Apply(int nMode);

  int m_nClip;   // the clip's index when the action was made
  int m_nMode;
  int m_nUndoMode;
  CTarvelinDoc* m_pDoc;
  int m_nState = STATE_NEW;
  std::string m_strPath;
};
