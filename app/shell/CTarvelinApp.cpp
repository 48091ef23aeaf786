#include "CTarvelinApp.h"

#include "AudLibrary.h"
#include "CClipboardSeq.h"
#include "CSingleAudAdvise.h"
#include "DocCommandClasses.h"
#include "CAudioViewFactory.h"
#include "CBigTimeViewFactory.h"
#include "CEffectPropsViewFactory.h"
#include "CVideoViewFactory.h"
#include "CTunerDlg.h"
#include "CTarvConsoleViewFactory.h"
#include "CMixbridgeConsoleViewFactory.h"
#include "CBaseConsoleView.h"
#include "CCmdAudDrawVolume.h"
#include "CompactAudio.h"
#include "CCmdDelete.h"
#include "CCmdSlideOrWipe.h"
#include "CCmdDragDrop.h"
#include "CEventViewFactory.h"
#include "CFileInfoViewFactory.h"
#include "CLyricsViewFactory.h"
#include "CPianoRollViewFactory.h"
#include "CSysxViewFactory.h"
#include "PlugInHost.h"
#include "CMeterKeyDlg.h"
#include "CMeterKeyViewFactory.h"
#include "TempoCommands.h"
#include "CNameList.h"
#include "CPanel.h"
#include "CPitchStr.h"
#include "CPanelViewFactory.h"
#include "CTempoViewFactory.h"
#include "CStaffView.h"
#include "EventFilter.h"

#include <unistd.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QWidget>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "AppViews.h"
#include "CAppView.h"
#include "CAboutDlg.h"
#include "CCommand.h"
#include "CQuickStartDlg.h"
#include "CAudChannels.h"
#include "CScriptDialog.h"
#include "CTipDlg.h"
#include "AfxAccel.h"
#include "CDdeServer.h"
#include "BankPatchCommands.h"
#include "CInstrumentTreeDlg.h"
#include "CDocCommandHooks.h"
#include "CEventView.h"
#include "CFileNewDlg.h"
#include "CFileOpenDlg.h"
#include "FileNewRes.h"
#include "WindowLayoutFiles.h"
#include "CKslViewFrame.h"
#include "CPlayListDoc.h"
#include "CInstanceLock.h"
#include "CInstrMgrHostApp.h"
#include "CInstrument.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "DocHints.h"
#include "CStream.h"
#include "CTrack.h"
#include "CKeyBindings.h"
#include "CPanelCommandCatalogue.h"
#include "CWindowLayoutsDlg.h"
#include "CMDIChildWnd.h"
#include "CMainFrame.h"
#include "CMixdownDlg.h"
#include "CPictureCache.h"
#include "CMidiActivityMonitor.h"
#include "ISongDocument.h"
#include "CTarvelinDoc.h"
#include "GotoSearch.h"
#include "CCloneDlg.h"
#include "CSortTracksDlg.h"
#include "SoundFonts.h"
#include "Migration.h"
#include "OldPresetCommands.h"
#include "CTrackSourcesPropPage.h"
#include "ViewDialogHooks.h"
#include "HardwareState.h"
#include "SysxTransfer.h"
#include "ScreenColors.h"
#include "Ksl.h"
#include "KslRes.h"
#include "MacroRecord.h"
#include "ModulePath.h"
#include "ResString.h"
#include "CMidiInDev.h"
#include "CMidiOutDev.h"
#include "CMidiPortsDlg.h"
#include "ProjectOptions.h"
#include "CRegKey.h"
#include "CDocument.h"
#include "CRecentFileList.h"
#include "CShellHooks.h"
#include "CSplashWnd.h"
#include "CTarvelinDocTemplate.h"
#include "CTrackView.h"
#include "CStaffViewFactory.h"
#include "CTrackViewFactory.h"
#include "CTrackViewFrame.h"
#include "FrameControls.h"
#include "DocRes.h"
#include "CFretControlBar.h"
#include "CThreadMsg.h"
#include "InstrumentFile.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "dshow/DShow.h"
#include "mme/MmDevices.h"
#include "SeqPorts.h"
#include "SeqTransport.h"
#include "TarvelinRes.h"
#include "win32/Win32Module.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"
#include "win32/Win32Time.h"

