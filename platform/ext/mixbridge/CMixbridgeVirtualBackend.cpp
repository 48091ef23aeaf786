/*
 * Keeps a whole mixer in memory and answers the backend calls from it. Objects and sources sit in
 * two flat vectors, and their indexes are the numbers callers pass; the constructor fills them
 * with a default and Load replaces them from an ini file. The mix operations go through Enter,
 * which counts the call and tests the object number and the fault set, before they read or change
 * the object; successful writes then add a log line. They take no lock here and rely on the caller
 * holding m_lock, while Get, SetFault and TakeLog lock it themselves and so must not be called
 * with it held. Load renumbers everything, so numbers obtained earlier no longer hold.
 */
#include "CMixbridgeVirtualBackend.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "win32/Win32Settings.h"

namespace {

// Section name to key to value. Load keeps references to inner maps while it adds sections, which
// std::map allows because an insert does not move existing nodes.
typedef std::map<std::string, std::map<std::string, std::string>> Ini;

// Text of nothing but blanks gives an empty string; the early return is needed because substr
// throws when its start is npos.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// An unreadable path gives an empty map. Keys before the first header land in the section with the
// empty name, a section that appears twice is merged, and the last of two equal keys wins.
Ini ReadIni(const std::string& path) {
  Ini ini;
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    // Comments are recognised only at the start of a line; a ';' or '#' later on stays part of the
    // value.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t e = line.find(']');
      // For "[Mic]" the bracket is at 4, so three characters from 1 give "Mic". Without a closing
      // bracket the rest of the line is the name.
      section = Trim(line.substr(1, e == std::string::npos ? std::string::npos : e - 1));
      ini[section];
      continue;
    }
    // The first '=' divides the line, so "Name=a=b" gives the value "a=b".
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    ini[section][Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
  return ini;
}

// Blank text gives no parts, but an empty part between two separators is kept: "a,,b" gives three
// parts, the middle one empty. A separator at the very end adds none.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  if (Trim(s).empty()) return out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(Trim(part));
  return out;
}

// Reads numbers separated by white space and stops at the first thing that is not one: "0 2 x"
// gives 0 and 2.
std::vector<float> Floats(const std::string& s) {
  std::vector<float> out;
  std::istringstream in(s);
  float f;
  while (in >> f) out.push_back(f);
  return out;
}

// %g keeps six significant digits and drops trailing zeros, so the log shows 0.5 as "0.5" and 1 as
// "1". Log comparisons must expect that rounding.
std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

}  // namespace

CMixbridgeVirtualBackend::CMixbridgeVirtualBackend() { MakeDefault(); }

std::string CMixbridgeVirtualBackend::SettingsFile() { return FmSettingsFile("Mixbridge/Virtual Mixer.ini"); }

// Numbers follow the order of insertion: the inputs become objects 0 and 1, the bus 2 and the
// return 3. Each input gets its own two sources, 0 and 1 for the first and 2 and 3 for the second,
// with its first one selected.
void CMixbridgeVirtualBackend::MakeDefault() {
  m_objects.clear();
  m_sources.clear();
  const char* srcs[] = {"Mic", "Line"};
  for (int i = 0; i < 2; ++i) {
    SObject c;
    c.kind = kChannel;
    c.section = c.name = i == 0 ? "Input 1" : "Input 2";
    c.nChannels = i == 0 ? 2 : 1;
    for (const char* s : srcs) {
      c.sources.push_back((int)m_sources.size());
      m_sources.push_back(SSource{s, true, false});
    }
    c.source = c.sources[0];
    m_objects.push_back(c);
  }
  SObject bus;
  bus.kind = kBus;
  bus.section = bus.name = "Main";
  SEffect fx;
  fx.name = "Reverb";
  fx.label = " Hall";
  bus.effects.push_back(fx);
  m_objects.push_back(bus);
  SObject ret;
  ret.kind = kReturn;
  ret.section = ret.name = "Return 1";
  m_objects.push_back(ret);
}

