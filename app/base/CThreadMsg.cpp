#include "CThreadMsg.h"

#include <map>
#include <memory>

#include "win32/Win32Message.h"
#include "win32/Win32PostQueue.h"
#include "win32/Win32Sync.h"

namespace {
// Main thread only. Created with the first object and deleted with the last.
std::unique_ptr<std::map<UINT, CThreadMsg*>> g_objects;
int g_count = 0;
std::map<UINT, CThreadMsg::PayloadFreeFn>& Freers() {
  static std::map<UINT, CThreadMsg::PayloadFreeFn> m;
  return m;
}
}  // namespace

CThreadMsg::CThreadMsg(LPCSTR name) : m_nMsg(RegisterWindowMessage(name)), m_dwThread(GetCurrentThreadId()) {
  ++g_count;
  if (!g_objects) g_objects = std::make_unique<std::map<UINT, CThreadMsg*>>();
  (*g_objects)[m_nMsg] = this;
}

CThreadMsg::~CThreadMsg() {
  if (g_objects) {
    auto it = g_objects->find(m_nMsg);
    if (it != g_objects->end() && it->second == this) g_objects->erase(it);
  }
  if (--g_count == 0) g_objects.reset();
}

BOOL CThreadMsg::Post(WPARAM w, LPARAM l) const { return PostThreadMessage(m_dwThread, m_nMsg, w, l); }

int CThreadMsg::GetObjectCount() { return g_count; }

void CThreadMsg::SetPayloadFree(LPCSTR name, PayloadFreeFn fn) { Freers()[RegisterWindowMessage(name)] = fn; }

BOOL CThreadMsg::Dispatch(const MSG* msg) {
  if (!msg || msg->hwnd) return FALSE;
  if (g_objects) {
    auto it = g_objects->find(msg->message);
    if (it != g_objects->end()) {
      it->second->OnThreadMessage(msg->wParam, msg->lParam);
      return TRUE;
    }
  }
  // A message of a registered kind whose object is gone: dropped, and what
  // it carried freed, instead of leaking or reaching a stranger.
  auto f = Freers().find(msg->message);
  if (f != Freers().end()) {
    if (f->second) f->second(msg->wParam, msg->lParam);
    return TRUE;
  }
  return FALSE;
}
