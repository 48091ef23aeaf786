/*
 * Loads two song files from fixed paths under /tmp and prints each result code without checking
 * it.
 */
#include <gtest/gtest.h>
#include "CFile.h"
#include "CSeq.h"
TEST(TmpProbe, Read) {
  for (const char* p : {"/tmp/fmx3/songs/one.mid", "/tmp/bench-song2.mid"}) {
    CSeq* s = CSeq::Create();
    CFile f;
    ASSERT_TRUE(f.Open(p, CFile::modeRead | CFile::shareDenyWrite));
    int res = s->Load(f, p);
    printf("%s: %d\n", p, res);
    CSeq::Destroy(s);
  }
}
