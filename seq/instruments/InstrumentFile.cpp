/*
 * Turns instrument definition text into the engine's shared name lists and instruments, and back.
 * CInsReader splits the text at lines that begin with a dot and applies the sections in file
 * order, so an instrument can only name lists that are already in the sets. An import makes two
 * passes over the same text: the first gathers the list names that the chosen instruments need,
 * the second reads through that filter. Writing takes its names from CWrittenNames, so that
 * headers and references agree, and goes into a CSafeTextFile.
 */
#include "InstrumentFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <vector>

#include "CInstrument.h"
#include "CRealNameList.h"
#include "CSafeTextFile.h"
#include "CTextLineReader.h"
#include "SeqText.h"
#include "win32/Win32Settings.h"

void CInstrumentFileReport::Add(int line, const std::string& text) {
  m_warnings.push_back("line " + std::to_string(line) + ": " + text);
}

namespace {

// Sections of the file. The five list kinds come in this order everywhere:
// in the file, in the engine's sets and in the import filters.
enum Kind { kPatch, kNote, kController, kRpn, kNrpn, kListKinds, kInstruments = kListKinds, kUnknown };

struct ListKind {
  const char* section;
  CNameListSet* (*set)();
  int range;
  const char* key;  // the instrument key line that names a list of this kind
};
// Indexed by Kind, so the rows must keep the order of the enum.
const ListKind kListKind[kListKinds] = {
    {"Patch Names", SeqGetPatchNameLists, 128, "Patch"},
    {"Note Names", SeqGetNoteNameLists, 128, "Key"},
    {"Controller Names", SeqGetControllerNameLists, 128, "Control"},
    {"RPN Names", SeqGetRpnNameLists, 16384, "RPN"},
    {"NRPN Names", SeqGetNrpnNameLists, 16384, "NRPN"},
};
const char kInstrumentSection[] = "Instrument Definitions";

// Names longer than this are cut when written, the same everywhere they
// appear, so that a list's header and the lines that name it still agree and
// every written line stays within the reader's 255 characters.
constexpr size_t kMaxWrittenName = 200;

constexpr int kMaxBank = 16383;
constexpr int kMaxPatch = 127;

// A lone carriage return, which the line reader leaves in the text, ends it here too: "Key=A\rB"
// gives "Key=A".
std::string CutAtLineEnd(const std::string& line) {
  size_t cut = line.find_first_of("\r\n");
  return cut == std::string::npos ? line : line.substr(0, cut);
}

bool IsBlank(const std::string& text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') return false;
  return true;
}

// Tests the beginning only, so "BasedOn = X" with spaces before the equals sign matches "BasedOn"
// as well.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = strlen(prefix);
  return text.size() >= n && SeqCompareNoCase(text.substr(0, n).c_str(), prefix) == 0;
}

std::string Normalized(std::string name) {
  SeqNormalizeName(name);
  return name;
}

// The line must not be empty: substr(1) drops the leading dot and would throw on an empty string.
// The rest is compared untrimmed.
Kind SectionKindOf(const std::string& line) {
  std::string name = CutAtLineEnd(line.substr(1));
  for (int k = 0; k < kListKinds; ++k)
    if (SeqCompareNoCase(name.c_str(), kListKind[k].section) == 0) return (Kind)k;
  if (SeqCompareNoCase(name.c_str(), kInstrumentSection) == 0) return kInstruments;
  return kUnknown;
}

// The name of a "[" name "]" header line: up to the first "]".
std::string HeaderName(const std::string& text, bool* pClosed) {
  size_t close = text.find(']', 1);
  *pClosed = close != std::string::npos;
  // For "[Piano] x" the bracket is at 6, so five characters from 1 on give "Piano"; without a
  // bracket the whole rest is the name.
  return Normalized(text.substr(1, *pClosed ? close - 1 : std::string::npos));
}

// One value inside the brackets of a key line: "*" is any (-1), anything
// else is read as atoi reads it.
int BracketValue(const std::string& part) {
  // The first character after blanks decides, so " *" is any, too.
  size_t p = part.find_first_not_of(" \t");
  if (p != std::string::npos && part[p] == '*') return -1;
  return SeqAtoi(part.c_str());
}

// A key line of the instrument section, taken apart.
struct KeyLine {
  std::string key;    // before the first "[" or "=", trimmed
  bool hasArgs = false;
  int nArgs = 0;
  int args[2] = {0, 0};
  bool hasValue = false;
  std::string value;  // after the first "=", trimmed
};

