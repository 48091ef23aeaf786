/*
 * Moves the song's current time to the next event that passes the search filter. Search shows the
 * filter page first and Search Next does not; both then run GotoSearch, which looks from Now
 * onward and, if the user agrees, from the song's start up to there. g_nLastMatch carries the last
 * match from one call to the next and is shared by all documents.
 */
#include "GotoSearch.h"

#include <set>
#include <string>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CBaseDocument.h"
#include "CDocCommandHooks.h"
#include "EventFilter.h"
#include "CEvtFiltPropPage.h"
#include "CGenPropertySheet.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CWaitCursor.h"
#include "DocHints.h"
#include "EvtFiltRes.h"
#include "GotoSearchRes.h"
#include "ISongDocument.h"
#include "MacroRecord.h"
#include "ResString.h"

namespace {
// The largest LONG serves both as the open end of a search and as the mark for no match.
constexpr LONG kNoMatch = 0x7fffffff;
LONG g_nLastMatch = kNoMatch;
}  // namespace

void ForgetLastSearchMatch() { g_nLastMatch = kNoMatch; }

BOOL SearchEvents(ISongDocument* pDoc, LONG nFrom, LONG nTo, LONG* pTime) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  if (!seq) return FALSE;
  // The tracks are the track view's: its current track and the others
  // selected there.
  CSet<CTrack*> tracks;
  if (!SendToTrackViewAppView(dynamic_cast<CTarvelinDoc*>(pDoc), TRUE, &tracks)) return FALSE;
  std::set<int> numbers;
  for (int i = 0; i < tracks.GetCount(); i++) numbers.insert(tracks[i]->m_nNumber);
  return FindEventByFilter(
      seq, 1, nFrom, nTo, [&](int n) { return numbers.count(n) ? TRUE : FALSE; }, pTime);
}

BOOL GotoSearch(ISongDocument* pDoc, BOOL bNext) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  if (!seq) return FALSE;
  LONG start = seq->GetNow();
  // After a match at 960 with Now still there, the search starts at 961; with Now moved to 480 it
  // starts at 480. The limit test prevents overflow.
  if (bNext && g_nLastMatch == start && start < kNoMatch) start++;
  g_nLastMatch = start;
  LONG found = 0;
  BOOL ok;
  {
    CWaitCursor wait;
    ok = SearchEvents(pDoc, start, kNoMatch, &found);
  }
  if (!ok && start > 0 && AfxMessageBox(IDS_SEARCH_WRAP, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    {
      CWaitCursor wait;
      // The end is not included, so this covers exactly the ticks that the first search left out.
      ok = SearchEvents(pDoc, 0, start, &found);
    }
    if (!ok) AfxMessageBox(IDS_SEARCH_NONE, MB_ICONINFORMATION);
  } else if (!ok && start == 0) {
    // From the song's start there is nothing before to wrap to.
    AfxMessageBox(IDS_SEARCH_NONE, MB_ICONINFORMATION);
  }
  if (!ok) {
    g_nLastMatch = kNoMatch;
    return FALSE;
  }
  g_nLastMatch = found;
  seq->SetNow(found);
  pDoc->NotifyViews(nullptr, HINT_NOW_TIME, found);
  return TRUE;
}

BOOL RunGotoSearch(ISongDocument* pDoc) {
  if (!pDoc || !pDoc->GetSeq()) return FALSE;
  CEvtFiltPropPage page(pDoc->GetSeq(), GetEvtFiltProps(), 1);
  CString title;
  title.Format(GetCachedResString(nullptr, IDS_FILTER_TITLE), GetCachedResString(nullptr, IDS_FILTER_SEARCH));
  CGenPropertySheet sheet(title.GetString());
  sheet.AddPage(&page);
  // Cancel leaves before any macro line is recorded.
  if (sheet.DoModal() != IDOK) return FALSE;
  page.RecordFilterScript();
  MacroRecordf("(GotoSearch 1)");
  return GotoSearch(pDoc, FALSE);
}

BOOL RunGotoSearchNext(ISongDocument* pDoc) {
  MacroRecordf("(GotoSearchNext)");
  return GotoSearch(pDoc, TRUE);
}

void InstallGotoSearch() {
  CDocCommandHooks& hooks = CDocCommandHooks::Get();
  hooks.runGotoSearch = [](CTarvelinDoc* pDoc) { RunGotoSearch(pDoc); };
  hooks.runGotoSearchNext = [](CTarvelinDoc* pDoc) { RunGotoSearchNext(pDoc); };
}
