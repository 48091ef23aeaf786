/*
 * Holds the five sets of name lists and the rules by which a number gets its text: own name, then
 * the chain of bases, then the decimal number. Sets and bases are plain pointers, and one list may
 * sit in several sets, so the destructor of a list removes it from everything that refers to it.
 * Adding and finding go through the same case-folding comparison, which keeps names unique and
 * sets in order.
 */
#include "CNameList.h"

#include <cstdio>
#include <cstring>

#include "CInstrument.h"

namespace {

CNameListSet g_patchLists;
CNameListSet g_noteLists;
CNameListSet g_controllerLists;
CNameListSet g_rpnLists;
CNameListSet g_nrpnLists;

// The list destructor and SeqDestroyNameLists walk this table, so a set missing from it would keep
// dead pointers.
CNameListSet* const g_allSets[] = {&g_patchLists, &g_noteLists, &g_controllerLists, &g_rpnLists,
                                   &g_nrpnLists};

IDiatonicString* g_pPitchNames = nullptr;

// Made-up names (decimal numbers, pitch names) are returned from here; one
// buffer per thread, so the play thread and the views do not overwrite each
// other's texts.
thread_local char t_szName[16];

// Folds ASCII and the Windows-1252 Latin letters to lower case.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return (unsigned char)(c + 32);
  // 0xD7 is the multiplication sign; adding 32 would turn it into the division sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return (unsigned char)(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return (unsigned char)(c + 16);
  // Y with diaeresis has its lower case at 0xFF, which neither offset reaches.
  if (c == 0x9F) return 0xFF;
  return c;
}

}  // namespace

