/*
 * Checks how the HRESULT kept in theAudHR is turned into a status number, and that reading it
 * through AudGetLastError resets it to success.
 */
#include <gtest/gtest.h>

#include "AudError.h"

namespace {

TEST(AudLastError, StatusByCases) {
  struct Case { HRESULT hr; AudStatus status; } cases[] = {
      {S_OK, 0}, {S_FALSE, 0},
      {(HRESULT)0x8CA00020u, 16}, {(HRESULT)0x8CA00101u, 14}, {(HRESULT)0x8CA00105u, 17},
      {(HRESULT)0x8CA00006u, 17}, {(HRESULT)0x8CA10001u, 18},
      {E_NOTIMPL, 9}, {E_NOINTERFACE, 10}, {E_POINTER, 9}, {E_ABORT, 4}, {E_FAIL, 7},
      {(HRESULT)0x80000006u, 13}, {(HRESULT)0x80000057u, 13}, {(HRESULT)0x8000000Eu, 12},
      {E_HANDLE, 13}, {E_INVALIDARG, 13}, {E_OUTOFMEMORY, 12}, {E_ACCESSDENIED, 7},
      {(HRESULT)0x80074001u, 7}, {(HRESULT)0x80040154u, 7},
  };
  for (const Case& c : cases) {
    // Stored directly rather than through AudFail, which would not let the success rows replace an
    // earlier failure.
    theAudHR = c.hr;
    // Neither starting value is an expected result, so a success that left the outputs unwritten
    // would show.
    UINT code = 0xFFFF;
    LONG hr = 1;
    EXPECT_EQ(AudGetLastError(&code, &hr), c.status) << std::hex << c.hr;
    EXPECT_EQ(hr, c.hr);
    EXPECT_EQ(code, (UINT)c.hr & 0xFFFF);
  }
}

TEST(AudLastError, TakingTheErrorClearsIt) {
  AudFail(E_POINTER);
  AudFail(S_OK);   // a success never overwrites a failure
  UINT code = 0;
  LONG hr = 0;
  EXPECT_EQ(AudGetLastError(&code, &hr), 9);
  EXPECT_EQ(hr, E_POINTER);
  EXPECT_EQ(code, 0x4003u);
  EXPECT_EQ(AudGetLastError(&code, &hr), 0);
  EXPECT_EQ(hr, 0);
  // Both outputs are optional.
  EXPECT_EQ(AudGetLastError(nullptr, nullptr), 0);
}

}  // namespace