namespace {
CTarvelinApp* g_theApp = nullptr;

// A song opened from its file: the question whether its automatic system-
// exclusive banks go out, then, unless the transport runs, its hardware
// state at once. TRUE when a document opened.
BOOL SongOpened(CDocument* pOpened) {
  auto* doc = dynamic_cast<CTarvelinDoc*>(pOpened);
  if (!doc) return pOpened != nullptr;
  AskSysxAutoSend(doc);
  CAppShell* app = CAppShell::Get();
  if (!app || !app->m_bPlaying) SendHardwareState(doc);
  return TRUE;
}
constexpr const char* kTitle = "Tarvelin Fretmora";
constexpr const char* kIni = "TARVELIN.INI";
constexpr const char* kSection = "WINTARV";
// The help topic "Getting Started" of the quick start leads to.
constexpr DWORD kGettingStartedHelp = 0x18232;

bool SameFile(const std::string& a, const std::string& b) {
  char ra[PATH_MAX], rb[PATH_MAX];
  if (!realpath(a.c_str(), ra) || !realpath(b.c_str(), rb)) return false;
  return std::string(ra) == rb;
}

std::string FileNamePart(const std::string& p) {
  size_t cut = p.find_last_of("\\/");
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

constexpr char kKslExtension[] = ".ksl";

// The text from the file name's last dot (empty without one).
std::string ExtensionOf(const std::string& path) {
  std::string name = FileNamePart(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool HasExtension(const std::string& path, LPCSTR ext) { return lstrcmpi(ExtensionOf(path).c_str(), ext) == 0; }

// The "Go to Folder" entry (and so the folder setting) of a file's kind.
int FileOpenKindOf(const std::string& path) {
  if (HasExtension(path, AfxLoadResString(IDS_EXT_TPL).c_str())) return CFileOpenDlg::kTemplates;
  if (IsPlayListPath(path.c_str())) return CFileOpenDlg::kPlayLists;
  if (HasExtension(path, kKslExtension)) return CFileOpenDlg::kKsl;
  if (HasExtension(path, kPanelExtension)) return CFileOpenDlg::kPanels;
  return CFileOpenDlg::kProjects;
}
}  // namespace

CTarvelinApp::CTarvelinApp()
    : CAppShell(kTitle) {
  g_theApp = this;
  CShellHooks::Get().initViewFactories = InitAppViewFactories;
  InstallPlugInHost();
  // The track view is the kind of the song template's own frame and view;
  // the event list is View > Event List's, the piano roll View > Piano Roll's.
  SetAppViewKinds([](CBaseAppViewFactory::Registry* r) {
    (*r)[ID_VIEW_TRACK] = &CTrackViewFactory::GetInstance();
    RegisterEventViewFactories(r);
    RegisterAudioViewFactories(r);
    RegisterPianoRollViewFactories(r);
    RegisterMapViewFactories(r);
    RegisterLyricsViewFactories(r);
    RegisterFileInfoViewFactories(r);
    RegisterSysxViewFactories(r);
    RegisterTempoViewFactories(r);
    RegisterStaffViewFactories(r);
    RegisterBigTimeViewFactory(r);
    RegisterVideoViewFactory(r);
    RegisterConsoleViewFactories(r);
    RegisterMixbridgeViewFactory(r);
    RegisterPanelViewFactories(r);
    RegisterEffectPropsViewFactory(r);
  });
  InstallFrameControls();
  InstallTempoCommands();
  InstallMeterKeyCommand();
  InstallTunerDialog();
  InstallBankPatchCommands();
  // "De&fine..." of the Assign Instruments dialog opens the instrument
  // manager; its import and export start in the active song's folder.
  InstallInstrumentManager();
  InstrMgrSetSongFolderSource([]() -> std::string {
    CWinApp* app = AfxGetApp();
    auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    const std::string path = doc ? std::string(doc->GetPathName().GetString()) : std::string();
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
  });
  EventListHooks::Get().editPatchEvent = [](CSeq* pSeq, int nTrack, CEvent& e, int nField) {
    return EditPatchEvent(pSeq, nTrack, e, nullptr, nField);
  };
  CDocCommandHooks::Get().deleteOnSelection = [](CTrkEvtSelection* pSel) { return CCmdDelete::RunOnSelection(pSel); };
  CDocCommandHooks::Get().splitAudioEventAt = SplitAudioEventAt;
  InstallCompactAudioCommands();
  CDocCommandHooks::Get().resetWavePictures = [] { CPictureCache::ResetAll(); };
  CDocCommandHooks::Get().makeDrawVolume = [](LONG a, LONG b) -> CCommand* { return CCmdAudDrawVolume::ForLine(a, b); };
  CDocCommandHooks::Get().dragDropClips = [](CTrkEvtSelection* pSel, const CDict<int, int>* pTracks, LONG nSamples,
                                              int nTracks, BOOL bCopy) {
    return CCmdDragDrop::Perform(pSel, pTracks, nSamples, nTracks, 0,
                                 CCmdDragDrop::kSamples | (bCopy ? CCmdDragDrop::kCopy : 0), 0);
  };
  // The views that follow playback hear the transport start and stop.
  CShellHooks::Get().transportEvent = [](int nEvent, long now, CDocument* pDoc) {
    switch (nEvent) {
      case CShellHooks::kTransportStarted:
        CFretControlBar::NotifyAllPlayState(TRUE);
        NotifyStaffViewsTransport(TRUE, now);
        break;
      case CShellHooks::kTransportStopped:
        CFretControlBar::NotifyAllPlayState(FALSE);
        NotifyStaffViewsTransport(FALSE, now);
        // A real-time mixdown being recorded ends with the playback.
        CMixdownDlg::EndFromTransport();
        break;
      default: break;
    }
  };
  m_pKeyBindings = std::make_unique<CKeyBindings>();
  // The panels' hosts reach the bindings through their catalogue.
  CPanelCommandCatalogue::Install();
  // Keys reach the bindings while no document or a song is active.
  CShellHooks::Get().keyBindingsApply = [] {
    CDocument* doc = GetActiveDocument();
    return !doc || dynamic_cast<CTarvelinDoc*>(doc) != nullptr;
  };
  CShellHooks::Get().offerKeyToBindings = [](MSG* msg) -> BOOL {
    CKeyBindings* kb = ::GetKeyBindings();
    return kb && kb->TranslateKey(msg);
  };
  // A new song runs the KSL folder's AUTOEXEC.KSL on itself, when there is one.
  // Then NORMAL.TPL of the templates folder fills it, when there is one.
  OnCommandId(ID_FILE_NEW, [this] {
    auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    if (!doc) return;
    KslRunFile(doc, ".");
    char normal[MAX_PATH];
    struct stat st;
    if (m_pathTemplates.MakePath(normal, AfxLoadResString(IDS_NORMAL_TPL).c_str(), "") && stat(normal, &st) == 0)
      doc->LoadTemplate(normal);
  });
  OnCommandId(ID_FILE_NEWPROJECT, [this] { OnFileNewProject(); });
  OnCommandId(ID_FILE_OPEN, [this] { OnFileOpen(); });
  OnCommandId(ID_APP_ABOUT, [this] {
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
  });
  OnCommandId(ID_APP_TEST_AUTOMATION, [] { RunScriptDialog(); });
  OnCommandId(ID_HELP_QUICKSTART, [this] { ShowQuickStart(); });
  OnCommandId(ID_HELP_TIPOFDAY, [this] {
    CTipDlg tip(m_pMainWnd);
    tip.DoModal();
  });
  // The recent files of the File menu, newest first.
  OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 7, [this](UINT id) {
    int n = (int)(id - ID_FILE_MRU_FILE1);
    if (!m_pRecentFileList || n >= m_pRecentFileList->GetCount()) return;
    std::string path = (*m_pRecentFileList)[n];
    OpenDocumentFile(path.c_str());
  });
}

CTarvelinApp::~CTarvelinApp() {
  if (AfxGetRecentFileList() == m_pRecentFileList.get()) AfxSetRecentFileList(nullptr);
  if (g_theApp == this) g_theApp = nullptr;
}

CTarvelinApp* CTarvelinApp::Get() { return g_theApp; }

void CTarvelinApp::SetCommandLine(int argc, char** argv) {
  m_files.clear();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--no-splash" || a == "-nologo" || a == "/nologo") m_bSplash = false;
    else if (a == "--") continue;
    else if (!a.empty() && a[0] != '-') m_files.push_back(a);
  }
}

// ---- start-up

BOOL CTarvelinApp::InitApplication() {
  // 1. One instance per user, unless the profile allows more.
  m_pLock = std::make_unique<CInstanceLock>();
  bool first = m_pLock->Acquire();
  if (!first) {
    UINT multiple = GetPrivateProfileInt(kSection, "MultipleInstance", 0, kIni);
    if (multiple == 0) {
      // The running program comes forward and takes this start's files.
      std::string token;
      if (const char* t = std::getenv("XDG_ACTIVATION_TOKEN")) token = t;
      else if (const char* s = std::getenv("DESKTOP_STARTUP_ID")) token = s;
      CDdeServer::SendActivation(m_pLock->GetFolder(), token, m_files);
      m_nStartExit = 0;
      return FALSE;
    }
    m_pLock.reset();
  }
  // 2.-4. Profile, registry root, application name.
  SetIniFile(kIni, kSection);
  m_pszRegistryKey = "Tarvelin Music Software\\Tarvelin Fretmora";
  m_pszProfileName = "2.0";
  m_strOriginalAppName = m_pszAppName ? m_pszAppName : "";
  m_strAppName = kTitle;
  m_pszAppName = m_strAppName;
  // 5. The resource library, from the install's library folder only.
  m_hResourceLib = LoadLibrary("Tarvres");
  if (m_hResourceLib) AfxSetResourceHandle(m_hResourceLib);
  // 6. The filter-graph layer; without it the start goes on after a notice.
  CheckDirectShow();
  // 7. Preferences and the engine.
  int open = OpenEngine();
  if (!OpenResultContinues(open)) {
    // Whatever the failed open left is closed again (never another program's engine).
    if (open != SEQOPEN_ALREADY_OPEN) SeqClose();
    m_bEngineOpen = false;
    m_nStartExit = 1;
    return FALSE;
  }
  // 8.-11. Language, screen fonts, notation font, palette.
  ReadLanguage();
  if (m_bJapanese) CreateScreenFonts(9, 128, 400);
  else CreateScreenFonts(8, 0, 600);
  InstallNotationFont();
  CreateHalftonePalette();
  CPanel::SetAppPalette(&g_palHalftone);
  // 12. The splash, when no file was named.
  if (m_bSplash && m_files.empty()) ShowSplash(2000);
  // 13.-14. Plug-in managers and view factories.
  if (!CShellHooks::Get().initPlugInManagers() || !CShellHooks::Get().initViewFactories()) {
    HideSplash(TRUE);
    CloseEngine();
    m_nStartExit = 1;
    return FALSE;
  }
  // The three event filters, every kind included and every range open.
  AllocEventFilters(-1, 1);
  return TRUE;
}

std::string CTarvelinApp::InstalledDriverPath() { return GetLibraryFolder() + "/" + LibraryFileName("Sonadrive"); }

std::string CTarvelinApp::ChooseAudioDriver() {
  char buf[MAX_PATH * 2];
  GetPrivateProfileString(kSection, "AudExtDLL", "", buf, sizeof buf, kIni);
  std::string path = buf;
  CRegKey machine("", TRUE, REGHIVE_LOCAL_MACHINE);
  if (machine.GetDword("Migrated to DirectShow", 0) == 0) {
    if (lstrcmpi(FileNamePart(path).c_str(), "Sonawave.DLL") == 0) path.clear();
    machine.SetDword("Migrated to DirectShow", 1);
  }
  // Only the install's own driver is handed to the engine: a library named
  // anywhere else (or by a name that merely contains the driver's) is
  // replaced, and the profile follows.
  std::string own = InstalledDriverPath();
  if (path != own && !SameFile(path, own)) {
    path = own;
    WritePrivateProfileString(kSection, "AudExtDLL", path.c_str(), kIni);
  }
  return path;
}

UINT CTarvelinApp::OpenResultMessage(int result) {
  switch (result) {
    case SEQOPEN_OK: return 0;
    case SEQOPEN_ALREADY_OPEN: return IDS_SEQ_ALREADY_OPEN;
    case SEQOPEN_NO_AUDIO_LIBRARY: return IDS_SEQ_NO_AUDIO_DLL;
    case SEQOPEN_BAD_AUDIO_LIBRARY: return IDS_SEQ_BAD_AUDIO_DLL;
    case SEQOPEN_AUDIO_NO_MEMORY: return IDS_SEQ_AUDIO_NO_MEMORY;
    case SEQOPEN_AUDIO_HARDWARE: return IDS_SEQ_AUDIO_HARDWARE;
    default: return IDS_SEQ_UNKNOWN_ERROR;
  }
}

BOOL CTarvelinApp::OpenResultContinues(int result) { return result >= SEQOPEN_OK && result <= SEQOPEN_AUDIO_HARDWARE && result != SEQOPEN_ALREADY_OPEN; }

BOOL CTarvelinApp::s_bEngineWithoutPlayThread = FALSE;
std::string CTarvelinApp::s_strDriverForTest;

int CTarvelinApp::OpenEngine() {
  CRegKey machine("", TRUE, REGHIVE_LOCAL_MACHINE);
  if (machine.GetDword("Migrated Existing Preferences", 0) == 0) {
    // The bindings were read before the import: they follow what it brought,
    // and an earlier installation's BINDINGS.INI is imported.
    MigrationHooks hooks;
    hooks.reloadBindings = [this] {
      if (m_pKeyBindings) m_pKeyBindings->Load();
    };
    hooks.importBindings = [this](const std::string& path) {
      if (m_pKeyBindings) m_pKeyBindings->ImportIniBindings(path.c_str());
    };
    MigrateExistingPreferences(hooks);
    machine.SetDword("Migrated Existing Preferences", 1);
  }
  if (machine.GetDword("Migrated 6.x Presets", 0) == 0) {
    MigrateOldPresets(OldPresetCommands());
    machine.SetDword("Migrated 6.x Presets", 1);
  }
  std::string driver = s_strDriverForTest;
  if (driver.empty()) driver = ChooseAudioDriver();
  int result = SeqOpen(driver.c_str(), 16, s_bEngineWithoutPlayThread);
  if (UINT msg = OpenResultMessage(result)) MessageBoxId(msg, 0);
  // What the open has to tell beyond its result: today a timer without
  // real-time priority, and what the user can do about it.
  if (OpenResultContinues(result)) {
    std::string report = SeqGetOpenReport();
    while (!report.empty() && report.back() == '\n') report.pop_back();
    if (!report.empty()) MessageBoxText(report.c_str(), 0);
  }
  m_bEngineOpen = result != SEQOPEN_ALREADY_OPEN && SeqIsOpen();
  // The engine spells note names through the base UI's pitch names; the
  // SoundFont manager pairs its device with an open output port.
  if (m_bEngineOpen) {
    SeqSetPitchNameProvider(&g_pitchStr);
    LoadSoundFontManager();
  }
  return result;
}

BOOL CTarvelinApp::CheckDirectShow(const GUID* mapper) {
  CoInitialize(nullptr);
  IFilterMapper2* fm = nullptr;
  HRESULT hr = CoCreateInstance(mapper ? *mapper : CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFilterMapper2, (void**)&fm);
  if (SUCCEEDED(hr) && fm) fm->Release();
  else AfxMessageBox(AfxLoadResString(IDS_NO_DIRECTSHOW).c_str(), MB_OK);
  return SUCCEEDED(hr) && fm;
}

void CTarvelinApp::CloseEngine() {
  m_exitSteps.push_back("CloseEngine");
  if (!m_bEngineOpen) return;
  UnloadSoundFontManager();
  SeqSetPlaySong(nullptr);
  SeqSetPitchNameProvider(nullptr);
  SeqClose();
  m_bEngineOpen = false;
}

int CTarvelinApp::LanguageFromName(LPCSTR name) const {
  static const char* const names[] = {"English", "Japanese", "German", "French", "Spanish", "Portuguese", "Italian"};
  for (int i = 0; i < 7; ++i)
    if (name && lstrcmpi(name, names[i]) == 0) return i;
  return 0;
}

void CTarvelinApp::ReadLanguage() {
  CRegKey machine("", FALSE, REGHIVE_LOCAL_MACHINE);
  CString name;
  machine.GetStringCS("Language", "English", name);
  m_nLanguage = machine.IsOpen() ? LanguageFromName(name) : 0;
  m_bJapanese = m_nLanguage == 1;
  m_nCharSet = m_bJapanese ? 128 : 0;
  m_bAutoNotice = m_bJapanese;
}

void CTarvelinApp::InstallNotationFont() {
  // The notation font ships with the shipped data and is handed to the
  // drawing layer, which draws "VnxNote" from it and from nothing else.
  // Without it the program goes on; the staff views then cannot open.
  std::string font = FmFindDataFile("VNXNOTE.TTR");
  struct stat st {};
  if (font.empty() || stat(font.c_str(), &st) != 0 || !AfxSetNotationFontFile(font.c_str())) {
    MessageBoxId(IDS_NOTATION_FONT_CREATE, 0);
    return;
  }
  m_nNotationFontId = 0;
}

void CTarvelinApp::RemoveNotationFont() {
  m_exitSteps.push_back("RemoveNotationFont");
  if (m_nNotationFontId >= 0) AfxSetNotationFontFile(nullptr);
  m_nNotationFontId = -1;
}

void CTarvelinApp::LoadOptions() {
  CRegKey user("", FALSE, REGHIVE_CURRENT_USER);
  m_bNoCachePatches = GetIniInt("CachePatches", 1) == 0;
  m_nAutoSaveMinutes = (int)user.GetDword("AutoSaveMinutes", (DWORD)m_nAutoSaveMinutes);
  m_nAutoSaveChanges = (int)user.GetDword("AutoSaveChanges", (DWORD)m_nAutoSaveChanges);
  m_bWinEat1stClick = user.GetDword("WinEat1stClick", 1) != 0;
  m_bAskSysxAutoSend = user.GetDword("AskSysxAutoSend", 1) != 0;
  m_bAllowUnArmedRecord = user.GetDword("AllowUnArmedRecord", 0) != 0;
  m_nBaseOctave = (int)user.GetDword("BaseOctave", m_bJapanese ? (DWORD)-1 : 0);
  m_bRpnMsbLsb = GetIniInt("RPN_MSB_LSB", m_bJapanese ? 1 : 0) != 0;
  m_bGradientBackgrounds = user.GetDword("GradientBackgrounds", 1) != 0;
  m_nAuditionDuration = (int)user.GetDword("AuditionDuration", (DWORD)m_nAuditionDuration);
  // The commands' auditions play for this long.
  CCommand::SetAuditionDuration(m_nAuditionDuration);
  m_bDisplayTimeMBT = user.GetDword("DisplayTimeMBT", 1) != 0;
  m_nInputKindMask = (int)user.GetDword("RxEventMask", (DWORD)m_nInputKindMask);
  CWindowLayoutsDlg::LoadOptions();
}

int CTarvelinApp::ChooseSynth(const std::vector<SynthCandidate>& devices, int* fallback) {
  int choice = -1, fb = -1;
  for (int i = 0; i < (int)devices.size(); ++i) {
    if (!devices[(size_t)i].bFMSynth) continue;
    int rank = devices[(size_t)i].nRank;
    if (choice < 0 || rank > devices[(size_t)choice].nRank) {
      choice = i;   // the previous choice is not demoted to the fallback
    } else if (fb < 0 || rank > devices[(size_t)fb].nRank) {
      fb = i;
    }
  }
  if (choice < 0) {
    for (int i = 0; i < (int)devices.size() && choice < 0; ++i)
      if (devices[(size_t)i].bSWSynth) choice = i;
  }
  if (fallback) *fallback = fb;
  return choice;
}

void CTarvelinApp::AutoConfigureMidiDevices() {
  LPCSTR ini = SeqGetIniFile();
  struct stat st {};
  bool exists = stat(SeqGetSettingsPath(), &st) == 0;
  if (exists && GetPrivateProfileInt("Options", "AutoConfigureMidi", 0, ini) == 0) return;
  WritePrivateProfileString("Options", "AutoConfigureMidi", "0", ini);
  if (SeqGetFoundMidiOutCount() > 0 || SeqGetFoundMidiInCount() > 0) return;
  if (CMidiInDevList* ins = SeqGetMidiInDevices()) {
    for (int i = 0; i < ins->GetCount(); ++i) SeqFindMidiInDevice(ins->GetAt(i)->GetName());
    SeqSaveMidiInDevices();
  }
  CMidiOutDevList* outs = SeqGetMidiOutDevices();
  if (!outs) return;
  std::vector<SynthCandidate> cands;
  for (int i = 0; i < outs->GetCount(); ++i) {
    CMidiOutDev* dev = outs->GetAt(i);
    MIDIOUTCAPS caps{};
    bool sw = dev->GetDeviceId() != MIDI_MAPPER &&
              midiOutGetDevCaps(dev->GetDeviceId(), &caps, sizeof caps) == MMSYSERR_NOERROR &&
              caps.wTechnology == MOD_SWSYNTH;
    cands.push_back({dev->m_bFMSynth != FALSE, dev->m_nFMVoicesAndNotes, sw});
  }
  int fallback = -1;
  int choice = ChooseSynth(cands, &fallback);
  if (choice < 0) return;
  if (!SeqFindMidiOutDevice(outs->GetAt(choice)->GetName())) {
    // The software synthesiser does not open without a SoundFont: the user
    // is told once, with the remedy, and the start-up offers the ports.
    if (cands[(size_t)choice].bSWSynth) {
      std::string why = FmSynthLastError();
      CString text;
      text.Format("The software synthesizer \"%s\" could not be opened%s%s.", outs->GetAt(choice)->GetName(),
                  why.empty() ? "" : ": ", why.c_str());
      MessageBoxText(text, 0);
    }
    if (fallback < 0 || !SeqFindMidiOutDevice(outs->GetAt(fallback)->GetName())) return;
  }
  SeqSaveMidiOutDevices();
}

BOOL CTarvelinApp::InitInstance() {
  // The instrument dialogs reach the program through its host object.
  SeqSetInstrumentChangeSink(&CInstrMgrHostApp::Get());
  LoadOptions();
  LoadScreenColors();
  LoadWindowLayoutOptions();
  // A song opens in its track view.
  SetSongFrameAndView(RUNTIME_CLASS(CTrackViewFrame), RUNTIME_CLASS(CTrackView));
  // `.set` files open as play lists wherever a file opens.
  RegisterPlayListTemplate();
  // Files open through the song template; a song is active when the active
  // view's document has one.
  CShellHooks& hooks = CShellHooks::Get();
  hooks.openDocumentFile = [this](LPCSTR path) { return OpenDocumentFile(path); };
  hooks.hasActiveSong = [] { return GetActiveSeq() != nullptr; };
  // KSL runs on the active song; the socket's text is marked remote.
  KslReadSettings();
  // Tools > Run KSL: null asks for the program with the Open dialog.
  CDocCommandHooks::Get().runKslFile = [](CTarvelinDoc* pDoc) { KslRunFile(pDoc, nullptr); };
  // The Metronome button opens Project Options on its page.
  CDocCommandHooks::Get().showProjectOptions = [](CTarvelinDoc* pDoc, int nPage) { ShowProjectOptions(pDoc, nPage); };
  // Mixdown Audio runs when the driver mixes in either kind.
  CDocCommandHooks::Get().mixdownSupported = [] {
    return CAudChannels::IsMixdownSupported() || CAudChannels::IsOfflineMixdownSupported();
  };
  InstallGotoSearch();
  InstallTrackClone();
  InstallSortTracks();
  InstallSoundFonts();
  InstallTrackSources();
  InstallViewDialogHooks();
  hooks.kslIsRunning = [] { return IsKslRunning() != 0; };
  hooks.kslRun = [](const std::string& text, char* reply64, bool bRemote) -> BOOL {
    ISongDocument* doc = ISongDocument::FromSeq(GetActiveSeq());
    if (!doc) return FALSE;
    // A program that raised an error has run, but it failed: its reply says so.
    if (!KslRunProgram(doc, text.c_str(), reply64, 64, nullptr, nullptr, bRemote)) return FALSE;
    return reply64 && std::strcmp(reply64, "#ERROR#") != 0;
  };
  m_hAccelViews = LoadAccelerators(nullptr, MAKEINTRESOURCE(IDR_VIEWACCEL));
  {
    CRegKey user("", FALSE, REGHIVE_CURRENT_USER);
    m_bToolTips = user.GetDword("ToolTips", 1) != 0;
  }
  auto* frame = new CMainFrame;
  m_pMainWnd = frame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    m_pMainWnd = nullptr;
    HideSplash(TRUE);
    return FALSE;
  }
  // A command's name (the undo texts, the history) is its item's text in
  // this window's menu.
  CCommand::SetMenuTextLookup(&CMainFrame::MenuTextOfCommand);
  // Long audio operations report to the main window's progress display.
  AudSetProgressAdvise(GetSingleAudAdvise());
  if (!SeqLoadInstrumentDefinitions()) MessageBoxId(IDS_NO_MASTER_INS, 0);
  AutoConfigureMidiDevices();
  m_pRecentFileList = std::make_unique<CRecentFileList>(kTarvelinRootKey, 8);
  m_pRecentFileList->ReadList();
  AfxSetRecentFileList(m_pRecentFileList.get());
  // Files named on the command line open through the song template.
  for (const std::string& f : m_files)
    if (!OpenDocumentFile(f.c_str())) {
      HideSplash(FALSE);
      return FALSE;
    }
  ApplyMainWindowPlacement();
  CMidiActivityMonitor::StartMidiActivityMonitor();
  if (m_pMainWnd) m_pMainWnd->UpdateWindow();
  HideSplash(FALSE);
  // What the quick-start buttons ask of the main window.
  frame->OnMessage(WM_QS_OPENDOCUMENTPATH, [this](WPARAM, LPARAM l) -> LRESULT {
    if (l) OpenDocumentFile((LPCSTR)l);
    return 0;
  });
  frame->OnMessage(WM_COMMANDHELP, [this, frame](WPARAM, LPARAM l) -> LRESULT {
    CString help = m_pathHelp.GetFolder();
    WinHelp(frame->m_hWnd, (help + "/index.html").GetString(), HELP_CONTEXT, (DWORD_PTR)l);
    return TRUE;
  });
  if (m_bSplash && m_files.empty()) ShowStartupDialogs();
  return TRUE;
}

