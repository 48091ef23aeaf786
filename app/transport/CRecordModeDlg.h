// Record Options: how the transport song records (sound on sound,
// overwrite, auto punch with its range) and where loop passes go.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CSeq;

class CRecordModeDlg : public CGenDialog {
 public:
  enum ERecordMode { SoundOnSound = 0, Overwrite = 1, AutoPunch = 2 };
  enum ELoopRecord { SingleTrack = 0, SeparateTracks = 1 };

  CRecordModeDlg(CSeq* pSeq, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // The punch fields are live only while Auto Punch is chosen.
  void EnablePunchFields();
  // The values into the song (after OK), each marking the document
  // modified; every document hears of it.
  void Store(CSeq* pSeq);

  CPropEnum m_eMode;
  CPropTime m_punchIn, m_punchOut;
  CPropEnum m_eLoopRecord;
};

// The command: runs only with a transport song and not while recording.
void RunRecordOptions();
