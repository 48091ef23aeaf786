/*
 * Runs the track console of a song: it builds one strip for each track, the aux buses and the
 * mains, and keeps them in step with the document. Document hints enter through OnUpdate, which
 * adds, replaces, renumbers or removes strips and passes the rest on to them. Transport events
 * arrive through a hook and drive the meters, input monitoring and fader recording, whose moves
 * become one undoable command when the take ends. The strip list is shared under m_csStrips, and
 * aux and main strips store their automation on one common track. The menu and key commands are
 * installed by the constructor.
 */
#include "CTarvConsoleView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "AfxCursor.h"
#include "AppViews.h"
#include "AudGainLaws.h"
#include "AudLibrary.h"
#include "CAppShell.h"
#include "CAudChannels.h"
#include "CAudioTrackStrip.h"
#include "SeqAudioArm.h"
#include "HardwareState.h"
#include "CAudTransport.h"
#include "CAuxStrip.h"
#include "CBaseConsoleControl.h"
#include "CBaseConsoleGroupMgr.h"
#include "CDocCmdRules.h"
#include "CMenu.h"
#include "ConsoleKitRes.h"
#include "SongCmdRes.h"
#include "CBaseDocument.h"
#include "CCmdConsoleSnapShot.h"
#include "CCmdFaderRecord.h"
#include "CDocCommandHooks.h"
#include "CShellHooks.h"
#include "CConsoleCmdSetTrackProperty.h"
#include "CConsoleCmdTrackShift.h"
#include "CDuperSwapper.h"
#include "CTrkEvtSelection.h"
#include "CUndoComposite.h"
#include "CUndoHistory.h"
#include "SeqEngine.h"
#include "TransportRes.h"
#include "win32/Win32Beep.h"
#include "CMainStrip.h"
#include "CManageTracksDlg.h"
#include "CMidiTrackStrip.h"
#include "CSeq.h"
#include "CSeqBag.h"
#include "CStream.h"
#include "CTarvConsoleViewFactory.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "ConsoleRes.h"
#include "DocHints.h"
#include "IFxFactory.h"
#include "TarvelinRes.h"

IMPLEMENT_DYNCREATE(CTarvConsoleView, CBaseConsoleView)

const GUID CTarvConsoleView::kGuid = {0xB9B97F00, 0x20A5, 0x11D2, {0x8C, 0xE5, 0x00, 0xC0, 0x4F, 0xF6, 0x54, 0x9D}};
const GUID CTarvConsoleView::kOldGuid = {0x332DC840, 0xD840, 0x11D1, {0x91, 0x34, 0x00, 0x60, 0x08, 0x17, 0xCD, 0xCA}};

namespace {
constexpr char kClassName[] = "CTarvConsoleView";
constexpr char kAuxNamesBag[] = "Aux Bus Custom Names";
// Kinds 0 (MIDI) and 1 (audio) are the strips bound to a track of their own. Aux and main strips
// also have a track number, that of the automation track, so the number alone does not tell them
// apart.
BOOL IsTrackStrip(CBaseConsoleStrip* s) { return s && (s->GetKind() == 0 || s->GetKind() == 1); }
// Set through SetInsertPortFailureForTests: InsertTrack then fails after its shift step, which
// exercises the way back.
BOOL g_bFailInsertPort = FALSE;
// Neither playing nor recording. The input monitor is switched on and track inputs are armed from
// the console mainly while this holds.
BOOL Idle() { return !CTarvConsoleStrip::IsTransportPlaying() && !CTarvConsoleStrip::IsTransportRecording(); }

// What the transport tells the consoles of a song, and the document's
// question before a frame closes.
void OnConsoleTransport(int nEvent, CDocument* pDoc, BOOL bDiscard) {
  switch (nEvent) {
    case CShellHooks::kConsolePlayStart:
      CBaseConsoleView::NotifyPlayStart(pDoc);
      // Faders may already be held when the song starts; their segments open here, after the views
      // have been told of the start.
      CTarvConsoleView::BeginFaderRecording(pDoc);
      break;
    case CShellHooks::kConsoleFaderRecord: CTarvConsoleView::BeginFaderRecording(pDoc); break;
    case CShellHooks::kConsoleResumeMeters: CBaseConsoleView::ResumeMeters(pDoc); break;
    case CShellHooks::kConsoleRecordStart: CBaseConsoleView::NotifyRecordStart(pDoc); break;
    case CShellHooks::kConsoleStartMeters: CBaseConsoleView::StartMeters(pDoc); break;
    case CShellHooks::kConsoleReset: CBaseConsoleView::NotifyReset(pDoc); break;
    case CShellHooks::kConsoleStop: CBaseConsoleView::NotifyStop(pDoc); break;
    case CShellHooks::kConsoleStopped: CBaseConsoleView::NotifyStopped(pDoc); break;
    case CShellHooks::kConsoleEndFaderRecording: CTarvConsoleView::EndFaderRecording(bDiscard); break;
    default: break;
  }
}

// Nothing reads this value. Its initialiser is what matters: it installs both hooks, so the shell
// and the document code reach the console without naming its class.
const bool g_bConsoleTransportInstalled = [] {
  CShellHooks::Get().consoleTransport = OnConsoleTransport;
  CDocCommandHooks::Get().frameHoldsRecordedMoves = [](CWnd* pFrame) {
    // A frame holds moves just when the recording console sits in that very frame and has recorded
    // something; another frame of the same song gets FALSE.
    CTarvConsoleView* v = CTarvConsoleView::GetRecordingConsole();
    return v && v->GetParentFrame() == pFrame && CTarvConsoleView::HasRecordedMoves();
  };
  return true;
}();
}  // namespace

CTarvConsoleView* CTarvConsoleView::s_pRecordingConsole = nullptr;

// The command handlers are lambdas that capture this, so they live and go with the view.
CTarvConsoleView::CTarvConsoleView() { InstallCommands(); }

CTarvConsoleView::~CTarvConsoleView() {
  // A recording console that goes loses its moves.
  if (s_pRecordingConsole == this) s_pRecordingConsole = nullptr;
  if (m_bMonitorOption) CAudChannels::EnableInputMonitor(FALSE);
  // The records go with the base; the strips are the concrete view's.
  DeleteStripObjects();
  m_pCurrentStrip = nullptr;
  m_pAuxContainer = nullptr;
}

CTarvelinDoc* CTarvConsoleView::GetDoc() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }

CSeq* CTarvConsoleView::GetSeq() const {
  CTarvelinDoc* doc = GetDoc();
  return doc ? doc->GetSeq() : nullptr;
}

UINT CTarvConsoleView::GetViewCommandId() { return ID_VIEW_CONSOLE; }
UINT CTarvConsoleView::GetAcceleratorId() { return IDR_TARV_CONSOLE_ACCEL; }
CBaseAppViewFactory* CTarvConsoleView::GetViewFactory() { return &GetTarvConsoleViewFactory(); }
CBaseAppViewFactory* CTarvConsoleView::GetFactory() { return &GetTarvConsoleViewFactory(); }
UINT CTarvConsoleView::GetViewId() { return ID_VIEW_CONSOLE; }

void CTarvConsoleView::GetTitle(CString& title) {
  CTarvelinDoc* doc = GetDoc();
  title = doc ? doc->GetTitleString() : CString();
  CString suffix;
  suffix.LoadString(IDS_CONSOLE_VIEW_TITLE);
  title += suffix;
}

void CTarvConsoleView::GetMinimumContentSize(CSize* pSize) {
  // The frame must stay wide enough for the whole tool bar, so the item widths are added up; the
  // height is left open as 0.
  int cx = 0;
  for (int i = 0; i < m_toolBar.GetCount(); ++i) {
    CRect r;
    m_toolBar.GetItemRect(i, &r);
    cx += r.Width();
  }
  *pSize = CSize(cx, 0);
}

BOOL CTarvConsoleView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CBaseConsoleView::PreCreateWindow(cs)) return FALSE;
  UseViewClass(cs, kClassName);
  return TRUE;
}

BOOL CTarvConsoleView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                              void* context) {
  if (!CBaseConsoleView::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  // The tool bar belongs to the frame around the view, not to the view, so the strips scroll
  // without it. OnDestroy therefore destroys it explicitly.
  CWnd* frame = GetParentFrame();
  if (!frame) frame = parent;
  if (!m_toolBar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, IDW_TARV_CONSOLE_TOOLBAR)) return FALSE;
  CString caption;
  caption.LoadString(IDS_CONSOLE_TOOLBAR);
  m_toolBar.SetWindowText(caption);
  m_toolBar.LoadButtons(IDR_TARV_CONSOLE_BAR, &KeyOfCommand);
  if (!m_toolBar.PlaceFields()) return FALSE;
  CRect bar;
  m_toolBar.GetWindowRect(&bar);
  m_nToolBarCx = bar.Width();
  m_nToolBarCy = bar.Height();
  CreateConsoleFont(FALSE);
  CChildFrame::AddAdviseSink(this);
  // A view created without a document yet is registered later, in OnInitialUpdate, after the frame
  // has joined the document.
  if (auto* base = dynamic_cast<CBaseDocument*>(m_pDocument)) RegisterWithDocument(base);
  return TRUE;
}

