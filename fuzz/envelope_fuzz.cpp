// Arbitrary bytes as a clip's stored envelopes: a load either succeeds or
// leaves the envelopes as they were, never crashes, never takes memory for
// counts the bytes cannot hold, and what loaded saves back to the same bytes.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CAudEvent.h"
#include "CAutomationTrack.h"
#include "CMemFile.h"

namespace {

std::vector<BYTE> Saved(const CAudEvent& e) {
  CMemFile f;
  if (!e.SaveEnvelopes(&f)) abort();
  std::vector<BYTE> b((size_t)f.GetLength());
  f.SeekToBegin();
  f.Read(b.data(), (UINT)b.size());
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  CAudEvent* e = CAudEvent::Create();
  if (!e) return 0;
  e->CreateAutomationTrack(AUDENV_VOLUME)->Insert(AutomationPoint{10, 0.5f, 1});
  const std::vector<BYTE> before = Saved(*e);
  CMemFile f;
  f.Write(data, (UINT)size);
  f.SeekToBegin();
  const BOOL bOk = e->LoadEnvelopes(&f);
  if (!bOk && Saved(*e) != before) {
    fprintf(stderr, "a failed load changed the envelopes\n");
    abort();
  }
  if (bOk) {
    // One envelope of its own points comes back byte for byte (several come
    // back in id order; a record of no points keeps the new envelope's start).
    auto at = [&](size_t i) {
      return size >= i + 4 ? (LONG)(data[i] | data[i + 1] << 8 | data[i + 2] << 16 | (DWORD)data[i + 3] << 24) : 0;
    };
    if (at(0) == 1 && at(32) > 0 && Saved(*e) != std::vector<BYTE>(data, data + f.GetPosition())) {
      fprintf(stderr, "a loaded envelope saves differently\n");
      abort();
    }
    // Walk what was loaded: values, stepping and edits must stay in bounds.
    for (DWORD id : {AUDENV_VOLUME, AUDENV_PAN}) {
      CAutomationTrack* t = e->GetAutomationTrack(id);
      if (!t) continue;
      double v, d1, d2;
      for (int i = -1; i <= t->GetSize(); i++) t->ComputeDeltas(i * 7, i, &v, &d1, &d2);
      t->Seek(100, FALSE);
      t->Seek(-50, TRUE);
      t->GetValueAtSample(0x7FFFFFF);
      CAudEvent* c = e->CreateClone();
      CAudEvent::Destroy(c);
    }
  }
  CAudEvent::Destroy(e);
  return 0;
}
