// Callbacks the host and the driver install in Sonacore. None derives from
// IUnknown: the first slot is a real operation; Sonacore stores the pointers
// without reference counts. Slot order is the contract.
#pragma once

#include "win32/Win32Types.h"

class CAudDocument;
class CAudTrack;
class IFxInsert;

class IAudProjectAdvise {
public:
  // The host made a project (a new song); Sonacore never calls this one.
  virtual void OnProjectCreated() = 0;
  virtual void Reserved2() = 0;   // nobody calls this one
  // The host's song whose state the devices now hold was saved at this path
  // (empty for an untitled song); Sonacore never calls this one.
  virtual void OnProjectPath(LPCSTR path) = 0;
  virtual void OnPlayDocChanged(CAudDocument* doc) = 0;   // null: no play document
  virtual void OnDocCreated(CAudDocument* doc) = 0;
  virtual void OnDocDestroyed(CAudDocument* doc) = 0;

protected:
  ~IAudProjectAdvise() = default;
};

class IAudTrackAdvise {
public:
  virtual void OnAuxBusChanged(CAudTrack* track, int bus, BOOL on) = 0;
  virtual void OnTrackAdded(CAudTrack* track) = 0;
  virtual void OnTrackRemoved(CAudTrack* track) = 0;
  virtual void OnInsertAdded(CAudTrack* track, IFxInsert* insert) = 0;
  virtual void OnInsertRemoved(CAudTrack* track, IFxInsert* insert) = 0;
  virtual void OnTrackRenumbered(CAudTrack* track, int number) = 0;
  // Sent before the track stores the flag, so the driver sees both values.
  virtual void OnArchiveChanged(CAudTrack* track, BOOL archive) = 0;

protected:
  ~IAudTrackAdvise() = default;
};

// Stored for the driver's own use; Sonacore calls neither.
class IAudProcessorMeter {
public:
  virtual int GetProcessorLoad() = 0;

protected:
  ~IAudProcessorMeter() = default;
};

class IAudDiskMeter {
public:
  virtual int GetDiskLoad() = 0;

protected:
  ~IAudDiskMeter() = default;
};

// The work of one wake-up of a CAudThread, run under the thread's lock.
class IAudThreadClient {
public:
  virtual void OnThreadWake() = 0;

protected:
  ~IAudThreadClient() = default;
};

// Told how a long operation advances; FALSE cancels it. (0, 0) ends a report.
class CAudProgressAdvise {
public:
  virtual BOOL OnProgress(LONG done, LONG total, LPCSTR text, DWORD id) = 0;

protected:
  ~CAudProgressAdvise() = default;
};
