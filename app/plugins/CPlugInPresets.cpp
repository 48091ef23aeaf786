/*
 * Fills a combo box with an object's presets and moves their state between the object and the
 * registry through memory blocks and streams. Each list item carries its kind as item data, a
 * factory index from 0 up or UserPreset, and Apply and Delete branch on it. FillList lists both
 * kinds and ends in Apply, which reads a user preset from a binary value or, when the value is a
 * string, from the file it names; Save writes the same two forms. Last selections sit in one
 * static table shared by the instances, each holding an index that FindRemembered must set first.
 */
#include "CPlugInPresets.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CRegKey.h"
#include "EditCmdRes.h"
#include "IMfxEventFilter.h"
#include "com/HGlobalStream.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "dshow/StaticFilterPreset.h"
#include "win32/CodePage.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Settings.h"

namespace {

// The table of last selections: one entry per class id, for the whole run.
struct Remembered {
  GUID clsid;
  int nPosition;  // in the sorted list; -1 none
  int nPage;      // -1 none
};
std::vector<Remembered>& Table() {
  static std::vector<Remembered> table;
  return table;
}

// The preset folder's and the file's canonical forms; "" when the path does
// not resolve.
std::string Canonical(const std::string& path) {
  // The error_code overload keeps a missing path from throwing; callers take the empty result as a
  // refusal.
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::canonical(path, ec);
  return ec ? std::string() : p.string();
}

// Writes beside the target and renames, so a failed write leaves no
// half-written preset in place of a good one.
BOOL WriteWholeFile(const std::string& path, const std::vector<BYTE>& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) return FALSE;
  // The temporary file is in the target's own folder, so the rename stays within one file system
  // and replaces the old preset in one step.
  const std::string tmp = path + ".new";
  {
    // The inner block closes the stream before the rename below.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return FALSE;
    f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    // Buffered bytes reach the file only here, so a full disk shows up in the check that follows
    // and not after the rename.
    f.flush();
    if (!f) {
      std::remove(tmp.c_str());
      return FALSE;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) std::remove(tmp.c_str());
  return !ec;
}

}  // namespace

CPlugInPresets::CPlugInPresets(CComboBox* pList, REFGUID clsid, IAdviseNewPreset* pAdvise, IPersistStream* pPersist,
                               IUnknown* pObject)
    : m_pList(pList),
      m_clsid(clsid),
      m_pAdvise(pAdvise),
      m_pPersist(pPersist),
      m_pObject(pObject),
      m_nFactoryCount(0),
      m_bLoading(FALSE),
      m_nRemembered(-1) {}

// Instances keep indexes into this table, so it must be emptied before any of them has called
// FindRemembered.
void CPlugInPresets::ForgetAllSelections() { Table().clear(); }

// Keeps an index and not a pointer, because a later push_back for another class id may move the
// entries. Two hosts of the same class id share one entry.
void CPlugInPresets::FindRemembered() {
  if (!m_pPersist) return;
  auto& t = Table();
  for (size_t i = 0; i < t.size(); i++)
    if (t[i].clsid == m_clsid) {
      m_nRemembered = (int)i;
      return;
    }
  t.push_back({m_clsid, -1, -1});
  m_nRemembered = (int)t.size() - 1;
}

void CPlugInPresets::RememberSelection(int nPage) {
  // A page of -1 is ignored, so a host without a current page does not wipe the page remembered
  // earlier.
  if (m_nRemembered >= 0 && nPage != -1) Table()[(size_t)m_nRemembered].nPage = nPage;
}

void CPlugInPresets::ForgetPosition() {
  if (m_nRemembered >= 0) Table()[(size_t)m_nRemembered].nPosition = -1;
}

int CPlugInPresets::GetRememberedPosition() const {
  return m_nRemembered >= 0 ? Table()[(size_t)m_nRemembered].nPosition : -1;
}

int CPlugInPresets::GetRememberedPage() const {
  return m_nRemembered >= 0 ? Table()[(size_t)m_nRemembered].nPage : -1;
}

std::string CPlugInPresets::ClassIdName(REFGUID clsid) {
  char sz[64];
  StringFromGUID2(clsid, sz, sizeof sz);
  return sz;
}

// The three New...Key methods return a heap object that the caller must delete. It comes back even
// when the key could not be opened, hence the IsOpen checks after each OpenKey.
CRegKey* CPlugInPresets::NewAudioKey(REFGUID clsid, BOOL bCreate) {
  const std::string sub = "SOFTWARE\\Tarvelin Music Software\\ActiveMovie\\Presets\\" + ClassIdName(clsid);
  return new CRegKey(sub.c_str(), bCreate, HKEY_CURRENT_USER);
}

