/*
 * Presents an ALSA card's simple mixer as numbered channels, buses and returns, lists the usable
 * cards and derives a class id from a card id. Open loads the mixer, gathers the capture sources,
 * then looks up the elements that the role settings name; an object's or source's index in the
 * resulting lists is the id the other calls take. Volume and pan are kept as a base gain and a
 * balance, which Apply splits into left and right gains and SetChannel writes out, while mute,
 * phase and source are read from the elements. The class takes no lock itself; the wrappers in
 * CMixbridgeBackend.cpp hold the backend's mutex around their calls.
 */
#include "CMixbridgeAlsaBackend.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "win32/Win32Settings.h"

namespace {

// ---- the role map

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  // At least one other character exists here, so the search from the end cannot fail. For " Mic "
  // a is 1 and the last hit is 3, giving length 3.
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The value of key in [section] of the ALSA settings file ("" when none).
std::string Setting(const std::string& section, const std::string& key, const std::string& fallback) {
  // The file is opened and parsed anew on each call, so edits count from the next lookup. If it
  // cannot be read the loop ends at once and fallback is returned. A key that is present with
  // nothing after the "=" returns an empty string, not fallback, so "Buses =" gives a card no
  // buses.
  std::ifstream in(FmSettingsFile("Mixbridge/ALSA.ini"));
  std::string line, at;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // For "[ PCH ]" the bracket is at 6, so five characters are taken and trimmed to "PCH".
      // Without a closing bracket the length is huge and substr takes the rest of the line.
      at = Trim(line.substr(1, line.find(']') - 1));
      continue;
    }
    const size_t eq = line.find('=');
    // The first match wins when a key is repeated. Only the first "=" splits the line, so a value
    // may contain more of them.
    if (at == section && eq != std::string::npos && Trim(line.substr(0, eq)) == key) return Trim(line.substr(eq + 1));
  }
  return fallback;
}

// Blank parts are dropped, so "Master, PCM,," gives two names and an empty string gives none.
std::vector<std::string> List(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string part;
  while (std::getline(in, part, ','))
    if (!Trim(part).empty()) out.push_back(Trim(part));
  return out;
}

// ---- SHA-1, for the name-based class ids

struct CSha1 {
  // Block adds into this state and Digest does not reset it, so each message needs a fresh CSha1.
  uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  // n must lie between 1 and 31, because shifting a 32-bit value by 32 is undefined.
  static uint32_t Rol(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
  void Block(const uint8_t* p) {
    uint32_t w[80];
    // Words are read high byte first. The casts come before the shifts so that a byte of 0x80 or
    // more is not shifted into the sign bit of an int.
    for (int i = 0; i < 16; ++i) w[i] = (uint32_t)p[4 * i] << 24 | (uint32_t)p[4 * i + 1] << 16 | (uint32_t)p[4 * i + 2] << 8 | p[4 * i + 3];
    for (int i = 16; i < 80; ++i) w[i] = Rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
      uint32_t f, k;
      // The comma operator sets both f and k in each branch, so neither is left unset in any of
      // the four ranges of 20 rounds.
      if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
      else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
      else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
      else f = b ^ c ^ d, k = 0xCA62C1D6;
      const uint32_t t = Rol(a, 5) + f + e + k + w[i];
      // The order matters: each variable takes its neighbour's old value before that neighbour is
      // overwritten.
      e = d, d = c, c = Rol(b, 30), b = a, a = t;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
  }
  // Pads to a multiple of 64 bytes: 0x80, zeros up to 56 modulo 64, then the bit length in eight
  // bytes. A 19-byte message grows to 20, then 56, then 64, which is one block; a 56-byte one no
  // longer leaves room for the length and takes two.
  void Digest(const std::vector<uint8_t>& msg, uint8_t out[20]) {
    std::vector<uint8_t> m = msg;
    // The length must be that of the unpadded message, 152 bits for 19 bytes, written below with
    // the high byte first.
    const uint64_t bits = (uint64_t)msg.size() * 8;
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    for (int i = 7; i >= 0; --i) m.push_back((uint8_t)(bits >> (8 * i)));
    for (size_t i = 0; i < m.size(); i += 64) Block(&m[i]);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 4; ++j) out[4 * i + j] = (uint8_t)(h[i] >> (24 - 8 * j));
  }
};

// ---- the backend

