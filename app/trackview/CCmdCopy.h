// Edit > Copy: copies what the selection covers to the program's clipboard
// song. It changes no song, so it never enters the undo history: its Do
// takes no snapshot, does not pause playback and commits nothing.
#pragma once

#include "CClipboardWriter.h"
#include "CCmdCopyProps.h"
#include "CCommand.h"
#include "IForEach.h"

class CCmdCopy : public CCommand,
                 public CCmdCopyProps,
                 public IForEachEvent,
                 public IForEachTrack,
                 public IForEachTempo,
                 public IForEachMeter,
                 public IForEachMarker {
 public:
  CCmdCopy();
  UINT GetCommandId() override { return 57634; }
  LPCSTR GetKslName() override { return "EditCopy40"; }

  BOOL CanUndo() override { return FALSE; }
  BOOL CanRedo() override { return FALSE; }
  BOOL Undo() override { return FALSE; }
  BOOL Redo() override { return FALSE; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  int GetScriptProperties(CProperty** ppOut, int nMax) override { return nMax >= 6 ? GetList(ppOut) : 0; }
  BOOL Do(CTrkEvtSelection* pSel) override;
  // Drag and drop: the tracks that may be copied (null: all) and whether
  // whole clips with audio are placed by their sample time; every wholly
  // copied clip is collected in g_DragClips, which is emptied first.
  BOOL DoForDrag(CTrkEvtSelection* pSel, const CDict<int, int>* pTracks, BOOL bPlaceBySamples);

  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
  int OnTempo(CTrkEvtSelection* pSel, int nIndex) override { return FOREACH_NEXT; }
  int OnMeter(CTrkEvtSelection* pSel, int nIndex) override;
  int OnMarker(CTrkEvtSelection* pSel, int nIndex) override;

  // Which of the four kinds a selection offers (events, tempos, meter/keys,
  // markers), as the dialogs enable them.
  static void OfferedKinds(CTrkEvtSelection* pSel, BOOL abOffered[4]);

  CClipboardWriter m_writer;
  CClipboardWriter::DragSettings m_drag;
};