// "Key[*,5]=Drums" gives the key "Key", the arguments -1 and 5 and the value "Drums". Brackets
// count as arguments only when they come before the first equals sign; in "RPN=List [a]" they
// belong to the value.
KeyLine ParseKeyLine(const std::string& text) {
  KeyLine k;
  size_t end = text.find_first_of("[=");
  k.key = Normalized(text.substr(0, end));
  size_t eq = text.find('=');
  if (eq != std::string::npos) {
    k.hasValue = true;
    k.value = Normalized(text.substr(eq + 1));
  }
  if (end != std::string::npos && text[end] == '[') {
    k.hasArgs = true;
    size_t p = end + 1;
    while (k.nArgs < 2) {
      // An equals sign also ends an argument, so a missing "]" does not pull the value into the
      // number.
      size_t stop = text.find_first_of(",=]", p);
      k.args[k.nArgs++] = BracketValue(text.substr(p, stop == std::string::npos ? std::string::npos : stop - p));
      if (stop == std::string::npos || text[stop] != ',') break;
      p = stop + 1;
    }
  }
  return k;
}

// The first character alone decides: "1", "True" and "yes" set the flag, "0" and "No" do not. The
// test for an empty value is needed because strchr finds the terminating NUL when asked for it.
bool ParseFlag(const std::string& value) {
  return !value.empty() && strchr("1TYty", value[0]) != nullptr;
}

// Which names an import reads: the lists of each kind and the instruments.
struct ImportFilter {
  std::vector<std::string> lists[kListKinds];
  // Compared exactly, through CNameStringArray::Contains, while list names are compared without
  // regard to case.
  CNameStringArray instruments;

  bool HasList(int kind, const std::string& name) const {
    for (const std::string& s : lists[kind])
      if (SeqCompareNoCase(s.c_str(), name.c_str()) == 0) return true;
    return false;
  }
  void AddList(int kind, const std::string& name) {
    if (!HasList(kind, name)) lists[kind].push_back(name);
  }
};

// Reads one text into the shared sets. A null filter takes everything; otherwise only the lists
// and instruments in the filter are read. The report may be null. m_bStop is set when a new list
// or instrument cannot be made or added; it ends Run, and what was read until then stays in the
// sets.
class CInsReader {
 public:
  CInsReader(CTextLineReader& in, CInstrumentFileReport* report, const ImportFilter* filter)
      : m_in(in), m_pReport(report), m_pFilter(filter) {}

  void Run() {
    std::string line;
    bool inSection = false;
    // Each section reader runs up to the next section line or the end, so this loop meets only
    // section lines and the text before the first one.
    while (!m_bStop && NextLine(line)) {
      if (line[0] == '.') {
        inSection = true;
        Kind kind = SectionKindOf(line);
        if (kind < kListKinds) {
          ReadListSection(kind);
          // Only a full read chooses default lists; an import leaves that choice as it is.
          if (!m_pFilter) TakeDefaults(kind);
        } else if (kind == kInstruments) {
          ReadInstrumentSection();
        } else {
          Warn("unknown section \"" + CutAtLineEnd(line.substr(1)) + "\" passed over");
          SkipSection();
        }
      } else if (!inSection && !IsBlank(line) && line[0] != ';') {
        Warn("text before the first section passed over");
      }
    }
  }

 private:
  // Hands out a section line kept by EndsSection before it reads on. Nothing was read in between,
  // so the reader's line number still fits that line. Empty pieces are skipped, so callers can
  // rely on line[0] being a character of the text.
  BOOL NextLine(std::string& line) {
    if (m_bPending) {
      m_bPending = false;
      line.swap(m_strPending);
      return TRUE;
    }
    while (m_in.ReadLine(line)) {
      if (!line.empty()) return TRUE;  // a piece that was only a NUL
    }
    return FALSE;
  }
  // A section line ends the section; the main loop takes it next.
  bool EndsSection(const std::string& line) {
    if (line[0] != '.') return false;
    m_strPending = line;
    m_bPending = true;
    return true;
  }
  // Uses the number of the last piece read. A warning about an earlier line must bring its own
  // number, as the one for a missing base does.
  void Warn(const std::string& text) {
    if (m_pReport) m_pReport->Add(m_in.GetLineNumber(), text);
  }
  // The name of a header line; a header without its "]" is still taken.
  std::string Header(const std::string& text, const char* what) {
    bool closed;
    std::string name = HeaderName(text, &closed);
    if (!closed) Warn(std::string(what) + " header without \"]\"");
    return name;
  }
  void SkipSection() {
    std::string line;
    while (NextLine(line))
      if (EndsSection(line)) return;
  }

