// Beatwright's settings in the user's registry, and the names its pages
// show for notes.
#include <algorithm>
#include <cstring>

#include "CThumpwell.h"
#include "win32/Win32Registry.h"
#include "win32/Win32Settings.h"

namespace thumpwell {

std::string ReadContentPath() {
  HKEY h = nullptr;
  std::string path;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &h) == ERROR_SUCCESS) {
    // One byte more than the folder field, so a 260-character path with its terminator is still
    // read whole and then refused by the length test below, not cut short.
    char buf[CThumpwell::kFolderField + 1] = {};
    DWORD type = 0, size = sizeof buf;
    if (RegQueryValueEx(h, "Content Path", nullptr, &type, (BYTE*)buf, &size) == ERROR_SUCCESS && type == REG_SZ) {
      // Registry strings can be stored without a terminator, so the last byte is forced to zero
      // before the buffer is read as text.
      buf[sizeof buf - 1] = '\0';
      path = buf;
    }
    RegCloseKey(h);
  }
  // A path the state block could not hold counts as none.
  if (path.empty() || path.size() >= CThumpwell::kFolderField) path = FmGetDataDir() + "/Beatwright";
  return path;
}

BOOL WriteContentPath(const std::string& folder) {
  // The limit leaves room for the terminator: 259 characters pass, 260 are refused before the
  // registry is touched.
  if (folder.size() >= CThumpwell::kFolderField) return FALSE;
  HKEY h = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) !=
      ERROR_SUCCESS)
    return FALSE;
  const LONG rc = RegSetValueEx(h, "Content Path", 0, REG_SZ, (const BYTE*)folder.c_str(), (DWORD)folder.size() + 1);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS;
}

// The CThumpwell constructor relies on this to fill its drum map, which has no initial values of
// its own; the defaults are therefore written before the first early return.
void ReadDefaultPreset(BYTE map[128], int* pnPort, int* pnChannel) {
  for (int n = 0; n < 128; n++) map[n] = (BYTE)n;
  *pnPort = 0;
  *pnChannel = 0;
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kPresetsKey, 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return;
  // The 137th byte exposes an oversized value: one of 137 bytes reads successfully and fails the
  // size test, while a longer one makes the query itself fail.
  BYTE buf[137] = {};
  DWORD type = 0, size = sizeof buf;
  const LONG rc = RegQueryValueEx(h, "Default", nullptr, &type, buf, &size);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS || size > 136) return;   // a longer value is no preset of ours
  // A shorter value is padded with zeros: 128 bytes give a full map with port 0 and channel 0, but
  // notes beyond a still shorter value map to 0, not to themselves.
  BYTE block[136] = {};
  std::memcpy(block, buf, size);
  for (int n = 0; n < 128; n++) map[n] = (BYTE)(block[n] & 127);
  // Little-endian, lowest byte first: 0A 00 00 00 reads as 10, and FF FF FF FF as -1, which the
  // clamps below turn into 0.
  auto get = [&](int at) { return (int)(block[at] | block[at + 1] << 8 | block[at + 2] << 16 | (DWORD)block[at + 3] << 24); };
  *pnPort = std::clamp(get(128), 0, 15);
  *pnChannel = std::clamp(get(132), 0, 16);
}

const char* PercussionName(int note) {
  static const char* const kNames[] = {
      "Acoustic Bass Drum", "Bass Drum 1", "Side Stick", "Acoustic Snare", "Hand Clap", "Electric Snare",
      "Low Floor Tom", "Closed Hi-Hat", "High Floor Tom", "Pedal Hi-Hat", "Low Tom", "Open Hi-Hat",
      "Low-Mid Tom", "Hi-Mid Tom", "Crash Cymbal 1", "High Tom", "Ride Cymbal 1", "Chinese Cymbal",
      "Ride Bell", "Tambourine", "Splash Cymbal", "Cowbell", "Crash Cymbal 2", "Vibraslap",
      "Ride Cymbal 2", "Hi Bongo", "Low Bongo", "Mute Hi Conga", "Open Hi Conga", "Low Conga",
      "High Timbale", "Low Timbale", "High Agogo", "Low Agogo", "Cabasa", "Maracas",
      "Short Whistle", "Long Whistle", "Short Guiro", "Long Guiro", "Claves", "Hi Wood Block",
      "Low Wood Block", "Mute Cuica", "Open Cuica", "Mute Triangle", "Open Triangle"};
  // The table is indexed by note - 35, so a name added or lost would shift the later ones; the
  // count must stay 47.
  static_assert(sizeof kNames / sizeof kNames[0] == 81 - 35 + 1);
  return note >= 35 && note <= 81 ? kNames[note - 35] : "---";
}

bool SameText(const std::string& a, const std::string& b) {
  // Sizes are compared first because std::equal takes no end for b and would read past a shorter
  // one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, hence the casts for bytes
           // above 127.
           return tolower((unsigned char)x) == tolower((unsigned char)y);
         });
}

std::string NoteName(int note) {
  static const char* const kPitch[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  note = std::clamp(note, 0, 127);
  // Octaves count from 0 at note 0: 61 gives 61 % 12 = 1 and 61 / 12 = 5, so "C#5"; 127 gives
  // "G10".
  return std::string(kPitch[note % 12]) + std::to_string(note / 12);
}

}  // namespace thumpwell
