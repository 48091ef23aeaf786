/*
 * Builds the text shown for a fatal exception and turns the user's answer into the filter's return
 * code. AudExceptionFilter gets the text from AudExceptionMessage, which looks up a name for the
 * code, finds the module with dladdr and the segment with SegmentOf, and joins string resources
 * around them. An exception thrown on the way, such as the one for a missing string, ends as
 * FALSE, so no box is shown and the search for a handler goes on.
 */
#include "AudExceptionFilter.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <new>

#include "AudLibrary.h"
#include "afx/AfxMsg.h"
#include "afx/AfxMsgBox.h"
#include "win32/Resources.h"

namespace {

struct NamedCode {
  DWORD code;
  UINT stringId;
};
const NamedCode kNames[] = {
    {0xC0000005, 27030}, {0xC0000006, 27031}, {0xC0000017, 27032}, {0xC000001D, 27033}, {0xC0000025, 27034},
    {0xC0000026, 27035}, {0xC000008C, 27036}, {0xC000008D, 27037}, {0xC000008E, 27038}, {0xC000008F, 27039},
    {0xC0000090, 27040}, {0xC0000091, 27041}, {0xC0000092, 27042}, {0xC0000093, 27043}, {0xC0000094, 27044},
    {0xC0000095, 27045}, {0xC0000096, 27046}, {0xC00000FD, 27047}, {0xC000013A, 27048},
};

std::string Str(UINT id) {
  char buf[512];
  int n = LoadString(AudGetModule(), id, buf, sizeof buf);
  if (n <= 0) throw std::bad_alloc();   // a library without its texts cannot say anything
  return std::string(buf, (size_t)n);
}

// The loadable segment (numbered from 1) of the module holding an address,
// and the offset inside it; 0 and 0 when no module holds it.
void SegmentOf(const void* address, DWORD* segment, ULONG_PTR* offset) {
  struct Ctx { uintptr_t addr; DWORD seg; ULONG_PTR off; } ctx{(uintptr_t)address, 0, 0};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* c = static_cast<Ctx*>(data);
        DWORD n = 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          // Only PT_LOAD headers are counted: with headers PHDR, LOAD, LOAD, an address in the
          // last one gives segment 2.
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD) continue;
          n++;
          uintptr_t lo = info->dlpi_addr + ph.p_vaddr;
          if (c->addr >= lo && c->addr < lo + ph.p_memsz) {
            c->seg = n;
            c->off = c->addr - lo;
            // A nonzero result stops dl_iterate_phdr, so later modules are not visited.
            return 1;
          }
        }
        return 0;
      },
      &ctx);
  *segment = ctx.seg;
  *offset = ctx.off;
}

}  // namespace

BOOL AudExceptionMessage(const EXCEPTION_POINTERS* info, std::string* text) {
  try {
    if (!info || !info->ExceptionRecord || !text) return FALSE;
    const EXCEPTION_RECORD& rec = *info->ExceptionRecord;
    // Stays in force for a code that kNames does not list.
    UINT nameId = 27049;
    for (const NamedCode& n : kNames)
      if (n.code == rec.ExceptionCode) nameId = n.stringId;
    char buf[1024];
    // The loaded string is itself the format, so its placeholders must match these two arguments
    // in order and type.
    snprintf(buf, sizeof buf, Str(27027).c_str(), (unsigned long)rec.ExceptionCode, Str(nameId).c_str());
    std::string msg = buf;
    Dl_info dl{};
    DWORD segment = 0;
    ULONG_PTR offset = 0;
    // When no module is found, the path is left out and segment and offset are printed as 0.
    if (dladdr(rec.ExceptionAddress, &dl) && dl.dli_fname) {
      msg += dl.dli_fname;
      SegmentOf(rec.ExceptionAddress, &segment, &offset);
    }
    snprintf(buf, sizeof buf, Str(27028).c_str(), (unsigned long)(ULONG_PTR)rec.ExceptionAddress,
             (unsigned long)segment, (unsigned long)offset);
    msg += buf;
    msg += Str(27029);
    msg += Str(27050);
    *text = msg;
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

LONG AudExceptionFilter(EXCEPTION_POINTERS* info) {
  std::string text;
  if (!AudExceptionMessage(info, &text)) return EXCEPTION_CONTINUE_SEARCH;
  int answer = MessageBox(nullptr, text.c_str(), "Fatal Exception", MB_ICONWARNING | MB_OKCANCEL);
  return answer == IDOK ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_EXECUTION;
}