// A missing file gives the default mixer, while a file that opens but lists nothing gives a mixer
// without objects. The log, the call count and the meter tick carry on across a load.
void CMixbridgeVirtualBackend::Load(const std::string& path) {
  std::ifstream probe(path);
  if (!probe) {
    MakeDefault();
    return;
  }
  probe.close();
  Ini ini = ReadIni(path);
  m_objects.clear();
  m_sources.clear();
  auto& mixer = ini["Mixer"];
  // The order of this table sets the numbering. With two channels, two buses and one return
  // listed, the channels are 0 and 1, the buses 2 and 3 and the return 4.
  const std::pair<const char*, EKind> lists[] = {{"Channels", kChannel}, {"Buses", kBus}, {"Returns", kReturn}};
  for (auto& [key, kind] : lists) {
    for (const std::string& section : Split(mixer[key], ',')) {
      // A listed section that the file does not contain is created empty here, so its object
      // simply keeps the SObject defaults.
      auto& v = ini[section];
      SObject o;
      o.kind = kind;
      o.section = o.name = section;
      auto get = [&v](const char* k) -> const std::string* {
        auto it = v.find(k);
        return it == v.end() ? nullptr : &it->second;
      };
      // An absent key leaves the default in place, but a present value that is not a number
      // becomes 0. The same goes for getl.
      auto getf = [&](const char* k, float* f) {
        if (auto* s = get(k)) *f = std::strtof(s->c_str(), nullptr);
      };
      auto getl = [&](const char* k, LONG* l) {
        if (auto* s = get(k)) *l = std::strtol(s->c_str(), nullptr, 10);
      };
      // Both ends are needed; with a single number the default range stays whole.
      auto getr = [&](const char* k, float* lo, float* hi) {
        if (auto* s = get(k)) {
          std::vector<float> f = Floats(*s);
          if (f.size() >= 2) *lo = f[0], *hi = f[1];
        }
      };
      // Name changes just what GetName returns. The section stays the key for Find, for the "Send"
      // entries and for the log.
      if (auto* s = get("Name")) o.name = *s;
      // These switches react to exactly "1"; any other text, such as "true", counts as not set.
      o.bNoName = get("NoName") && *get("NoName") == "1";
      o.bNoBus = get("NoBus") && *get("NoBus") == "1";
      o.bEffects = !(get("NoEffects") && *get("NoEffects") == "1");
      getl("Channels", &o.nChannels);
      getf("Volume", &o.volume);
      getr("VolumeRange", &o.volMin, &o.volMax);
      getf("Pan", &o.pan);
      getl("Mute", &o.mute);
      getl("Phase", &o.phase);
      getf("Attenuation", &o.atten);
      getr("AttenuationRange", &o.attMin, &o.attMax);
      getr("SendRange", &o.sendMin, &o.sendMax);
      getf("SendLevel", &o.sendDefault.level);
      getf("SendPan", &o.sendDefault.pan);
      getl("SendMute", &o.sendDefault.mute);
      getl("SendPre", &o.sendDefault.pre);
      if (auto* s = get("Sources")) {
        // Taken by value because the marks are cut off the front. '~' is tested before '!', so
        // "~!Mic" sets both flags, while "!~Mic" sets just bNameFails and keeps the name "~Mic".
        for (std::string name : Split(*s, ',')) {
          SSource src;
          if (!name.empty() && name[0] == '~') src.bNamed = false, name.erase(0, 1);
          if (!name.empty() && name[0] == '!') src.bNameFails = true, name.erase(0, 1);
          src.name = name;
          o.sources.push_back((int)m_sources.size());
          m_sources.push_back(src);
        }
        // Source is a place in this object's own list and is turned into a mixer-wide source
        // number. If an earlier channel took sources 0 and 1, place 1 here means source 3. A place
        // outside the list leaves source at -1, which GetSource answers with E_FAIL.
        long at = get("Source") ? std::strtol(get("Source")->c_str(), nullptr, 10) : 0;
        if (at >= 0 && at < (long)o.sources.size()) o.source = o.sources[(size_t)at];
      }
      if (auto* s = get("Effects")) {
        // Fields left off the end keep the SEffect defaults: "Reverb/Hall" is unlocked and has
        // pages, and "Reverb//1" has an empty label and is locked.
        for (const std::string& e : Split(*s, ',')) {
          std::vector<std::string> f = Split(e, '/');
          SEffect fx;
          if (f.size() > 0) fx.name = f[0];
          if (f.size() > 1) fx.label = f[1];
          if (f.size() > 2) fx.bLocked = std::strtol(f[2].c_str(), nullptr, 10);
          if (f.size() > 3) fx.bHasPages = f[3] != "0";
          o.effects.push_back(fx);
        }
      }
      // The names must match the strings given to Enter letter for letter, such as "GetPan", and
      // are separated by spaces, not commas.
      if (auto* s = get("Fail"))
        for (const std::string& op : Split(*s, ' ')) o.fail.insert(op);
      // Silent is consulted by the two read macros alone. Naming a write here, or a read written
      // out by hand such as GetName or GetMeterLevels, changes nothing.
      if (auto* s = get("Silent"))
        for (const std::string& op : Split(*s, ' ')) o.silent.insert(op);
      if (auto* s = get("Meters")) o.meters = Floats(*s);
      getl("MeterCount", &o.meterCount);
      m_objects.push_back(o);
    }
  }
  // Per-bus sends name bus sections, known only now.
  for (SObject& o : m_objects) {
    if (o.kind != kChannel) continue;
    for (auto& [k, val] : ini[o.section]) {
      // The blank after "Send" keeps SendLevel, SendPan and the other defaults from matching. The
      // bus is looked up by section name, and an unknown one is skipped.
      if (k.rfind("Send ", 0) != 0) continue;
      int bus = Find(k.substr(5));
      if (bus < 0) continue;
      std::vector<float> f = Floats(val);
      // Starting from the channel's default lets a short entry inherit the rest: "Send Main=0.5
      // -0.2" sets level and pan and takes mute and pre from SendMute and SendPre.
      SSend s = o.sendDefault;
      if (f.size() > 0) s.level = f[0];
      if (f.size() > 1) s.pan = f[1];
      if (f.size() > 2) s.mute = (LONG)f[2];
      if (f.size() > 3) s.pre = (LONG)f[3];
      o.sends[bus] = s;
    }
  }
}