void CTarvelinApp::ShowStartupDialogs() {
  {
    CTipDlg tip(m_pMainWnd);
    if (tip.m_bStartup) tip.DoModal();
  }
  OfferMidiPortSetup(m_pMainWnd);
  CRegKey user("", FALSE, REGHIVE_CURRENT_USER);
  if (user.GetDword("ShowQuickStart", 1) == 0) return;
  ShowQuickStart();
}

void CTarvelinApp::ShowQuickStart() {
  // The settings root is made when it does not exist yet, so the choice is kept.
  CRegKey user("", TRUE, REGHIVE_CURRENT_USER);
  // Its new-project button runs New Project; its check box is the start-up choice.
  CQuickStartDlg quick(ID_FILE_NEWPROJECT, kGettingStartedHelp, m_pMainWnd);
  quick.m_bShowAtStartup = user.GetDword("ShowQuickStart", 1) != 0;
  quick.DoModal();
  user.SetDword("ShowQuickStart", quick.m_bShowAtStartup ? 1 : 0);
}

void CTarvelinApp::ApplyMainWindowPlacement() {
  if (!m_pMainWnd) return;
  CRegKey user("", FALSE, REGHIVE_CURRENT_USER);
  WINDOWPLACEMENT wp{};
  if (user.GetBinary("Main Window", &wp, sizeof wp) == sizeof wp && wp.length == sizeof wp &&
      SetWindowPlacement(m_pMainWnd->m_hWnd, &wp))
    return;
  m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
}