  // Goes through the section once to fill the lists, and only then links them to their bases.
  // While current is set, lines go into that list. With current null, quiet tells whether the
  // lines belong to a list passed over, where name and BasedOn lines give no warning, or stand
  // before the first header, where they do.
  void ReadListSection(Kind kind) {
    CNameListSet* set = kListKind[kind].set();
    CNameList* current = nullptr;
    bool quiet = false;  // lines of a list that the import does not take
    // The last BasedOn line of each list, in the order of the file.
    struct Base {
      CNameList* list;
      std::string name;
      int line;
    };
    std::vector<Base> bases;
    // Without this, an earlier BasedOn line of the same list would take effect again whenever the
    // later one names a list that is not found.
    auto forget = [&bases](CNameList* list) {
      std::erase_if(bases, [list](const Base& b) { return b.list == list; });
    };
    std::string line;
    while (NextLine(line)) {
      if (EndsSection(line)) break;
      // A line that holds only its line end gives an empty text. text[0] is then the terminating
      // NUL, which matches none of the tests, and IsBlank drops the line.
      std::string text = CutAtLineEnd(line);
      if (text[0] == '[') {
        std::string name = Header(text, "list");
        current = nullptr;
        quiet = false;
        if (m_pFilter && !m_pFilter->HasList(kind, name)) {
          quiet = true;
          continue;
        }
        // The name may come from an earlier read or from a header further up in this text. Either
        // way the later definition replaces the names of the former one.
        CNameList* existing = nullptr;
        if (SeqFindNameList(set, name.c_str(), &existing)) {
          if (existing->IsGenerated()) {
            Warn("the built-in list \"" + name + "\" cannot be redefined");
            quiet = true;
            continue;
          }
          // Refilled in place, so that instruments that use it stay valid.
          existing->RemoveAll();
          existing->SetBasedOn(nullptr);
          forget(existing);
          current = existing;
        } else {
          CRealNameList* list = new (std::nothrow) CRealNameList(kListKind[kind].range, name.c_str(), nullptr);
          // A list that was not added to the set still belongs to this method and is deleted here;
          // deleting null does nothing.
          if (!list || !SeqAddNameList(set, list)) {
            delete list;
            m_bStop = true;
            return;
          }
          current = list;
        }
      } else if (text[0] >= '0' && text[0] <= '9') {
        if (!current) {
          if (!quiet) Warn("name outside a list passed over");
          continue;
        }
        // The text after the equals sign goes to the list untrimmed. In a CRealNameList an empty
        // one removes the number, so "12=" leaves 12 without a name.
        size_t eq = text.find('=');
        // Kept wide until it has been compared with the size of the list; only then is it cast to
        // int. In a list of 128, the line "200=X" is refused with "number 200 is outside 0..127".
        long long n = 0;
        SeqParseLeadingNumber(text.c_str(), &n, nullptr);
        if (eq == std::string::npos)
          Warn("name line without \"=\" passed over");
        else if (n >= current->GetSize())
          Warn("number " + std::to_string(n) + " is outside 0.." + std::to_string(current->GetSize() - 1));
        else
          current->SetName((int)n, text.c_str() + eq + 1);
      } else if (StartsWithNoCase(text, "BasedOn")) {
        if (!current) {
          if (!quiet) Warn("BasedOn outside a list passed over");
          continue;
        }
        size_t eq = text.find('=');
        if (eq == std::string::npos)
          Warn("BasedOn without \"=\" passed over");
        else {
          // Of several BasedOn lines in one list the last one counts.
          forget(current);
          bases.push_back(Base{current, Normalized(text.substr(eq + 1)), m_in.GetLineNumber()});
        }
      } else if (!IsBlank(text) && text[0] != ';' && !quiet) {
        Warn("line not understood: \"" + text.substr(0, 40) + "\"");
      }
    }
    // Bases are looked up once the whole section is known, so a list may be
    // based on one defined after it; only lists of the same set count.
    for (const Base& base : bases) {
      // The search covers the whole set, so a base may also come from an earlier read. A list
      // cannot be its own base, nor can a generated list be one.
      CNameList* found = nullptr;
      if (SeqFindNameList(set, base.name.c_str(), &found) && found != base.list && !found->IsGenerated()) {
        base.list->SetBasedOn(found);
      } else if (!m_pFilter && m_pReport) {
        // An import gives no warning here: its first pass does not follow BasedOn lines, so a base
        // that no chosen instrument names may simply not have been read.
        m_pReport->Add(base.line, "BasedOn list \"" + base.name + "\" not found in " + kListKind[kind].section);
      }
    }
  }

