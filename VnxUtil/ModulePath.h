// Paths beside a loaded module and joined paths, into caller buffers that
// are never overrun. Folders are separated by '/'.
#pragma once

#include "win32/Win32Types.h"

// The folder of a module (null: the program), or with name the file of that
// name in it. FALSE when the module's file name cannot be had or does not
// fit, or when the module's path and name together (plus one) exceed size.
BOOL GetModulePath(HINSTANCE module, LPSTR buffer, int size, LPCSTR name);

// The same rules on a given module file name (what GetModulePath applies to
// the module's): the folder keeps its slash when it is the root ("/app"
// gives "/"), and a path without any folder gives "" or the name itself.
BOOL GetModulePathOf(LPCSTR modulePath, LPSTR buffer, int size, LPCSTR name);

// directory + '/' (unless it ends with one) + name, then '.' (unless the
// extension begins with one) + extension when one is given. FALSE, with the
// buffer untouched, when the parts, the zero and the two separators do not
// fit size.
BOOL MakePath(LPSTR buffer, int size, LPCSTR directory, LPCSTR name, LPCSTR extension);
