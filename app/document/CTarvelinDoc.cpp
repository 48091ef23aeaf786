/*
 * Holds a song together with its undo list and selection, and moves it between disk, views and the
 * playing engine. Loading and saving pass through Serialize, which reports failures as exceptions
 * that ReportSaveLoadException turns into messages. Edits are announced through NotifyViews, which
 * updates the selection before the views and marks the song modified unless the hint is one that
 * leaves it clean. DeleteContents replaces the song object itself, so pointers to the old song do
 * not outlast it. File statistics travel inside the song as a named bag.
 */
#include "CTarvelinDoc.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

#include "AfxMsgBox.h"
#include "CAudDataCompactor.h"
#include "CDocCommandHooks.h"
#include "AfxRes.h"
#include "AudError.h"
#include "AudLibrary.h"
#include "CDialog.h"
#include "IAudAdvise.h"
#include "CBaseAppView.h"
#include "CClipboardSeq.h"
#include "CFileDialog.h"
#include "CMeterKeyMap.h"
#include "CPlaybackSuspend.h"
#include "MacroRecord.h"
#include "CDocCommandMap.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CSeqBag.h"
#include "CSeqFileException.h"
#include "CStream.h"
#include "CAppShell.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "DocHints.h"
#include "DocRes.h"
#include "IDocTransport.h"
#include "SeqEngine.h"
#include "SeqInput.h"
#include "SeqTransport.h"
#include "ISeqSongEngine.h"
#include "SongFile.h"
#include "TarvelinRes.h"
#include "ViewLayout.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Time.h"

IMPLEMENT_DYNCREATE(CTarvelinDoc, CDocument)

DWORD g_dwFileStatsTick = 0;

namespace {
constexpr const char kFileStats[] = "FILESTATS";

// The codes that leave the song as it was.
bool LeavesSongClean(int nHint) {
  return nHint == 12 || nHint == 13 || nHint == 21 || nHint == 23 || nHint == 24;
}

void ShowId(UINT id) { AfxMessageBox(AfxLoadResString(id).c_str(), MB_ICONEXCLAMATION); }

// Chunks too short for their own fields were passed over and the rest of the
// file was read: the song opens with what could be read, and the user hears
// once that part of the file could not be (the short read's message).
void WarnOfDamagedChunks(const SeqSongLoadReport& report) {
  if (!report.shortChunks.empty()) ShowId(IDS_SEQFILE_CANNOT_READ);
}
}  // namespace

CTarvelinDoc::CTarvelinDoc() : m_pSeq(CSeq::Create()), m_pSelectionHolder(new CSelectionHolder(this)) {
  m_pSelectionHolder->Reset(m_pSeq);
  CDocCommandMap::Install(this);
}

CTarvelinDoc::~CTarvelinDoc() {
  // The song's clips may read a compaction's file still going to the disk.
  CAudDataCompactor::Settle();
  DocTransport().DocumentClosing(this);
  // Undo and selection let go of the song before it is destroyed, and so does the engine if this
  // is its play song.
  m_undo.Clear();
  m_pSelectionHolder->Reset(nullptr);
  delete m_pSelectionHolder;
  if (SeqGetPlaySong() == m_pSeq) SeqSetPlaySong(nullptr);
  CSeq::Destroy(m_pSeq);
}

CTarvelinDoc* CTarvelinDoc::FromSeq(const CSeq* pSeq) {
  return dynamic_cast<CTarvelinDoc*>(ISongDocument::FromSeq(pSeq));
}

void CTarvelinDoc::NotifyAllDocs(int nHint, LPARAM lParam) {
  std::vector<CDocument*> docs = ::GetDocTemplate()->GetDocuments();
  for (CDocument* d : docs)
    if (auto* doc = dynamic_cast<CTarvelinDoc*>(d)) doc->NotifyViews(nullptr, nHint, lParam);
}

