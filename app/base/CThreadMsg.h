// Hands work from other threads (the engine's input thread) to an object on
// the user-interface thread: the object owns a registered message, any
// thread posts it to the object's thread, and the application's message
// filter routes it back to the object's handler. What the parameters point
// to is agreed between each poster and its handler; a message whose object
// is gone by the time it arrives is dropped, and the handler of the class
// that posted it is told to free the payload (FreePayload).
#pragma once

#include "Afx.h"

class CThreadMsg {
public:
  explicit CThreadMsg(LPCSTR name);
  virtual ~CThreadMsg();
  CThreadMsg(const CThreadMsg&) = delete;
  CThreadMsg& operator=(const CThreadMsg&) = delete;

  // Any thread. The system's result (FALSE when the queue refused it).
  BOOL Post(WPARAM w, LPARAM l) const;
  UINT GetMessage() const { return m_nMsg; }

  // The application's filter, for every message before translation: TRUE
  // when the message was a thread message of a live object (handled), or of
  // an object that is gone (dropped, its payload freed).
  static BOOL Dispatch(const MSG* msg);
  static int GetObjectCount();

  // How a payload is freed when its object is gone: registered by name,
  // for the lifetime of the program (the object may be long gone).
  typedef void (*PayloadFreeFn)(WPARAM w, LPARAM l);
  static void SetPayloadFree(LPCSTR name, PayloadFreeFn fn);

protected:
  virtual void OnThreadMessage(WPARAM w, LPARAM l) = 0;

private:
  UINT m_nMsg;
  DWORD m_dwThread;
};