// With duplicate section names the lowest number wins. The match is exact, including case.
int CMixbridgeVirtualBackend::Find(const std::string& section) {
  for (size_t i = 0; i < m_objects.size(); ++i)
    if (m_objects[i].section == section) return (int)i;
  return -1;
}

// Hands out a copy made under the lock, so the caller can inspect it while the mixer goes on
// changing. A bad number gives a default SObject, not an error.
CMixbridgeVirtualBackend::SObject CMixbridgeVirtualBackend::Get(int obj) {
  std::lock_guard<std::mutex> g(m_lock);
  return obj >= 0 && obj < (int)m_objects.size() ? m_objects[(size_t)obj] : SObject();
}

// Works on the same set that the Fail key fills, so switching a fault off also lifts one that came
// from the file.
void CMixbridgeVirtualBackend::SetFault(int obj, const std::string& op, bool on) {
  std::lock_guard<std::mutex> g(m_lock);
  if (obj < 0 || obj >= (int)m_objects.size()) return;
  if (on)
    m_objects[(size_t)obj].fail.insert(op);
  else
    m_objects[(size_t)obj].fail.erase(op);
}

std::vector<std::string> CMixbridgeVirtualBackend::TakeLog() {
  std::lock_guard<std::mutex> g(m_lock);
  std::vector<std::string> out;
  out.swap(m_log);
  return out;
}

// The count goes up before the checks, so refused calls are counted too. A fault is reported ahead
// of the operation's own argument checks. The pointer refers into m_objects and is good until Load
// or MakeDefault rebuilds it.
CMixbridgeVirtualBackend::SObject* CMixbridgeVirtualBackend::Enter(int obj, const char* op, HRESULT* hr) {
  ++m_nCalls;
  if (obj < 0 || obj >= (int)m_objects.size()) {
    *hr = E_INVALIDARG;
    return nullptr;
  }
  SObject& o = m_objects[(size_t)obj];
  if (o.fail.count(op)) {
    *hr = E_FAIL;
    return nullptr;
  }
  *hr = S_OK;
  return &o;
}

// Builds lines such as "Main.SetVolume 0.5", with the section and not the display name.
void CMixbridgeVirtualBackend::Log(const SObject& o, const char* op, const std::string& values) {
  m_log.push_back(o.section + "." + op + (values.empty() ? "" : " " + values));
}

// Gives null unless o is a channel and bus is the number of a bus. A send without its own entry
// gets one copied from sendDefault on first use, even by a read; from then on it is independent of
// the default.
CMixbridgeVirtualBackend::SSend* CMixbridgeVirtualBackend::Send(SObject& o, int bus) {
  if (o.kind != kChannel || bus < 0 || bus >= (int)m_objects.size() || m_objects[(size_t)bus].kind != kBus)
    return nullptr;
  auto it = o.sends.find(bus);
  if (it == o.sends.end()) it = o.sends.emplace(bus, o.sendDefault).first;
  return &it->second;
}

