// The producer engine's calls and records, as Streampress drives them. The
// engine is a library of its own ("pneng50" in the library folder); none is
// part of this system. Records keep their 32-bit fields, the first holding
// the record's size; where a field holds an address it holds a 32-bit
// reference to it (win32/Win32Ref32.h) that lives until the call that
// released the object (the stream's until PNEngine_CloseStream, the package
// information's until PNEngine_PackageRelease).
#pragma once

#include <cstdint>

// A codec id is the 32-bit value of its four characters in file order.
constexpr uint32_t PNCodecId(const char (&s)[5]) {
  return (uint32_t)(uint8_t)s[0] | ((uint32_t)(uint8_t)s[1] << 8) | ((uint32_t)(uint8_t)s[2] << 16) |
         ((uint32_t)(uint8_t)s[3] << 24);
}

// Filled by PNEngine_PackageInit.
struct PNPackageInfo {
  int32_t nField0, nField1;
  int32_t nCodecs;             // entries of both lists
  uint32_t refCodecs;          // PNCodecEntry[nCodecs]
  int32_t nField4, nField5, nField6;
  uint32_t refCodecDetails;    // PNCodecDetails[nCodecs]
  int32_t nField8, nField9, nField10, nField11;
};

struct PNCodecEntry {
  uint32_t dwCodecId;
  int32_t nFlavor;
};

struct PNCodecDetails {
  int32_t nField0, nField1, nField2;
  int32_t nChannels;
};

// Passed to PNEngine_Open.
struct PNOpenRecord {
  int32_t nSize;               // 52
  int32_t nField1;             // 4096
  int32_t nField2;
  uint32_t refTitle, refAuthor, refCopyright;
  uint32_t refEmpty;           // ""
  uint32_t refOutputPath;
  int32_t nField8, nField9;
  int32_t nOptionFlag1, nOptionFlag2;
  int32_t nField12;
};

// Passed to PNEngine_OpenStream; the engine fills nBufferBytes.
struct PNStreamRecord {
  int32_t nSize;               // 48
  int32_t nField1;             // 1
  int32_t nField2;
  uint32_t dwCodecId;
  int32_t nFlavor;
  uint32_t refEncoderName;     // "Tarvelin 7 Encoder"
  int32_t nField6;
  int32_t nSampleRate;
  int32_t nBitsPerSample;      // 16
  int32_t nChannels;
  int32_t nBufferBytes;        // bytes the engine wants per encode call
  int32_t nField11;
};

// Passed to PNEngine_Encode once per buffer.
struct PNEncodeRecord {
  int32_t nSize;               // 44
  int32_t nField1;
  int32_t nTimeStampMs;
  uint32_t refBuffer;
  int32_t nLength;             // bytes, always the whole buffer
  int32_t nField5, nField6, nField7, nField8, nField9, nField10;
};

static_assert(sizeof(PNPackageInfo) == 48 && sizeof(PNCodecEntry) == 8 && sizeof(PNCodecDetails) == 16);
static_assert(sizeof(PNOpenRecord) == 52 && sizeof(PNStreamRecord) == 48 && sizeof(PNEncodeRecord) == 44);

// The engine's entry points; each answers 0 or the engine's error code.
extern "C" {
typedef int (*PNEngine_PackageInitFn)(PNPackageInfo* info);
typedef int (*PNEngine_OpenFn)(uint32_t* engine, PNOpenRecord* record);
typedef int (*PNEngine_OpenStreamFn)(uint32_t engine, uint32_t* stream, PNStreamRecord* record);
typedef int (*PNEngine_EncodeFn)(uint32_t engine, uint32_t stream, PNEncodeRecord* record);
typedef int (*PNEngine_CloseStreamFn)(uint32_t engine, uint32_t stream, int abort);
typedef int (*PNEngine_CloseFn)(uint32_t engine);
typedef int (*PNEngine_PackageReleaseFn)();
}
