// The SoundFont manager over the software synthesizer: one device, the
// synthesizer output of the MIDI device layer, whose MIDI banks 1 to 127
// take SoundFont files beside its General MIDI one.
#include "SfManager.h"

#include <cstring>
#include <string>

#include "mme/MmDevices.h"

namespace {

constexpr uint16_t kDevices = 1;

uint32_t Count(uint16_t* count) {
  if (!count) return kSfErrUndefined;
  *count = kDevices;
  return 0;
}

uint32_t Caps(uint16_t device, void* caps) {
  if (device >= kDevices) return kSfErrInvalidDevice;
  auto* b = (unsigned char*)caps;
  uint16_t size;
  if (!b) return kSfErrUndefined;
  memcpy(&size, b, 2);
  if (size < kSfCapsSize) return kSfErrUndefined;
  memset(b + 2, 0, kSfCapsSize - 2);
  // The same name as the MIDI output, so that the caller pairs the two.
  size_t n = std::min(strlen(kMmSynthName), (size_t)(kSfCapsSize - kSfCapsNameOffset - 1));
  memcpy(b + kSfCapsNameOffset, kMmSynthName, n);
  return 0;
}

uint32_t Open(uint16_t device) {
  if (device >= kDevices) return kSfErrInvalidDevice;
  return FmSynthBankOpen() ? kSfErrDeviceInUse : 0;
}

uint32_t Close(uint16_t device) {
  if (device >= kDevices) return kSfErrInvalidDevice;
  FmSynthBankClose();
  return 0;
}

bool ValidBank(const SfLocation* where) { return where && where->bank >= 1 && where->bank <= 127; }

uint32_t InUse(uint16_t device, SfLocation* where) {
  if (device >= kDevices) return kSfErrInvalidDevice;
  if (!ValidBank(where)) return kSfErrInvalidBank;
  return FmSynthBankInUse(where->bank) ? 0 : kSfErrInvalidBank;
}

uint32_t SetEmulation(uint16_t device, uint32_t) {
  // One synthesizer, one emulation: General MIDI with GS and XG resets.
  return device >= kDevices ? kSfErrInvalidDevice : 0;
}

uint32_t Load(uint16_t device, SfLocation* where, SfFileRecord* file) {
  if (device >= kDevices) return kSfErrInvalidDevice;
  if (!ValidBank(where)) return kSfErrInvalidBank;
  // The length counts the NUL; a path without one inside it is refused.
  if (!file || !file->path || file->length < 2 || file->length > 4096 || memchr(file->path, 0, file->length) !=
      file->path + file->length - 1)
    return kSfErrInvalidPath;
  switch (FmSynthBankLoad(where->bank, std::string(file->path, file->length - 1))) {
    case 0: return 0;
    case kFmBankInvalid: return kSfErrInvalidBank;
    case kFmBankBadPath: return kSfErrInvalidPath;
    case kFmBankNoMemory: return kSfErrNoMemory;
    default: return kSfErrNoSoundFontMemory;
  }
}

uint32_t Clear(uint16_t device, SfLocation* where) {
  if (device >= kDevices) return kSfErrInvalidDevice;
  if (!ValidBank(where)) return kSfErrInvalidBank;
  FmSynthBankClear(where->bank);
  return 0;
}

uint32_t PresetName(uint16_t device, SfLocation* where, SfTextRecord* text) {
  if (device >= kDevices) return kSfErrInvalidDevice;
  if (!ValidBank(where) || where->preset > 127) return kSfErrInvalidBank;
  if (!text || !text->buffer || text->size == 0) return kSfErrUndefined;
  std::string name = FmSynthBankPresetName(where->bank, where->preset);
  size_t n = std::min(name.size(), (size_t)text->size - 1);
  memcpy(text->buffer, name.data(), n);
  text->buffer[n] = 0;
  text->length = (uint32_t)n + 1;
  return 0;
}

uint32_t Unsupported(uint16_t) { return kSfErrUndefined; }

SfManagerTable* Table() {
  static SfManagerTable t = [] {
    SfManagerTable v;
    for (auto& op : v.ops) op = (SfOperation)&Unsupported;
    v.ops[0] = (SfOperation)&Count;
    v.ops[1] = (SfOperation)&Caps;
    v.ops[4] = (SfOperation)&Open;
    v.ops[5] = (SfOperation)&Close;
    v.ops[6] = (SfOperation)&InUse;
    v.ops[10] = (SfOperation)&SetEmulation;
    v.ops[11] = (SfOperation)&Load;
    v.ops[13] = (SfOperation)&Clear;
    v.ops[15] = (SfOperation)&PresetName;
    return v;
  }();
  return &t;
}

uint32_t Entry(uint32_t version, SfManagerTable** table) {
  if (!table || version != kSfManagerVersion) return kSfErrUndefined;
  *table = Table();
  return 0;
}

}  // namespace

// The export holds the entry's address.
extern "C" {
__attribute__((visibility("default"))) SfManagerEntry SFManager = &Entry;
}