void CTarvelinDoc::NotifyViews(CView* pSender, int nHint, LPARAM lParam) {
  // Another round follows when the audio track limit has muted tracks: HINT_TRACK_SETTINGS with -1
  // then goes out without a sender, so that the view which made the change is told as well.
  for (;;) {
    if (nHint == HINT_TRACK_CONTENTS) {
      // -1 stands for every track. Clips are put in order before the selection and the views hear
      // of the change.
      if (lParam == -1) {
        for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); i++) m_pSeq->m_Tracks.GetValueAt(i)->SortClips();
      } else if (CTrack* t = m_pSeq->GetTrack((int)lParam)) {
        t->SortClips();
      }
    } else if (nHint == HINT_TIMEBASE && (lParam & 0xFFFF) == 0) {
      // A timebase hint whose low word is 0 gets the song's own timebase in both words: 120
      // becomes 0x00780078.
      lParam = (LPARAM)(DWORD)MAKELONG(m_pSeq->m_nTimebase, m_pSeq->m_nTimebase);
    }
    m_pSelectionHolder->OnDocHint(nHint, lParam);
    // With view notification off, the selection has still followed the change, but the modified
    // flag and the audio limit are left alone.
    if (!m_bNotifyViews) return;
    UpdateAllViews(pSender, nHint, reinterpret_cast<CObject*>(lParam));
    if (!LeavesSongClean(nHint)) SetModifiedFlag(TRUE);
    if (nHint != 6 && nHint != 7 && nHint != HINT_TRACK_CONTENTS) return;
    m_pSeq->EnforceAudioTrackLimit();
    if (!m_pSeq->m_bAudioLimitMuted) return;
    m_pSeq->m_bAudioLimitMuted = FALSE;
    pSender = nullptr;
    nHint = HINT_TRACK_SETTINGS;
    lParam = -1;
  }
}

CTrkEvtSelection* CTarvelinDoc::GetSelection() { return m_pSelectionHolder->GetSelection(); }

// Returns the previous number. A number with no track still becomes current, while the echo is
// left as it was.
int CTarvelinDoc::SetCurrentTrack(int nTrack) {
  int nOld = m_nCurrentTrack;
  if (nTrack == nOld) return nOld;
  m_nCurrentTrack = nTrack;
  if (m_pSeq->GetTrack(nTrack)) SetEchoTrack(nTrack);
  DocTransport().CurrentTrackChanged(this, nTrack);
  return nOld;
}

// Applies to the play song only. In automatic mode the echo takes on the track's port, channel,
// key and velocity offsets; the plug-in host value is set in any mode.
void CTarvelinDoc::SetEchoTrack(int nTrack) {
  CTrack* t = m_pSeq->GetTrack(nTrack);
  if (SeqGetPlaySong() != m_pSeq || !t) return;
  CMidiEcho& echo = m_pSeq->m_Echo;
  if (echo.m_nMode == CMidiEcho::ModeAuto) {
    echo.m_nPort = t->m_nPort;
    echo.m_nChannel = t->m_nChannel;
    echo.m_nKeyOffset = t->m_nKeyPlus;
    echo.m_nVelocityOffset = t->m_nVelPlus;
    echo.Apply();
  }
  SeqSetPlugInHostValue(nTrack);
}

CDocTemplate* CTarvelinDoc::GetDocTemplate() { return CDocument::GetDocTemplate(); }

void CTarvelinDoc::SetModifiedFlag(BOOL bModified) {
  m_bModified = bModified;
  // Each TRUE counts one more change, even when the document is already modified; FALSE starts
  // again at 0.
  m_nChangeCount = bModified ? m_nChangeCount + 1 : 0;
}

