/*
 * Links a list of port and channel pairs with a list of instruments, so that a selection in one is
 * reflected in the other. A pair is held as one list index, port * 16 + channel, which is built
 * when the dialog opens and split again wherever an assignment is read or set. Assignments change
 * at once, so OK only has to save them and notify the host, while Cancel reads the map file again.
 * The check box state passes through m_bSave into g_bSave when the window is destroyed, and the
 * next dialog starts from there.
 */
#include "CAssignInstrumentsDlg.h"

#include <new>

#include "CListBoxPairLine.h"
#include "CWaitCursor.h"
#include "InstrumentFile.h"

namespace {
constexpr int IDC_PORT_CHANNELS = 8806;
constexpr int IDC_INSTRUMENTS = 8807;
constexpr int IDC_SAVE = 8808;
constexpr int IDC_DEFINE = 8809;
constexpr int IDC_HELP = 57670;
constexpr UINT IDS_CLOSE = 28009;
constexpr UINT IDS_OUT_OF_MEMORY = 28069;
constexpr UINT IDS_MAP_NOT_SAVED = 28070;

BOOL g_bSave = TRUE;
CAssignInstrumentsDlg::DefineProc g_pDefine = nullptr;

void Message(UINT id) {
  CString text;
  text.LoadString(id);
  if (IInstrMgrHostApp* host = SeqGetInstrumentChangeSink())
    host->ShowMessage(text);
  else
    AfxMessageBox(text);
}

}  // namespace

void CAssignInstrumentsDlg::SetDefineProc(DefineProc proc) { g_pDefine = proc; }
BOOL CAssignInstrumentsDlg::GetSaveFlag() { return g_bSave; }
void CAssignInstrumentsDlg::SetSaveFlag(BOOL b) { g_bSave = b; }

CAssignInstrumentsDlg::CAssignInstrumentsDlg(int nPort, int nChannel, CWnd* pParent)
    : CDialog(IDD, pParent), m_nPort(nPort), m_nChannel(nChannel), m_bSave(g_bSave) {}

CAssignInstrumentsDlg::~CAssignInstrumentsDlg() = default;

BOOL CAssignInstrumentsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The list members must be attached to their controls before anything below fills or selects in
  // them.
  m_ports.SubclassDlgItem(IDC_PORT_CHANNELS, this);
  m_instruments.SubclassDlgItem(IDC_INSTRUMENTS, this);
  CheckDlgButton(IDC_SAVE, m_bSave ? BST_CHECKED : BST_UNCHECKED);

  IInstrMgrHostApp* host = SeqGetInstrumentChangeSink();
  // Without a host there are no ports, and the pair list stays empty.
  const int nPorts = host ? host->GetOutputPortCount() : 0;
  for (int p = 0; p < nPorts; ++p) {
    LPCSTR name = host->GetOutputPortName(p);
    for (int c = 1; c <= 16; ++c) {
      CString line;
      line.Format("%d: %s / %d", p + 1, name ? name : "", c);
      // The line must stand at exactly this index, because the index is later split back into port
      // and channel. Port 1 with c = 10 goes to 25 and reads "2: name / 10". InsertString keeps
      // the given place even in a sorted list.
      m_ports.InsertString(p * 16 + c - 1, line);
    }
  }
  FillInstruments();
  // The channel here counts from 0, unlike the number shown. A negative port or channel preselects
  // nothing.
  if (m_nPort >= 0 && m_nChannel >= 0 && m_nChannel < 16) m_ports.SetSel(m_nPort * 16 + m_nChannel, TRUE);

  m_pLine = std::make_unique<CListBoxPairLine>(PS_SOLID, 2, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE));
  m_pLine->Attach(this, &m_ports, &m_instruments);
  ShowSelectedInstrument();
  if (CWnd* define = GetDlgItem(IDC_DEFINE)) define->EnableWindow(g_pDefine && m_ports.GetSelCount() > 0);
  return TRUE;
}

// Refilling drops the current selection, so callers follow with ShowSelectedInstrument. The list
// is sorted, so its positions don't match those in the set and instruments are looked up by name.
void CAssignInstrumentsDlg::FillInstruments() {
  m_instruments.ResetContent();
  CInstrumentSet* set = SeqGetInstruments();
  for (int i = 0; i < set->GetSize(); ++i) m_instruments.AddString(set->GetAt(i)->GetName());
}

// A count of zero or LB_ERR gives an empty result, and the vector is cut to the number of items
// actually copied. It can throw bad_alloc, which both callers catch.
std::vector<int> CAssignInstrumentsDlg::SelectedPairs() const {
  int n = m_ports.GetSelCount();
  std::vector<int> items(n > 0 ? (size_t)n : 0);
  if (n > 0) items.resize((size_t)std::max(0, m_ports.GetSelItems(n, items.data())));
  return items;
}

