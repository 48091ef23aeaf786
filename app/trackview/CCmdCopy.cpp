/*
 * Copies the chosen kinds of data from a selection to the clipboard by walking the selection and
 * passing each item to m_writer. Execute settles the choice, with a dialog if needed, while
 * scripts and drags bring their own settings; Do then runs the walks. The selection calls back the
 * On methods, whose return value continues, skips the rest of a clip or stops. The writer must be
 * begun and opened before any walk.
 */
#include "CCmdCopy.h"

#include "CClipboardSeq.h"
#include "CEditCopyDlg.h"
#include "CEvent.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrkEvtSelection.h"
#include "ScriptForms.h"
#include "MacroRecord.h"

CCmdCopy::CCmdCopy() {}

void CCmdCopy::OfferedKinds(CTrkEvtSelection* pSel, BOOL abOffered[4]) {
  abOffered[0] = !pSel->IsEventSelectionEmpty();
  abOffered[1] = pSel->HasTempoInRange();
  abOffered[2] = pSel->HasMeterKeyInRange();
  abOffered[3] = pSel->HasMarkerInRange();
}

BOOL CCmdCopy::Execute(CTrkEvtSelection* pSel) {
  CCmdCopyProps& remembered = Remembered();
  // Same order as OfferedKinds fills its array, since both are read with one index.
  CPropBool* kinds[4] = {&remembered.m_bEvents, &remembered.m_bTempos, &remembered.m_bMeterKeys, &remembered.m_bMarkers};
  BOOL offered[4];
  OfferedKinds(pSel, offered);
  int nOffered = 0, nLast = -1;
  for (int i = 0; i < 4; i++) {
    // A kind not offered stays unchecked until the user checks it again.
    if (!offered[i]) kinds[i]->m_bValue = FALSE;
    else {
      nOffered++;
      nLast = i;
    }
  }
  // A single kind other than events leaves nothing to ask. With only markers offered, index 3 is
  // switched on, the others off, and no dialog appears.
  if (nOffered == 1 && nLast != 0) {
    for (int i = 0; i < 4; i++) kinds[i]->m_bValue = i == nLast;
  } else {
    CEditCopyDlg dlg(&remembered, pSel);
    if (dlg.DoModal() != IDOK) return FALSE;
  }
  // Do reads this command's own properties, so the remembered ones are copied over first.
  CopyFrom(remembered);
  if (!m_bEvents.m_bValue && !m_bTempos.m_bValue && !m_bMeterKeys.m_bValue && !m_bMarkers.m_bValue) return FALSE;
  MacroRecordCommand(pSel->GetSeq(), GetKslName(), &m_bEvents, &m_bTempos, &m_bMeterKeys, &m_bMarkers, &m_bSplitAudio,
                     &m_bLinkedClips, nullptr);
  return Do(pSel);
}

KslValue* CCmdCopy::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                                      KslContext* pCtx) {
  m_bSplitAudio.m_bValue = FALSE;
  m_bLinkedClips.m_bValue = FALSE;
  CProperty* props[6];
  GetList(props);
  return RunScriptForm(this, props, {4, 5, 6}, pResult, pSel, nTokens, ppTokens, pCtx);
}

BOOL CCmdCopy::DoForDrag(CTrkEvtSelection* pSel, const CDict<int, int>* pTracks, BOOL bPlaceBySamples) {
  g_DragClips.RemoveAll();
  m_drag.pTracks = pTracks;
  m_drag.bPlaceBySamples = bPlaceBySamples;
  m_drag.bCollect = TRUE;
  return Do(pSel);
}

BOOL CCmdCopy::Do(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  BeginWait();
  m_writer.Begin(pSel->GetSeq(), pSel, TRUE, m_drag);
  BOOL bTempos = FALSE;
  BOOL bOk = m_writer.Open(m_bMeterKeys.m_bValue, &bTempos);
  if (bOk) {
    // The range's tempo changes come along whatever was chosen: the
    // clipboard's sample times follow them. The flag says whether they were.
    if (bTempos) m_writer.m_bCopied = TRUE;
    g_ClipboardSeq.m_bHasTempos = bTempos && m_bTempos.m_bValue;
    if (m_bEvents.m_bValue) {
      bOk = pSel->ForEachEvent(this, TRUE);
      // Called even if the event walk failed, so that a partly copied clip does not stay open.
      m_writer.ClosePartial();
      bOk = bOk && pSel->ForEachTrack(this);
    }
    if (bOk && m_bMeterKeys.m_bValue) bOk = pSel->ForEachMeter(this);
    if (bOk && m_bMarkers.m_bValue) bOk = pSel->ForEachMarker(this);
    m_writer.Finish(bOk);
  }
  EndWait();
  return bOk;
}

int CCmdCopy::OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) {
  CClipboardWriter& w = m_writer;
  // A clip other than the writer's current source means its first event has arrived. A wholly
  // selected clip is copied in one go and its events skipped; otherwise a partial clip is opened.
  if (pClip != w.m_pSource) {
    const int r = w.BeginClip(pClip);
    if (r != FOREACH_NEXT) return r;
    if (pSel->IsStreamWhollySelected(pClip, TRUE))
      return w.CopyWholeClip(pClip, m_bLinkedClips.m_bValue) ? FOREACH_SKIP_CLIP : FOREACH_STOP;
    if (!w.OpenPartial()) return FOREACH_STOP;
  }
  CEvent e;
  pClip->GetEvent(e, nIndex);
  if (e.GetType() != CEvent::Audio) return w.AppendTicks(e) ? FOREACH_NEXT : FOREACH_STOP;
  LONG lStart = 0;
  pClip->GetEventSpan(nIndex, &lStart, nullptr);
  if (m_bSplitAudio.m_bValue) {
    // Split audio is cut to the range in samples; if TrimWave returns false, the event is left out
    // and the walk goes on.
    if (!CClipboardWriter::TrimWave(e, lStart, w.m_lFromSample, w.m_lThruSample, &lStart)) return FOREACH_NEXT;
  } else if (lStart < w.m_lFromSample || lStart > w.m_lThruSample) {
    // Unsplit audio counts by its start alone: with a range of 1000 to 5000, a wave starting at
    // 900 is left out even if it sounds inside.
    return FOREACH_NEXT;
  }
  return w.AppendWave(e, lStart) ? FOREACH_NEXT : FOREACH_STOP;
}

int CCmdCopy::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  return m_writer.CopyTrack(pTrack) ? FOREACH_NEXT : FOREACH_STOP;
}

int CCmdCopy::OnMeter(CTrkEvtSelection* pSel, int nIndex) {
  return m_writer.CopyMeter(*pSel->GetSeq()->GetMeterKeyMap()->GetEntry(nIndex)) ? FOREACH_NEXT : FOREACH_STOP;
}

int CCmdCopy::OnMarker(CTrkEvtSelection* pSel, int nIndex) {
  const CMarkerList* list = pSel->GetSeq()->GetMarkers();
  const CMarkerEntry& m = *list->GetAt(nIndex);
  return m_writer.CopyMarker(m, list->GetTicks(m)) ? FOREACH_NEXT : FOREACH_STOP;
}
