#include "CAppViewMixIn.h"

#include "AppViews.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CView.h"

CTarvelinDoc* CAppViewMixIn::GetSongDocument() {
  CView* view = GetView();
  return view ? dynamic_cast<CTarvelinDoc*>(view->GetDocument()) : nullptr;
}

BOOL CAppViewMixIn::GetAllTracks(BOOL bFlag, CSet<int>* pNumbers) {
  CSet<CTrack*> tracks;
  if (!GetSelectedTracks(TRUE, &tracks)) SendToTrackViewAppView(GetSongDocument(), TRUE, &tracks);
  if (pNumbers)
    for (int i = 0; i < tracks.GetCount(); ++i) pNumbers->Add(tracks[i]->m_nNumber);
  return TRUE;
}
