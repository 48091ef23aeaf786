// Registry files from untrusted bytes: the reader must never crash, what it
// read and what it kept must come back unchanged when written and read again,
// and a second round must give the same text.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/Win32RegFile.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& a, const std::string& b) {
  fprintf(stderr, "%s\n--- first\n%s\n--- second\n%s\n", what, a.c_str(), b.c_str());
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  fm::RegHive first("HKEY_CURRENT_USER");
  fm::ParseRegFile(text, first);
  std::string once = fm::SerializeRegFile(first);

  fm::RegHive second("HKEY_CURRENT_USER");
  fm::ParseRegFile(once, second);
  std::string twice = fm::SerializeRegFile(second);
  if (once != twice) Fail("a written file does not read back the same", once, twice);
  return 0;
}
