// VARIANTs in archives, in the class library's layout: the kind as a WORD,
// then the value (integers and floats little-endian, booleans as a 16-bit
// VARIANT_BOOL, text as a counted ANSI string: a BYTE length, or 0xFF and a
// WORD, or 0xFF 0xFFFF and a DWORD).
#pragma once

#include <vector>

#include "COleVariant.h"

void WriteVariant(std::vector<BYTE>& out, const VARIANT& v);
// FALSE when the bytes end early or hold a kind this layer does not store.
BOOL ReadVariant(const BYTE* data, size_t size, size_t* pos, COleVariant& out);