// The enumeration and interface queries bypass Enter, so they are neither counted nor open to
// faults.
std::vector<int> CMixbridgeVirtualBackend::Objects(EKind kind) {
  std::vector<int> out;
  for (size_t i = 0; i < m_objects.size(); ++i)
    if (m_objects[i].kind == kind) out.push_back((int)i);
  return out;
}

std::vector<int> CMixbridgeVirtualBackend::Sources(int channel) {
  if (channel < 0 || channel >= (int)m_objects.size()) return {};
  return m_objects[(size_t)channel].sources;
}

bool CMixbridgeVirtualBackend::IsNamed(int obj) {
  return obj >= 0 && obj < (int)m_objects.size() && !m_objects[(size_t)obj].bNoName;
}
bool CMixbridgeVirtualBackend::HasBusInterface(int obj) {
  return obj >= 0 && obj < (int)m_objects.size() && !m_objects[(size_t)obj].bNoBus;
}
// Sources listed for a bus or return are loaded but do not make it selectable.
bool CMixbridgeVirtualBackend::HasSourceSelect(int obj) {
  return obj >= 0 && obj < (int)m_objects.size() && m_objects[(size_t)obj].kind == kChannel &&
         !m_objects[(size_t)obj].sources.empty();
}
bool CMixbridgeVirtualBackend::HasEffects(int obj) {
  return obj >= 0 && obj < (int)m_objects.size() && m_objects[(size_t)obj].bEffects;
}

// A read: the fault or the silent answer, else the value.
#define VM_READ(op, stmt)                   \
  HRESULT hr;                               \
  SObject* o = Enter(obj, op, &hr);         \
  if (!o) return hr;                        \
  if (Silent(*o, op)) return S_OK;          \
  stmt;                                     \
  return S_OK

// Like the read macro, this forms the whole body and expects the parameter to be called obj. The
// change comes before the log line, and a refused call does neither. Values are stored as given;
// the ranges are reported to callers, not applied here.
#define VM_WRITE(op, stmt, values)          \
  HRESULT hr;                               \
  SObject* o = Enter(obj, op, &hr);         \
  if (!o) return hr;                        \
  stmt;                                     \
  Log(*o, op, values);                      \
  return S_OK

// Written out by hand because NoName must fail the call, separately from the Fail set.
HRESULT CMixbridgeVirtualBackend::GetName(int obj, std::string* out) {
  HRESULT hr;
  SObject* o = Enter(obj, "GetName", &hr);
  if (!o) return hr;
  if (o->bNoName) return E_FAIL;
  *out = o->name;
  return S_OK;
}
// A silent read returns S_OK with *out untouched, so the caller is left with whatever it held
// before.
HRESULT CMixbridgeVirtualBackend::GetChannelCount(int obj, LONG* out) { VM_READ("GetChannelCount", *out = o->nChannels); }
HRESULT CMixbridgeVirtualBackend::SetPan(int obj, float pan) { VM_WRITE("SetPan", o->pan = pan, Num(pan)); }
HRESULT CMixbridgeVirtualBackend::GetPan(int obj, float* out) { VM_READ("GetPan", *out = o->pan); }
HRESULT CMixbridgeVirtualBackend::GetVolumeRange(int obj, float* min, float* max) {
  // The outer parentheses are needed: without them the preprocessor would take the comma as the
  // start of another macro argument.
  VM_READ("GetVolumeRange", (*min = o->volMin, *max = o->volMax));
}
HRESULT CMixbridgeVirtualBackend::GetVolume(int obj, float* out) { VM_READ("GetVolume", *out = o->volume); }
HRESULT CMixbridgeVirtualBackend::SetVolume(int obj, float gain) { VM_WRITE("SetVolume", o->volume = gain, Num(gain)); }
HRESULT CMixbridgeVirtualBackend::GetMute(int obj, LONG* out) { VM_READ("GetMute", *out = o->mute); }
HRESULT CMixbridgeVirtualBackend::SetMute(int obj, LONG on) { VM_WRITE("SetMute", o->mute = on, Num(on)); }
HRESULT CMixbridgeVirtualBackend::GetPhase(int obj, LONG* out) { VM_READ("GetPhase", *out = o->phase); }
HRESULT CMixbridgeVirtualBackend::SetPhase(int obj, LONG on) { VM_WRITE("SetPhase", o->phase = on, Num(on)); }
HRESULT CMixbridgeVirtualBackend::GetAttenuationRange(int obj, float* min, float* max) {
  VM_READ("GetAttenuationRange", (*min = o->attMin, *max = o->attMax));
}
HRESULT CMixbridgeVirtualBackend::GetAttenuation(int obj, float* out) { VM_READ("GetAttenuation", *out = o->atten); }
HRESULT CMixbridgeVirtualBackend::SetAttenuation(int obj, float gain) {
  VM_WRITE("SetAttenuation", o->atten = gain, Num(gain));
}

