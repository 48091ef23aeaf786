// The macro recorder writing into a multi-line edit at its caret, and the
// KSL document's text on disk (OEM characters, cut at a NUL).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "AfxCtrl.h"
#include "CArchive.h"
#include "CFile.h"
#include "CKslDoc.h"
#include "CPropPlain.h"
#include "CWnd.h"
#include "MacroRecord.h"
#include "testsupport/TestEnv.h"

namespace {

class KslRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(m_parent.CreateEx(0, "STATIC", "p", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 200), &m_parent, 100));
    MacroRecordSetTarget(&m_edit);
    MacroRecordSuppress(FALSE);
  }
  void TearDown() override {
    MacroRecordSetTarget(nullptr);
    m_edit.DestroyWindow();
    m_parent.DestroyWindow();
  }
  std::string Text() {
    CString s;
    m_edit.GetWindowText(s);
    return s.GetString();
  }
  CWnd m_parent;
  CEdit m_edit;
};

}  // namespace

TEST_F(KslRecorderTest, LinesGoToTheCaretInOrder) {
  CPropInt resolution(120), strength(100), starts(1), durations(1);
  MacroRecordCommand(nullptr, "EditQuantize40", &resolution, &strength, &starts, &durations, nullptr);
  EXPECT_EQ("\t(EditQuantize40 120 100 1 1 )\r\n", Text());
  EXPECT_TRUE(MacroRecordf("(TrackVolume %d -1)", 100));
  EXPECT_EQ("\t(EditQuantize40 120 100 1 1 )\r\n\t(TrackVolume 100 -1)\r\n", Text());
  // The user moves the caret: the next line goes there.
  m_edit.SetSel(0, 0);
  MacroRecordf("(= From 0)");
  EXPECT_EQ(0u, Text().find("\t(= From 0)\r\n\t(EditQuantize40"));
  int s = 0, e = 0;
  m_edit.GetSel(s, e);
  EXPECT_EQ(13, s);  // after the inserted line, its line break counted as two
  EXPECT_EQ(1, m_edit.LineFromChar(s));
}

TEST_F(KslRecorderTest, SuppressedOrWithoutATargetNothingIsWritten) {
  BOOL old = MacroRecordSuppress(TRUE);
  EXPECT_FALSE(old);
  EXPECT_FALSE(MacroRecordf("(beep)"));
  EXPECT_EQ("", Text());
  MacroRecordSuppress(FALSE);
  MacroRecordSetTarget(nullptr);
  EXPECT_FALSE(MacroRecordf("(beep)"));
  EXPECT_FALSE(IsMacroRecording());
  EXPECT_EQ("", Text());
}

TEST_F(KslRecorderTest, ALongLineIsCutNotOverrun) {
  std::string name(400, 'n');
  MacroRecordf("(TrackName \"%s\" -1)", name.c_str());
  std::string t = Text();
  EXPECT_EQ(1u + 255u + 2u, t.size());
  EXPECT_EQ("\r\n", t.substr(t.size() - 2));
  CPropInt v(1);
  MacroRecordCommand(nullptr, name.c_str(), &v, nullptr);
  EXPECT_EQ(2u * (1u + 255u + 2u), Text().size());
}

TEST(KslDocTest, ANewProgramAndItsTextOnDisk) {
  CKslDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(";\r\n\r\n(do\r\n\tNIL\r\n)\r\n\r\n", doc.m_strText);
  EXPECT_FALSE(doc.IsModified());

  // Characters of the OEM set survive a save and a load; the file holds
  // their OEM codes.
  std::string dir = fmtest::MakeTempDir("ksldoc");
  std::string path = dir + "/p.ksl";
  doc.m_strText = "(message \"caf\xE9 \xFC\")";  // in the program's character set
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ("(message \"caf\x82 \x81\")", bytes.str());
  CKslDoc back;
  {
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    back.Serialize(ar);
  }
  EXPECT_EQ(doc.m_strText, back.m_strText);

  // A NUL in the middle ends the text.
  fmtest::WriteFile(path, std::string("(beep)\0(exit)", 13));
  CKslDoc cut;
  {
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    cut.Serialize(ar);
  }
  EXPECT_EQ("(beep)", cut.m_strText);
}