int SeqCompareNoCase(LPCSTR a, LPCSTR b) {
  const unsigned char* p = (const unsigned char*)(a ? a : "");
  const unsigned char* q = (const unsigned char*)(b ? b : "");
  for (;; ++p, ++q) {
    unsigned char x = FoldCase(*p), y = FoldCase(*q);
    // The end of a text is 0 and so sorts first: "Piano" comes before "Piano 2". Bytes are
    // compared unsigned, which puts accented letters after ASCII.
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

void SeqNormalizeName(std::string& name) {
  size_t b = 0, e = name.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (b < e && blank(name[b])) ++b;
  while (e > b && blank(name[e - 1])) --e;
  // A name of blanks only leaves b equal to e and becomes empty.
  name = name.substr(b, e - b);
  for (char& c : name) {
    if (c == '=') c = '-';
    else if (c == ';') c = ',';
    else if (c == '"') c = '\'';
  }
}

CNameList::CNameList(LPCSTR name, CNameList* basedOn)
    : m_bRuntimeOnly(0), m_strName(name ? name : ""), m_pBasedOn(nullptr) {
  SeqNormalizeName(m_strName);
  SetBasedOn(basedOn);
}

CNameList::~CNameList() {
  // The engine-wide defaults must never point at a dead list; a default that
  // goes falls back to the built-in list of its kind.
  SeqReplaceDefaultNameList(this);
  // Must follow the replacement of the defaults, because the instruments are given those defaults
  // in place of this list.
  SeqForgetNameList(SeqGetInstruments(), this);
  for (CNameListSet* set : g_allSets) SeqDetachNameList(set, this);
}

BOOL CNameList::HasName(int) const { return FALSE; }
BOOL CNameList::HasNames() const { return FALSE; }
BOOL CNameList::IsPitchNames() const { return FALSE; }
BOOL CNameList::Enumerate(int*, int*, LPCSTR*) const { return FALSE; }

BOOL CNameList::FindNumber(LPCSTR text, int* pNumber) const {
  if (!text) return FALSE;
  int n = GetSize();
  for (int i = 0; i < n; ++i) {
    // GetName also supplies decimal texts, so "7" finds number 7 when it has no name, unless a
    // lower number is named "7".
    if (SeqCompareNoCase(GetName(i), text) == 0) {
      if (pNumber) *pNumber = i;
      return TRUE;
    }
  }
  return FALSE;
}

LPCSTR CNameList::GetName(int number) const {
  if (number == -1) return "---";
  // The limit is the 14-bit MIDI range, not GetSize, so GetOwnName of a 128-name list can be asked
  // for 16383 and has to cope with it.
  if (number >= 0 && number <= 16383) {
    LPCSTR own = GetOwnName(number);
    if (own && *own) return own;
    const CNameList* p = m_pBasedOn;
    // The test against this ends a ring that leads back here; the limit of 8 ends one that does
    // not, such as A based on B, B on C and C on B.
    for (int i = 0; i < 8 && p && p != this; ++i, p = p->m_pBasedOn) {
      own = p->GetOwnName(number);
      if (own && *own) return own;
    }
  }
  snprintf(t_szName, sizeof t_szName, "%d", number);
  return t_szName;
}

// A list renamed inside a set keeps its place there. To keep the set sorted, remove the list,
// rename it and add it again.
void CNameList::SetListName(LPCSTR name) {
  m_strName = name ? name : "";
  SeqNormalizeName(m_strName);
}

void CNameList::NormalizeName() { SeqNormalizeName(m_strName); }

void CNameList::SetBasedOn(CNameList* list) {
  if (!list || list == this || list->IsGenerated())
    m_pBasedOn = nullptr;
  else
    m_pBasedOn = list;
}

void CNameList::ClearBasedOnIf(CNameList* list) {
  if (m_pBasedOn == list) m_pBasedOn = nullptr;
}

CNameListSet* SeqGetPatchNameLists() { return &g_patchLists; }
CNameListSet* SeqGetNoteNameLists() { return &g_noteLists; }
CNameListSet* SeqGetControllerNameLists() { return &g_controllerLists; }
CNameListSet* SeqGetRpnNameLists() { return &g_rpnLists; }
CNameListSet* SeqGetNrpnNameLists() { return &g_nrpnLists; }

BOOL SeqFindNameList(CNameListSet* set, LPCSTR name, CNameList** pList) {
  if (!set || !name) return FALSE;
  for (int i = 0; i < set->GetSize(); ++i) {
    CNameList* list = set->GetAt(i);
    if (SeqCompareNoCase(list->GetListName(), name) == 0) {
      if (pList) *pList = list;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL SeqAddNameList(CNameListSet* set, CNameList* list) {
  if (!set || !list) return FALSE;
  if (SeqFindNameList(set, list->GetListName(), nullptr)) return FALSE;
  // Finds the first list that sorts after the new one: "Beta" goes to position 1 between "Alpha"
  // and "gamma".
  int i = 0;
  while (i < set->GetSize() && SeqCompareNoCase(set->GetAt(i)->GetListName(), list->GetListName()) <= 0) ++i;
  return set->InsertAt(i, list);
}

BOOL SeqRemoveNameList(CNameListSet* set, CNameList* list) {
  int i = 0;
  if (!set || !set->Find(list, &i)) return FALSE;
  set->RemoveAt(i);
  return TRUE;
}

void SeqDetachNameList(CNameListSet* set, CNameList* list) {
  if (!set) return;
  SeqRemoveNameList(set, list);
  // Runs even when the list was not in this set, because lists here may be based on one from
  // another set.
  for (int i = 0; i < set->GetSize(); ++i) set->GetAt(i)->ClearBasedOnIf(list);
}

void SeqDestroyNameLists() {
  // A list leaves every set when it is destroyed, and the generated lists
  // sit in several sets, so each set is emptied from its front.
  for (CNameListSet* set : g_allSets) {
    while (set->GetSize() > 0) {
      CNameList* list = set->GetAt(0);
      // The destructor shrinks the set and so ends the loop. A shared list is gone from the later
      // sets too and is not deleted twice.
      delete list;
    }
  }
}

void SeqSetPitchNameProvider(IDiatonicString* provider) { g_pPitchNames = provider; }
IDiatonicString* SeqGetPitchNameProvider() { return g_pPitchNames; }

LPCSTR SeqGetPitchName(int key, IDiatonicString::EnharmonicSpelling spelling, int keySignature) {
  if (g_pPitchNames) {
    char buf[12] = {};
    g_pPitchNames->Convert(key, spelling, keySignature, buf);
    // Cuts the provider's text to 11 characters at most. The result shares its buffer with
    // GetName, so a call to either replaces the other's text.
    buf[sizeof buf - 1] = 0;
    memcpy(t_szName, buf, sizeof buf);
  } else {
    snprintf(t_szName, sizeof t_szName, "%d", key);
  }
  return t_szName;
}