// Compares each selected pair's instrument with the first one's. Indexes 25 and 26 are port 1,
// channels 9 and 10; if their instruments differ, nothing is selected.
void CAssignInstrumentsDlg::ShowSelectedInstrument() {
  CInstrument* shared = nullptr;
  bool same = true;
  std::vector<int> items;
  try {
    items = SelectedPairs();
  } catch (const std::bad_alloc&) {
    same = false;
  }
  for (size_t i = 0; same && i < items.size(); ++i) {
    CInstrument* inst = SeqGetInstrument(items[i] / 16, items[i] % 16);
    if (i == 0)
      shared = inst;
    else if (inst != shared)
      same = false;
  }
  // LB_ERR passed to SetCurSel clears the selection. That also covers an empty selection and pairs
  // that share having no instrument.
  int at = same && shared ? m_instruments.FindStringExact(-1, shared->GetName()) : LB_ERR;
  m_instruments.SetCurSel(at);
  Invalidate();
}

void CAssignInstrumentsDlg::AssignSelected() {
  CWaitCursor wait;
  int sel = m_instruments.GetCurSel();
  CString name;
  if (sel != LB_ERR) m_instruments.GetText(sel, name);
  CInstrument* inst = nullptr;
  if (sel != LB_ERR && SeqFindInstrumentByName(SeqGetInstruments(), name, &inst)) {
    std::vector<int> items;
    try {
      items = SelectedPairs();
    } catch (const std::bad_alloc&) {
      Message(IDS_OUT_OF_MEMORY);
      return;
    }
    for (int item : items) SeqSetInstrumentFor(item / 16, item % 16, inst);
  }
  // The selection is taken afresh from the assignments as they now stand, which also redraws the
  // connecting line.
  ShowSelectedInstrument();
}

void CAssignInstrumentsDlg::Define() {
  if (!g_pDefine) return;
  int sel = m_instruments.GetCurSel();
  CInstrument* first = nullptr;
  if (sel != LB_ERR) {
    CString name;
    m_instruments.GetText(sel, name);
    SeqFindInstrumentByName(SeqGetInstruments(), name, &first);
  }
  g_pDefine(first, this);
  // The instrument set may have changed while the manager ran, so the names are read again.
  FillInstruments();
  CString close;
  close.LoadString(IDS_CLOSE);
  // Only the button's text changes; its id is still IDCANCEL, so pressing it still runs OnCancel.
  SetDlgItemText(IDCANCEL, close);
  ShowSelectedInstrument();
  m_ports.SetFocus();
}

BOOL CAssignInstrumentsDlg::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  if (id == IDC_PORT_CHANNELS && code == LBN_SELCHANGE) {
    ShowSelectedInstrument();
    return TRUE;
  }
  if (id == IDC_INSTRUMENTS && code == LBN_SELCHANGE) {
    AssignSelected();
    return TRUE;
  }
  // The first click has already arrived as LBN_SELCHANGE and made the assignment, so the double
  // click only has to accept the dialog.
  if (id == IDC_INSTRUMENTS && code == LBN_DBLCLK) {
    OnOK();
    return TRUE;
  }
  if (id == IDC_DEFINE && code == BN_CLICKED) {
    Define();
    return TRUE;
  }
  if (id == IDC_HELP && code == BN_CLICKED) {
    // The main window opens the program's help; the topic is the dialog's.
    CWinApp* app = AfxGetApp();
    if (CWnd* main = app ? app->m_pMainWnd : nullptr) main->SendMessage(WM_COMMANDHELP, 0, (LPARAM)(HID_BASE_RESOURCE + IDD));
    return TRUE;
  }
  return CDialog::OnCommand(w, l);
}

void CAssignInstrumentsDlg::OnOK() {
  ReadSaveFlag();
  // A choice to keep the assignments that could not be kept is said, not
  // passed over: this run goes on with them either way.
  if (m_bSave && !SeqSaveInstrumentMap()) Message(IDS_MAP_NOT_SAVED);
  // The host is told whether or not the map was saved, since the assignments in memory may have
  // changed anyway.
  if (IInstrMgrHostApp* host = SeqGetInstrumentChangeSink()) host->InstrumentsChanged();
  CDialog::OnOK();
}

// If the check box no longer exists, m_bSave keeps the value read earlier.
void CAssignInstrumentsDlg::ReadSaveFlag() {
  if (GetDlgItem(IDC_SAVE)) m_bSave = IsDlgButtonChecked(IDC_SAVE) == BST_CHECKED;
}

void CAssignInstrumentsDlg::OnCancel() {
  // The check box is read on Cancel as well, so its state carries over to the next dialog either
  // way.
  ReadSaveFlag();
  // The saved assignments come back for the pairs the file names; no file
  // (nothing saved yet) leaves every pair as the dialog left it.
  SeqReadInstrumentMap(SeqGetInstrumentMapFile().c_str());
  CDialog::OnCancel();
}

void CAssignInstrumentsDlg::OnDestroy() {
  // The controls may be gone already: the state was read when the dialog
  // ended.
  ReadSaveFlag();
  g_bSave = m_bSave;
  m_pLine.reset();
  CDialog::OnDestroy();
}

void CAssignInstrumentsDlg::OnPaint() {
  // The paint object is needed even with no line to draw: it validates the window, and without it
  // WM_PAINT would keep coming.
  CPaintDC dc(this);
  if (m_pLine) m_pLine->Draw(&dc, &m_ports, &m_instruments);
}

void SeqRunAssignInstrumentsDlg(int nPort, int nChannel, CWnd* pParent) {
  CAssignInstrumentsDlg dlg(nPort, nChannel, pParent);
  dlg.DoModal();
}
