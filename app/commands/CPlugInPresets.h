// The preset list of a host of editable settings: the user presets stored
// in the registry under the object's class id (each the byte stream its
// IPersistStream saves), applied through that interface when chosen, saved
// and deleted from the list's Save and Delete buttons. For the program's own
// settings (no plug-in object) the presets live under the application key's
// "Presets". Which preset and page were chosen last is remembered per class
// id for the rest of the run.
#pragma once

#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "com/Unknwn.h"
#include "win32/Guid.h"

class CRegKey;

// Told after a preset has been applied.
class IAdviseNewPreset {
 public:
  virtual void OnNewPreset() = 0;

 protected:
  ~IAdviseNewPreset() = default;
};

class CPlugInPresets {
 public:
  enum { UserPreset = -1, MaxNameLength = 255, MaxValueName = 128, FileThreshold = 1024 };

  // pObject: the plug-in object, null for settings of the program itself.
  CPlugInPresets(CComboBox* pList, REFGUID clsid, IAdviseNewPreset* pAdvise, IPersistStream* pPersist,
                 IUnknown* pObject);

  // The entry of the class id in the table of last selections, appended
  // (both values -1) when there is none; only with a persist interface.
  void FindRemembered();
  void RememberSelection(int nPage);
  void ForgetPosition();
  // The remembered entry's values (-1: none).
  int GetRememberedPosition() const;
  int GetRememberedPage() const;

  // Fills the list with the stored presets; selects the remembered one
  // with bSelectRemembered (else nothing) and applies the selection. FALSE
  // without a persist interface or when the key cannot be opened.
  BOOL FillList(BOOL bSelectRemembered);
  // Loads the selected preset into the object; FALSE without a persist
  // interface, without a selection or when the preset cannot be read.
  BOOL Apply();
  // Saves the object's state under the list's edit text (asking before an
  // existing name is overwritten); FALSE when nothing was saved.
  BOOL Save();
  // Deletes the user preset named by the list's edit text; FALSE when
  // there is none.
  BOOL Delete();

  // The key of the class id's presets (null key when it cannot be opened).
  CRegKey* OpenKey(BOOL bCreate) const;
  static CRegKey* NewAppKey(REFGUID clsid, BOOL bCreate);
  // The registry form of a class id: braced, upper-case hexadecimal.
  static std::string ClassIdName(REFGUID clsid);
  // The file a large preset is written to.
  static std::string PresetFilePath(REFGUID clsid, const char* pszName);

  BOOL LoadFromBytes(const std::vector<BYTE>& bytes);
  BOOL LoadFromValue(CRegKey& key, const char* pszName, DWORD nSize);
  BOOL LoadFromFile(CRegKey& key, const char* pszName);

  // Empties the table of last selections (the program's start).
  static void ForgetAllSelections();

 private:
  // Adds a name (reusing an item of the same text), sets its data and
  // selects it; its position.
  int AddName(const char* pszName, DWORD_PTR nData);
  std::string EditText() const;

  CComboBox* m_pList;
  GUID m_clsid;
  IAdviseNewPreset* m_pAdvise;
  IPersistStream* m_pPersist;
  IUnknown* m_pObject;
  int m_nFactoryCount;
  BOOL m_bLoading;
  int m_nRemembered;  // index into the table; -1 none
};
