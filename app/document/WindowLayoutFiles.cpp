/*
 * Checks the names of layout and panel files and puts a layout file onto an open song.
 * ApplyLayoutFile compares the document's frames before and after the load, and closes the old
 * ones only when at least one new frame has appeared.
 */
#include "WindowLayoutFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CBaseAppView.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "ViewLayout.h"

const char kLayoutExtension[] = ".TarvelinWindowLayout";
const char kPanelExtension[] = ".TarvelinDialvane";

BOOL IsValidLayoutName(LPCSTR name) {
  if (!name || !*name) return FALSE;
  // The dot is refused too, so a name cannot bring an extension of its own: "Mix 1" passes,
  // "Mix.1" does not.
  static const char kRefused[] = "*?[]\\:/+=|.,;<>\"";
  for (const char* p = name; *p; ++p)
    if (std::strchr(kRefused, *p) || (unsigned char)*p < 0x20) return FALSE;
  return TRUE;
}

BOOL IsBareFileName(LPCSTR name) {
  if (!name || !*name || name[0] == '.') return FALSE;
  if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) return FALSE;
  for (const char* p = name; *p; ++p)
    if ((unsigned char)*p < 0x20) return FALSE;
  return TRUE;
}

BOOL ApplyLayoutFile(CTarvelinDoc* pDoc, LPCSTR path, BOOL bPanel) {
  if (!pDoc || !path) return FALSE;
  CMDIFrameWnd* main = GetMainFrameWnd();
  if (main) main->SendMessage(WM_LOCKMAINUPDATE, 1);
  // Copied before the load, because a frame missing from this list is what later counts as newly
  // opened.
  std::vector<CWnd*> old = pDoc->m_frames;
  BOOL ok = LoadWindowLayoutFile(pDoc, path);
  if (ok && !bPanel && g_bOnLoadCloseOld) {
    auto& frames = pDoc->m_frames;
    bool opened = std::any_of(frames.begin(), frames.end(),
                              [&](CWnd* f) { return std::find(old.begin(), old.end(), f) == old.end(); });
    if (opened)
      for (CWnd* f : old) {
        // A frame closing may take others with it: only those still listed go.
        if (std::find(frames.begin(), frames.end(), f) == frames.end() || !f->m_hWnd) continue;
        // The song's own window stays, as when the song's views close.
        CBaseAppView* v = CBaseAppView::FromWnd(f);
        if (!v || v->ClosesWithDocument()) f->DestroyWindow();
      }
  }
  // Reached after a failed load as well, so the lock taken above is released on both outcomes.
  if (main) main->SendMessage(WM_LOCKMAINUPDATE, 0);
  return ok;
}