CRegKey* CPlugInPresets::NewMidiKey(REFGUID clsid, BOOL bCreate) {
  const std::string sub = "Software\\Tarvelin Music Software\\MIDI Filters\\Presets\\" + ClassIdName(clsid);
  return new CRegKey(sub.c_str(), bCreate, HKEY_CURRENT_USER);
}

CRegKey* CPlugInPresets::NewAppKey(REFGUID clsid, BOOL bCreate) {
  const std::string sub = "Presets\\" + ClassIdName(clsid);
  return new CRegKey(sub.c_str(), bCreate, REGHIVE_CURRENT_USER);
}

// The kind is found by asking the object for an interface; the reference gained is dropped at
// once, since only the answer matters. The audio interface is asked for first, so an object
// offering both uses the audio key.
CRegKey* CPlugInPresets::OpenKey(BOOL bCreate) const {
  if (!m_pObject) return NewAppKey(m_clsid, bCreate);
  void* p = nullptr;
  if (SUCCEEDED(m_pObject->QueryInterface(IID_IBaseFilter, &p)) && p) {
    static_cast<IUnknown*>(p)->Release();
    return NewAudioKey(m_clsid, bCreate);
  }
  p = nullptr;
  if (SUCCEEDED(m_pObject->QueryInterface(IID_IMfxEventFilter, &p)) && p) {
    static_cast<IUnknown*>(p)->Release();
    return NewMidiKey(m_clsid, bCreate);
  }
  return nullptr;  // an object of neither kind has no user presets
}

IStaticFilterPreset* CPlugInPresets::FactoryPresets() const {
  void* p = nullptr;
  if (!m_pObject || FAILED(m_pObject->QueryInterface(IID_IStaticFilterPreset, &p))) return nullptr;
  return static_cast<IStaticFilterPreset*>(p);
}

std::string CPlugInPresets::PresetsFolder() { return FmGetSettingsDir() + "/Presets"; }

std::string CPlugInPresets::SafeFileName(const std::string& name) {
  std::string out = name;
  // The cast to unsigned char keeps bytes from 0x80 up, which a signed char would make negative
  // and so less than 0x20. "a/b" becomes "a_b".
  for (char& c : out)
    if (c == '/' || c == '\\' || (unsigned char)c < 0x20 || c == 0x7F) c = '_';
  // ".." becomes "__", while ".a" keeps its dot because it holds another character.
  if (out.find_first_not_of('.') == std::string::npos)
    for (char& c : out) c = '_';
  return out;
}

BOOL CPlugInPresets::IsPresetFile(const std::string& path) {
  const std::string folder = Canonical(PresetsFolder()), file = Canonical(path);
  // The slash is part of the comparison, so with the folder "/s/Presets" the file "/s/Presets/x"
  // passes and "/s/Presets2/x" does not. Both paths are canonical by now, so no ".." or link is
  // left in them.
  if (folder.empty() || file.empty() || file.compare(0, folder.size() + 1, folder + "/") != 0) return FALSE;
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) ? TRUE : FALSE;
}

std::string CPlugInPresets::PresetFilePath(REFGUID clsid, const char* pszName) {
  return PresetsFolder() + "/" + ClassIdName(clsid) + "/" + SafeFileName(pszName);
}

std::string CPlugInPresets::EditText() const {
  CString s;
  m_pList->GetWindowText(s);
  std::string text = s.GetString();
  if (text.size() > MaxNameLength) text.resize(MaxNameLength);
  return text;
}

int CPlugInPresets::AddName(const char* pszName, DWORD_PTR nData) {
  // An item with the same text is reused and its data overwritten. FillList adds user presets
  // last, so one named like a factory preset takes over that item and Apply loads the user's
  // version.
  int at = m_pList->FindStringExact(-1, pszName);
  if (at < 0) at = m_pList->AddString(pszName);
  if (at < 0) return -1;
  m_pList->SetItemData(at, nData);
  m_pList->SetCurSel(at);
  return at;
}

