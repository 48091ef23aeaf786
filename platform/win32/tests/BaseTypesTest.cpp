/*
 * Checks the basic platform types and calls against fixed values: type sizes, HRESULT fields, GUID
 * text, interlocked arithmetic, tick counts, the version query and caseless string comparison.
 * Most tests are pure calls with no shared state. The clock test is the exception: it installs a
 * stepped clock for the whole process and takes it out again at its end, so that later tests, such
 * as the one that really sleeps, read real time.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "win32/Win32.h"

namespace {

const GUID kUnknownIid = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

TEST(BaseTypes, SizesAreThoseOfTheThirtyTwoBitPlatform) {
  static_assert(sizeof(BYTE) == 1 && sizeof(WORD) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4);
  static_assert(sizeof(UINT) == 4 && sizeof(HRESULT) == 4 && sizeof(BOOL) == 4);
  static_assert(sizeof(GUID) == 16);
  SUCCEED();
}

TEST(BaseTypes, HresultFieldsAndTests) {
  // The fields pack as severity in bit 31, facility from bit 16 and code in the low 16 bits: 1, 4
  // and 0x0201 give 0x80040201.
  const HRESULT hr = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0201);
  EXPECT_EQ((DWORD)hr, 0x80040201u);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(HRESULT_FACILITY(hr), FACILITY_ITF);
  EXPECT_EQ(HRESULT_CODE(hr), 0x0201);
  EXPECT_EQ(HRESULT_SEVERITY(hr), SEVERITY_ERROR);
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_TRUE(FAILED(E_FAIL));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), E_ACCESSDENIED);
  // Success must stay 0 and not pick up the error bit and facility 7, which turn code 5 into
  // 0x80070005.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SUCCESS), S_OK);
  EXPECT_EQ(HRESULT_FACILITY(E_INVALIDARG), FACILITY_WIN32);
}

TEST(BaseTypes, GuidTextIsBracedUpperCaseAndTheParserTakesNothingElse) {
  GUID g;
  EXPECT_TRUE(GuidFromString("{00000000-0000-0000-C000-000000000046}", &g));
  EXPECT_EQ(g, kUnknownIid);
  EXPECT_EQ(GuidToString(kUnknownIid), "{00000000-0000-0000-C000-000000000046}");
  for (const char* bad : {"", "{}", "{00000000-0000-0000-C000-000000000046", "{00000000-0000-0000-C000-000000000046}x",
                          "{00000000-0000-0000-C000-00000000004}", "{00000000-0000-0000-C000-0000000000467}",
                          "{0000000-00000-0000-C000-000000000046}", "{00000000-0000-0000-C0000-00000000046}",
                          "{00000000 0000-0000-C000-000000000046}", "{+0000000-0000-0000-C000-000000000046}",
                          "{00000000-0000-0000-C000-00000000004G}", " {00000000-0000-0000-C000-000000000046}"}) {
    // Refilled before each parse, so the GUID_NULL check shows that the failed call itself cleared
    // the output.
    g = kUnknownIid;
    EXPECT_FALSE(GuidFromString(bad, &g)) << bad;
    EXPECT_EQ(g, GUID_NULL) << bad;
  }
  EXPECT_FALSE(GuidFromString(nullptr, &g));
}

TEST(BaseTypes, InterlockedOperationsReturnWhatThePlatformReturns) {
  volatile LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 9);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 12);  // no match: unchanged
  EXPECT_EQ(v, 12);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 12), 12);
  EXPECT_EQ(v, 1);
  // The largest positive LONG: one step up gives the most negative value, and one step down from
  // there comes back.
  volatile LONG n = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&n), (LONG)0x80000000);  // wraps as 32 bits
  EXPECT_EQ(InterlockedDecrement(&n), 0x7FFFFFFF);
  n = (LONG)0x80000000;
  EXPECT_EQ(InterlockedDecrement(&n), 0x7FFFFFFF);

  volatile LONG count = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) InterlockedIncrement(&count);
    });
  // Joining comes before the read, so all 4 * 10000 increments are in; a lost update would leave
  // less than 40000.
  for (auto& t : threads) t.join();
  EXPECT_EQ(count, 40000);
}

TEST(BaseTypes, TickCountWrapsAtThirtyTwoBitsAndThePerformanceCounterDoesNot) {
  // Just before 2^32 ms of uptime.
  CSteppedClock clock((0xFFFFFFFFull - 5) * 1000000ull);
  SetMonotonicClock(&clock);
  const DWORD before = GetTickCount();
  EXPECT_EQ(before, 0xFFFFFFFAu);
  LARGE_INTEGER f, c0, c1;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(f.QuadPart, 10000000);
  ASSERT_TRUE(QueryPerformanceCounter(&c0));
  // From 0xFFFFFFFA, ten more milliseconds reach 0x100000004, whose low 32 bits are 4. The
  // performance counter gains 10 * 10000000 / 1000 = 100000 counts with no wrap.
  clock.AdvanceMs(10);
  EXPECT_EQ(GetTickCount(), 4u);
  EXPECT_EQ(timeGetTime(), 4u);
  EXPECT_EQ(GetTickCount() - before, 10u);  // differences stay right across the wrap
  ASSERT_TRUE(QueryPerformanceCounter(&c1));
  EXPECT_EQ(c1.QuadPart - c0.QuadPart, 10 * f.QuadPart / 1000);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
  // The clock is a local object, so it must be uninstalled before it goes out of scope.
  SetMonotonicClock(nullptr);
}

TEST(BaseTypes, RealClockMovesWithSleep) {
  const DWORD t0 = GetTickCount();
  Sleep(30);
  // Allows one millisecond of slack and sets no upper limit, since a busy machine may sleep
  // longer.
  EXPECT_GE(GetTickCount() - t0, 29u);
}

TEST(BaseTypes, VersionAnswersAsTheNtFamily) {
  OSVERSIONINFO v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionEx(&v));
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_GE(v.dwMajorVersion, 4u);
  EXPECT_FALSE(GetVersionEx(nullptr));
}

TEST(BaseTypes, NamesCompareWithoutCase) {
  EXPECT_EQ(lstrcmpi("Software\\Fretmora", "SOFTWARE\\fretmora"), 0);
  EXPECT_LT(lstrcmpi("abc", "ABD"), 0);
  EXPECT_GT(lstrcmpi("abcd", "ABC"), 0);
  // Five characters stop short of the digits that differ.
  EXPECT_EQ(_strnicmp("Track1", "TRACK2", 5), 0);
  // _strcmpi compares as if in lower case: '_' (0x5F) lies between the
  // capitals and the small letters, so it sorts before either.
  EXPECT_EQ(_strcmpi("Ap-Ple", "aP-pLE"), 0);
  EXPECT_LT(_strcmpi("a_b", "AAB"), 0);
  EXPECT_LT(_strcmpi("a'b", "aab"), 0);
  EXPECT_LT(_strcmpi("ab", "ABC"), 0);
  EXPECT_GT(_strcmpi("b", "A"), 0);
}

}  // namespace
