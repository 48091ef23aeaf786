// Property pages as objects of their own: a page made by class id shows
// itself in a window it is given, edits the objects it is handed and applies
// its changes when told; the frame that hosts it is its site.
#pragma once

#include "ObjBase.h"

struct MSG;
typedef struct HWND__* HWND;
typedef DWORD LCID;

struct PROPPAGEINFO {
  ULONG cb;
  LPOLESTR pszTitle;      // task memory (CoTaskMemFree), as the other strings
  SIZE size;              // pixels
  LPOLESTR pszDocString;
  LPOLESTR pszHelpFile;
  DWORD dwHelpContext;
};

constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1, PROPPAGESTATUS_VALIDATE = 0x2, PROPPAGESTATUS_CLEAN = 0x4;

extern const IID IID_IPropertyPageSite;   // {B196B28C-BAB4-101A-B69C-00AA00341D07}
extern const IID IID_IPropertyPage;       // {B196B28D-BAB4-101A-B69C-00AA00341D07}

class IPropertyPageSite : public IUnknown {
public:
  STDMETHOD(OnStatusChange)(DWORD flags) = 0;
  STDMETHOD(GetLocaleID)(LCID* locale) = 0;
  STDMETHOD(GetPageContainer)(IUnknown** container) = 0;
  STDMETHOD(TranslateAccelerator)(MSG* msg) = 0;
};

class IPropertyPage : public IUnknown {
public:
  STDMETHOD(SetPageSite)(IPropertyPageSite* site) = 0;
  // The page makes its window as a child of parent, in rect.
  STDMETHOD(Activate)(HWND parent, LPCRECT rect, BOOL modal) = 0;
  STDMETHOD(Deactivate)() = 0;
  STDMETHOD(GetPageInfo)(PROPPAGEINFO* info) = 0;
  STDMETHOD(SetObjects)(ULONG count, IUnknown** objects) = 0;
  STDMETHOD(Show)(UINT show) = 0;
  STDMETHOD(Move)(LPCRECT rect) = 0;
  // S_OK when changed since the last Apply, else S_FALSE.
  STDMETHOD(IsPageDirty)() = 0;
  STDMETHOD(Apply)() = 0;
  STDMETHOD(Help)(LPCOLESTR helpDir) = 0;
  STDMETHOD(TranslateAccelerator)(MSG* msg) = 0;
};
