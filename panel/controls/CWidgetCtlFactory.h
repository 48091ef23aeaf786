// The factory of one widget kind, and the registry of all eight by kind
// index: how a widget chunk finds its kind by GUID, how the design palette
// lists the kinds and how new widgets are made.
#pragma once

#include <map>

#include "AfxGdi.h"
#include "CString.h"
#include "CSharedBitmap.h"
#include "win32/Guid.h"

class CPanel;
class CWidget;
class CWidgetCtl;

class CWidgetCtlFactory {
 public:
  CWidgetCtlFactory() = default;
  CWidgetCtlFactory(const CWidgetCtlFactory&) = delete;
  CWidgetCtlFactory& operator=(const CWidgetCtlFactory&) = delete;

  virtual ~CWidgetCtlFactory() = default;
  virtual GUID* GetGUID(GUID* guid) = 0;
  virtual CWidgetCtl* Create(CWidget* pOwner) = 0;
  virtual CString GetName() = 0;
  virtual HBITMAP GetToolImage(BOOL bVariant) = 0;
  virtual UINT GetCommandId() = 0;
  virtual CString GetPrompt() = 0;
  virtual void GetDefaultSize(int* w, int* h) = 0;
  virtual BOOL IsKind(const GUID* guid) { return FALSE; }
  virtual BOOL Initialize() { return TRUE; }
  virtual BOOL LoadDefaultBitmaps() { return TRUE; }
  virtual BOOL FreeDefaultBitmaps() { return TRUE; }

  // The registry. The factories themselves are the kinds' static objects;
  // the registry never deletes them.
  static BOOL RegisterFactories();
  static BOOL LoadAllDefaultBitmaps();
  static BOOL FreeAllDefaultBitmaps();
  static int GetFactoryCount();
  static CWidgetCtlFactory* GetFactoryOfKind(int kind);
  static int GetKindIndex(const CWidgetCtlFactory* factory);
  static CWidgetCtlFactory* FindByGUID(const GUID& guid);
  // GetKindIndex of the kind with the GUID; -1 when none has it.
  static int FindKindIndexByGUID(const GUID& guid);
  // A new widget of the kind (a cluster for kind 0) with its control, put
  // into the parent; null when the kind is not registered.
  static CWidget* CreateControl(int kind, CPanel* pPanel, CWidget* pParent);

  // The kinds note the default images they hold, so that their keys are
  // never written into a stream (CWidgetCtl::IsCustomBitmapKey).
  static void NoteDefaultBitmap(const CSharedBitmap& bitmap);
  static void ForgetDefaultBitmaps();
  static BOOL IsDefaultBitmapKey(DWORD key);

 private:
  static std::map<int, CWidgetCtlFactory*>& Registry();
};

// The static factory of a kind index (0..7); the widget kinds define it.
CWidgetCtlFactory* WidgetKindFactory(int kind);
