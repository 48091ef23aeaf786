/*
 * Gives the copy options their starting values and keeps one remembered set, whose linked-clips
 * choice is read from the current user's registry when Remembered() first builds it.
 */
#include "CCmdCopyProps.h"

#include <string>
#include "CTarvelinDocTemplate.h"
#include "win32/Win32Registry.h"

CCmdCopyProps::CCmdCopyProps() : m_bEvents(TRUE), m_bTempos(TRUE), m_bMeterKeys(TRUE), m_bMarkers(TRUE), m_bSplitAudio(FALSE), m_bLinkedClips(ReadLinkedClipsSetting()) {}

BOOL CCmdCopyProps::ReadLinkedClipsSetting() {
  HKEY key = nullptr;
  std::string path = std::string(kTarvelinRootKey) + "\\DragDrop";
  if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  DWORD value = 0, type = 0, cb = sizeof value;
  // A value that is not a DWORD counts as off, even if its bytes could be read.
  if (RegQueryValueEx(key, "LinkedClipsWhenPossible", nullptr, &type, (LPBYTE)&value, &cb) != ERROR_SUCCESS ||
      type != REG_DWORD)
    value = 0;
  RegCloseKey(key);
  return value != 0;
}

CCmdCopyProps& CCmdCopyProps::Remembered() {
  static CCmdCopyProps s_props;
  return s_props;
}