  // Runs after each list section of a full read and searches the whole set, not just that section.
  // When the name is not there, the default stays as it was. Note and NRPN lists have no default
  // that is taken from a file.
  void TakeDefaults(Kind kind) {
    CNameList* list = nullptr;
    if (kind == kPatch && SeqFindNameList(SeqGetPatchNameLists(), "General MIDI", &list))
      SeqSetDefaultPatchNames(list);
    else if (kind == kController && SeqFindNameList(SeqGetControllerNameLists(), "Standard", &list))
      SeqSetDefaultControllerNames(list);
    else if (kind == kRpn && SeqFindNameList(SeqGetRpnNameLists(), "Standard", &list))
      SeqSetDefaultRpnNames(list);
  }

  // Null, after a warning, makes the caller drop the key line. A list defined further down in the
  // file is not found, unless an earlier read left one of that name in the set.
  CNameList* FindList(Kind kind, const KeyLine& k) {
    CNameList* list = nullptr;
    if (!SeqFindNameList(kListKind[kind].set(), k.value.c_str(), &list)) {
      Warn("list \"" + k.value + "\" not found in " + kListKind[kind].section);
      return nullptr;
    }
    return list;
  }

  // The number of arguments must match: "Key[5]=X" is refused for want of a patch, "Patch[1,2]=X"
  // for having one too many. The value -1, which "*" gives, passes the range test as any bank or
  // patch.
  bool CheckArgs(const KeyLine& k, int nArgs) {
    if (!k.hasArgs || k.nArgs != nArgs) {
      Warn(k.key + " line without its " + (nArgs == 1 ? "[bank]" : "[bank,patch]") + " passed over");
      return false;
    }
    if (k.args[0] < -1 || k.args[0] > kMaxBank || (nArgs == 2 && (k.args[1] < -1 || k.args[1] > kMaxPatch))) {
      Warn(k.key + " line with a bank or patch out of range passed over");
      return false;
    }
    return true;
  }

  // Applies one line to the instrument; a line that fails a check changes nothing. Control, RPN
  // and NRPN lines take no arguments, and brackets on them are not looked at.
  void ApplyKeyLine(CInstrument* inst, const std::string& text) {
    KeyLine k = ParseKeyLine(text);
    if (!k.hasValue) {
      Warn("line without \"=\" passed over");
      return;
    }
    const char* key = k.key.c_str();
    if (SeqCompareNoCase(key, "Patch") == 0) {
      if (!CheckArgs(k, 1)) return;
      if (CNameList* list = FindList(kPatch, k)) inst->SetPatchNames(k.args[0], list);
    } else if (SeqCompareNoCase(key, "Key") == 0) {
      if (!CheckArgs(k, 2)) return;
      if (CNameList* list = FindList(kNote, k)) inst->SetNoteNames(k.args[0], k.args[1], list);
    } else if (SeqCompareNoCase(key, "Drum") == 0) {
      if (!CheckArgs(k, 2)) return;
      inst->SetDrumPatch(k.args[0], k.args[1], ParseFlag(k.value) ? TRUE : FALSE);
    } else if (SeqCompareNoCase(key, "BankSelMethod") == 0) {
      // Tested before the cast, so that only 0 to 3 become an enum value.
      int n = SeqAtoi(k.value.c_str());
      if (n >= 0 && n <= 3)
        inst->SetBankSelMethod((CInstrument::BankSelMethod)n);
      else
        Warn("BankSelMethod " + k.value + " is not 0..3");
    } else if (SeqCompareNoCase(key, "UsesNotesAsControllers") == 0) {
      // A zero does nothing; it does not take back a flag set by an earlier line.
      if (SeqAtoi(k.value.c_str()) != 0) inst->SetUsesNotesAsControllers(TRUE);
    } else if (SeqCompareNoCase(key, "Control") == 0) {
      if (CNameList* list = FindList(kController, k)) inst->SetControllerNames(list);
    } else if (SeqCompareNoCase(key, "RPN") == 0) {
      if (CNameList* list = FindList(kRpn, k)) inst->SetRpnNames(list);
    } else if (SeqCompareNoCase(key, "NRPN") == 0) {
      if (CNameList* list = FindList(kNrpn, k)) inst->SetNrpnNames(list);
    } else {
      Warn("unknown key \"" + k.key.substr(0, 40) + "\" passed over");
    }
  }

