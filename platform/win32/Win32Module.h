// Module handles and the run-time loader.
//
// A module is the program or one shared library; its handle (HINSTANCE,
// HMODULE) is the address at which its image is mapped, as on the platform.
// Libraries loaded at run time are found by name in the install's own
// library folder -- the folder that holds libFretWin32.so (build/lib/fretmora
// in the build tree, <prefix>/lib/fretmora installed) -- and nowhere else:
// never in the current folder, never on the system's search path. A name
// with a folder in it is refused.
#pragma once

#include <string>

#include "Win32Types.h"

// void (*)() so that callers cast it to the entry point's real type without
// a cast-function-type warning.
typedef void (*FARPROC)();

// The program (null) or a loaded library by name ("Tempocore",
// "Tempocore.dll" and "libTempocore.so" name the same library). Null, with
// ERROR_MOD_NOT_FOUND, when it is not loaded. Takes no reference.
HMODULE GetModuleHandle(LPCSTR name);
HMODULE GetModuleHandleA(LPCSTR name);

// The full file name of a module (null: the program). Copies at most size - 1
// bytes and a zero; returns the length copied, or size with
// ERROR_INSUFFICIENT_BUFFER when the name was cut, or 0 for an unknown module.
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// Loads a library of the library folder by bare name, or adds a reference
// to it when it is loaded already. Null with ERROR_BAD_PATHNAME for a name
// with a folder (or an empty one), ERROR_MOD_NOT_FOUND when the folder has no
// such library or it cannot be loaded.
HMODULE LoadLibrary(LPCSTR name);
HMODULE LoadLibraryA(LPCSTR name);
// The same in one folder of the library folder, named bare ("ksl"); null
// is the library folder itself.
HMODULE LoadLibraryIn(LPCSTR subfolder, LPCSTR name);
// A library may export DllMain (by that plain name): LoadLibrary calls it
// with DLL_PROCESS_ATTACH when it loads the library for the first time, and
// a FALSE answer fails the load (null, ERROR_DLL_INIT_FAILED, the library
// unloaded again); the FreeLibrary that drops the last reference calls it
// with DLL_PROCESS_DETACH before the library unloads.
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;
constexpr LONG ERROR_DLL_INIT_FAILED = 1114;
typedef BOOL (*LPFNDLLMAIN)(HINSTANCE instance, DWORD reason, LPVOID reserved);
// Stands for the platform's call that stops thread notifications: this
// layer sends none.
inline BOOL DisableThreadLibraryCalls(HMODULE) { return TRUE; }
// Drops one reference taken by LoadLibrary; the library unloads with the last.
// FALSE with ERROR_INVALID_HANDLE for a module LoadLibrary did not return.
BOOL FreeLibrary(HMODULE module);
// An entry point that the module itself defines (not one of a library it
// depends on); null with ERROR_PROC_NOT_FOUND. A decorated name of the
// standard calling convention ("_HyphenOpen@0") finds the export that
// WIN32_EXPORT_STDCALL made for it.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// Exports a function of C linkage a second time under its decorated name,
// an underscore, the name, '@' and the bytes of its arguments on the
// platform, for hosts that ask for that name. ELF keeps '@' for symbol
// versions, so the symbol is spelt with '$' in its place
// ("_HyphenOpen$0"); GetProcAddress knows the spelling.
#define WIN32_EXPORT_STDCALL(fn, argBytes)                                                    \
  extern "C" __attribute__((alias(#fn), copy(fn), visibility("default"))) decltype(fn) fn##_stdcall_alias \
      __asm__("_" #fn "$" #argBytes)

// The module whose image holds an address; null when none does.
HMODULE ModuleFromAddress(const void* address);
// The library folder (no trailing slash).
const std::string& GetLibraryFolder();
// The file name a bare library name stands for in the library folder
// ("Tempocore.dll" -> "libTempocore.so"); "" for a name with a folder.
std::string LibraryFileName(LPCSTR name);
