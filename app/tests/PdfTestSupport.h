// Reading printed PDF files back in tests through poppler's tools
// (poppler-utils: pdfinfo).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace pdftest {

// What a shell command writes to its standard output.
inline std::string CommandOutput(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// The page count pdfinfo gives; -1 when it cannot read the file.
inline int PdfPages(const std::string& path) {
  const std::string info = CommandOutput("pdfinfo '" + path + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

}  // namespace pdftest
