// The calls the shell makes into parts of the program that come later (the
// transport commands, key bindings, KSL, documents, plug-in managers, the
// status line's panes, the start-up dialogs). Each is a function the owning
// part installs; until it does, the stand-in here answers: a transport that
// only keeps its playing flag, no key bindings, no KSL, no documents.
#pragma once

#include <functional>
#include <string>

#include "Afx.h"

class CDocument;

class CShellHooks {
public:
  // The transport (the main frame's Play and Stop commands).
  std::function<void()> transportPlay;
  std::function<void(BOOL bUser)> transportStop;
  std::function<void()> transportPoll;
  // What the views that follow playback hear of the transport: the song's
  // document is about to stop (kTransportStopping), playback started at
  // Now (kTransportStarted), or it stopped or ended at Now (kTransportStopped).
  enum { kTransportStopping, kTransportStarted, kTransportStopped };
  std::function<void(int nEvent, long now, CDocument* pDoc)> transportEvent;
  // What the consoles of a song's document hear of the transport: playback
  // starts (kConsolePlayStart: they are told, and the track console takes
  // the fader-recording role), the role is offered again as the engine
  // starts (kConsoleFaderRecord), the meters run on after the start
  // (kConsoleResumeMeters), recording starts (kConsoleRecordStart, then
  // kConsoleStartMeters), recording ends while playing (kConsoleReset), the
  // transport stops and has stopped (kConsoleStop, kConsoleStopped), and
  // the take is finished: the recorded fader moves are written, or thrown
  // away when bDiscard is set (kConsoleEndFaderRecording). Nothing until
  // the consoles install it.
  enum {
    kConsolePlayStart,
    kConsoleFaderRecord,
    kConsoleResumeMeters,
    kConsoleRecordStart,
    kConsoleStartMeters,
    kConsoleReset,
    kConsoleStop,
    kConsoleStopped,
    kConsoleEndFaderRecording,
  };
  std::function<void(int nEvent, CDocument* pDoc, BOOL bDiscard)> consoleTransport;
  // A piano roll on the active song that edits one controller (on a channel)
  // of one track: the consoles' way to their automation data.
  std::function<int(int nTrack, int nController, int nChannel)> openPianoRollForTracks;
  // The Now time of the song that follows the transport, or of the active
  // song; -1 when there is none.
  std::function<long(bool bPlaySong)> getNow;
  // Hands the Now time to the tool bars that show it and to the document.
  std::function<void(long now, bool toolBars)> sendNow;

  // A key offered to the key bindings; TRUE when they ran a binding.
  std::function<BOOL(MSG* msg)> offerKeyToBindings;
  // Whether the active document is a song (or none is active): the key
  // bindings apply then.
  std::function<bool()> keyBindingsApply;

  // KSL: whether a program runs, and running one on the active song with a
  // 64-byte reply. bRemote marks text from outside the process: it may not
  // load libraries, write files or start tools. TRUE when it succeeded.
  std::function<bool()> kslIsRunning;
  std::function<BOOL(const std::string& text, char* reply64, bool bRemote)> kslRun;

  // Documents: whether a song document is active; opening a file by path.
  std::function<bool()> hasActiveSong;
  std::function<BOOL(LPCSTR path)> openDocumentFile;

  // Plug-in managers, view factories and the start-up dialogs (all succeed
  // while they are stand-ins).
  std::function<BOOL()> initPlugInManagers;
  // The audio engine's last error shown to the user (FALSE, the caller's
  // result); the effects bins report a refused change with it.
  std::function<BOOL()> reportAudioError;
  std::function<BOOL()> initViewFactories;
  std::function<void()> shutdownPlugInsAndViews;

  // The SoundFont device closed and opened again for new MIDI ports, with the
  // current song's banks loaded again (nothing until SoundFonts come).
  std::function<void()> reopenSoundFontDevice;

  // The small controls of an editing frame's scroll bars, made by the
  // console kit: a bitmap button (a toggle, else a push button that repeats
  // while held) and a zoom fader over 1..nMax (an IZoomControl telling its
  // owner). Null until the kit is installed: the frame has no controls.
  std::function<CWnd*(CWnd* pParent, UINT nId, UINT nBitmap, BOOL bToggle)> makeFrameButton;
  std::function<CWnd*(CWnd* pParent, CWnd* pOwner, UINT nId, int nMax, int nPos, BOOL bHorizontal)> makeZoomFader;
  // Whether a toggle button of makeFrameButton was switched on by the
  // user's click (and not unchecked since): it holds its mode.
  std::function<BOOL(CWnd* pButton)> isFrameButtonHeld;

  CShellHooks();
  static CShellHooks& Get();
};
