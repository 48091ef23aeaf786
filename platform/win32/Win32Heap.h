// Private heaps in the shape the system uses: a heap owns every block
// allocated from it, and destroying the heap frees them all at once.
#pragma once

#include "Win32Types.h"

typedef size_t SIZE_T;

constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001;
constexpr DWORD HEAP_GENERATE_EXCEPTIONS = 0x00000004;
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

// A new heap; initialSize is a hint, maximumSize 0 lets it grow. Null only
// when memory fails.
HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
// Frees every block of the heap and the heap itself.
BOOL HeapDestroy(HANDLE heap);
// A block of the heap, zero-filled with HEAP_ZERO_MEMORY; null when memory
// fails (or the test hook below says so), or for a null heap.
LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
// Frees one block of the heap; FALSE for a block the heap does not hold.
BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
// The number of blocks a heap holds (for tests and leak checks).
SIZE_T Win32HeapBlockCount(HANDLE heap);

// Test hook: the n-th HeapAlloc from now (1 = the next one), in any heap,
// fails, as do HeapCreate calls counted the same way; 0 switches it off.
void Win32FailNthHeapAlloc(int n);
