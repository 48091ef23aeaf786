// Every text the program can show from its resources (string tables, menus,
// dialogs of the program and of the libraries it loads) speaks of this
// program's world: no text names the operating system the design came from.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "win32/Resources.h"
#include "win32/Win32Module.h"

namespace {

struct Text {
  std::string where;
  std::string text;
};

void AddMenuItems(const ResMenuItem* items, int n, const std::string& where, std::vector<Text>& out) {
  for (int i = 0; i < n; ++i) {
    const ResMenuItem& it = items[i];
    if (it.pszText && *it.pszText) out.push_back({where, it.pszText});
    if (it.pItems) AddMenuItems(it.pItems, it.nItems, where, out);
  }
}

std::vector<Text> AllTexts() {
  std::vector<Text> out;
  for (HINSTANCE module : ResGetModules()) {
    for (const ResModuleTable* t : ResGetTables(module)) {
      const std::string script = t->pszScript ? t->pszScript : "?";
      for (int i = 0; i < t->nStrings; ++i)
        out.push_back({script + " string " + std::to_string(t->pStrings[i].nId), t->pStrings[i].pszText});
      for (int i = 0; i < t->nMenus; ++i)
        AddMenuItems(t->pMenus[i].pItems, t->pMenus[i].nItems, script + " menu " + std::to_string(t->pMenus[i].nId),
                     out);
      for (int i = 0; i < t->nDialogs; ++i) {
        const ResDialog& d = t->pDialogs[i];
        const std::string where = script + " dialog " + std::to_string(d.nId);
        if (d.pszCaption && *d.pszCaption) out.push_back({where, d.pszCaption});
        for (int k = 0; k < d.nItems; ++k)
          if (d.pItems[k].pszText && *d.pItems[k].pszText) out.push_back({where, d.pItems[k].pszText});
      }
    }
  }
  return out;
}

// The texts where "Windows" is a title's capital for the windows on the
// screen ("windows" in running text never means the system).
bool IsAllowed(const std::string& text) {
  static const char* const allowed[] = {"&Close Old Windows Before Loading New Ones"};
  for (const char* a : allowed)
    if (text == a) return true;
  return false;
}

}  // namespace

TEST(ResourceTexts, NoTextNamesTheSystemTheProgramWasDesignedOn) {
  // The libraries the program loads by name bring their own resources.
  std::vector<HMODULE> loaded;
  for (const char* lib : {"Sonacore", "Sonadrive", "FretVideo"}) {
    HMODULE m = LoadLibrary(lib);
    EXPECT_NE(m, nullptr) << lib << " is not built beside the tests";
    if (m) loaded.push_back(m);
  }
  const std::vector<Text> texts = AllTexts();
  // The walk saw the program's own tables and the libraries' ones.
  auto seen = [&](const char* needle) {
    for (const Text& t : texts)
      if (t.text.find(needle) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(seen("Wave Profiler")) << "the audio driver's strings were not walked";
  EXPECT_TRUE(seen("Tip of the Day")) << "the program's menus were not walked";
  const std::regex system(
      "\\b(Windows|Win32|Win16|Win9[58]|WinNT|Windows NT|DirectX|DirectShow|DirectSound|Direct3D|Microsoft|MS-DOS|"
      "Control Panel|Explorer)\\b");
  for (const Text& t : texts) {
    if (IsAllowed(t.text)) continue;
    EXPECT_FALSE(std::regex_search(t.text, system)) << t.where << ": \"" << t.text << "\"";
  }
  for (HMODULE m : loaded) FreeLibrary(m);
}

// The program's scripts share one string table: an id two scripts give
// different texts would show one of them where the other was meant.
TEST(ResourceTexts, NoStringIdHasTwoTextsInTheProgram) {
  std::map<UINT, std::pair<std::string, std::string>> seen;  // id: text, script
  std::vector<std::string> clashes;
  for (const ResModuleTable* t : ResGetTables(nullptr)) {
    const std::string script = t->pszScript ? t->pszScript : "?";
    for (int i = 0; i < t->nStrings; ++i) {
      const ResString& s = t->pStrings[i];
      const std::string text(s.pszText, (size_t)s.nLength);
      auto [it, fresh] = seen.emplace(s.nId, std::pair{text, script});
      if (!fresh && it->second.first != text)
        clashes.push_back(std::to_string(s.nId) + ": " + it->second.second + " \"" + it->second.first + "\" and " +
                          script + " \"" + text + "\"");
    }
  }
  for (const std::string& c : clashes) ADD_FAILURE() << c;
}
