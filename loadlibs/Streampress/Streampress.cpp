#include "Streampress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "PNEngine.h"
#include "resource.h"
#include "win32/Resources.h"
#include "win32/Win32Module.h"
#include "win32/Win32Ref32.h"

#define STREAMPRESS_EXPORT __attribute__((visibility("default")))

namespace {

HMODULE ThisModule() {
  static const HMODULE module = ModuleFromAddress((const void*)&ThisModule);
  return module;
}
[[maybe_unused]] const HMODULE g_moduleAtLoad = ThisModule();

// The engine library and its entry points (all found, or the library is not
// kept), with the loader's code when it could not be had.
struct Engine {
  HMODULE lib = nullptr;
  PNEngine_PackageInitFn packageInit = nullptr;
  PNEngine_OpenFn open = nullptr;
  PNEngine_OpenStreamFn openStream = nullptr;
  PNEngine_EncodeFn encode = nullptr;
  PNEngine_CloseStreamFn closeStream = nullptr;
  PNEngine_CloseFn close = nullptr;
  PNEngine_PackageReleaseFn packageRelease = nullptr;
};
Engine g_engineLib;
int g_loaderCode = 0;

// One encode at a time.
HWND g_owner = nullptr;
bool g_active = false;
uint32_t g_engine = 0;
uint32_t g_stream = 0;
PNPackageInfo g_info{};
int32_t* g_optionMap = nullptr;   // SP_OPTIONS entries: option -> codec position, -1 none

struct OptionCodec {
  uint32_t codec;
  int32_t flavor;
  const char* name;
};
constexpr uint32_t k288 = PNCodecId("28_8"), kDnet = PNCodecId("dnet"), kSipr = PNCodecId("sipr");
const OptionCodec kOptions[SP_OPTIONS + 1] = {
    {0, -1, "14_4.18"},     {k288, 0, "28_8.36"},  {kDnet, 0, "dnet.20"},  {kDnet, 1, "dnet.20"},
    {kDnet, 2, "dnet.20"},  {kDnet, 3, "dnet.25"}, {kDnet, 4, "dnet.50"},  {kDnet, 5, "dnet.50"},
    {kDnet, 6, "dnet.100"}, {kDnet, 7, "dnet.100"}, {kSipr, 2, "sipr.2"},  {kSipr, 0, "sipr.0"},
    {kSipr, 1, "sipr.1"},   {kSipr, 3, "sipr.3"},  {kDnet, 8, "dnet.10"},  {kDnet, 9, "dnet.15"},
    {kDnet, 10, "dnet.40"}, {kDnet, 11, "dnet.40"}, {0, -1, ""},
};

// A string of the table, with the code in place of its "%d", in a box
// captioned with string 1000; nothing is shown without the caption.
void Message(UINT id, int code = 0) {
  char caption[256];
  if (LoadString(ThisModule(), IDS_CAPTION, caption, sizeof caption) <= 0)
    return;
  char format[512];
  LoadString(ThisModule(), id, format, sizeof format);
  std::string text = format;
  size_t at = text.find("%d");
  if (at != std::string::npos)
    text.replace(at, 2, std::to_string(code));
  MessageBoxA(g_owner, text.c_str(), caption, MB_OK);
}

void FreeOptionMap() {
  delete[] g_optionMap;
  g_optionMap = nullptr;
}

void UnloadEngine() {
  if (g_engineLib.lib)
    FreeLibrary(g_engineLib.lib);
  g_engineLib = Engine{};
}

// The engine library with every entry point, or none (the loader's code kept).
bool LoadEngine() {
  if (g_engineLib.lib)
    return true;
  HMODULE lib = LoadLibrary("pneng50");
  if (!lib) {
    g_loaderCode = (int)GetLastError();
    return false;
  }
  Engine e;
  e.lib = lib;
  auto find = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(GetProcAddress(lib, name));
    return fn != nullptr;
  };
  if (!find(e.packageInit, "PNEngine_PackageInit") || !find(e.open, "PNEngine_Open") ||
      !find(e.openStream, "PNEngine_OpenStream") || !find(e.encode, "PNEngine_Encode") ||
      !find(e.closeStream, "PNEngine_CloseStream") || !find(e.close, "PNEngine_Close") ||
      !find(e.packageRelease, "PNEngine_PackageRelease")) {
    g_loaderCode = (int)GetLastError();
    FreeLibrary(lib);
    return false;
  }
  g_engineLib = e;
  g_loaderCode = 0;
  return true;
}

