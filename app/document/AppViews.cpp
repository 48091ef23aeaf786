#include "AppViews.h"

#include <climits>

#include "CAppView.h"
#include "CAudioMetersView.h"
#include "CChildFrame.h"
#include "CEffectsView.h"
#include "CMultiDocTemplate.h"
#include "DocRes.h"
#include "CBaseAppView.h"
#include "CDocTemplate.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CRegKey.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "CView.h"
#include "CWinApp.h"
#include "SongCmdRes.h"
#include "TarvelinRes.h"
#include "ViewLayout.h"
#include "WindowLayoutFiles.h"
#include "win32/Win32Sync.h"

namespace {
CBaseAppViewFactory::Registry g_registry;
AppViewKindsFn g_pfnViewKinds = nullptr;
CString g_strLastOpenedPath;
constexpr char kLayoutKey[] = "Window Layouts";

CBaseAppViewFactory* FactoryOf(int nViewId) {
  CBaseAppViewFactory::Registry* reg = CBaseAppViewFactory::GetRegistry();
  if (!reg) return nullptr;
  auto it = reg->find((UINT)nViewId);
  return it == reg->end() ? nullptr : it->second;
}

// The main window's drawing held while views open and close, so the user
// sees the end state only.
class CMainWindowUpdateLock {
 public:
  CMainWindowUpdateLock() : m_pMain(GetMainFrameWnd()) {
    if (m_pMain) m_pMain->SendMessage(WM_LOCKMAINUPDATE, 1);
  }
  ~CMainWindowUpdateLock() {
    if (m_pMain && m_pMain->m_hWnd) m_pMain->SendMessage(WM_LOCKMAINUPDATE, 0);
  }
  CMainWindowUpdateLock(const CMainWindowUpdateLock&) = delete;
  CMainWindowUpdateLock& operator=(const CMainWindowUpdateLock&) = delete;

 private:
  CMDIFrameWnd* m_pMain;
};
}  // namespace

void RegisterAppViewFactories(CBaseAppViewFactory::Registry* pRegistry) {
  // Each kind of view enters its factory by the id of its menu entry (the
  // track view by the template's own id), as the kind comes to exist.
  if (g_pfnViewKinds && pRegistry) g_pfnViewKinds(pRegistry);
}

void SetAppViewKinds(AppViewKindsFn fn) { g_pfnViewKinds = fn; }

BOOL InitAppViewFactories() {
  g_registry.clear();
  RegisterAppViewFactories(&g_registry);
  return CBaseAppViewFactory::InitAll(&g_registry);
}

BOOL ExitAppViewFactories() {
  BOOL ok = CBaseAppViewFactory::ExitAll();
  if (CBaseAppViewFactory::GetRegistry() == &g_registry) CBaseAppViewFactory::InitAll(nullptr);
  return ok;
}

BOOL LoadWindowLayoutOptions() {
  CRegKey key(kLayoutKey, FALSE, REGHIVE_CURRENT_USER);
  g_bLoadFromWrkFiles = (int)key.GetDword("LoadFromWrkFiles", 1) > 0;
  g_bOnLoadCloseOld = (int)key.GetDword("OnLoadCloseOld", 1) > 0;
  return TRUE;
}

void SaveWindowLayoutOptions() {
  CRegKey key(kLayoutKey, TRUE, REGHIVE_CURRENT_USER);
  key.SetDword("LoadFromWrkFiles", g_bLoadFromWrkFiles ? 1 : 0);
  key.SetDword("OnLoadCloseOld", g_bOnLoadCloseOld ? 1 : 0);
}

BOOL HasViewOfKind(CTarvelinDoc* pDoc, int nViewId) {
  CBaseAppViewFactory* f = FactoryOf(nViewId);
  return f && pDoc && f->OnePerDocument() && f->FindView(pDoc) != nullptr;
}

BOOL HasViewFactory(int nViewId) { return FactoryOf(nViewId) != nullptr; }

BOOL OpenViewOfKind(CTarvelinDoc* pDoc, int nViewId) {
  CBaseAppViewFactory* f = FactoryOf(nViewId);
  if (!f || !pDoc) return FALSE;
  int mode = IsActiveChildMaximized() ? 3 : 1;
  CMainWindowUpdateLock lock;
  BOOL existed = HasViewOfKind(pDoc, nViewId);
  CBaseAppView* v = f->OpenView(pDoc);
  if (v && !existed) {
    // A new view starts with the settings of the latest one of its kind.
    if (CBaseAppView* other = f->FindOtherView(v)) other->SaveViewData();
    v->LoadViewData();
    v->ShowFrame(mode);
  }
  return TRUE;
}

BOOL OpenOrActivateViewClass(CDocument* pDoc, const CRuntimeClass* pViewClass, CDocTemplate* pTemplate,
                             BOOL bActivateExisting) {
  if (!pDoc || !pTemplate) return FALSE;
  if (bActivateExisting)
    for (CView* view : pDoc->GetViews()) {
      if (!view->IsKindOf(pViewClass)) continue;
      for (CWnd* p = view->GetParent(); p; p = p->GetParent())
        if (auto* child = dynamic_cast<CMDIChildWnd*>(p)) {
          ActivateMdiChild(child);
          break;
        }
      return TRUE;
    }
  CWnd* frame = pTemplate->CreateNewFrame(pDoc, nullptr);
  if (!frame) return FALSE;
  pTemplate->InitialUpdateFrame(frame, pDoc, TRUE);
  return TRUE;
}

