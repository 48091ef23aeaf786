/*
 * Lets the user pick one output port from an owner-drawn list of audio and MIDI outputs.
 * AskTrackPort runs the dialog on a local copy of the track's port and copies it out after OK, so
 * Cancel leaves the caller's value alone.
 */
#include "CTrackPortDlg.h"

#include <string>

#include "CSeq.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "SeqEngine.h"
#include "TrackDlgRes.h"

CTrackPortDlg::CTrackPortDlg(int* pnPort, CWnd* pParent) : CGenDialog(IDD_TRACK_PORT, pParent), m_pnPort(pnPort) {
  m_marks.Load();
}

void CTrackPortDlg::DoDataExchange(CDataExchange* dx) {
  CGenDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_TRKPROP_PORT, m_port);
}

BOOL CTrackPortDlg::OnInitDialog() {
  CGenDialog::OnInitDialog();
  FillTrackPortList(&m_port, *m_pnPort);
  return TRUE;
}

void CTrackPortDlg::OnOK() {
  *m_pnPort = TrackPortOfItem(&m_port, m_port.GetCurSel(), *m_pnPort);
  CGenDialog::OnOK();
}

void CTrackPortDlg::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  if (id != IDC_TRKPROP_PORT || !mis) return CGenDialog::OnMeasureItem(id, mis);
  mis->itemHeight = (UINT)m_marks.ItemHeight();
}

void CTrackPortDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  // Windows sends item -1 for an empty combo box; there is no text to fetch then.
  if (id != IDC_TRKPROP_PORT || !dis || dis->itemID == (UINT)-1) return CGenDialog::OnDrawItem(id, dis);
  // Relies on audio outputs coming first in the list: with 2 of them, items 0 and 1 get the audio
  // mark and items from 2 on the MIDI mark.
  const bool audio = (int)dis->itemID < SeqGetAudioOutputCount();
  CString prefix, name;
  prefix.LoadString(audio ? IDS_TRKPROP_AUDIO_PREFIX : IDS_TRKPROP_MIDI_PREFIX);
  m_port.GetLBText((int)dis->itemID, name);
  DrawTrackListItem(dis, audio ? &m_marks.audio : &m_marks.midi, (std::string(prefix) + std::string(name)).c_str());
}

BOOL AskTrackPort(CTrkEvtSelection* pSel, int nTrack, int* pnPort) {
  CTrack* t = pSel && pSel->GetSeq() ? pSel->GetSeq()->GetTrack(nTrack) : nullptr;
  int port = t ? t->m_nPort : 0;
  CTrackPortDlg dlg(&port);
  if (dlg.DoModal() != IDOK) return FALSE;
  *pnPort = port;
  return TRUE;
}
