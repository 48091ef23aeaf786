/*
 * Edits one track's output, record source and typed values, also while the song plays.
 * RunTrackPropsDlg copies the track into the dialog, OnInitDialog keeps a second copy in m_kept
 * and fills the lists, and OnCommand then passes edits straight to the track. The lists depend on
 * one another: port and channel choose the instrument, the instrument gives the banks, and the
 * bank gives the patch names, so they are refilled in that order. The record source is the
 * exception to the live edits and reaches the track after OK. Cancel writes m_kept back.
 */
#include "CTrackPropsDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "CAssignInstrumentsDlg.h"
#include "CAudChannels.h"
#include "CAudEvent.h"
#include "CBaseApp.h"
#include "CBankCombo.h"
#include "CDocCmdRules.h"
#include "CInstrument.h"
#include "CNameList.h"
#include "CPatchBrowserDlg.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "DocHints.h"
#include "MacroRecord.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "TrackDlgRes.h"
#include "win32/Win32Beep.h"

namespace {
// How many names stand in the patch list for an audio port; FillPatches also wraps patch positions
// to this count.
constexpr int kMaterialTypes = 14;
// The kinds of the source list's items (their item data).
enum SourceKind { kSourceAudio = 0, kSourceChannel = 1, kSourceOmni = 2, kSourceNone = 3 };
// Has no leading digit, so BankFromText reads it as -1, the value for no bank.
const char kNone[] = "-none-";
}  // namespace

CTrackPropsDlg::CTrackPropsDlg(CTarvelinDoc* pDoc, int nTrack, CWnd* pTrackView, int nFocusColumn, CWnd* pParent)
    : CGenDialog(IDD_TRACK_PROPS, pParent),
      m_pDoc(pDoc),
      m_nTrack(nTrack),
      m_pTrackView(pTrackView),
      m_nFocusColumn(nFocusColumn) {
  BindProperty(IDC_TRKPROP_KEYPLUS, &m_keyPlus);
  BindProperty(IDC_TRKPROP_VELPLUS, &m_velPlus);
  BindProperty(IDC_TRKPROP_PAN, &m_pan);
  BindProperty(IDC_TRKPROP_VOLUME, &m_volume);
  m_marks.Load();
}

int CTrackPropsDlg::BankFromText(const char* psz) { return CBankCombo::BankFromText(psz); }

CTrack* CTrackPropsDlg::Track() const { return m_pDoc ? m_pDoc->GetSeq()->GetTrack(m_nTrack) : nullptr; }

void CTrackPropsDlg::Echo() {
  if (m_pDoc) m_pDoc->SetEchoTrack(m_nTrack);
}

int CTrackPropsDlg::SelectedPort() const {
  return TrackPortOfItem(const_cast<CComboBox*>(&m_port), m_port.GetCurSel(), m_nPort);
}

// Item 0 is "-none-" and item n is channel n, so item 10 gives 9 in the 0..15 form the track
// stores, and item 0 gives -1.
int CTrackPropsDlg::SelectedChannel() const { return m_channel.GetCurSel() - 1; }

// Reads the edit text, not the selection, because a bank can be typed that the list does not hold.
int CTrackPropsDlg::ReadBank() {
  CString text;
  m_bank.GetWindowText(text);
  return BankFromText(text);
}

