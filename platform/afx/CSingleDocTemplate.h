// The template of a single-document program: one document, one frame and
// one view for the whole run. The first New or Open makes them; every later
// New or Open reuses them, emptying the document and (for Open) reading the
// file into it. A new untitled document is named after the document name
// without a count ("Untitled" when the resource gives none).
#pragma once

#include "CDocTemplate.h"

class CSingleDocTemplate : public CDocTemplate {
 public:
  CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                     const CRuntimeClass* pViewClass)
      : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* pDoc) override;

  // The one document, null before the first New or Open.
  CDocument* GetOnlyDocument() const { return m_docList.empty() ? nullptr : m_docList.front(); }
  // The frame made with it, null before.
  CWnd* GetOnlyFrame() const { return m_pOnlyFrame; }

 protected:
  CWnd* m_pOnlyFrame = nullptr;
};