float DbToGain(float dB) { return std::pow(10.0f, dB / 20.0f); }
// Zero has no logarithm, so silence becomes a finite, very low level that can still be clamped. A
// gain of 0.5 gives about -6.02 dB.
float GainToDb(float g) { return g <= 0.0f ? -1e9f : 20.0f * std::log10(g); }

class CAlsaBackend final : public CMixbridgeBackend {
public:
  // Closing the mixer also frees its elements, which the objects and sources only point to. It
  // cleans up as well after an Open that failed partway, since Open returns without closing.
  ~CAlsaBackend() override {
    if (m_mixer) snd_mixer_close(m_mixer);
  }

  bool Open(const std::string& device) {
    if (snd_mixer_open(&m_mixer, 0) < 0) return false;
    // The order is fixed: the mixer needs a device and the simple element class before loading can
    // fill it with elements.
    if (snd_mixer_attach(m_mixer, device.c_str()) < 0 || snd_mixer_selem_register(m_mixer, nullptr, nullptr) < 0 ||
        snd_mixer_load(m_mixer) < 0)
      return false;
    // The card id selects the settings section. If the control device does not give one, the
    // device string itself is used as the section name.
    std::string cardId = device;
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, device.c_str(), 0) >= 0) {
      snd_ctl_card_info_t* info;
      snd_ctl_card_info_alloca(&info);
      if (snd_ctl_card_info(ctl, info) >= 0) cardId = snd_ctl_card_info_get_id(info);
      snd_ctl_close(ctl);
    }
    // The sources first: the capture source is not a channel of its own.
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(m_mixer); e; e = snd_mixer_elem_next(e)) {
      if (!snd_mixer_selem_is_active(e)) continue;
      const std::string name = snd_mixer_selem_get_name(e);
      // The size test comes first because name.size() - 6 would wrap for a shorter name. "Input
      // Source" has 12 characters, so the comparison starts at 6 and matches.
      if (snd_mixer_selem_is_enumerated(e) && name.size() >= 6 && name.compare(name.size() - 6, 6, "Source") == 0) {
        const int n = snd_mixer_selem_get_enum_items(e);
        for (int i = 0; i < n; ++i) {
          // The zeroed buffer stays a terminated string even if the item name cannot be read.
          char item[64] = {};
          snd_mixer_selem_get_enum_item_name(e, (unsigned)i, sizeof item, item);
          m_sources.push_back(SSource{e, i, item});
        }
      } else if (snd_mixer_selem_has_capture_switch_exclusive(e) && !snd_mixer_selem_has_capture_volume(e)) {
        // Only switches without a capture volume of their own are listed here. The item -1 tells
        // GetSource and SetSource to use the switch, not an enumerated value.
        m_sources.push_back(SSource{e, -1, name});
      }
    }
    // The rows fix the numbering: channels get the lowest ids, then buses, then returns.
    const struct {
      const char* key;
      const char* defaults;
      EKind kind;
    } roles[] = {{"Channels", "Mic, Line, Capture", kChannel}, {"Buses", "Master, PCM, Headphone", kBus},
                 {"Returns", "Monitor", kReturn}};
    for (const auto& r : roles) {
      for (const std::string& name : List(Setting(cardId, r.key, r.defaults))) {
        snd_mixer_selem_id_t* sid;
        snd_mixer_selem_id_alloca(&sid);
        // Only the name is set, so the lookup finds the element with index 0 under that name. A
        // name the card lacks is skipped, which lets the default lists name more than a card has.
        snd_mixer_selem_id_set_name(sid, name.c_str());
        snd_mixer_elem_t* e = snd_mixer_find_selem(m_mixer, sid);
        if (!e) continue;
        SObject o;
        o.kind = r.kind;
        o.elem = e;
        o.name = name;
        // Only a channel with capture controls and no playback volume is driven from the capture
        // side. A "Mic" with both kinds of volume is therefore treated as a playback element.
        o.capture = r.kind == kChannel && (snd_mixer_selem_has_capture_volume(e) || snd_mixer_selem_has_capture_switch(e)) &&
                    !snd_mixer_selem_has_playback_volume(e);
        // An element without a volume on the chosen side is left out, so the volume code can rely
        // on there being one.
        if (!(o.capture ? snd_mixer_selem_has_capture_volume(e) : snd_mixer_selem_has_playback_volume(e))) continue;
        o.stereo = !(o.capture ? snd_mixer_selem_is_capture_mono(e) : snd_mixer_selem_is_playback_mono(e));
        // This must come after capture and stereo are set, since they decide which side and which
        // channels are read.
        ReadBase(o);
        m_objects.push_back(o);
      }
    }
    // A loaded mixer counts as open even if none of the names matched and there are no objects.
    return true;
  }

  std::vector<int> Objects(EKind kind) override {
    std::vector<int> out;
    for (size_t i = 0; i < m_objects.size(); ++i)
      if (m_objects[i].kind == kind) out.push_back((int)i);
    return out;
  }
  // The capture channels share the one source list of the card; other objects get an empty list.
  std::vector<int> Sources(int channel) override {
    std::vector<int> out;
    if (HasSourceSelect(channel))
      for (size_t i = 0; i < m_sources.size(); ++i) out.push_back((int)i);
    return out;
  }
  bool HasSourceSelect(int obj) override {
    return Valid(obj) && m_objects[(size_t)obj].kind == kChannel && m_objects[(size_t)obj].capture && !m_sources.empty();
  }
  HRESULT GetName(int obj, std::string* out) override {
    if (!Valid(obj)) return E_INVALIDARG;
    *out = m_objects[(size_t)obj].name;
    return S_OK;
  }
  HRESULT GetChannelCount(int obj, LONG* out) override {
    if (!Valid(obj)) return E_INVALIDARG;
    *out = m_objects[(size_t)obj].stereo ? 2 : 1;
    return S_OK;
  }
  HRESULT GetVolumeRange(int obj, float* min, float* max) override {
    if (!Valid(obj)) return E_INVALIDARG;
    SObject& o = m_objects[(size_t)obj];
    long lo, hi;
    // ALSA counts in hundredths of a dB. A range of -6400 to 0 gives gains of about 0.00063 to
    // 1.0, while a lower end at -96 dB or below is reported as 0.
    if (DbRange(o, &lo, &hi)) {
      *min = lo <= -9600 ? 0.0f : DbToGain((float)lo / 100.0f);
      *max = DbToGain((float)hi / 100.0f);
    } else {
      *min = 0.0f;
      *max = 1.0f;
    }
    return S_OK;
  }
  // This is the kept base, read from the element in Open and changed by SetVolume. Reading the
  // channels instead would mix the pan into the answer.
  HRESULT GetVolume(int obj, float* out) override {
    if (!Valid(obj)) return E_INVALIDARG;
    *out = m_objects[(size_t)obj].base;
    return S_OK;
  }
  HRESULT SetVolume(int obj, float gain) override {
    if (!Valid(obj)) return E_INVALIDARG;
    SObject& o = m_objects[(size_t)obj];
    // Only the lower end is limited here; SetChannel cuts a gain above the element's range when
    // writing, while the base keeps the requested value.
    o.base = std::max(0.0f, gain);
    return Apply(o);
  }
  HRESULT GetPan(int obj, float* out) override {
    if (!Valid(obj) || !m_objects[(size_t)obj].stereo) return E_NOTIMPL;
    *out = m_objects[(size_t)obj].pan;
    return S_OK;
  }
  HRESULT SetPan(int obj, float pan) override {
    if (!Valid(obj) || !m_objects[(size_t)obj].stereo) return E_NOTIMPL;
    SObject& o = m_objects[(size_t)obj];
    // The limit keeps the factors 1 - pan and 1 + pan in Apply from going negative.
    o.pan = std::clamp(pan, -1.0f, 1.0f);
    return Apply(o);
  }
  HRESULT GetMute(int obj, LONG* out) override {
    if (!Valid(obj)) return E_INVALIDARG;
    SObject& o = m_objects[(size_t)obj];
    int on = 1;
    // Without a switch on the object's own side there is no mute to report. With one, the left
    // channel stands for the whole element, as SetMute writes the same value to all channels.
    if (o.capture ? !snd_mixer_selem_has_capture_switch(o.elem) : !snd_mixer_selem_has_playback_switch(o.elem))
      return E_NOTIMPL;
    const int r = o.capture ? snd_mixer_selem_get_capture_switch(o.elem, SND_MIXER_SCHN_FRONT_LEFT, &on)
                            : snd_mixer_selem_get_playback_switch(o.elem, SND_MIXER_SCHN_FRONT_LEFT, &on);
    if (r < 0) return E_FAIL;
    *out = on ? 0 : 1;
    return S_OK;
  }
  HRESULT SetMute(int obj, LONG mute) override {
    if (!Valid(obj)) return E_INVALIDARG;
    SObject& o = m_objects[(size_t)obj];
    const int r = o.capture ? snd_mixer_selem_set_capture_switch_all(o.elem, mute ? 0 : 1)
                            : snd_mixer_selem_set_playback_switch_all(o.elem, mute ? 0 : 1);
    return r < 0 ? E_FAIL : S_OK;
  }
  HRESULT GetPhase(int obj, LONG* out) override {
    snd_mixer_elem_t* inv = Invert(obj);
    if (!inv) return E_NOTIMPL;
    int on = 0;
    if (snd_mixer_selem_get_playback_switch(inv, SND_MIXER_SCHN_FRONT_LEFT, &on) < 0) return E_FAIL;
    *out = on ? 1 : 0;
    return S_OK;
  }
  HRESULT SetPhase(int obj, LONG on) override {
    snd_mixer_elem_t* inv = Invert(obj);
    if (!inv) return E_NOTIMPL;
    return snd_mixer_selem_set_playback_switch_all(inv, on ? 1 : 0) < 0 ? E_FAIL : S_OK;
  }
  // Handling the events brings the elements' cached values up to date, so GetMute, GetPhase and
  // GetSource follow changes made elsewhere only once this has run. The call has that effect
  // although it reports E_NOTIMPL.
  HRESULT GetMeterLevels(int, LONG, float*, LONG*) override {
    // No levels on the simple mixer; its pending events are taken here, in
    // the meter tick.
    snd_mixer_handle_events(m_mixer);
    return E_NOTIMPL;
  }
  bool IsSourceNamed(int) override { return true; }
  HRESULT GetSourceName(int source, std::string* out) override {
    if (source < 0 || source >= (int)m_sources.size()) return E_INVALIDARG;
    *out = m_sources[(size_t)source].name;
    return S_OK;
  }
  HRESULT GetSource(int channel, int* source) override {
    if (!HasSourceSelect(channel)) return E_NOTIMPL;
    // The first source that is currently selected wins: an enumerated item when its element shows
    // that item, a switch when it is on. If none is, the result is E_FAIL and *source is
    // untouched.
    for (size_t i = 0; i < m_sources.size(); ++i) {
      const SSource& s = m_sources[i];
      if (s.item >= 0) {
        unsigned int item = 0;
        if (snd_mixer_selem_get_enum_item(s.elem, SND_MIXER_SCHN_FRONT_LEFT, &item) >= 0 && (int)item == s.item) {
          *source = (int)i;
          return S_OK;
        }
      } else {
        int on = 0;
        if (snd_mixer_selem_get_capture_switch(s.elem, SND_MIXER_SCHN_MONO, &on) >= 0 && on) {
          *source = (int)i;
          return S_OK;
        }
      }
    }
    return E_FAIL;
  }
  HRESULT SetSource(int channel, int source) override {
    if (!HasSourceSelect(channel) || source < 0 || source >= (int)m_sources.size()) return E_INVALIDARG;
    const SSource& s = m_sources[(size_t)source];
    // A switch source only needs turning on, as its exclusive group lets go of the one chosen
    // before.
    const int r = s.item >= 0 ? snd_mixer_selem_set_enum_item(s.elem, SND_MIXER_SCHN_FRONT_LEFT, (unsigned)s.item)
                              : snd_mixer_selem_set_capture_switch_all(s.elem, 1);
    return r < 0 ? E_FAIL : S_OK;
  }

