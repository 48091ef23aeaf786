#include "CKslViewFrame.h"

#include <vector>

#include "CKslDoc.h"
#include "CKslView.h"
#include "CMultiDocTemplate.h"
#include "KslRes.h"

IMPLEMENT_DYNCREATE(CKslViewFrame, CObject)

namespace {
// The template names a new frame after its document; the view's title
// (with its modified mark and the "KSL view" suffix) goes on after that.
class CKslDocTemplate : public CMultiDocTemplate {
 public:
  using CMultiDocTemplate::CMultiDocTemplate;
  void InitialUpdateFrame(CWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) override {
    CMultiDocTemplate::InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    for (CView* v : pDoc ? pDoc->GetViews() : std::vector<CView*>{})
      if (auto* view = dynamic_cast<CKslView*>(v)) view->UpdateTitle();
  }
};
CMultiDocTemplate* g_pKslTemplate = nullptr;
}

int CKslViewFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIChildWnd::OnCreate(cs) == -1) return -1;
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                             CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(IDR_KSL_VIEW_BAR))
    return -1;
  return 0;
}

BOOL CKslViewFrame::OnCommand(WPARAM w, LPARAM l) {
  // The edit view is the frame's child control: its change notice is the
  // view's own business.
  if (HIWORD(w) == EN_CHANGE) {
    if (auto* view = dynamic_cast<CKslView*>(CWnd::FromHandle((HWND)l))) {
      view->OnEditChange();
      return TRUE;
    }
  }
  return CMDIChildWnd::OnCommand(w, l);
}

CMultiDocTemplate* GetKslDocTemplate() {
  if (!g_pKslTemplate)
    g_pKslTemplate = new CKslDocTemplate(IDR_KSL_VIEW_BAR, RUNTIME_CLASS(CKslDoc), RUNTIME_CLASS(CKslViewFrame),
                                           RUNTIME_CLASS(CKslView));
  return g_pKslTemplate;
}

void DestroyKslDocTemplate() {
  if (g_pKslTemplate) g_pKslTemplate->CloseAllDocuments(TRUE);
  delete g_pKslTemplate;
  g_pKslTemplate = nullptr;
}
