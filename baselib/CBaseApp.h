// The base library's application class, between the class library's
// CWinApp and the program's own application: the private profile file, the
// shared screen fonts and metrics, the halftone palette, registration of
// custom window classes, and the hooks through which base-library code asks
// the application to keep playback going, to show a message, or which
// language the user interface runs in.
#pragma once

#include "Afx.h"

class CSeq;
class CBaseDocument;
class CView;
class CDocument;

class CBaseApp : public CWinApp {
public:
  explicit CBaseApp(LPCSTR appName = nullptr) : CWinApp(appName) {}

  CString m_strIniFile;
  CString m_strIniSection;

  // The profile file beside the program's own file, and its default section.
  void SetIniFile(LPCSTR fileName, LPCSTR section);
  // The section's key names, each ended by a zero, the list by another one.
  DWORD GetProfileSectionNames(LPCSTR section, char* buffer, DWORD size);
  UINT GetIniInt(LPCSTR key, int defaultValue, LPCSTR section = nullptr);
  CString GetIniString(LPCSTR key, LPCSTR defaultValue = nullptr, LPCSTR section = nullptr);
  BOOL WriteIniString(LPCSTR key, LPCSTR value, LPCSTR section = nullptr);

  // The four shared fonts and the two metrics (see g_fontNormal ...).
  void CreateScreenFonts(int points, BYTE charSet, int boldWeight);
  // The halftone palette, handed to the gradient fills.
  void CreateHalftonePalette();
  // Registers the window class once for this module; throws
  // CResourceException when the class cannot be registered.
  static LPCSTR RegisterControlClass(LPCSTR className, UINT style, HCURSOR cursor, HBRUSH background, HICON icon);

  virtual void OnTransportPoll() {}
  virtual void MessageBoxText(LPCSTR text, UINT helpId) {}
  virtual void MessageBoxId(UINT stringId, UINT helpId) {}
  virtual BOOL IsJapanese() { return FALSE; }
  virtual BOOL IsGerman() { return FALSE; }
  virtual BOOL IsItalian() { return FALSE; }
  virtual BOOL IsShiftJisCharSet() { return FALSE; }

  // The application object when it is a CBaseApp, else null.
  static CBaseApp* Get();
  // Replaces the program's own file name (tests; the program asks the platform).
  static void SetModuleFileNameForTest(LPCSTR path);
};


// The user-interface face at the screen size; the same in the ANSI character
// set; bold (the weight given at creation); italic.
extern CFont g_fontNormal;
extern CFont g_fontNormalAnsi;
extern CFont g_fontBold;
extern CFont g_fontItalic;
// Average character width and line height (with external leading, at least 8) of g_fontBold.
extern int g_nAveCharWidth;
extern int g_nLineHeight;
extern CPalette g_palHalftone;

// String id of the user-interface face name.
constexpr UINT IDS_UI_FACE_NAME = 26728;

// The active view of the active child frame, its document, that document as
// the base library's document, and its song; each null when there is none.
// The frames and views come with the view framework; until a program
// installs its finder, there is no active view.
typedef CView* (*ActiveViewFinder)();
void SetActiveViewFinder(ActiveViewFinder finder);
CView* GetActiveView();
CDocument* GetActiveDocument();
CBaseDocument* GetActiveBaseDocument();
CSeq* GetActiveSeq();
// Until the view framework provides documents: the song the dialogs convert
// with when there is no active document (tests, dialogs without a song window).
void SetActiveSeqOverride(CSeq* song);
