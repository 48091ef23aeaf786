// The program's kinds of view by view id (the command id of each view's
// menu entry; the track view's own id has none), opening a view of a kind
// on a song, the document's view commands, window-layout files and the
// window-layout settings.
#pragma once

#include "CBaseAppViewFactory.h"
#include "CSet.h"
#include "CString.h"

class CAppView;
class CAppViewMixIn;
class CDocTemplate;
class CDocument;
class CMDIChildWnd;
class CTarvelinDoc;
class CTrack;
class CWnd;
struct CRuntimeClass;

// View ids of the document's view commands.
constexpr UINT ID_VIEW_AUDIO = 32802, ID_VIEW_PANEL = 32877, ID_VIEW_MIXBRIDGE = 32880, ID_VIEW_NO_FACTORY = 33260;
// Views of no factory: each has a song template of its own.
constexpr UINT ID_VIEW_AUDIO_METERS = 32887, ID_VIEW_EFFECTS = 32890;
// The kinds the window-layouts dialog chooses.
constexpr int LAYOUT_KIND_WINDOWS = 1, LAYOUT_KIND_PANEL = 2;

// Enters the program's factories into the registry (by view id).
void RegisterAppViewFactories(CBaseAppViewFactory::Registry* pRegistry);
// The kinds whose rooms stand above the document (the views' folders): the
// shell hands over the function that enters them, before the registry fills.
using AppViewKindsFn = void (*)(CBaseAppViewFactory::Registry* pRegistry);
void SetAppViewKinds(AppViewKindsFn fn);
// Fills the registry and initialises every factory; FALSE ends the start-up.
BOOL InitAppViewFactories();
BOOL ExitAppViewFactories();
// Reads "LoadFromWrkFiles" and "OnLoadCloseOld" under "Window Layouts"
// (each on unless set to 0); always TRUE.
BOOL LoadWindowLayoutOptions();
void SaveWindowLayoutOptions();

// Whether a kind of view is built: its factory is in the registry.
BOOL HasViewFactory(int nViewId);
// Opens a view of the kind on the song, or brings its one view forward; a
// new view starts with the settings of the latest view of its kind and opens
// maximised when the active window is. FALSE when no factory has the id.
BOOL OpenViewOfKind(CTarvelinDoc* pDoc, int nViewId);
// TRUE when the kind keeps one view per song and the song has it.
BOOL HasViewOfKind(CTarvelinDoc* pDoc, int nViewId);
// A view of a class with a template of its own: the song's first view of
// that class comes forward (bActivateExisting), else a new frame opens.
BOOL OpenOrActivateViewClass(CDocument* pDoc, const CRuntimeClass* pViewClass, CDocTemplate* pTemplate,
                             BOOL bActivateExisting);

// Reads a layout or panel file into the song (ApplyLayoutFile): the song's
// views give way to the file's when "OnLoadCloseOld" is on and bKeepViews
// is FALSE.
BOOL LoadLayoutFileForDoc(CTarvelinDoc* pDoc, LPCSTR lpszPath, BOOL bKeepViews);
// What the window-layouts dialog chose: a layout (kind 1) of the layouts
// folder or a panel (kind 2) of the panels folder, by name. A panel never
// closes the song's views. FALSE when the name is not valid, the path would
// be too long or the file does not load.
BOOL LoadChosenLayout(CTarvelinDoc* pDoc, const CString& strName, int nKind);
// Trims the name in place; TRUE when what is left is a layout name (not
// empty, none of *?[]\:/+=|".,;<>).
BOOL ValidateLayoutName(CString& strName);
// The name of the panel file last opened (empty after a window layout).
const CString& GetLastOpenedPath();
void SetLastOpenedPath(LPCSTR lpszName);

// The application view of the song's track view; null when it has none.
CAppViewMixIn* FindTrackViewAppView(CTarvelinDoc* pDoc);
// The tracks selected in the song's track view; FALSE when it has none.
BOOL SendToTrackViewAppView(CTarvelinDoc* pDoc, BOOL bFlag, CSet<CTrack*>* pTracks);

void ActivateMdiChild(CMDIChildWnd* pChild);
// The main window of the calling thread's application; null elsewhere.
CWnd* GetThreadMainWnd();

// The document's commands that open views.
void InstallViewCommands(CTarvelinDoc* pDoc);