private:
  // capture selects the capture or playback variant of the ALSA calls. base is the gain of the
  // louder side, and pan runs from -1 (left only) to 1 (right only).
  struct SObject {
    EKind kind = kBus;
    snd_mixer_elem_t* elem = nullptr;
    std::string name;
    bool capture = false, stereo = true;
    float base = 1.0f, pan = 0.0f;
  };
  struct SSource {
    snd_mixer_elem_t* elem;
    int item;   // an enumerated element's item; -1 for a capture switch of the exclusive group
    std::string name;
  };

  bool Valid(int obj) const { return obj >= 0 && obj < (int)m_objects.size(); }

  // When this returns false, lo and hi may be unset and must not be used. Reading and writing both
  // ask here first, so they agree on the scale: dB if there is a real range, raw values otherwise.
  bool DbRange(const SObject& o, long* lo, long* hi) const {
    const int r = o.capture ? snd_mixer_selem_get_capture_dB_range(o.elem, lo, hi)
                            : snd_mixer_selem_get_playback_dB_range(o.elem, lo, hi);
    return r >= 0 && *lo < *hi;
  }

  // Returns a linear gain, with 0 for a failed dB read. Without a dB scale, a raw value of 16 in a
  // range of 0 to 64 gives 0.25.
  float ChannelGain(const SObject& o, snd_mixer_selem_channel_id_t ch) const {
    long lo, hi, v = 0;
    if (DbRange(o, &lo, &hi)) {
      const int r = o.capture ? snd_mixer_selem_get_capture_dB(o.elem, ch, &v) : snd_mixer_selem_get_playback_dB(o.elem, ch, &v);
      if (r < 0) return 0.0f;
      return v <= -9600 ? 0.0f : DbToGain((float)v / 100.0f);
    }
    long rmin = 0, rmax = 0;
    if (o.capture) {
      snd_mixer_selem_get_capture_volume_range(o.elem, &rmin, &rmax);
      snd_mixer_selem_get_capture_volume(o.elem, ch, &v);
    } else {
      snd_mixer_selem_get_playback_volume_range(o.elem, &rmin, &rmax);
      snd_mixer_selem_get_playback_volume(o.elem, ch, &v);
    }
    return rmax > rmin ? (float)(v - rmin) / (float)(rmax - rmin) : 0.0f;
  }

  void ReadBase(SObject& o) {
    const float l = ChannelGain(o, SND_MIXER_SCHN_FRONT_LEFT);
    const float r = o.stereo ? ChannelGain(o, SND_MIXER_SCHN_FRONT_RIGHT) : l;
    // The louder side becomes the base and the other side's share becomes the pan. With left 1.0
    // and right 0.25 the base is 1.0 and the pan -(1 - 0.25) = -0.75, from which Apply gets the
    // same two gains back. Silence and equal sides give pan 0, and testing for silence first
    // avoids dividing by zero.
    o.base = std::max(l, r);
    o.pan = o.base <= 0.0f || l == r ? 0.0f : l > r ? -(1.0f - r / l) : 1.0f - l / r;
  }

  int SetChannel(const SObject& o, snd_mixer_selem_channel_id_t ch, float gain) {
    long lo, hi;
    if (DbRange(o, &lo, &hi)) {
      // A gain of 0.5 becomes -602 hundredths of a dB. The clamp then holds it within the
      // element's range, so a gain of 2.0 (602) on an element ending at 0 is written as 0.
      const long dB = gain <= 0.0f ? lo : std::clamp((long)std::lround(GainToDb(gain) * 100.0f), lo, hi);
      return o.capture ? snd_mixer_selem_set_capture_dB(o.elem, ch, dB, 0) : snd_mixer_selem_set_playback_dB(o.elem, ch, dB, 0);
    }
    long rmin = 0, rmax = 0;
    if (o.capture)
      snd_mixer_selem_get_capture_volume_range(o.elem, &rmin, &rmax);
    else
      snd_mixer_selem_get_playback_volume_range(o.elem, &rmin, &rmax);
    // A gain of 0.25 over a raw range of 0 to 64 writes 16, the inverse of ChannelGain.
    const long raw = rmin + std::lround(std::clamp(gain, 0.0f, 1.0f) * (float)(rmax - rmin));
    return o.capture ? snd_mixer_selem_set_capture_volume(o.elem, ch, raw) : snd_mixer_selem_set_playback_volume(o.elem, ch, raw);
  }

  HRESULT Apply(const SObject& o) {
    // Pan only lowers the side it moves away from. With base 0.8 and pan 0.5, left is 0.4 and
    // right stays at 0.8.
    const float l = o.base * (o.pan > 0.0f ? 1.0f - o.pan : 1.0f);
    const float r = o.base * (o.pan < 0.0f ? 1.0f + o.pan : 1.0f);
    // A mono element gets the plain base. On a stereo one the right side is not tried if the left
    // fails.
    int err = SetChannel(o, SND_MIXER_SCHN_FRONT_LEFT, o.stereo ? l : o.base);
    if (o.stereo && err >= 0) err = SetChannel(o, SND_MIXER_SCHN_FRONT_RIGHT, r);
    return err < 0 ? E_FAIL : S_OK;
  }

  snd_mixer_elem_t* Invert(int obj) {
    if (!Valid(obj)) return nullptr;
    // The plain suffix is tried first, so "Mic Invert" is preferred to "Mic Phase Invert" when a
    // card has both.
    for (const char* suffix : {" Invert", " Phase Invert"}) {
      snd_mixer_selem_id_t* sid;
      snd_mixer_selem_id_alloca(&sid);
      snd_mixer_selem_id_set_name(sid, (m_objects[(size_t)obj].name + suffix).c_str());
      if (snd_mixer_elem_t* e = snd_mixer_find_selem(m_mixer, sid)) return e;
    }
    return nullptr;
  }

  snd_mixer_t* m_mixer = nullptr;
  std::vector<SObject> m_objects;
  std::vector<SSource> m_sources;
};

