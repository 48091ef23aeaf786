// The song of the track view's road: made by mido (run with the system
// interpreter, which sees Debian's python3-mido).
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "TestEnv.h"

namespace roadsong {

// A conductor track (the song's title and tempo) and three tracks (the
// second unnamed), each with notes in measures 1-4 and 9-12 of 4/4 at 480
// ticks a quarter, a channel and a patch of its own.
inline const char kScript[] =
    "import mido,sys\n"
    "m=mido.MidiFile(type=1,ticks_per_beat=480)\n"
    "c=mido.MidiTrack();m.tracks.append(c)\n"
    "c.append(mido.MetaMessage('track_name',name='Road Song',time=0))\n"
    "c.append(mido.MetaMessage('set_tempo',tempo=500000,time=0))\n"
    "for i,(name,ch,prog) in enumerate([('Piano',0,0),(None,1,33),('Strings',2,48)]):\n"
    "  t=mido.MidiTrack();m.tracks.append(t)\n"
    "  if name: t.append(mido.MetaMessage('track_name',name=name,time=0))\n"
    "  t.append(mido.Message('program_change',channel=ch,program=prog,time=0))\n"
    "  now=0\n"
    "  for start in (0,8*1920):\n"
    "    for k in range(16):\n"
    "      at=start+k*480\n"
    "      t.append(mido.Message('note_on',channel=ch,note=48+12*i+k%8,velocity=90,time=at-now))\n"
    "      t.append(mido.Message('note_off',channel=ch,note=48+12*i+k%8,velocity=0,time=240))\n"
    "      now=at+240\n"
    "m.save(sys.argv[1])\n";

inline bool Make(const std::string& path) {
  std::string script = fmtest::MakeTempDir("py") + "/make.py";
  std::ofstream(script) << kScript;
  return system(("/usr/bin/python3 '" + script + "' '" + path + "'").c_str()) == 0;
}

}  // namespace roadsong
