/*
 * Records steps into a clip that belongs to the dialog until OnOK hands it to an undo action or
 * Discard destroys it. The engine's recorder posts a message after each step; OnStepRecorded then
 * moves the time on and notes which event indexes the step added, so that OnDelete can take them
 * out again. Changed controls go through ReadControls, which computes step and duration, and then
 * SendParams, which tells the recorder. ShowTime writes the time field and ends in OnTimeChanged,
 * which also moves the song's Now and empties the range that Delete works on.
 */
#include "CStepRecordDlg.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "AfxCtrl.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CSinglePropDlg.h"
#include "CStepRecorder.h"
#include "CStream.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CUndoStepRecording.h"
#include "DocHints.h"
#include "SeqEngine.h"
#include "TransportRes.h"

namespace {
void ShowMessage(UINT id) {
  if (CAppShell* app = CAppShell::Get()) app->MessageBoxId(id, 0);
}
}  // namespace

CStepRecordDlg::CStepRecordDlg(CTarvelinDoc* pDoc, CWnd* pParent)
    : CGenDialog(IDD_STEP_RECORD, pParent),
      m_pDoc(pDoc),
      m_eStepSize(Quarter, 0, 10),
      m_eDuration(FollowStepSize, 0, 11),
      m_bDotted(FALSE),
      m_bAutoAdvance(TRUE),
      m_Now(0, 0, 0x7FFFFFFF) {
  BindProperty(IDC_STEP_SIZE_FIRST, &m_eStepSize);
  BindProperty(IDC_STEP_DUR_FIRST, &m_eDuration);
  BindProperty(IDC_STEP_DOTTED, &m_bDotted);
  BindProperty(IDC_STEP_AUTO_ADVANCE, &m_bAutoAdvance);
  BindProperty(IDC_STEP_TIME, &m_Now);
  m_nTrack = pDoc->GetCurrentTrack();
  m_Now.m_nValue = pDoc->GetSeq()->GetNow();
  OnMessage(WM_SEQ_STEP_RECORDED, [this](WPARAM, LPARAM) -> LRESULT {
    OnStepRecorded();
    return 0;
  });
}

// OnTimeChanged drags the song's Now along with the step time, so the position is saved before the
// dialog runs and put back whichever way it closes.
INT_PTR CStepRecordDlg::DoModal() {
  CSeq* pSeq = m_pDoc->GetSeq();
  LONG now = pSeq->GetNow();
  INT_PTR r = CGenDialog::DoModal();
  pSeq->SetNow(now);
  if (m_bKept) m_pDoc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, m_nTrack);
  return r;
}