  void ReadInstrumentSection() {
    CInstrument* current = nullptr;
    bool quiet = false;
    std::string line;
    while (NextLine(line)) {
      if (EndsSection(line)) break;
      // Lines made only of blanks pass this test and are dropped further down, where no first
      // character is found.
      if (line[0] == ';' || line[0] == '\r' || line[0] == '\n') continue;
      std::string text = CutAtLineEnd(line);
      if (text[0] == '[') {
        std::string name = Header(text, "instrument");
        current = nullptr;
        quiet = false;
        if (m_pFilter && !m_pFilter->instruments.Contains(name.c_str())) {
          quiet = true;
          continue;
        }
        // Unlike a list, which is refilled in place, an instrument that is defined again becomes a
        // new object. Pointers to the old one must not be kept across a read. Within one file,
        // too, the last definition of a name wins.
        CInstrument* existing = nullptr;
        if (SeqFindInstrumentByName(SeqGetInstruments(), name.c_str(), &existing)) {
          if (existing == SeqGetDefaultInstrument()) {
            Warn("\"<default>\" is built in and cannot be redefined");
            quiet = true;
            continue;
          }
          // Its assignments move to "<default>".
          delete existing;
        }
        CInstrument* inst = new (std::nothrow) CInstrument(name.c_str());
        if (!inst || !SeqAddInstrument(SeqGetInstruments(), inst)) {
          delete inst;
          m_bStop = true;
          return;
        }
        current = inst;
        continue;
      }
      // Key lines may be indented, but headers may not: "[" after a space is taken as the start of
      // a key line.
      size_t start = text.find_first_not_of(" \t");
      if (start == std::string::npos) continue;
      if (!current) {
        if (!quiet) Warn("line outside an instrument passed over");
        continue;
      }
      ApplyKeyLine(current, text.substr(start));
    }
  }

  CTextLineReader& m_in;
  CInstrumentFileReport* m_pReport;
  const ImportFilter* m_pFilter;
  std::string m_strPending;
  bool m_bPending = false;
  bool m_bStop = false;
};

// The first pass of an import: the list names that the chosen instruments'
// key lines name, into the filter.
void CollectImportedLists(CTextLineReader& in, ImportFilter& filter) {
  // Must tell sections, headers, comments and key lines apart as ReadInstrumentSection does;
  // otherwise the second pass would leave out lists that the chosen instruments name. It reads
  // without NextLine and so skips empty pieces itself.
  std::string line;
  bool inInstruments = false, chosen = false;
  while (in.ReadLine(line)) {
    if (line.empty()) continue;
    if (line[0] == '.') {
      inInstruments = SectionKindOf(line) == kInstruments;
      chosen = false;
      continue;
    }
    if (!inInstruments || line[0] == ';' || line[0] == '\r' || line[0] == '\n') continue;
    std::string text = CutAtLineEnd(line);
    if (text[0] == '[') {
      bool closed;
      chosen = filter.instruments.Contains(HeaderName(text, &closed).c_str()) != 0;
      continue;
    }
    if (!chosen) continue;
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    KeyLine k = ParseKeyLine(text.substr(start));
    if (!k.hasValue) continue;
    // "Key[*,5]=Drums" adds "Drums" to the note lists. The arguments are not checked here, so a
    // line that the second pass refuses still brings in its list.
    for (int kind = 0; kind < kListKinds; ++kind)
      if (SeqCompareNoCase(k.key.c_str(), kListKind[kind].key) == 0) filter.AddList(kind, k.value);
  }
}

// ---- writing ----

// The names one write gives lists and instruments. A name that fits is
// written as it stands (normalised, so that it reads back as written). A
// longer one is cut and ends in "~" and eight hexadecimal digits of a hash of
// the whole name, salted again while the result meets another name of the
// same kind, so that names that differ only past the cut stay distinct; a
// name is given the same way in its header and wherever it is referred to.
class CWrittenNames {
public:
  // Reserves the names that fit before any name is cut, so that a cut name cannot take one that a
  // list or instrument met later carries in full.
  CWrittenNames() {
    for (int kind = 0; kind < kListKinds; ++kind) {
      CNameListSet* set = kListKind[kind].set();
      for (int i = 0; i < set->GetSize(); ++i) Fitting(kind, set->GetAt(i)->GetListName());
    }
    CInstrumentSet* instruments = SeqGetInstruments();
    for (int i = 0; i < instruments->GetSize(); ++i) Fitting(kInstruments, instruments->GetAt(i)->GetName());
  }

  // space: a list kind, or kInstruments.
  const std::string& Of(int space, LPCSTR name) {
    std::string full = Normalized(SeqOneLine(name, std::string::npos));
    // A name asked for again gets the form it was given first, which keeps a header and the
    // references to it alike.
    auto given = m_given[space].find(full);
    if (given != m_given[space].end()) return given->second;
    std::string written = full;
    if (full.size() > kMaxWrittenName) {
      // The tag takes nine characters, "~" and eight digits: 191 + 9 = 200, the longest name
      // allowed.
      std::string stem = Normalized(SeqOneLine(name, kMaxWrittenName - 9));
      for (uint32_t salt = 0;; ++salt) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "~%08X", (unsigned)Hash(full, salt));
        written = stem + tag;
        if (!m_taken[space].count(written)) break;
      }
    }
    m_taken[space].insert(written);
    // The reference stays valid while more names are added, because a std::map does not move its
    // elements.
    return m_given[space].emplace(full, written).first->second;
  }

