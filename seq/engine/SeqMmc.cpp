/*
 * Builds MMC messages for the machine that follows the song and sends them through SeqMmcSend,
 * which adds the end byte, keeps the gap between sends and picks the sink or the ports. When the
 * machine punches by event, SeqMmcPlay sends it the punch events and SeqMmcStop takes them back;
 * otherwise SeqMmcPoll compares the song's position with the punch range and sends strobe and
 * exit. The strobe flag holds which of the two went out last, so the poll sends only on a change.
 */
#include "SeqMmc.h"

#include "CMidiOutDev.h"
#include "CMmcMessage.h"
#include "CSeq.h"
#include "SeqEngine.h"
#include "SeqOptions.h"
#include "SeqRecordSwitches.h"
#include "win32/Win32Time.h"

namespace {

constexpr int CmdStop = 0x01, CmdDeferredPlay = 0x03, CmdRecordStrobe = 0x06, CmdRecordExit = 0x07, CmdReset = 0x0D;
constexpr int CmdWrite = 0x40, CmdLocate = 0x44, CmdMtc = 0x4B, CmdAssignMaster = 0x49, CmdEvent = 0x51;
constexpr int RegPunchIn = 0x09, RegPunchOut = 0x0A;

// Process-wide state of the user interface thread, which alone sends MMC.
SeqMmcOptions g_Options;
BOOL g_bOptionsRead = FALSE;
DWORD g_dwLastSend = 0;
BOOL g_bSentOnce = FALSE;
BOOL g_bStrobed = FALSE;
BOOL g_bResetSent = FALSE;
SeqMmcSink g_pfnSink = nullptr;

void ReadOptions() {
  g_Options.nDelayMsecs = SeqGetOptionInt("MMCDelayMsecs", 100);
  // MMCPreRoll falls back on ChaseDelay, and that on 20, which is 2 seconds.
  g_Options.nPreRoll = SeqGetOptionInt("MMCPreRoll", SeqGetOptionInt("ChaseDelay", 20));
  int port = SeqGetOptionInt("MMCPort", -1);
  g_Options.nPort = port < -1 ? -1 : port;
  g_Options.bUseEvent = SeqGetOptionInt("MMCUseEvent", 1) != 0;
  g_bOptionsRead = TRUE;
}

void SendCommand(CSeq* pSeq, int nCommand) {
  CMmcMessage msg(pSeq, FALSE);
  msg.Append(nCommand);
  SeqMmcSend(msg);
}

}  // namespace

const SeqMmcOptions& SeqMmcGetOptions() {
  if (!g_bOptionsRead) ReadOptions();
  return g_Options;
}

void SeqMmcReloadOptions() { ReadOptions(); }
void SeqMmcSetSink(SeqMmcSink pfn) { g_pfnSink = pfn; }

void SeqMmcResetState() {
  g_bStrobed = FALSE;
  g_bResetSent = FALSE;
  g_bSentOnce = FALSE;
}

BOOL SeqMmcIsOn(CSeq* pSeq) { return pSeq && pSeq->m_eClock == CSeq::ClockSmpte && pSeq->m_MidiOut.bSendMmc; }

void SeqMmcSend(CMmcMessage& msg) {
  const SeqMmcOptions& o = SeqMmcGetOptions();
  msg.Append(0xF7);
  if (o.nDelayMsecs > 0) {
    // The gap counts from the start of the last send: with 100 ms and a send at 1000, one at 1030
    // waits until 1100. The unsigned difference stays right when the tick count wraps.
    if (g_bSentOnce)
      while (GetTickCount() - g_dwLastSend < (DWORD)o.nDelayMsecs) Sleep(1);
    g_dwLastSend = GetTickCount();
    g_bSentOnce = TRUE;
  }
  if (g_pfnSink) {
    g_pfnSink(o.nPort, msg.Data(), msg.Size());
    return;
  }
  int first = o.nPort, last = o.nPort;
  if (o.nPort < 0) {
    first = 0;
    last = SeqGetMidiOutPortCount() - 1;
  }
  for (int p = first; p <= last; p++)
    if (CMidiOutDev* pDev = SeqGetMidiOutPort(p)) SeqSendSysx(pDev, msg.Data(), (DWORD)msg.Size());
}

void SeqMmcReset(CSeq* pSeq) {
  if (!SeqMmcIsOn(pSeq) || g_bResetSent) return;
  // Set only once MMC is on, so a call made before that does not use up the one reset.
  g_bResetSent = TRUE;
  SendCommand(pSeq, CmdReset);
}

