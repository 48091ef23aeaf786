// The play-list player: the application object, then the start-up, the run
// loop and the end. A start that fails has shown its message already.
#include <string>
#include <vector>

#include "CCarousetApp.h"

namespace {
CCarousetApp theApp;
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  AfxEnsureApplication();
  if (!theApp.Start(args)) {
    theApp.ExitInstance();
    return 1;
  }
  int rc = theApp.Run();
  theApp.ExitInstance();
  return rc;
}
