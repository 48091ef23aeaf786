/*
 * Drives CDosFileSys in two ways: as a part aggregated into an outer COM object, and standing
 * alone on a real temporary folder. The aggregation test checks that references taken on the file
 * system are counted by the outer object and that both show one identity. The folder test is one
 * long sequence in which later steps rest on earlier ones, since the current folder set near its
 * start decides how relative names resolve and what a listing holds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "AudError.h"
#include "AudIds.h"
#include "CAudEnumFiles.h"
#include "CDosFileSys.h"
#include "WaveTestSupport.h"

namespace {

// A driver-like object that aggregates the file system.
class COuter : public IUnknown {
public:
  COuter() : m_pInner(new CDosFileSys(this)) {}
  // Releases the inner object through its own IUnknown. A Release on the file system itself would
  // come back to this object, whose count is already 0 here and would wrap.
  virtual ~COuter() { m_pInner->GetInner()->Release(); }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    // IUnknown is answered by the outer object so that the pair has one identity. Other interfaces
    // are asked of the inner IUnknown, because the file system's own QueryInterface leads back
    // here.
    if (iid == IID_IUnknown) {
      *out = this;
      AddRef();
      return S_OK;
    }
    return m_pInner->GetInner()->QueryInterface(iid, out);
  }
  ULONG AddRef() override { return ++m_cRef; }
  ULONG Release() override {
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
  }
  ULONG m_cRef = 1;
  CDosFileSys* m_pInner;
};

TEST(DosFileSys, AnAggregatedFileSystemCountsOnItsOuterObject) {
  auto* outer = new COuter;
  IFileSys* fs = nullptr;
  ASSERT_EQ(outer->QueryInterface(IID_IFileSys, (void**)&fs), S_OK);
  EXPECT_EQ(outer->m_cRef, 2u);
  IUnknown* back = nullptr;
  ASSERT_EQ(fs->QueryInterface(IID_IUnknown, (void**)&back), S_OK);
  EXPECT_EQ(back, static_cast<IUnknown*>(outer)) << "the file system answers as the driver";
  back->Release();
  fs->Release();
  EXPECT_EQ(outer->Release(), 0u);
}

TEST(DosFileSys, FoldersNamesAndListings) {
  CDosFileSys* fs = new CDosFileSys(nullptr);
  std::string dir = fmtest::MakeTempDir("fs");
  std::string mixed = dir + "/Mixed Case";
  ASSERT_EQ(mkdir(mixed.c_str(), 0755), 0);
  EXPECT_EQ(fs->SetCurrentDir((dir + "/none").c_str()), E_FAIL);
  EXPECT_EQ(theAudHR.load(), E_FAIL);
  ASSERT_EQ(fs->SetCurrentDir(mixed.c_str()), S_OK);
  char buf[512];
  ASSERT_EQ(fs->GetCurrentDir(buf, sizeof buf), S_OK);
  EXPECT_EQ(std::string(buf), mixed + "/") << "the case is kept";
  // The path and its closing null fit in size() + 1 bytes, but the added slash needs one more.
  EXPECT_EQ(fs->GetCurrentDir(buf, (int)mixed.size() + 1), E_INVALIDARG) << "no room for the separator";

  // Folder a was not created, so the ".." is resolved from the text alone, against the current
  // folder.
  EXPECT_EQ(fs->GetCanonName("a/../take.wav", buf, sizeof buf), S_OK);
  EXPECT_EQ(std::string(buf), mixed + "/take.wav");
  EXPECT_EQ(fs->GetCanonName("", buf, sizeof buf), E_FAIL);
  EXPECT_EQ(fs->GetCanonName("take.wav", buf, 4), E_FAIL);
  char d[256], n[256];
  EXPECT_EQ(fs->SplitPath("/x/y/Take 1.wav", d, sizeof d, n, sizeof n), S_OK);
  EXPECT_STREQ(d, "/x/y/");
  EXPECT_STREQ(n, "Take 1.wav");
  // "/x/y/" takes six bytes with its null, so a buffer of three is refused.
  EXPECT_EQ(fs->SplitPath("/x/y/Take 1.wav", d, 3, n, sizeof n), E_INVALIDARG);
  EXPECT_EQ(fs->GetMaxFullName(), 260);
  EXPECT_EQ(fs->GetMaxShortName(), 14);

  std::string a = mixed + "/Ä take.WAV";   // names stay UTF-8
  ASSERT_TRUE(fmtest::WriteFile(a, "x"));
  ASSERT_TRUE(fmtest::WriteFile(mixed + "/notes.txt", "x"));
  ASSERT_EQ(mkdir((mixed + "/sub").c_str(), 0755), 0);
  EXPECT_TRUE(fs->Exists(a.c_str()));
  CAudEnumFiles* e = nullptr;
  ASSERT_EQ(fs->CreateEnumerator(&e), S_OK);
  std::set<std::string> names, internal, dirs;
  for (BOOL more = e->First(); more; more = e->Next()) {
    names.insert(e->GetFileName());
    if (e->IsInternal()) internal.insert(e->GetFileName());
    if (e->IsDirectory()) dirs.insert(e->GetFileName());
  }
  EXPECT_EQ(names, (std::set<std::string>{"Ä take.WAV", "notes.txt", "sub"}));
  EXPECT_EQ(internal, (std::set<std::string>{"Ä take.WAV"}));
  EXPECT_EQ(dirs, (std::set<std::string>{"sub"}));
  EXPECT_TRUE(e->First()) << "a listing starts again";
  fs->DestroyEnumerator(e);
  EXPECT_EQ(fs->CreateEnumerator(nullptr), E_INVALIDARG);

  EXPECT_EQ(fs->Rename(a.c_str(), (mixed + "/b.wav").c_str()), S_OK);
  EXPECT_FALSE(fs->Exists(a.c_str()));
  EXPECT_EQ(fs->Delete((mixed + "/b.wav").c_str()), S_OK);
  EXPECT_EQ(fs->Delete((mixed + "/b.wav").c_str()), E_FAIL);
  CLSID clsid{};
  EXPECT_EQ(fs->GetFileCLSID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_FileRiffWave);
  LONGLONG total = 0, free = 0;
  EXPECT_EQ(fs->GetDiskFree(&total, nullptr), E_INVALIDARG);
  EXPECT_EQ(fs->GetDiskFree(nullptr, &free), E_INVALIDARG);
  fs->Release();
}

}  // namespace
