// The mix-in of every application view (or its frame): its kind (the
// factory), its frame and view, whether it closes with its song, and its
// part of the view-layout stream (SaveLayout writes the body of its chunk,
// LoadLayout reads it back). Every live instance is in one set, oldest
// first.
#pragma once

#include <vector>

#include "CString.h"
#include "win32/Guid.h"
#include "win32/Win32Types.h"

class CBaseAppViewFactory;
class CBaseDocument;
class CFile;
class CView;
class CWnd;
struct WINDOWPLACEMENT;

// The 20-byte header of a chunk of the view-layout stream.
struct LayoutChunkHeader {
  GUID guid;
  DWORD nLength;  // bytes of the body behind the header
};
static_assert(sizeof(LayoutChunkHeader) == 20, "a file record");

class CBaseAppView {
 public:
  CBaseAppView();
  virtual ~CBaseAppView();
  CBaseAppView(const CBaseAppView&) = delete;
  CBaseAppView& operator=(const CBaseAppView&) = delete;

  virtual CBaseAppViewFactory* GetFactory() = 0;
  // The frame the view lives in; the view (a CView) itself.
  virtual CWnd* GetFrame();
  virtual CView* GetView();
  virtual BOOL ClosesWithDocument() { return TRUE; }
  virtual UINT GetViewId() = 0;
  // Replaces the document's title with the frame's.
  virtual void GetFrameTitle(CString& strTitle) {}
  virtual BOOL WantsOwnKeys() { return FALSE; }
  virtual BOOL SaveLayout(CFile* pFile) { return TRUE; }
  // source: 0 the song's own block, 1 a layout file or the view's settings.
  virtual BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) {
    return TRUE;
  }
  virtual void PrepareToSave() {}
  // The view's layout as its kind's settings ("View Data" in the registry).
  virtual void SaveViewData();
  virtual void LoadViewData();
  virtual void RegisterWithDocument(CBaseDocument* pDoc);
  virtual void UnregisterFromDocument(CBaseDocument* pDoc);

  // The application view of a window: itself, its parent or a child.
  static CBaseAppView* FromWnd(CWnd* pWnd);
  static const std::vector<CBaseAppView*>& LiveViews();
  // Closes the frames of the document's views that close with it.
  static void CloseDocumentViews(CBaseDocument* pDoc);
  // Reopens the views stored in the document's song (hints held meanwhile).
  static BOOL RestoreDocumentViews(CBaseDocument* pDoc);
  static BOOL IsClosingViews();

  // Shows the view's frame: 1 restored and active, 2 minimised and active,
  // 3 maximised, any other mode only activated.
  void ShowFrame(int nMode);
  // Applies a stored placement to the frame, kept reachable: a second view
  // of the kind at the same corner steps down and right by a frame and a
  // caption, and a caption outside the MDI client comes back inside.
  void RestorePlacement(const WINDOWPLACEMENT* pPlacement);
};

// The application view of the main window's active MDI child; null when none.
CBaseAppView* GetActiveAppView();

// The registry key of the views' settings under HKEY_CURRENT_USER (set by
// the program to its root key).
extern CString g_strViewDataKey;
