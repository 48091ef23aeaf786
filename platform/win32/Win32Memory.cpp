#include "Win32Memory.h"

#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>

namespace {

// Regions handed out, start address to length: MEM_RELEASE gets no size.
std::mutex g_regionLock;
std::map<uintptr_t, size_t>& Regions() {
  static std::map<uintptr_t, size_t> regions;
  return regions;
}

size_t PageSize() {
  static const size_t page = [] {
    long n = sysconf(_SC_PAGESIZE);
    return n > 0 ? (size_t)n : (size_t)4096;
  }();
  return page;
}

bool ProtToPosix(DWORD protect, int* prot) {
  switch (protect) {
    case PAGE_NOACCESS: *prot = PROT_NONE; return true;
    case PAGE_READONLY: *prot = PROT_READ; return true;
    case PAGE_READWRITE: *prot = PROT_READ | PROT_WRITE; return true;
    default: return false;   // executable or unknown
  }
}

// The region holding [p, p + n), or false.
bool InRegion(uintptr_t p, size_t n) {
  auto& regions = Regions();
  auto it = regions.upper_bound(p);
  if (it == regions.begin()) return false;
  --it;
  return p >= it->first && n <= it->second && p - it->first <= it->second - n;
}

}  // namespace

void GetSystemInfo(LPSYSTEM_INFO info) {
  if (!info) return;
  info->dwPageSize = (DWORD)PageSize();
  info->dwAllocationGranularity = (DWORD)(PageSize() > 65536 ? PageSize() : 65536);
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  info->dwNumberOfProcessors = cpus > 0 ? (DWORD)cpus : 1;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  struct sysinfo si {};
  if (sysinfo(&si) != 0) si = {};
  SIZE_T unit = si.mem_unit ? si.mem_unit : 1;
  status->dwLength = sizeof(MEMORYSTATUS);
  status->dwTotalPhys = (SIZE_T)si.totalram * unit;
  status->dwAvailPhys = (SIZE_T)si.freeram * unit + (SIZE_T)si.bufferram * unit;
  status->dwTotalPageFile = status->dwTotalPhys + (SIZE_T)si.totalswap * unit;
  status->dwAvailPageFile = status->dwAvailPhys + (SIZE_T)si.freeswap * unit;
  status->dwMemoryLoad = status->dwTotalPhys ? (DWORD)(100 - status->dwAvailPhys * 100 / status->dwTotalPhys) : 0;
}

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect) {
  int prot = 0;
  if (size == 0 || !ProtToPosix(protect, &prot) || (allocationType & ~(MEM_COMMIT | MEM_RESERVE)) != 0 ||
      (allocationType & (MEM_COMMIT | MEM_RESERVE)) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t page = PageSize();
  if (size > SIZE_MAX - page) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (address) {
    // Commit inside a reservation of ours.
    uintptr_t start = (uintptr_t)address & ~(uintptr_t)(page - 1);
    size_t len = (((uintptr_t)address + size + page - 1) & ~(uintptr_t)(page - 1)) - start;
    std::lock_guard<std::mutex> lock(g_regionLock);
    if (!(allocationType & MEM_COMMIT) || !InRegion(start, len)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (mprotect((void*)start, len, prot) != 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    return address;
  }
  size_t len = (size + page - 1) & ~(page - 1);
  int mapProt = (allocationType & MEM_COMMIT) ? prot : PROT_NONE;
  void* p = mmap(nullptr, len, mapProt, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_regionLock);
  Regions()[(uintptr_t)p] = len;
  return p;
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
  if (!address) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const size_t page = PageSize();
  std::lock_guard<std::mutex> lock(g_regionLock);
  auto& regions = Regions();
  if (freeType == MEM_RELEASE) {
    auto it = regions.find((uintptr_t)address);
    if (size != 0 || it == regions.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    munmap(address, it->second);
    regions.erase(it);
    return TRUE;
  }
  if (freeType == MEM_DECOMMIT) {
    uintptr_t start = (uintptr_t)address & ~(uintptr_t)(page - 1);
    size_t len = (((uintptr_t)address + size + page - 1) & ~(uintptr_t)(page - 1)) - start;
    if (size == 0 || !InRegion(start, len)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Fresh zero pages replace the old ones, inaccessible until committed again.
    void* p = mmap((void*)start, len, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    return p == MAP_FAILED ? FALSE : TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL VirtualLock(LPVOID address, SIZE_T size) {
  if (!address || size == 0) return FALSE;
  return mlock(address, size) == 0 ? TRUE : FALSE;
}

BOOL VirtualUnlock(LPVOID address, SIZE_T size) {
  if (!address || size == 0) return FALSE;
  return munlock(address, size) == 0 ? TRUE : FALSE;
}
