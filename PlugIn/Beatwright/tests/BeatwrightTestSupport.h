// Beatwright's tests: style files made by mido in a content folder of the
// test's own, a host song of the engine behind a real plug-in context, and
// event queues of the host.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CMidiEventQueue.h"
#include "CMidiFxContext.h"
#include "CSeq.h"
#include "CThumpwell.h"
#include "testsupport/TestEnv.h"

namespace bwtest {

inline bool HaveMido() { return fmtest::HavePythonModule("mido"); }

// A Standard MIDI File from a list of tracks, each a list of events written
// as Python tuples: ("marker", t, "Name"), ("tempo", t, usPerQuarter),
// ("meter", t, num, den), ("note", t, key, channel, duration),
// ("cc", t, number, value, channel), ("patch", t, program, channel),
// ("wheel", t, value, channel). Times are absolute ticks.
inline bool MakeSmf(const std::string& path, int ppq, const std::string& tracks) {
  const std::string py =
      "import mido,sys\n"
      "m=mido.MidiFile(type=1,ticks_per_beat=" + std::to_string(ppq) + ")\n"
      "for tr in [" + tracks + "]:\n"
      "  t=mido.MidiTrack(); m.tracks.append(t); ev=[]\n"
      "  for e in tr:\n"
      "    k=e[0]\n"
      "    if k=='marker': ev.append((e[1],1,mido.MetaMessage('marker',text=e[2])))\n"
      "    elif k=='tempo': ev.append((e[1],1,mido.MetaMessage('set_tempo',tempo=e[2])))\n"
      "    elif k=='meter': ev.append((e[1],1,mido.MetaMessage('time_signature',numerator=e[2],denominator=e[3])))\n"
      "    elif k=='note':\n"
      "      ev.append((e[1],2,mido.Message('note_on',note=e[2],velocity=100,channel=e[3])))\n"
      "      ev.append((e[1]+e[4],0,mido.Message('note_off',note=e[2],velocity=0,channel=e[3])))\n"
      "    elif k=='cc': ev.append((e[1],2,mido.Message('control_change',control=e[2],value=e[3],channel=e[4])))\n"
      "    elif k=='patch': ev.append((e[1],2,mido.Message('program_change',program=e[2],channel=e[3])))\n"
      "    elif k=='wheel': ev.append((e[1],2,mido.Message('pitchwheel',pitch=e[2],channel=e[3])))\n"
      "  ev.sort(key=lambda x:(x[0],x[1]))\n"
      "  now=0\n"
      "  for at,_,msg in ev:\n"
      "    t.append(msg.copy(time=at-now)); now=at\n"
      "m.save(sys.argv[1])\n";
  const std::string script = fmtest::MakeTempDir("py") + "/make.py";
  fmtest::WriteFile(script, py);
  return std::system(("/usr/bin/python3 '" + script + "' '" + path + "'").c_str()) == 0;
}

// The events of a queue.
inline std::vector<MfxEvent> Events(IMfxEventQueue* q) {
  std::vector<MfxEvent> out;
  int n = 0;
  q->GetCount(&n);
  for (int i = 0; i < n; i++) {
    MfxEvent e{};
    q->GetAt(i, &e);
    out.push_back(e);
  }
  return out;
}

inline MfxEvent Note(LONG t, int key, int ch = 0, DWORD dur = 10) {
  MfxEvent e{};
  e.m_lTime = t;
  e.m_byChan = (BYTE)ch;
  e.m_eType = MfxEvent::Note;
  e.m_Note.m_byKey = (BYTE)key;
  e.m_Note.m_byVel = 100;
  e.m_Note.m_dwDuration = dur;
  return e;
}

inline MfxEvent Other(LONG t, MfxEvent::Type type) {
  MfxEvent e{};
  e.m_lTime = t;
  e.m_eType = type;
  return e;
}

// A plug-in connected to a host song at 480 ticks per quarter (4/4), its
// content folder a fresh one of the test.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    folder = fmtest::MakeTempDir("styles");
    ASSERT_TRUE(thumpwell::WriteContentPath(folder));
    host = CSeq::Create();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->SetTimebase(480));
    context = new CMidiFxContext(host);
    plugIn = new CThumpwell;
    context->AddRef();   // Connect takes over one reference
    ASSERT_EQ(plugIn->Connect(static_cast<IMfxTempoMap*>(context)), S_OK);
  }
  void TearDown() override {
    if (plugIn) {
      plugIn->Disconnect();
      plugIn->Release();
    }
    if (context) context->Release();
    if (host) CSeq::Destroy(host);
  }
  std::string Style(const std::string& name) const { return folder + "/" + name + ".mid"; }
  // The patterns of a style, by name.
  std::vector<std::string> PatternNames(const std::string& style) const {
    std::vector<std::string> out;
    for (const CThumpwell::CPattern& p : plugIn->GetPatterns())
      if (p.m_style == style) out.push_back(p.m_name);
    return out;
  }
  const CThumpwell::CPattern* Pattern(const std::string& style, const std::string& name) const {
    const int i = plugIn->FindPattern(style, name);
    return i < 0 ? nullptr : &plugIn->GetPatterns()[(size_t)i];
  }
  // One window of OnEvents with no input of the track.
  std::vector<MfxEvent> Window(LONG from, LONG thru, HRESULT* pHr = nullptr) {
    auto* in = new CMidiEventQueue;
    auto* out = new CMidiEventQueue;
    const HRESULT hr = plugIn->OnEvents(from, thru, in, out);
    if (pHr) *pHr = hr;
    std::vector<MfxEvent> ev = Events(out);
    in->Release();
    out->Release();
    return ev;
  }

  std::string folder;
  CSeq* host = nullptr;
  CMidiFxContext* context = nullptr;
  CThumpwell* plugIn = nullptr;
};

}  // namespace bwtest
