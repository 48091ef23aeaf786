// The SoundFont manager library's interface, as its callers use it: the
// export "SFManager" holds the entry; the entry, called with kSfManagerVersion,
// hands out a table of operations. Every operation but the first takes the
// device index first; all return 0 for success or an error number.
#pragma once

#include <cstdint>

constexpr uint32_t kSfManagerVersion = 0x10000;
constexpr int kSfManagerOps = 16;   // places in the table

// Error numbers.
constexpr uint32_t kSfErrInvalidBank = 106;
constexpr uint32_t kSfErrInvalidPath = 107;
constexpr uint32_t kSfErrInvalidDevice = 113;
constexpr uint32_t kSfErrDeviceInUse = 202;
constexpr uint32_t kSfErrNoMemory = 203;
constexpr uint32_t kSfErrNoSystemMemory = 204;
constexpr uint32_t kSfErrNoSoundFontMemory = 205;
constexpr uint32_t kSfErrUndefined = 1;   // an operation this library does not offer

constexpr int kSfCapsSize = 102;        // the capability record; its first word holds this size
constexpr int kSfCapsNameOffset = 22;   // the device's name, NUL-terminated

struct SfLocation {
  uint16_t bank;
  uint16_t preset;
};

struct SfFileRecord {
  uint32_t length;    // of the path, its NUL included
  const char* path;
  uint32_t reserved;  // 0
};

struct SfTextRecord {
  uint32_t size;      // of the buffer (256)
  char* buffer;
  uint32_t length;    // returned: bytes of the name with its NUL
};

// Places used: 0 device count (uint16_t*); 1 capabilities (dev, record);
// 4 open (dev); 5 close (dev); 6 bank in use (dev, SfLocation*); 10 set the
// synthesizer emulation (dev, uint32_t); 11 load bank (dev, SfLocation*,
// SfFileRecord*); 13 clear bank (dev, SfLocation*); 15 preset name (dev,
// SfLocation*, SfTextRecord*). Each entry is cast to its own type.
typedef void (*SfOperation)();   // the generic form; cast to the place's type
typedef uint32_t (*SfCountOp)(uint16_t* count);
typedef uint32_t (*SfDeviceOp)(uint16_t device);
typedef uint32_t (*SfCapsOp)(uint16_t device, void* caps);
typedef uint32_t (*SfLocationOp)(uint16_t device, SfLocation* where);
typedef uint32_t (*SfValueOp)(uint16_t device, uint32_t value);
typedef uint32_t (*SfLoadOp)(uint16_t device, SfLocation* where, SfFileRecord* file);
typedef uint32_t (*SfNameOp)(uint16_t device, SfLocation* where, SfTextRecord* text);

struct SfManagerTable {
  SfOperation ops[kSfManagerOps];
};

typedef uint32_t (*SfManagerEntry)(uint32_t version, SfManagerTable** table);
