/*
 * Keeps global memory blocks as heap records whose addresses serve as the handles. A set of live
 * records, guarded by one mutex, decides which handles are valid: GlobalAlloc adds to it,
 * GlobalFree removes from it, and the calls that take a handle look it up there before touching
 * the record. The lock count in the record ties GlobalLock and GlobalUnlock to GlobalReAlloc.
 */
#include "Win32Global.h"

#include <mutex>
#include <new>
#include <set>
#include <vector>

namespace {

struct CGlobalBlock {
  std::vector<BYTE> bytes;
  int nLocks = 0;
};

std::mutex g_globalLock;
std::set<CGlobalBlock*>& Blocks() {
  static std::set<CGlobalBlock*> blocks;
  return blocks;
}

// Under g_globalLock.
CGlobalBlock* Find(HGLOBAL h) {
  // Only the pointer value is compared, so a handle that is not in the set is turned away without
  // being dereferenced.
  auto* b = static_cast<CGlobalBlock*>(h);
  return Blocks().count(b) ? b : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  CGlobalBlock* b = new (std::nothrow) CGlobalBlock;
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  try {
    b->bytes.assign(bytes, 0);
    std::lock_guard<std::mutex> lock(g_globalLock);
    Blocks().insert(b);
  } catch (const std::bad_alloc&) {
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  } catch (const std::length_error&) {
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return b;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, SIZE_T bytes, UINT) {
  std::lock_guard<std::mutex> lock(g_globalLock);
  CGlobalBlock* b = Find(h);
  // Resizing may move the bytes, which would leave a pointer given by GlobalLock dangling.
  if (!b || b->nLocks > 0) {
    SetLastError(b ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  try {
    b->bytes.resize(bytes, 0);
  } catch (const std::exception&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return h;
}

LPVOID GlobalLock(HGLOBAL h) {
  std::lock_guard<std::mutex> lock(g_globalLock);
  CGlobalBlock* b = Find(h);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  b->nLocks++;
  // An empty vector has no storage of its own: the block's record stands in.
  return b->bytes.empty() ? (LPVOID)b : (LPVOID)b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h) {
  std::lock_guard<std::mutex> lock(g_globalLock);
  CGlobalBlock* b = Find(h);
  if (!b || b->nLocks == 0) return FALSE;
  // After two locks the first unlock returns TRUE (one left), the second FALSE.
  return --b->nLocks > 0;
}

SIZE_T GlobalSize(HGLOBAL h) {
  std::lock_guard<std::mutex> lock(g_globalLock);
  CGlobalBlock* b = Find(h);
  return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  CGlobalBlock* b = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_globalLock);
    b = Find(h);
    if (!b) {
      SetLastError(ERROR_INVALID_HANDLE);
      return h;
    }
    // Once out of the set the block can't be found by another thread, so the delete can follow
    // outside the lock.
    Blocks().erase(b);
  }
  delete b;
  return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID p) {
  if (!p) return nullptr;
  std::lock_guard<std::mutex> lock(g_globalLock);
  for (CGlobalBlock* b : Blocks())
    if ((b->bytes.empty() ? (LPCVOID)b : (LPCVOID)b->bytes.data()) == p) return b;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}
