// The program's application object: start-up in two stages (the single
// instance, settings, the engine, fonts; then the main frame, instruments and
// the command line), the run loop with its message filter and idle work, the
// local control socket, and the shut-down in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CAppShell.h"

class CMainFrame;
class CInstanceLock;
class CDdeServer;
class CKeyBindings;
class CMDIChildWnd;
class CSeq;

class CTarvelinApp : public CAppShell {
public:
  CTarvelinApp();
  ~CTarvelinApp() override;

  static CTarvelinApp* Get();

  // The command line (argv after the program name): file names to open,
  // --no-splash.
  void SetCommandLine(int argc, char** argv);
  const std::vector<std::string>& GetCommandFiles() const { return m_files; }

  BOOL InitApplication();
  BOOL InitInstance() override;
  int ExitInstance() override;
  int Run() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnIdle(LONG count) override;
  BOOL IsIdleMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  // The exit code when InitApplication stopped the start-up (0 for a second
  // instance that handed its work to the first).
  int m_nStartExit = 0;

  // Step 6 of InitApplication: whether the filter-graph layer's mapper (by
  // default CLSID_FilterMapper2) can be created; 26727 shows when it cannot.
  BOOL CheckDirectShow(const struct GUID* mapper = nullptr);
  // Step 7 of InitApplication; the engine's result (SEQOPEN_*), with its message shown.
  int OpenEngine();
  // Tests that step the clock themselves open the engine without its play thread.
  static BOOL s_bEngineWithoutPlayThread;
  // Tests only: the wave-device driver library the engine opens in place of
  // the installed one (empty: the installed one).
  static std::string s_strDriverForTest;
  void CloseEngine();
  // The message and whether the start-up goes on for an open result.
  static UINT OpenResultMessage(int result);
  static BOOL OpenResultContinues(int result);
  // The driver library the engine is given: the install's own, whatever the
  // profile named (the profile is rewritten when it named another).
  std::string ChooseAudioDriver();
  static std::string InstalledDriverPath();
  void LoadOptions();
  int LanguageFromName(LPCSTR name) const;
  void ReadLanguage();
  void AutoConfigureMidiDevices();
  // The choice among FM synthesisers by voices + notes: the index of the
  // choice (or -1) and the fallback (or -1). Where no output is an FM
  // synthesiser, the first software synthesiser is the choice (no
  // fallback); every other kind (loopback, capture, ALSA and JACK ports) is
  // never chosen.
  struct SynthCandidate {
    bool bFMSynth;
    int nRank;
    bool bSWSynth = false;
  };
  static int ChooseSynth(const std::vector<SynthCandidate>& devices, int* fallback);

  void MessageBoxText(LPCSTR text, UINT helpId) override;
  void MessageBoxId(UINT stringId, UINT helpId) override;
  BOOL IsJapanese() override { return m_nLanguage == 1; }
  BOOL IsGerman() override { return m_nLanguage == 2; }
  BOOL IsItalian() override { return m_nLanguage == 6; }
  BOOL IsShiftJisCharSet() override { return m_nCharSet == 128; }
  void OnTransportPoll() override;

  // Opens a file of any of the program's kinds: a KSL program in its
  // editor, a play list, a panel on the active song, else a song (or
  // template) in its track view.
  BOOL OpenDocumentFile(LPCSTR path);
  // File Open: the File Open dialog, then the chosen file by its kind, its
  // folder setting following it.
  void OnFileOpen();
  // A panel file opened as a view layout on the active song (the message
  // when there is none); its name becomes the current layout name.
  BOOL OpenPanelFile(LPCSTR path);
  // New Project: the New Project File dialog's choice made (a song from a
  // template of the templates folder, a script, a panel on the active song).
  void OnFileNewProject();
  void TransportPlay() override;
  void TransportStop() override;
  void TransportStopOther();
  // A request to end from outside (SIGTERM): stop playing, close the main window.
  void OnTerminateRequest();
  // A second start asked the first to come forward (with its activation token).
  void Activate(const std::string& token) override;

  // After a plain start: the tip of the day when its own setting says so,
  // then the quick-start dialog unless "ShowQuickStart" is 0.
  void ShowStartupDialogs();
  // Help > Quick Start: the dialog with the start-up choice ("ShowQuickStart").
  void ShowQuickStart();

  // The steps ExitInstance ran, in order (for the tests of its order).
  std::vector<std::string> m_exitSteps;
  CDdeServer* GetDdeServer() const { return m_pDde.get(); }
  CKeyBindings* GetKeyBindings() const { return m_pKeyBindings.get(); }

private:
  void InstallNotationFont();
  void RemoveNotationFont();
  void ApplyMainWindowPlacement();
  bool m_bSplash = true;
  std::vector<std::string> m_files;
  std::unique_ptr<CInstanceLock> m_pLock;
  std::unique_ptr<CDdeServer> m_pDde;
  std::unique_ptr<CKeyBindings> m_pKeyBindings;
  std::unique_ptr<class CRecentFileList> m_pRecentFileList;
  int m_nNotationFontId = -1;
  bool m_bEngineOpen = false;
  long m_nLastNow = 0x7FFFFFFF;
  long m_nLastActiveNow = 0x7FFFFFFF;
  DWORD m_dwLastTimerIdle = 0;
};

// The application's main window when it is the main frame, else null.
CMainFrame* GetMainFrame();