// Fills out only on success, and closes the control handle whether or not the info could be read.
bool CardInfo(const std::string& device, SMixbridgeAlsaCard* out) {
  snd_ctl_t* ctl = nullptr;
  if (snd_ctl_open(&ctl, device.c_str(), 0) < 0) return false;
  snd_ctl_card_info_t* info;
  snd_ctl_card_info_alloca(&info);
  const bool ok = snd_ctl_card_info(ctl, info) >= 0;
  if (ok) {
    out->id = snd_ctl_card_info_get_id(info);
    out->name = snd_ctl_card_info_get_name(info);
    out->device = device;
  }
  snd_ctl_close(ctl);
  return ok;
}

}  // namespace

std::vector<SMixbridgeAlsaCard> MixbridgeAlsaCards() {
  std::vector<SMixbridgeAlsaCard> out;
  // Starting from -1 asks for the first card; card returns to -1 after the last one, which ends
  // the loop.
  int card = -1;
  while (snd_card_next(&card) >= 0 && card >= 0) {
    SMixbridgeAlsaCard c;
    if (CardInfo("hw:" + std::to_string(card), &c)) out.push_back(c);
  }
  for (const std::string& device : List(Setting("Devices", "Extra", ""))) {
    SMixbridgeAlsaCard c;
    if (CardInfo(device, &c)) out.push_back(c);
  }
  return out;
}

