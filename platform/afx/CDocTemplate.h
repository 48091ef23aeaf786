// A document template: the kind of document, frame and view that a file or
// File New makes, with the document strings of its resource ("\n" between
// them: window title, document name, new-file name, filter name, filter
// extension, registry type id, registry type name). It owns no documents;
// it lists the live ones (each document joins and leaves it).
#pragma once

#include <functional>
#include <vector>

#include "CString.h"
#include "CView.h"

class CDocument;

class CDocTemplate : public CCmdTarget {
 public:
  enum DocStringIndex { windowTitle = 0, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative,
                    yesAlreadyOpen };

  CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
               const CRuntimeClass* pViewClass);
  ~CDocTemplate() override;

  UINT GetResourceID() const { return m_nIDResource; }
  virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

  const std::vector<CDocument*>& GetDocuments() const { return m_docList; }
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);

  // A new document of the template's class (joined to it), or null.
  virtual CDocument* CreateNewDocument();
  // A frame with the template's view on the document (pOther: a frame to
  // copy from, may be null); null when it could not be made.
  virtual CWnd* CreateNewFrame(CDocument* pDoc, CWnd* pOther);
  // Tells the frame's views their first update, captions the frame and
  // shows it.
  virtual void InitialUpdateFrame(CWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  // Opens the file (or, for null, a new untitled document) in a new frame.
  virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* pDoc) = 0;
  // Asks every document to save; FALSE when one was cancelled.
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  // Whether the path is of this template's kind, or already open.
  virtual Confidence MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch);

  // Makes the frame's window with its view from the context: a frame class
  // installs how (the MDI child frame loads its resources); without one the
  // frame is a plain top-level window holding the view.
  using FrameLoader = std::function<BOOL(CWnd* pFrame, UINT nIDResource, CCreateContext* pContext)>;
  static void SetFrameLoader(FrameLoader loader);
  // The view of the context as a child of the parent (the frame's pane).
  static CView* CreateView(CWnd* pParent, CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;

 protected:
  UINT m_nIDResource;
  CString m_strDocStrings;
  std::vector<CDocument*> m_docList;
};