BOOL CStepRecordDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  m_nEndOfLastStep = m_nStartOfLastStep = 0;
  m_nPatternPos = 0;
  m_bFirstPatternChange = TRUE;
  CSeq* pSeq = m_pDoc->GetSeq();
  m_nTrack = m_pDoc->GetCurrentTrack();
  m_nLastStepTime = m_Now.m_nValue = pSeq->GetNow();
  const int T = pSeq->m_nTimebase;
  // In the order of ETimeValue, which indexes this table through GetLength. With a timebase of 120
  // the lengths are 480, 240, 120, 80, 60, 40, 30, 20, 15 and 10 ticks. ReadControls needs the
  // table filled, so it runs after the copy.
  const int lengths[10] = {4 * T, 2 * T, T, 2 * T / 3, T / 2, T / 3, T / 4, T / 6, T / 8, T / 12};
  std::copy(std::begin(lengths), std::end(lengths), m_nLengths);
  ReadControls();
  // The current track, made when it is missing: its first clip records.
  CTrack* t = pSeq->GetTrack(m_nTrack);
  if (!t && (t = CTrack::Create(pSeq, m_nTrack))) {
    m_pCreatedTrack = t;
    m_pDoc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, m_nTrack);
  }
  m_pClip = t ? CStream::Create(t, 64, TRUE) : nullptr;
  BOOL recorder = m_pClip && SeqCreateStepRecorder(m_pClip, m_hWnd);
  if (!recorder) {
    // A song that plays refuses the recorder: that is what the user hears.
    const UINT why = m_pClip && SeqIsPlaying() ? IDS_STEP_WHILE_PLAYING : IDS_OUT_OF_MEMORY;
    // The reason is chosen before this call, because Discard clears m_pClip and the test for a
    // playing song needs it.
    Discard();
    ShowMessage(why);
    EndDialog(0);
    return TRUE;
  }
  SendParams();
  if (m_Pattern.SubclassDlgItem(IDC_STEP_PATTERN, this)) {
    m_Pattern.SetFont(CFont::FromHandle((HFONT)GetStockObject(SYSTEM_FIXED_FONT)));
    m_Pattern.LimitText(kMaxPattern);
    auto click = [this](BOOL dbl) {
      return [this, dbl](WPARAM, LPARAM l) -> LRESULT {
        // The words are cast to short because mouse coordinates are signed.
        OnPatternRightClick(m_Pattern.CharFromPos(CPoint((short)LOWORD(l), (short)HIWORD(l))), dbl);
        return 0;
      };
    };
    m_Pattern.OnMessage(WM_RBUTTONDOWN, click(FALSE));
    m_Pattern.OnMessage(WM_RBUTTONDBLCLK, click(TRUE));
  }
  UpdateDotted();
  if (CWnd* d = GetDlgItem(IDC_STEP_DELETE)) d->EnableWindow(FALSE);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", m_nOtherStep);
  SetDlgItemText(IDC_STEP_SIZE_OTHER_TEXT, buf);
  std::snprintf(buf, sizeof buf, "%d", m_nOtherDuration);
  SetDlgItemText(IDC_STEP_DUR_OTHER_TEXT, buf);
  // Keep stays off and the closing button is the default until OnStepRecorded sees the first step
  // and turns both round.
  if (CWnd* keep = GetDlgItem(IDOK)) keep->EnableWindow(FALSE);
  SetDefID(IDCANCEL);
  SetDlgItemText(IDCANCEL, AfxLoadResString(IDS_STEP_CLOSE).c_str());
  char label[300];
  std::snprintf(label, sizeof label, "%d - %s", m_nTrack + 1, t->m_strName.c_str());
  SetDlgItemText(IDC_STEP_TRACK, label);
  UpdateScrollBar();
  return TRUE;
}

// For a last event in measure 8 the range is 1 to 9, and the thumb stops at 8 even when the step
// time lies further on. The spare measure at the end leaves room to scroll past the last event.
void CStepRecordDlg::UpdateScrollBar() {
  auto* bar = static_cast<CScrollBar*>(GetDlgItem(IDC_STEP_SCROLL));
  CSeq* pSeq = m_pDoc->GetSeq();
  CMeterKeyMap* mm = pSeq->GetMeterKeyMap();
  if (!bar || !mm) return;
  const int last = std::max(2, mm->TicksToMeasure(pSeq->GetLastEventTime()));
  bar->SetScrollRange(1, last + 1);
  bar->SetScrollPos(std::min(mm->TicksToMeasure(m_Now.m_nValue), last));
}

// A typed tick count has no dotted form, so the box is off as soon as either the step or the
// duration is Other.
void CStepRecordDlg::UpdateDotted() {
  if (CWnd* d = GetDlgItem(IDC_STEP_DOTTED))
    d->EnableWindow(m_eStepSize.GetInt() != Other && m_eDuration.GetInt() != Other);
}

// With a timebase of 120, a dotted eighth gives 60 * 3 / 2 = 90 ticks; odd lengths round down, so
// 15 becomes 22. A duration that follows the step takes m_nStep as computed here, dot included,
// and is not dotted a second time. That is why the step has to come first.
void CStepRecordDlg::ReadControls() {
  if (m_hWnd) UpdateData(TRUE);
  const int size = m_eStepSize.GetInt();
  const BOOL dotted = m_bDotted.m_bValue;
  m_nStep = size == Other ? m_nOtherStep : (dotted ? GetLength(size) * 3 / 2 : GetLength(size));
  const int dur = m_eDuration.GetInt();
  m_nDuration = dur == Other ? m_nOtherDuration
              : dur == FollowStepSize ? m_nStep
                                      : (dotted ? GetLength(dur) * 3 / 2 : GetLength(dur));
}

