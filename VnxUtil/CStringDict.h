// The cache of string resources behind GetCachedResString: one CStringDict
// of texts per module, keyed by string id, in one CStringDictDict per
// process. Values are blocks from operator new holding a text and its zero;
// neither dictionary frees them, so every pointer handed out stays valid
// for the life of the process.
#pragma once

#include "CDict.h"
#include "win32/Win32Types.h"

class CStringDict : public CDict<int, char*> {
public:
  explicit CStringDict(int nGrowBy = 16) : CDict<int, char*>(nGrowBy) {}
};

class CStringDictDict : public CDict<HINSTANCE__*, CStringDict*> {
public:
  explicit CStringDictDict(int nGrowBy = 16) : CDict<HINSTANCE__*, CStringDict*>(nGrowBy) {}
};
