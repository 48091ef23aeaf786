// The engine's file system as the rest of the program calls it: every
// function goes to the IFileSys the driver handed over at AudOpen and is
// TRUE when that succeeded; FALSE (or 0) while no driver is loaded.
#pragma once

#include "IFileSys.h"

class CAudFileSys {
public:
  static BOOL GetDiskFree(LONGLONG* total, LONGLONG* free);
  static BOOL GetWaveFileDir(LPSTR buffer, int size);
  static BOOL SetCurrentDir(LPCSTR path);
  static BOOL GetCurrentDir(LPSTR buffer, int size);
  static BOOL Delete(LPCSTR path);
  static BOOL Rename(LPCSTR from, LPCSTR to);
  static BOOL GetCanonName(LPCSTR path, LPSTR buffer, int size);
  static BOOL Exists(LPCSTR path);
  static BOOL CreateEnumerator(CAudEnumFiles** out);
  static BOOL DestroyEnumerator(CAudEnumFiles* e);
  static int GetMaxFullName();
  static int GetMaxShortName();
};
