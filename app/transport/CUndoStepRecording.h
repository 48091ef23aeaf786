// A step-recorded take as one undo step "Step Record": undo moves the clip
// out of the song into a holding song of the action's own (and deletes the
// track the take was given), redo brings both back.
#pragma once

#include "CUndoAction.h"

class CSeq;
class CStream;
class CTarvelinDoc;

class CUndoStepRecording : public CUndoAction {
 public:
  CUndoStepRecording(CTarvelinDoc* pDoc, CStream* pClip, BOOL bTrackCreated)
      : m_pDoc(pDoc), m_pClip(pClip), m_bTrackCreated(bTrackCreated) {}
  ~CUndoStepRecording() override;

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 0; }
  BOOL CanRedo() override { return m_nState == 1; }
  BOOL Undo() override;
  BOOL Redo() override;

  CTarvelinDoc* m_pDoc;
  int m_nState = 0;  // 0 done, 1 undone
  CSeq* m_pHolding = nullptr;  // owned, made at the first undo
  CStream* m_pClip;
  BOOL m_bTrackCreated;
  int m_nTrack = -1;  // the clip's track number while it is held
};
