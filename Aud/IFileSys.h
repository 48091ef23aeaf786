// The driver's file system as the engine reaches it. Slot order is the
// contract. Paths are the operating system's (UTF-8), '/' or '\' separated.
#pragma once

#include "IFile.h"
#include "com/Unknwn.h"

class CAudEnumFiles;

class IFileSys : public IUnknown {
public:
  // Bytes on the volume of the wave-file folder: total and free to the caller.
  STDMETHOD(GetDiskFree)(LONGLONG* total, LONGLONG* free) = 0;
  STDMETHOD(GetWaveFileDir)(LPSTR buffer, int size) = 0;
  STDMETHOD(SetCurrentDir)(LPCSTR path) = 0;
  // With a trailing separator; E_INVALIDARG when it does not fit.
  STDMETHOD(GetCurrentDir)(LPSTR buffer, int size) = 0;
  STDMETHOD(CreateEnumerator)(CAudEnumFiles** out) = 0;
  STDMETHOD(DestroyEnumerator)(CAudEnumFiles* e) = 0;
  STDMETHOD_(int, GetMaxFullName)() = 0;
  STDMETHOD_(int, GetMaxShortName)() = 0;
  STDMETHOD(Delete)(LPCSTR path) = 0;
  STDMETHOD(Rename)(LPCSTR from, LPCSTR to) = 0;
  STDMETHOD(GetCanonName)(LPCSTR path, LPSTR buffer, int size) = 0;
  STDMETHOD(SplitPath)(LPCSTR path, LPSTR dir, int dirSize, LPSTR name, int nameSize) = 0;
  STDMETHOD_(int, Exists)(LPCSTR path) = 0;
  // Modes 0..15 (IFile.h); the file with one reference.
  STDMETHOD(Open)(LPCSTR path, int mode, int blockAlign, LONG extra, IFile** out) = 0;
  STDMETHOD(GetFileCLSID)(CLSID* clsid) = 0;

protected:
  ~IFileSys() = default;
};