void SeqMmcSetup(CSeq* pSeq) {
  if (!SeqMmcIsOn(pSeq)) return;
  int unit = (int)pSeq->m_MidiOut.nMmcUnit;
  if (unit < 0 || unit > 126) unit = CMmcMessage::AllCall;
  CMmcMessage master(pSeq, FALSE);
  master.Append(CmdAssignMaster);
  master.Append(0x01);
  master.Append(unit);
  SeqMmcSend(master);
  // The two messages that follow are for a single unit, so a song without a unit from 0 to 126
  // stops here.
  if (unit == CMmcMessage::AllCall) return;
  CMmcMessage write(pSeq, TRUE);
  write.Append({CmdWrite, 0x04, 0x5F, 0x02, 0x00, 0x01});
  SeqMmcSend(write);
  CMmcMessage mtc(pSeq, TRUE);
  mtc.Append({CmdMtc, 0x01, 0x02});
  SeqMmcSend(mtc);
}

void SeqMmcLocate(CSeq* pSeq, LONG lTick) {
  if (!SeqMmcIsOn(pSeq)) return;
  CMmcMessage msg(pSeq, FALSE);
  msg.Append({CmdLocate, 0x06, 0x01});
  msg.AppendTime(lTick, SeqMmcGetOptions().nPreRoll);
  SeqMmcSend(msg);
}

void SeqMmcPunchEvents(CSeq* pSeq, LONG lIn, LONG lOut) {
  if (!SeqMmcIsOn(pSeq)) return;
  CMmcMessage msg(pSeq, FALSE);
  // Zero for both points means no punch: the same two event numbers are sent, without a trigger
  // register or a command.
  if (lIn == 0 && lOut == 0) {
    msg.Append({CmdEvent, 0x02, 0x01, 0x01, CmdEvent, 0x02, 0x01, 0x02});
  } else {
    msg.Append(CmdWrite);
    // The count 12 covers two registers, each one number byte and a five-byte time: 2 * (1 + 5).
    msg.Append(0x0C);
    msg.Append(RegPunchIn);
    msg.AppendTime(lIn, 0);
    msg.Append(RegPunchOut);
    msg.AppendTime(lOut, 0);
    msg.Append({CmdEvent, 0x06, 0x00, 0x01, 0x00, 0x01, RegPunchIn, CmdRecordStrobe});
    msg.Append({CmdEvent, 0x06, 0x00, 0x02, 0x00, 0x01, RegPunchOut, CmdRecordExit});
  }
  SeqMmcSend(msg);
}

void SeqMmcPlay(CSeq* pSeq) {
  if (!SeqMmcIsOn(pSeq)) return;
  if (SeqMmcGetOptions().bUseEvent) {
    LONG in = 0, out = 0;
    if (SeqGetPunch(&in, &out))
      SeqMmcPunchEvents(pSeq, in, out);
    else
      SeqMmcPunchEvents(pSeq, 0, 0);
  }
  SendCommand(pSeq, CmdDeferredPlay);
}

void SeqMmcRecord(CSeq* pSeq, BOOL bStrobe, BOOL bForce) {
  if (!SeqMmcIsOn(pSeq)) return;
  if (!bForce && SeqMmcGetOptions().bUseEvent) return;
  SendCommand(pSeq, bStrobe ? CmdRecordStrobe : CmdRecordExit);
  g_bStrobed = bStrobe;
}

void SeqMmcStop(CSeq* pSeq) {
  if (!SeqMmcIsOn(pSeq)) return;
  // A strobed machine gets its record exit before the stop, forced past the event option.
  if (g_bStrobed) SeqMmcRecord(pSeq, FALSE, TRUE);
  SendCommand(pSeq, CmdStop);
  if (SeqMmcGetOptions().bUseEvent) SeqMmcPunchEvents(pSeq, 0, 0);
}

void SeqMmcPoll(CSeq* pSeq) {
  if (!SeqMmcIsOn(pSeq) || !g_SeqEngine.bPlaying || g_SeqEngine.pPlaySong != pSeq) return;
  LONG in = 0, out = 0;
  BOOL punch = SeqGetPunch(&in, &out);
  if (g_SeqEngine.bRecording && punch) {
    if (SeqMmcGetOptions().bUseEvent) return;
    // The in point belongs to the range and the out point does not: with 1920 and 3840, strobe
    // goes out at the first poll from 1920 on, and exit at the first from 3840 on.
    LONG now = pSeq->GetNow();
    if (g_bStrobed && (now < in || now >= out))
      SeqMmcRecord(pSeq, FALSE, TRUE);
    else if (!g_bStrobed && in <= now && now < out)
      SeqMmcRecord(pSeq, TRUE, TRUE);
  } else if (g_SeqEngine.bRecording) {
    // Recording without a punch range strobes at the first poll, whatever the event option says.
    if (!g_bStrobed) SeqMmcRecord(pSeq, TRUE, TRUE);
  } else if (g_bStrobed) {
    SeqMmcRecord(pSeq, FALSE, TRUE);
  }
}
