/*
 * Starts the player, handles its menu commands, polls while an entry plays and closes the engine
 * at the end. Start goes through options, engine, instrument files, fonts and palette before it
 * creates the window, and opens a file from the command line last. The commands are lambdas
 * registered in the constructor, before any window exists, so they look up the frame, view and
 * player afresh at each call and accept that one may be null. OpenEngine and CloseEngine are
 * paired through m_bEngineOpen, and ExitInstance makes the last close.
 */
#include "CCarousetApp.h"

#include <algorithm>
#include <vector>

#include "CAboutDlg.h"
#include "CCarousetBoxes.h"
#include "VnxDraw.h"
#include "CCarousetDoc.h"
#include "CCarousetOptions.h"
#include "CCarousetView.h"
#include "CFileDialog.h"
#include "CInstrument.h"
#include "InstrumentFile.h"
#include "CMainFrame.h"
#include "CMediaFile.h"
#include "CRecentFileList.h"
#include "CSeq.h"
#include "SeqEngineOpen.h"
#include "SeqTransport.h"
#include "resource.h"
#include "win32/Win32Module.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Settings.h"

namespace {
constexpr const char* kIni = "TARVELIN.INI";
constexpr const char* kSection = "WinTarv";
// Timer 1 of the main frame: a message at least this often, for the polling.
constexpr UINT kFrameTimerMs = 300;
constexpr int kRecentFiles = 6;
constexpr const char* kRecentFilesKey = "Software\\Tarvelin Music Software\\Tarvelin Carouset\\8.0";

// Has no owner window because it is used during start-up, before m_pMainWnd is set.
void Exclaim(UINT id) {
  std::string caption = AfxLoadResString(IDS_CAROUSET_TITLE);
  std::string text = AfxLoadResString(id);
  MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

CCarousetApp::CCarousetApp() : CWinApp("Carouset") {
  OnCommandId(ID_FILE_NEW, [this] { OnFileNew(); });
  OnCommandId(ID_FILE_OPEN, [this] { OnFileOpen(); });
  // Sends WM_CLOSE rather than quitting directly, so that the menu command goes through the
  // frame's own close handling.
  OnCommandId(ID_APP_EXIT, [this] {
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
  });
  RegisterOptionCommands();
  // The recent play lists, newest first.
  OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + kRecentFiles - 1, [this](UINT id) {
    const int n = (int)(id - ID_FILE_MRU_FILE1);
    // The menu range covers six places, but the list may hold fewer, so a place past its count is
    // ignored.
    if (!m_pRecentFileList || !m_pTemplate || n >= m_pRecentFileList->GetCount()) return;
    const std::string path = (*m_pRecentFileList)[n];
    m_pTemplate->OpenDocumentFile(path.c_str());
  });
}

// The global pointer does not own the list, and the unique_ptr deletes it right after this body.
// The comparison leaves alone a list that someone else has set since.
CCarousetApp::~CCarousetApp() {
  if (AfxGetRecentFileList() == m_pRecentFileList.get()) AfxSetRecentFileList(nullptr);
}

void CCarousetApp::RegisterOptionCommands() {
  struct Toggle {
    UINT id;
    BOOL CCarousetOptions::*flag;
  };
  // Each row ties a command to a flag through a pointer to member, so one pair of handlers can
  // flip and check-mark them all. A new on/off option needs a row here, and a line in the handler
  // below if its change has to show at once.
  static const Toggle toggles[] = {
      {ID_ALWAYS_ON_TOP, &CCarousetOptions::m_bAlwaysOnTop},
      {ID_SHOW_FULL_PATH, &CCarousetOptions::m_bShowFullPath},
      {ID_LOOP_AT_END, &CCarousetOptions::m_bPlayLoop},
      {ID_RANDOMIZE_PLAY, &CCarousetOptions::m_bRandomizePlay},
  };
  for (const Toggle& t : toggles) {
    OnCommandId(t.id, [this, t] {
      CCarousetOptions& o = CarousetOptions();
      o.*t.flag = !(o.*t.flag);
      if (t.id == ID_ALWAYS_ON_TOP && GetMainFrame()) GetMainFrame()->SetTopmost(o.m_bAlwaysOnTop);
      if (t.id == ID_SHOW_FULL_PATH && GetMainFrame() && GetMainFrame()->GetPlaylistView())
        GetMainFrame()->GetPlaylistView()->GetList().Invalidate();
    });
    OnUpdateCommandUI(t.id, [t](CCmdUI* ui) { ui->SetCheck(CarousetOptions().*t.flag ? 1 : 0); });
  }
  OnCommandId(ID_APP_ABOUT, [this] { CAboutDlg(m_pMainWnd).DoModal(); });
  OnCommandId(ID_CONFIGURE_MIDI, [this] { RunMidiPortsBox(m_pMainWnd); });
  OnUpdateCommandUI(ID_CONFIGURE_MIDI, [this](CCmdUI* ui) {
    CMainFrame* f = GetMainFrame();
    CCarousetView* v = f ? f->GetPlaylistView() : nullptr;
    // Greyed out while an entry plays, since OK in the ports box opens and closes devices and
    // rebuilds the output ports.
    ui->Enable(!(v && v->GetCtrl() && v->GetCtrl()->IsPlaying()));
  });
  // The option and the open player's time format change together.
  auto timeFormat = [this](BOOL hmsf) {
    CCarousetOptions& o = CarousetOptions();
    if (o.m_bHmsfTarvDisplay == hmsf) return;
    o.m_bHmsfTarvDisplay = hmsf;
    CMainFrame* f = GetMainFrame();
    CCarousetView* v = f ? f->GetPlaylistView() : nullptr;
    if (v && v->GetCtrl() && v->GetCtrl()->GetPlayer()) v->GetCtrl()->GetPlayer()->m_bTimeFormat = hmsf;
  };
  OnCommandId(ID_TIME_HMSF, [timeFormat] { timeFormat(TRUE); });
  OnCommandId(ID_TIME_MBT, [timeFormat] { timeFormat(FALSE); });
  OnUpdateCommandUI(ID_TIME_HMSF, [](CCmdUI* ui) { ui->SetCheck(CarousetOptions().m_bHmsfTarvDisplay ? 1 : 0); });
  OnUpdateCommandUI(ID_TIME_MBT, [](CCmdUI* ui) { ui->SetCheck(CarousetOptions().m_bHmsfTarvDisplay ? 0 : 1); });
}

// Null until Start has set m_pMainWnd and again once OnMainFrameClosed has cleared it, so callers
// test the result.
CMainFrame* CCarousetApp::GetMainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

BOOL CCarousetApp::CheckAcmVersion() {
  // There is no audio compression manager to be too old: wave formats are
  // converted by the layer itself.
  m_steps.push_back("CheckAcmVersion");
  return TRUE;
}

std::string CCarousetApp::ChooseAudioDriver() {
  char buf[MAX_PATH];
  GetPrivateProfileString(kSection, "AudExtDLL", "", buf, sizeof buf, kIni);
  std::string path = buf;
  // A missing key and an empty one read alike, and both lead to the driver in the library folder.
  if (path.empty()) path = GetLibraryFolder() + "/" + LibraryFileName("Sonadrive");
  return path;
}

UINT CCarousetApp::OpenResultMessage(int result) {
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

// Tests the audio failures as a range, so their enumerators must stay next to each other, and a
// code added between them counts as one that continues. After such a failure the user sees a
// message and the player still starts.
BOOL CCarousetApp::OpenResultContinues(int result) {
  return result == SEQOPEN_OK || (result >= SEQOPEN_NO_AUDIO_LIBRARY && result <= SEQOPEN_AUDIO_HARDWARE);
}

BOOL CCarousetApp::OpenEngine() {
  m_steps.push_back("OpenEngine");
  const std::string driver = ChooseAudioDriver();
  const int result = SeqOpen(driver.c_str(), 0x7FFFFFFF, FALSE);
  if (UINT msg = OpenResultMessage(result)) Exclaim(msg);
  if (!OpenResultContinues(result)) return FALSE;
  // Set before the song is created, because CloseEngine does nothing while the flag is FALSE and
  // the failure path below needs it to close the engine again.
  m_bEngineOpen = TRUE;
  m_pSong = CSeq::Create();
  if (!m_pSong) {
    CloseEngine();
    Exclaim(IDS_SEQ_UNKNOWN_ERROR);
    return FALSE;
  }
  SeqSetPlaySong(m_pSong);
  return TRUE;
}

void CCarousetApp::ReadInstrumentFiles() {
  m_steps.push_back("ReadInstrumentFiles");
  // The user's own copies in the settings folder, else the shipped ones.
  if (!SeqReadInstrumentFile(FmFindDataFile("MASTER.INS").c_str())) Exclaim(IDS_NO_MASTER_INS);
  SeqReadInstrumentFile(FmFindDataFile("AUDIO.INS").c_str());
  // After the definitions, so that the names the map gives are found.
  SeqReadInstrumentMap(SeqGetInstrumentMapFile().c_str());
}

// May be called at any time: without an open engine it returns at once, as when ExitInstance
// follows a failed start. The song is taken from the engine before it is destroyed, so the engine
// is not left holding a deleted song.
void CCarousetApp::CloseEngine() {
  if (!m_bEngineOpen) return;
  SeqSetPlaySong(nullptr);
  if (m_pSong) CSeq::Destroy(m_pSong);
  m_pSong = nullptr;
  SeqClose();
  m_bEngineOpen = FALSE;
}

BOOL CCarousetApp::CreateListFonts() {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  // Eight points in pixels: at 96 dots per inch 8 * 96 / 72 is 10.67, which MulDiv rounds to 11.
  // The minus sign asks for the height of the characters instead of the whole cell.
  const int height = -MulDiv(8, dc.GetDeviceCaps(LOGPIXELSY), 72);
  const std::string face = AfxLoadResString(IDS_LIST_FONT_FACE);
  constexpr BYTE kSwissVariable = 0x22;
  auto make = [&](CFont& f, int weight, BYTE italic) {
    if (f.GetSafeHandle()) f.DeleteObject();
    return f.CreateFont(height, 0, 0, 0, weight, italic, 0, 0, 0, 0, 0, 0, kSwissVariable, face.c_str());
  };
  // Stops at the first font that fails, so the later ones may have no handle; users of the fonts
  // check GetSafeHandle first.
  const BOOL ok = make(m_fontNormal, 400, 0) && make(m_fontName, 600, 0) && make(m_fontEnd, 400, 1);
  if (m_fontNormal.GetSafeHandle()) {
    CFont* old = dc.SelectObject(&m_fontNormal);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The lower bounds keep both measures above zero whatever the font reports, since the list's
    // drawing is laid out in these units.
    m_nLineHeight = std::max(8, (int)(tm.tmHeight + tm.tmExternalLeading));
    m_nCharWidth = std::max(1, (int)tm.tmAveCharWidth);
    dc.SelectObject(old);
  }
  return ok;
}

BOOL CCarousetApp::BuildAppPalette() {
  // LOGPALETTE already contains one entry, so 255 more make 256. The zero fill matters, because
  // entries that are not put stay black.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY), 0);
  auto* lp = (LOGPALETTE*)block.data();
  lp->palVersion = 0x300;
  lp->palNumEntries = 256;
  // Counts the entries used and, in put, guards the end of the block. The calls below fill 7 + 32
  // + 31 + 15 + 90 = 175 entries, which leaves 81 black.
  int n = 0;
  auto put = [&](COLORREF c) {
    if (n < 256) lp->palPalEntry[n++] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
  };
  for (COLORREF c : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 128, 0), RGB(128, 0, 255), RGB(255, 0, 128),
                     RGB(128, 64, 0), RGB(128, 128, 0)})
    put(c);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE),
                 light = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF select = GetSysColor(COLOR_HIGHLIGHT);
  // A white highlight would make the ramp from white to the highlight a single colour, so yellow
  // takes its place.
  if (select == RGB(255, 255, 255)) select = RGB(255, 255, 0);
  for (int i = 0; i < 32; ++i) put(BlendColor(shadow, face, i, 32));
  for (int i = 1; i < 32; ++i) put(BlendColor(face, light, i, 32));
  for (int i = 1; i < 16; ++i) put(BlendColor(RGB(255, 255, 255), select, i, 16));
  // Twelve ramps with t = 32 i; each channel is 0, 255 or t ('0', 'f', 't').
  static const struct {
    const char* rgb;
    // Ramps made of 't' and '0' alone start at 1, because at 0 they would give black, which is
    // already among the fixed colours. The others start at 0 with a pure colour: "ftt" begins with
    // red.
    int from;
  } kRamps[12] = {{"t00", 1}, {"ftt", 0}, {"0t0", 1}, {"tft", 0}, {"00t", 1}, {"ttf", 0},
                  {"0tt", 1}, {"tff", 0}, {"t0t", 1}, {"ftf", 0}, {"tt0", 1}, {"fft", 0}};
  for (const auto& ramp : kRamps)
    for (int i = ramp.from; i < 8; ++i) {
      int c[3];
      // For "tff" and i = 3 this gives (96, 255, 255). The highest t is 32 * 7 = 224, so no ramp
      // repeats white.
      for (int k = 0; k < 3; ++k) c[k] = ramp.rgb[k] == '0' ? 0 : ramp.rgb[k] == 'f' ? 255 : 32 * i;
      put(RGB(c[0], c[1], c[2]));
    }
  if (m_palette.GetSafeHandle()) m_palette.DeleteObject();
  if (!m_palette.CreatePalette(lp)) return FALSE;
  // The old palette has just been deleted, so each rebuild has to pass on the new handle or the
  // drawing code would keep a dead one.
  SetGradientPalette((HPALETTE)m_palette.GetSafeHandle());
  return TRUE;
}