BOOL LoadLayoutFileForDoc(CTarvelinDoc* pDoc, LPCSTR lpszPath, BOOL bKeepViews) {
  return ApplyLayoutFile(pDoc, lpszPath, bKeepViews);
}

BOOL LoadChosenLayout(CTarvelinDoc* pDoc, const CString& strName, int nKind) {
  CString name = strName;
  if (!pDoc || !ValidateLayoutName(name)) return FALSE;
  CAppShell* app = CAppShell::Get();
  if (!app) return FALSE;
  BOOL panel = nKind != LAYOUT_KIND_WINDOWS;
  const CUserPath& folder = panel ? app->m_pathPanels : app->m_pathLayouts;
  char path[MAX_PATH];
  // A path that would not fit is refused whole: a cut one names another file.
  if (!folder.MakePath(path, name, panel ? kPanelExtension : kLayoutExtension)) return FALSE;
  SetLastOpenedPath(panel ? (LPCSTR)name : "");
  return LoadLayoutFileForDoc(pDoc, path, panel);
}

BOOL ValidateLayoutName(CString& strName) {
  strName.Trim();
  return IsValidLayoutName(strName);
}

const CString& GetLastOpenedPath() { return g_strLastOpenedPath; }
void SetLastOpenedPath(LPCSTR lpszName) { g_strLastOpenedPath = lpszName ? lpszName : ""; }

CAppViewMixIn* FindTrackViewAppView(CTarvelinDoc* pDoc) {
  if (!pDoc) return nullptr;
  // The track view is the song's window of the template's own id; the
  // application view may be the view itself or a window around it up to
  // its frame (the track view's frame is its own application view).
  for (CView* view : pDoc->GetViews())
    for (CWnd* w = view; w; w = w->GetParent()) {
      if (auto* app = dynamic_cast<CAppViewMixIn*>(w)) {
        if (app->GetViewId() == ID_VIEW_PLAIN) return app;
        break;
      }
      if (dynamic_cast<CMDIChildWnd*>(w)) break;
    }
  return nullptr;
}

BOOL SendToTrackViewAppView(CTarvelinDoc* pDoc, BOOL bFlag, CSet<CTrack*>* pTracks) {
  CAppViewMixIn* v = FindTrackViewAppView(pDoc);
  return v && v->GetSelectedTracks(bFlag, pTracks);
}

void ActivateMdiChild(CMDIChildWnd* pChild) {
  if (!pChild) return;
  if (CWnd* client = pChild->GetParent()) client->SendMessage(WM_MDIACTIVATE, (WPARAM)pChild->m_hWnd, 0);
}

CWnd* GetThreadMainWnd() {
  CWinApp* app = AfxGetApp();
  if (!app || app->m_nThreadID != GetCurrentThreadId()) return nullptr;
  return app->m_pMainWnd;
}

void InstallViewCommands(CTarvelinDoc* pDoc) {
  static const UINT kViewCommands[] = {ID_VIEW_EVENTLIST, ID_VIEW_AUDIO,   ID_VIEW_PIANOROLL, ID_VIEW_CONSOLE,
                                       ID_VIEW_MARKERS,   ID_VIEW_STAFF,   ID_VIEW_LYRICS,    ID_VIEW_PANEL,
                                       ID_VIEW_MIXBRIDGE, ID_VIEW_TEMPO,   ID_VIEW_METERKEY,  ID_VIEW_SYSX,
                                       ID_VIEW_BIGTIME,   ID_VIEW_VIDEO,   ID_VIEW_NO_FACTORY};
  for (UINT id : kViewCommands) {
    pDoc->OnCommandId(id, [pDoc, id] { OpenViewOfKind(pDoc, (int)id); });
    // A kind of view that is not built yet has no factory: its item is disabled.
    pDoc->OnUpdateCommandUI(id, [id](CCmdUI* ui) { ui->Enable(HasViewFactory((int)id)); });
  }
  // Templates of the song's document strings, made on first use and kept
  // for the program's life.
  pDoc->OnCommandId(ID_VIEW_AUDIO_METERS, [pDoc] {
    static CDocTemplate* meters = new CMultiDocTemplate(IDR_SONGTYPE, RUNTIME_CLASS(CTarvelinDoc),
                                                        RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CAudioMetersView));
    OpenOrActivateViewClass(pDoc, RUNTIME_CLASS(CAudioMetersView), meters, TRUE);
  });
  pDoc->OnCommandId(ID_VIEW_EFFECTS, [pDoc] {
    static CDocTemplate* effects = new CMultiDocTemplate(IDR_SONGTYPE, RUNTIME_CLASS(CTarvelinDoc),
                                                         RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CEffectsView));
    OpenOrActivateViewClass(pDoc, RUNTIME_CLASS(CEffectsView), effects, TRUE);
  });
}
