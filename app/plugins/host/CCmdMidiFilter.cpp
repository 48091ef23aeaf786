/*
 * Runs one MFX event filter over the selected events, clip by clip, and replaces them with what it
 * puts out. Execute walks the selection once to measure it, connects the plug-in to a context
 * carrying those times, shows the dialog and calls Do only on OK. Body walks the selection to
 * collect event indices per clip and then gives each clip to ProcessClip. OnEvent serves both
 * walks, and m_bMeasuring tells it which one is running. Clips are changed only after the
 * collecting walk, because the collected indices would shift otherwise.
 */
#include "CCmdMidiFilter.h"

#include <algorithm>
#include <cstring>

#include "CEvent.h"
#include "CMidiEventQueue.h"
#include "CMidiFxContext.h"
#include "CMidiPlugInManager.h"
#include "CPlugIn.h"
#include "CPlugInDlg.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "IMfxEventFilter.h"
#include "com/ObjBase.h"

namespace {

const char kGenerateMarker[] = "###MFX:Generate###";
const char kAnchorMarker[] = "$$$MFX$$$";

// The index of the text event whose text is this very record's (the one
// inserted), -1 when it is gone.
int FindRecord(const CStream* pClip, const char* pszText) {
  // Pointers are compared, not characters, so a user's text event with the same wording is not
  // taken for the marker.
  for (int i = 0; i < pClip->GetEventCount(); i++) {
    const CEvent* e = pClip->GetEventRef(i);
    if (e && e->GetType() == CEvent::Text && e->GetText() == pszText) return i;
  }
  return -1;
}

// Inserts a text marker and gives the clip's own copy of its text.
const char* InsertMarker(CStream* pClip, int nIndex, LONG lTime, const char* pszText) {
  CEvent e;
  e.InitText(CEvent::Text, pszText);
  e.SetTime((DWORD)lTime);
  if (!pClip->InsertEvent(nIndex, e)) return nullptr;
  // The text is read back from the stored event because FindRecord needs the clip's pointer, not
  // that of the local e.
  const CEvent* stored = pClip->GetEventRef(nIndex);
  return stored ? stored->GetText() : nullptr;
}

}  // namespace

CCmdMidiFilter::CCmdMidiFilter(IMfxEventFilter* pPlugIn, REFCLSID clsid, UINT nCommandId)
    : m_pDoc(nullptr), m_pPlugIn(pPlugIn), m_clsid(clsid), m_nCommandId(nCommandId), m_pContext(nullptr),
      m_lFirstStart(INT_MAX), m_lLastStart(0), m_lLastEnd(0), m_bMeasuring(FALSE), m_pGenerateText(nullptr) {}

CCmdMidiFilter::~CCmdMidiFilter() {
  if (m_pPlugIn) m_pPlugIn->Release();
  if (m_pContext) m_pContext->Release();
}

int CCmdMidiFilter::OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) {
  if (m_bMeasuring) {
    CEvent e;
    pClip->GetEvent(e, nIndex);
    const LONG t = (LONG)e.GetTime();
    m_lFirstStart = std::min(m_lFirstStart, t);
    m_lLastStart = std::max(m_lLastStart, t);
    // The latest end need not belong to the latest start: events at 0 lasting 1920 and at 960
    // lasting 120 give a last start of 960 and a last end of 1920.
    m_lLastEnd = std::max(m_lLastEnd, t + e.GetDuration(pClip->GetSeq()));
    return FOREACH_NEXT;
  }
  // A new group starts when the clip differs from the previous event's, so a clip gets one group
  // only if its events are visited in one run.
  if (m_clips.empty() || m_clips.back().first != pClip) m_clips.push_back({pClip, {}});
  m_clips.back().second.push_back(nIndex);
  return FOREACH_NEXT;
}

int CCmdMidiFilter::OnStream(CTrkEvtSelection*, CStream*) { return FOREACH_NEXT; }

BOOL CCmdMidiFilter::Execute(CTrkEvtSelection* pSel) {
  m_lFirstStart = INT_MAX;
  m_lLastStart = m_lLastEnd = 0;
  m_bMeasuring = TRUE;
  pSel->ForEachEvent(this, TRUE);
  m_bMeasuring = FALSE;
  // The new context's first reference belongs to this command and is given up after the dialog, or
  // on a failed Connect.
  m_pContext = new CMidiFxContext(pSel->GetSeq());
  m_pContext->SetSelection(pSel->GetFrom(), pSel->GetThru(), m_lFirstStart, m_lLastStart, m_lLastEnd);
  // The reference added here is the plug-in's, released by its Disconnect.
  m_pContext->AddRef();
  if (FAILED(m_pPlugIn->Connect(static_cast<IMfxTempoMap*>(m_pContext)))) {
    m_pContext->Release();
    m_pContext->Release();
    m_pContext = nullptr;
    m_pPlugIn->Release();
    m_pPlugIn = nullptr;
    return FALSE;
  }
  m_pDoc = CTarvelinDoc::FromSeq(pSel->GetSeq());
  CPlugIn* entry = CMidiPlugInManager::GetInstance()->FindByCommand(m_nCommandId);
  CPlugInDlg dlg(m_pDoc, m_clsid, m_pPlugIn, entry ? (LPCSTR)entry->m_strShortName : "", this, FALSE);
  const BOOL bOk = dlg.DoModal() == IDOK && Do(pSel);
  // Disconnect comes before both releases, while the plug-in and the context still exist. Clearing
  // the pointers afterwards keeps the destructor from releasing them again.
  m_pPlugIn->Disconnect();
  m_pContext->Release();
  m_pContext = nullptr;
  m_pPlugIn->Release();
  m_pPlugIn = nullptr;
  CoFreeUnusedLibraries();
  m_pDoc = nullptr;
  return bOk;
}

