// The driver's settings (its IConfig) and their file Sonadrive.INI in the
// settings folder, with the per-device DMA profiles that WAVEPROF.INI of the
// data folder seeds. Every number read is bounded as the settings pages
// bound it, so that no setting overflows a computation or divides by zero.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CIniFile.h"
#include "IConfig.h"
#include "mme/MmWave.h"

// One format's DMA figures of a device profile.
struct DXDMAGROUP {
  LONG lSize;       // in units of nSizeUnit
  int nSizeUnit;    // 0 milliseconds, 1 samples, 2 bytes
  LONG lOffset;
  int nOffsetUnit;  // 0 milliseconds, 1 samples, 2 bytes, 3 buffers
  int nDuplex;      // 1: found able to record and play at once at this format
};

struct DXPROFILE {
  DXDMAGROUP group[10];   // by format index
};

constexpr int kDXMaxDevices = 128;

// The settings themselves (keys of section "Wave" unless said): a plain
// value, so that the configuration sheet can take a snapshot and put it back.
struct DXSETTINGS {
  int m_nDriverID = 0;          // "DriverID": wave-out port of playback timing; -1 none
  int m_nWaveInID = 0;          // "WaveInID"
  LONG m_lScrubMS = 100;
  int m_nHalfDuplex = 1;
  int m_nOldPreSync = 1;
  int m_nFs = 2;
  int m_nAltTiming = 0;
  int m_nCalcOffsets = 1;
  int m_nSyncMaxErr = 10;
  int m_nSyncDivisor = 8;
  int m_nProfiled = 0;
  int m_nFirstWaveOpen = 0;
  int m_nSmpteMode = 1;
  int m_nWaveInBuffers = 6;
  int m_nWaveOutBuffers = 2;
  int m_nWaveBufferSize = 48;   // KB
  int m_nLinkSendPan = 1;
  int m_nBitsPerSample = 16;
  int m_nFileBitDepth = 16;
  int m_nNumAuxBusses = 2;
  int m_nExtraStreamBufs = 4;
  int m_nUnpackWide = 0;
  int m_nLeftJustify = 0;
  BOOL m_bUseWaveIn[kDXMaxDevices];
  BOOL m_bUseWaveOut[kDXMaxDevices];
  DXPROFILE m_playProfile{};
  DXPROFILE m_recProfile{};
  int m_nTraceISR = 0;          // "Debug"
  int m_nCore = 0;              // "Debug": 16, 32, other = by platform
  int m_nRecBufFill = 0;        // "Debug"
  // "KeptServerRate" and "KeptServerFs": the JACK server's rate that the
  // user chose not to follow, and the format index kept then (0 and -1:
  // none); asked again when either changes.
  int m_nKeptServerRate = 0;
  int m_nKeptServerFs = -1;
};

class CDXConfig : public IConfig, public CIniFile, public DXSETTINGS {
public:
  explicit CDXConfig(IUnknown* owner);
  ~CDXConfig() override;

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override { return m_pOwner->QueryInterface(iid, out); }
  STDMETHOD_(ULONG, AddRef)() override { return m_pOwner->AddRef(); }
  STDMETHOD_(ULONG, Release)() override { return m_pOwner->Release(); }
  STDMETHOD(UserConfigure)(HWND parent) override;

  BOOL UpdateData(BOOL write) override;
  BOOL XferWaveProfile(BOOL write, BOOL record);
  void XferDriverMap(BOOL write);
  BOOL Save() { return UpdateData(TRUE); }

  // The page of the configuration sheet shown last (it opens there again).
  int m_nLastPage = 0;
  // The module's help file and its contexts (1 General, 2 Drivers, 3 Advanced).
  std::string m_strHelpFile;

  // The rate of a format index (index mod 5 into 11025 ... 96000).
  static int RateOf(int fs);
  int Rate() const { return RateOf(m_nFs); }
  int Channels() const { return m_nFs < 5 ? 2 : 1; }
  // The path of WAVEPROF.INI in the data folder ("" when there is none).
  static std::string WaveProfPath();
  // A file of the settings folder, its name found without regard to case.
  static std::string SettingsFile(const char* name);

  // No format in the file when it was read (a fresh settings folder): the
  // device set chooses one its ports take before it checks them.
  BOOL m_bFormatUnset = FALSE;

  // Set by the effect factory: the take vault option is cleared and disabled.
  BOOL m_bNoTakeVault = FALSE;

private:
  // Writes of one UpdateData go to the file together, one section at a
  // time (each write of the file is a synced replacement: one per key
  // would be slow).
  void WriteValue(LPCSTR section, LPCSTR key, const char* value);
  void FlushBatch();
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> m_batch;
  bool m_bBatching = false;

  // A number of the file, bounded: outside lo..hi (or unreadable) it reads bad.
  void XferInt(BOOL write, LPCSTR section, LPCSTR key, int* value, int def, long long lo, long long hi, int bad);
  static void DefaultProfile(DXPROFILE* p);

  IUnknown* m_pOwner;
  // The timing masters as the file holds them (before the clamp to the ports).
  int m_nStoredDriverID = 0, m_nStoredWaveInID = 0;
};

// The live configuration of the library (null before the driver object made it).
extern CDXConfig* theDXConfig;
