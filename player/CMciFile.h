// The players of the multimedia device: time texts of a length and a
// position in milliseconds, "mm:ss:hh" and a line feed (minutes, seconds,
// hundredths; the one-line time display does not show the line feed).
//
// CMciFile opens a device by its type alone; CCompoundFile opens a file as
// the element of a compound device; CWaveFile plays a wave file on the
// "waveaudio" device, its end or interruption arriving as MM_MCINOTIFY at
// the notification window. Every failing device call shows its error in the
// main frame's status bar and answers FALSE (or 0 for a position).
#pragma once

#include <string>

#include "CMediaFile.h"
#include "mme/MmMciCommand.h"

class CWnd;

class CMciFile : public CMediaFile {
public:
  CMciFile(CWnd* notifyWnd, std::string deviceType)
      : m_pNotifyWnd(notifyWnd), m_strDeviceType(std::move(deviceType)) {}
  ~CMciFile() override;

  BOOL Open() override;
  BOOL Close() override;
  BOOL Stop() override;
  BOOL Scan(int nPosition) override;
  std::string TimeTextAt(int nPosition) override;
  std::string CurrentTimeText(int* pnPosition) override;
  BOOL FindMediaLength() override;
  LONG FindCurrentPosition() override;
  LONG GetMediaLength() const override { return m_lMediaLength; }
  // The error's text in the main frame's status bar; nothing for a code
  // without a text and for 1 and 257.
  virtual void ShowMciError(MCIERROR code);

  MCIDEVICEID GetDeviceID() const { return m_wDeviceID; }

  // The text of the current position posMs of an entry lengthMs long; with
  // a length the position becomes the percentage played. Empty (and the
  // position left alone) without a length.
  static std::string CurrentTimeTextOf(LONG posMs, LONG lengthMs, int* pnPosition);
  // The text of position q (0..100) of an entry lengthMs long; "00:00:00"
  // without a length.
  static std::string TimeTextAtOf(LONG lengthMs, int q);
  static std::string FormatSeconds(double s);

protected:
  // The call's error shown; TRUE when it succeeded.
  BOOL Check(MCIERROR code);
  BOOL SetMilliseconds();

  CWnd* m_pNotifyWnd;
  std::string m_strDeviceType;
  MCIDEVICEID m_wDeviceID = 0;
  LONG m_lMediaLength = 0;
};

class CCompoundFile : public CMciFile {
public:
  CCompoundFile(CWnd* notifyWnd, std::string deviceType, std::string path)
      : CMciFile(notifyWnd, std::move(deviceType)), m_strPath(std::move(path)) {}
  BOOL Open() override;
  const std::string& GetPath() const { return m_strPath; }

protected:
  std::string m_strPath;
};

class CWaveFile : public CCompoundFile {
public:
  CWaveFile(CWnd* notifyWnd, std::string path) : CCompoundFile(notifyWnd, "waveaudio", std::move(path)) {}
  // From the current position, with a notification to the window.
  BOOL Play() override;
};
