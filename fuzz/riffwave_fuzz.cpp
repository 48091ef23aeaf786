// Arbitrary bytes as a wave file and as an import source: the reader and
// the importer give result codes, never crash, never read outside their
// buffers, and an import that fails leaves no file behind.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AudError.h"
#include "AudIds.h"
#include "CAudConfig.h"
#include "CAudFileConverter.h"
#include "CDosFileSys.h"
#include "CRiffWaveFile.h"

namespace {

std::string g_dir, g_file;
CDosFileSys* g_fs = nullptr;

// Success is S_OK alone; another success code such as S_FALSE counts as unexpected too.
bool Expected(HRESULT hr) {
  switch ((DWORD)hr) {
    case S_OK:
    case (DWORD)AUDERR_BADFORMAT:
    case (DWORD)AUDERR_CANTOPEN:
    case (DWORD)AUDERR_READ:
    case (DWORD)AUDERR_WRITE:
    case (DWORD)AUDERR_SEEK:
    case (DWORD)E_INVALIDARG:
    case (DWORD)E_OUTOFMEMORY:
      return true;
    default:
      return false;
  }
}

void Check(HRESULT hr, const char* what) {
  if (!Expected(hr)) {
    fprintf(stderr, "%s: unexpected result %08X\n", what, (unsigned)hr);
    abort();
  }
}

// Names starting with a dot, "." and ".." among them, are left out; a folder that does not open
// counts as 0.
int CountFiles(const std::string& dir) {
  int n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/fm-riffwave-XXXXXX";
  g_dir = mkdtemp(tmpl);
  setenv("FRETMORA_CONFIG_DIR", g_dir.c_str(), 1);
  theAudCfg.UpdateData(FALSE);
  g_file = g_dir + "/input.wav";
  // Made once and never deleted: every input shares it, for reading and as both ends of the
  // import.
  g_fs = new CDosFileSys(nullptr);
  CDosFileSys::SetCacheSize(4);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  FILE* f = fopen(g_file.c_str(), "wb");
  if (!f) return 0;
  // An empty input still leaves an empty file to open, so that case is tested as well.
  if (size) fwrite(data, 1, size, f);
  fclose(f);

  for (int mode : {AUDFILE_READ, AUDFILE_READ | AUDFILE_DIRECT}) {
    IFile* file = nullptr;
    HRESULT hr = g_fs->Open(g_file.c_str(), mode, 0, 0, &file);
    Check(hr, "open");
    if (FAILED(hr)) continue;
    WAVEFORMATEX wf{};
    file->GetWaveFormat(&wf, sizeof wf);
    LONG frames = file->GetDuration();
    // The product is taken in 64 bits so that a huge duration cannot wrap past the test. With 100
    // bytes and 4-byte frames, 25 frames pass and 26 (104 bytes) abort.
    if (frames < 0 || (LONGLONG)frames * wf.nBlockAlign > (LONGLONG)size) {
      fprintf(stderr, "duration %ld beyond the file\n", (long)frames);
      abort();
    }
    // The spare byte keeps the buffer from being empty at 0 frames. The read then asks for one
    // frame too many: with 25 frames of 4 bytes the buffer has 101 bytes, and a 26th frame would
    // run past it.
    std::vector<BYTE> buf((size_t)frames * wf.nBlockAlign + 1);
    if (file->Read(buf.data(), frames + 1) > frames) abort();
    file->Seek(0, 2);
    file->Seek(-1, 1);
    file->Seek(frames / 2, 0);
    IScatterFile* sf = nullptr;
    if (SUCCEEDED(file->QueryInterface(IID_IScatterFile, (void**)&sf))) {
      sf->ScatterRead(nullptr, frames, [](GATHERINFO* gi) -> LONG { return gi->lFramesPiece >= 0 ? 0 : -1; }, 0);
      sf->Release();
    }
    file->Release();
  }

  // Only the difference matters, so files already in the folder do no harm.
  int before = CountFiles(theAudCfg.m_szDataDir);
  CAudFileConverter c;
  c.m_pSrcFileSys = g_fs;
  c.m_pDstFileSys = g_fs;
  c.m_strSrcPath = g_file;
  c.m_nTargetRate = 48000;
  c.m_nTargetBits = 24;
  HRESULT hr = c.Convert();
  Check(hr, "import");
  if (FAILED(hr) && CountFiles(theAudCfg.m_szDataDir) != before) {
    fprintf(stderr, "a failed import left a file\n");
    abort();
  }
  // Outputs are deleted so the folder does not grow with each input; the input file itself is
  // spared.
  for (const std::string& out : c.m_strOutPath)
    if (!out.empty() && out != g_file) unlink(out.c_str());
  return 0;
}
