#include "ImportWave.h"

#include <memory>
#include <string>

#include "AfxMsgBox.h"
#include "AudError.h"
#include "CAppShell.h"
#include "CAudEvent.h"
#include "CDocCommandHooks.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CInsertEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CUndoComposite.h"
#include "CUndoDupeAndSwap.h"
#include "CWaitCursor.h"
#include "DocHints.h"
#include "CWaveFileDlg.h"
#include "ResString.h"
#include "SeqEngine.h"
#include "UndoRes.h"
#include "WaveFileRes.h"

BOOL g_bWaveStereoSplit = TRUE;

WaveImportParts& WaveImportParts::Get() {
  static WaveImportParts parts;
  return parts;
}

namespace {

// The clip name of a file: its name without folder and extension.
std::string ClipNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The tracks and clips the import made, as a part of its undo step: undo
// moves them out of the song, redo brings them back (with the settings the
// import gave them). Made after the fact, so it starts as done.
class CMadeTracksStep : public CUndoDupeAndSwap {
 public:
  explicit CMadeTracksStep(CSeq* pSeq) : CUndoDupeAndSwap(IDS_INSERT_EVENT) {
    m_pSwapper = CDuperSwapper::Create(pSeq, nullptr);
    m_nState = 1;
  }
};

// The song's clock switched to audio by the import, as a part of its step.
class CClockToAudio : public CUndoAction {
 public:
  CClockToAudio(CSeq* pSeq, CSeq::Clock eOld) : m_pSeq(pSeq), m_eOld(eOld) {}
  LPCSTR GetName() override { return GetCachedResString(nullptr, IDS_INSERT_EVENT); }
  BOOL CanUndo() override { return !m_bUndone; }
  BOOL CanRedo() override { return m_bUndone; }
  BOOL Undo() override {
    m_pSeq->SetClock(m_eOld);
    m_bUndone = TRUE;
    return TRUE;
  }
  BOOL Redo() override {
    m_pSeq->SetClock(CSeq::ClockAudio);
    m_bUndone = FALSE;
    return TRUE;
  }

 private:
  CSeq* m_pSeq;
  CSeq::Clock m_eOld;
  BOOL m_bUndone = FALSE;
};

// A track the import is to place into: the target clip, and how the track
// came to be (made now, or given a first clip now).
struct Target {
  CTrack* pTrack = nullptr;
  CStream* pClip = nullptr;
  BOOL bMadeTrack = FALSE;
  BOOL bMadeClip = FALSE;
};

// Makes sure the track exists and picks its target clip: a track that
// already had clips gets a new one; a track made now, its first.
BOOL PrepareTarget(CSeq* pSeq, int nTrack, Target& t) {
  CTrack* before = pSeq->GetTrack(nTrack);
  const BOOL hadClips = before && before->GetClipCount() > 0;
  int created = 0;
  if (!EnsureTrackExists(pSeq, nTrack, TRUE, TRUE, &created)) return FALSE;
  t.pTrack = pSeq->GetTrack(nTrack);
  if (!t.pTrack) return FALSE;
  t.bMadeTrack = before == nullptr;
  if (!hadClips) {
    t.pClip = t.pTrack->GetClipCount() ? t.pTrack->GetClip(0) : nullptr;
    t.bMadeClip = !t.bMadeTrack;
  } else {
    t.pClip = CStream::Create(t.pTrack, 0, TRUE);
    t.bMadeClip = TRUE;
  }
  return t.pClip != nullptr;
}

// Takes back what PrepareTarget made, when nothing else holds it yet.
void DropTarget(Target& t) {
  if (t.bMadeTrack && t.pTrack) CTrack::Delete(t.pTrack);
  else if (t.bMadeClip && t.pClip) CStream::Destroy(t.pClip);
  t = Target{};
}

// Hands what PrepareTarget made to the undo step.
void RecordTarget(CMadeTracksStep& step, const Target& t) {
  if (!step.m_pSwapper) return;
  if (t.bMadeTrack) step.m_pSwapper->AddCreatedTrack(t.pTrack);
  else if (t.bMadeClip) {
    // A clip moves out alone into the track's copy in the snapshot (its
    // settings unchanged, so the swap leaves them as they are).
    CTrack* copy = nullptr;
    step.m_pSwapper->DupeTrack(t.pTrack->m_nNumber, &copy);
    step.m_pSwapper->AddCreatedStream(t.pClip);
  }
}

CInsertEvent* Insert(CStream* pClip, const CEvent& e) {
  const int at = pClip->FindFirstAfter((LONG)e.GetTime());
  auto& part = WaveImportParts::Get().insertEvent;
  return part ? part(pClip, at, e) : CInsertEvent::Create(pClip, at, e, nullptr);
}

// While nothing plays or records, a song on the internal clock follows the
// audio it now holds.
void ClockToAudio(CSeq* pSeq, CUndoComposite* pComposite) {
  CAppShell* app = CAppShell::Get();
  const BOOL busy = app && (app->m_bPlaying || app->m_bRecording);
  if (!busy && pSeq->m_eClock == CSeq::ClockInternal) {
    pSeq->SetClock(CSeq::ClockAudio);
    pComposite->Add(new CClockToAudio(pSeq, CSeq::ClockInternal));
  }
}

}  // namespace