// ---- the run loop

int CTarvelinApp::Run() {
  if (m_pLock) {
    m_pDde = std::make_unique<CDdeServer>();
    BOOL system = GetIniInt("EnableSystemTopic", 0) != 0;
    if (!m_pDde->Start(m_pLock->GetFolder(), system)) m_pDde.reset();
  }
  int code = CWinApp::Run();
  return code;
}

BOOL CTarvelinApp::PreTranslateMessage(MSG* msg) {
  CMainFrame* main = GetMainFrame();
  // 1. The program cannot be closed while it plays.
  if (m_bPlaying && msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_CLOSE && main &&
      msg->hwnd == main->m_hWnd)
    return TRUE;
  // 2. Messages of other threads for objects of this one.
  if (!msg->hwnd && CThreadMsg::Dispatch(msg)) return TRUE;
  if (msg->message == WM_KEYDOWN) {
    CShellHooks& hooks = CShellHooks::Get();
    if (hooks.keyBindingsApply() && hooks.offerKeyToBindings(msg)) return TRUE;
    bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    if (ctrl && !shift && msg->wParam == 'K' && main) {
      main->PostMessage(WM_COMMAND, ID_TOOLS_CLAVORA, 0);
      return TRUE;
    }
    if (ctrl && !shift && msg->wParam == 'U' && main && !m_bNoCachePatches && hooks.hasActiveSong()) {
      bool caches = false;
      for (int p = 0; p < SeqGetMidiOutPortCount() && !caches; ++p) caches = SeqMidiOutPortCachesPatches(p);
      if (caches) {
        main->PostMessage(WM_COMMAND, ID_UPDATE_PATCH_CACHE, 0);
        return TRUE;
      }
    }
  }
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  // 5. The views' accelerators, while the focus is in the active child's
  // view that does not want its own keys.
  if (main && m_hAccelViews) {
    CMDIChildWnd* child = main->MDIGetActive();
    CWnd* focus = CWnd::GetFocus();
    if (child && focus && (focus == child || child->IsChild(focus)) &&
        TranslateAccelerator(main->m_hWnd, m_hAccelViews, msg))
      return TRUE;
  }
  return FALSE;
}

