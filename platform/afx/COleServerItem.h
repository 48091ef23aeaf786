// The least of an embedding server's item: the document it stands for, its
// data through an archive, its size and its picture. Embedding in other
// programs has no peer on the Linux desktop, so nothing links an item to a
// container; the program's own code uses it to hand a document's data.
#pragma once

#include "CArchive.h"
#include "CDC.h"
#include "CObject.h"
#include "CRect.h"

class CDocument;

enum DVASPECT { DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8 };

class COleServerItem : public CObject {
 public:
  COleServerItem(CDocument* pDoc, BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete), m_pDocument(pDoc) {}
  CDocument* GetDocument() const { return m_pDocument; }
  virtual void Serialize(CArchive& ar) {}
  // The size in HIMETRIC units; FALSE for an aspect the item has none of.
  virtual BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) { return FALSE; }
  virtual BOOL OnDraw(CDC* pDC, CSize& rSize) { return FALSE; }

  BOOL m_bAutoDelete;

 protected:
  CDocument* m_pDocument;
};
