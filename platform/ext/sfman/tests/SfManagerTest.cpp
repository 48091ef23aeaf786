// The SoundFont manager library loaded by name and driven through its table,
// as the program drives it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "SfManager.h"
#include "TestEnv.h"
#include "win32/Win32Module.h"

namespace {

// A GM SoundFont the test install provides by name (timgm6mb-soundfont),
// never the system's default link, which may point at another.
constexpr const char* kGm = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Loads the library afresh for each test and fetches its operation table. The helpers wrap the
// table's places for device 0, so that a test reads as plain calls.
class SfManager : public ::testing::Test {
protected:
  void SetUp() override {
    lib = LoadLibrary("SFMAN32.DLL");
    ASSERT_NE(lib, nullptr);
    // The export is a variable holding the entry's address, not the function itself, hence the
    // extra dereference in the calls below.
    auto* slot = (SfManagerEntry*)GetProcAddress(lib, "SFManager");
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ((*slot)(0x20000, &t), kSfErrUndefined) << "another version is refused";
    ASSERT_EQ((*slot)(kSfManagerVersion, &t), 0u);
    ASSERT_NE(t, nullptr);
  }
  // Runs even when SetUp stopped at a failed assertion, so lib may still be null.
  void TearDown() override {
    if (lib) FreeLibrary(lib);
  }
  // F must be the exact type of the operation at that place, since the table stores them all in
  // one generic form.
  template <class F>
  F Op(int place) {
    return (F)t->ops[place];
  }
  // The record's length counts the terminating NUL, hence the + 1.
  uint32_t Load(uint16_t bank, const std::string& path) {
    SfLocation at{bank, 0};
    SfFileRecord f{(uint32_t)path.size() + 1, path.c_str(), 0};
    return Op<SfLoadOp>(11)(0, &at, &f);
  }
  // Returns 0 when the bank holds a SoundFont and an error number when not. It also checks that
  // the query leaves the caller's bank number alone.
  uint32_t InUse(uint16_t bank) {
    SfLocation at{bank, 0};
    uint32_t r = Op<SfLocationOp>(6)(0, &at);
    EXPECT_EQ(at.bank, bank);
    return r;
  }
  // Gives an empty string both for an error and for a preset without a name, whose returned length
  // is 1, the NUL alone.
  std::string Name(uint16_t bank, uint16_t preset) {
    SfLocation at{bank, preset};
    char buf[256];
    SfTextRecord text{sizeof buf, buf, 0};
    if (Op<SfNameOp>(15)(0, &at, &text) != 0 || text.length <= 1) return {};
    return std::string(buf, text.length - 1);
  }
  HMODULE lib = nullptr;
  SfManagerTable* t = nullptr;
};

TEST_F(SfManager, OneDeviceNamedAsTheSynthesizerOutput) {
  uint16_t count = 0;
  ASSERT_EQ(Op<SfCountOp>(0)(&count), 0u);
  EXPECT_EQ(count, 1);
  unsigned char caps[kSfCapsSize];
  // The filler makes sure that the NUL ending the name comes from the library and not from a
  // zeroed buffer.
  memset(caps, 0xAA, sizeof caps);
  uint16_t size = kSfCapsSize;
  memcpy(caps, &size, 2);
  ASSERT_EQ(Op<SfCapsOp>(1)(0, caps), 0u);
  EXPECT_STREQ((const char*)caps + kSfCapsNameOffset, "Fretmora Synth");
  // Index 1 is the first one past the only device.
  EXPECT_EQ(Op<SfCapsOp>(1)(1, caps), kSfErrInvalidDevice);
  EXPECT_EQ(Op<SfDeviceOp>(4)(1), kSfErrInvalidDevice);
  EXPECT_EQ(Op<SfDeviceOp>(2)(0), kSfErrUndefined) << "a place this library leaves empty";
}

TEST_F(SfManager, LoadsABankNamesItsPresetsAndClearsIt) {
  FM_NEED(fmtest::HaveFile(kGm), kGm << " (package timgm6mb-soundfont)");
  ASSERT_EQ(Op<SfDeviceOp>(4)(0), 0u);
  EXPECT_EQ(Op<SfDeviceOp>(4)(0), kSfErrDeviceInUse) << "a second open";
  EXPECT_EQ(Op<SfValueOp>(10)(0, 0), 0u);
  EXPECT_NE(InUse(1), 0u);
  ASSERT_EQ(Load(1, kGm), 0u);
  EXPECT_EQ(InUse(1), 0u);
  // Loading bank 1 must not make its neighbour look used.
  EXPECT_NE(InUse(2), 0u);
  EXPECT_FALSE(Name(1, 0).empty());
  EXPECT_EQ(Name(1, 0), Name(1, 0));
  EXPECT_NE(Name(1, 0), Name(1, 40)) << "each preset its own name";
  EXPECT_EQ(Name(2, 0), "") << "an empty bank names nothing";
  SfLocation at{1, 0};
  EXPECT_EQ(Op<SfLocationOp>(13)(0, &at), 0u);
  EXPECT_NE(InUse(1), 0u);
  EXPECT_EQ(Name(1, 0), "");
  EXPECT_EQ(Op<SfDeviceOp>(5)(0), 0u);
  EXPECT_EQ(Op<SfDeviceOp>(4)(0), 0u) << "opens again after the close";
  EXPECT_EQ(Op<SfDeviceOp>(5)(0), 0u);
}

// The rows with a bad bank name a valid font path, yet need no such file: the bank number is
// checked before the path.
TEST_F(SfManager, RefusesBadBanksAndPaths) {
  std::string dir = fmtest::MakeTempDir("sf");
  std::string notSf = dir + "/text.sf2";
  ASSERT_TRUE(fmtest::WriteFile(notSf, "not a SoundFont"));
  struct Case {
    uint16_t bank;
    std::string path;
    uint32_t want;
  } cases[] = {
      {0, kGm, kSfErrInvalidBank},
      {128, kGm, kSfErrInvalidBank},
      {1, dir + "/missing.sf2", kSfErrInvalidPath},
      {1, dir, kSfErrInvalidPath},          // a folder
      {1, "/dev/null", kSfErrInvalidPath},  // not a regular file
      {1, notSf, kSfErrInvalidPath},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.bank, c.path), c.want) << c.bank << " " << c.path;
  // None of the refused loads may leave bank 1 occupied.
  EXPECT_NE(InUse(1), 0u);
  // A record whose length does not end at the path's NUL.
  SfLocation at{1, 0};
  // A length of 3 covers only "/us", whose last byte isn't the NUL.
  SfFileRecord f{3, kGm, 0};
  EXPECT_EQ(Op<SfLoadOp>(11)(0, &at, &f), kSfErrInvalidPath);
  EXPECT_EQ(Op<SfLoadOp>(11)(0, &at, nullptr), kSfErrInvalidPath);
}

}  // namespace
