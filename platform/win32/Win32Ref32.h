// 32-bit references to memory, for records that pass between separately
// built libraries and keep, as the platform lays them out, an address in a
// 32-bit field. The process has one table, so a reference made in one
// library is read in another. A reference stays valid until it is released;
// 0 is the null reference. Thread-safe.
#pragma once

#include "Win32Types.h"

// 0 for a null pointer. Each call makes a new reference.
DWORD Ref32FromPointer(const void* p);
// Null for 0, or for a reference that was released or never made.
void* PointerFromRef32(DWORD ref);
// Releasing 0 or an unknown reference does nothing.
void ReleaseRef32(DWORD ref);
