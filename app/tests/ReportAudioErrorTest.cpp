// What an audio command shows when the audio engine fails: one message by
// the engine's status and HRESULT, nothing for a cancel.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "AfxRes.h"
#include "AudError.h"
#include "AudioCmdRes.h"
#include "ReportAudioError.h"

namespace {

struct Case {
  HRESULT hr;
  UINT nStringId;      // 0: a composed text
  const char* pszText;  // the composed text; null with nothing shown and no id
};

std::string Expected(const Case& c) {
  if (c.nStringId) return AfxLoadResString(c.nStringId);
  return c.pszText ? c.pszText : "";
}

}  // namespace

TEST(ReportAudioErrorTest, EachStatusAndCodeGivesItsMessage) {
  const std::string formatText = AfxLoadResString(IDS_AUDERR_FORMAT);
  const std::string denied = std::string("Win32 Error [0x80070005]\r\n\n") + std::strerror(EACCES);
  const std::string formatLine = "DirectShow Error [0x8004022A]\r\n\n" + formatText;
  const std::string formatLine2 = "DirectShow Error [0x80040207]\r\n\n" + formatText;
  const Case cases[] = {
      // The engine's failed write: the disk is full as far as the user can tell.
      {AUDERR_WRITE, IDS_AUDERR_DISK_FULL, nullptr},
      // Other engine codes have no text: the code in a plain sentence.
      {AUDERR_SEEK, 0, "The audio could not be processed: Audio engine error 0x8CA00107."},
      {AUDERR_READ, 0, "The audio could not be processed: Audio engine error 0x8CA00105."},
      // A format the filter refuses.
      {(HRESULT)0x8004022Au, 0, formatLine.c_str()},
      {(HRESULT)0x80040207u, 0, formatLine2.c_str()},
      // Another graph code: the line and the graph's own text.
      {(HRESULT)0x80040209u, 0,
       "DirectShow Error [0x80040209]\r\n\nThe operation cannot be performed because the pins are not connected."},
      // A graph code without a text: the line alone.
      {(HRESULT)0x80040260u, 0, "DirectShow Error [0x80040260]\r\n\n"},
      // The driver's limit of live effects, a code of its own facility.
      {AUDERR_TOOMANYEFFECTS, IDS_AUDERR_TOO_MANY_EFFECTS, nullptr},
      // A real access denial is not the effects limit: its system text and code.
      {E_ACCESSDENIED, 0, denied.c_str()},
      // A Win32 code the system has no text for: the line alone.
      {(HRESULT)0x80070999u, 0, "Win32 Error [0x80070999]\r\n\n"},
      {E_INVALIDARG, IDS_AUDERR_INVALID_PARAM, nullptr},
      {E_FAIL, IDS_AUDERR_UNKNOWN, nullptr},
      {E_OUTOFMEMORY, IDS_AUDERR_NO_MEMORY, nullptr},
      // An HRESULT nobody maps is not "Out of memory.".
      {(HRESULT)0x80001234u, 0, "The audio could not be processed: Audio engine error 0x80001234."},
      // A cancel (status 4) and no error at all show nothing.
      {E_ABORT, 0, nullptr},
      {S_OK, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << (unsigned)c.hr);
    const CAudErrorMessage m = DescribeAudioError(AudStatusFromHResult(c.hr), (UINT)c.hr & 0xFFFF, c.hr);
    const bool shown = c.nStringId || c.pszText;
    ASSERT_EQ(m.bShow != FALSE, shown);
    if (!shown) continue;
    EXPECT_EQ(m.nStringId, c.nStringId);
    const std::string text = m.nStringId ? AfxLoadResString(m.nStringId) : m.strText;
    EXPECT_EQ(text, Expected(c));
  }
  EXPECT_EQ(AfxLoadResString(IDS_AUDERR_DISK_FULL), "Unable to write output file.  The audio disk may be full.");
  EXPECT_EQ(AfxLoadResString(IDS_AUDERR_TOO_MANY_EFFECTS),
            "Allowed number of audio effects exceeded.\n\nPlease remove one first.");
  EXPECT_EQ(AfxLoadResString(IDS_AUDERR_INVALID_PARAM), "An invalid parameter was given to this command.");
}

// The report takes the engine's last error: a second report finds none.
TEST(ReportAudioErrorTest, TheReportTakesTheEnginesLastError) {
  AudFail(AUDERR_WRITE);
  EXPECT_FALSE(ReportAudioError());
  UINT code = 1;
  LONG hr = 1;
  EXPECT_EQ(AudGetLastError(&code, &hr), AUDSTAT_OK);
  EXPECT_EQ(hr, 0);
}
