// The built-in virtual mixer ("Fretmora Virtual Mixer"): channels, buses and
// returns, the channels' sources and every effects chain from a settings
// file, meter levels from a generator, and a fault per object and operation,
// so that every path of the console runs without a sound card.
//
// The file is "Mixbridge/Virtual Mixer.ini" in the settings folder, read
// when the mixer is created; without it a small default mixer stands. Its
// [Mixer] section lists the objects' sections in order (comma-separated):
//   Channels=Mic, Guitar    Buses=Main, Aux    Returns=Return 1
// and each object's section may hold:
//   Channels (audio channels, 1 or 2; default 2), Volume, VolumeRange (min
//   max), Pan, Mute, Phase, Attenuation, AttenuationRange, SendRange,
//   SendLevel, SendPan, SendMute, SendPre (the send to every bus), and
//   "Send <bus section>" = level pan mute pre for one bus;
//   Sources (names; "~name" answers no IMixbridgeNamed, "!name" fails its
//   GetName) and Source (the selected one's place);
//   Effects (name/label/locked/pages, comma-separated; pages 0 gives an
//   effect without property pages), NoEffects=1 (no IMixbridgeEffects);
//   NoName=1 (GetName and IMixbridgeNamed fail), NoBus=1 (no IMixbridgeBus);
//   Fail (operation names that return E_FAIL), Silent (reads that succeed
//   and write nothing);
//   Meters (the levels the meter reads give; else a generator) and
//   MeterCount (how many levels a read delivers).
#pragma once

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CMixbridgeBackend.h"

class CMixbridgeVirtualBackend : public CMixbridgeBackend {
public:
  struct SSend {
    float level = 1.0f, pan = 0.0f;
    LONG mute = 0, pre = 0;
  };
  struct SObject {
    EKind kind = kChannel;
    std::string section, name;
    bool bNoName = false, bNoBus = false, bEffects = true;
    LONG nChannels = 2;
    float pan = 0.0f, volume = 1.0f, volMin = 0.0f, volMax = 2.0f;
    float atten = 1.0f, attMin = 0.1f, attMax = 2.0f;
    float sendMin = 0.0f, sendMax = 2.0f;
    LONG mute = 0, phase = 0;
    SSend sendDefault;
    std::map<int, SSend> sends;   // by bus object number
    std::vector<int> sources;     // source numbers
    int source = -1;
    std::vector<SEffect> effects;
    std::set<std::string> fail, silent;
    std::vector<float> meters;
    LONG meterCount = -1;   // -1: as many as asked
  };
  struct SSource {
    std::string name;
    bool bNamed = true, bNameFails = false;
  };

  CMixbridgeVirtualBackend();
  // From the settings file, or the default mixer without one.
  static std::string SettingsFile();
  void Load(const std::string& path);

  // ---- for tests (each takes the lock)
  // Object number by section name; -1 when none.
  int Find(const std::string& section);
  SObject Get(int obj);
  void SetFault(int obj, const std::string& op, bool on);
  // The calls that changed something ("<section>.<op> <values>"), in order;
  // emptied by the call.
  std::vector<std::string> TakeLog();
  // Without the lock (benchmarks, the lock-holding tests): the total of calls.
  unsigned long CallCount() const { return m_nCalls.load(); }

  std::vector<int> Objects(EKind kind) override;
  std::vector<int> Sources(int channel) override;
  bool IsNamed(int obj) override;
  bool HasBusInterface(int obj) override;
  bool HasSourceSelect(int obj) override;
  bool HasEffects(int obj) override;
  HRESULT GetName(int obj, std::string* out) override;
  HRESULT GetChannelCount(int obj, LONG* out) override;
  HRESULT SetPan(int obj, float pan) override;
  HRESULT GetPan(int obj, float* out) override;
  HRESULT GetVolumeRange(int obj, float* min, float* max) override;
  HRESULT GetVolume(int obj, float* out) override;
  HRESULT SetVolume(int obj, float gain) override;
  HRESULT GetMute(int obj, LONG* out) override;
  HRESULT SetMute(int obj, LONG on) override;
  HRESULT GetPhase(int obj, LONG* out) override;
  HRESULT SetPhase(int obj, LONG on) override;
  HRESULT GetAttenuationRange(int obj, float* min, float* max) override;
  HRESULT GetAttenuation(int obj, float* out) override;
  HRESULT SetAttenuation(int obj, float gain) override;
  HRESULT GetMeterLevels(int obj, LONG count, float* levels, LONG* delivered) override;
  HRESULT GetSendLevelRange(int obj, int bus, float* min, float* max) override;
  HRESULT GetSendLevel(int obj, int bus, float* out) override;
  HRESULT SetSendLevel(int obj, int bus, float gain) override;
  HRESULT GetSendMute(int obj, int bus, LONG* out) override;
  HRESULT SetSendMute(int obj, int bus, LONG on) override;
  HRESULT GetSendPan(int obj, int bus, float* out) override;
  HRESULT SetSendPan(int obj, int bus, float pan) override;
  HRESULT GetSendPrePost(int obj, int bus, LONG* out) override;
  HRESULT SetSendPrePost(int obj, int bus, LONG pre) override;
  bool IsSourceNamed(int source) override;
  HRESULT GetSourceName(int source, std::string* out) override;
  HRESULT GetSource(int channel, int* source) override;
  HRESULT SetSource(int channel, int source) override;
  HRESULT InsertEffect(int obj, LONG index, const SEffect& fx) override;
  HRESULT RemoveEffect(int obj, LONG index, LONG count) override;
  HRESULT GetEffectCount(int obj, LONG* out) override;
  HRESULT GetEffectInfo(int obj, LONG index, SEffect* out) override;
  HRESULT GetEffect(int obj, LONG index, SEffect* out) override;

private:
  // The object when it exists and the operation has no fault; else null
  // with *hr the result to give. Counts the call.
  SObject* Enter(int obj, const char* op, HRESULT* hr);
  bool Silent(const SObject& o, const char* op) const { return o.silent.count(op) != 0; }
  SSend* Send(SObject& o, int bus);
  void Log(const SObject& o, const char* op, const std::string& values);
  void MakeDefault();

  std::vector<SObject> m_objects;
  std::vector<SSource> m_sources;
  std::vector<std::string> m_log;
  std::atomic<unsigned long> m_nCalls{0};
  unsigned long m_nMeterTick = 0;
};
