// The run of an audio command with a parameter page: its preset sheet, the
// macro recording before Do, after a successful Do or never, Cancel that
// changes nothing, and audition offered only when no song played.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CCmdAudBase.h"
#include "CCmdQuantize.h"
#include "CEditQuantizeDlg.h"
#include "CPresetAuditionPropertySheet.h"
#include "DialogTestSupport.h"
#include "MacroRecord.h"
#include "SeqEngine.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

// A command whose page and typed values are the Quantize page's and whose
// body succeeds or fails as told.
class CPageCommand : public CCmdAudBase {
 public:
  UINT GetCommandId() override { return 32857; }
  LPCSTR GetKslName() override { return "AudioPage"; }
  GUID GetPresetClassId() override { return {0x2c3d4e5f, 0x5555, 0x6666, {1, 1, 2, 3, 5, 8, 13, 21}}; }
  int GetScriptProperties(CProperty** pp, int nMax) override {
    CQuantizeProps& p = CCmdQuantize::Props();
    const int n = std::min<int>(CQuantizeProps::Count, nMax);
    for (int i = 0; i < n; i++) pp[i] = p.At(i);
    return n;
  }
  BOOL Body(CTrkEvtSelection*) override {
    m_nBodies++;
    return m_bBodyOk;
  }
  BOOL m_bBodyOk = TRUE;
  int m_nBodies = 0;
};

}  // namespace

TEST(AudioCommandPageTest, TheSheetRunsDoAndRecordsWhenTheCommandSays) {
  CQuantizeProps& p = CCmdQuantize::Props();
  p.m_bStartTimes.m_bValue = p.m_bDurations.m_bValue = TRUE;
  struct Case {
    CCmdAudBase::ERecordWhen when;
    BOOL bodyOk;
    int button;
    size_t lines;
    BOOL result;
    int bodies;
  } cases[] = {
      {CCmdAudBase::RecordBeforeDo, TRUE, IDOK, 1, TRUE, 1},
      {CCmdAudBase::RecordBeforeDo, FALSE, IDOK, 1, FALSE, 1},  // recorded though Do fails
      {CCmdAudBase::RecordAfterSuccess, TRUE, IDOK, 1, TRUE, 1},
      {CCmdAudBase::RecordAfterSuccess, FALSE, IDOK, 0, FALSE, 1},
      {CCmdAudBase::RecordNever, TRUE, IDOK, 0, TRUE, 1},
      {CCmdAudBase::RecordBeforeDo, TRUE, IDCANCEL, 0, FALSE, 0},  // Cancel: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.when << " " << c.bodyOk << " " << c.button);
    CTestDoc doc;
    AddClip(doc.m_pSeq, 0, {0, 120});
    doc.GetSelection()->SelectTrack(0, TRUE);
    doc.GetSelection()->SetTimeRange(0, 1000);
    std::vector<std::string> lines;
    SetMacroRecorder([&](const char* l) { lines.push_back(l); });
    CPageCommand cmd;
    cmd.m_bBodyOk = c.bodyOk;
    CEditQuantizeDlg page(&p);
    bool sawAudition = false;
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      sawAudition = s->GetDlgItem(1452) != nullptr;
      dlgtest::Press(s, c.button);
    });
    const BOOL r = cmd.ExecuteWithPage(doc.GetSelection(), &page, c.when);
    CPropertySheet::SetModalHook(nullptr);
    SetMacroRecorder(nullptr);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(cmd.m_nBodies, c.bodies);
    ASSERT_EQ(lines.size(), c.lines);
    if (c.lines) {
      EXPECT_EQ(lines[0].rfind("(AudioPage ", 0), 0u) << lines[0];
    }
    EXPECT_TRUE(sawAudition) << "no song played: Audition is offered";
    EXPECT_TRUE(cmd.CanAudition());
  }
}