bool Read(FILE* f, void* to, size_t n) { return fread(to, 1, n, f) == n; }

bool ReadU32(FILE* f, uint32_t& v) {
  uint8_t b[4];
  if (!Read(f, b, 4))
    return false;
  v = (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
  return true;
}

bool ReadU16(FILE* f, uint16_t& v) {
  uint8_t b[2];
  if (!Read(f, b, 2))
    return false;
  v = (uint16_t)(b[0] | (b[1] << 8));
  return true;
}

bool Skip(FILE* f, uint64_t n) {
  return fseeko(f, (off_t)n, SEEK_CUR) == 0;
}

struct WaveHeader {
  int channels = 0, rate = 0, bits = 0;
  uint32_t dataLength = 0;
};

// Reads the header up to the start of the data: "RIFF", "WAVE", then the
// chunks in any order ("JUNK" or "LIST" before "fmt " are fine) until
// "data", which must come after "fmt ". Chunks are word-aligned: an odd
// length is followed by a pad byte. Message 1006 when it cannot.
bool ReadHeader(FILE* f, WaveHeader& h) {
  char id[4];
  uint32_t length = 0;
  bool ok = Read(f, id, 4) && memcmp(id, "RIFF", 4) == 0 && ReadU32(f, length) && Read(f, id, 4) &&
            memcmp(id, "WAVE", 4) == 0;
  bool haveFormat = false;
  while (ok) {
    if (!Read(f, id, 4) || !ReadU32(f, length)) {
      ok = false;   // the file ends before its data
      break;
    }
    if (memcmp(id, "fmt ", 4) == 0) {
      uint16_t tag, channels, align, bits;
      uint32_t rate, byteRate;
      ok = length >= 16 && ReadU16(f, tag) && ReadU16(f, channels) && ReadU32(f, rate) && ReadU32(f, byteRate) &&
           ReadU16(f, align) && ReadU16(f, bits) && Skip(f, (uint64_t)length - 16 + (length & 1));
      if (ok) {
        h.channels = channels;
        h.rate = (int)rate;
        h.bits = bits;
        haveFormat = true;
      }
    } else if (memcmp(id, "data", 4) == 0) {
      ok = haveFormat && h.channels > 0 && h.rate > 0;
      h.dataLength = length;
      break;
    } else {
      ok = Skip(f, (uint64_t)length + (length & 1));
    }
  }
  if (!ok) {
    h = WaveHeader{};
    Message(IDS_BAD_WAV_HEADER);
  }
  return ok;
}

// A text of the parameters, read within its field and ended there.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// References handed to the engine for one encode, released when it ends.
class CRefs {
public:
  ~CRefs() {
    for (DWORD r : m_refs)
      ReleaseRef32(r);
  }
  uint32_t Add(const void* p) {
    DWORD r = Ref32FromPointer(p);
    m_refs.push_back(r);
    return r;
  }

private:
  std::vector<DWORD> m_refs;
};

void SendProgress(HWND window, WPARAM percent) {
  if (window)
    ::SendMessage(window, SP_PROGRESS_MSG, percent, 0);
}

// Steps 2 to 10 of an encode over the open input file; every way out
// leaves the stream closed and the buffer freed.
void Encode(HWND window, const SP_ENCODE_PARAMS* params, FILE* f) {
  WaveHeader h;
  if (!ReadHeader(f, h))
    return;
  if (!g_engineLib.lib) {
    Message(IDS_INIT_FAILED, g_loaderCode);
    return;
  }
  int option = params->nOption;
  if (!g_optionMap || option < 0 || option >= SP_OPTIONS || g_optionMap[option] < 0) {
    Message(IDS_BAD_FLAVOR);
    return;
  }
  int position = g_optionMap[option];
  const auto* codecs = static_cast<const PNCodecEntry*>(PointerFromRef32(g_info.refCodecs));
  const auto* details = static_cast<const PNCodecDetails*>(PointerFromRef32(g_info.refCodecDetails));
  if (!codecs || !details || position >= g_info.nCodecs) {
    Message(IDS_BAD_FLAVOR);
    return;
  }
  if (details[position].nChannels > h.channels) {
    Message(IDS_NEED_MONO_CODEC);
    return;
  }
  if (h.bits != 16) {
    Message(IDS_NEED_16_BIT);
    return;
  }

  const std::string title = FieldText(params->szTitle, sizeof params->szTitle);
  const std::string author = FieldText(params->szAuthor, sizeof params->szAuthor);
  const std::string copyright = FieldText(params->szCopyright, sizeof params->szCopyright);
  const std::string output = FieldText(params->szOutputPath, sizeof params->szOutputPath);
  static const char kEmpty[] = "";
  static const char kEncoderName[] = "Tarvelin 7 Encoder";
  CRefs refs;
  PNOpenRecord open{52, 4096, 0, refs.Add(title.c_str()), refs.Add(author.c_str()), refs.Add(copyright.c_str()),
                    refs.Add(kEmpty), refs.Add(output.c_str()), 0, 0, params->nOptionFlag1, params->nOptionFlag2,
                    0};
  uint32_t engine = 0;
  if (int rc = g_engineLib.open(&engine, &open)) {
    Message(IDS_INIT_FAILED, rc);
    return;
  }
  g_engine = engine;
  PNStreamRecord stream{48, 1, 0, codecs[position].dwCodecId, codecs[position].nFlavor, refs.Add(kEncoderName),
                        0, h.rate, 16, h.channels, 0, 0};
  uint32_t streamHandle = 0;
  int rc = g_engineLib.openStream(g_engine, &streamHandle, &stream);
  if (rc == 0 && stream.nBufferBytes <= 0) {
    g_engineLib.closeStream(g_engine, streamHandle, 1);
    rc = -1;   // an engine that wants no bytes cannot be fed
  }
  if (rc != 0) {
    Message(IDS_INIT_FAILED, rc);
    g_engineLib.close(g_engine);
    g_engine = 0;
    return;
  }
  g_stream = streamHandle;

  const double msPerByte = (8.0 / (h.channels * 16)) * (1000.0 / h.rate);
  const uint32_t total = h.dataLength;
  const size_t size = (size_t)stream.nBufferBytes;
  std::vector<BYTE> buffer(size);
  const uint32_t bufferRef = refs.Add(buffer.data());
  uint32_t done = 0;
  bool quit = false;
  while (g_active && done < total) {
    size_t got = fread(buffer.data(), 1, size, f);
    if (got == 0)
      break;
    size_t useful = std::min<size_t>(got, total - done);
    memset(buffer.data() + useful, 0, size - useful);
    done += (uint32_t)useful;
    PNEncodeRecord record{44, 0, (int32_t)(done * msPerByte), bufferRef, (int32_t)size, 0, 0, 0, 0, 0, 0};
    if (int code = g_engineLib.encode(g_engine, g_stream, &record)) {
      Message(IDS_ENCODE_FAILED, code);
      break;
    }
    SendProgress(window, (WPARAM)((uint64_t)done * 100 / total));
    // The user interface stays alive between buffers; its cancel comes here
    // as DoAbort, which clears the active flag.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (quit)
      break;
  }
  if (g_engine && g_stream) {
    // A quit leaves the output unfinished: it is closed as an abort.
    g_engineLib.closeStream(g_engine, g_stream, quit ? 1 : 0);
    g_engineLib.close(g_engine);
    g_engine = g_stream = 0;
  }
  if (!quit)
    SendProgress(window, 0);
}

}  // namespace

