// The common part of Cut and Delete: both remove the selected events of the
// selected tracks and, as chosen, the tempo changes, meter/key changes and
// markers of the range, and may close the hole (later material moves back);
// Cut (the cut flag) first puts what it removes on the clipboard song by
// the rules of Copy. The song's first tempo and meter/key entries always
// stay. Working fields: the hole the body closed and the events it removed.
#pragma once

#include "CClipboardWriter.h"
#include "CCmdCutOrDeleteProps.h"
#include "CCommand.h"
#include "CPendingRemovals.h"
#include "IForEach.h"

class CCmdCutOrDelete : public CCommand,
                        public CCmdCutOrDeleteProps,
                        public IForEachEvent,
                        public IForEachStream,
                        public IForEachTrack,
                        public IForEachTempo,
                        public IForEachMeter,
                        public IForEachMarker {
 public:
  explicit CCmdCutOrDelete(BOOL bCut);

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  int GetScriptProperties(CProperty** ppOut, int nMax) override { return nMax >= 7 ? GetList(ppOut) : 0; }
  // Drag and drop (see CCmdCopy::DoForDrag); the views hear no track- or
  // clip-removed hints of the swap.
  BOOL DoForDrag(CTrkEvtSelection* pSel, const CDict<int, int>* pTracks, BOOL bPlaceBySamples);
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;

  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
  int OnTempo(CTrkEvtSelection* pSel, int nIndex) override { return FOREACH_NEXT; }
  int OnMeter(CTrkEvtSelection* pSel, int nIndex) override;
  int OnMarker(CTrkEvtSelection* pSel, int nIndex) override;

  // The hole's start: From, or with align the start of the measure nearest it.
  LONG HoleStart(const CSeq* pSong, LONG lFrom) const;

  BOOL m_bCut;
  LONG m_nHoleFrom;
  LONG m_nHoleLength;
  int m_nRemoved;

 private:
  BOOL BodyWork(CTrkEvtSelection* pDupSel);
  BOOL CloseHole(CTrkEvtSelection* pDupSel);

  CClipboardWriter m_writer;
  CClipboardWriter::DragSettings m_drag;
  BOOL m_bForDrag = FALSE;
  BOOL m_bEventsMoved = FALSE;
  CSet<CStream*> m_whole;  // wholly selected clips, which the clip visit removes
  CPendingRemovals m_removals;
};