void CTarvConsoleView::OnInitialUpdate() {
  // The frame joins the document's frames with its first view.
  if (auto* base = dynamic_cast<CBaseDocument*>(m_pDocument); base && m_pFrame) {
    if (std::find(base->m_frames.begin(), base->m_frames.end(), m_pFrame) == base->m_frames.end())
      base->m_frames.push_back(m_pFrame);
    RegisterWithDocument(base);
  }
  CBaseConsoleView::OnInitialUpdate();
  if (BuildAllStrips()) {
    ApplyStripOptions();
    // The stored layout refers to strips, so it is read after they have been built and have their
    // options.
    ReadConsoleChunks();
  }
  // Until this flag is set OnUpdate ignores hints and OnDestroy saves no layout.
  m_bStripsCreated = TRUE;
  LayoutStrips();
  SizeFrameToStrips();
  RecalcScrollBars(FALSE, FALSE, FALSE);
  if (!Idle()) SetTimer(1, 1000, nullptr);
}

void CTarvConsoleView::OnDestroy() {
  // The layout goes into the song even when the song is not saved after.
  if (m_bStripsCreated) SaveConsoleChunks();
  if (s_pRecordingConsole == this) s_pRecordingConsole = nullptr;
  if (auto* base = dynamic_cast<CBaseDocument*>(m_pDocument)) UnregisterFromDocument(base);
  StopMeterTimer();
  CChildFrame::RemoveAdviseSink(this);
  if (m_toolBar.m_hWnd) m_toolBar.DestroyWindow();
  Default();
}

void CTarvConsoleView::OnTimer(UINT_PTR nId) {
  if (nId != 1) {
    Default();
    return;
  }
  // A console opened while the song played starts its meters a second on.
  KillTimer(1);
  if (!Idle() && !m_bMonitoring) StartMeterTimer();
}

// ---- building

CTarvConsoleStrip* CTarvConsoleView::MakeTrackStrip(CTrack* t) {
  if (t->IsAudioTrack()) {
    auto* s = new (std::nothrow) CAudioTrackStrip(this, t->m_nNumber);
    if (s) s->SetBackColor(m_crStripBack[1]);
    return s;
  }
  auto* s = new (std::nothrow) CMidiTrackStrip(this, t->m_nNumber);
  if (s) s->SetBackColor(m_crStripBack[0]);
  return s;
}

void CTarvConsoleView::BuildStrips() { BuildAllStrips(); }

BOOL CTarvConsoleView::BuildAllStrips() {
  CSeq* seq = GetSeq();
  CTarvelinDoc* doc = GetDoc();
  if (!seq || !doc) return FALSE;
  EnterCriticalSection(&m_csStrips);
  // Several early returns follow; the guard leaves the critical section on each of them.
  struct Unlock {
    CRITICAL_SECTION* cs;
    ~Unlock() { LeaveCriticalSection(cs); }
  } unlock{&m_csStrips};
  const int current = doc->GetCurrentTrack();
  for (int i = 0; i < seq->m_Tracks.GetCount(); ++i) {
    CTrack* t = seq->m_Tracks.GetValueAt(i);
    // The last flagged track in number order is the automation track.
    if (t->m_bConsoleAutomation) m_nAutomationTrack = t->m_nNumber;
    // An audio automation track gets no strip of its own, as the aux and main strips show its
    // controllers. A flagged MIDI track still gets one.
    if (t->IsAudioTrack() && t->m_nNumber == m_nAutomationTrack) continue;
    CTarvConsoleStrip* s = MakeTrackStrip(t);
    if (!s) return FALSE;
    s->SetName(t->m_strName.c_str());
    if (t->m_nNumber == current) m_pCurrentStrip = s;
    AddStrip(s);
  }
  IFxFactory* fx = nullptr;
  if (AudGetFxFactory(&fx) && fx) {
    auto* box = new (std::nothrow) CAuxStripContainer(this);
    if (!box) return FALSE;
    box->SetName(CTarvConsoleStrip::Str(IDS_CONSOLE_AUX_BUSES));
    // The names live in a bag of the song, in the order of the buses. A bus beyond the end of the
    // stored names gets the numbered default: index 2 with two names stored is shown with number
    // 3.
    CSeqBag* bag = nullptr;
    seq->m_Bags.Find(kAuxNamesBag, &bag);
    const int count = fx->GetFxLoopCount();
    const std::vector<CString> names = bag && bag->pData ? CAuxStripContainer::ReadCustomNames(bag->pData, bag->nSize, (size_t)std::max(count, 0))
                                                         : std::vector<CString>();
    for (int i = 0; i < count; ++i) {
      auto* aux = new (std::nothrow) CAuxStrip(this, i);
      if (!aux) {
        delete box;
        return FALSE;
      }
      CString name;
      if ((size_t)i < names.size()) name = names[(size_t)i];
      else name.Format(CTarvConsoleStrip::Str(IDS_CONSOLE_AUX_NAME), i + 1);
      aux->SetName(name);
      aux->SetBackColor(m_crStripBack[2]);
      box->AddStrip(aux);
    }
    AddStrip(box);
    m_pAuxContainer = box;
    // Binding needs the automation track, which the loop over the tracks has settled by now; with
    // none flagged the strips stay unbound until EnsureAutomationTrack makes one.
    if (m_nAutomationTrack != -1) box->SetStripNumber(m_nAutomationTrack);
  }
  // As many buses as output meters means one meter for each bus; otherwise a bus has a pair.
  // ShowOutputLevels makes the same choice.
  const BOOL mono = CAudChannels::GetMainBusCount() == CAudChannels::GetOutputMeterCount();
  for (int b = 0; b < CAudChannels::GetMainBusCount(); ++b) {
    auto* main = new (std::nothrow) CMainStrip(this, b, mono);
    if (!main) return FALSE;
    main->SetName(CAudChannels::GetMainBusDescription(b));
    main->SetBackColor(m_crStripBack[4]);
    AddStrip(main);
    if (m_nAutomationTrack != -1) main->SetStripNumber(m_nAutomationTrack);
  }
  // Windows are made last, when the list is complete.
  CreateStripWindows();
  return TRUE;
}

// ---- finding

CTarvConsoleView::SStripInfo* CTarvConsoleView::FindTrackStrip(int nTrack, int* pIndex) {
  int i = 0;
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos; ++i) {
    SStripInfo* info = m_allStrips.GetNext(pos);
    // The kind is tested too, because an aux container or main strip bound to the automation track
    // would answer to the same number. On a miss the index is not written.
    if (IsTrackStrip(info->strip) && info->strip->GetTrackNumber() == nTrack) {
      if (pIndex) *pIndex = i;
      return info;
    }
  }
  return nullptr;
}

int CTarvConsoleView::GetStripNumber(CBaseConsoleStrip* s) {
  if (!s) return -1;
  switch (s->GetKind()) {
    case 0:
    case 1: return s->GetTrackNumber();
    case 2:
    case 4: return s->GetStripNumber();
    default: return -1;
  }
}

CBaseConsoleControl* CTarvConsoleView::FindStripControl(int nKind, int nControlId, int nNumber) {
  // An aux strip is not in the list itself; its container is, and looks up the control by bus
  // number. Kind 2 is therefore searched as kind 3.
  if (nKind == 2) nKind = 3;
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    auto* s = dynamic_cast<CTarvConsoleStrip*>(m_allStrips.GetNext(pos)->strip);
    if (!s || s->GetKind() != nKind) continue;
    switch (nKind) {
      case 0:
      case 1:
        if (s->GetTrackNumber() == nNumber) return s->GetControl(nControlId);
        break;
      case 3: return static_cast<CAuxStripContainer*>(s)->GetAuxControl(nControlId, nNumber);
      case 4:
        if (s->GetStripNumber() == nNumber) return s->GetControl(nControlId);
        break;
      default: return nullptr;
    }
  }
  return nullptr;
}

CTarvConsoleView* CTarvConsoleView::FindForSeq(CDocument* pDoc) {
  // The framework's lookup finds the first console of any kind; walk the
  // views of the document for the first track console instead.
  if (!pDoc) return nullptr;
  for (CView* v : pDoc->GetViews())
    if (auto* c = dynamic_cast<CTarvConsoleView*>(v)) return c;
  return nullptr;
}

// ---- the current strip and the keyboard

