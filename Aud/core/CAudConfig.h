// The engine's settings (AUD.INI, section "Aud"). One instance, theAudCfg,
// read by every part of the engine. Values are kept as read; the getters
// bring out-of-range methods back into range so that no table is indexed
// outside.
//
// AUD.INI lies beside the program, which the platform keeps in the user's
// settings folder; so do the default folders of new wave files ("WaveData")
// and of waveform pictures ("Picture Cache").
#pragma once

#include "CIniFile.h"
#include "win32/Win32Types.h"

class CAudConfig : public CIniFile {
 public:
  CAudConfig();
  virtual ~CAudConfig();

  // Moves the twelve keys in their order, then makes sure of the wave-file
  // folder and the picture folder: an empty one becomes the default, a
  // missing one is created, and either is written to the file at once.
  // FALSE (theAudHR: E_FAIL or AUDERR_CANTOPEN) when a folder fails.
  // After a read, a DiskBufSize below 1 becomes 64.
  BOOL UpdateData(BOOL write) override;

  // The wave-file folder alone, for users of the engine that run before
  // (or without) the engine's open: the key is read and the folder made
  // sure of as UpdateData does. FALSE as UpdateData when it fails.
  BOOL ResolveDataDir();

  // Clip (saturate) when mixing instead of keeping the low bits.
  BOOL GetClipMix() const { return m_nClipMix != 0; }
  // Volume law, 0 (0.75 dB a step) or 1 (square law, cubed above unity).
  int GetVolMethod() const;
  // Pan law, 0 (0.75 dB steps, unity at the centre), 1 (constant power) or 2
  // (square root).
  int GetPanMethod() const;

  // Builds the volume and pan curves of every method; called once when the
  // library is loaded (the tables live with the gain laws).
  static void InitVolPanTables();

  int m_nPicCacheMB;        // MB of waveform pictures kept
  char m_szPictureDir[260];
  char m_szDataDir[260];
  int m_nCopyOnImport;      // imported files are copied into the data folder
  int m_nReadCache;         // reads go through the system's cache
  int m_nWriteCache;        // writes likewise
  int m_nClipMix;
  int m_nVolMethod;
  int m_nPanMethod;
  int m_nDiskBufSize;       // KB per disk buffer
  int m_nDiskBuffers;       // pages of the read cache
  int m_nDither;            // dither when reducing depth
  int m_nKeepTakes;         // recorded takes stay in the take vault; no key: cleared on every transfer

  static constexpr int kVolMethods = 2;
  static constexpr int kPanMethods = 3;

 private:
  BOOL ResolveDir(BOOL write, LPCSTR key, char* value, LPCSTR defaultName);
};

extern CAudConfig theAudCfg;
