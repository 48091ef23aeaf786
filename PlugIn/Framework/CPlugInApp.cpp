/*
 * Registers a library's factories when it attaches, filters before pages, stopping at the first
 * failure.
 */
#include "CPlugInApp.h"

#include "CActiveMovieManager.h"
#include "PlugInModule.h"

BOOL CPlugInApp::AddFactories(std::initializer_list<IInPlaceFactory*> filters,
                              std::initializer_list<IPropPageFactory*> pages) {
  for (IInPlaceFactory* f : filters)
    if (FAILED(CActiveMovieManager::AddFactory(f))) return FALSE;
  for (IPropPageFactory* p : pages)
    if (FAILED(CActiveMovieManager::AddFactory(p))) return FALSE;
  return CWinApp::InitInstance();
}

// The frame's attach for a framework library: its application object's
// InitInstance.
BOOL PlugInLibraryAttach(HINSTANCE instance) {
  // A module without an application object fails the attach, just as a FALSE from InitInstance
  // does.
  CWinApp* app = AfxGetModuleApp(instance);
  return app && app->InitInstance();
}