BOOL CCmdMidiFilter::ProcessClip(CTrkEvtSelection* pSel, CStream* pClip, const std::vector<int>& selected) {
  CMidiEventQueue in;
  const int nPort = pClip->GetTrack() ? pClip->GetTrack()->m_nPort : 0;
  // The generate marker's own block in the queue, to know it when the
  // plug-in passes it on.
  MFX_HBUFFER hMarker = 0;
  BOOL bMarker = FALSE;
  for (int i : selected) {
    CEvent e;
    pClip->GetEvent(e, i);
    // An event may add nothing to the queue, so the count before it shows whether there is a first
    // message whose buffer can be noted.
    const LONG before = in.GetCount();
    SeqEventsToMfxQueue(&in, e, nPort);
    const CEvent* r = pClip->GetEventRef(i);
    if (m_pGenerateText && r && r->GetText() == m_pGenerateText && in.GetCount() > before) {
      hMarker = in.GetAt(before)->m_hBuffer;
      bMarker = TRUE;
    }
  }
  // The anchor keeps an event at the clip's old start time while the selected ones are taken out,
  // so the clip is not left empty meanwhile.
  const char* anchor = InsertMarker(pClip, 0, pClip->GetStartTime(), kAnchorMarker);
  if (!anchor) return FALSE;
  // The selected events, one further on behind the anchor, from the last.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) pClip->RemoveEvents(*it + 1, 1);
  // Both queues use one buffer factory, so a handle noted from the input can be compared with the
  // handles in the output.
  CMidiEventQueue* out = new CMidiEventQueue(in.GetBufferFactory());
  const LONG from = pSel->GetFrom(), thru = pSel->GetThru();
  m_pPlugIn->OnStart(from, out);
  m_pPlugIn->OnEvents(from, thru, &in, out);
  m_pPlugIn->OnStop(thru, out);
  for (LONG i = 0; i < out->GetCount(); i++) {
    const MfxEvent* m = out->GetAt(i);
    const LONG type = m->m_eType;
    const MFX_HBUFFER h = m->m_hBuffer;
    if (bMarker && type == MfxEvent::Text && h == hMarker) continue;   // the marker passed on
    CEvent e = SeqMfxEventToEvent(out, (int)i);
    // The place is looked up for each event by its own time, so the output need not arrive in time
    // order.
    pClip->InsertEvent(pClip->FindFirstAfter((LONG)e.GetTime()), e);
  }
  out->Release();
  const int at = FindRecord(pClip, anchor);
  if (at >= 0) pClip->RemoveEvents(at, 1);
  return TRUE;
}

BOOL CCmdMidiFilter::Body(CTrkEvtSelection* pDupSel) {
  CSeq* seq = pDupSel->GetSeq();
  int nFirst = -1;
  BOOL bAnyEvents = FALSE;
  // Finds the lowest-placed selected track in the list and whether any selected track has an
  // event. One event anywhere is enough to rule out the generating case.
  for (int i = 0; i < seq->m_Tracks.GetCount(); i++) {
    CTrack* t = seq->m_Tracks.GetValueAt(i);
    if (!pDupSel->IsTrackSelected(t->m_nNumber)) continue;
    if (nFirst < 0) nFirst = t->m_nNumber;
    for (int c = 0; c < t->GetClipCount() && !bAnyEvents; c++) bAnyEvents = t->GetClip(c)->GetEventCount() > 0;
  }
  if (nFirst < 0) return FALSE;
  CStream* made = nullptr;
  m_pGenerateText = nullptr;
  if (!bAnyEvents) {
    int created = 0;
    CTrack* t = seq->GetTrack(nFirst);
    const int clipsBefore = t ? t->GetClipCount() : 0;
    if (!EnsureTrackExists(seq, nFirst, FALSE, FALSE, &created)) return FALSE;
    t = seq->GetTrack(nFirst);
    if (created && t && t->GetClipCount() > clipsBefore) {
      made = t->GetClip(0);
      // A walk over an empty clip would visit nothing. The marker gives it one event, so
      // ProcessClip runs and the plug-in gets its calls.
      m_pGenerateText = InsertMarker(made, 0, 0, kGenerateMarker);
      pDupSel->SelectAll();
    }
  }
  m_clips.clear();
  BOOL bOk = pDupSel->ForEachEvent(this, TRUE);
  for (size_t i = 0; bOk && i < m_clips.size(); i++) bOk = ProcessClip(pDupSel, m_clips[i].first, m_clips[i].second);
  m_clips.clear();
  if (made) {
    // ProcessClip normally takes the marker out with the selected events; this catches the cases
    // where it did not get that far.
    const int at = m_pGenerateText ? FindRecord(made, m_pGenerateText) : -1;
    if (at >= 0) made->RemoveEvents(at, 1);
    m_pGenerateText = nullptr;
    CTrack* t = seq->GetTrack(nFirst);
    bool still = false;
    // The track is searched for the clip before it is used again, as the pointer alone does not
    // show that it is still there. A failed or empty result then destroys it.
    for (int c = 0; t && c < t->GetClipCount(); c++) still |= t->GetClip(c) == made;
    if (still && (!bOk || made->GetEventCount() == 0)) CStream::Destroy(made);
    else if (still) SnapshotStream(made);
  }
  return bOk;
}