void CTarvConsoleView::InvalidateFrame(CBaseConsoleStrip* s) {
  if (!s || !s->m_hWnd) return;
  CRect rc;
  s->GetClientRect(&rc);
  // Four bands two pixels wide along the edges: just the frame that marks the current strip is
  // redrawn, without a flicker of the controls inside.
  const CRect bands[] = {CRect(rc.left, rc.top, rc.left + 2, rc.bottom), CRect(rc.left, rc.bottom - 2, rc.right, rc.bottom),
                         CRect(rc.right - 2, rc.top, rc.right, rc.bottom), CRect(rc.left, rc.top, rc.right, rc.top + 2)};
  for (const CRect& b : bands) s->InvalidateRect(&b, TRUE);
}

void CTarvConsoleView::SetCurrentStrip(CTarvConsoleStrip* pStrip) {
  if (pStrip == m_pCurrentStrip) return;
  CTarvelinDoc* doc = GetDoc();
  // Read before SetCurrentTrack below, as the hint carries the old number as well as the new one.
  const int old = doc ? doc->GetCurrentTrack() : -1;
  CTarvConsoleStrip* previous = m_pCurrentStrip;
  m_pCurrentStrip = pStrip;
  if (previous && previous->m_hWnd) previous->Invalidate(TRUE);
  if (pStrip && pStrip->m_hWnd) pStrip->Invalidate(TRUE);
  // With a null strip the highlight goes, but the document keeps its current track and no view is
  // told.
  if (!doc || !pStrip) return;
  const int now = pStrip->GetTrackNumber();
  doc->SetCurrentTrack(now);
  // The new track goes into the high word and the old one into the low word: from track 1 to track
  // 3 gives 0x00030001. An old track of -1 travels as 0xFFFF.
  doc->NotifyViews(this, 21, (LPARAM)(((DWORD)now << 16) | ((DWORD)old & 0xFFFF)));
}

void CTarvConsoleView::FocusStripBeside(CBaseConsoleStrip* pStrip, BOOL bInsideAux, BOOL bNext) {
  std::vector<CBaseConsoleStrip*> order;
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) order.push_back(m_layoutStrips.GetNext(pos)->strip);
  if (order.empty()) return;
  CBaseConsoleStrip* from = pStrip;
  if (bInsideAux && m_pAuxContainer) {
    // With bInsideAux set, the strip has to be an aux strip, as the cast does not check it. The
    // focus first moves within the container; past its end the search goes on from the container
    // itself.
    auto* aux = static_cast<CAuxStrip*>(pStrip);
    if (CAuxStrip* to = bNext ? m_pAuxContainer->GetNextStrip(aux) : m_pAuxContainer->GetPrevStrip(aux)) {
      to->FocusStrip(bNext);
      return;
    }
    from = m_pAuxContainer;
  }
  // Wrapping from the last strip to the first and back.
  const size_t n = order.size();
  auto it = std::find(order.begin(), order.end(), from);
  size_t i = bNext ? 0 : n - 1;
  // Adding n - 1 is a step back without a negative index. With four strips, back from 0 is (0 + 3)
  // % 4 = 3, and on from 3 is (3 + 1) % 4 = 0. A strip that is not in the layout starts at the
  // first or the last one instead.
  if (it != order.end()) i = ((size_t)(it - order.begin()) + (bNext ? 1 : n - 1)) % n;
  order[i]->FocusStrip(bNext);
}

void CTarvConsoleView::FocusNextStrip(CBaseConsoleStrip* pStrip, BOOL bInsideAux) { FocusStripBeside(pStrip, bInsideAux, TRUE); }

void CTarvConsoleView::FocusPrevStrip(CBaseConsoleStrip* pStrip, BOOL bInsideAux) { FocusStripBeside(pStrip, bInsideAux, FALSE); }

// ---- the automation track

void CTarvConsoleView::TellAutomationTrack() {
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_allStrips.GetNext(pos)->strip;
    // The container is told, not the aux strips inside it, as they are not in this list.
    if (s->GetKind() == 3 || s->GetKind() == 4) s->SetStripNumber(m_nAutomationTrack);
  }
}

// Makes sure that the song has a track for the automation of aux buses and mains. The bound track
// is kept while it exists; next comes the first audio track without a strip and without events;
// failing both, a new track is created. Calling it again with a valid track sets the port, name
// and flag once more and is otherwise without effect.
void CTarvConsoleView::EnsureAutomationTrack() {
  CSeq* seq = GetSeq();
  if (!seq) return;
  if (m_nAutomationTrack == -1 || !seq->GetTrack(m_nAutomationTrack)) {
    m_nAutomationTrack = -1;
    for (int i = 0; i < seq->m_Tracks.GetCount() && m_nAutomationTrack == -1; ++i) {
      CTrack* t = seq->m_Tracks.GetValueAt(i);
      if (!t->IsAudioTrack() || HasTrackStrip(t->m_nNumber)) continue;
      BOOL empty = TRUE;
      // Clips may exist as long as none of them has an event, so no recorded data is taken over as
      // automation.
      for (int c = 0; c < t->GetClipCount() && empty; ++c) empty = t->GetClip(c)->GetEventCount() == 0;
      if (empty) m_nAutomationTrack = t->m_nNumber;
    }
    if (m_nAutomationTrack == -1) {
      const int n = seq->m_Tracks.GetCount();
      // The keys are in rising order, so the last one is the highest: after tracks 0, 1 and 5 the
      // new one is 6. An empty song starts at 1.
      const int number = n ? seq->m_Tracks.GetKeyAt(n - 1) + 1 : 1;
      if (!CTrack::Create(seq, number)) return;
      m_nAutomationTrack = number;
    }
  }
  CTrack* t = seq->GetTrack(m_nAutomationTrack);
  if (!t) return;
  // Port -1 is the first audio output by the rule -1 - i.
  t->SetPort(-1);
  t->SetName(CTarvConsoleStrip::Str(IDS_CONSOLE_AUTOMATION));
  t->m_bConsoleAutomation = TRUE;
  TellAutomationTrack();
}

// ---- following the song

void CTarvConsoleView::Deliver(CBaseConsoleStrip* s, CView* pSender, int nHint, LPARAM lParam) {
  if (s) s->OnUpdate(pSender, nHint, reinterpret_cast<CObject*>(lParam));
}

void CTarvConsoleView::DeliverByTrack(CView* pSender, int nHint, LPARAM lParam) {
  // The pointers are copied out first, so the walk does not depend on list positions while strips
  // handle the hint.
  std::vector<CBaseConsoleStrip*> strips;
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) strips.push_back(m_allStrips.GetNext(pos)->strip);
  // Number -1 stands for the whole song; hints 16 and 23 go to every strip whatever their
  // parameter is.
  if (lParam == -1 || nHint == 16 || nHint == 23) {
    for (CBaseConsoleStrip* s : strips) Deliver(s, pSender, nHint, lParam);
    return;
  }
  // Several strips share the automation track, so each strip with that number is told, where
  // FindTrackStrip would stop at a single track strip.
  if (m_nAutomationTrack != -1 && lParam == m_nAutomationTrack) {
    for (CBaseConsoleStrip* s : strips)
      if (s->GetTrackNumber() == m_nAutomationTrack) Deliver(s, pSender, nHint, lParam);
    return;
  }
  if (SStripInfo* info = FindTrackStrip((int)lParam)) Deliver(info->strip, pSender, nHint, lParam);
}