void CTarvelinDoc::DeleteContents() {
  CAudDataCompactor::Settle();
  // The song is replaced, never emptied in place: the new one takes over
  // the play song, the dictionary entry and the selection.
  m_undo.Clear();
  CSeq* pOld = m_pSeq;
  m_pSelectionHolder->Reset(nullptr);
  m_pSeq = CSeq::Create();
  // The engine is moved to the new song before the old one is destroyed, so it is not left holding
  // a dead pointer.
  if (SeqGetPlaySong() == pOld) SeqSetPlaySong(m_pSeq);
  CSeq::Destroy(pOld);
  delete m_pSelectionHolder;
  m_pSelectionHolder = new CSelectionHolder(this);
  m_pSelectionHolder->Reset(m_pSeq);
  CDocument::DeleteContents();
}

namespace {
enum class BundleLoad { Loaded, NotABundle, Cancelled, DiskFull };

// Reads the file as a song bundle into the song; *pnResult gets the song
// file's result once the bundle's song was reached. A failure of the audio
// engine says whether the user cancelled or the disk filled up.
BundleLoad LoadBundle(CSeq* pSeq, const std::string& path, int* pnResult) {
  if (!path.empty() && LoadSongBundle(pSeq, path.c_str(), pnResult)) return BundleLoad::Loaded;
  UINT code = 0;
  AudStatus status = AudGetLastError(&code, nullptr);
  // An abort or a failed write is told apart here because Serialize ends the load on either;
  // another failure is taken to mean that the file is no bundle.
  if (status == AUDSTAT_ABORT) return BundleLoad::Cancelled;
  if (status == AUDSTAT_ENGINE && code == (AUDERR_WRITE & 0xFFFF)) return BundleLoad::DiskFull;
  return BundleLoad::NotABundle;
}
}  // namespace

void CTarvelinDoc::Serialize(CArchive& ar) {
  CFile* pFile = ar.GetFile();
  if (ar.IsStoring()) {
    // Save writes to the file directly, so what the archive still buffers has to go out first.
    ar.Flush();
    int nResult = m_pSeq->Save(*pFile);
    if (nResult != SEQFILE_SUCCESS) throw CSeqFileException(nResult);
    return;
  }
  // The destructor clears the flag on each way out, including the exceptions thrown below.
  struct Loading {
    BOOL& flag;
    explicit Loading(BOOL& f) : flag(f) { flag = TRUE; }
    ~Loading() { flag = FALSE; }
  } loading(m_bLoading);
  const std::string& path = pFile->GetFilePath();
  SeqSongLoadReport report;
  int nResult = m_pSeq->Load(*pFile, path.empty() ? nullptr : path.c_str(), &report);
  // A file of no song format may be a bundle; a second time round it is no
  // song at all.
  for (int pass = 0; nResult == SEQFILE_UNKNOWN_FORMAT; ++pass) {
    // LoadBundle may have replaced nResult, in which case the loop ends and the switch below
    // judges the new result. If the format is still unknown, the second pass ends here.
    if (pass > 0) throw CSeqFileException(SEQFILE_UNKNOWN_FORMAT);
    pFile->SeekToBegin();
    switch (LoadBundle(m_pSeq, path, &nResult)) {
      case BundleLoad::Loaded:
        // The song is no longer the file it came from (its audio now lives
        // in the audio folder): a save is due.
        m_bModifiedByLoad = TRUE;
        return;
      case BundleLoad::Cancelled: throw CUserException();
      case BundleLoad::DiskFull: throw CFileException(CFileException::diskFull);
      case BundleLoad::NotABundle: break;
    }
  }
  // Apart from success, the results named here mean that the song was read with some loss: the
  // user is told and loading goes on. The default case abandons it.
  switch (nResult) {
    case SEQFILE_SUCCESS: break;
    case SEQFILE_MISSING_AUDIO: ShowId(IDS_WARN_MISSING_AUDIO); break;
    case SEQFILE_REPEATS_TRUNCATED: ShowId(IDS_WARN_REPEATS); break;
    case SEQFILE_EFFECTS_LOST: ShowId(IDS_WARN_EFFECTS); break;
    case SEQFILE_MONO_FX_REPLACED: ShowId(IDS_WARN_MONO_FX); break;
    case SEQFILE_MISSING_VIDEO: ShowId(IDS_WARN_MISSING_VIDEO); break;
    default: throw CSeqFileException(nResult);
  }
  WarnOfDamagedChunks(report);
  // Plug-ins that are not installed keep their places and settings; the
  // user hears once which they are.
  if (!report.missingPlugIns.empty()) {
    std::string names;
    for (const std::string& n : report.missingPlugIns) names += (names.empty() ? "" : ", ") + n;
    std::string text = AfxLoadResString(IDS_WARN_MISSING_PLUGINS);
    // Missing plug-ins A and B read "A, B" in place of %1; a text without the marker is shown as
    // it stands.
    size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, names);
    AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
  }
}