// Rebuilds the bank list from the instrument at the selected port and channel, so those two boxes
// must be set first. An audio port or a missing instrument leaves just "-none-". Callers may pass
// ReadBank(): the argument is evaluated before the list is emptied.
void CTrackPropsDlg::FillBanks(int nBank) {
  m_bank.ResetContent();
  m_bank.SetItemData(m_bank.AddString(kNone), (DWORD_PTR)(LONG_PTR)-1);
  // Stays -1 when a bank is set that the instrument does not list. Its bare number is then shown
  // as text, so ReadBank still returns it: bank 300 with only 0 and 128 listed appears as "300".
  int sel = nBank == -1 ? 0 : -1;
  const int port = SelectedPort(), channel = SelectedChannel();
  if (port >= 0) {
    if (CInstrument* inst = SeqGetInstrument(port, channel)) {
      for (int i = 0; i < inst->GetPatchEntryCount(); i++) {
        int bank = -1;
        CNameList* list = nullptr;
        if (!inst->GetPatchEntry(i, &bank, &list) || bank < 0) continue;  // "any bank" is no bank to choose
        CString line;
        line.Format("%u-%s", (unsigned)bank, list ? list->GetListName() : "");
        const int item = m_bank.AddString(line);
        m_bank.SetItemData(item, (DWORD_PTR)(LONG_PTR)bank);
        if (bank == nBank) sel = item;
      }
    }
  }
  // While this is set OnBankEdited returns at once, so putting text in the box is not taken for
  // typing and not stored in the track.
  m_bSettingBank = TRUE;
  if (sel >= 0) {
    m_bank.SetCurSel(sel);
  } else {
    CString text;
    text.Format("%u", (unsigned)nBank);
    m_bank.SetWindowText(text);
  }
  m_bSettingBank = FALSE;
}

// nIndex is a list position, not a patch number: 0 is "-none-" and patch n stands at n + 1. For a
// MIDI port the bank box must be right before the call, since the names come from the bank it
// shows.
void CTrackPropsDlg::FillPatches(int nIndex) {
  m_patch.ResetContent();
  m_patch.AddString(kNone);
  const int port = SelectedPort();
  if (port < 0) {
    for (int t = 0; t < kMaterialTypes; t++) {
      char name[64] = "";
      CAudEvent::GetMaterialTypeName(t, name, sizeof name);
      m_patch.AddString(name);
    }
    // Brings a higher MIDI patch into the shorter audio list without touching "-none-": position
    // 20 becomes (20 - 1) % 14 + 1 = 6.
    if (nIndex > 0) nIndex = (nIndex - 1) % kMaterialTypes + 1;
  } else {
    CInstrument* inst = SeqGetInstrument(port, SelectedChannel());
    CNameList* list = inst ? inst->GetPatchNames(ReadBank()) : nullptr;
    // A line is added for each of the 128 numbers, named or not, so that position minus one stays
    // the patch number.
    for (int n = 0; n < 128; n++) {
      LPCSTR name = list ? list->GetName(n) : nullptr;
      CString line;
      if (name && *name) line = name;
      else line.Format("%d", n);
      m_patch.AddString(line);
    }
  }
  // The clamp also turns a lost selection (-1) into "-none-".
  m_patch.SetCurSel(std::clamp(nIndex, 0, m_patch.GetCount() - 1));
}

// The order of the lines is a contract with OnOK, which works the source out from the position
// alone: "-none-", the audio inputs, omni, then channels 1 to 16. The item data serves just to
// pick the mark in OnDrawItem.
void CTrackPropsDlg::FillSources() {
  m_source.ResetContent();
  m_source.SetItemData(m_source.AddString(kNone), kSourceNone);
  const int inputs = CAudChannels::GetInputCount();
  for (int i = 0; i < inputs; i++) {
    LPCSTR d = CAudChannels::GetInputDescription(i);
    m_source.SetItemData(m_source.AddString(d ? d : ""), kSourceAudio);
  }
  m_source.SetItemData(m_source.AddString("MIDI Omni"), kSourceOmni);
  for (int c = 1; c <= 16; c++) {
    CString line;
    line.Format("MIDI Channel %d", c);
    m_source.SetItemData(m_source.AddString(line), kSourceChannel);
  }
  int sel = -1;
  if (m_nRecInput >= 0) {
    sel = m_nRecInput + 1;
  } else if (m_dwRecInputMask & kOmni) {
    sel = inputs + 1;
  } else if (m_dwRecInputMask == 0) {
    sel = 0;
  } else if ((m_dwRecInputMask & (m_dwRecInputMask - 1)) == 0) {
    int bit = 0;
    while (!(m_dwRecInputMask & (1u << bit))) bit++;
    sel = inputs + 2 + bit;
  }
  // Several channels have no line of their own: nothing is selected.
  m_source.SetCurSel(sel < m_source.GetCount() ? sel : -1);
}