BOOL CTarvelinApp::OnIdle(LONG count) {
  BOOL more = CWinApp::OnIdle(count);
  // A compaction's new file reaching the disk is looked for at the idle pace.
  if (CompactAudioIdle(m_bPlaying)) more = TRUE;
  if (count >= 0) {
    CShellHooks& hooks = CShellHooks::Get();
    long now = hooks.getNow(m_bPlaying != FALSE);
    if (now >= 0 && now != m_nLastNow) {
      m_nLastNow = now;
      hooks.sendNow(now, true);
    }
    if (m_bPlaying) {
      long active = hooks.getNow(false);
      if (active >= 0 && active != now && active != m_nLastActiveNow) {
        m_nLastActiveNow = active;
        hooks.sendNow(active, false);
      }
      OnTransportPoll();
    }
  }
  return more || m_bPlaying;
}

BOOL CTarvelinApp::IsIdleMessage(MSG* msg) {
  if (msg->message == WM_MOUSEMOVE || msg->message == 0x00A0 /* WM_NCMOUSEMOVE */) return FALSE;
  if (msg->message == WM_TIMER) {
    DWORD now = GetTickCount();
    if ((DWORD)(now - m_dwLastTimerIdle) < 500) return FALSE;
    m_dwLastTimerIdle = now;
    return TRUE;
  }
  return CBaseApp::IsIdleMessage(msg);
}

