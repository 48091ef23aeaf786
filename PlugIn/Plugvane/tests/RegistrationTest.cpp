/*
 * Registers a plug-in library, reads back the registry rows it leaves under HKEY_CLASSES_ROOT,
 * finds the filter through the filter mapper, and then unregisters the library twice. The two
 * helpers open and close the key themselves on a call, so no handle outlives a check. Order
 * matters within the test: the key paths built near the start are read while the library is
 * registered and looked for again after its removal.
 */
#include <gtest/gtest.h>

#include <string>

#include "CActiveMovieManager.h"
#include "dshow/DShow.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

namespace {

// The test library declares the same two ids in binary form. Both spellings have to change
// together, or the key lookups here miss.
const char* kHalf = "{5A1E0C01-7B2D-4E3F-9011-223344556601}";
const char* kPage = "{5A1E0C02-7B2D-4E3F-9011-223344556602}";

bool KeyExists(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// The value's bytes as stored (with its zero, if it has one); "<none>" when absent.
std::string Raw(const std::string& key, const char* name, DWORD* type = nullptr) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<none>";
  char buf[600];
  DWORD cb = sizeof buf, t = 0;
  LONG rc = RegQueryValueEx(h, name, nullptr, &t, (LPBYTE)buf, &cb);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS) return "<none>";
  if (type) *type = t;
  return std::string(buf, cb);
}

std::string MapperKey(const char* clsid) {
  return "CLSID\\" + GuidToString(CLSID_LegacyAmFilterCategory) + "\\Instance\\" + clsid;
}

TEST(Registration, WritesClassKeysPlugInKeysAndTheWrapperMerit) {
  const std::string path = GetLibraryFolder() + "/libFmPlugInTest.so";
  ASSERT_TRUE(RegisterAX(path.c_str()));
  const std::string half = std::string("CLSID\\") + kHalf;
  // The text has 14 characters; the explicit length 15 takes in the literal's terminator, which
  // Raw also returns.
  EXPECT_EQ(Raw(half, nullptr), std::string("Test Half Gain", 15)) << "strings keep their zero";
  EXPECT_EQ(Raw(half + "\\InprocServer32", nullptr), path + std::string(1, '\0'));
  EXPECT_EQ(Raw(half + "\\InprocServer32", "ThreadingModel"), std::string("Both", 5));
  EXPECT_EQ(Raw(std::string("CLSID\\") + kPage, nullptr), std::string("Test Settings", 14));
  const std::string plug = std::string("TarvelinPlugIns\\") + kHalf;
  EXPECT_EQ(Raw(plug, "Description"), std::string("Halve the selected audio.", 26));
  EXPECT_EQ(Raw(plug, "HelpFilePath"), "<none>") << "a null help path is left out";
  DWORD type = 0;
  // Topic 7 is stored as four little-endian bytes. The length 4 keeps the string from ending at
  // the first zero.
  EXPECT_EQ(Raw(plug, "HelpFileTopic", &type), std::string("\x07\0\0\0", 4));
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_FALSE(KeyExists(std::string("TarvelinPlugIns\\") + kPage)) << "a page is no filter";
  EXPECT_FALSE(KeyExists(MapperKey(kPage)));
  // The library registers at 0x600000; the wrapper's own setup data then
  // leaves the filter at 0x200000.
  EXPECT_EQ(Raw(MapperKey(kHalf), "Merit"), std::string("\0\0\x20\0", 4));
  EXPECT_NE(Raw(MapperKey(kHalf), "FilterData"), "<none>");

  IFilterMapper* mapper = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterMapper, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper, (void**)&mapper),
            S_OK);
  IEnumRegFilters* e = nullptr;
  ASSERT_EQ(mapper->EnumMatchingFilters(&e, 0, TRUE, MEDIATYPE_Audio, GUID_NULL, FALSE, TRUE, MEDIATYPE_Audio,
                                        GUID_NULL),
            S_OK);
  bool found = false;
  REGFILTER* rf = nullptr;
  ULONG got = 0;
  // The mapper allocates each entry returned and the caller owns it, hence the CoTaskMemFree after
  // its Clsid has been read.
  while (e->Next(1, &rf, &got) == S_OK && got == 1) {
    if (GuidToString(rf->Clsid) == kHalf) found = true;
    CoTaskMemFree(rf);
  }
  EXPECT_TRUE(found) << "the audio pins are searchable";
  e->Release();
  mapper->Release();

  // The second pass removes a library whose rows are already gone and still expects S_OK, so
  // unregistering has to be repeatable.
  for (int pass = 0; pass < 2; pass++) {
    EXPECT_EQ(CoRegisterServerLibrary(path.c_str(), TRUE), S_OK) << pass;
    EXPECT_FALSE(KeyExists(half)) << pass;
    EXPECT_FALSE(KeyExists(std::string("CLSID\\") + kPage)) << pass;
    EXPECT_FALSE(KeyExists(plug)) << pass;
    EXPECT_FALSE(KeyExists(MapperKey(kHalf))) << pass;
  }
}

}  // namespace
