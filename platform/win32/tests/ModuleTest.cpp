// Module handles, module file names and the loader, which finds libraries
// by bare name in the library folder and nowhere else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TestEnv.h"
#include "win32/Win32.h"

namespace {

// The path of the running program, or an empty string when the link cannot be read. readlink adds
// no closing zero, so the string is built from the returned length.
std::string ProgramPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

// Finds the platform library by the address of one of its functions. That gives the tests a handle
// which owes nothing to a name lookup, to compare the name lookups with.
HMODULE PlatformModule() { return ModuleFromAddress((const void*)&LoadLibrary); }

// Takes the returned count as the length, so a count that included the closing zero would fail the
// comparisons with a path. A return of 0 gives an empty string.
std::string FileNameOf(HMODULE m) {
  char buf[4096];
  DWORD n = GetModuleFileName(m, buf, sizeof buf);
  return std::string(buf, n);
}

TEST(ModuleHandle, ProgramIsTheNullNameAndHoldsItsCode) {
  HMODULE program = GetModuleHandle(nullptr);
  ASSERT_NE(nullptr, program);
  // ProgramPath is compiled into the test program, so its address must lead to the program's own
  // handle.
  EXPECT_EQ(program, ModuleFromAddress((const void*)&ProgramPath));
  EXPECT_EQ(program, GetModuleHandleA(nullptr));
  EXPECT_NE(program, PlatformModule());
  EXPECT_EQ(ProgramPath(), FileNameOf(nullptr));
  EXPECT_EQ(ProgramPath(), FileNameOf(program));
}

TEST(ModuleHandle, LinkedLibraryIsFoundByAnyFormOfItsName) {
  HMODULE platform = PlatformModule();
  // The forms differ in the lib prefix, the ending, the case of the letters and a closing dot, and
  // none of these may matter when looking up a loaded module.
  for (const char* name : {"FretWin32", "FretWin32.dll", "libFretWin32.so", "fretwin32.DLL", "FretWin32."})
    EXPECT_EQ(platform, GetModuleHandle(name)) << name;
  std::string file = FileNameOf(platform);
  EXPECT_EQ(GetLibraryFolder() + "/libFretWin32.so", file);
  EXPECT_EQ("fretmora", std::filesystem::path(GetLibraryFolder()).filename().string());
  // Cleared first, so that the code checked below was set by the lookup and not left by an earlier
  // call.
  SetLastError(0);
  EXPECT_EQ(nullptr, GetModuleHandle("NoSuchLibrary"));
  EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError());
}

TEST(ModuleHandle, FileNameFollowsTheBufferRules) {
  std::string full = FileNameOf(nullptr);
  char buf[8];
  memset(buf, 'x', sizeof buf);
  SetLastError(0);
  // A size of 5 has room for four characters and the closing zero. The call returns the size
  // itself, not the 4 characters copied, and that is how a caller tells a cut name from one that
  // fits.
  EXPECT_EQ(5u, GetModuleFileName(nullptr, buf, 5));
  EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
  EXPECT_EQ(full.substr(0, 4), std::string(buf));
  // The first byte past the size given is still the filler, so nothing was written beyond it.
  EXPECT_EQ('x', buf[5]);
  // A handle that belongs to no module returns 0 and empties the buffer, so the cut name from the
  // call above does not linger.
  EXPECT_EQ(0u, GetModuleFileName((HMODULE)(uintptr_t)0x10, buf, sizeof buf));
  EXPECT_STREQ("", buf);
}

