// A value of the script language: a type code and a 32-bit payload. A
// string's characters live in the run's heap and belong to whoever holds
// the value (reading a string variable yields a fresh copy).
#pragma once

#include "win32/Win32Types.h"

enum KslType {
  KSL_INT = 0,     // signed 16 bits in the low half of the payload
  KSL_WORD = 1,    // unsigned 16 bits in the low half
  KSL_LONG = 2,    // signed 32 bits
  KSL_DWORD = 3,   // unsigned 32 bits; times in ticks
  KSL_STRING = 4,  // pszValue
  KSL_NIL = 5,
  KSL_NOVAR = 6,   // the lookup's "no such name"; never seen by programs
};

struct KslValue {
  int nType = KSL_NIL;
  DWORD dwValue = 0;
  char* pszValue = nullptr;  // KSL_STRING only; in memory, never stored

  static KslValue Make(int nType, DWORD dw) {
    KslValue v;
    v.nType = nType;
    v.dwValue = dw;
    return v;
  }
  static KslValue Nil() { return Make(KSL_NIL, 0); }
  static KslValue Long(LONG n) { return Make(KSL_LONG, (DWORD)n); }
  static KslValue Dword(DWORD n) { return Make(KSL_DWORD, n); }
  BOOL IsNumber() const { return nType >= KSL_INT && nType <= KSL_DWORD; }
  BOOL Is16() const { return nType == KSL_INT || nType == KSL_WORD; }
};

// The numbered errors; the report's text is string 16802 + code.
enum ErrorCode {
  KSLERR_NONE = 0,
  KSLERR_SYNTAX = 1,
  KSLERR_DIVIDE_BY_ZERO = 2,
  KSLERR_ARG_COUNT = 3,
  KSLERR_UNKNOWN_PROC = 4,
  KSLERR_UNKNOWN_VAR = 5,
  KSLERR_CONSTANT = 6,
  KSLERR_OUT_OF_MEMORY = 7,
  KSLERR_CLOSING_QUOTE = 8,
  KSLERR_TOO_COMPLEX = 9,
  KSLERR_TYPES = 10,
  KSLERR_REDEFINED = 11,
  KSLERR_EVAL_STACK = 12,
  KSLERR_CODE_STACK = 13,
  KSLERR_RANGE = 14,
  KSLERR_ONLY_IN_BODY = 15,
  KSLERR_NOT_IN_BODY = 16,
  KSLERR_PROGRAM_ERROR = 17,
  KSLERR_MISC = 18,
  KSLERR_PARENTHESES = 19,
  KSLERR_UNDEF = 20,
  KSLERR_EXIT = 21,
  KSLERR_CANCEL = 22,
  KSLERR_INCLUDE = 23,
  KSLERR_DISABLED = 24,
  KSLERR_DLL_LOAD = 25,
  KSLERR_DLL_PROC = 26,
  KSLERR_COUNT = 27,
};
