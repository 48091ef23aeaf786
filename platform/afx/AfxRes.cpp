#include <map>
#include <string>
#include <vector>

#include "AfxResImpl.h"

namespace {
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
Tables& T() {
  static Tables t;
  return t;
}
std::string ResName(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string((unsigned)(uintptr_t)name);
  return name ? std::string(name) : std::string();
}
}  // namespace

void AfxAddStringTable(HINSTANCE module, AfxStringLookupFn lookup) { T().strings.push_back({module, lookup}); }

std::string AfxLoadResString(UINT id) {
  auto& t = T();
  for (int pass = 0; pass < 2; ++pass)
    for (auto& [mod, fn] : t.strings) {
      if ((pass == 0) != (mod == t.resource)) continue;
      if (const char* s = fn(id)) return s;
    }
  return {};
}

HINSTANCE AfxGetResourceHandle() { return T().resource; }
void AfxSetResourceHandle(HINSTANCE module) { T().resource = module; }

void AfxAddBitmapResource(HINSTANCE module, LPCSTR name, const void* png, size_t size) {
  T().bitmaps.push_back({module, ResName(name), png, size});
}

bool AfxFindBitmapResource(LPCSTR name, QImage* out) {
  auto& t = T();
  std::string key = ResName(name);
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
