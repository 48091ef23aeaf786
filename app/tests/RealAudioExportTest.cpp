// The RealAudio export against an encoder library of the tests: the request
// record field by field, the formats encoded in their order into a folder or
// one file, the settings pages, Cancel during an encode, a library that lacks
// an entry point.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AppTestSupport.h"
#include "CPropertySheet.h"
#include "RealAudioExport.h"
#include "RealAudioRes.h"
#include "TestEnv.h"
#include "win32/Win32Module.h"

// Shared by address with the encoder library, which hands out a pointer to its own copy, so the
// layout here must match the one the library was built with. The test reads what was called and
// requested, and sets cancelDuringEncode to steer the next encode. A progressSeen of -1 means that
// no progress was seen.
struct FakeSpLog {
  std::vector<std::string> calls;
  std::vector<SP_ENCODE_PARAMS> requests;
  int progressSeen = -1;
  bool cancelDuringEncode = false;
};

namespace {

// The library is loaded once and never freed here, which keeps the log's address valid for the
// whole run. It is the same library name that the exports are given, so their calls show up in
// this log. The result is null if the library or its entry point can't be found.
FakeSpLog* Log() {
  static HMODULE h = LoadLibrary("FmSpTestWhole");
  auto get = h ? reinterpret_cast<FakeSpLog* (*)()>(GetProcAddress(h, "FakeSpGetLog")) : nullptr;
  return get ? get() : nullptr;
}

class RealAudioExportTest : public ::testing::Test {
 protected:
  // The log outlives each test, so it is reset by assignment: the address stays the same, while
  // calls, requests and the cancel switch go back to their start values.
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_NE(Log(), nullptr);
    *Log() = FakeSpLog{};
    m_dir = fmtest::MakeTempDir("realaudio");
  }
  std::string m_dir;
};

// The record crosses into a separately built library, so its layout is fixed to the byte. Two
// paths of 260 bytes end at 520, three texts of 1024 bytes end at 3592, and five 4-byte integers
// bring the total to 3612. Adding, reordering or padding a field would shift the rest.
TEST(RealAudioRequest, EveryFieldAtItsOffset) {
  EXPECT_EQ(sizeof(SP_ENCODE_PARAMS), 3612u);
  EXPECT_EQ(offsetof(SP_ENCODE_PARAMS, szOutputPath), 260u);
  EXPECT_EQ(offsetof(SP_ENCODE_PARAMS, szTitle), 520u);
  EXPECT_EQ(offsetof(SP_ENCODE_PARAMS, szAuthor), 1544u);
  EXPECT_EQ(offsetof(SP_ENCODE_PARAMS, szCopyright), 2568u);
  EXPECT_EQ(offsetof(SP_ENCODE_PARAMS, nOption), 3592u);
  EXPECT_EQ(offsetof(SP_ENCODE_PARAMS, nUnused1), 3596u);
  EXPECT_EQ(offsetof(SP_ENCODE_PARAMS, nUnused2), 3600u);
  EXPECT_EQ(offsetof(SP_ENCODE_PARAMS, nOptionFlag1), 3604u);
  EXPECT_EQ(offsetof(SP_ENCODE_PARAMS, nOptionFlag2), 3608u);
  RealAudioExport x("/music/in.wav", "/music/out.ra", "FmSpTestWhole");
  // The texts and the paths are treated differently when too long: a title is cut to fit its 1024
  // bytes, a path makes FillRequest fail.
  x.m_strTitle = std::string(2000, 't');
  x.m_strAuthor = "Me";
  x.m_bSelectiveRecord = TRUE;
  SP_ENCODE_PARAMS r;
  ASSERT_TRUE(x.FillRequest(&r, x.m_strOutput, 5));
  EXPECT_STREQ(r.szInputPath, "/music/in.wav");
  EXPECT_STREQ(r.szOutputPath, "/music/out.ra");
  EXPECT_EQ(std::string(r.szTitle), std::string(1023, 't')) << "1023 bytes and the NUL";
  EXPECT_STREQ(r.szAuthor, "Me");
  EXPECT_STREQ(r.szCopyright, "");
  EXPECT_EQ(r.nOption, 5);
  EXPECT_EQ(r.nUnused1, 0);
  EXPECT_EQ(r.nUnused2, 16);
  EXPECT_EQ(r.nOptionFlag1, 0);
  EXPECT_EQ(r.nOptionFlag2, 1);
  EXPECT_EQ(x.m_strTitle.size(), 2000u) << "the object keeps the whole title";
  // A path of 260 bytes or more is refused, never cut to another file's name.
  EXPECT_FALSE(x.FillRequest(&r, "/" + std::string(259, 'p'), 5));
  // The slash and 258 letters make 259 bytes, which with the terminator just fill the 260-byte
  // field.
  EXPECT_TRUE(x.FillRequest(&r, "/" + std::string(258, 'p'), 5));
}

