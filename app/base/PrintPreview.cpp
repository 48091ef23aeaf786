/*
 * Moves the view under the MDI client for the preview's setup and back again afterwards.
 */
#include "PrintPreview.h"

#include "AfxMsgBox.h"
#include "CMDIFrameWnd.h"
#include "CPreviewView.h"
#include "CView.h"
#include "CWinApp.h"
#include "PrintPreviewRes.h"

static_assert(ID_PREVIEW_CLOSE == AFX_ID_PREVIEW_CLOSE && ID_PREVIEW_NEXT == AFX_ID_PREVIEW_NEXT &&
                  ID_PREVIEW_PREV == AFX_ID_PREVIEW_PREV && ID_PREVIEW_PRINT == AFX_ID_PREVIEW_PRINT,
              "the bar's buttons are the ones the preview answers");

namespace {
constexpr UINT kCommandFailed = 61705;
}

BOOL RunPrintPreview(CView* pView, UINT nBar) {
  if (!pView) return FALSE;
  CWinApp* app = AfxGetApp();
  auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
  CWnd* client = main ? main->GetClientWindow() : nullptr;
  // The parent is noted before the move, since afterwards GetParent would give the client.
  CWnd* home = pView->GetParent();
  if (client) pView->SetParent(client);
  const BOOL ok = pView->DoPrintPreview(nBar ? nBar : IDD_PREVIEW_BAR, pView);
  // Done before the result is looked at, so the view returns to its frame even when the preview
  // failed.
  if (client) pView->SetParent(home);
  if (!ok) AfxMessageBox(kCommandFailed, MB_ICONEXCLAMATION);
  return ok;
}
