// The template of a multiple-document program: every open document has its
// own frames; a new untitled document is named after the document name with
// a count ("Song1", "Song2" ...).
#pragma once

#include "CDocTemplate.h"

class CMultiDocTemplate : public CDocTemplate {
 public:
  CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                    const CRuntimeClass* pViewClass)
      : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* pDoc) override;

 protected:
  UINT m_nUntitledCount = 0;
};