BOOL CTarvelinDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  InitSongOwner();
  TellProjectCreated();
  return TRUE;
}

void CTarvelinDoc::TellProjectCreated() {
  if (IAudProjectAdvise* advise = AudGetProjectAdvise()) advise->OnProjectCreated();
}

void CTarvelinDoc::InitSongOwner() {
  if (m_pSeq->m_strAuthor.empty()) {
    CRegKey machine("", FALSE, REGHIVE_LOCAL_MACHINE);
    machine.GetStringCS("User Name", "", m_pSeq->m_strAuthor);
  }
  CAppShell* app = CAppShell::Get();
  if (!app || !app->m_bAutoNotice || !m_pSeq->m_strCopyright.empty() || m_pSeq->m_strAuthor.empty()) return;
  // 1998 stays only if the clock cannot be read or converted.
  int year = 1998;
  time_t now = time(nullptr);
  struct tm local {};
  if (now != (time_t)-1 && localtime_r(&now, &local)) year = local.tm_year + 1900;
  char notice[256];
  snprintf(notice, sizeof notice, AfxLoadResString(IDS_AUTO_NOTICE).c_str(), year);
  m_pSeq->m_strCopyright = std::string(notice) + m_pSeq->m_strAuthor;
}

void CTarvelinDoc::ShowFileStats() {
  FILESTATS stats;
  if (!GetFileStats(&stats)) {
    MessageBeep(MB_OK);
    return;
  }
  time_t created = (time_t)stats.nCreated;
  char when[64] = "";
  if (!ctime_r(&created, when)) when[0] = 0;
  unsigned long events = 0;
  for (int i = 0; i < m_pSeq->m_Tracks.GetCount(); ++i) events += (unsigned long)m_pSeq->m_Tracks.GetValueAt(i)->GetEventCount();
  char text[512];
  // The arguments must follow the order and types of the placeholders in the resource text. The
  // edit time is split into hours, minutes and seconds: 3725 gives 1, 2 and 5.
  snprintf(text, sizeof text, AfxLoadResString(IDS_FILE_STATS).c_str(), when, (int)(stats.nEditSeconds / 3600),
           (int)(stats.nEditSeconds / 60 % 60), (int)(stats.nEditSeconds % 60), (unsigned long)stats.nRevision, events,
           (unsigned long)m_pSeq->GetSampleRate(), m_pSeq->GetBitDepth());
  AfxMessageBox(text, MB_OK);
}