// A step of 0 goes out when Auto Advance is off, in line with OnStepRecorded, which then leaves
// the time alone. The duration is cut to 16 bits; a typed one is at most 32767 and fits.
void CStepRecordDlg::SendParams() {
  SeqSetStepRecordParams((DWORD)m_Now.m_nValue, (WORD)(m_nDuration & 0xFFFF), 0,
                         m_bAutoAdvance.m_bValue ? m_nStep : 0);
}

void CStepRecordDlg::ShowTime() {
  CString text;
  m_Now.ToString(text, m_pDoc->GetSeq());
  // Setting the text raises EN_CHANGE at once. The flag makes OnCommand ignore it, so
  // OnTimeChanged runs once, from the call below.
  m_bShowing = TRUE;
  SetDlgItemText(IDC_STEP_TIME, text);
  m_bShowing = FALSE;
  OnTimeChanged();
}

void CStepRecordDlg::OnTimeChanged() {
  // A typed time reaches m_Now only through the UpdateData in ReadControls, so this comes before
  // any use of the value.
  ReadControls();
  CSeq* pSeq = m_pDoc->GetSeq();
  pSeq->SetNow(m_Now.m_nValue);
  UpdateScrollBar();
  // After a step back in time, new events can land behind later ones in the clip. The sort waits
  // for OnOK, because until then OnDelete finds the last step by its event indexes.
  if (m_Now.m_nValue < m_nLastStepTime) m_bResort = TRUE;
  m_nLastStepTime = m_Now.m_nValue;
  SendParams();
  // An empty range: once the time has moved, there is no last step to delete.
  m_nStartOfLastStep = m_nEndOfLastStep;
  if (CWnd* d = GetDlgItem(IDC_STEP_DELETE)) d->EnableWindow(FALSE);
}

// Selects the pattern character the next step will use, or removes the selection when the position
// is outside the pattern.
void CStepRecordDlg::Highlight() {
  auto* pattern = static_cast<CEdit*>(GetDlgItem(IDC_STEP_PATTERN));
  if (!pattern) return;
  if (m_nPatternPos < (int)m_strPattern.size()) pattern->SetSel(m_nPatternPos, m_nPatternPos + 1);
  else pattern->SetSel(-1, 0);
}

void CStepRecordDlg::OnStepRecorded() {
  if (!m_pClip) return;
  // From the first step on there is something to lose: Keep becomes available and the default, and
  // Close turns into Cancel.
  if (m_bFirstStep) {
    m_bFirstStep = FALSE;
    if (CWnd* keep = GetDlgItem(IDOK)) keep->EnableWindow(TRUE);
    SetDefID(IDOK);
    SetDlgItemText(IDCANCEL, AfxLoadResString(IDS_STEP_CANCEL).c_str());
  }
  ReadControls();
  if (m_bAutoAdvance.m_bValue) {
    const int n = (int)m_strPattern.size();
    // Each rest costs one more step of time. With the pattern "1.3" and a step of 120, a note
    // recorded at position 0 moves on to position 2 and 240 ticks ahead. Without a pattern the
    // body runs once.
    do {
      if (n) m_nPatternPos = (m_nPatternPos + 1) % n;
      m_Now.m_nValue += m_nStep;
    } while (n && PatternRest(m_nPatternPos));
    int end = m_nEndOfLastStep;
    ShowTime();
    Highlight();
    m_nStartOfLastStep = end;
  }
  // Relies on the step size radio buttons having consecutive ids in the order of ETimeValue.
  if (CWnd* first = GetDlgItem(IDC_STEP_SIZE_FIRST + m_eStepSize.GetInt())) first->SetFocus();
  {
    LPCRITICAL_SECTION lock = SeqGetStepRecorderLock();
    if (lock) EnterCriticalSection(lock);
    // The new step is what lies between the old count and this one: after a three-note chord and a
    // single note the range is 3 to 4. With Auto Advance off the start stays put, so steps stacked
    // on one time are deleted together.
    m_nEndOfLastStep = m_pClip->GetEventCount();
    if (lock) LeaveCriticalSection(lock);
  }
  // Must follow ShowTime, which disables the button by way of OnTimeChanged.
  if (CWnd* d = GetDlgItem(IDC_STEP_DELETE)) d->EnableWindow(TRUE);
}

