// Standard MIDI Files and RIFF MIDI files from untrusted bytes: the reader
// gives a result code and never crashes or hangs; a song it read whole is
// written again as a format 1 file that the reader takes back whole.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CMemFile.h"
#include "CSeq.h"
#include "MidiFile.h"

namespace {

int ReadBytes(const unsigned char* data, size_t size, CSeq* pSeq) {
  CMemFile f;
  if (size) f.Write(data, (UINT)size);
  f.SeekToBegin();
  int res = 12;
  if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0)
    SeqReadRiffMidiFile(f, pSeq, res);
  else
    SeqReadMidiFile(f, pSeq, res);
  return res;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  CSeq* s = CSeq::Create();
  if (!s) return 0;
  int res = ReadBytes(data, size, s);
  if (res != 0 && res != 2 && res != 4 && res != 12) {
    fprintf(stderr, "unexpected result %d\n", res);
    abort();
  }
  if (res == 12) {
    CMemFile out;
    int wres = 12;
    // A song of more tracks than format 1 can count is refused by it and
    // written as format 0.
    bool tooMany = s->m_Tracks.GetCount() + 1 > 0xFFFF;
    if (tooMany)
      SeqWriteMidiFile0(out, s, wres);
    else
      SeqWriteMidiFile1(out, s, wres);
    if (wres != 12) {
      fprintf(stderr, "writing what was read gave %d\n", wres);
      abort();
    }
    UINT n = (UINT)out.GetLength();
    BYTE* p = out.Detach();
    CSeq* back = CSeq::Create();
    int rres = ReadBytes(p, n, back);
    free(p);
    if (rres != 12) {
      fprintf(stderr, "reading what was written gave %d\n", rres);
      abort();
    }
    CSeq::Destroy(back);
  }
  CSeq::Destroy(s);
  return 0;
}