// Shows what the track holds now and falls back on the exchanged value without a track. The
// position can be used as the method because the items are added in the order of their values
// 0..3.
void CTrackPropsDlg::ShowMethod() {
  CTrack* t = Track();
  m_method.SetCurSel(t ? std::clamp(t->m_nBankSelMethod, 0, 3) : m_nBankSelMethod);
}

BOOL CTrackPropsDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  for (auto [id, box] : {std::pair<int, CComboBox*>{IDC_TRKPROP_PORT, &m_port}, {IDC_TRKPROP_CHANNEL, &m_channel},
                         {IDC_TRKPROP_METHOD, &m_method}, {IDC_TRKPROP_BANK, &m_bank},
                         {IDC_TRKPROP_PATCH, &m_patch}, {IDC_TRKPROP_SOURCE, &m_source}})
    if (!box->m_hWnd) box->SubclassDlgItem(id, this);
  // What Cancel restores is taken from the track itself; the exchanged members stand in when there
  // is no track.
  CTrack* t = Track();
  m_kept = {m_nPort, m_nChannel, m_nBank, m_nPatch, m_keyPlus.m_nValue, m_velPlus.m_nValue, m_pan.m_nValue,
            m_volume.m_nValue, m_nBankSelMethod};
  if (t)
    m_kept = {t->m_nPort, t->m_nChannel, t->m_nBank, t->m_nPatch, t->m_nKeyPlus, t->m_nVelPlus, t->m_nPan,
              t->m_nVolume, t->m_nBankSelMethod};

  CString title, fmt;
  fmt.LoadString(IDS_TRKPROP_TITLE);
  title.Format(fmt, m_nTrack + 1);
  if (t) title += t->m_strName.c_str();
  SetDlgItemText(IDC_TRKPROP_TITLE, title);

  m_nLastPortIndex = FillTrackPortList(&m_port, m_nPort);
  m_channel.AddString(kNone);
  for (int c = 1; c <= 16; c++) {
    CString line;
    line.Format("%d", c);
    m_channel.AddString(line);
  }
  m_channel.SetCurSel(std::clamp(m_nChannel, -1, 15) + 1);
  static const UINT kMethods[][2] = {{IDS_TRKPROP_NORMAL, 0}, {IDS_TRKPROP_CTRL0, 1}, {IDS_TRKPROP_CTRL32, 2},
                                     {IDS_TRKPROP_PATCH100, 3}};
  for (const auto& m : kMethods) {
    CString text;
    text.LoadString(m[0]);
    m_method.SetItemData(m_method.AddString(text), m[1]);
  }
  m_method.SetCurSel(std::clamp(m_nBankSelMethod, 0, 3));
  FillBanks(m_nBank);
  FillPatches(m_nPatch + 1);
  FillSources();

  m_tip.Create(this);
  CString tip;
  tip.LoadString(IDS_TRKPROP_BROWSE_TIP);
  if (CWnd* browse = GetDlgItem(IDC_TRKPROP_BROWSE)) m_tip.AddTool(browse, tip);
  EnableBrowse();
  const BOOL playing = CDocCmdRules::IsPlaying();
  // The record source is not stored while the song plays, so its box is disabled. The port box is
  // disabled just for a track on an audio output; a MIDI track may still move to another MIDI
  // port, and OnPortSelected turns down the audio ones.
  if (playing) {
    m_source.EnableWindow(FALSE);
    if (m_nPort < 0) m_port.EnableWindow(FALSE);
  }

  int focus = IDC_TRKPROP_PORT;
  switch (m_nFocusColumn) {
    case kColSource: focus = IDC_TRKPROP_SOURCE; break;
    case kColKeyPlus: focus = IDC_TRKPROP_KEYPLUS; break;
    case kColVelPlus: focus = IDC_TRKPROP_VELPLUS; break;
    case kColChannel: focus = IDC_TRKPROP_CHANNEL; break;
    case kColBank: focus = IDC_TRKPROP_BANK; break;
    case kColPatch: focus = IDC_TRKPROP_PATCH; break;
    case kColVolume: focus = IDC_TRKPROP_VOLUME; break;
    case kColPan: focus = IDC_TRKPROP_PAN; break;
    default: break;
  }
  // A field that was disabled above is passed over, as it cannot take the focus.
  if (CWnd* w = GetDlgItem(focus); w && w->IsWindowEnabled()) GotoDlgCtrl(w);
  // Must come last: OnCommand passes nothing to the track before this, so notifications caused by
  // filling the controls are not mistaken for edits.
  m_bLive = TRUE;
  return FALSE;  // the focus is set
}

