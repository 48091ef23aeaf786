// One object per kind of view, named by a GUID: it knows the kind's frame
// and view classes and opens views of the kind on a song. The program's
// registry of factories is a map from view id to factory, in view-id order.
#pragma once

#include <map>

#include "CObject.h"
#include "win32/Guid.h"
#include "win32/Win32Types.h"

class CBaseAppView;
class CBaseDocument;
class CWnd;

class CBaseAppViewFactory {
 public:
  CBaseAppViewFactory() = default;
  virtual ~CBaseAppViewFactory() = default;
  CBaseAppViewFactory(const CBaseAppViewFactory&) = delete;
  CBaseAppViewFactory& operator=(const CBaseAppViewFactory&) = delete;

  virtual void GetGUID(GUID* pGuid) = 0;
  virtual const CRuntimeClass* GetFrameClass() = 0;
  virtual const CRuntimeClass* GetViewClass() = 0;
  virtual UINT GetIconId() { return 0; }
  virtual UINT GetHelpId() { return 0; }
  virtual BOOL OnePerDocument() { return TRUE; }
  virtual BOOL AcceptsChunk(const GUID* pGuid, DWORD nLength);
  // Modes: 0 the song's block, 1 the song's block with reopening views off,
  // 2 a layout file.
  virtual BOOL MayOpen(int nMode) { return nMode != 1; }
  virtual BOOL Init() { return TRUE; }
  virtual BOOL AfterInit() { return TRUE; }
  virtual BOOL Exit() { return TRUE; }

  // A view of the kind on the document: the one it has when the kind keeps
  // one per document (activated), else a new one; null when none was made.
  virtual CBaseAppView* OpenView(CBaseDocument* pDoc);
  CBaseAppView* ActivateView(CWnd* pWnd);
  // Another live view of this kind than the one given; null when none.
  CBaseAppView* FindOtherView(CBaseAppView* pView);
  CBaseAppView* FindView(CBaseDocument* pDoc) const;

  using Registry = std::map<UINT, CBaseAppViewFactory*>;
  static BOOL InitAll(Registry* pRegistry);
  static BOOL AfterInitAll();
  static BOOL ExitAll();
  static Registry* GetRegistry();

 private:
  std::map<CBaseDocument*, CBaseAppView*> m_views;
  friend class CBaseAppView;
};
