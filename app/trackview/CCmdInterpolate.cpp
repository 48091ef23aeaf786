/*
 * Maps the values of selected events from one shared filter's ranges to another's. The dialog path
 * edits filter 1, then filter 2, and can go back and forth between them; the script path runs at
 * once with both filters as they stand. Body walks the events, and OnEvent tests, maps and stores
 * each one.
 */
#include "CCmdInterpolate.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "CEvent.h"
#include "CEvtFiltPropPage.h"
#include "COleVariant.h"
#include "CPresetAuditionPropertySheet.h"
#include "CStream.h"
#include "CString.h"
#include "CTrkEvtSelection.h"
#include "EditSong.h"
#include "EventFilter.h"
#include "EvtFiltRes.h"
#include "KslValue.h"
#include "MacroRecord.h"
#include "ResString.h"
#include "com/VariantArchive.h"

namespace {
// The kinds that have value ranges, whose include flags the replace filter
// takes from the search filter.
constexpr int kRangedKinds[] = {EFK_NOTE, EFK_KEYAFT, EFK_CONTROL, EFK_PATCH, EFK_CHANAFT, EFK_WHEEL, EFK_RPN, EFK_NRPN};
}  // namespace

CCmdInterpolate::CCmdInterpolate() {}

GUID CCmdInterpolate::GetPresetClassId() {
  GUID g;
  GuidFromString("{FDEA90C0-FCFC-11CF-953F-00AA00A76449}", &g);
  return g;
}

BOOL CCmdInterpolate::RunFilterStep(CTrkEvtSelection* pSel, int nFilter) {
  CString title;
  title.Format(GetCachedResString(nullptr, IDS_FILTER_TITLE),
               GetCachedResString(nullptr, nFilter == 1 ? IDS_FILTER_SEARCH : IDS_FILTER_REPLACE));
  const GUID id = GetPresetClassId();
  CPresetAuditionPropertySheet sheet(pSel->GetDoc(), &id, this, title.GetString(), nullptr, 0);
  CEvtFiltPropPage page(EditLiveSong(pSel), GetEvtFiltProps(), nFilter);
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return FALSE;
  // The filter is recorded only after OK, so a cancelled step leaves no script lines.
  page.RecordFilterScript();
  return TRUE;
}

BOOL CCmdInterpolate::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  for (;;) {
    // Cancel in the search step ends the command, with no event changed.
    if (!RunFilterStep(pSel, 1)) return FALSE;
    const EventFilter* search = GetEventFilter(1);
    EventFilter* replace = GetEventFilter(2);
    if (!search || !replace) return FALSE;
    // This is repeated on every round, because going back may have changed the search filter.
    for (int k : kRangedKinds) replace->kinds[k] = search->kinds[k];
    // Cancel in the replace step goes back to the search step.
    if (RunFilterStep(pSel, 2)) break;
  }
  // The two steps have already recorded their filters, so this line can run with them on playback.
  MacroRecordf("(EditInterpolate 1)");
  return Do(pSel);
}

KslValue* CCmdInterpolate::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int, char**, KslContext*) {
  Do(pSel);
  *pResult = KslValue::Nil();
  return pResult;
}

BOOL CCmdInterpolate::ConvertOldPreset(const void* pBlock, int nBytes, IStream* pStream) {
  constexpr int Words = (int)PresetRecordBytes / 4, BlockBytes = (int)PresetRecords * (int)PresetRecordBytes;
  if (!pBlock || nBytes < BlockBytes || !pStream) return FALSE;
  // The bytes are copied into 32-bit words because the block may not be aligned for them.
  std::vector<int32_t> block((size_t)PresetRecords * Words);
  std::memcpy(block.data(), pBlock, BlockBytes);
  CEvtFiltProps* props = GetEvtFiltProps();
  for (int i = 0; i < PresetRecords; i++) {
    // A record is five words, with the id in word 0 and the value in word 2: record 3 uses words
    // 15 and 17. An id the page does not know is skipped.
    CProperty* p = props->Find(block[(size_t)(i * Words)]);
    if (p) p->SetValue(COleVariant((long)block[(size_t)(i * Words + 2)]));
  }
  std::vector<BYTE> bytes;
  // All values are written in the page's order; those the block did not name go out with their
  // current value.
  for (int i = 0; i < props->GetCount(); i++) {
    COleVariant v;
    props->GetAt(i)->GetValue(v);
    WriteVariant(bytes, v);
  }
  ULONG written = 0;
  // A partial write counts as a failure.
  return SUCCEEDED(pStream->Write(bytes.data(), (ULONG)bytes.size(), &written)) && written == bytes.size();
}

BOOL CCmdInterpolate::Body(CTrkEvtSelection* pDupSel) { return pDupSel->ForEachEvent(this, FALSE); }

int CCmdInterpolate::OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) {
  CEvent e;
  pClip->GetEvent(e, nIndex);
  // The event is a copy, so one that fails the filter stays untouched in the clip.
  if (!EventMatchesFilter(1, e, EditLiveSong(pSel))) return FOREACH_NEXT;
  InterpolateEvent(e);
  return pClip->SetEvent(nIndex, e) ? FOREACH_NEXT : FOREACH_STOP;
}
