// Native song files from untrusted bytes: a load never crashes, hangs or
// reads outside its data, and always ends with a result code. A song that
// was read saves with success, and what it saves reads back and saves
// again to the same bytes. The first load may settle what a file leaves
// open (an empty title reads back as a new song's), and bags come back
// reversed from each load, so the second and the fourth save are compared.
// The audio engine is open with the test driver, so the audio archive, the
// clips' records, the effects and the video track are read, not kept.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AudLibrary.h"
#include "CMemFile.h"
#include "CSeq.h"
#include "CSeqSongAudioIO.h"
#include "SongFile.h"

namespace {

int Load(CSeq* s, const unsigned char* p, size_t n) {
  CMemFile f(const_cast<BYTE*>(p), (UINT)n);
  int r = s->Load(f, nullptr);
  f.Detach();
  return r;
}

std::string Save(CSeq* s, int* pResult) {
  CMemFile f;
  *pResult = s->Save(f);
  return std::string(reinterpret_cast<const char*>(f.GetBufferPtr()), (size_t)f.GetLength());
}

[[noreturn]] void Fail(const char* what, int r) {
  fprintf(stderr, "%s (result %d)\n", what, r);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Settings and new wave files go to a folder of the run's own.
  char dir[] = "/tmp/fm-native-fuzz.XXXXXX";
  if (mkdtemp(dir)) setenv("FRETMORA_CONFIG_DIR", dir, 1);
  if (AudOpen("FmFxTestDriver", FALSE, 0x7FFFFFFF) != 0) fprintf(stderr, "no audio engine: audio bodies are kept as read\n");
  CSeqSongAudioIO::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  CSeq* s = CSeq::Create();
  int r = Load(s, data, size);
  if (r < 0 || r > SEQFILE_SUCCESS) Fail("a load gave no result code", r);
  if (SeqFileResultSongRead(r) && s->m_nFileFormat == SEQFMT_NATIVE3) {
    int w = 0;
    std::string a = Save(s, &w);
    if (w != SEQFILE_SUCCESS) Fail("a song that was read did not save", w);
    std::string saves[4] = {a};
    for (int i = 0; i < 3; i++) {
      CSeq* t = CSeq::Create();
      int rr = Load(t, reinterpret_cast<const unsigned char*>(saves[i].data()), saves[i].size());
      if (!SeqFileResultSongRead(rr) || SeqFileResultIsError(rr)) Fail("a saved song did not load", rr);
      saves[i + 1] = Save(t, &w);
      CSeq::Destroy(t);
      if (w != SEQFILE_SUCCESS) Fail("a reloaded song did not save", w);
    }
    if (saves[1] != saves[3]) Fail("a saved song changed on reloading", 0);
  }
  CSeq::Destroy(s);
  return 0;
}
