// The song document template: songs open in their own frames, and in
// single-document mode one song at a time (opening another closes the open
// ones first, after their save prompts; nothing opens while the transport
// plays). An untouched untitled song closes when another song opens, unless
// in single-document mode.
#pragma once

#include <functional>
#include <string>

#include "CBaseDocTemplate.h"
#include "CString.h"

class CTarvelinDocTemplate : public CBaseDocTemplate {
 public:
  CTarvelinDocTemplate(const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);

  CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* pDoc) override;

  // File Open: the Open dialog for song files, then the chosen file. The
  // document, or null when cancelled or the file did not open.
  CDocument* DoFileOpen(LPCSTR lpszInitialDir = nullptr);
  // The program's own Open dialog, when installed: the path chosen for the
  // initial folder (null: the dialog's own), FALSE on Cancel.
  static std::function<BOOL(LPCSTR, std::string&)>& AskOpenPath();

  // Single-document mode: the global setting, "SingleDocMode" under the
  // program's key. Override switches it off until the override is undone.
  static BOOL IsSingleDocMode();
  static void OverrideSingleDocMode(BOOL bOverride);
  static BOOL IsSingleDocModeOverridden();
  static void SaveSingleDocMode(BOOL bValue);
  // Whether the transport plays (the song engine's answer unless replaced).
  static std::function<bool()>& IsPlaying();
  // Another kind of document's template for the path (the play list's for
  // its files), or null: such paths open there, wherever a file opens.
  static std::function<CDocTemplate*(LPCSTR)>& OtherTemplateFor();

  // The longest path a document takes; a longer one is refused whole.
  static constexpr size_t kMaxPath = 4095;
};

// The song template, made on first use with the frame and view classes the
// program set (SetSongFrameAndView) or the plain child frame and view.
CTarvelinDocTemplate* GetDocTemplate();
void SetSongFrameAndView(const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);
// Deletes the template (the program's end, and tests).
void DestroyDocTemplate();

// Gives the path the extension: a path that ends in one of the song-file
// extensions (".wrk", ".tpl", ".bun", ".mid", ".rmi", any case) keeps it,
// or with bReplace has it replaced; any other path gets ext appended.
void EnsureExtension(CString& strPath, LPCSTR lpszExt, BOOL bReplace);

// The registry key of the program's settings under HKEY_CURRENT_USER.
extern const char kTarvelinRootKey[];
