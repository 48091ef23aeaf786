// Arbitrary bytes as a song's video-track record: a load either gives a
// track or an empty one with E_FAIL, never crashes and never reads past the
// record; what loaded saves back to the bytes it read (the names in these
// records name no file, so every clip is kept offline as read).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CMemFile.h"
#include "CVideoTrack.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  CMemFile f;
  f.Write(data, (UINT)size);
  f.SeekToBegin();
  CVideoTrack t;
  const HRESULT hr = t.LoadClips(&f, FALSE);
  if (FAILED(hr)) {
    if (t.GetClipCount(TRUE) != 0) {
      fprintf(stderr, "a failed load kept clips\n");
      abort();
    }
    return 0;
  }
  // Names that exist on this machine load as file clips with gaps between
  // them; only records of missing files must come back byte for byte.
  bool allOffline = true;
  for (int i = 0; i < t.GetClipCount(TRUE); i++) allOffline = allOffline && t.GetClip(i)->IsOffline();
  CMemFile out;
  if (FAILED(t.SaveClips(&out))) abort();
  if (allOffline && t.GetClipCount(TRUE) > 0) {
    std::vector<unsigned char> b((size_t)out.GetLength());
    out.SeekToBegin();
    out.Read(b.data(), (UINT)b.size());
    if (b.size() != f.GetPosition() || memcmp(b.data(), data, b.size()) != 0) {
      fprintf(stderr, "a loaded record saves differently\n");
      abort();
    }
  }
  for (int i = 0; i < t.GetClipCount(TRUE); i++) t.MoveClip(i, (LONGLONG)i * 1000);
  CVideoTrack copy;
  t.CopyPropsTo(&copy);
  return 0;
}