private:
  struct CNoCase {
    bool operator()(const std::string& a, const std::string& b) const {
      return SeqCompareNoCase(a.c_str(), b.c_str()) < 0;
    }
  };
  void Fitting(int space, LPCSTR name) {
    std::string full = Normalized(SeqOneLine(name, std::string::npos));
    if (full.size() <= kMaxWrittenName) m_taken[space].insert(full);
  }
  static uint32_t Hash(const std::string& s, uint32_t salt) {
    // The salt changes the starting value, so each try gives the same name another tag. The
    // multiplication wraps at 32 bits, as unsigned arithmetic does.
    uint32_t h = 2166136261u ^ salt;  // FNV-1a
    for (unsigned char c : s) {
      h ^= c;
      h *= 16777619u;
    }
    return h;
  }
  // kInstruments equals kListKinds, so the one place beyond the list kinds belongs to the
  // instruments.
  std::map<std::string, std::string> m_given[kListKinds + 1];  // whole name -> written name
  std::set<std::string, CNoCase> m_taken[kListKinds + 1];       // as the reader tells names apart
};

void WriteSectionHeader(CSafeTextFile& out, const char* section) {
  // The ruled line begins with a semicolon, so the reader passes over it as a comment, though it
  // still belongs to the section before.
  out.Write("\n; " + std::string(70, '-') + "\n\n");
  out.Printf(".%s\n\n", section);
}

void WriteList(CSafeTextFile& out, CWrittenNames& names, int kind, const CNameList* list) {
  if (list->IsGenerated()) return;
  out.Write("\n[" + names.Of(kind, list->GetListName()) + "]\n");
  if (list->GetBasedOn()) out.Write("BasedOn=" + names.Of(kind, list->GetBasedOn()->GetListName()) + "\n");
  // Starting at -1 makes number 0 the first candidate. A CRealNameList gives only the names it
  // holds itself, in rising order; for the rest the BasedOn line refers to the base.
  int pos = -1, n;
  LPCSTR text;
  while (list->Enumerate(&pos, &n, &text)) {
    std::string number = std::to_string(n);
    // The 2 stands for the equals sign and the line feed. For number 127 this leaves 250
    // characters, and 3 + 1 + 250 + 1 = 255 fits one piece of the reader.
    out.Write(number + "=" + SeqOneLine(text, CTextLineReader::kMaxChars - 2 - number.size()) + "\n");
  }
}

// Serves patches as well as banks; BracketValue turns the "*" back into -1.
std::string BankText(int bank) { return bank == -1 ? "*" : std::to_string(bank); }

void WriteInstrument(CSafeTextFile& out, CWrittenNames& names, const CInstrument* inst) {
  out.Write("\n[" + names.Of(kInstruments, inst->GetName()) + "]\n");
  if (inst->GetBankSelMethod() != CInstrument::bsNormal) out.Printf("BankSelMethod=%d\n", (int)inst->GetBankSelMethod());
  if (inst->GetUsesNotesAsControllers()) out.Write("UsesNotesAsControllers=1\n");
  // For these three kinds, a list that is the engine's default is not mentioned. The comparison is
  // by pointer, so another list of the same name is still written.
  if (inst->GetControllerNames() && inst->GetControllerNames() != SeqGetDefaultControllerNames())
    out.Write("Control=" + names.Of(kController, inst->GetControllerNames()->GetListName()) + "\n");
  if (inst->GetRpnNames() && inst->GetRpnNames() != SeqGetDefaultRpnNames())
    out.Write("RPN=" + names.Of(kRpn, inst->GetRpnNames()->GetListName()) + "\n");
  if (inst->GetNrpnNames() && inst->GetNrpnNames() != SeqGetDefaultNrpnNames())
    out.Write("NRPN=" + names.Of(kNrpn, inst->GetNrpnNames()->GetListName()) + "\n");
  for (int i = 0; i < inst->GetPatchEntryCount(); ++i) {
    int bank;
    CNameList* list;
    inst->GetPatchEntry(i, &bank, &list);
    out.Write("Patch[" + BankText(bank) + "]=" + names.Of(kPatch, list->GetListName()) + "\n");
  }
  for (int i = 0; i < inst->GetNoteEntryCount(); ++i) {
    int bank, patch;
    CNameList* list;
    inst->GetNoteEntry(i, &bank, &patch, &list);
    out.Write("Key[" + BankText(bank) + "," + BankText(patch) + "]=" + names.Of(kNote, list->GetListName()) + "\n");
  }
  // Entries that say "not a drum patch" are written too: they override a
  // wider entry and would otherwise be lost.
  for (int i = 0; i < inst->GetDrumEntryCount(); ++i) {
    int bank, patch;
    BOOL flag;
    inst->GetDrumEntry(i, &bank, &patch, &flag);
    out.Write("Drum[" + BankText(bank) + "," + BankText(patch) + "]=" + (flag ? "1" : "0") + "\n");
  }
}

}  // namespace