// Delivers the smallest of count, the object's channels and a non-negative meterCount: asked for 8
// on a two-channel object with MeterCount=1, it writes one level and sets *delivered to 1.
HRESULT CMixbridgeVirtualBackend::GetMeterLevels(int obj, LONG count, float* levels, LONG* delivered) {
  HRESULT hr;
  SObject* o = Enter(obj, "GetMeterLevels", &hr);
  if (!o) return hr;
  LONG n = count < o->nChannels ? count : o->nChannels;
  if (o->meterCount >= 0 && o->meterCount < n) n = o->meterCount;
  // One tick serves all objects, so the swell advances with each successful meter read of any of
  // them, not with time.
  ++m_nMeterTick;
  for (LONG i = 0; i < n; ++i) {
    // Fixed levels cover the first channels and the generator fills those beyond the list. It
    // stays between 0.05 and 0.95 and repeats after about 31 ticks.
    if ((size_t)i < o->meters.size())
      levels[i] = o->meters[(size_t)i];
    else  // a slow swell per object and channel
      levels[i] = (float)(0.5 + 0.45 * std::sin(0.2 * (double)m_nMeterTick + obj + 0.7 * i));
  }
  *delivered = n;
  return S_OK;
}

// The order decides the answer: a fault gives E_FAIL even for a bad bus, and a bad bus gives
// E_INVALIDARG even when the read is silent. The parameters must be called obj and bus.
#define VM_SEND_READ(op, stmt)                    \
  HRESULT hr;                                     \
  SObject* o = Enter(obj, op, &hr);               \
  if (!o) return hr;                              \
  SSend* s = Send(*o, bus);                       \
  if (!s) return E_INVALIDARG;                    \
  if (Silent(*o, op)) return S_OK;                \
  stmt;                                           \
  return S_OK
// The log line carries the bus section before the value, as in "Mic.SetSendLevel Main 0.5".
#define VM_SEND_WRITE(op, stmt, values)           \
  HRESULT hr;                                     \
  SObject* o = Enter(obj, op, &hr);               \
  if (!o) return hr;                              \
  SSend* s = Send(*o, bus);                       \
  if (!s) return E_INVALIDARG;                    \
  stmt;                                           \
  Log(*o, op, m_objects[(size_t)bus].section + " " + values); \
  return S_OK

HRESULT CMixbridgeVirtualBackend::GetSendLevelRange(int obj, int bus, float* min, float* max) {
  VM_SEND_READ("GetSendLevelRange", (*min = o->sendMin, *max = o->sendMax));
}
HRESULT CMixbridgeVirtualBackend::GetSendLevel(int obj, int bus, float* out) { VM_SEND_READ("GetSendLevel", *out = s->level); }
HRESULT CMixbridgeVirtualBackend::SetSendLevel(int obj, int bus, float gain) {
  VM_SEND_WRITE("SetSendLevel", s->level = gain, Num(gain));
}
HRESULT CMixbridgeVirtualBackend::GetSendMute(int obj, int bus, LONG* out) { VM_SEND_READ("GetSendMute", *out = s->mute); }
HRESULT CMixbridgeVirtualBackend::SetSendMute(int obj, int bus, LONG on) { VM_SEND_WRITE("SetSendMute", s->mute = on, Num(on)); }
HRESULT CMixbridgeVirtualBackend::GetSendPan(int obj, int bus, float* out) { VM_SEND_READ("GetSendPan", *out = s->pan); }
HRESULT CMixbridgeVirtualBackend::SetSendPan(int obj, int bus, float pan) { VM_SEND_WRITE("SetSendPan", s->pan = pan, Num(pan)); }
HRESULT CMixbridgeVirtualBackend::GetSendPrePost(int obj, int bus, LONG* out) {
  VM_SEND_READ("GetSendPrePost", *out = s->pre);
}
HRESULT CMixbridgeVirtualBackend::SetSendPrePost(int obj, int bus, LONG pre) {
  VM_SEND_WRITE("SetSendPrePost", s->pre = pre, Num(pre));
}