BOOL CTrackPropsDlg::PreTranslateMessage(MSG* msg) {
  // The layer's tool tips follow the pointer themselves: nothing to relay.
  return CGenDialog::PreTranslateMessage(msg);
}

void CTrackPropsDlg::OnPortSelected() {
  CTrack* t = Track();
  if (!t) return;
  const int port = SelectedPort();
  if (port < 0 && CDocCmdRules::IsPlaying()) {
    // An audio output cannot be taken while the song plays.
    MessageBeep(MB_OK);
    m_port.SetCurSel(m_nLastPortIndex);
    return;
  }
  // Remembered as the line to go back to when a later choice is refused.
  m_nLastPortIndex = m_port.GetCurSel();
  t->SetPort(port);
  OnOutputChanged(t);
}

// Common end of a port or channel change. The patch position is read before FillPatches empties
// the list, and the banks are rebuilt before the patches because the patch names depend on the
// bank box.
void CTrackPropsDlg::OnOutputChanged(CTrack* t) {
  // The bank again (the instrument may have changed), then the lists that
  // depend on the port and channel.
  t->SetBank(ReadBank());
  Echo();
  const int patchIndex = m_patch.GetCurSel();
  FillBanks(ReadBank());
  FillPatches(patchIndex);
  ShowMethod();
  EnableBrowse();
}

void CTrackPropsDlg::EnableBrowse() {
  // Audio outputs have no patches to browse.
  if (CWnd* browse = GetDlgItem(IDC_TRKPROP_BROWSE)) browse->EnableWindow(SelectedPort() >= 0);
}

void CTrackPropsDlg::OnBrowse() {
  const int port = SelectedPort();
  if (port < 0) return;
  // The track hears each row at once and gets its sound back on Cancel.
  CPatchBrowserDlg browser(SeqGetInstrument(port, SelectedChannel()), Track(), this);
  if (browser.DoModal() != IDOK) return;
  // Setting a selection from code sends no CBN_SELCHANGE, so these calls bring the boxes up to
  // date without writing to the track. The browser's patch is a number, hence + 1 for the list
  // position.
  FillBanks(browser.m_nBank);
  FillPatches(browser.m_nPatch + 1);
  GotoDlgCtrl(&m_patch);
}

void CTrackPropsDlg::OnChannelSelected() {
  CTrack* t = Track();
  if (!t) return;
  t->SetChannel(SelectedChannel());
  OnOutputChanged(t);
  // The port lines name the instrument of the chosen channel, so a new channel changes their text.
  m_port.Invalidate();
}

// CBN_SELCHANGE arrives before the edit field shows the new line, so the text is taken from the
// list and put in the field here. Without that, ReadBank in FillPatches would still see the
// previous bank.
void CTrackPropsDlg::OnBankSelected() {
  const int sel = m_bank.GetCurSel();
  if (sel < 0) return;
  CString text;
  m_bank.GetLBText(sel, text);
  m_bSettingBank = TRUE;
  m_bank.SetWindowText(text);
  m_bSettingBank = FALSE;
  if (CTrack* t = Track()) t->SetBank(BankFromText(text));
  FillPatches(m_patch.GetCurSel());
}

