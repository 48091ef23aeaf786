// The preset list of a host of editable settings: the factory presets an
// audio plug-in offers itself (IStaticFilterPreset) and the user presets
// stored in the registry under the object's class id (each the byte stream
// its IPersistStream saves), applied when chosen, saved and deleted from the
// list's Save and Delete buttons. Audio plug-ins keep their user presets
// under the filters' key, MIDI plug-ins under the MIDI filters' key, the
// program's own settings (no object) under the application key's "Presets".
// A preset of 1024 bytes or more is a file in the settings folder's
// "Presets/{class id}/"; a value naming a file elsewhere is never read and
// never deleted. Which preset and page were chosen last is remembered per
// class id for the rest of the run.
#pragma once

#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "com/Unknwn.h"
#include "win32/Guid.h"
#include "win32/Win32Global.h"

class CRegKey;
class IStaticFilterPreset;

// Told after a preset has been applied.
class IAdviseNewPreset {
 public:
  virtual void OnNewPreset() = 0;

 protected:
  ~IAdviseNewPreset() = default;
};

class CPlugInPresets {
 public:
  enum { UserPreset = -1, MaxNameLength = 255, MaxValueName = 128, FileThreshold = 1024, MaxFactoryPresets = 1024 };
  // The largest preset file that is read (bytes).
  static constexpr unsigned long long MaxPresetFile = 16ull << 20;

  // pObject: the plug-in object, null for settings of the program itself.
  CPlugInPresets(CComboBox* pList, REFGUID clsid, IAdviseNewPreset* pAdvise, IPersistStream* pPersist,
                 IUnknown* pObject);

  // The entry of the class id in the table of last selections, appended
  // (both values -1) when there is none; only with a persist interface.
  void FindRemembered();
  void RememberSelection(int nPage);
  void ForgetPosition();
  // A page of the host reports a change: unless a preset is being loaded,
  // the remembered preset no longer describes the settings.
  void OnEdited() {
    if (!m_bLoading) ForgetPosition();
  }
  BOOL IsLoading() const { return m_bLoading; }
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

  // The key of the class id's presets by the kind of object: an audio
  // plug-in (IBaseFilter), a MIDI plug-in (IMfxEventFilter), none (the
  // program's); null for an object of neither kind.
  CRegKey* OpenKey(BOOL bCreate) const;
  static CRegKey* NewAudioKey(REFGUID clsid, BOOL bCreate);
  static CRegKey* NewMidiKey(REFGUID clsid, BOOL bCreate);
  static CRegKey* NewAppKey(REFGUID clsid, BOOL bCreate);
  int GetFactoryCount() const { return m_nFactoryCount; }
  // The registry form of a class id: braced, upper-case hexadecimal.
  static std::string ClassIdName(REFGUID clsid);
  // The file a large preset is written to: the name made safe as a file
  // name (SafeFileName) in the class id's folder of the presets folder.
  static std::string PresetFilePath(REFGUID clsid, const char* pszName);
  // The presets folder of the settings folder.
  static std::string PresetsFolder();
  // A preset's name as a file name: separators and control characters
  // become '_', and a name of dots only ("." or "..") too.
  static std::string SafeFileName(const std::string& name);
  // Whether a stored path may be read or deleted: it resolves (links
  // followed) to a regular file inside the presets folder.
  static BOOL IsPresetFile(const std::string& path);

  // Loads a global memory block's bytes into the object (the block stays
  // the caller's).
  BOOL LoadFromHGlobal(HGLOBAL hBlock);
  BOOL LoadFromValue(CRegKey& key, const char* pszName, DWORD nSize);
  BOOL LoadFromFile(CRegKey& key, const char* pszName);

  // Empties the table of last selections (the program's start).
  static void ForgetAllSelections();

 private:
  // Adds a name (reusing an item of the same text), sets its data and
  // selects it; its position.
  int AddName(const char* pszName, DWORD_PTR nData);
  std::string EditText() const;
  // The object's factory presets, when it offers any (a reference; null).
  IStaticFilterPreset* FactoryPresets() const;

  CComboBox* m_pList;
  GUID m_clsid;
  IAdviseNewPreset* m_pAdvise;
  IPersistStream* m_pPersist;
  IUnknown* m_pObject;
  int m_nFactoryCount;
  BOOL m_bLoading;
  int m_nRemembered;  // index into the table; -1 none
};