void CTarvConsoleView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  const int hint = (int)lHint;
  const LPARAM param = (LPARAM)pHint;
  if (hint < 5 || hint > 26 || hint == 11 || hint == 12 || hint == 15 || hint == 25) return;
  // Hints that come before the strips exist need no catching up, since building reads the song as
  // it is then.
  if (!m_bStripsCreated) return;
  auto everyStrip = [&] {
    std::vector<CBaseConsoleStrip*> strips;
    for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) strips.push_back(m_allStrips.GetNext(pos)->strip);
    for (CBaseConsoleStrip* s : strips) Deliver(s, pSender, hint, param);
  };
  switch (hint) {
    case 7: {
      const BOOL paused = m_bMonitoring;
      if (paused) {
        // The block goes up before monitoring stops, so strips that handle the hint cannot start
        // it again halfway. It comes down before StartInputMonitoring, which refuses while the
        // count is 1 or more.
        InterlockedIncrement((LONG*)&m_nMonitorBlock);
        StopInputMonitoring();
      }
      // The strip for the track must exist before the hint is delivered, or a new track's strip
      // would miss it.
      if (SyncTrackStrips((int)param)) RecalcScrollBars(TRUE, FALSE, FALSE);
      DeliverByTrack(pSender, hint, param);
      if (paused) {
        InterlockedDecrement((LONG*)&m_nMonitorBlock);
        StartInputMonitoring(TRUE);
      }
      break;
    }
    case HINT_TRACK_CONTENTS:
      if (SyncTrackStrips((int)param)) RecalcScrollBars(TRUE, FALSE, FALSE);
      DeliverByTrack(pSender, hint, param);
      break;
    case HINT_NOW_TIME:
    case 22:
    case HINT_APPEARANCE: everyStrip(); break;
    case HINT_TRACK_REMOVED: RemoveTrackStrip((int)param); break;
    case HINT_TRACKS_SHIFTED:
      // The low word is the first track moved and the high word a signed distance: 0xFFFE0005
      // moves the tracks from 5 on by -2. Without the cast to SHORT that would be +65534.
      ShiftTrackStrips((int)(WORD)(param & 0xFFFF), (int)(SHORT)((param >> 16) & 0xFFFF));
      break;
    case HINT_TRACKS_RENUMBERED:
      RenumberTrackStrips(reinterpret_cast<const int*>(param));
      SortStrips();
      break;
    case 21: {
      // Undoes the packing of SetCurrentStrip. Both halves come back unsigned, so an old track of
      // -1 reads as 65535 here.
      const int newTrack = (int)((param >> 16) & 0xFFFF), oldTrack = (int)(param & 0xFFFF);
      for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
        CBaseConsoleStrip* s = m_allStrips.GetNext(pos)->strip;
        if (IsTrackStrip(s) && (s->GetTrackNumber() == newTrack || s->GetTrackNumber() == oldTrack)) InvalidateFrame(s);
      }
      // A track without a strip leaves the current strip as it was. The pointer is set directly,
      // since SetCurrentStrip would notify the views again.
      if (SStripInfo* info = FindTrackStrip(newTrack)) m_pCurrentStrip = static_cast<CTarvConsoleStrip*>(info->strip);
      break;
    }
    case 26: {
      // The record-source menus follow whatever the engine's track limit.
      std::vector<CBaseConsoleStrip*> strips;
      for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) strips.push_back(m_allStrips.GetNext(pos)->strip);
      for (CBaseConsoleStrip* s : strips) {
        if (s->GetKind() == 4) static_cast<CMainStrip*>(s)->SetBus(s->GetStripNumber());
        else Deliver(s, pSender, hint, param);
      }
      break;
    }
    default: DeliverByTrack(pSender, hint, param); break;
  }
}

void CTarvConsoleView::PlaceAll() {
  int x = 0;
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_layoutStrips.GetNext(pos)->strip;
    if (!s->m_hWnd) continue;
    // The window takes the strip's own width, while x grows by the width StripWidthAfterLayout
    // reports; the final x is the width of the scrolled content.
    const int w = s->GetStripRect()->Width();
    s->SetWindowPos(nullptr, x, 0, w, m_sizeStrips.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    s->SetOrigin(x, 0, TRUE);
    s->Invalidate();
    x += StripWidthAfterLayout(s);
  }
  m_sizeStrips.cx = x;
}

BOOL CTarvConsoleView::SyncTrackStrips(int nTrack) {
  CSeq* seq = GetSeq();
  if (!seq) return FALSE;
  if (nTrack != -1) return SyncTrackStrip(nTrack);
  std::vector<int> numbers;
  for (int i = 0; i < seq->m_Tracks.GetCount(); ++i) numbers.push_back(seq->m_Tracks.GetKeyAt(i));
  BOOL any = FALSE;
  // The |= evaluates its right side each time, so one changed strip does not keep the later tracks
  // from being synchronised.
  for (int n : numbers) any |= SyncTrackStrip(n);
  return any;
}

BOOL CTarvConsoleView::SyncTrackStrip(int nTrack) {
  CSeq* seq = GetSeq();
  CTrack* t = seq ? seq->GetTrack(nTrack) : nullptr;
  if (!t) return FALSE;
  // The meter schedule rests for the whole change and resumes when this goes out of scope,
  // whichever return is taken.
  CMeterScheduleSuspend pause(this);
  SStripInfo* info = FindTrackStrip(nTrack);
  if (!info) {
    if (t->IsAudioTrack() && nTrack == m_nAutomationTrack) return FALSE;
    CTarvConsoleStrip* s = MakeTrackStrip(t);
    if (!s) return FALSE;
    // The list is changed under the lock; the window and the controls are made after it has been
    // left, with the record already in place.
    EnterCriticalSection(&m_csStrips);
    SStripInfo* rec = new (std::nothrow) SStripInfo{s, FALSE, TRUE};
    if (!rec) {
      LeaveCriticalSection(&m_csStrips);
      delete s;
      return FALSE;
    }
    m_allStrips.AddHead(rec);
    RebuildLayoutList();
    LeaveCriticalSection(&m_csStrips);
    if (!s->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 30, m_sizeStrips.cy), this, 0)) return TRUE;
    s->CreateControls(TRUE);
    s->SetName(t->m_strName.c_str());
    // A strip made for a new track becomes the current one, which also makes its track the
    // document's current track.
    SetCurrentStrip(s);
    if (s->GetStripRect()->Height() > m_sizeStrips.cy) m_sizeStrips.cy = s->GetStripRect()->Height();
    SortStrips();
    return TRUE;
  }
  const BOOL wantAudio = t->IsAudioTrack();
  // The strip already has the right kind; this is the usual way out for a track that just changed
  // its contents.
  if ((info->strip->GetKind() == 1) == wantAudio) return FALSE;
  // The track changed kind: a strip of the other class takes its place.
  CBaseConsoleStrip* old = info->strip;
  CTarvConsoleStrip* s = MakeTrackStrip(t);
  if (!s) return FALSE;
  CRect place;
  if (old->m_hWnd) {
    old->GetWindowRect(&place);
    ScreenToClient(&place);
  }
  EnterCriticalSection(&m_csStrips);
  // Just the pointer in the record changes, so the new strip inherits the list position and the
  // shown or hidden state of the old one.
  info->strip = s;
  LeaveCriticalSection(&m_csStrips);
  // Moved over before the old strip is deleted, so the current strip does not point at freed
  // memory.
  if (m_pCurrentStrip == old) m_pCurrentStrip = s;
  // A strip that goes may withdraw its monitor request, and RemoveMonitorRequest can start
  // monitoring again; with the block raised that start is refused.
  InterlockedIncrement((LONG*)&m_nMonitorBlock);
  DeleteStrip(old);
  InterlockedDecrement((LONG*)&m_nMonitorBlock);
  s->SetName(t->m_strName.c_str());
  // A hidden strip is replaced by one that is hidden too: its window is made without WS_VISIBLE.
  if (!s->Create(nullptr, "", WS_CHILD | (info->bInLayout ? WS_VISIBLE : 0) | WS_TABSTOP, place, this, 0)) return TRUE;
  s->CreateControls(TRUE);
  // A taller strip or one of another width affects its neighbours, so all are placed again.
  // Otherwise the new strip simply takes the old one's rectangle.
  if (s->GetStripRect()->Height() > m_sizeStrips.cy || s->GetStripRect()->Width() != place.Width()) {
    m_sizeStrips.cy = std::max<LONG>(m_sizeStrips.cy, s->GetStripRect()->Height());
    PlaceAll();
  } else {
    s->SetWindowPos(nullptr, place.left, place.top, s->GetStripRect()->Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    s->SetOrigin(place.left, place.top, TRUE);
  }
  return TRUE;
}

void CTarvConsoleView::DeleteStrip(CBaseConsoleStrip* pStrip) {
  if (!pStrip) return;
  // The window goes while the object is still whole, so the strip's own handlers run during the
  // destruction.
  if (pStrip->m_hWnd) pStrip->DestroyWindow();
  delete pStrip;
}

void CTarvConsoleView::RemoveTrackStrip(int nTrack) {
  CBaseConsoleStrip* gone = nullptr;
  SStripInfo* rec = nullptr;
  EnterCriticalSection(&m_csStrips);
  if (SStripInfo* info = FindTrackStrip(nTrack)) {
    rec = info;
    gone = info->strip;
    // The record leaves both lists under the lock; strip and record are deleted after it, when no
    // walk of the lists can meet them.
    if (POSITION p = m_allStrips.Find(info)) m_allStrips.RemoveAt(p);
    if (POSITION p = m_layoutStrips.Find(info)) m_layoutStrips.RemoveAt(p);
  }
  LeaveCriticalSection(&m_csStrips);
  if (gone) {
    if (m_pCurrentStrip == gone) m_pCurrentStrip = nullptr;
    DeleteStrip(gone);
    delete rec;
    LayoutStrips();
  }
  // This is tested whether or not a strip was found, since an audio automation track has none. The
  // aux and main strips are unbound with -1.
  if (nTrack == m_nAutomationTrack) {
    m_nAutomationTrack = -1;
    TellAutomationTrack();
  }
}