void CTrackPropsDlg::OnBankEdited() {
  if (m_bSettingBank) return;
  CString text;
  m_bank.GetWindowText(text);
  const int bank = BankFromText(text);
  // Applies to text that still begins with the whole word: "-none-5" goes back to "-none-", while
  // "5" is simply bank 5.
  if (bank == -1 && std::string(text) != kNone && std::string(text).rfind(kNone, 0) == 0) {
    // What is left of "-none-" after an edit comes back whole.
    m_bSettingBank = TRUE;
    m_bank.SetWindowText(kNone);
    m_bSettingBank = FALSE;
  }
  if (CTrack* t = Track()) t->SetBank(bank);
  FillPatches(m_patch.GetCurSel());
}

// Runs on each change of the text, so half-typed input is normal: a value goes to the track when
// the property accepts the text, and otherwise the track keeps what it had.
void CTrackPropsDlg::OnTypedValue(int id) {
  CTrack* t = Track();
  if (!t) return;
  CString text;
  GetDlgItemText(id, text);
  switch (id) {
    case IDC_TRKPROP_KEYPLUS:
      if (m_keyPlus.FromString(text, nullptr)) t->SetKeyPlus(m_keyPlus.m_nValue);
      Echo();
      break;
    case IDC_TRKPROP_VELPLUS:
      if (m_velPlus.FromString(text, nullptr)) t->SetVelPlus(m_velPlus.m_nValue);
      Echo();
      break;
    case IDC_TRKPROP_PAN:
      if (m_pan.FromString(text, nullptr)) t->SetPan(m_pan.m_nValue);
      break;
    case IDC_TRKPROP_VOLUME:
      if (m_volume.FromString(text, nullptr)) t->SetVolume(m_volume.m_nValue);
      break;
    default: break;
  }
}

void CTrackPropsDlg::OnInstruments() {
  const int port = SelectedPort(), channel = SelectedChannel();
  // "No channel" and audio ports are negative here, so the assignment dialog is opened at 0
  // instead.
  SeqRunAssignInstrumentsDlg(std::max(port, 0), std::max(channel, 0), this);
  GotoDlgCtrl(&m_bank);
  m_port.Invalidate();
  m_method.Invalidate();
  // The assignments may have changed, so both lists are rebuilt around the current choice. Without
  // a channel the bank falls back to "-none-".
  const int patchIndex = m_patch.GetCurSel();
  FillBanks(channel < 0 ? -1 : ReadBank());
  FillPatches(patchIndex);
}

BOOL CTrackPropsDlg::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  if (m_bLive) {
    switch (id) {
      case IDC_TRKPROP_PORT:
        if (code == CBN_SELCHANGE) OnPortSelected();
        break;
      case IDC_TRKPROP_CHANNEL:
        if (code == CBN_SELCHANGE) OnChannelSelected();
        break;
      case IDC_TRKPROP_METHOD:
        if (code == CBN_SELCHANGE)
          if (CTrack* t = Track(); t && m_method.GetCurSel() >= 0)
            t->SetBankSelMethod((int)m_method.GetItemData(m_method.GetCurSel()));
        break;
      case IDC_TRKPROP_BANK:
        if (code == CBN_SELCHANGE) OnBankSelected();
        if (code == CBN_EDITCHANGE) OnBankEdited();
        break;
      case IDC_TRKPROP_PATCH:
        // Position 0, "-none-", becomes patch -1.
        if (code == CBN_SELCHANGE)
          if (CTrack* t = Track()) t->SetPatch(m_patch.GetCurSel() - 1);
        break;
      case IDC_TRKPROP_KEYPLUS:
      case IDC_TRKPROP_VELPLUS:
      case IDC_TRKPROP_PAN:
      case IDC_TRKPROP_VOLUME:
        if (code == EN_CHANGE) OnTypedValue(id);
        break;
      case IDC_TRKPROP_BROWSE:
        if (code == BN_CLICKED) {
          OnBrowse();
          return TRUE;
        }
        break;
      case IDC_TRKPROP_INSTRUMENTS:
        if (code == BN_CLICKED) {
          OnInstruments();
          return TRUE;
        }
        break;
      default: break;
    }
  }
  return CGenDialog::OnCommand(w, l);
}

