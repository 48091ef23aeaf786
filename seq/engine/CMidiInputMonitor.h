// The fan-out of MIDI input: every short and system-exclusive message that
// arrives while the engine is open is offered to each registered observer
// (consoles, panels, the fretboard, the bank receiver, the step recorder),
// whether or not the song plays. The monitor owns no observer.
//
// Threads: Deliver and DeliverSysx run on the engine's input thread under
// the observer lock, held for the whole delivery, so an observer that has
// been removed receives nothing afterwards and is never removed while one
// of its methods runs. Observers are short, never wait for the user
// interface (they post to it), allocate nothing for channel messages, and
// never add or remove observers from inside a callback.
//
// Every message carries the input device it came from: the device id of the
// system's MIDI input (midiInGetDevCaps names it), or NoDevice for one that
// no device brought (a test's or a program's own).
#pragma once

#include "CEvent.h"
#include "win32/Win32Types.h"

class CRpnTranslator;

class CMidiInputMonitor {
 public:
  static constexpr int NoDevice = -1;

  class CObserver {
   public:
    virtual ~CObserver() = default;
    // status | data1 << 8 | data2 << 16
    virtual void OnMidiMessage(DWORD dwMsg, int nDevice) = 0;
    // One message as the timing core collected it (normally 0xF0 .. 0xF7);
    // observers use the low 16 bits of the length.
    virtual void OnSysx(const BYTE* pData, DWORD dwLength, int nDevice) = 0;
  };

  // An observer of 12-byte song events instead of raw messages. Controller
  // runs fold into RPN/NRPN events through its own translator; note-offs,
  // velocity-0 note-ons, program changes and All Notes Off are not passed
  // on. The event handed to OnEvent is valid only during the call.
  class CEventObserver : public CObserver {
   public:
    CEventObserver();
    ~CEventObserver() override;
    CEventObserver(const CEventObserver&) = delete;
    CEventObserver& operator=(const CEventObserver&) = delete;

    void OnMidiMessage(DWORD dwMsg, int nDevice) override;
    void OnSysx(const BYTE* pData, DWORD dwLength, int nDevice) override;
    // nDevice: the device of the message that completed the event.
    virtual void OnEvent(const CEvent* pEvent, int nDevice) = 0;

   private:
    CRpnTranslator* m_pTranslator;
    // The event passed on last (zero after a controller that passed nothing
    // on): a data-entry LSB amends it in place, once.
    CEvent m_LastEvent;
  };

  // FALSE when the observer was in the set already (or memory failed).
  static BOOL AddObserver(CObserver* pObserver);
  static BOOL RemoveObserver(CObserver* pObserver);
  static void Deliver(DWORD dwMsg, int nDevice = NoDevice);
  static void DeliverSysx(const BYTE* pData, DWORD dwLength, int nDevice = NoDevice);
  static int GetObserverCount();
};
