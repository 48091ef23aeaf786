// The song document's server item: its data is the song as a song file, its
// size 3000 x 3000 HIMETRIC units, and it draws nothing.
#pragma once

#include "COleServerItem.h"

class CTarvelinDoc;

class CTarvelinSrvrItem : public COleServerItem {
 public:
  explicit CTarvelinSrvrItem(CTarvelinDoc* pDoc);
  CTarvelinDoc* GetDocument() const;
  void Serialize(CArchive& ar) override;
  BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) override;
  BOOL OnDraw(CDC* pDC, CSize& rSize) override { return TRUE; }
};
