// Virtual memory in the shape the system uses: reserve and commit pages,
// lock them in memory, release them; and the system's page size.
// Executable protections are refused: nothing in the system needs memory it
// both writes and runs.
#pragma once

#include "Win32Types.h"

typedef size_t SIZE_T;

constexpr DWORD MEM_COMMIT = 0x1000;
constexpr DWORD MEM_RESERVE = 0x2000;
constexpr DWORD MEM_DECOMMIT = 0x4000;
constexpr DWORD MEM_RELEASE = 0x8000;

constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_EXECUTE = 0x10;
constexpr DWORD PAGE_EXECUTE_READ = 0x20;
constexpr DWORD PAGE_EXECUTE_READWRITE = 0x40;

struct SYSTEM_INFO {
  DWORD dwPageSize;
  DWORD dwAllocationGranularity;
  DWORD dwNumberOfProcessors;
};
typedef SYSTEM_INFO* LPSYSTEM_INFO;

void GetSystemInfo(LPSYSTEM_INFO info);

// What memory is left, in bytes (a 32-bit figure saturates at 0xFFFFFFFF):
// the page file is the machine's available memory plus free swap.
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;   // percent in use
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;
void GlobalMemoryStatus(LPMEMORYSTATUS status);

// With a null address: a new region of whole pages (MEM_RESERVE alone leaves
// it inaccessible; with MEM_COMMIT it is readable as asked and zero-filled).
// With an address inside a region of ours: MEM_COMMIT makes those pages
// accessible. Null on failure (GetLastError tells why).
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
// MEM_RELEASE frees a whole region given by its start and a size of 0;
// MEM_DECOMMIT drops the contents of the pages in [address, address + size).
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
// Keeps pages resident. FALSE when the system refuses (a lock limit); the
// memory stays usable either way.
BOOL VirtualLock(LPVOID address, SIZE_T size);
BOOL VirtualUnlock(LPVOID address, SIZE_T size);
