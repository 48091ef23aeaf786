/*
 * Lists the registered drivers and turns the chosen line back into a class id. OnInitDialog fills
 * the list from the registry subkeys, and DoDataExchange uses the selected line number as a subkey
 * index, so lines and subkeys must keep the same order.
 */
#include "CMixbridgeDriverDlg.h"

#include <string>

#include "MixbridgeRes.h"
#include "com/ObjBase.h"
#include "win32/CodePage.h"
#include "win32/Win32Registry.h"

namespace {
constexpr const char* kDriversKey = "Mixbridge";

// The subkey name at the index; FALSE past the end or on a failure.
BOOL SubkeyAt(DWORD index, std::string* out) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, kDriversKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  char name[129] = {};
  const BOOL ok = RegEnumKey(key, index, name, sizeof name) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (ok) *out = name;
  return ok;
}
}  // namespace

CMixbridgeDriverDlg::CMixbridgeDriverDlg() : CDialog(IDD_MIXBRIDGE_DRIVER) {}

BOOL CMixbridgeDriverDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_clsid = CLSID{};
  DWORD count = 0;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, kDriversKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    if (RegQueryInfoKey(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr) != ERROR_SUCCESS)
      count = 0;
    RegCloseKey(key);
  }
  for (DWORD i = 0; i < count; ++i) {
    std::string name;
    CLSID clsid;
    LPOLESTR type = nullptr;
    if (!SubkeyAt(i, &name) || FAILED(CLSIDFromString(name.c_str(), &clsid)) ||
        FAILED(OleRegGetUserType(clsid, USERCLASSTYPE_FULL, &type)))
      break;
    char text[129] = {};
    WideCharToMultiByte(CP_ACP, 0, type, -1, text, 128, nullptr, nullptr);
    CoTaskMemFree(type);
    m_list.AddString(text);
  }
  m_list.SetCurSel(0);
  return TRUE;
}

void CMixbridgeDriverDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_MIXBRIDGE_DRIVER_LIST, m_list);
  if (!dx->m_bSaveAndValidate) return;
  const int sel = m_list.GetCurSel();
  std::string name;
  CLSID clsid;
  // With no selection or an unreadable subkey, m_clsid keeps the zero value set in OnInitDialog.
  if (sel >= 0 && SubkeyAt((DWORD)sel, &name) && SUCCEEDED(CLSIDFromString(name.c_str(), &clsid))) m_clsid = clsid;
}
