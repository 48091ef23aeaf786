// Option pages that later parts of the program add to a sheet, found by
// their class name ("CDragDropPropPage" for the Global Options): a sheet
// shows the page when its part registered it, and goes without it until then.
#pragma once

#include <functional>

class CGenPropertyPage;

void RegisterOptionPage(const char* className, std::function<CGenPropertyPage*()> create);
// A new page of the class (the caller owns it), or null when none registered.
CGenPropertyPage* CreateOptionPage(const char* className);
