// The snapshot machinery of commands for edits outside them: the caller
// asks for a copy of a track with its clips, of the tempo map or of the
// meter/key map, edits the copy, and commits; undo and redo swap.
#pragma once

#include "CUndoAction.h"

class CDuperSwapper;
class CTrack;
class CTempoMap;
class CMeterKeyMap;
class CTrkEvtSelection;

class CUndoDupeAndSwap : public CUndoAction {
 public:
  // Each null on failure, with nothing left behind.
  static CUndoDupeAndSwap* CreateForStream(int nNameId, CTrkEvtSelection* pSel, CTrack* pTrack, CTrack** ppCopy);
  static CUndoDupeAndSwap* CreateForTempoMap(int nNameId, CTrkEvtSelection* pSel, CTempoMap* pMap, CTempoMap** ppCopy);
  static CUndoDupeAndSwap* CreateForMeterKeyMap(int nNameId, CTrkEvtSelection* pSel, CMeterKeyMap* pMap,
                                                CMeterKeyMap** ppCopy);
  ~CUndoDupeAndSwap() override;

  // Enters the history of the song's document and swaps the edit in. FALSE
  // (the caller still owns the action) when not new, without a snapshot or
  // without a document, or when the swap cannot be made.
  BOOL Commit();
  // The swap without the history (the action becomes part of a composite).
  BOOL SwapIn();

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 1; }
  BOOL CanRedo() override { return m_nState == 2; }
  BOOL Undo() override;
  BOOL Redo() override;

  int m_nState = 0;
  CDuperSwapper* m_pSwapper = nullptr;  // owned
  int m_nNameId;

 protected:
  // For snapshots built elsewhere: the deriving action fills m_pSwapper.
  explicit CUndoDupeAndSwap(int nNameId) : m_nNameId(nNameId) {}

 private:
  static CUndoDupeAndSwap* Make(int nNameId, CSeq* pSeq, CTrkEvtSelection* pSel);
};