BOOL CTarvelinDoc::OnOpenDocument(LPCSTR lpszPathName) {
  struct stat st;
  if (lpszPathName && stat(lpszPathName, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
    // An empty file is a new song that will be saved there.
    if (!OnNewDocument()) return FALSE;
    SetPathName(lpszPathName, TRUE);
    return TRUE;
  }
  // Serialize raises this flag during the base class call. It becomes the modified flag only
  // afterwards, because the base class resets that flag when a load is finished.
  m_bModifiedByLoad = FALSE;
  if (!CDocument::OnOpenDocument(lpszPathName)) return FALSE;
  if (m_bModifiedByLoad) SetModifiedFlag(TRUE);
  m_pSeq->EnforceAudioTrackLimit();
  if (m_pSeq->m_bAudioLimitMuted) {
    m_pSeq->m_bAudioLimitMuted = FALSE;
    NotifyViews(nullptr, HINT_TRACK_SETTINGS, -1);
    SetModifiedFlag(FALSE);
    char text[256];
    snprintf(text, sizeof text, AfxLoadResString(IDS_AUDIO_LIMIT).c_str(), SeqSongEngine()->GetState().nMaxAudioTracks);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
  CBaseAppView::RestoreDocumentViews(this);
  UpdateFileStats(FALSE);
  m_nOpenState = 0;
  return TRUE;
}

BOOL CTarvelinDoc::CanCloseFrame(CWnd* pFrame) {
  const auto& holds = CDocCommandHooks::Get().frameHoldsRecordedMoves;
  if (holds && holds(pFrame)) return FALSE;
  return CDocument::CanCloseFrame(pFrame);
}

void CTarvelinDoc::OnCloseDocument() {
  // The document may delete itself at the end: the flag is not touched after.
  m_bClosing = TRUE;
  // Read beforehand, since the member may be gone once the base call returns.
  const BOOL deletes = m_bAutoDelete;
  CDocument::OnCloseDocument();
  if (!deletes) m_bClosing = FALSE;
}

BOOL CTarvelinDoc::OnSaveDocument(LPCSTR lpszPathName) {
  // Statistics and view layout are stored in the song first, so that the base class writes them
  // along with it. The revision count also depends on the document still being modified, which a
  // completed save ends.
  UpdateFileStats(TRUE);
  SaveDocumentViewsToSong(this);
  return CDocument::OnSaveDocument(lpszPathName);
}

void CTarvelinDoc::ReportSaveLoadException(LPCSTR lpszPathName, std::exception_ptr e, BOOL bSaving,
                                           LPCSTR lpszDefault) {
  // A file error of the disk itself (the temporary file could not be
  // written or put in place) reads as the song files' write error.
  try {
    // The exception is thrown again to sort it by type. Song file errors and unknown types pass on
    // unchanged; disk errors are translated, so access denied becomes SEQFILE_CANNOT_OPEN on
    // loading and SEQFILE_WRITE_ERROR on saving.
    if (e) std::rethrow_exception(e);
  } catch (const CUserException&) {
    return;  // the user cancelled: nothing to say
  } catch (const CSeqFileException&) {
  } catch (const CFileException& fe) {
    if (bSaving || fe.m_cause == CFileException::diskFull) e = std::make_exception_ptr(CSeqFileException(SEQFILE_WRITE_ERROR));
    else if (fe.m_cause == CFileException::fileNotFound || fe.m_cause == CFileException::accessDenied)
      e = std::make_exception_ptr(CSeqFileException(SEQFILE_CANNOT_OPEN));
    else e = std::make_exception_ptr(CSeqFileException(SEQFILE_READ_ERROR));
  } catch (...) {
  }
  CDocument::ReportSaveLoadException(lpszPathName, e, bSaving, lpszDefault);
}

void CTarvelinDoc::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
  CDocument::SetPathName(lpszPathName, bAddToMRU);
  std::string path = lpszPathName ? lpszPathName : "";
  size_t slash = path.find_last_of('/');
  m_strFileName = (slash == std::string::npos ? path : path.substr(slash + 1)).c_str();
}

CString CTarvelinDoc::GetDefaultTitle() {
  if (!m_strPathName.IsEmpty()) return m_strFileName;
  if (m_strUntitledName.IsEmpty()) m_strUntitledName = AfxLoadResString(IDS_UNTITLED).c_str();
  return m_strUntitledName;
}

CString CTarvelinDoc::GetTitleString() {
  if (!m_pSeq->m_strTitle.empty()) return m_pSeq->m_strTitle.c_str();
  if (!m_strTitle.IsEmpty()) return m_strTitle;
  return GetDefaultTitle();
}

BOOL CTarvelinDoc::GetFileStats(FILESTATS* pStats) {
  CSeqBag* pBag = nullptr;
  // A bag shorter than the record counts as absent, which keeps the copy within its data; a longer
  // one is accepted and its start is read.
  if (!m_pSeq->m_Bags.Find(kFileStats, &pBag) || !pBag->pData || pBag->nSize < sizeof(FILESTATS)) return FALSE;
  memcpy(pStats, pBag->pData, sizeof(FILESTATS));
  return TRUE;
}

void CTarvelinDoc::UpdateFileStats(BOOL bCountRevision) {
  DWORD now = GetTickCount();
  FILESTATS stats;
  if (!GetFileStats(&stats)) {
    // None yet, or one too short to read: a new record replaces it.
    m_pSeq->m_Bags.Remove(kFileStats, TRUE);
    stats = {sizeof(FILESTATS), (DWORD)time(nullptr), 0, 1};
    CSeqBag* pBag = CSeqBag::Create();
    pBag->SetName(kFileStats);
    pBag->SetData(&stats, sizeof stats);
    // The song did not take the bag, so it is destroyed here.
    if (!m_pSeq->m_Bags.Add(pBag)) CSeqBag::Destroy(pBag);
  } else {
    // The unsigned difference stays right when the tick count wraps. Whole seconds are added:
    // 90500 milliseconds give 90.
    stats.nEditSeconds += (now - g_dwFileStatsTick) / 1000;
    if (bCountRevision && IsModified()) stats.nRevision++;
    CSeqBag* pBag = nullptr;
    // GetFileStats has just found this bag and checked its size, so the lookup succeeds and the
    // record is overwritten in place.
    m_pSeq->m_Bags.Find(kFileStats, &pBag);
    memcpy(pBag->pData, &stats, sizeof stats);
  }
  g_dwFileStatsTick = now;
}

BOOL CTarvelinDoc::LoadTemplate(LPCSTR lpszPathName) {
  std::string path = lpszPathName ? lpszPathName : "";
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat st;
  // A missing NORMAL.TPL, compared without regard to case, falls back to an empty new song;
  // another missing template goes on to OnOpenDocument.
  if (stat(path.c_str(), &st) != 0 && lstrcmpi(name.c_str(), "NORMAL.TPL") == 0) return OnNewDocument();
  if (!OnOpenDocument(path.c_str())) return FALSE;
  m_strPathName = "";  // a template's song stays untitled
  m_strFileName = "";
  InitSongOwner();
  TellProjectCreated();
  return TRUE;
}

// Loads the file into the clipboard song, not into this document. Once a path is chosen the former
// clipboard content is lost: success leaves the loaded song there with its length and measure
// count, failure leaves the clipboard cleared.
BOOL CTarvelinDoc::OnFileMerge(LPCSTR lpszPath) {
  CAppShell* app = CAppShell::Get();
  CString path;
  if (lpszPath) {
    path = lpszPath;
    EnsureExtension(path, ".wrk", FALSE);
  } else {
    CFileDialog dlg(TRUE, "wrk", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER,
                    AfxLoadResString(IDS_MERGE_FILTER).c_str());
    std::string title = AfxLoadResString(IDS_MERGE_TITLE);
    // The dialog structure keeps a bare pointer, so the title string has to live until DoModal
    // returns.
    dlg.m_ofn.lpstrTitle = title.c_str();
    if (app) dlg.m_ofn.lpstrInitialDir = app->m_pathSongs.GetCurrent();
    if (dlg.DoModal() != IDOK) return FALSE;
    path = dlg.GetPathName().c_str();
  }
  // Recorded after the dialog, so a cancelled choice leaves nothing in the macro.
  MacroRecordf("(FileMerge \"%s\")", (LPCSTR)path);
  std::string p = (LPCSTR)path;
  if (size_t slash = p.find_last_of('/'); app && slash != std::string::npos)
    app->m_pathSongs.SetCurrent(p.substr(0, slash).c_str());

  g_ClipboardSeq.Clear();
  int result = SEQFILE_OUT_OF_MEMORY;
  BOOL cancelled = FALSE;
  if (g_ClipboardSeq.Create(m_pSeq)) {
    CFile file;
    if (!file.Open(p.c_str(), CFile::modeRead)) {
      result = SEQFILE_CANNOT_OPEN;
    } else {
      SeqSongLoadReport report;
      result = g_ClipboardSeq.m_pSeq->Load(file, p.c_str(), &report);
      file.Close();
      if (result == SEQFILE_UNKNOWN_FORMAT) switch (LoadBundle(g_ClipboardSeq.m_pSeq, p, &result)) {
          case BundleLoad::Loaded: result = SEQFILE_SUCCESS; break;
          case BundleLoad::Cancelled: cancelled = TRUE; break;
          case BundleLoad::DiskFull: result = SEQFILE_WRITE_ERROR; break;
          case BundleLoad::NotABundle: break;
        }
      if (result == SEQFILE_MISSING_AUDIO) {
        AfxMessageBox(AfxLoadResString(IDS_WARN_MISSING_AUDIO).c_str(), MB_ICONEXCLAMATION);
        result = SEQFILE_SUCCESS;
      }
      if (result == SEQFILE_SUCCESS) WarnOfDamagedChunks(report);
    }
  }
  if (result != SEQFILE_SUCCESS) {
    g_ClipboardSeq.Clear();
  } else {
    CSeq* seq = g_ClipboardSeq.m_pSeq;
    // A negative last time counts as 0. The length is one more than the end, so that the last
    // event's own tick lies inside it.
    LONG end = std::max<LONG>(0, seq->GetLastEventTime());
    g_ClipboardSeq.m_nLength = end + 1;
    int measure = 1, beat = 1, tick = 0;
    if (CMeterKeyMap* meters = seq->GetMeterKeyMap()) meters->TicksToMbt(end, &measure, &beat, &tick);
    // An end exactly on a bar line starts the next measure, which holds nothing.
    g_ClipboardSeq.m_nMeasures = (beat == 1 && tick == 0) ? measure - 1 : measure;
  }
  // A user's cancel and SEQFILE_GENERAL_ERROR end without a message, though the method still
  // returns FALSE.
  if (result != SEQFILE_SUCCESS && result != SEQFILE_GENERAL_ERROR && !cancelled) {
    char text[256] = "";
    CSeqFileException(result).GetErrorMessage(text, sizeof text);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
  return result == SEQFILE_SUCCESS;
}

// Makes sure that the track exists and has at least one clip. *pCreated becomes 0 when that was
// already so and 1 otherwise, even if the attempt then fails.
BOOL EnsureTrackExists(CSeq* pSeq, int nTrack, BOOL bMessage, BOOL bNotify, int* pCreated) {
  CTrack* t = pSeq ? pSeq->GetTrack(nTrack) : nullptr;
  if (t && t->GetClipCount() > 0) {
    if (pCreated) *pCreated = 0;
    return TRUE;
  }
  if (pCreated) *pCreated = 1;
  BOOL ok = FALSE;
  if (pSeq) {
    // Playback stays suspended until this block ends, over both the creation and the
    // notifications.
    CPlaybackSuspend suspend(pSeq);
    CTarvelinDoc* doc = bNotify ? CTarvelinDoc::FromSeq(pSeq) : nullptr;
    if (!t && (t = CTrack::Create(pSeq, nTrack)) != nullptr) {
      t->SetMute(FALSE);
      if (doc) doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, nTrack);
    }
    // An existing track that has no clips is completed here too. The count is then asked again,
    // since that tells whether the creation worked.
    if (t && t->GetClipCount() == 0) CStream::Create(t, 0, TRUE);
    if (t && t->GetClipCount() > 0) {
      if (doc) doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, nTrack);
      ok = TRUE;
    }
  }
  if (!ok && bMessage) AfxMessageBox(AfxLoadResString(IDS_CANNOT_ALLOCATE_TRACK).c_str(), MB_ICONEXCLAMATION);
  return ok;
}
