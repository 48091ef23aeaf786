// Resource lookup of the user-interface layer: string tables, dialog
// templates and bitmaps by numeric id, searched in the current resource
// module first and then in every module that registered resources.
#pragma once

#include <string>

#include "win32/Win32Types.h"

#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)

// "" when no module has a text for the id.
std::string AfxLoadResString(UINT id);

// A string table of a module: the lookup the module's compiled resources offer.
typedef const char* (*AfxStringLookupFn)(UINT id);
void AfxAddStringTable(HINSTANCE module, AfxStringLookupFn lookup);

HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();

// A bitmap resource of a module: PNG bytes (kept with the code), found by
// name or by MAKEINTRESOURCE id. The bytes must stay alive.
void AfxAddBitmapResource(HINSTANCE module, LPCSTR name, const void* png, size_t size);

// A tool-bar resource (RT_TOOLBAR: button size and command ids) of the
// resource modules; null when none has the id.
struct ResToolBar;
const ResToolBar* AfxFindToolBarResource(UINT id);

// What the class library throws when a resource or a system object it needs
// cannot be had (a window class that will not register).
class CResourceException {};
[[noreturn]] inline void AfxThrowResourceException() { throw CResourceException(); }
