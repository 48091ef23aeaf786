// Presets of the earlier form of the audio command dialogs: a block of
// 20-byte control records over the command's table of defaults, never read
// past its length, written as the typed values in order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CCmdAudBase.h"
#include "CPropPlain.h"
#include "com/COleVariant.h"
#include "com/Unknwn.h"
#include "com/VariantArchive.h"

namespace {

// A command of three values (and one the old form did not have).
class CThreeValueCmd : public CCmdAudBase {
 public:
  UINT GetCommandId() override { return 1; }
  int GetScriptProperties(CProperty** pp, int nMax) override {
    if (nMax < 4) return 0;
    pp[0] = &a;
    pp[1] = &b;
    pp[2] = &c;
    pp[3] = &extra;
    return 4;
  }
  int GetOldPresetTable(CAudPresetRecord* p, int nMax) override {
    if (nMax < 3) return 0;
    p[0] = {1211, 1, 100, 0, 1000};
    p[1] = {1212, 1, 200, 0, 1000};
    p[2] = {1213, 1, 300, 0, 1000};
    return 3;
  }
  CPropInt a{1}, b{2}, c{3}, extra{7};
};

std::vector<BYTE> Expect(std::initializer_list<long> values) {
  std::vector<BYTE> out;
  for (long v : values) {
    COleVariant x(v);
    WriteVariant(out, x);
  }
  return out;
}

}  // namespace

TEST(AudioOldPresetTest, DefaultsAreOverlaidByTheBlockAndNothingPastItIsRead) {
  // Four records: one more than the table.
  CAudPresetRecord recs[4] = {{1211, 1, 11, 0, 1000}, {1212, 1, 22, 0, 1000}, {1213, 1, 33, 0, 1000}, {9, 9, 44, 0, 0}};
  struct Case {
    int nBytes;
    std::vector<BYTE> want;
  } cases[] = {
      {0, Expect({100, 200, 300, 7})},
      {8, Expect({100, 200, 300, 7})},    // shorter than a record: its value is not in the block
      {45, Expect({11, 22, 300, 7})},     // the third record's id and kind only
      {60, Expect({11, 22, 33, 7})},      // exactly the table
      {80, Expect({11, 22, 33, 7})},      // longer: the table's size is taken
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.nBytes);
    // The block is exactly as long as it says, so a read past it is one past its end.
    std::vector<BYTE> block((size_t)k.nBytes);
    if (k.nBytes) std::memcpy(block.data(), recs, (size_t)k.nBytes);
    CThreeValueCmd cmd;
    CMemoryStream* s = new CMemoryStream;
    ASSERT_TRUE(cmd.ConvertOldPreset(k.nBytes ? block.data() : nullptr, k.nBytes, s));
    EXPECT_EQ(s->Bytes(), k.want);
    s->Release();
  }
  // A command without a table converts nothing.
  struct CNoTable : CCmdAudBase {
    UINT GetCommandId() override { return 2; }
  } none;
  CMemoryStream* s = new CMemoryStream;
  EXPECT_FALSE(none.ConvertOldPreset(recs, 60, s));
  EXPECT_TRUE(s->Bytes().empty());
  s->Release();
}
