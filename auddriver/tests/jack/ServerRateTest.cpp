// The driver's device set against the JACK server that tools/services.sh
// starts (skipped without one): the server's rate as the driver reads it
// decides a fresh folder's format, and a stored rate that differs is asked
// about once.
#include <string>

#include "../unit/DriverFixture.h"
#include "TestEnv.h"
#include "mme/MmDevices.h"

using ServerRate = DriverFixture;

TEST_F(ServerRate, AFreshFolderTakesTheServersRateAndADifferentStoredOneIsAskedOnce) {
  const DWORD server = FmJackSampleRate();
  FM_NEED(server, "a JACK server (jackd2; tools/test.sh starts one)");
  ASSERT_EQ(CWaveDevices::s_pfnServerRate, &FmJackSampleRate) << "the driver reads the real server";
  ASSERT_GE(FmWaveFindOutDevice(kFmWaveJackOutName), 0);
  int fsOfServer = -1;
  for (int fs = 0; fs < 5; ++fs)
    if ((DWORD)CDXConfig::RateOf(fs) == server) fsOfServer = fs;
  if (fsOfServer < 0) GTEST_SKIP() << "the server runs at " << server << " Hz, a rate the driver has no format for";
  // The virtual cards stay: they take every rate.
  Build(FmWaveDefaultVirtualCards());
  ASSERT_TRUE(Cfg().m_bFormatUnset);
  EXPECT_EQ(theWaveDevices.Initialize(), S_OK);
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  EXPECT_EQ(Cfg().m_nFs, fsOfServer);
  theWaveDevices.CloseAll();
  delete m_cfg;
  m_cfg = nullptr;
  while (theCore32.GetOpenCount()) theCore32.Close();

  // The next starts with another rate stored: Cancel once, and it holds.
  const int other = fsOfServer == 2 ? 3 : 2;
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    AfxClearMessageBoxLog();
    Build(FmWaveDefaultVirtualCards(), start == 0 ? std::vector<std::pair<std::string, std::string>>{{"Fs", std::to_string(other)}}
                                                  : std::vector<std::pair<std::string, std::string>>{});
    int dialogs = 0;
    CDialog::SetModalHook([&](CDialog* d) {
      ++dialogs;
      d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    {
      CMessageBoxAnswer answer(IDCANCEL);
      EXPECT_EQ(theWaveDevices.Initialize(), S_OK);
    }
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(AfxMessageBoxLog().size(), start == 0 ? 1u : 0u);
    if (!AfxMessageBoxLog().empty()) {
      EXPECT_NE(AfxMessageBoxLog()[0].text.find(std::to_string(server) + " Hz"), std::string::npos);
    }
    EXPECT_EQ(Cfg().m_nFs, other);
    EXPECT_TRUE(Cfg().m_bUseWaveOut[FmWaveFindOutDevice(kFmWaveJackOutName)]);
    theWaveDevices.CloseAll();
    delete m_cfg;
    m_cfg = nullptr;
    while (theCore32.GetOpenCount()) theCore32.Close();
  }
}