void CTrackPropsDlg::OnOK() {
  m_nPort = SelectedPort();
  m_nChannel = SelectedChannel();
  m_nBank = ReadBank();
  m_nPatch = m_patch.GetCurSel() - 1;
  if (m_method.GetCurSel() >= 0) m_nBankSelMethod = (int)m_method.GetItemData(m_method.GetCurSel());
  const int sel = m_source.GetCurSel();
  // With nothing selected, as for a track that records several channels, the input and mask keep
  // the values the caller put in, so OK does not lose them.
  if (sel >= 0) {
    const int inputs = CAudChannels::GetInputCount();
    m_nRecInput = -1;
    m_dwRecInputMask = 0;
    if (sel >= 1 && sel <= inputs) m_nRecInput = sel - 1;
    else if (sel == inputs + 1) m_dwRecInputMask = kOmni;
    else if (sel > inputs + 1) m_dwRecInputMask = 1u << (sel - inputs - 2);
  }
  CGenDialog::OnOK();
}

// Puts back each value that could have been changed live. The record source is not among them,
// because no control writes it to the track while the dialog is open.
void CTrackPropsDlg::OnCancel() {
  if (CTrack* t = Track()) {
    const Kept& k = m_kept;
    t->SetPort(k.port);
    t->SetChannel(k.channel);
    t->SetBank(k.bank);
    t->SetPatch(k.patch);
    t->SetKeyPlus(k.keyPlus);
    t->SetVelPlus(k.velPlus);
    t->SetPan(k.pan);
    t->SetVolume(k.volume);
    t->SetBankSelMethod(k.method);
    Echo();
  }
  CGenDialog::OnCancel();
}

void CTrackPropsDlg::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  // The three boxes drawn by OnDrawItem share one line height, taken from the marks; other ids go
  // to the base class.
  if (!mis || (id != IDC_TRKPROP_PORT && id != IDC_TRKPROP_SOURCE && id != IDC_TRKPROP_METHOD))
    return CGenDialog::OnMeasureItem(id, mis);
  mis->itemHeight = (UINT)m_marks.ItemHeight();
}

void CTrackPropsDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  // Item -1 stands for an empty box, which has no text to fetch.
  if (!dis || dis->itemID == (UINT)-1) return CGenDialog::OnDrawItem(id, dis);
  CString text;
  const QImage* mark = nullptr;
  const int item = (int)dis->itemID;
  if (id == IDC_TRKPROP_PORT) {
    m_port.GetLBText(item, text);
    const int port = TrackPortOfItem(&m_port, item, 0);
    mark = port < 0 ? &m_marks.audio : &m_marks.midi;
    if (port >= 0) {
      // "n-" and the instrument of the port and the chosen channel; the
      // device's name while there is none to show.
      CInstrument* inst = SeqGetInstrument(port, SelectedChannel());
      CString line;
      if (SelectedChannel() >= 0 && inst && inst != SeqGetDefaultInstrument())
        line.Format("%d-%s", port + 1, inst->GetName());
      else
        line.Format("%d-%s", port + 1, (LPCSTR)text);
      text = line;
    }
  } else if (id == IDC_TRKPROP_SOURCE) {
    m_source.GetLBText(item, text);
    const int kind = (int)m_source.GetItemData(item);
    // The "-none-" line is drawn without a mark; omni and the channels share the MIDI one.
    mark = kind == kSourceAudio ? &m_marks.audio : kind == kSourceNone ? nullptr : &m_marks.midi;
  } else if (id == IDC_TRKPROP_METHOD) {
    m_method.GetLBText(item, text);
    // The instrument's own method is marked.
    CInstrument* inst = SelectedPort() >= 0 ? SeqGetInstrument(SelectedPort(), SelectedChannel()) : nullptr;
    if (inst && (int)inst->GetBankSelMethod() == (int)m_method.GetItemData(item)) text += " *";
  } else {
    return CGenDialog::OnDrawItem(id, dis);
  }
  DrawTrackListItem(dis, mark, text);
}