// Takes out the events of the last step and, with Auto Advance on, walks time and pattern back the
// way OnStepRecorded came. With "1.3" and a step of 120, position 2 goes back over the rest to
// position 0 and the time drops by 240.
void CStepRecordDlg::OnDelete() {
  if (!m_pClip) return;
  {
    // The input thread inserts under the recorder's lock.
    LPCRITICAL_SECTION lock = SeqGetStepRecorderLock();
    if (lock) EnterCriticalSection(lock);
    if (m_nEndOfLastStep > m_nStartOfLastStep)
      m_pClip->RemoveEvents(m_nStartOfLastStep, m_nEndOfLastStep - m_nStartOfLastStep);
    if (lock) LeaveCriticalSection(lock);
  }
  m_nEndOfLastStep = m_nStartOfLastStep;
  if (CWnd* d = GetDlgItem(IDC_STEP_DELETE)) d->EnableWindow(FALSE);
  ReadControls();
  if (!m_bAutoAdvance.m_bValue) return;
  const int n = (int)m_strPattern.size();
  do {
    if (n) m_nPatternPos = m_nPatternPos == 0 ? n - 1 : m_nPatternPos - 1;
    // A step that would lead below 0 is not subtracted.
    if (m_Now.m_nValue >= m_nStep) m_Now.m_nValue -= m_nStep;
  } while (n && PatternRest(m_nPatternPos));
  ShowTime();
  Highlight();
}

// Moves on by one step whether or not Auto Advance is on, and leaves the pattern position where it
// is.
void CStepRecordDlg::OnAdvance() {
  if (CWnd* first = GetDlgItem(IDC_STEP_SIZE_FIRST + m_eStepSize.GetInt())) first->SetFocus();
  ReadControls();
  m_Now.m_nValue += m_nStep;
  ShowTime();
  Highlight();
}

// The expected digit moves on with every character, rests included, and the tenth is 0. So "1x R5"
// becomes "12..5", ".." becomes "..3", and an empty text becomes "1".
std::string CStepRecordDlg::NormalizePattern(const std::string& text) {
  std::string out;
  char expected = '1';
  bool note = false;
  for (char c : text.substr(0, kMaxPattern)) {
    if (c == expected) {
      out += c;
      note = true;
    } else if (c == '.' || c == ' ' || c == 'R' || c == 'r') {
      out += '.';
    } else {
      out += expected;
      note = true;
    }
    expected = expected == '9' ? '0' : expected == '0' ? '1' : (char)(expected + 1);
  }
  if (!note && (int)out.size() < kMaxPattern) out += expected;
  return out;
}

void CStepRecordDlg::OnPatternChanged() {
  auto* pattern = static_cast<CEdit*>(GetDlgItem(IDC_STEP_PATTERN));
  if (!pattern) return;
  if (m_bFirstPatternChange) {
    m_bFirstPatternChange = FALSE;
    Highlight();
  }
  CString text;
  GetDlgItemText(IDC_STEP_PATTERN, text);
  std::string now = NormalizePattern((LPCSTR)text);
  m_nPatternPos = 0;
  // Stored before the text is written back, since SetDlgItemText raises EN_CHANGE and enters this
  // method again. Normalized text normalizes to itself, so the second pass finds no difference and
  // stops there. The selection is saved and restored because new text resets it.
  m_strPattern = now;
  if (now != (LPCSTR)text) {
    int start = 0, end = 0;
    pattern->GetSel(start, end);
    SetDlgItemText(IDC_STEP_PATTERN, now.c_str());
    pattern->SetSel(start, end);
  }
}

void CStepRecordDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  CSeq* pSeq = m_pDoc->GetSeq();
  CMeterKeyMap* mm = pSeq->GetMeterKeyMap();
  if (!mm) return;
  ReadControls();
  LONG t = m_Now.m_nValue;
  switch (code) {
    case SB_LINEUP: if (t >= m_nStep) t -= m_nStep; break;
    // The sum is formed in 64 bits, as it could overflow a LONG near the top of the range.
    case SB_LINEDOWN: if ((long long)t + m_nStep < 0x7FFFFFFF) t += m_nStep; break;
    case SB_PAGEUP: t = mm->PrevMeasure(t); break;
    case SB_PAGEDOWN: t = mm->NextMeasure(t); break;
    case SB_THUMBPOSITION:
    // Thumb positions are measure numbers, counted from 1.
    case SB_THUMBTRACK: t = mm->MbtToTicks(std::max(1, (int)pos), 1, 0); break;
    case SB_TOP: t = 0; break;
    case SB_BOTTOM: t = pSeq->GetLastEventTime(); break;
    // Other codes, such as the end of a scroll, leave before ShowTime and so keep the last step
    // deletable.
    default: return;
  }
  m_Now.m_nValue = std::max<LONG>(0, t);
  ShowTime();
}

BOOL CStepRecordDlg::PreTranslateMessage(MSG* msg) {
  // Caught before the focused edit field can use the keys to move its caret. With Shift held they
  // pass through, so selecting text still works.
  if (msg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && m_pClip) {
    UINT code = 0xFFFF;
    switch (msg->wParam) {
      case VK_PRIOR: code = SB_PAGEUP; break;
      case VK_NEXT: code = SB_PAGEDOWN; break;
      case VK_HOME: code = SB_TOP; break;
      case VK_END: code = SB_BOTTOM; break;
      default: break;
    }
    if (code != 0xFFFF) {
      OnHScroll(code, 0, nullptr);
      return TRUE;
    }
  }
  return CGenDialog::PreTranslateMessage(msg);
}

// The digit follows the rule of NormalizePattern: index 0 gives '1', index 9 gives '0'. On a
// double click the first press has already switched the character, so this call switches it back
// before the cut.
void CStepRecordDlg::OnPatternRightClick(int nPos, BOOL bDouble) {
  CString text;
  GetDlgItemText(IDC_STEP_PATTERN, text);
  std::string p = (LPCSTR)text;
  const int pos = std::min(std::max(nPos, 0), kMaxPattern - 1);
  const char note = (char)('0' + (pos + 1) % 10);
  if (pos < (int)p.size()) p[(size_t)pos] = p[(size_t)pos] == '.' ? note : '.';
  else if (pos == (int)p.size()) p += note;
  if (bDouble && pos + 1 < (int)p.size()) p.resize((size_t)pos + 1);
  if (p != (LPCSTR)text) {
    SetDlgItemText(IDC_STEP_PATTERN, p.c_str());
    OnPatternChanged();
  }
  if (auto* pattern = static_cast<CEdit*>(GetDlgItem(IDC_STEP_PATTERN))) pattern->SetSel(pos, pos);
}

