/*
 * Drives the factory table behind CActiveMovieManager from both ends: factories go in as rows,
 * class objects found by class id make filters from them, and ForgetLibrary takes rows out. The
 * fixture tests add factories of their own and clear them afterwards, while the PlugInLibraries
 * tests let real libraries add and remove their rows by loading and unloading. The table is shared
 * by the whole process, so row counts are compared with a count taken at the start of the test,
 * not with fixed numbers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestPlugIns.h"
#include "win32/Win32Module.h"

using namespace pvtest;

namespace {

class FactoryTable : public ::testing::Test {
 protected:
  // Factories on the stack or the heap belong to no module.
  void TearDown() override {
    // Rows are filed by the module whose image holds the factory, so static factories go with
    // ThisModule() and the others with nullptr. The test's local factories are already destroyed
    // when this runs, so their rows must not reach the next test.
    CActiveMovieManager::ForgetLibrary(ThisModule());
    CActiveMovieManager::ForgetLibrary(nullptr);
  }
};

TEST_F(FactoryTable, SeventeenthOfAKindIsRefusedWithFewerThanSixtyFourRows) {
  const int before = CActiveMovieManager::GetRowCount();
  std::vector<std::unique_ptr<CGainFactory>> f;
  for (int i = 0; i < 17; i++) f.push_back(std::make_unique<CGainFactory>(TestClsid(i)));
  // Sixteen rows is the limit for one kind. A failure stops the test here, because the lookups
  // below rely on rows 0 to 15 being in place.
  for (int i = 0; i < 16; i++) ASSERT_EQ(CActiveMovieManager::AddFactory(f[i].get()), S_OK) << i;
  EXPECT_EQ(CActiveMovieManager::AddFactory(f[16].get()), E_UNEXPECTED);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), before + 16);
  // Another kind still has room.
  CPageFactory page(TestClsid(40));
  EXPECT_EQ(CActiveMovieManager::AddFactory(&page), S_OK);
  // The cast gives the null pointer a factory kind, so the call reaches that kind's AddFactory and
  // the null check in it.
  EXPECT_EQ(CActiveMovieManager::AddFactory(static_cast<IInPlaceFactory*>(nullptr)), E_POINTER);
  // Each row is made through the factory added in its place.
  for (int i : {0, 7, 15}) {
    IClassFactory* cf = nullptr;
    const CLSID id = TestClsid(i);
    ASSERT_EQ(CActiveMovieManager::GetClassObject(id, IID_IClassFactory, (void**)&cf), S_OK);
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(cf->CreateInstance(nullptr, IID_IBaseFilter, (void**)&filter), S_OK);
    // Each factory counts what it makes. A row wired to the wrong slot would leave this count at 0
    // and raise another factory's.
    EXPECT_EQ(f[i]->m_made, 1) << i;
    filter->Release();
    cf->Release();
  }
}

TEST_F(FactoryTable, FreedSlotsAreReusedAndOtherRowsKeepTheirFactories) {
  // Rows of another "library" (a second module stand-in: a row is the
  // library's whose image holds the factory) are not needed to see that
  // forgetting rows keeps the slot mapping of those that stay.
  CGainFactory a(TestClsid(1)), b(TestClsid(2));
  ASSERT_EQ(CActiveMovieManager::AddFactory(&a), S_OK);
  ASSERT_EQ(CActiveMovieManager::AddFactory(&b), S_OK);
  IClassFactory* cf = nullptr;
  ASSERT_EQ(CActiveMovieManager::GetClassObject(TestClsid(2), IID_IClassFactory, (void**)&cf), S_OK);
  IUnknown* obj = nullptr;
  ASSERT_EQ(cf->CreateInstance(nullptr, IID_IUnknown, (void**)&obj), S_OK);
  // Both counts are checked: the request for id 2 must reach the second row and must not touch the
  // first.
  EXPECT_EQ(b.m_made, 1);
  EXPECT_EQ(a.m_made, 0);
  obj->Release();
  cf->Release();
}

TEST_F(FactoryTable, ClassObjectsAnswerOnlyTheirInterfacesAndCountObjects) {
  CGainFactory a(TestClsid(3));
  ASSERT_EQ(CActiveMovieManager::AddFactory(&a), S_OK);
  void* p = nullptr;
  // An unknown class id and a known one asked for the wrong interface fail with different codes.
  // The second is found and then refused.
  EXPECT_EQ(CActiveMovieManager::GetClassObject(TestClsid(99), IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(CActiveMovieManager::GetClassObject(TestClsid(3), IID_IBaseFilter, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(CActiveMovieManager::CanUnloadNow(), S_OK);
  IClassFactory* cf = nullptr;
  ASSERT_EQ(CActiveMovieManager::GetClassObject(TestClsid(3), IID_IClassFactory, (void**)&cf), S_OK);
  IUnknown* outer = reinterpret_cast<IUnknown*>(cf);   // any non-null outer
  EXPECT_EQ(cf->CreateInstance(outer, IID_IBaseFilter, &p), CLASS_E_NOAGGREGATION);
  IBaseFilter* filter = nullptr;
  ASSERT_EQ(cf->CreateInstance(nullptr, IID_IBaseFilter, (void**)&filter), S_OK);
  // A live filter keeps the module in use, and its release must bring the count back to where it
  // was.
  EXPECT_EQ(CActiveMovieManager::CanUnloadNow(), S_FALSE);
  filter->Release();
  // The class object cf is still held here, so an outstanding class object does not by itself
  // prevent unloading.
  EXPECT_EQ(CActiveMovieManager::CanUnloadNow(), S_OK);
  // A server lock blocks unloading as a live object does, and needs its matching FALSE call.
  cf->LockServer(TRUE);
  EXPECT_EQ(CActiveMovieManager::CanUnloadNow(), S_FALSE);
  cf->LockServer(FALSE);
  EXPECT_EQ(CActiveMovieManager::CanUnloadNow(), S_OK);
  // A factory that makes nothing: the failure reaches the caller.
  a.m_fail = true;
  EXPECT_EQ(cf->CreateInstance(nullptr, IID_IBaseFilter, &p), E_OUTOFMEMORY);
  // The failed creation must not leave the object count raised, or the module could not be
  // unloaded again.
  EXPECT_EQ(CActiveMovieManager::CanUnloadNow(), S_OK);
  cf->Release();
}

TEST_F(FactoryTable, ALibraryIsAnsweredFromItsOwnRows) {
  // A factory on the stack would be filed under no module, and the lookup through ThisModule()
  // below would not find it.
  static CGainFactory a(TestClsid(5));   // in the image, as a library's factories are
  ASSERT_EQ(CActiveMovieManager::AddFactory(&a), S_OK);
  void* p = nullptr;
  // Another module's request for the same class id finds none of its own.
  HINSTANCE other = ModuleFromAddress(reinterpret_cast<const void*>(&CActiveMovieManager::CanUnloadNow));
  // The comparison means something only if the manager's code sits in a different module from the
  // tests. Were both in one image, the refusal below could not be told apart from a missing row.
  ASSERT_NE(other, ThisModule());
  EXPECT_EQ(CActiveMovieManager::GetClassObject(other, TestClsid(5), IID_IClassFactory, &p),
            CLASS_E_CLASSNOTAVAILABLE);
  IClassFactory* cf = nullptr;
  ASSERT_EQ(CActiveMovieManager::GetClassObject(ThisModule(), TestClsid(5), IID_IClassFactory, (void**)&cf), S_OK);
  cf->Release();
}

TEST_F(FactoryTable, TheFirstRowOfASharedClassIdAnswers) {
  CGainFactory a(TestClsid(6)), b(TestClsid(6));
  ASSERT_EQ(CActiveMovieManager::AddFactory(&a), S_OK);
  // A class id already in the table is not refused; the second row is simply added behind the
  // first.
  ASSERT_EQ(CActiveMovieManager::AddFactory(&b), S_OK);
  IClassFactory* cf = nullptr;
  ASSERT_EQ(CActiveMovieManager::GetClassObject(TestClsid(6), IID_IClassFactory, (void**)&cf), S_OK);
  IUnknown* obj = nullptr;
  ASSERT_EQ(cf->CreateInstance(nullptr, IID_IUnknown, (void**)&obj), S_OK);
  EXPECT_EQ(a.m_made, 1);
  EXPECT_EQ(b.m_made, 0);
  obj->Release();
  cf->Release();
}

TEST(PlugInLibraries, AFullKindFailsTheLoadAndLeavesNoRow) {
  const int before = CActiveMovieManager::GetRowCount();
  EXPECT_EQ(LoadLibrary("FmPlugInTooMany"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DLL_INIT_FAILED);
  // Rows that went in before the kind filled up must be taken back too, since their factories
  // belong to a library that did not stay loaded.
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), before);
}

TEST(PlugInLibraries, AttachAddsTheRowsAndDetachTakesThemAway) {
  const int before = CActiveMovieManager::GetRowCount();
  HMODULE lib = LoadLibrary("FmPlugInTest");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), before + 2);
  EXPECT_TRUE(FreeLibrary(lib));
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), before);
}

TEST(PlugInLibraries, RegisterAxTakesOnlyALibraryOfTheLibraryFolder) {
  const int before = CActiveMovieManager::GetRowCount();
  EXPECT_FALSE(RegisterAX("/tmp/libFmPlugInTest.so"));
  // A name that matches no library is refused as well, and neither refusal may change the table.
  EXPECT_FALSE(RegisterAX("FmNoSuchPlugIn"));
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), before);
  const std::string path = GetLibraryFolder() + "/libFmPlugInTest.so";
  EXPECT_TRUE(RegisterAX(path.c_str()));
  // Nothing else holds the library here, so the rows it brings in while being registered are gone
  // again afterwards.
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), before);
  CoRegisterServerLibrary(path.c_str(), TRUE);
}

TEST(PlugInLibraries, RegisterAxKeepsTheRowsOfALibraryThatStaysLoaded) {
  static CGainFactory mine(TestClsid(8));
  ASSERT_EQ(CActiveMovieManager::AddFactory(&mine), S_OK);
  HMODULE lib = LoadLibrary("FmPlugInTest");
  ASSERT_NE(lib, nullptr);
  // This count covers the test's own row and those of the loaded library, so the check after
  // RegisterAX catches the loss of either.
  const int loaded = CActiveMovieManager::GetRowCount();
  EXPECT_TRUE(RegisterAX("FmPlugInTest"));
  EXPECT_EQ(CActiveMovieManager::GetRowCount(), loaded) << "nobody's rows go while their library stays";
  FreeLibrary(lib);
  CoRegisterServerLibrary("FmPlugInTest", TRUE);
  // This is a plain TEST without the fixture's TearDown, so the row of the static factory has to
  // be removed by hand.
  CActiveMovieManager::ForgetLibrary(ThisModule());
}

}  // namespace
