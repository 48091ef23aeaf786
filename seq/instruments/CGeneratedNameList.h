// The built-in name lists that make their names on demand: the diatonic
// note names from the application's pitch-name object and three numeric
// lists. They hold nothing, cannot be edited, are never written to a file
// and are never a base of another list.
#pragma once

#include "CNameList.h"

class CGeneratedNameList : public CNameList {
 public:
  explicit CGeneratedNameList(LPCSTR name);

  CNameList* Clone(LPCSTR newName) const override { return nullptr; }
  BOOL IsGenerated() const override { return TRUE; }
  int GetSize() const override { return 128; }
  void SetName(int number, LPCSTR text) override {}
  void RemoveAll() override {}
};

// "Diatonic": C 4, C#4 ... as the pitch-name object spells them with key
// signature 0; "" while the application has set no pitch-name object.
class CDiatonicNoteNames : public CGeneratedNameList {
 public:
  CDiatonicNoteNames() : CGeneratedNameList("Diatonic") {}
  BOOL IsPitchNames() const override { return TRUE; }
  LPCSTR GetOwnName(int number) const override;
};

// "0..127": the number itself.
class CNumericNames0to127 : public CGeneratedNameList {
 public:
  CNumericNames0to127() : CGeneratedNameList("0..127") {}
  LPCSTR GetOwnName(int number) const override;
  BOOL FindNumber(LPCSTR text, int* pNumber) const override;
};

// "1..128": the number plus one, as patch numbers are often shown.
class CNumericNames1to128 : public CGeneratedNameList {
 public:
  CNumericNames1to128() : CGeneratedNameList("1..128") {}
  LPCSTR GetOwnName(int number) const override;
  BOOL FindNumber(LPCSTR text, int* pNumber) const override;
};

// "0..16383": RPN and NRPN parameter numbers.
class CNumericNames0to16383 : public CGeneratedNameList {
 public:
  CNumericNames0to16383() : CGeneratedNameList("0..16383") {}
  int GetSize() const override { return 16384; }
  LPCSTR GetOwnName(int number) const override;
  BOOL FindNumber(LPCSTR text, int* pNumber) const override;
};
