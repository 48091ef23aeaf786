// fmrc: the resource compiler. Compiles one resource script into a C++ file
// of tables that registers itself with the module linking it.
//
//   fmrc [-I dir]... [--prelude header]... [--depfile file] -o out.cpp script.rc
//
// --prelude names headers whose #defines every script sees (the platform's
// constants); --depfile writes the files read, for the build to track.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "CRcEmitter.h"
#include "CRcParser.h"
#include "CRcPreprocessor.h"

namespace {

int Usage() {
  std::cerr << "usage: fmrc [-I dir]... [--prelude header]... [--depfile file] -o out.cpp script.rc\n";
  return 2;
}

std::string BaseName(const std::string& p) {
  size_t s = p.rfind('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

// Writes a file through a temporary name, so that a failed run never leaves
// a half-written output that the build would take for current.
bool WriteAtomically(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out)
      return false;
    out << text;
    if (!out.flush())
      return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

std::string EscapeDep(const std::string& p) {
  std::string r;
  for (char c : p) {
    if (c == ' ' || c == '#')
      r += '\\';
    if (c == '$')
      r += '$';
    r += c;
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> includes, preludes;
  std::string out, depfile, script;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc)
        return std::string();
      return argv[++i];
    };
    if (a == "-I") includes.push_back(value());
    else if (a.rfind("-I", 0) == 0) includes.push_back(a.substr(2));
    else if (a == "--prelude") preludes.push_back(value());
    else if (a == "--depfile") depfile = value();
    else if (a == "-o") out = value();
    else if (!a.empty() && a[0] == '-') return Usage();
    else if (script.empty()) script = a;
    else return Usage();
  }
  if (script.empty() || out.empty())
    return Usage();

  try {
    CRcPreprocessor pp;
    for (const std::string& dir : includes)
      pp.AddIncludeDir(dir);
    for (const std::string& p : preludes)
      pp.ReadHeader(p);
    pp.ReadScript(script);
    CRcParser parser(pp.Tokens(), [&pp](const std::string& name, const std::string& from) {
      return pp.FindFile(name, from);
    });
    RcScript parsed = parser.Parse();
    std::vector<std::string> files = pp.Files();
    files.insert(files.end(), parsed.files.begin(), parsed.files.end());
    std::string text = CRcEmitter::Emit(std::move(parsed), BaseName(script));
    if (!WriteAtomically(out, text)) {
      std::cerr << out << ": error: cannot write the output\n";
      return 1;
    }
    if (!depfile.empty()) {
      std::string dep = EscapeDep(out) + ":";
      for (const std::string& f : files)
        dep += " \\\n  " + EscapeDep(f);
      dep += "\n";
      if (!WriteAtomically(depfile, dep)) {
        std::cerr << depfile << ": error: cannot write the dependency file\n";
        return 1;
      }
    }
  } catch (const RcError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
