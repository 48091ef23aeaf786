// Global memory blocks: the moveable blocks that streams on memory and
// clipboard data are built on. A handle names a block whose bytes may move
// while it is unlocked; GlobalLock gives their address and counts the locks.
// Every block is zero-filled when made or grown, whatever the flags say.
#pragma once

#include "Win32Memory.h"
#include "Win32Types.h"

typedef HANDLE HGLOBAL;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null (ERROR_NOT_ENOUGH_MEMORY) when the bytes cannot be had. A block of 0
// bytes is a valid, empty block.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// A new size, the bytes kept up to the smaller size and the rest zero; the
// same handle, or null when it fails (the block unchanged). Refused while
// the block is locked.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
// The block's first byte (null for an unknown handle); a block of 0 bytes
// still gives a valid address. Each lock needs its unlock.
LPVOID GlobalLock(HGLOBAL block);
// FALSE once the last lock is undone (as on the platform).
BOOL GlobalUnlock(HGLOBAL block);
// 0 for an unknown handle.
SIZE_T GlobalSize(HGLOBAL block);
// The block whose first byte GlobalLock gave; null for any other address.
HGLOBAL GlobalHandle(LPCVOID p);
// Null when freed, the handle when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);
