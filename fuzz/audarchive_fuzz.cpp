// Arbitrary bytes as an audio archive chunk followed by clip records (the
// first byte splits them): the read either fails or loads clips that stay
// within their audio, never crashes, never takes memory for counts the
// bytes cannot hold, and what loaded saves again.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CAudArchive.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CMemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size < 1) return 0;
  size_t cut = 1 + (size - 1) * data[0] / 256;
  CMemFile chunk(const_cast<BYTE*>(data + 1), (UINT)(cut - 1));
  CMemFile records(const_cast<BYTE*>(data + cut), (UINT)(size - cut));
  CAudDocument* doc = CAudDocument::Create();
  std::vector<CAudEvent*> clips;
  if (CAudArchive::ReadChunk(doc, &chunk)) {
    while (records.GetPosition() < records.GetLength()) {
      CAudEvent* e = nullptr;
      if (!CAudArchive::Read(&records, &e)) break;
      clips.push_back(e);
    }
  }
  CAudArchive::Close();
  for (CAudEvent* e : clips) {
    LONG n = e->GetDuration() < 64 ? e->GetDuration() : 64;
    std::vector<LONG> buf((size_t)n + 1);
    e->GetWaveDataLong(0, n, buf.data());
  }
  CMemFile out;
  if (!CAudArchive::CreateChunk(&out)) abort();
  for (CAudEvent* e : clips) CAudArchive::AddToChunk(e);
  if (!CAudArchive::SaveChunk()) abort();
  for (CAudEvent* e : clips) {
    CMemFile rec;
    if (!CAudArchive::Write(&rec, e)) {
      fprintf(stderr, "a loaded clip cannot be written\n");
      abort();
    }
  }
  CAudArchive::Close();
  for (CAudEvent* e : clips) CAudEvent::Destroy(e);
  delete doc;
  std::vector<std::string> paths, seconds;
  CMemFile again(const_cast<BYTE*>(data + 1), (UINT)(cut - 1));
  CAudArchive::GetFileRefs(&again, paths, seconds);
  return 0;
}
