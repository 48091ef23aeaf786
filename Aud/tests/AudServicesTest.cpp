/*
 * Covers the engine's small services: the worker thread, progress reports, the class factory base,
 * the fatal exception message and the registered callbacks. Each test plugs a small recording
 * class or a made-up pointer into the service and checks what comes back. Progress advise and
 * callbacks are process-wide settings, so the tests put them back to null after use.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "AudExceptionFilter.h"
#include "AudLibrary.h"
#include "CAudProgress.h"
#include "CAudThread.h"
#include "CBaseClassFactory.h"
#include "afx/AfxMsg.h"
#include "afx/AfxMsgBox.h"
#include "win32/Win32Ui.h"

namespace {

// Stays inside each call for 20 ms with a flag raised, so that a Suspend or Destroy that returned
// too early would be caught in the middle. The members are atomic because the worker writes them
// while the test reads.
class SlowClient : public IAudThreadClient {
public:
  void OnThreadWake() override {
    inside = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    calls++;
    inside = false;
  }
  std::atomic<int> calls{0};
  std::atomic<bool> inside{false};
};

TEST(AudThread, RunsItsClientOnlyWhileResumedAndSuspendWaitsForTheCall) {
  SlowClient client;
  CAudThread t;
  EXPECT_TRUE(t.IsSuspended());
  EXPECT_EQ(t.GetInterval(), 20u);
  t.SetClient(&client);
  t.SetInterval(1);
  ASSERT_TRUE(t.Create());
  EXPECT_FALSE(t.Create()) << "one thread at a time";
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(client.calls, 0) << "made suspended";
  t.Resume();
  // Polls for up to 2500 times 2 ms, about 5 seconds, so a slow machine does not fail the test and
  // a fast one moves on after two calls.
  for (int i = 0; i < 2500 && client.calls < 2; i++) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GE(client.calls, 2);
  t.Suspend();
  EXPECT_FALSE(client.inside) << "a call in progress has finished when Suspend returns";
  int calls = client.calls;
  // A call takes about 20 ms and the interval is 1 ms, so a thread still running would add to the
  // count within these 50 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(client.calls, calls);
  // Destroy is called on a running thread on purpose: it must end the thread without a Suspend
  // before it.
  t.Resume();
  t.Destroy();
  EXPECT_FALSE(client.inside) << "Destroy waits for the thread to end";
  EXPECT_FALSE(t.IsAlive());
}

class Advise : public CAudProgressAdvise {
public:
  BOOL OnProgress(LONG done, LONG total, LPCSTR text, DWORD id) override {
    calls.push_back({done, total});
    lastText = text;
    lastId = id;
    // FALSE asks for cancellation. With cancelAt at 50, a report of 10 goes on and a report of 60
    // cancels.
    return done < cancelAt;
  }
  std::vector<std::pair<LONG, LONG>> calls;
  std::string lastText;
  DWORD lastId = 0;
  LONG cancelAt = 1 << 30;
};

TEST(AudProgress, ReportsUntilCancelledAndEndsWithZeros) {
  Advise advise;
  AudSetProgressAdvise(&advise);
  {
    // Built from a string number, the progress loads its text; the 7 is the id handed to the
    // advise. The inner scope matters, since the closing report of zeros comes when p is
    // destroyed.
    CAudProgress p(27004, 7);
    EXPECT_STREQ(p.GetText(), "Loading audio data");
    advise.cancelAt = 50;
    EXPECT_TRUE(p.Update(10, 100));
    EXPECT_FALSE(p.Update(60, 100));
    EXPECT_TRUE(p.IsAborted());
    EXPECT_FALSE(p.Update(70, 100)) << "a cancelled report is not told again";
  }
  // The report of 70 is missing because the one of 60 had already cancelled, and the last pair is
  // the closing one.
  EXPECT_EQ(advise.calls, (std::vector<std::pair<LONG, LONG>>{{10, 100}, {60, 100}, {0, 0}}));
  EXPECT_EQ(advise.lastText, "Loading audio data");
  EXPECT_EQ(advise.lastId, 7u);
  AudSetProgressAdvise(nullptr);
  CAudProgress quiet("Work", 1);
  EXPECT_TRUE(quiet.Update(1, 2)) << "without an advise nothing cancels";
}

// A counted object that starts with one reference and reports its own deletion through a flag
// outside itself, which can still be read afterwards.
class Obj : public IUnknown {
public:
  explicit Obj(bool* destroyed) : m_destroyed(destroyed) {}
  virtual ~Obj() = default;
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    // The count is copied first, because the member no longer exists after the delete.
    ULONG n = --m_ref;
    if (!n) {
      *m_destroyed = true;
      delete this;
    }
    return n;
  }
  ULONG m_ref = 1;
  bool* m_destroyed;
};

class Factory : public CBaseClassFactory {
public:
  bool destroyed = false;
  HRESULT fail = S_OK;

protected:
  // The object is handed over with its creation reference. The base class has to settle that
  // reference, so that the caller of CreateInstance ends up with a count of 1.
  HRESULT CreateObject(IUnknown** out) override {
    if (FAILED(fail)) return fail;
    *out = new Obj(&destroyed);
    return S_OK;
  }
  void DestroyObject(IUnknown* obj) override { obj->Release(); }
};

TEST(BaseClassFactory, CreatesRefusesAndCounts) {
  Factory f;
  IUnknown* obj = nullptr;
  // A non-null outer object asks for aggregation, which this factory refuses.
  EXPECT_EQ(f.CreateInstance(reinterpret_cast<IUnknown*>(&f), IID_IUnknown, (void**)&obj), CLASS_E_NOAGGREGATION);
  ASSERT_EQ(f.CreateInstance(nullptr, IID_IUnknown, (void**)&obj), S_OK);
  EXPECT_EQ(static_cast<Obj*>(obj)->m_ref, 1u) << "the caller holds the only reference";
  obj->Release();
  // The release above has already set the flag, so it is cleared to make the next check mean
  // something.
  f.destroyed = false;
  EXPECT_EQ(f.CreateInstance(nullptr, IID_IClassFactory, (void**)&obj), E_NOINTERFACE);
  // Obj leaves the out pointer alone when it refuses an interface, so the null comes from
  // CreateInstance and replaces the stale pointer of the object released above.
  EXPECT_EQ(obj, nullptr);
  EXPECT_TRUE(f.destroyed) << "an object without the interface is destroyed";
  f.fail = E_OUTOFMEMORY;
  EXPECT_EQ(f.CreateInstance(nullptr, IID_IUnknown, (void**)&obj), E_OUTOFMEMORY);
  EXPECT_EQ(AudGetLastError(nullptr, nullptr), 12);

  // Both references and server locks keep the module loaded. The steps overlap them: a reference
  // alone, then a lock alone, and the answer returns to S_OK after both are gone.
  EXPECT_EQ(f.DllCanUnloadNow(), S_OK);
  IClassFactory* cf = nullptr;
  ASSERT_EQ(f.QueryInterface(IID_IClassFactory, (void**)&cf), S_OK);
  EXPECT_EQ(f.DllCanUnloadNow(), S_FALSE);
  f.LockServer(TRUE);
  cf->Release();
  EXPECT_EQ(f.DllCanUnloadNow(), S_FALSE);
  f.LockServer(FALSE);
  EXPECT_EQ(f.DllCanUnloadNow(), S_OK);
  EXPECT_EQ(f.QueryInterface(GUID_NULL, (void**)&cf), E_NOINTERFACE);
}

TEST(AudExceptionFilter, NamesTheCodeTheModuleAndTheSegment) {
  EXCEPTION_RECORD rec{};
  rec.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
  // The address of an engine function, so that the module lookup has a real library to name.
  rec.ExceptionAddress = (void*)&AudOpen;
  EXCEPTION_POINTERS info{&rec, nullptr};
  std::string text;
  ASSERT_TRUE(AudExceptionMessage(&info, &text));
  // Searching backwards from position 0 can match only at the start, so this compares the
  // beginning of the message.
  EXPECT_EQ(text.rfind("Exception code:  C0000005 (Access Violation)\n\nModule:  ", 0), 0u) << text;
  EXPECT_NE(text.find("libSonacore.so"), std::string::npos) << text;
  EXPECT_NE(text.find("\nAddress:  "), std::string::npos);
  EXPECT_EQ(text.find("(0000:"), std::string::npos) << "the segment is numbered from 1: " << text;
  EXPECT_NE(text.find("Choose OK to stop processing now"), std::string::npos);
  rec.ExceptionCode = 0xE0000001;
  ASSERT_TRUE(AudExceptionMessage(&info, &text));
  EXPECT_NE(text.find("(Unknown)"), std::string::npos);

  // Supplies the button the message box returns, so no user is needed. OK leads to the handler,
  // and the later change to Cancel resumes execution.
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  EXPECT_EQ(AudExceptionFilter(&info), EXCEPTION_EXECUTE_HANDLER);
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].caption, "Fatal Exception");
  EXPECT_EQ(AfxMessageBoxLog()[0].type, (UINT)(MB_ICONWARNING | MB_OKCANCEL));
  ok.m_answer = IDCANCEL;
  EXPECT_EQ(AudExceptionFilter(&info), EXCEPTION_CONTINUE_EXECUTION);
  EXPECT_EQ(AudExceptionFilter(nullptr), EXCEPTION_CONTINUE_SEARCH);
}

}  // namespace

namespace {

// The pointers are made-up addresses with no object behind them. Any call through them, even
// AddRef, would be invalid, so the setters must store the bare value.
TEST(AudCallbacks, StoredAsGivenWithoutCounts) {
  auto* ports = reinterpret_cast<IMidiOutPorts*>(0x10);
  auto* project = reinterpret_cast<IAudProjectAdvise*>(0x20);
  auto* track = reinterpret_cast<IAudTrackAdvise*>(0x30);
  auto* cpu = reinterpret_cast<IAudProcessorMeter*>(0x40);
  auto* disk = reinterpret_cast<IAudDiskMeter*>(0x50);
  AudSetMidiOutPorts(ports);
  AudSetProjectAdvise(project);
  AudSetTrackAdvise(track);
  AudSetProcessorMeter(cpu);
  AudSetDiskMeter(disk);
  EXPECT_EQ(AudGetMidiOutPorts(), ports);
  EXPECT_EQ(AudGetProjectAdvise(), project);
  EXPECT_EQ(AudGetTrackAdvise(), track);
  EXPECT_EQ(AudGetProcessorMeter(), cpu);
  EXPECT_EQ(AudGetDiskMeter(), disk);
  // The settings outlive this test, so leaving the made-up addresses in place would hand them to
  // later code in the process.
  AudSetMidiOutPorts(nullptr);
  AudSetProjectAdvise(nullptr);
  AudSetTrackAdvise(nullptr);
  AudSetProcessorMeter(nullptr);
  AudSetDiskMeter(nullptr);
  EXPECT_EQ(AudGetMidiOutPorts(), nullptr);
  EXPECT_EQ(AudGetTrackAdvise(), nullptr);
  // Without an open engine there is nothing to ask.
  EXPECT_FALSE(AudIsHardwareInstalled());
  CAudCoreAdvise* advise = nullptr;
  EXPECT_FALSE(AudGetCoreAdvise(&advise));
  EXPECT_EQ(AudUserConfigure(nullptr), 0) << "no driver: a beep and 0";
}

}  // namespace