void CTarvConsoleView::ShiftTrackStrips(int nFirst, int nShift) {
  // Every strip with a number at or past nFirst moves, aux container and mains included, so no
  // separate TellAutomationTrack is needed. With nFirst 3 and a shift of 1, track 3 becomes 4 and
  // track 2 stays.
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_allStrips.GetNext(pos)->strip;
    const int n = s->GetTrackNumber();
    if (n != -1 && n >= nFirst) s->SetStripNumber(n + nShift);
  }
  if (m_nAutomationTrack != -1 && m_nAutomationTrack >= nFirst) m_nAutomationTrack += nShift;
  if (nShift < 0) LayoutStrips();
  RecalcScrollBars(TRUE, FALSE, FALSE);
}

void CTarvConsoleView::RenumberTrackStrips(const int* pTable) {
  if (!pTable) return;
  // The table has 256 entries indexed by the old number; numbers outside that range stay as they
  // are.
  auto renumber = [pTable](int n) { return n >= 0 && n < 256 ? pTable[n] : n; };
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_allStrips.GetNext(pos)->strip;
    if (IsTrackStrip(s)) s->SetStripNumber(renumber(s->GetTrackNumber()));
  }
  if (m_nAutomationTrack != -1) {
    m_nAutomationTrack = renumber(m_nAutomationTrack);
    // The loop above leaves the aux container and the mains alone; they get their new number here.
    TellAutomationTrack();
  }
}

void CTarvConsoleView::SortStrips() {
  EnterCriticalSection(&m_csStrips);
  struct Keyed {
    long key;
    SStripInfo* info;
  };
  std::vector<Keyed> keyed;
  long order = 0;
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos; ++order) {
    SStripInfo* info = m_allStrips.GetNext(pos);
    const BOOL track = IsTrackStrip(info->strip);
    // Track numbers may exceed 255: the other strips sort after the highest.
    keyed.push_back({track ? (long)info->strip->GetTrackNumber() : 0x7FFFFFFFL, info});
  }
  // The sort must be stable: aux container and mains share one key, and stability keeps their
  // order. A list of track 7, track 2, aux, main becomes 2, 7, aux, main.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  m_allStrips.RemoveAll();
  for (const Keyed& k : keyed) m_allStrips.AddTail(k.info);
  RebuildLayoutList();
  LeaveCriticalSection(&m_csStrips);
  LayoutStrips();
}

// ---- the transport, the tool bar and the controls' grab

namespace {
// The levels' layout in the tick's buffer: which parts the tick read, the
// input count, the inputs, then the outputs.
enum { kLevelInputs = 1, kLevelOutputs = 2, kLevelHeader = 2 };
}  // namespace

void CTarvConsoleView::OnTransportReset() {
  CBaseConsoleView::OnTransportReset();
  // After a reset the inputs are monitored again for a playing song or for the console of the
  // active document, so consoles in the background leave the device alone.
  if (CTarvConsoleStrip::IsTransportPlaying() || GetActiveDocument() == m_pDocument) StartInputMonitoring(TRUE);
}

void CTarvConsoleView::OnPlayStart() {
  // Monitoring ends here without StopInputMonitoring, because that switches the monitor off just
  // while the transport is idle, and a starting song no longer is.
  if (m_bMonitoring) {
    StopMeterTimer();
    m_bMonitoring = FALSE;
    CAudChannels::EnableInputMonitor(FALSE);
  }
  // Lets ShowLevels take the main meters to the floor again after this playback.
  m_bMainsIdleReset = FALSE;
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_layoutStrips.GetNext(pos)->strip;
    if (m_bOutputMeters && s->GetKind() == 4) s->StartMetering();
    s->OnPlayStart();
  }
}

void CTarvConsoleView::OnStop() {
  StopInputMonitoring();
  SuspendStripMeters();
  StopMeterTimer();
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_layoutStrips.GetNext(pos)->strip;
    if (s->GetKind() == 4) s->StopMetering();
    else s->OnPlayStop();
  }
  // The main meters have just been stopped, so the idle branch of ShowLevels has nothing left to
  // do.
  m_bMainsIdleReset = TRUE;
}

void CTarvConsoleView::SuspendStripMeters() {
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_layoutStrips.GetNext(pos)->strip;
    if (IsTrackStrip(s)) s->StopMetering();
  }
}

void CTarvConsoleView::ResumeStripMeters() {
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_layoutStrips.GetNext(pos)->strip;
    if (IsTrackStrip(s)) s->StartMetering();
  }
}

void CTarvConsoleView::StartInputMonitoring(BOOL bRemember) {
  // Starts nothing when the option is off, when monitoring already runs or while a block is held.
  // The calls may therefore be repeated freely.
  if (!m_bMonitorOption || m_bMonitoring || m_nMonitorBlock >= 1) return;
  // Recorded even while the transport runs; the device and the armed inputs are then left to the
  // transport, and just the meter timer is started.
  if (bRemember) m_bMonitoring = TRUE;
  if (Idle()) {
    CSeq* seq = GetSeq();
    if (CTarvelinDoc* doc = GetDoc()) SendHardwareState(doc);
    // Inputs armed earlier are dropped first, so the armed set matches the song's tracks as they
    // are now.
    DisarmAudioRecordInputs();
    if (seq) ArmAudioRecordInputs(seq);
    CAudChannels::EnableInputMonitor(TRUE);
  }
  if (!m_nMeterTimer) StartMeterTimer();
}

void CTarvConsoleView::StopInputMonitoring() {
  if (!m_bMonitoring) return;
  // While the transport runs, the monitor, the armed inputs and the timer are in use by it; just
  // the flag is cleared then.
  if (Idle()) {
    CAudChannels::EnableInputMonitor(FALSE);
    DisarmAudioRecordInputs();
    StopMeterTimer();
  }
  m_bMonitoring = FALSE;
}

void CTarvConsoleView::OnActiveDocumentChanged(CDocument* pActivated, CDocument* pDeactivated) {
  if (!Idle()) return;
  if (pDeactivated == m_pDocument && pActivated != m_pDocument) {
    StopInputMonitoring();
    SuspendStripMeters();
  }
  if (pActivated == m_pDocument && m_bMonitorOption) {
    // The monitor is one switch for all consoles. The other console has to stop before this one
    // starts, or its stop would turn the monitor off again.
    if (CTarvConsoleView* other = pDeactivated && pDeactivated != m_pDocument ? FindForSeq(pDeactivated) : nullptr)
      other->StopInputMonitoring();
    ResumeStripMeters();
    StartInputMonitoring(TRUE);
  }
}

int CTarvConsoleView::AddMonitorRequest(CTrackStrip*) {
  // The inputs are armed anew at once, even when StartInputMonitoring below would do nothing for
  // the device because the song runs.
  CSeq* seq = GetSeq();
  DisarmAudioRecordInputs();
  if (seq) ArmAudioRecordInputs(seq);
  ++m_nMonitorRequests;
  if (m_nMonitorRequests >= 1 && m_bMonitoring) {
    // Off and on again, so that every armed input is monitored.
    if (Idle()) CAudChannels::EnableInputMonitor(FALSE);
    m_bMonitoring = FALSE;
  }
  m_bMonitorOption = TRUE;
  StartInputMonitoring(TRUE);
  return m_nMonitorRequests;
}

int CTarvConsoleView::RemoveMonitorRequest(CTrackStrip*) {
  // Monitoring stops before the count falls; with requests left it starts again, which arms the
  // inputs from the song's present state. With two requests, removing one restarts it and removing
  // the other clears the option.
  StopInputMonitoring();
  if (m_nMonitorRequests > 0) --m_nMonitorRequests;
  if (m_nMonitorRequests < 1) {
    StopInputMonitoring();
    m_bMonitorOption = FALSE;
  } else {
    StartInputMonitoring(TRUE);
  }
  return m_nMonitorRequests;
}

void CTarvConsoleView::SuspendMonitoringLocked() {
  // The lock stays held on return and ResumeMonitoringLocked gives it back, so the two must be
  // called in pairs on the same thread.
  EnterCriticalSection(&m_csStrips);
  if (m_bMonitoring) CAudChannels::EnableInputMonitor(FALSE);
  DisarmAudioRecordInputs();
}

void CTarvConsoleView::ResumeMonitoringLocked() {
  if (CSeq* seq = GetSeq()) ArmAudioRecordInputs(seq);
  if (m_bMonitorOption && Idle()) {
    if (CTarvelinDoc* doc = GetDoc()) SendHardwareState(doc);
    CAudChannels::EnableInputMonitor(TRUE);
  }
  // Left last, so the strips cannot change until the inputs are armed again.
  LeaveCriticalSection(&m_csStrips);
}