BOOL CStepRecordDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  if (id == IDC_STEP_TIME && code == EN_CHANGE) {
    // Besides the dialog's own writes, this leaves out changes that arrive while there is no clip
    // to record into.
    if (!m_bShowing && m_pClip) OnTimeChanged();
    return TRUE;
  }
  if (id == IDC_STEP_PATTERN) {
    if (code == EN_CHANGE) OnPatternChanged();
    else if (code == EN_KILLFOCUS) {
      // Leaving the pattern field starts the pattern over from its first character.
      m_nPatternPos = 0;
      Highlight();
    }
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_STEP_DELETE: OnDelete(); return TRUE;
      case IDC_STEP_ADVANCE: OnAdvance(); return TRUE;
      case IDC_STEP_SIZE_OTHER:
      case IDC_STEP_DUR_OTHER: {
        const bool step = id == IDC_STEP_SIZE_OTHER;
        CheckDlgButton(step ? IDC_STEP_SIZE_OTHER_RADIO : IDC_STEP_DUR_OTHER_RADIO, 1);
        // A step must be at least 1 tick to move the time; a duration may be 0.
        CPropInt value(step ? m_nOtherStep : m_nOtherDuration, step ? 1 : 0, 32767);
        CSinglePropDlg dlg(&value, AfxLoadResString(IDS_STEP_RECORD),
                           AfxLoadResString(step ? IDS_STEP_SIZE_LABEL : IDS_STEP_DURATION_LABEL), step ? 518 : 519,
                           this);
        if (dlg.DoModal() == IDOK) {
          (step ? m_nOtherStep : m_nOtherDuration) = value.m_nValue;
          char buf[32];
          std::snprintf(buf, sizeof buf, "%d", value.m_nValue);
          SetDlgItemText(step ? IDC_STEP_SIZE_OTHER_TEXT : IDC_STEP_DUR_OTHER_TEXT, buf);
        }
        ReadControls();
        UpdateDotted();
        SendParams();
        return TRUE;
      }
      default: break;
    }
    BOOL r = CGenDialog::OnCommand(w, l);
    const bool stepRadio = id >= IDC_STEP_SIZE_FIRST && id <= IDC_STEP_SIZE_OTHER_RADIO;
    const bool durRadio = (id >= IDC_STEP_DUR_FIRST && id <= IDC_STEP_DUR_OTHER_RADIO) || id == IDC_STEP_DUR_FOLLOW;
    // Cleared before ReadControls, so the new lengths are computed without the dot.
    if (stepRadio || id == IDC_STEP_DUR_OTHER_RADIO) CheckDlgButton(IDC_STEP_DOTTED, 0);
    if (stepRadio || durRadio || id == IDC_STEP_DOTTED || id == IDC_STEP_AUTO_ADVANCE) {
      ReadControls();
      UpdateDotted();
      SendParams();
    }
    return r;
  }
  return CGenDialog::OnCommand(w, l);
}

// The recorder goes first, because it writes into the clip, and the clip goes before the track
// that holds it. The cleared m_pClip makes OnStepRecorded ignore a message that was still waiting.
void CStepRecordDlg::Discard() {
  SeqDeleteStepRecorder();
  if (m_pClip) CStream::Destroy(m_pClip);
  m_pClip = nullptr;
  if (m_pCreatedTrack) {
    CTrack::Delete(m_pCreatedTrack);
    m_pDoc->NotifyViews(nullptr, HINT_TRACK_REMOVED, m_nTrack);
  }
  m_pCreatedTrack = nullptr;
}

void CStepRecordDlg::OnOK() {
  // With the recorder gone nothing is inserted any more, so the clip is counted and sorted without
  // the lock.
  SeqDeleteStepRecorder();
  if (m_pClip && m_pClip->GetEventCount() > 0) {
    if (m_bResort) m_pClip->SortEvents();
    auto* action = new (std::nothrow) CUndoStepRecording(m_pDoc, m_pClip, m_pCreatedTrack != nullptr);
    if (action && m_pDoc->GetUndoHistory().Add(action)) {
      m_bKept = TRUE;
    } else {
      // The take goes exactly once: the action's undo takes it out when
      // there is one, else it is destroyed here.
      if (action && action->Undo()) delete action;
      else {
        delete action;
        CStream::Destroy(m_pClip);
      }
      ShowMessage(IDS_OUT_OF_MEMORY);
    }
  } else if (m_pClip) {
    CStream::Destroy(m_pClip);  // a track made for the take stays, empty
  }
  m_pClip = nullptr;
  m_pCreatedTrack = nullptr;
  EndDialog(IDOK);
}

void CStepRecordDlg::OnCancel() {
  Discard();
  EndDialog(IDCANCEL);
}

void RunStepRecord(CTarvelinDoc* pDoc) {
  if (!pDoc) return;
  CStepRecordDlg dlg(pDoc);
  dlg.DoModal();
}
