// How a test needs a tool of the test install: outside CI a skip that names
// the package, in a CI run (CI=true) a failure, so that a missing install step
// cannot pass as a skip. The C++ helpers and the shell scripts' need_tool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "TestEnv.h"

namespace {

constexpr const char* kNoTool = "fm-no-such-test-tool";

// Run only by the test below, in a child process of its own.
TEST(TestNeed, DISABLED_WholeTest) { FM_NEED(fmtest::HaveProgram(kNoTool), kNoTool << " (package fm-none)"); }
TEST(TestNeed, DISABLED_PartOfATest) {
  if (FM_HAVE(fmtest::HaveProgram(kNoTool), kNoTool << " (package fm-none)")) ADD_FAILURE() << "ran the part";
  EXPECT_TRUE(true);
}

struct ChildRun {
  int rc;
  std::string out;
};

ChildRun Child(const char* test, bool ci) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {-1, ""};
  self[n] = 0;
  std::string cmd = std::string(ci ? "CI=true " : "env -u CI ") + "'" + self +
                    "' --gtest_also_run_disabled_tests --gtest_filter=TestNeed.DISABLED_" + test + " 2>&1";
  ChildRun r;
  r.rc = fmtest::RunCommand(cmd, &r.out);
  return r;
}

TEST(TestNeed, AMissingToolSkipsNamingThePackageAndFailsInCi) {
  struct Case {
    const char* test;
    bool ci;
    int rc;
    const char* says;
  } cases[] = {
      {"WholeTest", false, 0, "needs fm-no-such-test-tool (package fm-none)"},
      {"WholeTest", true, 1, "missing in a CI run: fm-no-such-test-tool (package fm-none)"},
      {"PartOfATest", false, 0, "left out: needs fm-no-such-test-tool (package fm-none)"},
      {"PartOfATest", true, 1, "missing in a CI run: fm-no-such-test-tool (package fm-none)"},
  };
  for (const Case& c : cases) {
    ChildRun r = Child(c.test, c.ci);
    EXPECT_EQ(r.rc, c.rc) << c.test << (c.ci ? " in CI\n" : "\n") << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ran the part"), std::string::npos) << r.out;
  }
  EXPECT_NE(Child("WholeTest", false).out.find("[  SKIPPED ]"), std::string::npos);
}

TEST(TestNeed, ProgramsAreFoundOnThePathOrByPath) {
  const std::string text = fmtest::MakeTempDir("need") + "/text";
  ASSERT_TRUE(fmtest::WriteFile(text, "no program"));
  struct Case {
    const char* name;
    bool have;
  } cases[] = {
      {"sh", true}, {"/bin/sh", true}, {kNoTool, false}, {"/bin/fm-no-such-test-tool", false},
      {text.c_str(), false},   // there, but no program
      {"/bin", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(fmtest::HaveProgram(c.name), c.have) << c.name;
  EXPECT_TRUE(fmtest::HaveFile(text.c_str()));
  EXPECT_FALSE(fmtest::HaveFile("/etc"));
  EXPECT_FALSE(fmtest::HavePythonModule("fm_no_such_module"));
}

// The shell scripts' helper (tools/need.sh): exit 77, which CTest counts as a
// skip, outside CI; a failure in a CI run.
TEST(TestNeed, TheShellHelperSkipsWith77AndFailsInCi) {
  const std::string need = std::string(FM_TEST_DATA_DIR) + "/../../../../tools/need.sh";
  ASSERT_EQ(access(need.c_str(), R_OK), 0) << need;
  std::string script = "bash -c 'source \"" + need + "\"; need_tool sh coreutils; need_tool " + kNoTool +
                       " fm-none; echo went on' 2>&1";
  std::string out;
  EXPECT_EQ(fmtest::RunCommand("env -u CI " + script, &out), 77) << out;
  EXPECT_NE(out.find("needs fm-no-such-test-tool (install the package fm-none"), std::string::npos) << out;
  EXPECT_EQ(fmtest::RunCommand("CI=true " + script, &out), 1) << out;
  EXPECT_NE(out.find("missing test tool: fm-no-such-test-tool (package fm-none"), std::string::npos) << out;
  EXPECT_EQ(out.find("went on"), std::string::npos) << out;
}

}  // namespace
