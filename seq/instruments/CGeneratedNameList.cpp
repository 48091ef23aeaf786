/*
 * Makes names on demand in one buffer per thread and turns numeric text back into numbers within
 * each list's range. A returned name lasts only until the next one is made on the same thread, by
 * whichever list, so a caller that needs two must copy the first.
 */
#include "CGeneratedNameList.h"

#include "SeqText.h"

#include <cstdio>
#include <cstring>

namespace {

// 16 bytes hold the longest int, 11 characters and a terminator, as well as the 12-byte note name.
thread_local char t_szOwn[16];

LPCSTR Decimal(int n) {
  snprintf(t_szOwn, sizeof t_szOwn, "%d", n);
  return t_szOwn;
}

}  // namespace

CGeneratedNameList::CGeneratedNameList(LPCSTR name) : CNameList(name, nullptr) {}

LPCSTR CDiatonicNoteNames::GetOwnName(int number) const {
  IDiatonicString* provider = SeqGetPitchNameProvider();
  if (!provider || number < 0 || number > 127) return "";
  char buf[12] = {};
  provider->Convert(number, IDiatonicString::esKeySignature, 0, buf);
  buf[sizeof buf - 1] = 0;
  memcpy(t_szOwn, buf, sizeof buf);
  return t_szOwn;
}

LPCSTR CNumericNames0to127::GetOwnName(int number) const { return Decimal(number); }

BOOL CNumericNames0to127::FindNumber(LPCSTR text, int* pNumber) const {
  long long v;
  if (!text || !SeqParseLeadingNumber(text, &v, nullptr) || v < 0 || v > 127) return FALSE;
  if (pNumber) *pNumber = (int)v;
  return TRUE;
}

LPCSTR CNumericNames1to128::GetOwnName(int number) const { return Decimal(number + 1); }

BOOL CNumericNames1to128::FindNumber(LPCSTR text, int* pNumber) const {
  long long v;
  if (!text || !SeqParseLeadingNumber(text, &v, nullptr) || v < 1 || v > 128) return FALSE;
  // Undoes the shift made by GetOwnName: "128" gives 127, and "0" is refused.
  if (pNumber) *pNumber = (int)v - 1;
  return TRUE;
}

LPCSTR CNumericNames0to16383::GetOwnName(int number) const { return Decimal(number); }

BOOL CNumericNames0to16383::FindNumber(LPCSTR text, int* pNumber) const {
  long long v;
  LPCSTR end = nullptr;
  if (!text || !SeqParseLeadingNumber(text, &v, &end) || v < 0 || v > 16383) return FALSE;
  // The number must end the text or be followed by a space, so "12 x" is accepted as 12 and "12x"
  // is not.
  if (*end != 0 && *end != ' ') return FALSE;
  if (pNumber) *pNumber = (int)v;
  return TRUE;
}
