/*
 * Checks that a class factory registered in the process serves its class id until it is revoked.
 * The test registers a counting factory, creates an object through it, revokes it and asks again.
 * The factory's counters show which calls reached it and which references are still held.
 */
#include <gtest/gtest.h>

#include "ObjBase.h"

namespace {

const CLSID CLSID_InProcess = {0x1D0C7E21, 0x5A3B, 0x4C2D, {0x9E, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};

// A factory whose objects are the factory itself: enough to see who was asked.
class CCountingFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return (ULONG)++m_refs; }
  // Only counts: the factory lives on the test's stack and must not delete itself.
  ULONG Release() override { return (ULONG)--m_refs; }
  HRESULT CreateInstance(IUnknown*, REFIID iid, void** out) override {
    m_made++;
    return QueryInterface(iid, out);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
  // Starts at 0, so it shows just the references that others hold.
  int m_refs = 0;
  int m_made = 0;
};

TEST(ClassObjects, ServeTheirClassUntilRevokedWithoutTheRegistry) {
  CCountingFactory factory;
  DWORD cookie = 0, second = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_InProcess, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  EXPECT_EQ(factory.m_refs, 1) << "the layer holds one reference";
  // The class id is already taken, so a second registration is refused, even with the same
  // factory.
  EXPECT_EQ(CoRegisterClassObject(CLSID_InProcess, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &second),
            CO_E_OBJISREG);
  // Served before CoInitialize too: no library is loaded for it.
  IUnknown* obj = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_InProcess, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj), S_OK);
  EXPECT_EQ(factory.m_made, 1);
  // obj is the factory itself, so this drops the reference that CreateInstance added.
  obj->Release();
  ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(factory.m_refs, 0);
  // A cookie works once.
  EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  // With the factory revoked, the same request that succeeded above finds no class.
  EXPECT_EQ(CoCreateInstance(CLSID_InProcess, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, (void**)&obj),
            REGDB_E_CLASSNOTREG);
  CoUninitialize();
}

}  // namespace