BOOL RunTrackPropsDlg(CTarvelinDoc* pDoc, int nTrack, CWnd* pTrackView, int nFocusColumn) {
  CTrack* t = pDoc ? pDoc->GetSeq()->GetTrack(nTrack) : nullptr;
  if (!t) return FALSE;
  CTrackPropsDlg dlg(pDoc, nTrack, pTrackView, nFocusColumn);
  dlg.m_nPort = t->m_nPort;
  dlg.m_nChannel = t->m_nChannel;
  dlg.m_nBank = t->m_nBank;
  dlg.m_nPatch = t->m_nPatch;
  dlg.m_keyPlus.m_nValue = t->m_nKeyPlus;
  dlg.m_velPlus.m_nValue = t->m_nVelPlus;
  dlg.m_pan.m_nValue = t->m_nPan;
  dlg.m_volume.m_nValue = t->m_nVolume;
  dlg.m_nRecInput = t->m_nRecInput;
  dlg.m_dwRecInputMask = t->m_nRecInputMask;
  dlg.m_nBankSelMethod = t->m_nBankSelMethod;
  if (dlg.DoModal() != IDOK) return FALSE;
  // Looked up again by number, since the pointer from before the dialog may no longer hold after
  // its message loop.
  t = pDoc->GetSeq()->GetTrack(nTrack);
  if (!t) return FALSE;
  // Most of these were already set live; writing them all again makes the track agree with what
  // the dialog held at OK.
  t->SetPort(dlg.m_nPort);
  t->SetChannel(dlg.m_nChannel);
  t->SetBank(dlg.m_nBank);
  t->SetPatch(dlg.m_nPatch);
  t->SetKeyPlus(dlg.m_keyPlus.m_nValue);
  t->SetVelPlus(dlg.m_velPlus.m_nValue);
  t->SetPan(dlg.m_pan.m_nValue);
  t->SetVolume(dlg.m_volume.m_nValue);
  // Asked afresh here, because playback may have started or stopped while the dialog was open.
  if (!CDocCmdRules::IsPlaying()) {
    if (dlg.m_nRecInput == -1) {
      t->SetRecordInputMask(dlg.m_dwRecInputMask, 0xFFFFFFFFu);
      t->SetRecordInput(dlg.m_nRecInput);
    } else {
      t->SetRecordInput(dlg.m_nRecInput);
      t->SetRecordInputMask(dlg.m_dwRecInputMask, 0xFFFFFFFFu);
    }
  }
  t->SetBankSelMethod(dlg.m_nBankSelMethod);
  static const char* const kLines[] = {"TrackPort", "TrackChannel", "TrackBank", "TrackPatch",
                                       "TrackKey+", "TrackVel+", "TrackPan", "TrackVolume"};
  // Read back from the track, so the macro records what the setters stored and not what was asked
  // for. Each line carries the value and then the track number.
  const int values[] = {t->m_nPort, t->m_nChannel, t->m_nBank, t->m_nPatch,
                        t->m_nKeyPlus, t->m_nVelPlus, t->m_nPan, t->m_nVolume};
  for (int i = 0; i < 8; i++) MacroRecordf("(%s %d %d)", kLines[i], values[i], nTrack);
  for (int hint : {(int)HINT_TRACK_SETTINGS, 7, 8, 9, 10, 11}) pDoc->NotifyViews(nullptr, hint, nTrack);
  return TRUE;
}
