#include "Win32Ref32.h"

#include <mutex>
#include <vector>

namespace {

std::mutex g_refLock;
// Slot i holds reference i + 1; freed slots are used again, so a table
// never outgrows the references alive at once.
std::vector<const void*>& Slots() {
  static auto* slots = new std::vector<const void*>;   // outlives every static destructor
  return *slots;
}
std::vector<DWORD>& FreeSlots() {
  static auto* free = new std::vector<DWORD>;
  return *free;
}

}  // namespace

DWORD Ref32FromPointer(const void* p) {
  if (!p)
    return 0;
  std::lock_guard<std::mutex> lock(g_refLock);
  if (!FreeSlots().empty()) {
    DWORD slot = FreeSlots().back();
    FreeSlots().pop_back();
    Slots()[slot] = p;
    return slot + 1;
  }
  Slots().push_back(p);
  return (DWORD)Slots().size();
}

void* PointerFromRef32(DWORD ref) {
  std::lock_guard<std::mutex> lock(g_refLock);
  if (ref == 0 || ref > Slots().size())
    return nullptr;
  return const_cast<void*>(Slots()[ref - 1]);
}

void ReleaseRef32(DWORD ref) {
  std::lock_guard<std::mutex> lock(g_refLock);
  if (ref == 0 || ref > Slots().size() || !Slots()[ref - 1])
    return;
  Slots()[ref - 1] = nullptr;
  FreeSlots().push_back(ref - 1);
}
