/*
 * Maps class names to functions that create pages; registering a name again replaces its function,
 * and an empty function removes it.
 */
#include "OptionPages.h"

#include <map>
#include <string>

namespace {
std::map<std::string, std::function<CGenPropertyPage*()>>& Registry() {
  // Built at first use, so a registration during static initialization finds it ready.
  static std::map<std::string, std::function<CGenPropertyPage*()>> r;
  return r;
}
}  // namespace

void RegisterOptionPage(const char* className, std::function<CGenPropertyPage*()> create) {
  if (!className) return;
  if (create) Registry()[className] = std::move(create);
  else Registry().erase(className);
}

CGenPropertyPage* CreateOptionPage(const char* className) {
  auto it = className ? Registry().find(className) : Registry().end();
  return it == Registry().end() ? nullptr : it->second();
}