void CTarvelinApp::OnTransportPoll() {
  if (m_bPlaying) CShellHooks::Get().transportPoll();
}

BOOL CTarvelinApp::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  return CBaseApp::OnCmdMsg(id, code, extra, handlerInfo);
}

void CTarvelinApp::OnFileNewProject() {
  CFileNewDlg dlg(m_pMainWnd);
  if (dlg.DoModal() != IDOK) return;
  const CString& choice = dlg.m_strResult;
  if (choice == GetCachedResString(nullptr, IDS_NEW_KSL_SCRIPT)) {
    GetKslDocTemplate()->OpenDocumentFile(nullptr);
    return;
  }
  if (choice == GetCachedResString(nullptr, IDS_NEW_PLAY_LIST)) {
    if (CPlayListDocTemplate* lists = GetPlayListTemplate()) lists->OpenDocumentFile(nullptr);
    return;
  }
  if (choice == GetCachedResString(nullptr, IDS_NEW_PANEL)) {
    if (auto* song = dynamic_cast<CTarvelinDoc*>(::GetActiveDocument())) OpenViewOfKind(song, ID_VIEW_PANEL);
    else MessageBoxId(IDS_NEW_PANEL_NEEDS_SONG, 0);
    return;
  }
  CString name = choice.IsEmpty() ? CString(GetCachedResString(nullptr, IDS_KSL_NORMAL_TEMPLATE)) : choice;
  MacroRecordf("(FileNew \"%s\")", (LPCSTR)name);
  char path[MAX_PATH];
  // A path too long for the folder is refused, never cut.
  if (!::MakePath(path, MAX_PATH, m_pathTemplates.GetFolder(), name, nullptr)) return;
  CString tpl = path;
  LPCSTR ext = GetCachedResString(nullptr, IDS_EXT_TPL);
  EnsureExtension(tpl, ext, TRUE);
  // The list names templates whatever the case of their file names
  // ("NORMAL.TPL"): the file is the one of that name in any case.
  std::string chosen = tpl.GetString();
  chosen = chosen.substr(chosen.find_last_of('/') + 1);
  for (const std::string& file : CUserPath::FilesOf(m_pathTemplates.GetFolder(), ext))
    if (CString(file.c_str()).CompareNoCase(chosen.c_str()) == 0 &&
        ::MakePath(path, MAX_PATH, m_pathTemplates.GetFolder(), file.c_str(), nullptr))
      tpl = path;
  if (auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr))) doc->LoadTemplate(tpl);
}

