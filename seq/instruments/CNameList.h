// Name lists: names for the numbers 0..n-1 of one kind of MIDI value
// (patches, note keys, controllers, RPN or NRPN parameters), and the
// engine's five sets of them, each sorted by list name without regard to
// case.
//
// Lists read from instrument definition files hold their names themselves
// (CRealNameList) and may fall back on another list ("BasedOn"); the
// generated lists (CGeneratedNameList) make their names on demand.
#pragma once

#include <string>

#include "CWArray.h"
#include "IDiatonicString.h"
#include "win32/Win32Types.h"

class CNameList;

// A set of name lists. The set does not own the lists it holds.
typedef CWArray<CNameList*> CNameListSet;

class CNameList {
 public:
  CNameList(LPCSTR name, CNameList* basedOn);
  // Takes the list out of every instrument (they fall back to the present
  // defaults) and out of all five sets; lists based on it lose their base.
  virtual ~CNameList();

  CNameList(const CNameList&) = delete;
  CNameList& operator=(const CNameList&) = delete;

  // A new list of the same kind with a copy of every name; null for the
  // generated lists.
  virtual CNameList* Clone(LPCSTR newName) const = 0;
  virtual BOOL IsGenerated() const = 0;
  // TRUE when the number has a name of its own (not through a base).
  virtual BOOL HasName(int number) const;
  virtual BOOL HasNames() const;
  // TRUE only for the generated diatonic note names.
  virtual BOOL IsPitchNames() const;
  // The size of the number range: 128, or 16384 for RPN and NRPN lists.
  virtual int GetSize() const = 0;
  // An empty text clears the number's name; generated lists ignore it.
  virtual void SetName(int number, LPCSTR text) = 0;
  // The first number whose name (own or inherited) equals the text without
  // regard to case.
  virtual BOOL FindNumber(LPCSTR text, int* pNumber) const;
  // Own entries in number order; the position starts at -1.
  virtual BOOL Enumerate(int* pPosition, int* pNumber, LPCSTR* pText) const;
  virtual void RemoveAll() = 0;
  // The number's own name, or "" when it has none.
  virtual LPCSTR GetOwnName(int number) const = 0;

  // The name of a number: "---" for -1, the own name, else the first name
  // along the chain of bases (at most 8 lists), else the number in decimal.
  // A made-up text lives in a per-thread buffer until the next call.
  LPCSTR GetName(int number) const;

  LPCSTR GetListName() const { return m_strName.c_str(); }
  void SetListName(LPCSTR name);
  void NormalizeName();

  CNameList* GetBasedOn() const { return m_pBasedOn; }
  // Null, the list itself or a generated list all leave the list without a
  // base.
  void SetBasedOn(CNameList* list);
  void ClearBasedOnIf(CNameList* list);

  BOOL IsDiatonicList() const { return IsPitchNames(); }
  BOOL GetNext(int* pPosition, int* pNumber, LPCSTR* pText) const {
    return Enumerate(pPosition, pNumber, pText);
  }

  BOOL IsRuntimeOnly() const { return m_bRuntimeOnly != 0; }
  void SetRuntimeOnly(BOOL b) { m_bRuntimeOnly = b ? 1 : 0; }

  // Set by the code that builds lists at run time (SoundFont banks); such
  // lists are never written to the file of all lists.
  DWORD m_bRuntimeOnly;

 protected:
  std::string m_strName;
  CNameList* m_pBasedOn;
};

// Normalises a list or instrument name in place: blanks trimmed at both ends,
// "=" becomes "-", ";" becomes "," and a double quote an apostrophe, so that
// the name can stand in instrument definition files and the instrument map.
void SeqNormalizeName(std::string& name);

// Case-insensitive comparison of names (ANSI letters folded).
int SeqCompareNoCase(LPCSTR a, LPCSTR b);

// The five sets. They always exist; they are filled by
// SeqCreateDefaultNameLists at engine open.
CNameListSet* SeqGetPatchNameLists();
CNameListSet* SeqGetNoteNameLists();
CNameListSet* SeqGetControllerNameLists();
CNameListSet* SeqGetRpnNameLists();
CNameListSet* SeqGetNrpnNameLists();

// The first list of the set whose name equals the name without regard to case.
BOOL SeqFindNameList(CNameListSet* set, LPCSTR name, CNameList** pList);
// FALSE when a list of that name (any case) is in the set; otherwise the list
// goes before the first list whose name sorts after it.
BOOL SeqAddNameList(CNameListSet* set, CNameList* list);
BOOL SeqRemoveNameList(CNameListSet* set, CNameList* list);
// Removes the list and clears it as the base of every list left in the set.
void SeqDetachNameList(CNameListSet* set, CNameList* list);

// Deletes every list of the five sets, the generated ones included, and
// leaves the sets empty (engine close).
void SeqDestroyNameLists();

// The application's pitch-name object, or null.
void SeqSetPitchNameProvider(IDiatonicString* provider);
IDiatonicString* SeqGetPitchNameProvider();
// The provider's name of the key, or the key in decimal while none is set.
// The text lives in a per-thread buffer until the next call.
LPCSTR SeqGetPitchName(int key, IDiatonicString::EnharmonicSpelling spelling, int keySignature);
