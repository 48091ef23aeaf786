/*
 * Creates documents, frames and views from their runtime classes and keeps the list of documents
 * that belong to a template. The link has two sides, m_docList and the document's m_pDocTemplate,
 * which AddDocument and RemoveDocument change together. CreateNewFrame gathers the classes in a
 * context and hands it to the installed loader, or builds a plain window and view itself.
 * InitialUpdateFrame comes after that, since it works on views that already exist.
 */
#include "CDocTemplate.h"

#include <algorithm>

#include "AfxRes.h"
#include "CDocument.h"
#include "CFrameWnd.h"

namespace {
// One loader serves all templates. As a function static it is constructed on first use, so it can
// be set even during static initialisation.
CDocTemplate::FrameLoader& Loader() {
  static CDocTemplate::FrameLoader loader;
  return loader;
}
}  // namespace

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass), m_nIDResource(nIDResource) {
  m_strDocStrings = AfxLoadResString(nIDResource).c_str();
}

CDocTemplate::~CDocTemplate() {
  // Documents may outlive the template, so their back pointers are cleared; otherwise a later
  // AddDocument would call into a destroyed object.
  for (CDocument* d : m_docList) d->m_pDocTemplate = nullptr;
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  std::string all = (LPCSTR)m_strDocStrings;
  size_t from = 0;
  // Steps over one newline per index. For "Main\nDraw\nDraw1", index 1 starts at 5 and yields
  // "Draw"; index 3 finds too few newlines and returns FALSE. A string that is present but empty
  // still returns TRUE.
  for (int i = 0; i < (int)index; ++i) {
    size_t nl = all.find('\n', from);
    if (nl == std::string::npos) {
      rString = "";
      return FALSE;
    }
    from = nl + 1;
  }
  size_t nl = all.find('\n', from);
  rString = all.substr(from, nl == std::string::npos ? std::string::npos : nl - from).c_str();
  return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
  // Leaving the old template first keeps a document in one list, and listed once even when it is
  // added to the same template again.
  if (pDoc->m_pDocTemplate) pDoc->m_pDocTemplate->RemoveDocument(pDoc);
  m_docList.push_back(pDoc);
  pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
  if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  CObject* obj = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
  auto* doc = dynamic_cast<CDocument*>(obj);
  if (!doc) {
    delete obj;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

void CDocTemplate::SetFrameLoader(FrameLoader loader) { Loader() = std::move(loader); }

CView* CDocTemplate::CreateView(CWnd* pParent, CCreateContext* pContext, UINT nID) {
  if (!pContext || !pContext->m_pNewViewClass) return nullptr;
  CObject* obj = pContext->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CView*>(obj);
  if (!view) {
    delete obj;
    return nullptr;
  }
  CRect r;
  pParent->GetClientRect(&r);
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, pParent, nID, pContext)) {
    delete view;
    return nullptr;
  }
  return view;
}

CWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CWnd* pOther) {
  CCreateContext ctx;
  ctx.m_pCurrentFrame = pOther;
  ctx.m_pCurrentDoc = pDoc;
  ctx.m_pNewViewClass = m_pViewClass;
  ctx.m_pNewDocTemplate = this;
  CObject* obj = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
  auto* frame = dynamic_cast<CWnd*>(obj);
  if (!frame) {
    delete obj;
    return nullptr;
  }
  ctx.m_pCurrentFrame = frame;
  BOOL ok;
  if (Loader()) {
    ok = Loader()(frame, m_nIDResource, &ctx);
  } else {
    CString title;
    GetDocString(title, docName);
    // The window must exist before the view, which takes its size from the frame's client area.
    ok = frame->CreateEx(0, nullptr, title, WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480), nullptr, 0) &&
         CreateView(frame, &ctx) != nullptr;
  }
  if (!ok) {
    // A frame with a window deletes itself as it goes (frames do).
    if (frame->m_hWnd) frame->DestroyWindow();
    else delete frame;
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  if (!pFrame) return;
  std::vector<CView*> views = pDoc ? pDoc->GetViews() : std::vector<CView*>{};
  // A document can have views in several frames; those in other frames are left alone.
  for (CView* v : views)
    if (v->GetParentFrame() == pFrame) v->OnInitialUpdate();
  auto* frame = dynamic_cast<CFrameWnd*>(pFrame);
  if (frame && frame->GetActiveDocument()) frame->OnUpdateFrameTitle(TRUE);
  else if (pDoc) pFrame->SetWindowText(pDoc->GetTitle());
  if (bMakeVisible) pFrame->ShowWindow(SW_SHOW);
}

BOOL CDocTemplate::SaveAllModified() {
  // SaveModified may change m_docList, so the loop walks a copy and looks each pointer up in the
  // live list before using it.
  std::vector<CDocument*> docs = m_docList;
  for (CDocument* d : docs)
    if (std::find(m_docList.begin(), m_docList.end(), d) != m_docList.end() && !d->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Closing one may close others (or none): take the first until none is left.
  while (!m_docList.empty()) {
    CDocument* d = m_docList.front();
    d->OnCloseDocument();
    // A document still at the front after its close call is unlisted here, so that the loop always
    // ends.
    if (!m_docList.empty() && m_docList.front() == d) RemoveDocument(d);
  }
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  for (CDocument* d : m_docList)
    if (d->GetPathName() == lpszPathName) {
      rpDocMatch = d;
      return yesAlreadyOpen;
    }
  CString ext;
  GetDocString(ext, filterExt);
  std::string path = lpszPathName ? lpszPathName : "";
  size_t dot = path.rfind('.');
  // The extension is compared with its dot and without regard to case: "plan.DRW" matches a
  // filterExt of ".drw".
  if (!ext.IsEmpty() && dot != std::string::npos && lstrcmpi(path.c_str() + dot, ext) == 0) return yesAttemptNative;
  return yesAttemptForeign;
}
