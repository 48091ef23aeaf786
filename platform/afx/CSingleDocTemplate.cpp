#include "CSingleDocTemplate.h"

#include "CDocument.h"

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = GetOnlyDocument();
  bool created = false;
  if (doc) {
    // The open document is replaced: it may refuse (the user cancels saving).
    if (!doc->SaveModified()) return nullptr;
  } else {
    doc = CreateNewDocument();
    if (!doc) return nullptr;
    BOOL bAutoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;  // a failed frame must not take the document with it
    CWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = bAutoDelete;
    if (!frame) {
      RemoveDocument(doc);
      delete doc;
      return nullptr;
    }
    m_pOnlyFrame = frame;
    created = true;
  }
  if (!lpszPathName || !*lpszPathName) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      if (created) doc->OnCloseDocument();
      return nullptr;
    }
  } else {
    const BOOL bWasModified = doc->IsModified();
    doc->SetModifiedFlag(FALSE);
    if (!doc->OnOpenDocument(lpszPathName)) {
      if (created) {
        doc->OnCloseDocument();
        return nullptr;
      }
      // A document the failed open did not touch stays as it was; one it
      // emptied half way goes on as a new, untitled one.
      if (!doc->IsModified()) {
        doc->SetModifiedFlag(bWasModified);
      } else {
        SetDefaultTitle(doc);
        doc->OnNewDocument();
        doc->UpdateAllViews(nullptr);
      }
      return nullptr;
    }
    doc->SetPathName(lpszPathName);
  }
  if (created) InitialUpdateFrame(m_pOnlyFrame, doc, bMakeVisible);
  else doc->UpdateAllViews(nullptr);
  return doc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDoc) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
  pDoc->SetTitle(name);
}
