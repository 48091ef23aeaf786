// The operations of other parts of the program that the song document's
// menu handlers call: dialogs and services that land with their own parts
// (track clone, sort and sources, the insert dialogs, step recording, the
// event search, the audio tools, SoundFonts, KSL, video, the tuner and the
// option sheets). The owning part installs its function; until it does the
// stand-in does nothing, and the menu item keeps its enabling rule.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "CDict.h"
#include "CSet.h"
#include "win32/Win32Types.h"

class CTarvelinDoc;
class CWnd;
class CSeq;
struct CMarkerEntry;
class CCommand;
class CStream;
class CTrkEvtSelection;
class CPropertyPage;
struct CCmdTempoChangeProps;

// A console view that monitors audio input, as the tuner sees it.
class IMonitoringConsole {
 public:
  virtual BOOL IsMonitoring() = 0;
  virtual void SuspendMonitoring() = 0;
  virtual void ResumeMonitoring() = 0;

 protected:
  ~IMonitoringConsole() = default;
};

class CDocCommandHooks {
 public:
  using DocFn = std::function<void(CTarvelinDoc*)>;

  // Track menu.
  DocFn runTrackClone, runSortTracks, runTrackSources;
  // Insert menu.
  DocFn insertBankPatchChange, runMeterKeyCommand, runTempoCommand, insertMarkerAtNow, runSeriesOfTempos;
  std::function<void(CTarvelinDoc*, int nTrack, LONG nTime)> importWaveFile;
  // TRUE when a video file was imported (the video view then opens).
  std::function<BOOL(CTarvelinDoc*)> importVideoFile;
  // Realtime: the step-record dialog, modal (the transport's part).
  DocFn runStepRecord;
  // The project options sheet at a page (1: the metronome page).
  std::function<void(CTarvelinDoc*, int nPage)> showProjectOptions;
  // Go menu.
  DocFn runGotoSearch, runGotoSearchNext;
  // The song's system-exclusive banks marked to go with it, sent when its
  // hardware state is: may ask the user first. Unset: sent as they are.
  DocFn autoSendSysxBanks;
  // The song's SoundFont banks loaded as its hardware state is sent; a
  // closing song is forgotten by the loader. Unset: no SoundFonts.
  DocFn sendSoundFonts, forgetSoundFontSong;
  // Tools menu.
  std::function<void(CSeq*)> compactAudioData, changeAudioFormat;
  // Empties every audio view's waveform pictures (the clips' audio moved).
  std::function<void()> resetWavePictures;
  DocFn showSoundFonts, runKslFile, exportVideoFile, runDragDropOptions;
  // The tuner dialog, modal; and the console view that monitors audio input
  // (null: none).
  DocFn runTunerDialog;
  std::function<IMonitoringConsole*()> findMonitoringConsole;
  // TRUE while the frame holds the console whose recorded fader moves are
  // not written yet: the frame does not close then. Null: none does.
  std::function<BOOL(CWnd* pFrame)> frameHoldsRecordedMoves;
  // Whether a SoundFont device exists; whether the audio engine can mix down.
  std::function<BOOL()> soundFontDeviceExists, mixdownSupported;
  // The active audio view's pulse markers, which Extract Timing's audition
  // shows: whether an audio view is the active one, and its markers set
  // ({song sample, level} pairs; null takes them away).
  std::function<BOOL()> audioViewActive;
  std::function<void(const std::vector<std::pair<LONG, LONG>>* pPulses)> showAudioPulses;

  // The Marker dialog on a marker copy (the song's marker list converts its
  // time); TRUE on OK with the copy changed. The stand-in answers Cancel.
  std::function<BOOL(CMarkerEntry& marker, CSeq* pSeq)> editMarker;

  // The Delete key of an editing view: the song's Delete on the selection,
  // without its dialog, as one undo step; TRUE when it deleted.
  std::function<BOOL(CTrkEvtSelection* pSel)> deleteOnSelection;

  // Splits one wave event of a clip at a sample time (the event keeps the
  // head, the tail goes at the clip's end): 0 when the time is not strictly
  // inside the event, 1 split, 2 failure. Null until the edit commands are
  // installed.
  std::function<int(CStream* pClip, int nIndex, LONG lSample)> splitAudioEventAt;
  // The song's video view following an audio scrub (installed with the
  // video view): it attaches again to the video window of the playing
  // document, TRUE when the song has a video view; it shows the picture's
  // time (ticks) at once.
  std::function<BOOL(CTarvelinDoc*)> reattachVideoView;
  std::function<void(CTarvelinDoc*, LONG lTicks)> drawVideoTimeNow;

  // The Line tool's command: one gain ramp from the first gain to the
  // second (16384 is unity) over a selection's range; the caller owns it.
  // Null until the audio commands are installed.
  std::function<CCommand*(LONG lStartGain, LONG lEndGain)> makeDrawVolume;

  // The Tempo Change page over the command's values, for the command's
  // sheet; the caller owns it. Null until the event views install it: the
  // command then shows nothing and does nothing.
  std::function<CPropertyPage*(CCmdTempoChangeProps* pProps)> makeTempoChangePage;

  // A drag of selected events dropped: moves or copies the selected events
  // of the tracks in the set (every track when null) by a time offset in
  // ticks, a track offset and a pitch offset, as one undo step named "Drag
  // Move" or "Drag Copy" entered into the song's history; TRUE when it was.
  // Flags: kDragCopy, kDragChromatic (the pitch offset in semitones, else in
  // scale steps), kDragNeverAsk (no question about the drop options); the
  // string offset moves tablature notes to other strings. The program
  // installs the track view's drag-and-drop command; the stand-in
  // (CEventDrag) moves within each event's own clip.
  enum { kDragCopy = 1, kDragChromatic = 8, kDragNeverAsk = 16 };
  std::function<BOOL(CTrkEvtSelection* pSel, const CSet<int>* pTracks, LONG nTime, int nTracks, int nPitch,
                     UINT nFlags, int nStrings)>
      dragDropEvents;
  // The drop of the selected audio clips the audio view drags: by a time
  // offset in samples and a track offset counting places in the view's
  // tracks (keyed by number), copied with bCopy, as one "Drag Move" or "Drag
  // Copy" step; TRUE when the song took it. The track view's part installs
  // it.
  std::function<BOOL(CTrkEvtSelection* pSel, const CDict<int, int>* pTracks, LONG nSamples, int nTracks, BOOL bCopy)>
      dragDropClips;

  static CDocCommandHooks& Get();
};
