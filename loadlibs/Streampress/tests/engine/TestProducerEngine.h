// The stand-in producer engine the tests load as "pneng50" (never
// installed): the engine's calls over a codec list and a buffer size the
// test chooses, a record of every call with its record's fields and texts,
// and an output file of the samples it was given ("<output>.part" while the
// stream is open, renamed to the output path when it closes, removed when
// it closes with the abort flag).
//
// The output file: "FMPN", the codec id, flavour, sample rate and channel
// count (32-bit little-endian each), then every byte the encode calls gave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PNEngine.h"

struct TestEngineCall {
  std::string name;                 // "PackageInit", "Open", "OpenStream", "Encode", "CloseStream", "Close", "PackageRelease"
  uint32_t engine = 0, stream = 0;  // the handles the call named
  int abort = -1;                   // CloseStream's flag
  std::vector<int32_t> record;      // the record's fields as passed
  std::string title, author, copyright, empty, output, encoderName;
  std::vector<uint8_t> data;        // Encode: the buffer
  int result = 0;                   // what the call answered
};

struct TestEngineCodec {
  uint32_t id;
  int32_t flavor;
  int32_t channels;
};

struct TestEngineState {
  int bufferBytes = 4096;
  std::vector<TestEngineCodec> codecs;   // "28_8" 0, "dnet" 0..11, "sipr" 0..3 unless a test changes it
  // The failNth call named failCall answers failCode and does nothing else.
  std::string failCall;
  int failNth = 1;
  int failCode = 0;
  std::vector<TestEngineCall> calls;
  // Back to the defaults, the record emptied.
  void Reset() {
    bufferBytes = 4096;
    codecs.clear();
    codecs.push_back({PNCodecId("28_8"), 0, 1});
    for (int i = 0; i < 12; ++i)
      codecs.push_back({PNCodecId("dnet"), i, (i % 2) ? 2 : 1});   // odd flavours stereo
    for (int i = 0; i < 4; ++i)
      codecs.push_back({PNCodecId("sipr"), i, 1});
    failCall.clear();
    failNth = 1;
    failCode = 0;
    calls.clear();
  }
  // The calls of one name, in order.
  std::vector<TestEngineCall> Calls(const std::string& name) const {
    std::vector<TestEngineCall> out;
    for (const TestEngineCall& c : calls)
      if (c.name == name)
        out.push_back(c);
    return out;
  }
  // The names of every call, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const TestEngineCall& c : calls)
      out.push_back(c.name);
    return out;
  }
};

typedef TestEngineState* (*FmTestEngineStateFn)();