// The number of chosen formats decides what the output path means. With two it names a folder,
// which Encode creates and fills with one file per format, named after the option number. With one
// it is the file itself.
TEST_F(RealAudioExportTest, TwoFormatsGoIntoAFolderInTheirOrderAndOneFormatIntoTheFile) {
  {
    RealAudioExport x(m_dir + "/in.wav", m_dir + "/songs", "FmSpTestWhole");
    ASSERT_TRUE(x.m_api.IsLoaded());
    x.m_bFormat[RealAudioExport::k56kMusic] = TRUE;   // 28.8 Music is on at first, both Stereo
    EXPECT_EQ(x.Encode(), 0);
    ASSERT_EQ(Log()->requests.size(), 2u);
    EXPECT_EQ(Log()->requests[0].nOption, 5);
    EXPECT_EQ(std::string(Log()->requests[0].szOutputPath), m_dir + "/songs/opt5.ra");
    EXPECT_EQ(Log()->requests[1].nOption, 17);
    EXPECT_EQ(std::string(Log()->requests[1].szOutputPath), m_dir + "/songs/opt17.ra");
    struct stat st;
    EXPECT_EQ(stat((m_dir + "/songs").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(Log()->progressSeen, 60) << "the encoder moves the progress bar it was given";
    // One DoInit and one DoEnd enclose the whole run, however many formats are encoded in between.
    EXPECT_EQ(Log()->calls, (std::vector<std::string>{"DoInit", "DoEncode", "DoEncode", "DoEnd"}));
  }
  *Log() = FakeSpLog{};
  RealAudioExport one(m_dir + "/in.wav", m_dir + "/voice.ra", "FmSpTestWhole");
  // 28.8 Music is on from the start and has to be switched off; with it there would be two
  // formats, and voice.ra would be taken as a folder.
  one.m_bFormat[RealAudioExport::k288Music] = FALSE;
  one.m_bFormat[RealAudioExport::k288Voice] = TRUE;
  // The choice within a format selects the option number, so 28.8 Voice with choice 1 asks the
  // encoder for 13.
  one.m_nChoice[RealAudioExport::k288Voice] = 1;   // Wideband (RA 5)
  EXPECT_EQ(one.Encode(), 0);
  ASSERT_EQ(Log()->requests.size(), 1u);
  EXPECT_EQ(Log()->requests[0].nOption, 13);
  EXPECT_EQ(std::string(Log()->requests[0].szOutputPath), m_dir + "/voice.ra");
}

// Encode gives 0 when done, 1 when cancelled and 2 when it refuses to start. A refusal comes
// before DoInit, so the log stays empty.
TEST_F(RealAudioExportTest, CancelAbortsAtOnceAndNothingChosenOrNoLibraryRefuses) {
  RealAudioExport x(m_dir + "/in.wav", m_dir + "/many", "FmSpTestWhole");
  // With 28.8 Music on by default this makes three formats, so a single DoEncode in the log proves
  // that the other two were skipped. DoEnd still follows the cancel, so the library is shut down
  // on this path too.
  x.m_bFormat[RealAudioExport::kIsdn] = TRUE;
  x.m_bFormat[RealAudioExport::kDualIsdn] = TRUE;
  Log()->cancelDuringEncode = true;
  EXPECT_EQ(x.Encode(), 1);
  EXPECT_EQ(Log()->calls, (std::vector<std::string>{"DoInit", "DoEncode", "DoAbort", "DoEncode returns", "DoEnd"}))
      << "the abort comes while the encode runs, and no further format starts";
  for (int f = 0; f < RealAudioExport::kFormats; ++f) x.m_bFormat[f] = FALSE;
  *Log() = FakeSpLog{};
  EXPECT_EQ(x.Encode(), 2);
  EXPECT_TRUE(Log()->calls.empty());
  // This library exists but lacks an entry point. It counts as not loaded at all, so Encode
  // refuses it just like a library that can't be found, and never gets partway with an incomplete
  // set of functions.
  RealAudioExport partial(m_dir + "/in.wav", m_dir + "/p.ra", "FmSpTestPartial");
  EXPECT_FALSE(partial.m_api.IsLoaded()) << "one entry point missing: none kept";
  EXPECT_EQ(partial.Encode(), 2);
  RealAudioExport none(m_dir + "/in.wav", m_dir + "/p.ra", "NoSuchEncoder");
  EXPECT_EQ(none.Encode(), 2);
}

TEST_F(RealAudioExportTest, TheSettingsSheetReadsBackItsPagesAndTheFormatsPageNeedsAFormat) {
  RealAudioExport x(m_dir + "/in.wav", m_dir + "/out.ra", "FmSpTestWhole");
  x.m_strTitle = "Old";
  AfxClearMessageBoxLog();
  int step = 0;
  // The hook takes the place of the user while the modal sheet is up. It runs inside EditSettings,
  // so its references to the locals are valid, and an ASSERT in it leaves only the hook, not the
  // test.
  CPropertySheet::SetModalHook([&](CPropertySheet* s) {
    CString caption;
    s->GetWindowText(caption);
    EXPECT_STREQ(caption, "RealAudio Settings");
    CPropertyPage* settings = s->GetPage(0);
    CString file;
    settings->GetDlgItemText(IDC_RA_FILE, file);
    EXPECT_EQ(std::string(file.GetString()), m_dir + "/out.ra");
    settings->SetDlgItemText(IDC_RA_TITLE, "New title");
    settings->CheckDlgButton(IDC_RA_PERFECTPLAY, 1);
    ASSERT_TRUE(s->SetActivePage(1));
    CPropertyPage* formats = s->GetPage(1);
    // Every format cleared: the page refuses to be left.
    for (int f = 0; f < RealAudioExport::kFormats; ++f) formats->CheckDlgButton(IDC_RA_FORMAT0 + f, 0);
    EXPECT_FALSE(s->SetActivePage(0));
    EXPECT_EQ(s->GetActiveIndex(), 1);
    // 14.4 Voice, "High"; its choices are enabled with its box.
    formats->CheckDlgButton(IDC_RA_FORMAT0 + RealAudioExport::k144Voice, 1);
    // Setting a check mark from code sends no click notice, so the click is sent by hand; it is
    // what makes the page enable the choices of that format. ISDN, whose box is clear, keeps its
    // choices disabled.
    formats->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RA_FORMAT0 + RealAudioExport::k144Voice, BN_CLICKED), 0);
    EXPECT_TRUE(formats->GetDlgItem(IDC_RA_CHOICE0 + RealAudioExport::k144Voice * 4 + 2)->IsWindowEnabled());
    EXPECT_FALSE(formats->GetDlgItem(IDC_RA_CHOICE0 + RealAudioExport::kIsdn * 4)->IsWindowEnabled());
    // Choice controls are numbered in blocks of four per format. CheckDlgButton sets one button
    // and doesn't clear its neighbours, so all three are set, with only the last one checked.
    for (int c = 0; c < 3; ++c) formats->CheckDlgButton(IDC_RA_CHOICE0 + RealAudioExport::k144Voice * 4 + c, c == 2);
    ++step;
    s->SendMessage(WM_COMMAND, IDOK, 0);   // OK leaves the Formats page, which reads it back
  });
  EXPECT_EQ(x.EditSettings(), IDOK);
  CPropertySheet::SetModalHook(nullptr);
  // Shows that the hook ran through to its end once; without it an early return there could go
  // unnoticed.
  EXPECT_EQ(step, 1);
  // The only message is the one from the refused page change. Leaving by OK, with a format chosen
  // by then, adds none.
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Choose a least one format.");
  EXPECT_EQ(x.m_strTitle, "New title");
  EXPECT_TRUE(x.m_bPerfectPlay);
  EXPECT_FALSE(x.m_bFormat[RealAudioExport::k288Music]);
  EXPECT_TRUE(x.m_bFormat[RealAudioExport::k144Voice]);
  EXPECT_EQ(x.m_nChoice[RealAudioExport::k144Voice], 2);
  EXPECT_EQ(RealAudioExport::OptionOf(RealAudioExport::k144Voice, 2), 12);
}

}  // namespace