BOOL CCarousetApp::InitInstance() { return Start({}); }

BOOL CCarousetApp::Start(const std::vector<std::string>& args) {
  m_pszRegistryKey = "Tarvelin Music Software\\Tarvelin Carouset";
  m_pszProfileName = "8.0";
  // The class library's profile: the six recent play lists.
  m_pRecentFileList = std::make_unique<CRecentFileList>(kRecentFilesKey, kRecentFiles);
  m_pRecentFileList->ReadList();
  AfxSetRecentFileList(m_pRecentFileList.get());
  CarousetOptions().ReadOptions();
  m_steps.push_back("ReadOptions");
  if (!CheckAcmVersion()) return FALSE;
  if (!OpenEngine()) return FALSE;
  ReadInstrumentFiles();
  CreateListFonts();  // a failure leaves the default font
  BuildAppPalette();
  m_pTemplate = std::make_unique<CSingleDocTemplate>(IDR_MAINFRAME, RUNTIME_CLASS(CCarousetDoc),
                                                     RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CCarousetView));
  // Has to be set before the first OpenDocumentFile, which creates the frame. The stored window
  // rectangle is applied only after LoadFrame, because the window does not exist earlier.
  CDocTemplate::SetFrameLoader([](CWnd* pFrame, UINT id, CCreateContext* ctx) {
    auto* frame = dynamic_cast<CMainFrame*>(pFrame);
    if (!frame) return FALSE;
    if (!frame->LoadFrame(id, WS_OVERLAPPEDWINDOW, nullptr, ctx)) return FALSE;
    CRect r = CMainFrame::ReadWindowRect();
    frame->MoveWindow(&r);
    AfxApplyMinMaxInfo(frame->m_hWnd);
    // Topmost before it is first shown, so it never appears below others.
    frame->SetTopmost(CarousetOptions().m_bAlwaysOnTop);
    return TRUE;
  });
  // A file on the command line opens into a window that is already shown.
  std::string file;
  // Arguments that start with '-' are skipped and the last remaining one wins: "a.ply b.ply -x"
  // opens b.ply.
  for (const std::string& a : args)
    if (!a.empty() && a[0] != '-') file = a;
  // A null path asks for an empty document, and this first call also brings the window into being,
  // so GetOnlyFrame comes after it.
  if (!m_pTemplate->OpenDocumentFile(nullptr)) return FALSE;
  m_pMainWnd = m_pTemplate->GetOnlyFrame();
  m_steps.push_back("Shown");
  if (CMainFrame* frame = GetMainFrame()) {
    DragAcceptFiles(frame->m_hWnd, TRUE);
    frame->SetTimer(1, kFrameTimerMs);
    frame->SetStatusText(nullptr);
  }
  if (!file.empty()) {
    m_steps.push_back("OpenFile");
    // A file that does not open makes Start return FALSE, although the window is already up by
    // then.
    if (!m_pTemplate->OpenDocumentFile(file.c_str())) return FALSE;
  }
  return TRUE;
}