bool CMixbridgeVirtualBackend::IsSourceNamed(int source) {
  return source >= 0 && source < (int)m_sources.size() && m_sources[(size_t)source].bNamed;
}
// Sources have no fault set, so this skips Enter and counts the call itself; just the '!' mark
// makes it fail. Such a source still answers true to IsSourceNamed unless it also has '~'.
HRESULT CMixbridgeVirtualBackend::GetSourceName(int source, std::string* out) {
  ++m_nCalls;
  if (source < 0 || source >= (int)m_sources.size()) return E_INVALIDARG;
  if (m_sources[(size_t)source].bNameFails) return E_FAIL;
  *out = m_sources[(size_t)source].name;
  return S_OK;
}
// The parameter is called obj, unlike in the declaration, because the macro uses that name. With
// no source selected the result is E_FAIL, though a silent read returns S_OK before that test.
HRESULT CMixbridgeVirtualBackend::GetSource(int obj, int* source) {
  VM_READ("GetSource", if (o->source < 0) return E_FAIL; *source = o->source);
}
HRESULT CMixbridgeVirtualBackend::SetSource(int obj, int source) {
  HRESULT hr;
  SObject* o = Enter(obj, "SetSource", &hr);
  if (!o) return hr;
  bool mine = false;
  // A channel accepts just the sources in its own list; another channel's number is refused even
  // though it exists. That also guarantees the index into m_sources below.
  for (int s : o->sources) mine = mine || s == source;
  if (!mine) return E_INVALIDARG;
  o->source = source;
  Log(*o, "SetSource", m_sources[(size_t)source].name);
  return S_OK;
}

HRESULT CMixbridgeVirtualBackend::InsertEffect(int obj, LONG index, const SEffect& fx) {
  HRESULT hr;
  SObject* o = Enter(obj, "InsertEffect", &hr);
  if (!o) return hr;
  // An index equal to the current count is allowed and appends.
  if (!o->bEffects || index < 0 || index > (LONG)o->effects.size()) return E_INVALIDARG;
  o->effects.insert(o->effects.begin() + index, fx);
  Log(*o, "InsertEffect", Num(index) + " " + fx.name);
  return S_OK;
}
HRESULT CMixbridgeVirtualBackend::RemoveEffect(int obj, LONG index, LONG count) {
  HRESULT hr;
  SObject* o = Enter(obj, "RemoveEffect", &hr);
  if (!o) return hr;
  // The run must lie wholly inside the chain: with three effects, index 1 and count 2 pass, count
  // 3 is refused and nothing is removed.
  if (!o->bEffects || index < 0 || count < 1 || index + count > (LONG)o->effects.size()) return E_INVALIDARG;
  if (o->effects[(size_t)index].bLocked) return E_ACCESSDENIED;
  // Copied before the erase because the log line needs the name afterwards.
  std::string name = o->effects[(size_t)index].name;
  o->effects.erase(o->effects.begin() + index, o->effects.begin() + index + count);
  Log(*o, "RemoveEffect", Num(index) + " " + name);
  return S_OK;
}
HRESULT CMixbridgeVirtualBackend::GetEffectCount(int obj, LONG* out) {
  VM_READ("GetEffectCount", *out = (LONG)o->effects.size());
}
HRESULT CMixbridgeVirtualBackend::GetEffectInfo(int obj, LONG index, SEffect* out) {
  HRESULT hr;
  SObject* o = Enter(obj, "GetEffectInfo", &hr);
  if (!o) return hr;
  if (index < 0 || index >= (LONG)o->effects.size()) return E_INVALIDARG;
  *out = o->effects[(size_t)index];
  return S_OK;
}
// The same lookup as GetEffectInfo under its own operation name, so a fault can hit one and spare
// the other; the base class version would forward and tie them together.
HRESULT CMixbridgeVirtualBackend::GetEffect(int obj, LONG index, SEffect* out) {
  HRESULT hr;
  SObject* o = Enter(obj, "GetEffect", &hr);
  if (!o) return hr;
  if (index < 0 || index >= (LONG)o->effects.size()) return E_INVALIDARG;
  *out = o->effects[(size_t)index];
  return S_OK;
}
