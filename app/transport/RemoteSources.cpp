/*
 * Keeps the chosen MIDI input names in the registry and answers by device id from a 64-bit mask.
 * RefreshRemoteSources matches the stored names with the present devices and publishes the mask in
 * one atomic store, so IsRemoteSource needs no lock and no registry access.
 */
#include "RemoteSources.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "CRegKey.h"
#include "mme/MmSystem.h"

namespace {

constexpr LPCSTR kKey = "Console View";
constexpr LPCSTR kValue = "RemoteSources";
constexpr int kMaxDevices = 64;   // the mask's width; the timing core names fewer

std::atomic<uint64_t> g_mask{0};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  // Blank lines, a trailing carriage return and repeats are dropped; the first occurrence keeps
  // its place. Empty text yields an empty list.
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(at, end - at);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    at = end + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string> GetMidiInputDeviceNames() {
  std::vector<std::string> names;
  UINT n = std::min<UINT>(midiInGetNumDevs(), kMaxDevices);
  for (UINT id = 0; id < n; id++) {
    MIDIINCAPS caps = {};
    // A device that cannot be queried still gets an empty entry, so that the index stays equal to
    // the device id.
    names.push_back(midiInGetDevCaps(id, &caps, sizeof caps) == MMSYSERR_NOERROR ? caps.szPname : "");
  }
  return names;
}

std::vector<std::string> GetRemoteSourceNames() {
  CRegKey key(kKey, FALSE, REGHIVE_CURRENT_USER);
  std::string text;
  key.GetStringCS(kValue, "", text);
  return SplitLines(text);
}

void SetRemoteSourceNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += name + "\n";
  std::string text;
  // Goes through the reader's own splitter, so what is stored equals what will be read back.
  for (const std::string& name : SplitLines(joined)) text += (text.empty() ? "" : "\n") + name;
  CRegKey key(kKey, TRUE, REGHIVE_CURRENT_USER);
  key.SetString(kValue, text.c_str());
  RefreshRemoteSources();
}

void RefreshRemoteSources() {
  std::vector<std::string> sources = GetRemoteSourceNames();
  std::vector<std::string> devices = GetMidiInputDeviceNames();
  // Built aside and stored once, so no reader sees half a mask. Matches at ids 0 and 2 give 5;
  // devices sharing a chosen name are all set.
  uint64_t mask = 0;
  for (size_t id = 0; id < devices.size(); id++)
    if (!devices[id].empty() && std::find(sources.begin(), sources.end(), devices[id]) != sources.end())
      mask |= uint64_t{1} << id;
  g_mask.store(mask, std::memory_order_release);
}

BOOL IsRemoteSource(int nDevice) {
  // Also keeps the shift below the mask's 64 bits.
  if (nDevice < 0 || nDevice >= kMaxDevices) return FALSE;
  return (g_mask.load(std::memory_order_acquire) >> nDevice) & 1;
}
