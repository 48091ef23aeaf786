// Syllabrix: splits English words into syllables for lyrics, from a
// dictionary it carries as resources (type "DICT", one per initial letter,
// with each one's size under string ids 0..25). The host loads the library by
// name and asks for the decorated names ("_HyphenateWord@12"); the plain
// names are exported too.
#pragma once

#include "win32/Win32Types.h"

// Results of the entry points.
enum : int {
  HYPHEN_OK = 0,
  HYPHEN_NOT_OPEN = 1,
  HYPHEN_ALREADY_OPEN = 2,
  HYPHEN_BUFFER_TOO_SMALL = 4,
  HYPHEN_HYPHENATED = 5,
  HYPHEN_NOT_HYPHENATED = 6,
};

extern "C" {
// Stores 1, 1, 0; returns 0.
int HyphenGetVersion(int* major, int* minor, int* build);
// 0, or 2 when open already.
int HyphenOpen();
// 0, or 1 when not open.
int HyphenClose();
// word: NUL-terminated; out receives at most size bytes, its terminator
// included. 1 not open, 4 too small (out untouched), 5 hyphenated, 6 not
// (out holds the word as given, or is untouched for a word of one letter
// or one with a hyphen already).
int HyphenateWord(LPCSTR word, LPSTR out, int size);
}
