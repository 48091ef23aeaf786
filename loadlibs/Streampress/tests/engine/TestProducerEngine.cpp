/*
 * Acts as an encoder engine inside the test process, so a test can steer what it answers and look
 * at what it was asked. Package initialisation publishes the codec list, opening an engine stores
 * an output path under a new handle, and opening a stream looks that path up and starts a file
 * that later encode calls append to. Closing the stream settles the file's final name. Everything
 * is kept in file-level globals without locking, and each call is logged in g_state.calls at its
 * end, once its outcome is known.
 */
#include "TestProducerEngine.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "PNEngine.h"
#include "win32/Win32Ref32.h"

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

TestEngineState g_state;
// g_packageRefs holds references to the storage of these two vectors, so they live at file scope
// and outlast the PackageInit call that hands the references out.
std::vector<PNCodecEntry> g_codecList;
std::vector<PNCodecDetails> g_codecDetails;
std::vector<DWORD> g_packageRefs;
// Engines and streams draw from the same counter: after one Open gives 1, the next OpenStream
// gives 2, so mixed-up handles show in a test.
uint32_t g_nextHandle = 1;

struct OpenStream {
  FILE* file = nullptr;
  std::string output;
};
std::map<uint32_t, std::string> g_outputs;   // engine -> output path
std::map<uint32_t, OpenStream> g_streams;

std::string Text(uint32_t ref) {
  const char* p = static_cast<const char*>(PointerFromRef32(ref));
  return p ? std::string(p) : std::string("<no text>");
}

template <class Record>
std::vector<int32_t> Fields(const Record* r) {
  // Assumes a plain record whose size is a multiple of four: the vector is sized in whole 32-bit
  // words, while memcpy copies the full record.
  std::vector<int32_t> out(sizeof(Record) / 4);
  memcpy(out.data(), r, sizeof(Record));
  return out;
}

TestEngineCall NewCall(const char* name) {
  TestEngineCall c;
  c.name = name;
  return c;
}

// Records the call; true when it is the one chosen to fail.
bool Fails(TestEngineCall& call) {
  // Counts calls already logged, so a caller must ask before it pushes its own. With failNth 2,
  // the first call counts 0 and passes; the second counts 1 and fails.
  int nth = 0;
  for (const TestEngineCall& c : g_state.calls)
    nth += c.name == call.name;
  if (call.name == g_state.failCall && nth + 1 == g_state.failNth) {
    call.result = g_state.failCode;
    return true;
  }
  return false;
}

void Put32(FILE* f, uint32_t v) {
  // Split by shifts so the file is little-endian on any host: 0x01020304 is written as 04 03 02
  // 01.
  uint8_t b[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
  fwrite(b, 1, 4, f);
}

}  // namespace

ENGINE_EXPORT TestEngineState* FmTestEngineState() {
  static bool ready = false;
  if (!ready) {
    // Runs on the first request only, so codecs or failures a test sets afterwards survive later
    // calls.
    g_state.Reset();
    ready = true;
  }
  return &g_state;
}

ENGINE_EXPORT int PNEngine_PackageInit(PNPackageInfo* info) {
  FmTestEngineState();
  TestEngineCall call = NewCall("PackageInit");
  if (Fails(call)) {
    g_state.calls.push_back(call);
    return call.result;
  }
  g_codecList.clear();
  g_codecDetails.clear();
  for (const TestEngineCodec& c : g_state.codecs) {
    g_codecList.push_back({c.id, c.flavor});
    // Pushed in step with g_codecList: index i must name the same codec in both arrays.
    g_codecDetails.push_back({0, 0, 0, c.channels});
  }
  for (DWORD r : g_packageRefs)
    ReleaseRef32(r);
  // Taken after both vectors are filled, since push_back can move their storage.
  g_packageRefs = {Ref32FromPointer(g_codecList.data()), Ref32FromPointer(g_codecDetails.data())};
  *info = PNPackageInfo{};
  info->nCodecs = (int32_t)g_codecList.size();
  info->refCodecs = g_packageRefs[0];
  info->refCodecDetails = g_packageRefs[1];
  g_state.calls.push_back(call);
  return 0;
}

