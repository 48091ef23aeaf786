// A HOME of a test's own whose .asoundrc defines two "file" PCMs over
// "null": fmtest_play writes what it plays to played.raw, fmtest_rec
// captures in.raw. alsa-lib reads its configuration again for it, and for
// the old HOME when it goes.
#pragma once

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <string>

#include "TestEnv.h"

namespace fmtest {

class CAlsaTestHome {
public:
  CAlsaTestHome() : m_home(MakeTempDir("alsa")) {
    std::string rc = "pcm.fmtest_play {\n type file\n slave.pcm \"null\"\n file \"" + Played() +
                     "\"\n format \"raw\"\n hint { show on description \"Test playback\" }\n}\n"
                     "pcm.fmtest_rec {\n type file\n slave.pcm \"null\"\n file \"/dev/null\"\n infile \"" + In() +
                     "\"\n format \"raw\"\n hint { show on description \"Test capture\" }\n}\n";
    m_ok = WriteFile(m_home + "/.asoundrc", rc) && WriteFile(In(), "");   // the capture PCM opens only with its file
    const char* old = getenv("HOME");
    m_oldHome = old ? old : "";
    setenv("HOME", m_home.c_str(), 1);
    snd_config_update_free_global();
  }
  ~CAlsaTestHome() {
    setenv("HOME", m_oldHome.c_str(), 1);
    snd_config_update_free_global();
  }
  CAlsaTestHome(const CAlsaTestHome&) = delete;
  CAlsaTestHome& operator=(const CAlsaTestHome&) = delete;

  bool Ok() const { return m_ok; }
  std::string Played() const { return m_home + "/played.raw"; }
  std::string In() const { return m_home + "/in.raw"; }

private:
  std::string m_home, m_oldHome;
  bool m_ok = false;
};

}  // namespace fmtest
