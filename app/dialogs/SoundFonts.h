// SoundFont banks of a song. A song names one SoundFont file per MIDI bank 1
// to 127 (its string table, ids 1..127); whenever the song becomes the active
// one its files are loaded into the SoundFont device, and the presets they
// hold become the patch names of the instrument "SoundFont Device" on the
// device's MIDI output port. The device is reached only through the SoundFont
// manager library (SFMAN32), loaded at engine open; without the library or a
// device named as an open output port, SoundFont support is off.
//
// A bank file is handed to the device only when its canonical path is a
// regular file named .sf2 or .sf3 that begins with a RIFF "sfbk" header and
// is not larger than the size limit (the value "MaxFileMiB" of the
// "SoundFonts" settings). Loads run on a worker thread while the window
// shows their progress; a bank whose file (path, size and time) is the one
// the device holds already is not loaded again.
#pragma once

#include <cstdint>
#include <string>

#include "ext/sfman/SfManager.h"
#include "win32/Win32Types.h"

class CTarvelinDoc;
class CWnd;

// Start-up (after the engine opened) and exit.
BOOL LoadSoundFontManager();
void UnloadSoundFontManager();

// The device paired with the first open MIDI output port of its name.
BOOL OpenSoundFontDevice();
void CloseSoundFontDevice();
// After the MIDI output ports changed: closed, opened again, and the current
// song's banks loaded again.
void ReopenSoundFontDevice();
BOOL SoundFontDeviceIsOpen();
// TRUE while banks load (the window stays drawn meanwhile and takes no
// action of the SoundFonts dialog).
BOOL SoundFontsLoading();
// The output port the device serves, -1 without one.
int GetSoundFontPort();

void ClearSoundFontBank(int nBank);
// One file into one bank; its error is shown in a message box. TRUE when
// loaded.
BOOL LoadSoundFontBank(LPCSTR path, int nBank);

// Loads the song's bank files (the song becomes the current one). A song
// with no entry at all and a file "<song>.SF2" beside it is asked whether it
// takes that file as bank 1's. Every bank that fails is named in one message.
// TRUE when the song names bank files or took the one beside it.
BOOL LoadSoundFontFile(LPCSTR songPath, CTarvelinDoc* pSong);
// The song whose banks the device holds (null: none); a closing song is
// forgotten.
CTarvelinDoc* GetSoundFontSong();
void ForgetSoundFontSong(CTarvelinDoc* pSong);

// The folders searched for bank files not found where the song says: the
// song's folder, the song-files folder and the value "SearchFolders", each
// followed by ";".
std::string SoundFontSearchList(LPCSTR songPath);
// The path as named when the file exists, else the name (and extension) in
// each folder of the search list in turn. '\' reads as '/'.
BOOL ResolveSoundFontPath(const std::string& path, const std::string& searchList, std::string& found);
// 0 when the file may be handed to the device (its canonical path and size
// are given back); else the error number of the load (107 for anything that
// is not a regular SoundFont file, kSfErrTooLarge above the size limit).
constexpr uint32_t kSfErrTooLarge = 0x10001;
uint32_t CheckSoundFontFile(const std::string& path, std::string* pCanonical = nullptr, uint64_t* pSize = nullptr);
// The message of a load error.
std::string SoundFontErrorText(uint32_t nError);

// The instrument "SoundFont Device" with a patch-name list "SF: <file>" for
// every loaded bank; it and its lists are never saved.
void BuildSoundFontInstrument();

// The dialog's actions on the song of the dialog.
void AttachSoundFontBank(CTarvelinDoc* pSong, int nBank);
void DetachSoundFontBank(CTarvelinDoc* pSong, int nBank);
void EditSoundFontLocations();

// Tools > SoundFonts: the dialog for the song, then hint 23 to its views.
void ShowSoundFontsDlg(CTarvelinDoc* pDoc);

// Installs the document's SoundFonts command, the hardware-state step and the
// MIDI ports dialog's reopen.
void InstallSoundFonts();

// Tests hand the module a manager of their own in place of the library
// (null: the library again).
void SetSoundFontManagerForTest(SfManagerEntry entry);
// Loads done through the manager since the start (tests, the benchmark).
int GetSoundFontLoadCount();
