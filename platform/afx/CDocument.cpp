/*
 * Keeps a document together with its views and its file. Views join and leave through one list,
 * and the frames are worked out from that list whenever they are needed. Open and save run
 * Serialize over an archive, while the save commands and the save prompt all come down to DoSave.
 * The auto-delete flag links views and lifetime: while it is set, the last view leaving closes the
 * document, and closing deletes the object, so nothing may touch the document after such a call.
 */
#include "CDocument.h"

#include <algorithm>

#include "AfxMsgBox.h"
#include "CAtomicFile.h"
#include "CDocTemplate.h"
#include "CFileDialog.h"
#include "CFrameWnd.h"
#include "CRecentFileList.h"
#include "CView.h"

IMPLEMENT_DYNAMIC(CDocument, CObject)

namespace {
// Takes what follows the last '/': "/home/a/b.txt" gives "b.txt", a path without a slash comes
// back whole, and one ending in a slash gives an empty name.
std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

CDocument::CDocument() {
  OnCommandId(ID_FILE_CLOSE, [this] { OnFileClose(); });
  OnCommandId(ID_FILE_SAVE, [this] { OnFileSave(); });
  OnCommandId(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
}

CDocument::~CDocument() {
  // Views still open lose their document (their objects are their windows').
  for (CView* v : m_viewList) v->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle) {
  m_strTitle = lpszTitle ? lpszTitle : "";
  for (CWnd* f : GetFrames()) {
    if (!f->m_hWnd) continue;
    auto* frame = dynamic_cast<CFrameWnd*>(f);
    // GetFrames can yield a view that has no frame, so the cast may fail and the caption is then
    // set directly. A frame reads the title back through GetTitle, which is why m_strTitle is
    // stored before the loop.
    if (frame && frame->GetActiveDocument()) frame->OnUpdateFrameTitle(TRUE);
    else f->SetWindowText(m_strTitle);
  }
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
  m_strPathName = lpszPathName ? lpszPathName : "";
  SetTitle(FileNameOf((LPCSTR)m_strPathName).c_str());
  if (bAddToMRU && !m_strPathName.IsEmpty())
    if (CRecentFileList* list = AfxGetRecentFileList()) list->Add(m_strPathName);
}

void CDocument::AddView(CView* pView) {
  if (std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
  m_viewList.push_back(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
  if (it == m_viewList.end()) return;
  m_viewList.erase(it);
  pView->m_pDocument = nullptr;
  // This may delete the document when the list is now empty, so it has to stay the last statement.
  OnChangedViewList();
}

void CDocument::OnChangedViewList() {
  // A document whose last view went closes with it.
  if (m_viewList.empty() && m_bAutoDelete) OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  // A view may leave while another is told: tell each that is still there.
  std::vector<CView*> views = m_viewList;
  for (CView* v : views)
    if (v != pSender && std::find(m_viewList.begin(), m_viewList.end(), v) != m_viewList.end())
      v->OnUpdate(pSender, lHint, pHint);
}

std::vector<CWnd*> CDocument::GetFrames() const {
  std::vector<CWnd*> frames;
  for (CView* v : m_viewList) {
    // A view outside any frame stands for itself. Two views in one frame give a single entry, at
    // the place of the first.
    CWnd* f = v->GetParentFrame() ? v->GetParentFrame() : v;
    if (std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
  }
  return frames;
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName = "";
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
  CFile file;
  CFileException fe;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    ReportSaveLoadException(lpszPathName, std::make_exception_ptr(fe), FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  // The old contents go only once the file is open, so a path that cannot be opened leaves the
  // document as it was.
  DeleteContents();
  SetModifiedFlag(TRUE);  // dirty while the contents are half there
  try {
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
  } catch (...) {
    ReportSaveLoadException(lpszPathName, std::current_exception(), FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    DeleteContents();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName) {
  CAtomicFile file;
  CFileException fe;
  if (!file.Open(lpszPathName, CFile::modeReadWrite, &fe)) {
    ReportSaveLoadException(lpszPathName, std::make_exception_ptr(fe), TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::store);
    ar.m_pDocument = this;
    Serialize(ar);
    // Closing writes out what the archive still buffers. It must come before Commit, so that a
    // failure here reaches the handler while the target is still untouched.
    ar.Close();
    file.Commit();
  } catch (...) {
    file.Abort();  // the target stays as it was
    ReportSaveLoadException(lpszPathName, std::current_exception(), TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Rethrows the exception to sort it by type. A CFileException with a message of its own replaces
// the default text; any other exception, or a null one, keeps it. An empty text shows no box.
void CDocument::ReportSaveLoadException(LPCSTR, std::exception_ptr e, BOOL, LPCSTR lpszDefault) {
  std::string text = lpszDefault ? lpszDefault : "";
  try {
    if (e) std::rethrow_exception(e);
  } catch (const CFileException& fe) {
    char buf[512];
    if (fe.GetErrorMessage(buf, sizeof buf)) text = buf;
  } catch (...) {
  }
  if (!text.empty()) AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument() {
  BOOL bAutoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // the last view leaving must not delete us midway
  // Destroying one frame may destroy others: walk a copy, skip the gone.
  for (CWnd* f : GetFrames()) {
    // The frames are worked out anew on each round, because views may have left with the frame
    // destroyed before.
    std::vector<CWnd*> now = GetFrames();
    if (std::find(now.begin(), now.end(), f) == now.end()) continue;
    PreCloseFrame(f);
    if (f->m_hWnd) f->DestroyWindow();
  }
  m_bAutoDelete = bAutoDelete;
  DeleteContents();
  // Callers such as OnFileClose must return without using a member after this.
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
  std::string path = lpszPathName ? lpszPathName : "";
  if (path.empty()) {
    CString ext, filter, typeName;
    if (m_pDocTemplate) {
      m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
      m_pDocTemplate->GetDocString(filter, CDocTemplate::filterName);
    }
    std::string proposed = m_strPathName.IsEmpty() ? std::string((LPCSTR)m_strTitle) : std::string((LPCSTR)m_strPathName);
    // The dialog gets the extension without its dot: ".txt" becomes "txt".
    std::string defExt = ext.IsEmpty() ? "" : std::string((LPCSTR)ext + (ext[0] == '.' ? 1 : 0));
    std::string filt;
    // Here the extension keeps its dot: the name "Text" with ".txt" gives "Text|*.txt|All Files
    // (*.*)|*|". Without both strings the dialog runs unfiltered.
    if (!filter.IsEmpty() && !ext.IsEmpty()) filt = std::string((LPCSTR)filter) + "|*" + (LPCSTR)ext + "|All Files (*.*)|*|";
    CFileDialog dlg(FALSE, defExt.c_str(), proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    filt.empty() ? nullptr : filt.c_str());
    dlg.m_ofn.lpstrTitle = "Save As";
    if (dlg.DoModal() != IDOK) return FALSE;
    path = dlg.GetPathName();
  }
  if (!OnSaveDocument(path.c_str())) return FALSE;
  // The path is taken over only after the write succeeded, so a failed Save As leaves the document
  // tied to its former file.
  if (bReplace) SetPathName(path.c_str());
  return TRUE;
}

BOOL CDocument::DoFileSave() {
  return DoSave(m_strPathName.IsEmpty() ? nullptr : (LPCSTR)m_strPathName);
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  std::string name = m_strPathName.IsEmpty() ? std::string((LPCSTR)m_strTitle) : FileNameOf((LPCSTR)m_strPathName);
  std::string prompt = "Save changes to " + name + "?";
  switch (AfxMessageBox(prompt.c_str(), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return FALSE;
    // A Yes followed by a cancelled Save As, or by a failed write, returns FALSE and so stops the
    // closing as Cancel does.
    case IDYES: return DoFileSave();
    default: return TRUE;
  }
}

BOOL CDocument::CanCloseFrame(CWnd* pFrame) {
  for (CWnd* f : GetFrames())
    if (f != pFrame) return TRUE;
  return SaveModified();
}

void CDocument::OnFileClose() {
  // The question has to come first, because OnCloseDocument discards the contents without asking.
  if (!SaveModified()) return;
  OnCloseDocument();
}
