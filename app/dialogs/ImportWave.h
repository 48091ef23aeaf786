// Bringing a wave file into a song: the file's audio into one or two wave
// events (a stereo file split into one event per channel when the switch
// is on), and those events into a track at a time as one undoable step.
#pragma once

#include <functional>
#include <vector>

#include "win32/Win32Types.h"

class CAudDocument;
class CAudEvent;
class CEvent;
class CInsertEvent;
class CSeq;
class CStream;
class CTarvelinDoc;
class CUndoComposite;

// Whether a stereo file is split into one clip per channel: for the whole
// run, on at the start, shown and changed by the wave open dialog.
extern BOOL g_bWaveStereoSplit;

// Fills the wave event (and, for a split stereo file, the second one) with
// the file's audio; no path asks for the file with the wave open dialog.
// FALSE on Cancel or a failed import (reported unless the engine gave up
// on the user's word); FALSE at once when an event is not a wave event.
BOOL ImportWaveFile(CSeq* pSeq, CEvent& first, CEvent* pSecond, LPCSTR pszPath);

// The file into the track at the time (ticks), a split stereo file's right
// channel into the next track, making the tracks when they do not exist;
// no path asks for the file. Undo takes the whole import back. FALSE when
// nothing changed (Cancel or a failure, each reported).
BOOL ImportWaveFileToTrack(CTarvelinDoc* pDoc, int nTrack, LONG nTime, LPCSTR pszPath);

// Each audio event (taken over) into a new clip at the time (ticks) on
// consecutive tracks from nTrack, the tracks made when they do not exist, as
// parts of the composite: the tracks and clips made, then the inserts. A
// song on the internal clock goes over to audio while nothing plays or
// records. Hint 14 goes out for every track. FALSE when an event could not
// be placed: what was placed stays in the composite, the rest is destroyed.
BOOL PlaceAudioEvents(CTarvelinDoc* pDoc, CUndoComposite* pComposite, int nTrack, LONG nTime,
                      const std::vector<CAudEvent*>& events);

// Insert > Wave File at the current track and the Now time.
void InstallWaveImport();

// What the import calls in the audio engine and in the undo framework,
// replaceable by tests to make them fail; empty ones call the real parts.
struct WaveImportParts {
  std::function<BOOL(CAudDocument*, LPCSTR, CAudEvent*, CAudEvent*)> importRiffWave;
  std::function<CInsertEvent*(CStream*, int, const CEvent&)> insertEvent;
  static WaveImportParts& Get();
};
