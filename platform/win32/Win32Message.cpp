#include "Win32Message.h"

#include <cctype>
#include <map>
#include <mutex>
#include <string>

UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) return 0;
  static std::mutex lock;
  static std::map<std::string, UINT> numbers;
  std::string key(name);
  for (auto& c : key) c = (char)std::tolower((unsigned char)c);
  std::lock_guard<std::mutex> g(lock);
  auto it = numbers.find(key);
  if (it != numbers.end()) return it->second;
  UINT next = 0xC000 + (UINT)numbers.size();
  if (next > 0xFFFF) return 0;
  numbers.emplace(key, next);
  return next;
}
