// A document: data with a path, a title, a modified flag and the views that
// show it, and the class library's file flow. Open reads the file through a
// loading archive (Serialize); Save writes a new file beside the target
// through a storing archive and renames it over the target only when the
// whole document was written, so a failed save leaves the old file as it
// was. Closing asks to save a modified document (Save, Don't Save, Cancel).
#pragma once

#include <exception>
#include <vector>

#include "AfxFrame.h"
#include "CArchive.h"
#include "CCmdTarget.h"
#include "CString.h"

class CDocTemplate;
class CView;
class CWnd;

// ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_MRU_FILE1: AfxFrame.h.
constexpr UINT ID_FILE_SAVE_AS = 57604;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  // Sets the title and the captions of the document's frames.
  virtual void SetTitle(LPCSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // Takes the path (the title becomes its file name) and, with bAddToMRU,
  // puts it at the head of the recent-file list.
  virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  // Views, in the order they joined.
  const std::vector<CView*>& GetViews() const { return m_viewList; }
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  virtual void OnChangedViewList();
  // Calls OnUpdate of every view but the sender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
  // The frame of each view, each once, in view order.
  std::vector<CWnd*> GetFrames() const;

  // The file flow.
  virtual void Serialize(CArchive& ar) {}
  virtual void DeleteContents() {}
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
  virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
  virtual void OnCloseDocument();
  // Asks where to save when lpszPathName is null or empty; bReplace makes
  // the saved path the document's. FALSE when cancelled or failed.
  virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();
  // The save prompt: TRUE when the document may be closed.
  virtual BOOL SaveModified();
  // Whether closing the frame may go on: a frame that is not the document's
  // last needs no prompt.
  virtual BOOL CanCloseFrame(CWnd* pFrame);
  // Shows why an open or a save failed (the exception's own message, else
  // the default string).
  virtual void ReportSaveLoadException(LPCSTR lpszPathName, std::exception_ptr e, BOOL bSaving, LPCSTR lpszDefault);
  virtual void PreCloseFrame(CWnd* pFrame) {}

  // Commands: File Close, Save, Save As.
  void OnFileClose();
  void OnFileSave() { DoFileSave(); }
  void OnFileSaveAs() { DoSave(nullptr); }

  BOOL m_bAutoDelete = TRUE;  // OnCloseDocument deletes the object
  BOOL m_bEmbedded = FALSE;

 protected:
  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  BOOL m_bModified = FALSE;
  std::vector<CView*> m_viewList;
  friend class CDocTemplate;
};

// The texts of the file flow.
#define AFX_IDP_FAILED_TO_OPEN_DOC "Failed to open document."
#define AFX_IDP_FAILED_TO_SAVE_DOC "Failed to save document."
