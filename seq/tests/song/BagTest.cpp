/*
 * Checks the rules of a list of named byte blocks: one bag per name, names compared with case, and
 * new bags placed at the front. Bags start empty, get bytes from memory or from a file, and pass
 * to the array when Add takes them. A refused bag stays with the caller, who destroys it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CSeqBag.h"
#include "CMemFile.h"

namespace {

CSeqBag* Bag(const char* name, const char* data = nullptr) {
  CSeqBag* b = CSeqBag::Create();
  b->SetName(name);
  if (data) b->SetData(data, (DWORD)std::strlen(data));
  return b;
}

}  // namespace

TEST(Bags, NamesAreUniqueAndCaseSensitive) {
  CSeqBagArray a;
  ASSERT_TRUE(a.Add(Bag("FILESTATS", "one")));
  CSeqBag* second = Bag("FILESTATS", "two");
  EXPECT_FALSE(a.Add(second));
  CSeqBag::Destroy(second);
  CSeqBag* found = nullptr;
  ASSERT_TRUE(a.Find("FILESTATS", &found));
  EXPECT_EQ(std::string((char*)found->pData, found->nSize), "one");
  ASSERT_TRUE(a.Add(Bag("FADERS")));
  EXPECT_FALSE(a.Find("faders", nullptr));
  EXPECT_EQ(a.GetAt(0)->szName, std::string("FADERS"));  // added at the front
  EXPECT_TRUE(a.Remove("FADERS", TRUE));
  EXPECT_FALSE(a.Remove("FADERS", TRUE));
  EXPECT_EQ(a.GetSize(), 1);
}

TEST(Bags, EmptyBagsAndReading) {
  CSeqBag* b = CSeqBag::Create();
  EXPECT_EQ(b->nSize, 0u);
  EXPECT_EQ(b->pData, nullptr);
  CMemFile f;
  f.Write("abcdef", 6);
  f.SeekToBegin();
  // A count of zero or less is refused and leaves the file position alone, which is why the next
  // read still starts at 'a'.
  EXPECT_FALSE(b->ReadData(f, 0));
  EXPECT_FALSE(b->ReadData(f, -3));
  ASSERT_TRUE(b->ReadData(f, 4));
  EXPECT_EQ(std::string((char*)b->pData, 4), "abcd");
  EXPECT_FALSE(b->ReadData(f, 5));  // only two bytes left
  EXPECT_EQ(b->nSize, 0u);
  EXPECT_EQ(b->pData, nullptr);
  b->SetName("a name much longer than thirty-one characters");
  EXPECT_EQ(std::strlen(b->szName), 31u);
  CSeqBag::Destroy(b);
}

// Since Add puts each bag in front, copying A, B, C in walk order ends as C, B, A.
TEST(Bags, CopyReversesTheOrder) {
  CSeqBagArray a;
  a.Add(Bag("C", "3"));
  a.Add(Bag("B", "2"));
  a.Add(Bag("A", "1"));  // A, B, C
  CSeqBagArray b;
  ASSERT_TRUE(b.CopyFrom(a));
  ASSERT_EQ(b.GetSize(), 3);
  EXPECT_STREQ(b.GetAt(0)->szName, "C");
  EXPECT_STREQ(b.GetAt(1)->szName, "B");
  EXPECT_STREQ(b.GetAt(2)->szName, "A");
  EXPECT_NE(b.GetAt(0)->pData, a.GetAt(2)->pData);
  EXPECT_FALSE(b.CopyFrom(a));  // names already present
  EXPECT_EQ(b.GetSize(), 3);
}

// FindOrAdd hands back the bag of a name, made empty the first time.
TEST(SeqBagArrayFindOrAdd, MakesTheBagOnceAndFindsItAfter) {
  CSeqBagArray bags;
  CSeqBag* made = bags.FindOrAdd("Console View");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->nSize, 0u);
  EXPECT_EQ(bags.GetSize(), 1);
  const BYTE data[3] = {1, 2, 3};
  ASSERT_TRUE(made->SetData(data, 3));
  // The pointer must be the same one, since a second bag of that name would break the rule of
  // unique names.
  EXPECT_EQ(bags.FindOrAdd("Console View"), made);
  EXPECT_EQ(made->nSize, 3u) << "an existing bag keeps its bytes";
  EXPECT_EQ(bags.GetSize(), 1);
  EXPECT_EQ(bags.FindOrAdd(nullptr), nullptr);
}