BOOL CPlugInPresets::FillList(BOOL bSelectRemembered) {
  if (!m_pPersist) return FALSE;
  m_nFactoryCount = 0;
  if (IStaticFilterPreset* factory = FactoryPresets()) {
    for (int i = 0; i < MaxFactoryPresets; i++) {
      WCHAR wide[256] = {};
      char name[256];
      // The first index without a name ends the factory list; MaxFactoryPresets bounds the loop
      // for an object that never fails.
      if (FAILED(factory->GetName(i, wide, 256))) break;
      wide[255] = 0;
      if (WideCharToMultiByte(CP_ACP, 0, wide, -1, name, sizeof name, nullptr, nullptr) == 0) break;
      // The item data is the object's own index, not the list position, which may differ once
      // names are sorted or merged.
      AddName(name, (DWORD_PTR)i);
      m_nFactoryCount++;
    }
    factory->Release();
  }
  // Without a key of user presets the factory presets are still listed,
  // and the selection is the remembered one (or none) all the same.
  std::unique_ptr<CRegKey> key(OpenKey(FALSE));
  const BOOL bKey = key && key->IsOpen();
  for (DWORD i = 0; bKey; i++) {
    char name[MaxValueName + 1];
    DWORD cch = sizeof name;
    DWORD type = 0;
    if (RegEnumValue(key->GetHKey(), i, name, &cch, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) break;
    // A key's default value has an empty name and is not a preset.
    if (name[0]) AddName(name, (DWORD_PTR)(LONG_PTR)UserPreset);
  }
  const int pos = GetRememberedPosition();
  // AddName selected each item in turn, so the selection is set anew. With -1 nothing is selected
  // and the Apply below returns without touching the object.
  m_pList->SetCurSel(bSelectRemembered && pos >= 0 ? pos : -1);
  Apply();
  return bKey;
}

BOOL CPlugInPresets::LoadFromHGlobal(HGLOBAL hBlock) {
  if (!m_pPersist || !hBlock) return FALSE;
  IStream* stream = nullptr;
  // FALSE leaves the block alive when the stream is released; the callers free it themselves.
  if (FAILED(CreateStreamOnHGlobal(hBlock, FALSE, &stream))) return FALSE;
  // While the flag is set, OnEdited ignores the changes that loading itself causes on the pages,
  // so they do not forget the position.
  m_bLoading = TRUE;
  const HRESULT hr = m_pPersist->Load(stream);
  m_bLoading = FALSE;
  stream->Release();
  return SUCCEEDED(hr);
}

BOOL CPlugInPresets::LoadFromValue(CRegKey& key, const char* pszName, DWORD nSize) {
  if (nSize == 0) return FALSE;
  HGLOBAL h = GlobalAlloc(GHND, nSize);
  if (!h) return FALSE;
  DWORD got = nSize, type = 0;
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  const LONG r = p ? RegQueryValueEx(key.GetHKey(), pszName, nullptr, &type, p, &got) : ERROR_NOT_ENOUGH_MEMORY;
  GlobalUnlock(h);
  // The size was asked for in an earlier call; if the value has since shrunk, the counts differ
  // and the partly filled block is not loaded.
  const BOOL bOk = r == ERROR_SUCCESS && got == nSize && LoadFromHGlobal(h);
  GlobalFree(h);
  return bOk;
}

BOOL CPlugInPresets::LoadFromFile(CRegKey& key, const char* pszName) {
  std::string path;
  key.GetStringCS(pszName, "", path);
  // Only a file of the presets folder is read, and only up to the cap: a
  // value that names anything else loads nothing.
  if (path.empty() || !IsPresetFile(path)) return FALSE;
  // Opening at the end makes tellg give the size, which is checked before any memory is allocated.
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) return FALSE;
  const std::streamoff size = f.tellg();
  if (size <= 0 || (unsigned long long)size > MaxPresetFile) return FALSE;
  f.seekg(0);
  HGLOBAL h = GlobalAlloc(GHND, (SIZE_T)size);
  if (!h) return FALSE;
  char* p = static_cast<char*>(GlobalLock(h));
  const BOOL bRead = p && f.read(p, size) && f.gcount() == size;
  GlobalUnlock(h);
  const BOOL bOk = bRead && LoadFromHGlobal(h);
  GlobalFree(h);
  return bOk;
}