void CCarousetApp::PollWhilePlaying() {
  CMainFrame* f = GetMainFrame();
  CCarousetView* v = f ? f->GetPlaylistView() : nullptr;
  if (!v || !v->GetCtrl() || !v->GetCtrl()->IsPlaying()) return;
  // The poll timer's work: an entry that ended moves the list on at once.
  f->SendMessage(WM_TIMER, kTimerPoll);
}

BOOL CCarousetApp::IsIdleMessage(MSG* msg) {
  // Otherwise each poll tick would lead to OnIdle, which polls again for the same moment.
  if (msg->message == WM_TIMER && msg->wParam == kTimerPoll) return FALSE;
  return CWinApp::IsIdleMessage(msg);
}

BOOL CCarousetApp::OnIdle(LONG count) {
  PollWhilePlaying();
  return CWinApp::OnIdle(count);
}

void CCarousetApp::OnMainFrameClosed() {
  // Cleared first, so that code running while the documents close gets null from GetMainFrame and
  // not a frame on its way out.
  m_pMainWnd = nullptr;
  if (m_pTemplate) m_pTemplate->CloseAllDocuments(TRUE);
  Quit(0);
}

int CCarousetApp::ExitInstance() {
  CloseEngine();
  return CWinApp::ExitInstance();
}

void CCarousetApp::OnFileNew() {
  if (m_pTemplate) m_pTemplate->OpenDocumentFile(nullptr);
}

void CCarousetApp::OnFileOpen() {
  if (!m_pTemplate) return;
  CFileDialog dlg(TRUE, "ply", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "CRZ Files (*.ply)|*.ply||", m_pMainWnd);
  if (dlg.DoModal() != IDOK) return;
  m_pTemplate->OpenDocumentFile(dlg.GetPathName().c_str());
}