extern "C" {

STREAMPRESS_EXPORT BOOL DoInit(HWND owner) {
  if (g_engineLib.lib)
    DoEnd();
  g_owner = owner;
  if (!LoadEngine()) {
    Message(IDS_INIT_FAILED, g_loaderCode);
    return FALSE;
  }
  g_info = PNPackageInfo{};
  if (int rc = g_engineLib.packageInit(&g_info)) {
    Message(IDS_INIT_FAILED, rc);
    UnloadEngine();
    return FALSE;
  }
  FreeOptionMap();
  g_optionMap = new int32_t[SP_OPTIONS];
  for (int i = 0; i < SP_OPTIONS; ++i)
    g_optionMap[i] = -1;
  const auto* codecs = static_cast<const PNCodecEntry*>(PointerFromRef32(g_info.refCodecs));
  for (int32_t pos = 0; codecs && pos < g_info.nCodecs; ++pos)
    for (int option = 0; option < SP_OPTIONS; ++option)
      if (kOptions[option].codec == codecs[pos].dwCodecId && kOptions[option].flavor == codecs[pos].nFlavor)
        g_optionMap[option] = pos;   // a later codec of the same option replaces an earlier one
  return TRUE;
}

STREAMPRESS_EXPORT BOOL DoEncode(HWND progress, const SP_ENCODE_PARAMS* params) {
  g_active = true;
  BOOL closed = FALSE;
  if (!params)
    Message(IDS_OPEN_WAV_FAILED);
  else if (FILE* f = fopen(FieldText(params->szInputPath, sizeof params->szInputPath).c_str(), "rb")) {
    Encode(progress, params, f);
    closed = fclose(f) == 0;
  } else {
    Message(IDS_OPEN_WAV_FAILED);
  }
  g_active = false;
  return closed;
}

STREAMPRESS_EXPORT BOOL DoAbort() {
  g_active = false;
  if (g_engineLib.lib && g_engine && g_stream)
    g_engineLib.closeStream(g_engine, g_stream, 1);
  g_engine = g_stream = 0;
  FreeOptionMap();
  g_owner = nullptr;
  return TRUE;
}

STREAMPRESS_EXPORT BOOL DoEnd() {
  g_active = false;
  if (g_engineLib.lib)
    g_engineLib.packageRelease();
  UnloadEngine();
  g_info = PNPackageInfo{};
  FreeOptionMap();
  g_owner = nullptr;
  return TRUE;
}

STREAMPRESS_EXPORT BOOL GetWaveInfo(LPCSTR path, int32_t* rate, int32_t* bits, int32_t* channels, int32_t* size) {
  FILE* f = path ? fopen(path, "rb") : nullptr;
  if (!f) {
    Message(IDS_OPEN_WAV_FAILED);
    return FALSE;
  }
  int64_t bytes = -1;
  if (fseeko(f, 0, SEEK_END) == 0)
    bytes = ftello(f);
  fseeko(f, 0, SEEK_SET);
  WaveHeader h;
  ReadHeader(f, h);
  if (rate)
    *rate = h.rate;
  if (bits)
    *bits = h.bits;
  if (channels)
    *channels = h.channels;
  if (size)
    *size = bytes < 0 ? 0 : (int32_t)std::min<int64_t>(bytes, INT32_MAX);
  return fclose(f) == 0;
}

STREAMPRESS_EXPORT LPCSTR GetBWNFileName(UINT option) {
  return kOptions[option > (UINT)SP_OPTIONS ? SP_OPTIONS : option].name;
}

}  // extern "C"