ENGINE_EXPORT int PNEngine_Open(uint32_t* engine, PNOpenRecord* r) {
  TestEngineCall call = NewCall("Open");
  call.record = Fields(r);
  call.title = Text(r->refTitle);
  call.author = Text(r->refAuthor);
  call.copyright = Text(r->refCopyright);
  call.empty = Text(r->refEmpty);
  call.output = Text(r->refOutputPath);
  if (!Fails(call)) {
    *engine = g_nextHandle++;
    call.engine = *engine;
    g_outputs[*engine] = call.output;
  }
  g_state.calls.push_back(call);
  return call.result;
}

ENGINE_EXPORT int PNEngine_OpenStream(uint32_t engine, uint32_t* stream, PNStreamRecord* r) {
  TestEngineCall call = NewCall("OpenStream");
  call.engine = engine;
  call.record = Fields(r);
  call.encoderName = Text(r->refEncoderName);
  if (!Fails(call)) {
    // The log's copy of the record was made above, so it shows the size the caller passed in, not
    // this answer.
    r->nBufferBytes = g_state.bufferBytes;
    *stream = g_nextHandle++;
    call.stream = *stream;
    OpenStream& s = g_streams[*stream];
    s.output = g_outputs[engine];
    s.file = fopen((s.output + ".part").c_str(), "wb");
    // A file that can't be opened doesn't fail the call; Encode then skips its write but still
    // logs the samples.
    if (s.file) {
      fwrite("FMPN", 1, 4, s.file);
      Put32(s.file, r->dwCodecId);
      Put32(s.file, (uint32_t)r->nFlavor);
      Put32(s.file, (uint32_t)r->nSampleRate);
      Put32(s.file, (uint32_t)r->nChannels);
    }
  }
  g_state.calls.push_back(call);
  return call.result;
}

ENGINE_EXPORT int PNEngine_Encode(uint32_t engine, uint32_t stream, PNEncodeRecord* r) {
  TestEngineCall call = NewCall("Encode");
  call.engine = engine;
  call.stream = stream;
  call.record = Fields(r);
  const uint8_t* data = static_cast<const uint8_t*>(PointerFromRef32(r->refBuffer));
  if (data && r->nLength > 0)
    call.data.assign(data, data + r->nLength);
  if (!Fails(call)) {
    auto it = g_streams.find(stream);
    if (it != g_streams.end() && it->second.file)
      fwrite(call.data.data(), 1, call.data.size(), it->second.file);
  }
  g_state.calls.push_back(call);
  return call.result;
}

ENGINE_EXPORT int PNEngine_CloseStream(uint32_t engine, uint32_t stream, int abort) {
  TestEngineCall call = NewCall("CloseStream");
  call.engine = engine;
  call.stream = stream;
  call.abort = abort;
  auto it = g_streams.find(stream);
  if (it != g_streams.end()) {
    std::string part = it->second.output + ".part";
    // Closing first flushes the buffered samples before the file takes its final name.
    if (it->second.file)
      fclose(it->second.file);
    if (abort)
      std::remove(part.c_str());
    else
      std::rename(part.c_str(), it->second.output.c_str());
    g_streams.erase(it);
  }
  g_state.calls.push_back(call);
  return 0;
}

ENGINE_EXPORT int PNEngine_Close(uint32_t engine) {
  TestEngineCall call = NewCall("Close");
  call.engine = engine;
  // A stream copied its output path when it opened, so it can still be closed after its engine.
  g_outputs.erase(engine);
  g_state.calls.push_back(call);
  return 0;
}

ENGINE_EXPORT int PNEngine_PackageRelease() {
  TestEngineCall call = NewCall("PackageRelease");
  for (DWORD r : g_packageRefs)
    ReleaseRef32(r);
  // Emptied so that the next PackageInit doesn't release the same references again.
  g_packageRefs.clear();
  g_state.calls.push_back(call);
  return 0;
}