// FALSE means only that the file could not be opened. Trouble within the text goes to the report,
// and the answer is still TRUE.
BOOL SeqReadInstrumentFile(LPCSTR path, CInstrumentFileReport* report) {
  CTextLineReader in;
  if (!in.Open(path)) return FALSE;
  CInsReader(in, report, nullptr).Run();
  return TRUE;
}

void SeqReadInstrumentText(const char* data, size_t size, CInstrumentFileReport* report) {
  CTextLineReader in;
  in.OpenMemory(data, size);
  CInsReader(in, report, nullptr).Run();
}

namespace {

// Lists come before instruments because the reader looks up an instrument's lists as it meets each
// key line. One CWrittenNames serves the whole text, so a cut name is the same in each section.
void WriteEverything(CSafeTextFile& out) {
  CWrittenNames names;
  for (int kind = 0; kind < kListKinds; ++kind) {
    WriteSectionHeader(out, kListKind[kind].section);
    CNameListSet* set = kListKind[kind].set();
    // In the order of the names they are written with, which is the order
    // the reader keeps lists in: a file written once reads back and writes
    // again unchanged, also where a cut name sorts elsewhere.
    std::vector<CNameList*> lists;
    for (int i = 0; i < set->GetSize(); ++i) {
      CNameList* list = set->GetAt(i);
      if (!list->IsGenerated() && !list->IsRuntimeOnly()) lists.push_back(list);
    }
    // Lists whose written names compare equal keep their order in the set.
    std::stable_sort(lists.begin(), lists.end(), [&](CNameList* a, CNameList* b) {
      return SeqCompareNoCase(names.Of(kind, a->GetListName()).c_str(), names.Of(kind, b->GetListName()).c_str()) < 0;
    });
    for (size_t i = 0; i < lists.size() && out.IsGood(); ++i) WriteList(out, names, kind, lists[i]);
  }
  WriteSectionHeader(out, kInstrumentSection);
  CInstrumentSet* instruments = SeqGetInstruments();
  for (int i = 0; i < instruments->GetSize() && out.IsGood(); ++i) {
    CInstrument* inst = instruments->GetAt(i);
    // The default instrument is left out; the reader refuses to redefine it.
    if (!inst->IsRuntimeOnly() && inst != SeqGetDefaultInstrument()) WriteInstrument(out, names, inst);
  }
}

}  // namespace

BOOL SeqWriteInstrumentFile(LPCSTR path) {
  CSafeTextFile out;
  if (!out.Open(path)) return FALSE;
  WriteEverything(out);
  return out.Commit();
}

// The result has carriage return + line feed at its line ends, since Write has already converted
// them.
std::string SeqFormatInstrumentFile() {
  CSafeTextFile out;
  out.OpenInMemory();
  WriteEverything(out);
  return out.GetText();
}

BOOL SeqListInstrumentsInFile(LPCSTR path, CNameStringArray* names) {
  CTextLineReader in;
  if (!in.Open(path)) return FALSE;
  std::string line;
  bool inInstruments = false;
  // Only the headers of instrument sections: a later section of lists ends
  // the instruments.
  while (in.ReadLine(line)) {
    if (line.empty()) continue;
    if (line[0] == '.') {
      // A new section line switches this on or off, so several instrument sections are all
      // searched.
      inInstruments = SectionKindOf(line) == kInstruments;
    } else if (inInstruments && line[0] == '[' && names) {
      // Whether the bracket was closed does not matter here; the import takes such a header too.
      bool closed;
      std::string name = HeaderName(CutAtLineEnd(line), &closed);
      if (!names->Contains(name.c_str())) names->Add(name.c_str());
    }
  }
  return TRUE;
}

namespace {

void ImportFrom(CTextLineReader& in, const CNameStringArray* chosen, CInstrumentFileReport* report) {
  ImportFilter filter;
  // These two lists are read on each import, even when no chosen instrument names them.
  filter.lists[kPatch].push_back("General MIDI");
  filter.lists[kController].push_back("Standard");
  // Normalised like the header names, since the two are compared exactly. A null or empty choice
  // imports no instruments.
  if (chosen)
    for (int i = 0; i < chosen->GetSize(); ++i) filter.instruments.Add(Normalized(chosen->GetAt(i)).c_str());
  CollectImportedLists(in, filter);
  // The first pass has used up the text; without going back, the second would read nothing.
  in.Rewind();
  CInsReader(in, report, &filter).Run();
}

}  // namespace