// Fills the buffer that ShowLevels reads. With two inputs and four outputs, both read, it holds 3,
// 2, two input levels and four output levels, and the result is 8. The header takes two places
// whatever the counts are, so nMax must be at least 2.
int CTarvConsoleView::GatherLevels(float* pOut, int nMax) {
  // Both kinds are read every tick; what is shown is decided where the
  // transport's state lives, on the user-interface thread.
  const int nIn = std::clamp(CAudChannels::GetInputMeterCount(), 0, (nMax - kLevelHeader) / 2);
  // The outputs get the room that the inputs and the header leave.
  const int nOut = std::clamp(CAudChannels::GetOutputMeterCount(), 0, nMax - kLevelHeader - nIn);
  int flags = 0;
  if (nIn > 0 && CAudChannels::GetInputMeters(pOut + kLevelHeader)) flags |= kLevelInputs;
  if (nOut > 0 && CAudChannels::GetOutputMeters(pOut + kLevelHeader + nIn)) flags |= kLevelOutputs;
  pOut[0] = (float)flags;
  pOut[1] = (float)nIn;
  return kLevelHeader + nIn + nOut;
}

void CTarvConsoleView::ShowLevels(const float* pLevels, int nCount) {
  if (nCount < kLevelHeader) return;
  const int flags = (int)pLevels[0], nIn = (int)pLevels[1];
  if (m_bMonitoring) CAudTransport::PumpData();
  if ((CTarvConsoleStrip::IsTransportRecording() || m_bMonitoring) && (flags & kLevelInputs))
    ShowInputLevels(pLevels + kLevelHeader);
  if (CTarvConsoleStrip::IsTransportPlaying()) {
    m_bMainsIdleReset = FALSE;
    // The outputs start after the inputs counted in the buffer itself, not after a count asked for
    // anew, which might have changed since the tick.
    if (flags & kLevelOutputs) ShowOutputLevels(pLevels + kLevelHeader + nIn);
  } else if (Idle() && m_bOutputMeters && !m_bMainsIdleReset) {
    // Idle, the main meters go to the floor once; later ticks find them there.
    for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
      CBaseConsoleStrip* s = m_layoutStrips.GetNext(pos)->strip;
      if (s->GetKind() == 4) s->StopMetering();
    }
    m_bMainsIdleReset = TRUE;
  }
}

void CTarvConsoleView::ShowInputLevels(const float* pLevels) {
  const int n = CAudChannels::GetInputMeterCount();
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
    auto* s = dynamic_cast<CTrackStrip*>(m_layoutStrips.GetNext(pos)->strip);
    // A strip that shows neither a meter nor a peak lamp has no use for a level.
    if (!s || (!s->GetMeter() && !s->GetPeakLamp())) continue;
    const int input = s->GetRecordInput();
    // A track without a valid record input keeps what its meter shows.
    if (input >= 0 && input < n) s->SetMeterLevel(pLevels[input]);
  }
}

void CTarvConsoleView::ShowOutputLevels(const float* pLevels) {
  const int nOut = CAudChannels::GetOutputMeterCount();
  const BOOL mono = CAudChannels::GetMainBusCount() == nOut;
  for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) {
    CBaseConsoleStrip* s = m_layoutStrips.GetNext(pos)->strip;
    if (s->GetKind() != 4) continue;
    auto* m = static_cast<CMainStrip*>(s);
    const int b = m->GetBus();
    // With two buses and two meters bus 1 reads level 1; with two buses and four meters it reads
    // levels 2 and 3. A bus beyond the meters is left alone.
    if (mono && b < nOut) m->SetMeterLevels(pLevels[b], 0.0f);
    else if (!mono && 2 * b + 1 < nOut) m->SetMeterLevels(pLevels[2 * b], pLevels[2 * b + 1]);
  }
}

void CTarvConsoleView::ShowControllerReadout(CTarvConsoleControl* pControl, int nController, int nPort, int nChannel) {
  if (!pControl) return;
  // Rounded up as a recorded point is, so 99.2 is shown as 100, the value that would be written.
  m_toolBar.FormatControllerLabel((int)std::ceil(pControl->GetValue()), nController, nPort, nChannel);
}

void CTarvConsoleView::ShowGainReadout(CTarvConsoleControl* pControl) {
  if (!pControl) return;
  const int v = (int)std::ceil(pControl->GetValue());
  const BOOL main = pControl->m_pStrip && pControl->m_pStrip->GetKind() == 4;
  // A main strip's gain follows the velocity law alone. The others follow the volume law times a
  // constant factor, the velocity law's gain at 103.
  m_toolBar.SetFieldText(main ? AudMidiVelToGain(v) : AudMidiVolToGain(v) * AudMidiVelToGain(103));
}

void CTarvConsoleView::OnControlGrab(CTarvConsoleControl* pControl) {
  if (!pControl) return;
  if (IsFaderRecording()) {
    CSeq* seq = GetSeq();
    // The segment opens for the whole group, since grouped controls move along with the grabbed
    // one.
    pControl->OpenRecordSegment(seq, seq ? seq->GetNow() : 0, TRUE);
  }
  // The menu commands that set a range or default and open the automation data act on this
  // control.
  m_pContextControl = pControl;
}

void CTarvConsoleView::OnControlRelease(CTarvConsoleControl* pControl) {
  // Asks the control and not the console's switch: a segment opened before fader recording was
  // switched off is still closed on release.
  if (pControl && pControl->m_bRecording) {
    CSeq* seq = GetSeq();
    pControl->CloseRecordSegment(seq, seq ? seq->GetNow() : 0, TRUE);
  }
  m_pContextControl = nullptr;
}

// ---- fader recording

BOOL CTarvConsoleView::BeginFaderRecording(CDocument* pDoc) {
  CTarvConsoleView* v = FindForSeq(pDoc);
  if (!v) return TRUE;
  // One console records at a time. Another song's console gets FALSE while the take lasts; a
  // second call for the recording console gives TRUE and opens nothing anew.
  if (s_pRecordingConsole) return s_pRecordingConsole == v;
  s_pRecordingConsole = v;
  v->OpenRecordSegments();
  return TRUE;
}

void CTarvConsoleView::OpenRecordSegments() {
  if (!IsFaderRecording()) return;
  CSeq* seq = GetSeq();
  const LONG now = seq ? seq->GetNow() : 0;
  for (CTarvConsoleControl* c : CCmdFaderRecord::RecordableFaders(&m_allStrips))
    if (c->IsHold()) c->OpenRecordSegment(seq, now, TRUE);
}

BOOL CTarvConsoleView::HasRecordedMoves() { return s_pRecordingConsole && s_pRecordingConsole->m_bMovesRecorded; }

void CTarvConsoleView::EndFaderRecording(BOOL bDiscard) {
  CTarvConsoleView* v = s_pRecordingConsole;
  // The end may be reported more than once, by the hook and by OnStopped; after the first time
  // there is no recording console and the call does nothing.
  if (!v) return;
  v->CommitFaderRecording(bDiscard);
  s_pRecordingConsole = nullptr;
}

void CTarvConsoleView::OnStopped() { EndFaderRecording(FALSE); }

void CTarvConsoleView::CommitFaderRecording(BOOL bDiscard) {
  if (!m_bMovesRecorded) return;
  // Cleared at once, so a further call during the commit finds nothing to do.
  m_bMovesRecorded = FALSE;
  CSeq* seq = GetSeq();
  CTarvelinDoc* doc = GetDoc();
  const LONG now = seq ? seq->GetNow() : 0;
  const std::vector<CTarvConsoleControl*> faders = CCmdFaderRecord::RecordableFaders(&m_allStrips);
  for (CTarvConsoleControl* c : faders)
    if (c->m_bRecording) c->CloseRecordSegment(seq, now, TRUE);
  if (!bDiscard && doc) {
    auto* cmd = new (std::nothrow) CCmdFaderRecord(&m_allStrips, now);
    // The history takes over the command just when all three steps succeed; a command that fails
    // or cannot be undone is deleted here.
    if (cmd && !(cmd->Do(doc->GetSelection()) && cmd->CanUndo() && doc->GetUndoHistory().Add(cmd))) {
      // The song stays as the command left it; the moves are lost.
      delete cmd;
    }
  }
  // Written or not, no segment outlives the take.
  for (CTarvConsoleControl* c : faders) {
    // The segments live in the controls, so they go after the command has run on the strip list.
    c->DiscardRecordSegments();
    if (c->IsHold()) c->SetHold(FALSE);
  }
}

// ---- the console's commands on the song

