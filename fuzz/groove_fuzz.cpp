// Groove files from untrusted bytes, read in both formats: a read never
// crashes, hangs or reads outside its data; every groove it returns can be
// walked (two steps or more, a period of at least one tick) and written
// back; and a file the reader refuses reports "Cannot read file".
#include <cstdlib>
#include <cstring>
#include <string>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "GrooveData.h"

namespace {

std::string g_lastBox;

void Check(GrooveData* g) {
  if (!IsGrooveUsable(*g)) abort();
  std::string out;
  WriteGroove(out, *g);  // may refuse a value its field cannot hold, never crash
  FreeGroove(g);
}

// Every groove of the bytes in one format; the timebase asked for varies.
void ReadAll(const BYTE* data, size_t size, bool own, LONG timebase) {
  CGrooveReader f(data, size);
  if (own && !ReadGrooveFileHeader(f, nullptr)) return;
  ClearGrooveError();
  size_t last = f.GetPos();
  for (int n = 0; n < 100000; n++) {
    GrooveData* g = own ? ReadGroove(f, timebase) : ReadPlainGroove(f, timebase);
    if (!g) break;
    if (f.GetPos() <= last) abort();  // every groove takes bytes: no endless reading
    last = f.GetPos();
    Check(g);
  }
  const bool refused = GetGrooveError() == GROOVE_ERR_READ;
  g_lastBox.clear();
  ReportGrooveError();
  if (refused && g_lastBox != "Cannot read file") abort();
  if (GetGrooveError() != GROOVE_ERR_NONE) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  static const bool hooked = [] {
    AfxSetMessageBoxHook([](const AfxMessageBoxRecord& r) {
      g_lastBox = r.text;
      return IDOK;
    });
    return true;
  }();
  (void)hooked;
  const LONG timebase = size ? (LONG)(data[0] % 4) * 240 : 0;  // 0 (as stored), 240, 480, 720
  ReadAll(data, size, false, timebase);
  // The same bytes behind the signature, and as they are (a file that has one).
  std::string own("Tarvelin Groove\x1A\x01\x00\x00\x00", 20);
  own.append(reinterpret_cast<const char*>(data), size);
  ReadAll(reinterpret_cast<const BYTE*>(own.data()), own.size(), true, timebase);
  ReadAll(data, size, true, timebase);
  return 0;
}
