// The one program-wide map from a window to the first hook of its chain
// (user-interface thread only).
#pragma once

#include <unordered_map>

#include "CSubclassWnd.h"

class CSubclassWndMap {
public:
  static CSubclassWndMap& Get();

  void AddHook(HWND h, CSubclassWnd* hook);
  void RemoveHook(CSubclassWnd* hook);
  // Every hook of the window, first to last.
  void RemoveAllHooks(HWND h);
  CSubclassWnd* FindHook(HWND h) const;

private:
  std::unordered_map<HWND, CSubclassWnd*> m_first;
};