void CTarvConsoleView::TakeSnapshot(CDuperSwapper* pSwapper, CTrkEvtSelection*) {
  CSeq* seq = GetSeq();
  if (!seq || !pSwapper) return;
  const LONG now = seq->GetNow();
  // Sets, because the aux container and the mains are bound to the same track and would each offer
  // the same clips; a clip is copied once.
  CSet<CStream*> originals, copies;
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;) {
    auto* s = dynamic_cast<CTarvConsoleStrip*>(m_allStrips.GetNext(pos)->strip);
    if (s && (s->GetKind() == 3 || s->GetKind() == 4)) s->CollectClips(now, &originals);
  }
  for (int i = 0; i < originals.GetCount(); ++i) {
    CStream* copy = nullptr;
    // A failed copy ends the snapshot before any strip has written into the shadow song.
    if (!pSwapper->DupeStreamAndLinks(originals.GetAt(i), &copy) || !copy) return;
    copies.Add(copy);
  }
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;)
    if (auto* s = dynamic_cast<CTarvConsoleStrip*>(m_allStrips.GetNext(pos)->strip)) s->Snapshot(pSwapper, 0, now, &copies);
}

BOOL CTarvConsoleView::RunSnapshot() {
  CTarvelinDoc* doc = GetDoc();
  if (!doc) return FALSE;
  // Aux and main strips write to the automation track, so it has to exist before the command runs.
  EnsureAutomationTrack();
  auto* cmd = new (std::nothrow) CCmdConsoleSnapShot(this);
  if (!cmd) return FALSE;
  if (!cmd->Do(doc->GetSelection()) || !cmd->CanUndo() || !doc->GetUndoHistory().Add(cmd)) {
    delete cmd;
    return FALSE;
  }
  return TRUE;
}

INT_PTR CTarvConsoleView::RunModuleManager() {
  auto dlg = std::make_unique<CManageTracksDlg>(&m_allStrips, this);
  // Taken before the dialog, to tell afterwards whether strips were added to the layout: from five
  // to seven passes TRUE to FitFrameToStrips, from seven to five FALSE.
  const INT_PTR before = m_layoutStrips.GetCount();
  const INT_PTR r = dlg->DoModal();
  if (r != IDOK) return r;
  EnterCriticalSection(&m_csStrips);
  RebuildLayoutList();
  LeaveCriticalSection(&m_csStrips);
  LayoutStrips();
  FitFrameToStrips(m_layoutStrips.GetCount() > before);
  if (CTarvelinDoc* doc = GetDoc()) doc->SetModifiedFlag(TRUE);
  return r;
}

void CTarvConsoleView::SetInsertPortFailureForTests(BOOL bFail) { g_bFailInsertPort = bFail; }

BOOL CTarvConsoleView::InsertTrack(int nTrack, int nKind) {
  // Track numbers would shift under a playing song, so the command just beeps.
  if (CTarvConsoleStrip::IsTransportPlaying()) {
    MessageBeep(0xFFFFFFFF);
    return FALSE;
  }
  if (nKind != 0 && nKind != 1) return FALSE;
  CTarvelinDoc* doc = GetDoc();
  if (!doc) return FALSE;
  // Audio output i is port -1 - i: the last one is the negative count. An
  // engine without audio outputs has no port for an audio track.
  const int outputs = SeqGetAudioOutputCount();
  if (nKind == 1 && outputs <= 0) return FALSE;
  // With three outputs the port is -3, which is -1 - 2, the last of them. A MIDI track gets port
  // 0.
  const int port = nKind == 1 ? -outputs : 0;
  std::unique_ptr<CMeterScheduleSuspend> pause;
  if (m_bMonitoring) pause = std::make_unique<CMeterScheduleSuspend>(this);
  // The shift and the new track's port form one step, so a single undo takes both back.
  auto* step = new (std::nothrow) CUndoComposite(IDS_INSERT_TRACK);
  if (!step) return FALSE;
  auto* shift = new (std::nothrow) CConsoleCmdTrackShift(doc, nTrack, 1);
  if (!shift || !shift->ShiftTracks() || !shift->CanUndo()) {
    delete shift;
    delete step;
    return FALSE;
  }
  // From here the step owns the shift, and DeleteAll covers it. The port command is not in the
  // step yet, so the failure path below deletes it by hand.
  step->Add(shift);
  auto* cmd = g_bFailInsertPort ? nullptr : new (std::nothrow) CConsoleCmdTrackPort(nTrack, port);
  if (!cmd || !cmd->Do(doc->GetSelection()) || !cmd->CanUndo()) {
    // The shift is taken back with the step: nothing stays in the song
    // without its undo entry.
    delete cmd;
    step->DeleteAll();
    delete step;
    return FALSE;
  }
  step->Add(cmd);
  if (!doc->GetUndoHistory().Add(step)) {
    step->DeleteAll();
    delete step;
    return FALSE;
  }
  return TRUE;
}

// ---- commands, keys and the strip menu

void CTarvConsoleView::SetDocModified() {
  if (CDocument* d = GetDocument()) d->SetModifiedFlag(TRUE);
}

BOOL CTarvConsoleView::GetShowKind(int nKind) const {
  switch (nKind) {
    case 0: return m_bShowMidi;
    case 1: return m_bShowAudio;
    case 3: return m_bShowAux;
    case 4: return m_bShowMains;
    default: return FALSE;
  }
}

void CTarvConsoleView::ToggleStripKind(int nKind) {
  // A kind other than 0, 1 and 3 falls through to the mains.
  BOOL* flag = nKind == 0 ? &m_bShowMidi : nKind == 1 ? &m_bShowAudio : nKind == 3 ? &m_bShowAux : &m_bShowMains;
  *flag = !*flag;
  ShowStripKind(nKind, *flag);
  RebuildLayoutList();
  LayoutStrips();
  // The new state of the flag tells whether strips came or went.
  FitFrameToStrips(*flag);
  SetDocModified();
}

void CTarvConsoleView::OnHideModule() {
  CBaseConsoleStrip* s = m_pContextStrip;
  // An aux strip lives inside the container, which is what is hidden.
  if (s && s->GetKind() == 2) s = m_pAuxContainer;
  SStripInfo* info = s ? FindStripInfo(s) : nullptr;
  if (!info) return;
  // Hidden before the layout is rebuilt, since the rebuilt list no longer contains the strip and
  // LayoutStrips would not reach its window.
  if (s->m_hWnd) s->HideStrip();
  EnterCriticalSection(&m_csStrips);
  info->bInLayout = FALSE;
  LeaveCriticalSection(&m_csStrips);
  RebuildLayoutList();
  LayoutStrips();
  FitFrameToStrips(FALSE);
  SetDocModified();
}

void CTarvConsoleView::SetContextControlFromValue(int nWhich) {
  CBaseConsoleControl* c = m_pContextControl;
  if (!c) return;
  const float value = c->GetValue();
  if (nWhich == 2) {
    c->SetDefaultValue(value);
  } else {
    float lo = 0.0f, hi = 0.0f;
    // Both ends are read before the group's type changes, so the end that stays is the one from
    // before. With a span of 0 to 127 and a value of 40, setting the start gives 40 to 127 and
    // setting the end gives 0 to 40.
    c->GetNormalRange(&lo, &hi);
    // A grouped control's own span no longer follows the group's rule; the
    // change of type comes first, as it sets its members' spans anew.
    if (CBaseConsoleGroupMgr* g = c->GetGroup(); g && g->GetType() != CBaseConsoleGroupMgr::Buttons)
      g->SetType(CBaseConsoleGroupMgr::Custom);
    if (nWhich == 0) c->SetNormalRange(value, hi);
    else c->SetNormalRange(lo, value);
  }
  SetDocModified();
}

void CTarvConsoleView::EditAutomationData() {
  CBaseConsoleControl* c = m_pContextControl;
  auto& open = CShellHooks::Get().openPianoRollForTracks;
  if (!c || !open) return;
  EnsureAutomationTrack();
  // The automation track may just have been made: the control's record
  // track is read after.
  open(c->m_nRecordTrack, c->m_nRecordController, c->m_nRecordSubIndex);
}

void CTarvConsoleView::ToggleChase() {
  m_bChaseSwitch = !m_bChaseSwitch;
  CSeq* seq = GetSeq();
  const LONG now = seq ? seq->GetNow() : 0;
  std::vector<CTarvConsoleStrip*> strips;
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos;)
    if (auto* s = dynamic_cast<CTarvConsoleStrip*>(m_allStrips.GetNext(pos)->strip)) strips.push_back(s);
  for (CTarvConsoleStrip* s : strips) {
    // The switch is set before the chase, so that the strips catch up at once with the events up
    // to Now. Switching off leaves the controls where they are.
    s->SetChaseEnabled(m_bChaseSwitch);
    if (m_bChaseSwitch) s->Chase(now, FALSE, 0);
  }
}

void CTarvConsoleView::RelayoutAfterOptions() {
  ApplyStripOptions();
  SetDocModified();
}

