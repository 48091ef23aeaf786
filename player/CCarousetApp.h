// The player's application object: start-up (options, the engine, the one
// document template, the command line), the option commands and the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Afx.h"
#include "CSingleDocTemplate.h"
#include "CWinApp.h"

class CMainFrame;
class CSeq;

class CRecentFileList;

class CCarousetApp : public CWinApp {
public:
  CCarousetApp();
  ~CCarousetApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // While an entry plays, each idle call polls the transport and the
  // position once (the frame's 25 ms timer keeps polling meanwhile, so the
  // loop never spins), then the class library's idle work runs.
  BOOL OnIdle(LONG count) override;
  // The poll timer's messages (every 25 ms while an entry plays) do their
  // own work and start no idle processing.
  BOOL IsIdleMessage(MSG* msg) override;
  void PollWhilePlaying();

  // Start-up's steps, in order; each FALSE ends the start.
  BOOL CheckAcmVersion();
  BOOL OpenEngine();
  void CloseEngine();
  // The instrument definitions MASTER.INS (message 2541 when it does not
  // read) and AUDIO.INS (silently), then the instrument map INSTRMAP.INI.
  void ReadInstrumentFiles();
  // The wave-device driver the engine is opened with: AudExtDLL of
  // TARVELIN.INI, else the install's own driver.
  static std::string ChooseAudioDriver();
  // The message of an open result (0 for none) and whether start-up goes on.
  static UINT OpenResultMessage(int result);
  static BOOL OpenResultContinues(int result);

  // Starts with the given command-line arguments (argv without the program).
  BOOL Start(const std::vector<std::string>& args);

  CSingleDocTemplate* GetDocTemplate() const { return m_pTemplate.get(); }
  CMainFrame* GetMainFrame() const;
  void OnMainFrameClosed();

  // The list's fonts (normal, the names' semi-bold, the end line's italic)
  // and the measures taken from the normal one: the line height and the
  // average character width, the unit of the list's drawing.
  BOOL CreateListFonts();
  CFont m_fontNormal, m_fontName, m_fontEnd;
  int m_nLineHeight = 8, m_nCharWidth = 4;
  // The program's palette of 256 colours, for the gradients and the logo.
  BOOL BuildAppPalette();
  CPalette m_palette;

  // The song the engine plays and the document carries.
  CSeq* m_pSong = nullptr;
  BOOL m_bEngineOpen = FALSE;
  // Every start-up step reached, for the tests and for a start that fails.
  std::vector<std::string> m_steps;

private:
  void OnFileNew();
  void OnFileOpen();
  void RegisterOptionCommands();

  std::unique_ptr<CSingleDocTemplate> m_pTemplate;
  std::unique_ptr<CRecentFileList> m_pRecentFileList;
};
