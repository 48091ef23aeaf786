/*
 * Sends each operation of a player as an MCI command to the device whose ID Open stored, and turns
 * a returned error code into status bar text by way of Check. Length and position are read in
 * milliseconds. Scan and the time texts work from the length that FindMediaLength stored, so Open
 * comes first, then FindMediaLength, then these.
 */
#include "CMciFile.h"

#include <cstdio>

#include "CMainFrame.h"

CMciFile::~CMciFile() {
  // A player dropped while open gives its device back.
  if (m_wDeviceID) mciSendCommand(m_wDeviceID, MCI_CLOSE, 0, 0);
}

BOOL CMciFile::Check(MCIERROR code) {
  if (code == MCIERR_NOERROR) return TRUE;
  ShowMciError(code);
  return FALSE;
}

void CMciFile::ShowMciError(MCIERROR code) {
  char text[128];
  if (!mciGetErrorStringA(code, text, sizeof text) || code == 1 || code == MCIERR_INVALID_DEVICE_ID) return;
  // The cast gives null for no window or for a window of another class, and then the error is not
  // shown.
  if (auto* frame = dynamic_cast<CMainFrame*>(m_pNotifyWnd)) frame->SetStatusText(text);
}

BOOL CMciFile::Open() {
  MCI_OPEN_PARMSA p{};
  p.lpstrDeviceType = m_strDeviceType.c_str();
  if (!Check(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE, (DWORD_PTR)&p))) return FALSE;
  // Stored only after a successful open, so a first open that fails leaves 0 and the destructor
  // sends no close.
  m_wDeviceID = p.wDeviceID;
  return TRUE;
}

BOOL CCompoundFile::Open() {
  MCI_OPEN_PARMSA p{};
  p.lpstrDeviceType = m_strDeviceType.c_str();
  p.lpstrElementName = m_strPath.c_str();
  if (!Check(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, (DWORD_PTR)&p))) return FALSE;
  m_wDeviceID = p.wDeviceID;
  return TRUE;
}

BOOL CMciFile::Close() {
  const MCIERROR rc = mciSendCommand(m_wDeviceID, MCI_CLOSE, 0, 0);
  // Cleared even when the close failed, so the destructor does not close the same ID again.
  m_wDeviceID = 0;
  return Check(rc);
}

BOOL CMciFile::Stop() { return Check(mciSendCommand(m_wDeviceID, MCI_STOP, 0, 0)); }

BOOL CWaveFile::Play() {
  MCI_PLAY_PARMS p{};
  p.dwCallback = (DWORD_PTR)(m_pNotifyWnd ? m_pNotifyWnd->m_hWnd : nullptr);
  return Check(mciSendCommand(m_wDeviceID, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&p));
}

BOOL CMciFile::Scan(int nPosition) {
  MCI_SEEK_PARMS p{};
  // The target is in the time format that FindMediaLength set on the device: a length of 200000 at
  // position 25 seeks to 50000.
  p.dwTo = (DWORD)(m_lMediaLength * nPosition * 0.01);
  return Check(mciSendCommand(m_wDeviceID, MCI_SEEK, MCI_TO, (DWORD_PTR)&p));
}

BOOL CMciFile::SetMilliseconds() {
  MCI_SET_PARMS p{};
  p.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  return Check(mciSendCommand(m_wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT, (DWORD_PTR)&p));
}

BOOL CMciFile::FindMediaLength() {
  // The device answers in its current time format, so milliseconds are set before the length is
  // asked for.
  if (!SetMilliseconds()) return FALSE;
  MCI_STATUS_PARMS p{};
  p.dwItem = MCI_STATUS_LENGTH;
  if (!Check(mciSendCommand(m_wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, (DWORD_PTR)&p))) return FALSE;
  m_lMediaLength = (LONG)p.dwReturn;
  return TRUE;
}

LONG CMciFile::FindCurrentPosition() {
  if (!SetMilliseconds()) return 0;
  MCI_STATUS_PARMS p{};
  p.dwItem = MCI_STATUS_POSITION;
  if (!Check(mciSendCommand(m_wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, (DWORD_PTR)&p))) return 0;
  return (LONG)p.dwReturn;
}

std::string CMciFile::TimeTextAt(int nPosition) { return TimeTextAtOf(m_lMediaLength, nPosition); }

std::string CMciFile::CurrentTimeText(int* pnPosition) {
  if (m_lMediaLength <= 0) return {};
  return CurrentTimeTextOf(FindCurrentPosition(), m_lMediaLength, pnPosition);
}

std::string CMciFile::FormatSeconds(double s) {
  const int whole = (int)s;
  char buf[32];
  // 83.456 seconds give 01:23:45. Minutes do not wrap into hours: 3725 seconds give 62:05:00.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d\n", (int)(s / 60), whole % 60, (int)((s - whole) * 100));
  return buf;
}

std::string CMciFile::CurrentTimeTextOf(LONG posMs, LONG lengthMs, int* pnPosition) {
  if (lengthMs <= 0) return {};
  if (pnPosition) *pnPosition = (int)((double)posMs / lengthMs * 100);
  return FormatSeconds(posMs * 0.001);
}

std::string CMciFile::TimeTextAtOf(LONG lengthMs, int q) {
  if (lengthMs <= 0) return "00:00:00";
  return FormatSeconds(lengthMs * q * 0.01 * 0.001);
}