int CTarvConsoleView::GetInsertNumber() {
  // On a track strip the new track takes that strip's number and the strip itself moves up by one.
  if (IsTrackStrip(m_pContextStrip) && FindStripInfo(m_pContextStrip)) return m_pContextStrip->GetTrackNumber();
  CBaseConsoleStrip* before = nullptr;
  BOOL head = TRUE;
  for (POSITION pos = m_allStrips.GetHeadPosition(); pos; head = FALSE) {
    CBaseConsoleStrip* s = m_allStrips.GetNext(pos)->strip;
    // Finds the first strip that is not a track's, past the head of the list. With tracks 0, 1 and
    // 4 before the aux container the result is 5.
    if (!head && !IsTrackStrip(s) && before) {
      // The last track strip, or for the aux container and the mains the
      // automation track they are bound to (-1 without one: the new track
      // becomes track 0).
      return before->GetTrackNumber() + 1;
    }
    before = s;
  }
  return 2;
}

void CTarvConsoleView::InsertTrackFromMenu(int nKind) {
  const int number = GetInsertNumber();
  if (!InsertTrack(number, nKind) || nKind != 1) return;
  CSeq* seq = GetSeq();
  // Just the internal clock gives way to the audio clock for a new audio track; a song that
  // follows another clock keeps it.
  if (seq && !CTarvConsoleStrip::IsTransportPlaying() && seq->m_eClock == CSeq::ClockInternal) {
    seq->SetClock(CSeq::ClockAudio);
    SetDocModified();
  }
}

CString CTarvConsoleView::KeyOfCommand(UINT nCommand) {
  // Searches CommandOfKey backwards, so the letters on the tool bar and the keys come from one
  // table. A command without a key gives an empty string.
  for (char c = 'A'; c <= 'Z'; ++c)
    if (CommandOfKey((UINT)c) == nCommand) return CString(c, 1);
  return CString();
}

UINT CTarvConsoleView::CommandOfKey(UINT ch) {
  // Lower case is folded to upper case first: 'm' and 'M' both open the module manager.
  switch (ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch) {
    case 'A': return ID_CONSOLE_RECORD_AUTOMATION;
    case 'C': return ID_CONSOLE_RECORD_METERS;
    case 'F': return ID_APPLY_MIDIFX;
    case 'M': return ID_CONSOLE_MODULE_MANAGER;
    case 'P': return ID_CONSOLE_PEAKS_ONLY;
    case 'S': return ID_CONSOLE_SNAPSHOT;
    case 'U': return ID_CONSOLE_UPDATE;
    case 'Y': return ID_CONSOLE_PLAYBACK_METERS;
    case 'Z': return ID_CONSOLE_ZOOM_CONTROLS;
    default: return 0;
  }
}

void CTarvConsoleView::OnChar(UINT ch, UINT repeat, UINT flags) {
  const UINT id = CommandOfKey(ch);
  // "F" only when some selected track has MIDI effects to apply.
  if (id && (id != ID_APPLY_MIDIFX || CDocCmdRules::CanApplyMidiFx(GetDoc())))
    PostMessage(WM_COMMAND, id, (LPARAM)m_hWnd);
  CBaseConsoleView::OnChar(ch, repeat, flags);
}

void CTarvConsoleView::OnStripContextMenu(CBaseConsoleStrip* pStrip, int x, int y) {
  if (pStrip && pStrip->GetKind() == 2 && m_pAuxContainer) pStrip = m_pAuxContainer;
  CMenu menu;
  if (!pStrip || !menu.LoadMenu(IDR_CONSOLE_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  m_pContextStrip = pStrip;
  if (IsTrackStrip(pStrip)) {
    // Both insertions go to position 0, so the separator comes first to end up below the command.
    popup->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
    popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_CONSOLE_SET_CURRENT_TRACK,
                      CTarvConsoleStrip::Str(ID_CONSOLE_SET_CURRENT_TRACK));
  }
  AfxUpdateMenuPopup(popup->m_hMenu, this, TRUE);
  // The graying follows AfxUpdateMenuPopup, whose update would otherwise have the last word on the
  // two items.
  if (!Idle()) {
    popup->EnableMenuItem(ID_CONSOLE_ADD_AUDIO_TRACK, MF_BYCOMMAND | MF_GRAYED);
    popup->EnableMenuItem(ID_CONSOLE_ADD_MIDI_TRACK, MF_BYCOMMAND | MF_GRAYED);
  }
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, this);
}

void CTarvConsoleView::InstallCommands() {
  OnCommandId(ID_CONSOLE_HIDE_MODULE, [this] { OnHideModule(); });
  OnCommandId(ID_CONSOLE_ADD_AUDIO_TRACK, [this] { InsertTrackFromMenu(1); });
  OnCommandId(ID_CONSOLE_ADD_MIDI_TRACK, [this] { InsertTrackFromMenu(0); });
  const std::pair<UINT, int> kinds[] = {{ID_CONSOLE_SHOW_MIDI, 0}, {ID_CONSOLE_SHOW_AUDIO, 1},
                                        {ID_CONSOLE_SHOW_AUX, 3}, {ID_CONSOLE_SHOW_MAINS, 4}};
  for (const auto& [id, kind] : kinds) {
    // The names of a structured binding cannot be relied on in a plain capture, so the kind is
    // copied into the lambda under its own name.
    OnCommandId(id, [this, kind = kind] { ToggleStripKind(kind); });
    OnUpdateCommandUI(id, [this, kind = kind](CCmdUI* ui) { ui->SetCheck(GetShowKind(kind)); });
  }
  OnCommandId(ID_CONSOLE_MODULE_MANAGER, [this] { RunModuleManager(); });
  OnUpdateCommandUI(ID_CONSOLE_MODULE_MANAGER, [](CCmdUI* ui) { ui->Enable(TRUE); });
  OnCommandId(ID_CONSOLE_SET_START, [this] { SetContextControlFromValue(0); });
  OnCommandId(ID_CONSOLE_SET_END, [this] { SetContextControlFromValue(1); });
  OnCommandId(ID_CONSOLE_SET_SNAP, [this] { SetContextControlFromValue(2); });
  OnCommandId(ID_CONSOLE_EDIT_AUTOMATION, [this] { EditAutomationData(); });
  OnUpdateCommandUI(ID_CONSOLE_EDIT_AUTOMATION, [this](CCmdUI* ui) {
    ui->Enable(m_pContextControl && CShellHooks::Get().openPianoRollForTracks != nullptr);
  });
  // The switches of the meters and the zoom.
  const std::pair<UINT, BOOL CBaseConsoleView::*> switches[] = {{ID_CONSOLE_RECORD_METERS, &CBaseConsoleView::m_bInputMeters},
                                                                {ID_CONSOLE_PEAKS_ONLY, &CBaseConsoleView::m_bPeaksOnly},
                                                                {ID_CONSOLE_PLAYBACK_METERS, &CBaseConsoleView::m_bOutputMeters},
                                                                {ID_CONSOLE_ZOOM_CONTROLS, &CBaseConsoleView::m_bZoomPopup}};
  for (const auto& [id, field] : switches) {
    const UINT cmd = id;
    BOOL CBaseConsoleView::*member = field;
    OnCommandId(cmd, [this, cmd, member] {
      this->*member = !(this->*member);
      // The zoom switch changes how a click behaves and not the strips' options, so it skips
      // ApplyStripOptions.
      if (cmd == ID_CONSOLE_ZOOM_CONTROLS) {
        ApplyZoomPopupMode();
        SetDocModified();
      } else {
        RelayoutAfterOptions();
      }
    });
    OnUpdateCommandUI(cmd, [this, member](CCmdUI* ui) { ui->SetCheck(this->*member ? 1 : 0); });
  }
  OnCommandId(ID_CONSOLE_UPDATE, [this] { ToggleChase(); });
  OnUpdateCommandUI(ID_CONSOLE_UPDATE, [this](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(m_bChaseSwitch ? 1 : 0);
  });
  OnCommandId(ID_CONSOLE_RECORD_AUTOMATION, [this] {
    // The track is made sure of before recording can be on, so moves of aux and main controls have
    // a track to go to.
    EnsureAutomationTrack();
    m_bFaderRecord = !m_bFaderRecord;
  });
  OnUpdateCommandUI(ID_CONSOLE_RECORD_AUTOMATION, [this](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(m_bFaderRecord ? 1 : 0);
  });
  OnCommandId(ID_CONSOLE_SNAPSHOT, [this] { RunSnapshot(); });
  OnUpdateCommandUI(ID_CONSOLE_SNAPSHOT, [](CCmdUI* ui) { ui->Enable(TRUE); });
  OnCommandId(ID_CONSOLE_SET_CURRENT_TRACK, [this] {
    auto* s = dynamic_cast<CTarvConsoleStrip*>(m_pContextStrip);
    // The cast gives null for a strip of another class, and IsTrackStrip takes null as no track
    // strip.
    if (IsTrackStrip(s) && s != m_pCurrentStrip) SetCurrentStrip(s);
  });
}
