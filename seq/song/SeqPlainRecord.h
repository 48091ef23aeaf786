// Writing a record that holds no payload from whole words, for the file
// readers that build records by the million.
#pragma once

#include <cstdint>
#include <cstring>

#include "CEvent.h"
#include "win32/Win32Types.h"

// Sets e (which must hold no payload) to kind | time << 8 in its first word
// and dwData in bytes 4-7; bytes 8-11 become zero. The record is stored a
// word at a time: a copy of it made next need not wait for byte stores, as
// it must after a record is set up field by field.
inline void SeqSetPlainRecord(CEvent& e, DWORD dwKindTime, DWORD dwData) {
  const uint64_t lo = dwKindTime | (uint64_t)dwData << 32;
  const DWORD hi = 0;
  std::memcpy(static_cast<void*>(&e), &lo, sizeof lo);
  std::memcpy(reinterpret_cast<BYTE*>(&e) + sizeof lo, &hi, sizeof hi);
}

// The first word of a record: its kind (0..255) and its time (0..0xFFFFFF).
inline DWORD SeqKindTime(int kind, DWORD t) { return (DWORD)(kind & 0xFF) | t << 8; }
