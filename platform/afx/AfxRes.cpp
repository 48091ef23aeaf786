/*
 * Looks up strings, dialog templates and bitmaps by searching modules in turn, the chosen resource
 * module first. Compiled resources come from the module list of AfxResourceModules; string
 * functions and PNG bitmaps added at run time are kept in the tables behind T() and are asked only
 * when the compiled ones give nothing.
 */
#include <map>
#include <string>
#include <vector>

#include "AfxResImpl.h"
#include "win32/Resources.h"
#include "win32/Win32Module.h"

namespace {
// The png bytes are not copied, so they must outlive the entry.
struct BitmapRes {
  HINSTANCE module;
  std::string name;   // "#123" for ids
  const void* png;
  size_t size;
};
struct Tables {
  std::vector<std::pair<HINSTANCE, AfxStringLookupFn>> strings;
  std::vector<BitmapRes> bitmaps;
  HINSTANCE resource = nullptr;
};
// Built on first use, so a module may register from a static initialiser in another source file.
Tables& T() {
  static Tables t;
  return t;
}
// Gives ids and names one key form: id 123 becomes "#123".
std::string ResName(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string((unsigned)(uintptr_t)name);
  return name ? std::string(name) : std::string();
}
}  // namespace

void AfxAddStringTable(HINSTANCE module, AfxStringLookupFn lookup) { T().strings.push_back({module, lookup}); }

std::vector<HINSTANCE> AfxResourceModules() {
  // The resource module first (when one is set), then every module with
  // compiled resources in the order they registered.
  std::vector<HINSTANCE> mods;
  if (T().resource) mods.push_back(T().resource);
  // The resource module is skipped here because it already leads the list: with B chosen and A, B,
  // C registered, the order is B, A, C.
  for (HINSTANCE m : ResGetModules())
    if (m != T().resource) mods.push_back(m);
  return mods;
}

std::string AfxLoadResString(UINT id) {
  for (HINSTANCE m : AfxResourceModules())
    if (const ResString* s = ResFindString(m, id)) return std::string(s->pszText, (size_t)s->nLength);
  // These functions are asked in the order they were added, without preference for the resource
  // module.
  auto& t = T();
  for (auto& [mod, fn] : t.strings)
    if (const char* s = fn(id)) return s;
  return {};
}

const ResDialog* AfxFindDialogResource(UINT id) {
  for (HINSTANCE m : AfxResourceModules())
    if (const ResDialog* d = ResFindDialog(m, id)) return d;
  return nullptr;
}

HINSTANCE AfxGetResourceHandle() { return T().resource; }
void AfxSetResourceHandle(HINSTANCE module) { T().resource = module; }

void AfxAddBitmapResource(HINSTANCE module, LPCSTR name, const void* png, size_t size) {
  T().bitmaps.push_back({module, ResName(name), png, size});
}

bool AfxFindBitmapResource2x(LPCSTR name, QImage* out) {
  if (!IS_INTRESOURCE(name)) return false;
  for (HINSTANCE m : AfxResourceModules())
    if (const ResImage* img = ResFindImage(m, RES_BITMAP_2X, (UINT)(uintptr_t)name)) {
      QImage q;
      // A picture that does not decode ends the search; later modules are not tried.
      if (!q.loadFromData(img->pData, (int)img->cbData, "PNG")) return false;
      // A picture of 32 by 32 pixels is then drawn as 16 by 16.
      q.setDevicePixelRatio(2.0);
      *out = q;
      return true;
    }
  return false;
}

bool AfxFindBitmapResource(LPCSTR name, QImage* out) {
  if (IS_INTRESOURCE(name))
    for (HINSTANCE m : AfxResourceModules())
      if (const ResImage* img = ResFindImage(m, RES_BITMAP, (UINT)(uintptr_t)name)) {
        QImage q;
        if (q.loadFromData(img->pData, (int)img->cbData, "PNG")) {
          *out = q;
          return true;
        }
      }
  auto& t = T();
  std::string key = ResName(name);
  // The first pass takes only bitmaps of the resource module, the second only the others. Within a
  // pass the earliest added match that decodes wins, and names compare without regard to case.
  for (int pass = 0; pass < 2; ++pass)
    for (auto& b : t.bitmaps) {
      if ((pass == 0) != (b.module == t.resource) || lstrcmpi(b.name.c_str(), key.c_str()) != 0) continue;
      QImage img;
      if (img.loadFromData((const uchar*)b.png, (int)b.size, "PNG")) {
        *out = img;
        return true;
      }
    }
  return false;
}
