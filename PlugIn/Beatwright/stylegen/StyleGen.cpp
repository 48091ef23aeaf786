// Writes the drum styles that ship with Beatwright: Standard MIDI Files whose
// markers cut them into patterns, on General MIDI drum notes (channel 10).
//   fmstylegen <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "CEvent.h"
#include "CMarkerList.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "MidiFile.h"
#include "SongFile.h"

namespace {

// A sixteenth, the unit of Hit::step, is 480 / 4 = 120 ticks, and a bar of four quarters is 1920.
constexpr int kPpq = 480;
constexpr int kBar = 4 * kPpq;
constexpr int kKick = 36, kSnare = 38, kClosedHat = 42, kOpenHat = 46, kCrash = 49, kRide = 51, kRim = 37,
              kLowTom = 45, kHighTom = 50, kShaker = 70, kClave = 75;

// Write adds the step to the start of the bar being written, so steps 0 to 15 stay inside that bar
// and 16 would fall on the next one.
struct Hit {
  int step;   // sixteenths from the pattern's start
  int key;
  int vel;
};

struct PatternDef {
  const char* name;
  int bars;
  std::vector<Hit> hits;   // of one bar, repeated on every bar
  std::vector<Hit> last;   // added to the last bar
};

// The plug-in lists a style by its file name without the extension, and the patterns lie on the
// timeline in the order given here.
struct StyleDef {
  const char* file;
  int bpm;
  int swing;   // ticks the off-beat sixteenths are late
  std::vector<PatternDef> patterns;
};

// Stops before step 16: Every(0, 2, ...) gives eight hits at 0, 2, 4 up to 14. The step must be
// positive, or the loop would not end.
std::vector<Hit> Every(int from, int step, int key, int vel) {
  std::vector<Hit> out;
  for (int s = from; s < 16; s += step) out.push_back({s, key, vel});
  return out;
}

std::vector<Hit> Join(std::initializer_list<std::vector<Hit>> parts) {
  std::vector<Hit> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Built on the first call and kept until the program ends, so the references handed out stay
// valid. No marker follows a style's last pattern; LoadStyle ends it at the measure after its last
// event, so an Ending with hits at step 0 alone still gets its whole bar.
const std::vector<StyleDef>& Styles() {
  static const std::vector<StyleDef> styles = {
      {"Rock", 112, 0,
       {{"Intro", 1, Join({{{0, kCrash, 110}, {0, kKick, 110}, {8, kKick, 100}}, Every(0, 2, kClosedHat, 80)}), {}},
        {"Verse", 2, Join({{{0, kKick, 110}, {4, kSnare, 105}, {8, kKick, 100}, {10, kKick, 90}, {12, kSnare, 105}},
                           Every(0, 2, kClosedHat, 80)}),
         {}},
        {"Chorus", 2, Join({{{0, kKick, 115}, {4, kSnare, 110}, {8, kKick, 105}, {12, kSnare, 110}}, Every(0, 2, kRide, 90)}),
         {{0, kCrash, 110}}},
        {"Fill", 1, {{0, kSnare, 100}, {2, kSnare, 90}, {4, kHighTom, 100}, {6, kHighTom, 90}, {8, kLowTom, 105},
                     {10, kLowTom, 95}, {12, kSnare, 110}, {14, kSnare, 115}},
         {}},
        {"Ending", 1, {{0, kCrash, 120}, {0, kKick, 120}}, {}}}},
      {"Shuffle", 96, 80,
       {{"Groove", 2, Join({{{0, kKick, 105}, {4, kSnare, 100}, {8, kKick, 100}, {12, kSnare, 100}}, Every(0, 2, kRide, 85)}),
         {}},
        {"Fill", 1, {{0, kSnare, 95}, {6, kSnare, 90}, {8, kHighTom, 100}, {10, kLowTom, 100}, {12, kSnare, 110}, {14, kSnare, 110}},
         {}},
        {"Ending", 1, {{0, kCrash, 115}, {0, kKick, 115}}, {}}}},
      {"Bossa Nova", 128, 0,
       {{"Groove", 2, Join({{{0, kKick, 90}, {6, kKick, 80}, {8, kKick, 90}, {14, kKick, 80}},
                            {{0, kRim, 85}, {6, kRim, 85}, {12, kRim, 85}}, Every(0, 2, kShaker, 60)}),
         {{2, kClave, 70}}},
        {"Break", 1, {{0, kRim, 90}, {3, kRim, 90}, {6, kRim, 90}, {10, kRim, 90}, {12, kOpenHat, 80}}, {}}}},
  };
  return styles;
}

// The channel in the status counts from zero, so 9 is channel 10. The duration is 480 / 8 = 60
// ticks, half a sixteenth.
CEvent Note(LONG t, int key, int vel) {
  CEvent e;
  e.Init(CEvent::Note | 9, (DWORD)t);
  e.SetKey(key);
  e.SetVelocity(vel);
  e.SetNoteDuration(kPpq / 8);
  return e;
}

bool Write(const StyleDef& style, const std::string& folder) {
  CSeq* song = CSeq::Create();
  if (!song || !song->SetTimebase(kPpq)) return false;
  // The tempo is in hundredths of a BPM: 112 is stored as 11200.
  CTempoEntry tempo{0, (DWORD)(style.bpm * 100), 0};
  song->GetTempoMap()->Reset(tempo);
  CTrack* track = CTrack::Create(song, 0);
  track->SetChannel(9);
  CStream* clip = CStream::Create(track, 1, TRUE);
  LONG at = 0;
  for (const PatternDef& p : style.patterns) {
    song->GetMarkers()->Add(CMarkerEntry{at, CMarkerEntry::Ticks, p.name});
    for (int bar = 0; bar < p.bars; bar++) {
      // A fresh copy for each bar keeps the last bar's extra hits out of the others. Rock's Chorus
      // starts after three bars, at 5760, so its crash sounds at 5760 + 1920 = 7680.
      std::vector<Hit> hits = p.hits;
      if (bar + 1 == p.bars) hits.insert(hits.end(), p.last.begin(), p.last.end());
      for (const Hit& h : hits) {
        const LONG t = at + bar * kBar + h.step * (kPpq / 4) + (h.step % 2 ? style.swing : 0);
        const CEvent e = Note(t, h.key, h.vel);
        // Join appends whole parts, so hits do not come in time order and each event's place is
        // looked up by its time.
        clip->InsertEvent(clip->FindFirstAfter(t), e);
      }
    }
    at += p.bars * kBar;
  }
  const std::string path = folder + "/" + style.file + ".mid";
  const int result = SeqSaveMidiFileAs(song, path.c_str(), 3);
  CSeq::Destroy(song);
  if (result != SEQFILE_SUCCESS) std::fprintf(stderr, "fmstylegen: cannot write %s (%d)\n", path.c_str(), result);
  return result == SEQFILE_SUCCESS;
}

}  // namespace

// Returns 2 for wrong usage and 1 at the first style that fails, leaving the later ones unwritten.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fmstylegen <folder>\n");
    return 2;
  }
  for (const StyleDef& s : Styles())
    if (!Write(s, argv[1])) return 1;
  return 0;
}
