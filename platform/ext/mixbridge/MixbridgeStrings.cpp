// Texts and effect descriptions in task memory, as they cross the driver's
// interfaces.
#include <cstring>

#include "Mixbridge.h"
#include "win32/CodePage.h"

// The closing zero is copied too: "Mic" takes four units, 8 bytes. The receiver frees the block.
LPOLESTR MixbridgeDupString(LPCOLESTR s) {
  if (!s) return nullptr;
  size_t n = 0;
  while (s[n]) ++n;
  auto* out = (LPOLESTR)CoTaskMemAlloc((n + 1) * sizeof(OLECHAR));
  if (out) std::memcpy(out, s, (n + 1) * sizeof(OLECHAR));
  return out;
}

LPOLESTR MixbridgeStringFromUtf8(const char* s) {
  if (!s) s = "";
  int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
  // A null or unconvertible text becomes an empty string, so a null result means only that memory
  // ran out.
  if (n <= 0) n = 1;
  auto* out = (LPOLESTR)CoTaskMemAlloc((size_t)n * sizeof(OLECHAR));
  if (!out) return nullptr;
  out[0] = 0;
  MultiByteToWideChar(CP_UTF8, 0, s, -1, out, n);
  out[n - 1] = 0;
  return out;
}

std::string MixbridgeUtf8FromString(LPCOLESTR s) {
  if (!s) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
  // The count includes the closing zero: 1 is an empty text and 0 a failure, and both give "".
  if (n <= 1) return std::string();
  std::string out((size_t)n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, s, -1, out.data(), n, nullptr, nullptr);
  // Cuts off the zero the conversion wrote: "Aux" has n = 4 and ends with size 3.
  out.resize((size_t)n - 1);
  return out;
}

MixbridgeFxInfo* MixbridgeCopyFxInfo(const MixbridgeFxInfo& info) {
  auto* out = (MixbridgeFxInfo*)CoTaskMemAlloc(sizeof(MixbridgeFxInfo));
  if (!out) return nullptr;
  out->clsid = info.clsid;
  out->bLocked = info.bLocked;
  out->pszName = info.pszName ? MixbridgeDupString(info.pszName) : nullptr;
  out->pszLabel = info.pszLabel ? MixbridgeDupString(info.pszLabel) : nullptr;
  // A null text stays null, so null where the source had text means no memory. The half-made copy
  // is freed whole, as CoTaskMemFree accepts null.
  if ((info.pszName && !out->pszName) || (info.pszLabel && !out->pszLabel)) {
    MixbridgeFreeFxInfo(out);
    return nullptr;
  }
  return out;
}

void MixbridgeFreeFxInfo(MixbridgeFxInfo* info) {
  if (!info) return;
  CoTaskMemFree(info->pszName);
  CoTaskMemFree(info->pszLabel);
  CoTaskMemFree(info);
}
