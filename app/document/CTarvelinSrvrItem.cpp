#include "CTarvelinSrvrItem.h"

#include "CTarvelinDoc.h"

CTarvelinSrvrItem::CTarvelinSrvrItem(CTarvelinDoc* pDoc) : COleServerItem(pDoc, TRUE) {}

CTarvelinDoc* CTarvelinSrvrItem::GetDocument() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }

void CTarvelinSrvrItem::Serialize(CArchive& ar) {
  // The item's data is the document's: the song file the document writes.
  if (CTarvelinDoc* doc = GetDocument()) doc->Serialize(ar);
}

BOOL CTarvelinSrvrItem::OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) {
  if (nDrawAspect != DVASPECT_CONTENT) return FALSE;
  rSize = CSize(3000, 3000);
  return TRUE;
}