std::shared_ptr<CMixbridgeBackend> MixbridgeOpenAlsa(const std::string& device) {
  auto b = std::make_shared<CAlsaBackend>();
  // On failure the only reference is dropped, and the destructor closes a mixer that was left
  // partly set up.
  return b->Open(device) ? b : nullptr;
}

// Hashes the namespace followed by the bytes of the id, so the same card id gives the same class
// id on every run. A null id counts as an empty one.
CLSID MixbridgeAlsaClassId(const char* cardId) {
  // Our namespace for card ids: {6B1F3C52-0D4E-4A7B-9E21-5C8D7A3F0B64}.
  static const uint8_t kNamespace[16] = {0x6B, 0x1F, 0x3C, 0x52, 0x0D, 0x4E, 0x4A, 0x7B,
                                         0x9E, 0x21, 0x5C, 0x8D, 0x7A, 0x3F, 0x0B, 0x64};
  std::vector<uint8_t> msg(kNamespace, kNamespace + 16);
  for (const char* p = cardId ? cardId : ""; *p; ++p) msg.push_back((uint8_t)*p);
  uint8_t d[20];
  CSha1().Digest(msg, d);
  // The high half of byte 6 becomes the version, 5, and the top two bits of byte 8 become binary
  // 10. For example 0xAB turns into 0x5B, and 0xFF in byte 8 into 0xBF.
  d[6] = (uint8_t)((d[6] & 0x0F) | 0x50);
  d[8] = (uint8_t)((d[8] & 0x3F) | 0x80);
  CLSID c;
  // The number fields are built high byte first, so the id's text form shows the digest bytes in
  // order whatever the machine's byte order. Only the first 16 of the 20 bytes are used.
  c.Data1 = (uint32_t)d[0] << 24 | (uint32_t)d[1] << 16 | (uint32_t)d[2] << 8 | d[3];
  c.Data2 = (uint16_t)(d[4] << 8 | d[5]);
  c.Data3 = (uint16_t)(d[6] << 8 | d[7]);
  std::memcpy(c.Data4, d + 8, 8);
  return c;
}
