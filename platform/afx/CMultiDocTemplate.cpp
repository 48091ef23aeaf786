/*
 * Opens a document in a frame of its own: document first, then frame, then content, and the views'
 * first update only once the content is there. An empty or null path means a new untitled
 * document.
 */
#include "CMultiDocTemplate.h"

#include <string>

#include "CDocument.h"

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  BOOL bAutoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;  // a failed frame must not take the document with it
  CWnd* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = bAutoDelete;
  if (!frame) {
    delete doc;
    return nullptr;
  }
  if (!lpszPathName || !*lpszPathName) {
    SetDefaultTitle(doc);
    if (!bMakeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      // The frame exists by now, so the document is closed through its own routine rather than
      // deleted as above.
      doc->OnCloseDocument();
      return nullptr;
    }
    // Counted only on success, so a failed attempt leaves its number for the next.
    ++m_nUntitledCount;
  } else {
    if (!doc->OnOpenDocument(lpszPathName)) {
      doc->OnCloseDocument();
      return nullptr;
    }
    doc->SetPathName(lpszPathName);
  }
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDoc) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
  pDoc->SetTitle((std::string((LPCSTR)name) + std::to_string(m_nUntitledCount + 1)).c_str());
}