TEST(Loader, BareNamesStandForLibrariesOfTheFolder) {
  struct Case {
    const char* name;
    const char* file;
  };
  // A .dll or .so ending, a lib prefix and a closing dot are dropped before lib and .so are put
  // around the name. Another ending is part of the name, so Sona.drive becomes libSona.drive.so.
  // The case of the letters is kept: TEMPOCORE.DLL gives libTEMPOCORE.so. A refused name gives an
  // empty string.
  const Case cases[] = {
      {"Tempocore", "libTempocore.so"},     {"Tempocore.dll", "libTempocore.so"},
      {"TEMPOCORE.DLL", "libTEMPOCORE.so"}, {"libTempocore.so", "libTempocore.so"},
      {"Tempocore.so", "libTempocore.so"},  {"Tempocore.", "libTempocore.so"},
      {"Sona.drive", "libSona.drive.so"},
      // Refused: folders, drives, nothing.
      {"./libTempocore.so", ""},            {"/usr/lib/libTempocore.so", ""},
      {"sub/Tempocore", ""},                {"..\\Tempocore.dll", ""},
      {"C:Tempocore.dll", ""},              {"", ""},
      {".", ""},                            {"..", ""},
      {".dll", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.file, LibraryFileName(c.name)) << c.name;
  EXPECT_EQ("", LibraryFileName(nullptr));
}

TEST(Loader, LoadsCountsReferencesAndUnloadsWithTheLast) {
  // The library must not be loaded yet, or the last FreeLibrary below would leave a reference and
  // the unload could not be seen.
  ASSERT_EQ(nullptr, GetModuleHandle("FmLoaderTest"));
  HMODULE a = LoadLibrary("FmLoaderTest");
  ASSERT_NE(nullptr, a);
  // Another spelling of a loaded library returns the same handle and takes a second reference,
  // which needs its own FreeLibrary.
  HMODULE b = LoadLibraryA("fmloadertest.dll");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, GetModuleHandle("FmLoaderTest"));
  EXPECT_EQ(GetLibraryFolder() + "/libFmLoaderTest.so", FileNameOf(a));

  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(a, "FmLoaderTestAnswer"));
  ASSERT_NE(nullptr, answer);
  EXPECT_EQ(42, answer());
  auto self = reinterpret_cast<HMODULE (*)()>(GetProcAddress(a, "FmLoaderTestModule"));
  ASSERT_NE(nullptr, self);
  // The library's own idea of its handle, asked from inside, agrees with the one the loader gave
  // out.
  EXPECT_EQ(a, self());

  SetLastError(0);
  EXPECT_EQ(nullptr, GetProcAddress(a, "NoSuchEntry"));
  EXPECT_EQ((DWORD)ERROR_PROC_NOT_FOUND, GetLastError());
  // Defined by a library it depends on, not by the module itself.
  EXPECT_EQ(nullptr, GetProcAddress(a, "LoadString"));
  // An ordinal is a small number passed in place of the name pointer, here 1. It must be refused
  // without being read as text.
  EXPECT_EQ(nullptr, GetProcAddress(a, MAKEINTRESOURCE(1)));
  // The decorated name of an entry point exported under both.
  auto decorated = reinterpret_cast<int (*)()>(GetProcAddress(a, "_FmLoaderTestAnswer@0"));
  ASSERT_NE(nullptr, decorated);
  EXPECT_EQ(reinterpret_cast<FARPROC>(answer), reinterpret_cast<FARPROC>(decorated));
  // A decorated name no symbol carries is the plain name ('@' is ELF's
  // version separator, so a library may export only that).
  EXPECT_EQ(reinterpret_cast<FARPROC>(self), GetProcAddress(a, "_FmLoaderTestModule@0"));
  // The number after the @ need not match: no symbol carries @4, so the plain name is looked up
  // and found.
  EXPECT_EQ(reinterpret_cast<FARPROC>(answer), GetProcAddress(a, "_FmLoaderTestAnswer@4"));
  EXPECT_EQ(nullptr, GetProcAddress(a, "_NoSuchEntry@0"));
  // Without the underscore and the @0 no name is left, and that finds nothing.
  EXPECT_EQ(nullptr, GetProcAddress(a, "_@0"));
  // The platform library answers for its own entry points.
  EXPECT_NE(nullptr, GetProcAddress(PlatformModule(), "_Z17ModuleFromAddressPKv"));

  EXPECT_TRUE(FreeLibrary(b));
  EXPECT_EQ(a, GetModuleHandle("FmLoaderTest")) << "one reference is left";
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_EQ(nullptr, GetModuleHandle("FmLoaderTest"));
  SetLastError(0);
  // The handle was valid until the last reference went. Now it must be refused with an error code
  // rather than be freed again.
  EXPECT_FALSE(FreeLibrary(a));
  EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
  EXPECT_FALSE(FreeLibrary(GetModuleHandle(nullptr))) << "only what LoadLibrary returned is freed";
}

TEST(Loader, RefusesNamesWithAFolder) {
  // The two relative paths name a file the loader accepts by its bare name, so it is the folder
  // part that gets them refused. An empty name reports the same error.
  for (const char* name : {FM_STRAY_LIB, "./libFmLoaderTest.so", "../fretmora/libFmLoaderTest.so",
                           "tests\\FmLoaderTest.dll", ""}) {
    SetLastError(0);
    EXPECT_EQ(nullptr, LoadLibrary(name)) << name;
    EXPECT_EQ((DWORD)ERROR_BAD_PATHNAME, GetLastError()) << name;
  }
  EXPECT_EQ(nullptr, LoadLibrary(nullptr));
}

TEST(Loader, NeverLooksInTheCurrentFolder) {
  std::string dir = fmtest::MakeTempDir("cwd");
  // One copy has the Linux form of the name and the other the Windows form, so a search of the
  // current folder under either form would find a file.
  std::filesystem::copy_file(FM_STRAY_LIB, dir + "/libFmStray.so");
  std::filesystem::copy_file(FM_STRAY_LIB, dir + "/FmStray.dll");
  // The current folder belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  std::string old = std::filesystem::current_path().string();
  ASSERT_EQ(0, chdir(dir.c_str()));
  for (const char* name : {"FmStray", "FmStray.dll", "libFmStray.so"}) {
    SetLastError(0);
    EXPECT_EQ(nullptr, LoadLibrary(name)) << name;
    EXPECT_EQ((DWORD)ERROR_MOD_NOT_FOUND, GetLastError()) << name;
  }
  // The library folder still answers from here.
  HMODULE lib = LoadLibrary("FmLoaderTest");
  // An EXPECT, not an ASSERT: a failure here must not return before the old folder is restored.
  EXPECT_NE(nullptr, lib);
  if (lib)
    FreeLibrary(lib);
  ASSERT_EQ(0, chdir(old.c_str()));
}

}  // namespace