BOOL CPlugInPresets::Apply() {
  if (!m_pPersist) return FALSE;
  const int sel = m_pList->GetCurSel();
  if (sel < 0) return FALSE;
  const LONG_PTR data = (LONG_PTR)m_pList->GetItemData(sel);
  BOOL bOk = FALSE;
  // Factory items hold 0 or more and UserPreset is -1, so this one comparison tells the kinds
  // apart.
  if (data != UserPreset) {
    // A factory preset: the object applies its own.
    IStaticFilterPreset* factory = FactoryPresets();
    if (!factory) return FALSE;
    bOk = SUCCEEDED(factory->Apply((int)data));
    factory->Release();
  } else {
    std::unique_ptr<CRegKey> key(OpenKey(FALSE));
    if (!key || !key->IsOpen()) return FALSE;
    CString name;
    m_pList->GetLBText(sel, name);
    DWORD type = 0, size = 0;
    // With no buffer the call gives just the type and size, which decide between file and value
    // and how much to allocate.
    if (RegQueryValueEx(key->GetHKey(), name.GetString(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return FALSE;
    bOk = type == REG_SZ ? LoadFromFile(*key, name.GetString()) : LoadFromValue(*key, name.GetString(), size);
  }
  if (!bOk) return FALSE;
  if (m_pAdvise) m_pAdvise->OnNewPreset();
  // Stored after OnNewPreset, so a ForgetPosition set off by that call does not undo it.
  if (m_nRemembered >= 0) Table()[(size_t)m_nRemembered].nPosition = m_pList->GetCurSel();
  return TRUE;
}

BOOL CPlugInPresets::Save() {
  if (!m_pPersist) return FALSE;
  const std::string name = EditText();
  if (name.empty()) return FALSE;
  // The search covers factory names too, so saving under one of them also asks first.
  if (m_pList->FindStringExact(-1, name.c_str()) >= 0 &&
      AfxMessageBox(IDS_PRESET_OVERWRITE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return FALSE;
  std::unique_ptr<CRegKey> key(OpenKey(TRUE));
  if (!key || !key->IsOpen()) return FALSE;
  IStream* stream = nullptr;
  // The stream allocates its own block and frees it on Release, so the bytes are copied out before
  // that.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return FALSE;
  const HRESULT hr = m_pPersist->Save(stream, TRUE);
  std::vector<BYTE> bytes;
  HGLOBAL h = nullptr;
  if (SUCCEEDED(hr) && SUCCEEDED(GetHGlobalFromStream(stream, &h)) && GlobalSize(h) > 0) {
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    if (p) bytes.assign(p, p + GlobalSize(h));
    GlobalUnlock(h);
  }
  stream->Release();
  if (FAILED(hr) || bytes.empty()) return FALSE;
  // 1023 bytes go into the value itself; 1024 go to a file, and the value then holds its path as a
  // string, the type Apply looks for.
  if (bytes.size() < FileThreshold) {
    if (key->SetBinary(name.c_str(), bytes.data(), (DWORD)bytes.size()) != ERROR_SUCCESS) return FALSE;
  } else {
    const std::string path = PresetFilePath(m_clsid, name.c_str());
    if (!WriteWholeFile(path, bytes)) return FALSE;
    key->SetString(name.c_str(), path.c_str());
  }
  const int at = AddName(name.c_str(), (DWORD_PTR)(LONG_PTR)UserPreset);
  if (m_nRemembered >= 0) Table()[(size_t)m_nRemembered].nPosition = at;
  return TRUE;
}

BOOL CPlugInPresets::Delete() {
  if (!m_pPersist) return FALSE;
  const std::string name = EditText();
  const int at = name.empty() ? -1 : m_pList->FindStringExact(-1, name.c_str());
  if (at < 0) return FALSE;
  if ((LONG_PTR)m_pList->GetItemData(at) != UserPreset) {
    MessageBeep(0);  // a factory preset stays
    return FALSE;
  }
  // The item's own text is fetched before the item goes: the search ignores case, so the typed
  // text may differ from the stored name.
  CString stored;
  m_pList->GetLBText(at, stored);
  m_pList->DeleteString((UINT)at);
  m_pList->SetCurSel(-1);
  m_pList->SetWindowText("");
  std::unique_ptr<CRegKey> key(OpenKey(TRUE));
  if (key && key->IsOpen()) {
    DWORD type = 0, size = 0;
    // The file goes before the value, because the value is the only record of its path.
    if (RegQueryValueEx(key->GetHKey(), stored.GetString(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
      std::string path;
      key->GetStringCS(stored.GetString(), "", path);
      // A value naming a file outside the presets folder loses only itself.
      if (!path.empty() && IsPresetFile(path)) std::remove(path.c_str());
    }
    RegDeleteValue(key->GetHKey(), stored.GetString());
  }
  // Removing an item shifts the positions after it, so a remembered one could now point at another
  // preset.
  ForgetPosition();
  return TRUE;
}
