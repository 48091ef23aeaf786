// fmdictgen: writes the hyphenation library's dictionary at build time.
//
//   fmdictgen --words LIST --patterns DIC --out DIR
//   fmdictgen --hyphenated LIST --out DIR
//
// The first form hyphenates every word of a word list (one a line) with
// libhyphen's patterns; the second takes words whose break points are marked
// with hyphens already (a hand-made list). Either writes, into DIR, one file
// per initial letter (A.txt .. Z.txt) and Dictionary.rc, the resource script
// that names them as resources of type "DICT" (language 1033) with the size
// of each under string ids 0..25.
//
// Layout of a letter's file: one line per word, each ended by a line feed;
// the line is the word without its first letter, with a hyphen at every
// break; lines sorted by case-insensitive comparison (as _strcmpi compares)
// with their hyphens removed. Words that compare equal are kept once, so a
// search meets one answer only: of a word's forms, the one with the fewest
// capitals past its first letter. Words of other characters than ASCII
// letters and apostrophes are left out, as are words of one letter (the
// library never looks them up) and words too long for its buffers.
//
// The output depends on the inputs alone: the same inputs give the same bytes.
// Every file is written beside its place and renamed over it, so a failed
// run leaves the previous files as they were.
#include <hyphen.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The library keeps a line behind the word's first letter in a buffer of
// 128 characters with its terminator.
constexpr size_t kMaxLine = 126;

struct Entry {
  std::string key;    // the line without hyphens, in lower case
  std::string line;   // as stored
};

int Usage() {
  std::cerr << "usage: fmdictgen (--words LIST --patterns DIC | --hyphenated LIST) --out DIR\n";
  return 2;
}

bool Fail(const std::string& msg) {
  std::cerr << "fmdictgen: " << msg << "\n";
  return false;
}

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

bool WordChars(const std::string& w, bool hyphens) {
  for (unsigned char c : w)
    if (!IsLetter(c) && c != '\'' && !(hyphens && c == '-'))
      return false;
  return true;
}

int CountCapitals(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    n += (c >= 'A' && c <= 'Z');
  return n;
}

// The word with a hyphen after every character whose mark is odd
// (libhyphen's rule), breaks with a replacement (none in English) left out.
std::string Hyphenate(HyphenDict* dict, const std::string& word) {
  std::string lower = word;
  for (char& c : lower)
    c = Lower(c);
  std::vector<char> marks(lower.size() + 5, 0);
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  std::string out;
  if (hnj_hyphen_hyphenate3(dict, lower.c_str(), (int)lower.size(), marks.data(), nullptr, &rep, &pos, &cut,
                            dict->lhmin, dict->rhmin, dict->clhmin, dict->crhmin) != 0) {
    out = word;
  } else {
    for (size_t i = 0; i < word.size(); ++i) {
      out += word[i];
      bool replaced = rep && rep[i];
      if (i + 1 < word.size() && (marks[i] & 1) && !replaced)
        out += '-';
    }
  }
  if (rep) {
    for (size_t i = 0; i < lower.size(); ++i)
      free(rep[i]);
    free(rep);
  }
  free(pos);
  free(cut);
  return out;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return Fail("cannot read " + path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }
  return true;
}

bool WriteAtomically(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out)
      return Fail("cannot write " + tmp);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    out.flush();
    if (!out) {
      std::remove(tmp.c_str());
      return Fail("cannot write " + tmp);
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return Fail("cannot replace " + path);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string words, patterns, hyphenated, outDir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc)
      return Usage();
    if (a == "--words")
      words = argv[++i];
    else if (a == "--patterns")
      patterns = argv[++i];
    else if (a == "--hyphenated")
      hyphenated = argv[++i];
    else if (a == "--out")
      outDir = argv[++i];
    else
      return Usage();
  }
  if (outDir.empty() || (hyphenated.empty() == (words.empty() || patterns.empty())))
    return Usage();

  // Each input word as it will be stored: marked with its breaks.
  std::vector<std::string> marked;
  if (!hyphenated.empty()) {
    std::vector<std::string> lines;
    if (!ReadLines(hyphenated, lines))
      return 1;
    for (const std::string& w : lines) {
      if (w.empty() || w[0] == '#')
        continue;
      if (!WordChars(w, true) || !IsLetter((unsigned char)w[0]) || w.find("--") != std::string::npos ||
          w.back() == '-') {
        std::cerr << "fmdictgen: " << hyphenated << ": bad word '" << w << "'\n";
        return 1;
      }
      marked.push_back(w);
    }
  } else {
    HyphenDict* dict = hnj_hyphen_load(patterns.c_str());
    if (!dict) {
      std::cerr << "fmdictgen: cannot read the patterns " << patterns << "\n";
      return 1;
    }
    std::vector<std::string> lines;
    if (!ReadLines(words, lines)) {
      hnj_hyphen_free(dict);
      return 1;
    }
    for (const std::string& w : lines)
      if (w.size() > 1 && IsLetter((unsigned char)w[0]) && WordChars(w, false))
        marked.push_back(Hyphenate(dict, w));
    hnj_hyphen_free(dict);
  }

  std::array<std::vector<Entry>, 26> letters;
  for (const std::string& m : marked) {
    std::string line = m.substr(1);
    std::string key;
    for (char c : line)
      if (c != '-')
        key += Lower(c);
    if (key.empty() || line.size() > kMaxLine)
      continue;
    letters[(size_t)(Lower(m[0]) - 'a')].push_back({key, line});
  }

  std::ostringstream rc;
  rc << "// Made by fmdictgen at build time: the dictionary's letters and their sizes.\n"
     << "LANGUAGE 9, 1\n\n";
  std::ostringstream strings;
  std::ostringstream resources;
  for (size_t i = 0; i < letters.size(); ++i) {
    std::vector<Entry>& list = letters[i];
    // Key order first; among equal keys the fewest capitals, then bytes, so
    // that the one kept does not depend on the input's order.
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
      if (a.key != b.key)
        return a.key < b.key;
      int ca = CountCapitals(a.line), cb = CountCapitals(b.line);
      if (ca != cb)
        return ca < cb;
      return a.line < b.line;
    });
    std::string bytes;
    const std::string* last = nullptr;
    for (const Entry& e : list) {
      if (last && *last == e.key)
        continue;
      last = &e.key;
      bytes += e.line;
      bytes += '\n';
    }
    char letter = (char)('A' + i);
    std::string file = std::string(1, letter) + ".txt";
    if (!WriteAtomically(outDir + "/" + file, bytes))
      return 1;
    strings << "    " << i << " \"" << bytes.size() << "\"\n";
    resources << letter << " DICT \"" << file << "\"\n";
  }
  rc << "STRINGTABLE\nBEGIN\n" << strings.str() << "END\n\n" << resources.str();
  return WriteAtomically(outDir + "/Dictionary.rc", rc.str()) ? 0 : 1;
}