BOOL PlaceAudioEvents(CTarvelinDoc* pDoc, CUndoComposite* pComposite, int nTrack, LONG nTime,
                      const std::vector<CAudEvent*>& events) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  size_t placed = 0;
  auto dropRest = [&] {
    for (size_t i = placed; i < events.size(); i++) CAudEvent::Destroy(events[i]);
    return FALSE;
  };
  if (!seq || !pComposite) return dropRest();
  auto* made = new CMadeTracksStep(seq);
  pComposite->Add(made);
  if (!made->m_pSwapper) return dropRest();
  for (; placed < events.size(); placed++) {
    const int n = nTrack + (int)placed;
    Target t;
    if (n > 255 || !PrepareTarget(seq, n, t)) {
      DropTarget(t);
      return dropRest();
    }
    RecordTarget(*made, t);
    CEvent e;
    e.InitWave(events[placed]);
    e.SetTime((DWORD)std::max<LONG>(nTime, 0));
    CInsertEvent* ins = Insert(t.pClip, e);
    if (!ins) {
      placed++;   // the event went with e
      return dropRest();
    }
    pComposite->Add(ins);
    pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, n);
  }
  ClockToAudio(seq, pComposite);
  return TRUE;
}

BOOL ImportWaveFile(CSeq* pSeq, CEvent& first, CEvent* pSecond, LPCSTR pszPath) {
  if (!pSeq || first.GetType() != CEvent::Audio || !first.GetAudEvent()) return FALSE;
  if (pSecond && (pSecond->GetType() != CEvent::Audio || !pSecond->GetAudEvent())) return FALSE;
  std::string path = pszPath ? pszPath : "";
  if (path.empty() && !CWaveFileDlg::Ask(path)) return FALSE;
  CAudEvent* a = first.GetAudEvent();
  CAudEvent* b = pSecond && g_bWaveStereoSplit ? pSecond->GetAudEvent() : nullptr;
  BOOL ok = FALSE;
  AudGetLastError(nullptr, nullptr);  // a stale failure must not decide below
  {
    CWaitCursor wait;
    auto& part = WaveImportParts::Get().importRiffWave;
    // Linux has no short paths: the path is the engine's as it stands.
    ok = part ? part(pSeq->m_pAudDoc, path.c_str(), a, b)
              : pSeq->m_pAudDoc && a->ImportRiffWave(pSeq->m_pAudDoc, path.c_str(), b, 0, FALSE);
  }
  if (!ok) {
    if (AudGetLastError(nullptr, nullptr) != AUDSTAT_ABORT) AfxMessageBox(IDS_WAVE_IMPORT_FAILED, MB_ICONEXCLAMATION);
    return FALSE;
  }
  const std::string name = ClipNameOf(path);
  if (b && b->GetDuration() != 0) {
    a->SetDescription(name + "1");
    b->SetDescription(name + "2");
  } else {
    a->SetDescription(name);
  }
  return TRUE;
}

BOOL ImportWaveFileToTrack(CTarvelinDoc* pDoc, int nTrack, LONG nTime, LPCSTR pszPath) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  if (!seq || nTrack < 0 || nTrack > 255) return FALSE;
  auto portOf = [seq](int n) {
    CTrack* t = n <= 255 ? seq->GetTrack(n) : nullptr;
    return t ? t->m_nPort : 0;
  };
  const int port1 = portOf(nTrack), port2 = portOf(nTrack + 1);
  Target left, right;
  if (!PrepareTarget(seq, nTrack, left)) {
    DropTarget(left);
    return FALSE;
  }
  CEvent e1, e2;
  e1.Init(CEvent::Audio, (DWORD)std::max<LONG>(nTime, 0));
  e2.Init(CEvent::Audio, (DWORD)std::max<LONG>(nTime, 0));
  if (!ImportWaveFile(seq, e1, &e2, pszPath) || e1.GetAudEvent()->GetDuration() == 0) {
    DropTarget(left);
    return FALSE;
  }
  const BOOL stereo = e2.GetAudEvent()->GetDuration() != 0;

  auto composite = std::make_unique<CUndoComposite>(IDS_INSERT_EVENT);
  auto* made = new CMadeTracksStep(seq);
  composite->Add(made);
  RecordTarget(*made, left);
  auto outOfMemory = [&] {
    composite->DeleteAll();
    AfxMessageBox(IDS_WAVE_OUT_OF_MEMORY, MB_ICONEXCLAMATION);
    return FALSE;
  };
  if (!made->m_pSwapper) return outOfMemory();
  CInsertEvent* ins = Insert(left.pClip, e1);
  if (!ins) return outOfMemory();
  composite->Add(ins);
  if (stereo) {
    if (nTrack + 1 > 255 || !PrepareTarget(seq, nTrack + 1, right)) {
      DropTarget(right);
      return outOfMemory();
    }
    RecordTarget(*made, right);
    if (!(ins = Insert(right.pClip, e2))) return outOfMemory();
    composite->Add(ins);
  }

  // A track made for the import plays audio, a split pair panned apart.
  if (left.bMadeTrack) {
    const int audio = SeqWrapAudioPort(0);
    if (port1 >= 0) left.pTrack->SetPort(audio);
    if (right.bMadeTrack) {
      if (port2 >= 0) right.pTrack->SetPort(audio);
      left.pTrack->SetPan(0);
      left.pTrack->SetVolume(127);
      right.pTrack->SetPan(127);
      right.pTrack->SetVolume(127);
    } else {
      left.pTrack->SetPan(64);
      left.pTrack->SetVolume(127);
    }
  }
  ClockToAudio(seq, composite.get());
  if (!pDoc->GetUndoHistory().Add(composite.get())) return outOfMemory();
  composite.release();
  pDoc->SetModifiedFlag(TRUE);
  pDoc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, nTrack);
  if (stereo) pDoc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, nTrack + 1);
  return TRUE;
}

void InstallWaveImport() {
  CDocCommandHooks::Get().importWaveFile = [](CTarvelinDoc* pDoc, int nTrack, LONG nTime) {
    ImportWaveFileToTrack(pDoc, nTrack, nTime, nullptr);
  };
}