BOOL SeqImportInstruments(LPCSTR path, const CNameStringArray* chosen, CInstrumentFileReport* report) {
  CTextLineReader in;
  if (!in.Open(path)) return FALSE;
  ImportFrom(in, chosen, report);
  return TRUE;
}

void SeqImportInstrumentsText(const char* data, size_t size, const CNameStringArray* chosen,
                              CInstrumentFileReport* report) {
  CTextLineReader in;
  in.OpenMemory(data, size);
  ImportFrom(in, chosen, report);
}

// The instrument is looked up before the output is opened, so an unknown name leaves the target
// alone. Only the lists it uses are written, followed by the instrument itself.
BOOL SeqExportInstrument(LPCSTR path, LPCSTR instrumentName) {
  CInstrument* inst = nullptr;
  if (!SeqFindInstrumentByName(SeqGetInstruments(), instrumentName, &inst)) return FALSE;
  CSafeTextFile out;
  if (!out.Open(path)) return FALSE;

  CWrittenNames names;
  // Patch lists by bank order, note lists by key order; each once.
  std::vector<const CNameList*> lists;
  // Compares pointers, so a list that serves banks 0 and 1 is written once, at its first use.
  auto once = [&lists](const CNameList* list) {
    for (const CNameList* l : lists)
      if (l == list) return false;
    lists.push_back(list);
    return true;
  };
  WriteSectionHeader(out, kListKind[kPatch].section);
  for (int i = 0; i < inst->GetPatchEntryCount(); ++i) {
    CNameList* list;
    inst->GetPatchEntry(i, nullptr, &list);
    // A default patch list is not written, but WriteInstrument still names it in its Patch line.
    // Whoever reads the file needs a list of that name in the set.
    if (list != SeqGetDefaultPatchNames() && once(list)) WriteList(out, names, kPatch, list);
  }
  lists.clear();
  WriteSectionHeader(out, kListKind[kNote].section);
  for (int i = 0; i < inst->GetNoteEntryCount(); ++i) {
    CNameList* list;
    inst->GetNoteEntry(i, nullptr, nullptr, &list);
    if (list != SeqGetDefaultNoteNames() && once(list)) WriteList(out, names, kNote, list);
  }
  struct {
    Kind kind;
    CNameList* list;
    CNameList* def;
  } singles[] = {
      {kController, inst->GetControllerNames(), SeqGetDefaultControllerNames()},
      {kRpn, inst->GetRpnNames(), SeqGetDefaultRpnNames()},
      {kNrpn, inst->GetNrpnNames(), SeqGetDefaultNrpnNames()},
  };
  for (const auto& s : singles) {
    // These sections appear only when there is a list to consider, while the patch and note
    // sections get their headers in any case.
    if (!s.list || s.list == s.def) continue;
    WriteSectionHeader(out, kListKind[s.kind].section);
    WriteList(out, names, s.kind, s.list);
  }
  WriteSectionHeader(out, kInstrumentSection);
  // For the default instrument the section stays empty.
  if (inst != SeqGetDefaultInstrument()) WriteInstrument(out, names, inst);
  return out.Commit();
}

// Reading and saving share the file name but not the lookup: this path comes from FmFindDataFile,
// the one for saving from FmSettingsFile.
std::string SeqGetMasterInstrumentFile() { return FmFindDataFile("MASTER.INS"); }
std::string SeqGetUserInstrumentFile() { return FmSettingsFile("MASTER.INS"); }
std::string SeqGetInstrumentMapFile() { return FmSettingsFile("INSTRMAP.INI"); }

BOOL SeqLoadInstrumentDefinitions(CInstrumentFileReport* report) {
  BOOL read = SeqReadInstrumentFile(SeqGetMasterInstrumentFile().c_str(), report);
  // The map is read even when the definitions could not be opened; the answer speaks for the
  // definitions alone.
  SeqReadInstrumentMap(SeqGetInstrumentMapFile().c_str());
  return read;
}

BOOL SeqSaveInstrumentDefinitions() {
  // The folder has to exist first, because the file update puts its temporary file beside the
  // target.
  if (!FmEnsureSettingsDir()) return FALSE;
  return SeqWriteInstrumentFile(SeqGetUserInstrumentFile().c_str());
}

BOOL SeqSaveInstrumentMap() {
  if (!FmEnsureSettingsDir()) return FALSE;
  return SeqWriteInstrumentMap(SeqGetInstrumentMapFile().c_str());
}