BOOL CTarvelinApp::OpenDocumentFile(LPCSTR path) {
  if (!path) return FALSE;
  switch (FileOpenKindOf(path)) {
    case CFileOpenDlg::kPanels: return OpenPanelFile(path);
    case CFileOpenDlg::kKsl: return GetKslDocTemplate()->OpenDocumentFile(path) != nullptr;
    default: return SongOpened(GetDocTemplate()->OpenDocumentFile(path));   // play lists go to their template
  }
}

void CTarvelinApp::OnFileOpen() {
  std::string path;
  if (!AskFileOpenPath(nullptr, path)) return;
  const int kind = FileOpenKindOf(path);
  if (CUserPath* folder = CFileOpenDlg::FolderOf(kind)) folder->SetCurrent(path.c_str());
  if (kind == CFileOpenDlg::kProjects) MacroRecordf("(FileOpen \"%s\")", path.c_str());
  SetLastOpenedPath("");
  OpenDocumentFile(path.c_str());
}

BOOL CTarvelinApp::OpenPanelFile(LPCSTR path) {
  auto* song = dynamic_cast<CTarvelinDoc*>(::GetActiveDocument());
  if (!song) {
    MessageBoxId(IDS_OPEN_PANEL_NEEDS_SONG, 0);
    return FALSE;
  }
  std::string title = FileNamePart(path);
  title.resize(title.size() - ExtensionOf(title).size());
  SetLastOpenedPath(title.c_str());
  // The panel joins the song's views: none of them closes.
  return LoadLayoutFileForDoc(song, path, TRUE);
}

