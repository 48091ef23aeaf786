// A drop of dragged material inside one song: the selection moved (cut) or
// copied by a time offset and a track offset and pasted at the new place,
// kept as one undo step named "Drag Move" or "Drag Copy". What the drop
// does with material already there, whether audio is split and whether
// copies of whole clips are linked are the drag-and-drop options, asked at
// the drop while "AskEveryTime" is on. Undo gives the selection back its
// old sample range; the views of the action's own song hear of every track
// the drop touched.
#pragma once

#include <memory>

#include "CDict.h"
#include "CSet.h"
#include "CUndoComposite.h"

class CTrkEvtSelection;
class ISongDocument;
class CStream;
class CSeq;

class CCmdPaste;

// The document's hooks for drops of dragged events and clips go to this
// command.
void InstallDragDropCommand();

class CCmdDragDrop : public CUndoAction {
 public:
  enum {
    kCopy = 1,        // else a move
    kSamples = 2,     // the time offset is in samples, else in ticks
    kNewClips = 4,    // paste as new clips, else into the clips there
    kChromatic = 8,   // the transposition in semitones, else in scale steps
    kNeverAsk = 16,   // the options are not asked
  };
  // pTracks: the tracks the dragging view lists, keyed by track number
  // (null: every track); with a list the drag is limited to its tracks and
  // the track offset counts positions in it. TRUE when the drop was done
  // and entered the song's undo history; FALSE leaves the song unchanged.
  static BOOL Perform(CTrkEvtSelection* pSel, const CDict<int, int>* pTracks, LONG nTime, int nTracks, int nTranspose,
                      UINT nFlags, int nStrings);

  // The drop of events dragged in the piano roll or the staff view (the
  // document's hook): the views' tracks, in number order, are the track
  // list; the views' copy, chromatic and never-ask flags are this command's.
  static BOOL PerformForEvents(CTrkEvtSelection* pSel, const CSet<int>* pTracks, LONG nTime, int nTracks,
                               int nPitch, UINT nFlags, int nStrings);

  // Tests stand in for the paste of a drop here (null: the paste itself).
  static BOOL (*s_pasteForDrag)(CCmdPaste* pPaste, CTrkEvtSelection* pSel);

  CCmdDragDrop(ISongDocument* pDoc, BOOL bCopy, BOOL bTrackMap);
  ~CCmdDragDrop() override;

  LPCSTR GetName() override { return m_composite.GetName(); }
  BOOL CanUndo() override { return m_composite.CanUndo(); }
  BOOL CanRedo() override { return m_composite.CanRedo(); }
  BOOL Undo() override;
  BOOL Redo() override;

  ISongDocument* m_pDoc;  // the document of the song dropped on
  CUndoComposite m_composite;
  std::unique_ptr<CDict<int, int>> m_pTrackMap;  // source -> destination, with a track list
  LONG m_nFromSample = 0, m_nThruSample = 0;     // the selection's range at the drop
  CSet<int> m_touched;

 private:
  // Hint 17 for a touched track the song no longer holds, 14 for the
  // others, then the selection's range.
  void NotifyTouched();
  void NotifyTracks();
  // The tracks of the song holding a clip linked to one of the track's.
  void TouchLinkedTo(CSeq* pSong, int nTrack);
};
