/*
 * Checks how a numbered bank of MIDI system exclusive data is held in a song and takes its bytes
 * from hex text, an open file or a .syx file. The fixture makes a fresh song for each test, and
 * banks are registered there by number. The ways in share one rule: the data must begin with F0
 * and end with F7, and refused input leaves the old bytes in place. That is why the tests compare
 * the bytes as well as the result code.
 */
#include <gtest/gtest.h>

#include <string>

#include "CMemFile.h"
#include "CSeq.h"
#include "CSysxBank.h"
#include "TestEnv.h"

namespace {

struct SysxBank : ::testing::Test {
  CSeq* song = nullptr;
  void SetUp() override { song = CSeq::Create(); }
  void TearDown() override { CSeq::Destroy(song); }
  // The length is passed along, so a 00 byte does not end the string.
  std::string Bytes(const CSysxBank* b) { return std::string(reinterpret_cast<const char*>(b->GetData()), b->GetLength()); }
};

}  // namespace

TEST_F(SysxBank, CreateTakesFreeNumbersOnlyAndDestroyLeavesTheSong) {
  CSysxBank* b = CSysxBank::Create(song, 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetNumber(), 3);
  EXPECT_EQ(b->GetSeq(), song);
  EXPECT_EQ(CSysxBank::Create(song, 3), nullptr);
  EXPECT_EQ(CSysxBank::Create(song, 256), nullptr);
  EXPECT_EQ(CSysxBank::Create(song, -1), nullptr);
  CSysxBank::Destroy(b);
  // Destroying the bank also takes number 3 out of the song's map.
  EXPECT_FALSE(song->m_SysxBanks.Lookup(3));
  CSysxBank::Destroy(nullptr);
}

TEST_F(SysxBank, ParseHexTakesWholeMessagesOnly) {
  struct Case {
    const char* text;
    int result;
    int errorPos;
    const char* bytes;  // the data afterwards
  } cases[] = {
      {"F0 41 10 F7", 0, -1, "\xF0\x41\x10\xF7"},
      {"F04110F7", 0, -1, "\xF0\x41\x10\xF7"},
      {"f0\t7e\r\n7f f7", 0, -1, "\xF0\x7E\x7F\xF7"},
      {"F0 4G F7", 4, 4, "\xF0\xF7"},
      {"F0 x", 4, 3, "\xF0\xF7"},
      {"41 F7", 1, -1, "\xF0\xF7"},
      {"", 1, -1, "\xF0\xF7"},
      {"F0 41", 2, -1, "\xF0\xF7"},
  };
  for (const Case& c : cases) {
    CSysxBank* b = CSysxBank::Create(song, 1);
    // A valid message put in first shows whether a parse replaced the data: refused text must
    // leave F0 F7.
    const BYTE old[] = {0xF0, 0xF7};
    b->AppendData(old, 2);
    int pos = -1;
    EXPECT_EQ(b->ParseHex(c.text, &pos), c.result) << c.text;
    EXPECT_EQ(pos, c.errorPos) << c.text;
    // The expected bytes are read as a C string, so no row of the table may contain 00.
    EXPECT_EQ(Bytes(b), c.bytes) << c.text;
    CSysxBank::Destroy(b);
  }
}

TEST_F(SysxBank, FormatHexBreaksLinesAndSizesItsBuffer) {
  CSysxBank* b = CSysxBank::Create(song, 1);
  const BYTE ten[] = {0xF0, 1, 2, 3, 4, 5, 6, 7, 0xAB, 0xF7};
  b->AppendData(ten, sizeof ten);
  std::string text = b->FormatHex(4);
  // Ten bytes take three characters each and the two breaks two each: 34 characters, or 35 with
  // the terminator.
  EXPECT_EQ(text, "F0 01 02 03 \r\n04 05 06 07 \r\nAB F7 ");
  EXPECT_EQ(b->GetHexTextLength(4), text.size() + 1);
  EXPECT_EQ(b->FormatHex(1), text);  // fewer than 4 per line counts as 4
  EXPECT_EQ(b->GetHexTextLength(0), text.size() + 1);   // and 0 divides by nothing
  int pos = 0;
  EXPECT_EQ(b->ParseHex(text.c_str(), &pos), 0);
  EXPECT_EQ(b->GetLength(), 10u);
  b->FreeData();
  EXPECT_EQ(b->FormatHex(16), "");
}

TEST_F(SysxBank, AppendFromFileKeepsOldDataUnlessFramed) {
  CSysxBank* b = CSysxBank::Create(song, 1);
  std::string file("\xF0\x7E\xF7" "\xF0\x01" "\x02\xF7", 7);
  CMemFile f(reinterpret_cast<BYTE*>(file.data()), (UINT)file.size());
  EXPECT_EQ(b->AppendFromFile(f, 3), 0);
  EXPECT_EQ(b->AppendFromFile(f, 2), 3);  // F0 01: no closing F7
  EXPECT_EQ(Bytes(b), std::string("\xF0\x7E\xF7", 3));
  // The refused read still moved the file on, so 3 + 2 of the 7 bytes are used up.
  EXPECT_EQ(b->AppendFromFile(f, 5), 2);  // only two bytes left
  EXPECT_EQ(b->GetLength(), 3u);
  EXPECT_EQ(b->AppendFromFile(f, 0), 3);
  // The string owns the buffer, so the file object lets go of it first.
  f.Detach();
}

TEST_F(SysxBank, CopyToAnotherSongAndLoadASyxFile) {
  CSysxBank* b = CSysxBank::Create(song, 9);
  const BYTE msg[] = {0xF0, 0x43, 0x10, 0xF7};
  b->AppendData(msg, sizeof msg);
  b->SetName("DX");
  b->SetPort(2);
  b->SetSendWithSong(TRUE);
  CSeq* other = CSeq::Create();
  CSysxBank* c = b->CopyTo(other);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Bytes(c), Bytes(b));
  EXPECT_EQ(c->GetName(), "DX");
  EXPECT_EQ(c->GetPort(), 2);
  EXPECT_TRUE(c->GetSendWithSong());
  EXPECT_EQ(b->CopyTo(other), nullptr);  // the number is taken there now
  // A copy of the whole song copies its banks.
  CSeq* clone = song->Clone();
  ASSERT_NE(clone, nullptr);
  CSysxBank* d = nullptr;
  ASSERT_TRUE(clone->m_SysxBanks.Lookup(9, &d));
  EXPECT_EQ(Bytes(d), Bytes(b));
  CSeq::Destroy(clone);
  CSeq::Destroy(other);

  std::string dir = fmtest::MakeTempDir();
  fmtest::WriteFile(dir + "/dump.syx", std::string("\xF0\x41\x10\x42\xF7", 5));
  fmtest::WriteFile(dir + "/bad.syx", std::string("\x41\x10", 2));
  // Loading replaces the four bytes held before; it does not append to them.
  EXPECT_EQ(b->LoadSyxFile((dir + "/dump.syx").c_str()), 0);
  EXPECT_EQ(Bytes(b), std::string("\xF0\x41\x10\x42\xF7", 5));
  EXPECT_EQ(b->LoadSyxFile((dir + "/bad.syx").c_str()), 3);
  EXPECT_EQ(b->LoadSyxFile((dir + "/missing.syx").c_str()), 4);
  EXPECT_EQ(Bytes(b), std::string("\xF0\x41\x10\x42\xF7", 5));
}
