#include <gtest/gtest.h>

#include "CDuperSwapper.h"
#include "UndoTestSupport.h"

using namespace undotest;

TEST(Command, BuildsAndRuns) {
  CTestDoc doc;
  CStream* c = AddClip(doc.m_pSeq, 0, {0, 120, 240});
  CTrkEvtSelection* sel = doc.GetSelection();
  sel->SelectTrack(0, TRUE);
  EXPECT_TRUE(doc.DoCommand(new CTransposeCmd));
  EXPECT_EQ(Keys(c), (std::vector<int>{62, 63, 64}));
}