void CTarvelinApp::TransportPlay() {
  if (!GetMainFrame()) return;
  if (m_bPlaying) CShellHooks::Get().transportStop(TRUE);
  else CShellHooks::Get().transportPlay();
}

void CTarvelinApp::TransportStop() {
  if (GetMainFrame()) CShellHooks::Get().transportStop(TRUE);
}

void CTarvelinApp::TransportStopOther() {
  if (GetMainFrame()) CShellHooks::Get().transportStop(FALSE);
}

void CTarvelinApp::OnTerminateRequest() {
  if (m_bPlaying) TransportStopOther();
  if (m_pMainWnd) m_pMainWnd->PostMessage(WM_CLOSE);
  else PostQuitMessage(0);
}

void CTarvelinApp::Activate(const std::string& token) {
  QWidget* w = m_pMainWnd ? m_pMainWnd->AfxGetWidget() : nullptr;
  if (!w) return;
  // The desktop's activation token lets the window take the focus.
  if (!token.empty()) qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
  if (w->isMinimized()) w->showNormal();
  w->raise();
  w->activateWindow();
}

// ---- messages

void CTarvelinApp::MessageBoxText(LPCSTR text, UINT helpId) {
  SetSplashTopMost(FALSE);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, helpId);
  SetSplashTopMost(TRUE);
}

void CTarvelinApp::MessageBoxId(UINT stringId, UINT helpId) {
  MessageBoxText(AfxLoadResString(stringId).c_str(), helpId ? helpId : 105);
}

// ---- shut-down

int CTarvelinApp::ExitInstance() {
  m_exitSteps.clear();
  CMidiActivityMonitor::StopMidiActivityMonitor();
  SeqSetInstrumentChangeSink(nullptr);
  m_exitSteps.push_back("ClearClipboardSong");
  // The clipboard's song goes while the audio engine it was made with is open.
  g_ClipboardSeq.Clear();
  if (m_pDde) {
    m_pDde->Stop();
    m_pDde.reset();
  }
  CloseEngine();
  CCommand::SetMenuTextLookup(nullptr);
  m_exitSteps.push_back("FreeScreenColors");
  FreeScreenPens();
  m_exitSteps.push_back("ClearPanelPalette");
  CPanel::SetAppPalette(nullptr);
  RemoveNotationFont();
  m_exitSteps.push_back("ShutdownPlugIns");
  m_exitSteps.push_back("CloseViews");
  CShellHooks::Get().shutdownPlugInsAndViews();
  ExitAppViewFactories();
  DestroyPlayListTemplate();
  DestroyDocTemplate();
  SetSongFrameAndView(nullptr, nullptr);
  FreeEventFilters();
  m_exitSteps.push_back("FreeEventFilters");
  m_strOriginalAppName.Empty();
  if (m_hResourceLib) {
    AfxSetResourceHandle(nullptr);
    FreeLibrary(m_hResourceLib);
    m_hResourceLib = nullptr;
  }
  m_pLock.reset();
  m_exitSteps.push_back("ReleaseInstance");
  return CBaseApp::ExitInstance();
}

// ---- global operations

CMainFrame* GetMainFrame() {
  CWinApp* app = AfxGetApp();
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}
