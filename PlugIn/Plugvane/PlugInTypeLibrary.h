// A plug-in library's type library: a table compiled into the library and
// exported under the name "PlugInTypeLibrary". Registration writes its key
// ("TypeLib\{libid}\major.minor"); LoadRegTypeLib then finds the table, whose
// ITypeInfo serves an object's IDispatch (names and property calls), so
// that scripts set a parameter by its name.
#pragma once

#include "com/TypeLib.h"
#include "win32/Guid.h"

// One property of the parameter interface: its name, dispatch id, help
// string, type (VT_R8 for the doubles of every effect of this system) and
// its get and put slots of the interface (the get slot first).
using PlugInTypeProperty = TypeLibProperty;

// The exported table; its name is the export's.
struct PlugInTypeLibrary : TypeLibTable {};

// The key of the library and its version: the help string, the library's
// file ("0\linux") and the interface. E_FAIL when a key cannot be written.
HRESULT RegisterPlugInTypeLib(const PlugInTypeLibrary* lib, const char* path);
HRESULT UnregisterPlugInTypeLib(const PlugInTypeLibrary* lib);
