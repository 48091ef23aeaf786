// The RealAudio export: a finished 16-bit wave file encoded into one file
// per chosen bandwidth format by the Streampress library, which is loaded by
// name from the program's library folder. The export's settings are edited
// in a two-page sheet; the encode shows a progress window with Cancel.
// Nothing in the program starts an export yet.
#pragma once

#include <string>

#include "Afx.h"
#include "Streampress/Streampress.h"

// The library's entry points, all or none.
struct StreampressApi {
  using InitFn = BOOL (*)(HWND);
  using EncodeFn = BOOL (*)(HWND, const SP_ENCODE_PARAMS*);
  using PlainFn = BOOL (*)();
  using WaveInfoFn = BOOL (*)(LPCSTR, int32_t*, int32_t*, int32_t*, int32_t*);
  using FileNameFn = LPCSTR (*)(UINT);

  InitFn DoInit = nullptr;
  EncodeFn DoEncode = nullptr;
  PlainFn DoAbort = nullptr;
  PlainFn DoEnd = nullptr;
  WaveInfoFn GetWaveInfo = nullptr;
  FileNameFn GetBWNFileName = nullptr;
  HMODULE hLibrary = nullptr;

  // Loads the library of the library folder by bare name; FALSE (nothing
  // kept) when it or any entry point is missing.
  BOOL Load(LPCSTR name);
  void Free();
  BOOL IsLoaded() const { return hLibrary != nullptr; }
};

class RealAudioExport {
public:
  enum { kFormats = 7 };
  // The formats in the order of the Formats page.
  enum { k144Music, k288Music, k56kMusic, kIsdn, kDualIsdn, k144Voice, k288Voice };

  RealAudioExport(std::string strInput, std::string strOutput, LPCSTR pszLibrary = "Streampress");
  ~RealAudioExport();
  RealAudioExport(const RealAudioExport&) = delete;
  RealAudioExport& operator=(const RealAudioExport&) = delete;

  // The sheet "RealAudio Settings" with its Settings and Formats pages.
  INT_PTR EditSettings();
  // 0: every chosen format encoded; 1: cancelled, or no request could be
  // made; 2: no library, no format chosen, or a path that does not fit.
  int Encode();

  // The option the library takes for a format's choice (-1: none).
  static int OptionOf(int nFormat, int nChoice);
  static int ChoiceCount(int nFormat);
  // The request for one output file; FALSE for a path of 260 bytes or more
  // (never cut to another name). Texts are cut to their fields.
  BOOL FillRequest(SP_ENCODE_PARAMS* pRequest, const std::string& strOutput, int nOption) const;

  // The progress window's Cancel: ends the encode under way at once.
  void Cancel();

  std::string m_strInput, m_strOutput;
  std::string m_strTitle, m_strAuthor, m_strCopyright;
  BOOL m_bPerfectPlay = FALSE;
  BOOL m_bSelectiveRecord = FALSE;
  BOOL m_bFormat[kFormats] = {};
  int m_nChoice[kFormats] = {};
  StreampressApi m_api;
  BOOL m_bCancel = FALSE;
};
