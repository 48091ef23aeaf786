// The static factories of an effect library. Names, menu texts and help
// files come from the library's string table, loaded into the factory's own
// buffers on each call (the buffers stay valid until the next call of the
// same kind on the same factory); the factories have no other state.
#pragma once

#include "ITarvelinPlugIn.h"

// Makes a new effect or page object with a count of 0, or null.
using PlugInCreateFn = IUnknown* (*)();

// An in-place filter's factory; its menu side is the second base, as the
// plug-in library expects.
class CPlugInFactory final : public IInPlaceFactory, public IPlugInMenuUI {
 public:
  CPlugInFactory(const CLSID& clsid, UINT nameId, UINT menuId, UINT helpId, PlugInCreateFn create)
      : m_clsid(clsid), m_nNameId(nameId), m_nMenuId(menuId), m_nHelpId(helpId), m_create(create) {}
  const CLSID* GetClassID() override { return &m_clsid; }
  const WCHAR* GetName() override;
  IUnknown* CreateInstance() override { return m_create(); }
  const char* GetMenuText() override;
  const char* GetHelpFilePath() override;
  DWORD GetHelpFileTopic() override { return 1; }

 private:
  const CLSID& m_clsid;
  UINT m_nNameId, m_nMenuId, m_nHelpId;
  PlugInCreateFn m_create;
  WCHAR m_name[128] = {};
  char m_menu[128] = {};
  char m_help[128] = {};
};

// A page's factory: its title from the string table, its dialog template
// (129 unless told) in this library. The page is made under the library's
// module state.
class CPropPageFactory final : public IPropPageFactory {
 public:
  CPropPageFactory(const CLSID& clsid, UINT nameId, PlugInCreateFn create, int dialogId = 129)
      : m_clsid(clsid), m_nNameId(nameId), m_create(create), m_nDialogId(dialogId) {}
  const CLSID* GetClassID() override { return &m_clsid; }
  const WCHAR* GetName() override;
  IUnknown* CreateInstance() override;
  HINSTANCE GetInstanceHandle() override;
  int GetDialogId() override { return m_nDialogId; }

 private:
  const CLSID& m_clsid;
  UINT m_nNameId;
  PlugInCreateFn m_create;
  int m_nDialogId;
  WCHAR m_name[128] = {};
};

// An effect object's QueryInterface over its parts: the filter part for
// IUnknown and the contract's interfaces, the parameter part for IDispatch
// and the library's parameter interface, the preset part (null: none) for
// IStaticFilterPreset. The answer carries a reference.
HRESULT PlugInQueryInterface(REFIID iid, void** out, IInPlaceFilter* filter, IDispatch* params,
                             const IID& paramsIid, IStaticFilterPreset* presets);

// An effect's ISpecifyPropertyPages answer: its one page class, in an
// array from the task allocator (E_OUTOFMEMORY when it cannot be had).
HRESULT PlugInOnePage(CAUUID* pages, const CLSID& page);

// Two small rings of string buffers, used alternately: a returned string
// stays valid until the second following load (not thread-safe; the pages
// and the preset names run on the user-interface thread).
// The entry (at most 255 bytes) in the ANSI code page, widened.
const WCHAR* LoadWideString(UINT id);
// The entry as it stands; "" when the table has none.
const char* LoadAnsiString(UINT id);

// The entry converted into a wide buffer of chars characters (cut and
// always terminated).
void LoadWideInto(UINT id, WCHAR* buffer, int chars);
