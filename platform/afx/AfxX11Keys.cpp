#include "AfxX11Keys.h"

#include <QGuiApplication>
#include <QThread>
#include <chrono>
#include <cstring>

// The X headers come last: their macros would clash with the layer's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {
constexpr int kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkEscape = 0x1B;
constexpr auto kFresh = std::chrono::milliseconds(5);

struct Keymap {
  std::chrono::steady_clock::time_point at{};
  char keys[32] = {};
  bool valid = false;
};

// Looked up once the application exists: the platform stays for the run.
Display* X11Display() {
  static bool known = false;
  static Display* display = nullptr;
  if (known) return display;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return nullptr;
  known = true;
  auto* x11 = QGuiApplication::platformName() == "xcb" ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  display = x11 ? x11->display() : nullptr;
  return display;
}

bool Down(Display* d, const char keys[32], KeySym sym) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  return code && (keys[code / 8] & (1 << (code % 8)));
}
}  // namespace

int AfxX11KeyDown(int vk) {
  KeySym syms[2] = {NoSymbol, NoSymbol};
  switch (vk) {
    case kVkEscape: syms[0] = XK_Escape; break;
    case kVkShift: syms[0] = XK_Shift_L, syms[1] = XK_Shift_R; break;
    case kVkControl: syms[0] = XK_Control_L, syms[1] = XK_Control_R; break;
    case kVkMenu: syms[0] = XK_Alt_L, syms[1] = XK_Alt_R; break;
    default: return -1;
  }
  if (!QCoreApplication::instance()) return -1;
  // The display is the user-interface thread's.
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return -1;
  Display* d = X11Display();
  if (!d) return -1;
  static Keymap map;
  const auto now = std::chrono::steady_clock::now();
  if (!map.valid || now - map.at >= kFresh) {
    XQueryKeymap(d, map.keys);
    map.at = now;
    map.valid = true;
  }
  for (KeySym s : syms)
    if (s != NoSymbol && Down(d, map.keys, s)) return 1;
  return 0;
}

int AfxX11LockOn(int vk) {
  const int which = vk == 0x14 ? 0 : vk == 0x90 ? 1 : vk == 0x91 ? 2 : -1;
  if (which < 0 || !QCoreApplication::instance()) return -1;
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return -1;
  Display* d = X11Display();
  if (!d) return -1;
  // The three indicators, asked together and kept for a few milliseconds.
  static const char* const names[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};
  static Atom atoms[3] = {None, None, None};
  static bool atomsKnown = false;
  static int lit[3] = {-1, -1, -1};
  static std::chrono::steady_clock::time_point at{};
  static bool valid = false;
  if (!atomsKnown) {
    for (int i = 0; i < 3; ++i) atoms[i] = XInternAtom(d, names[i], True);
    atomsKnown = true;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!valid || now - at >= kFresh) {
    for (int i = 0; i < 3; ++i) {
      int index = 0;
      Bool on = False;
      lit[i] = atoms[i] != None && XkbGetNamedIndicator(d, atoms[i], &index, &on, nullptr, nullptr) ? (on ? 1 : 0) : -1;
    }
    at = now;
    valid = true;
  }
  return lit[which];
}

bool AfxX11RaiseWindowOfClass(const char* cls) {
  if (!cls || !QCoreApplication::instance()) return false;
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return false;
  Display* d = X11Display();
  if (!d) return false;
  // A window may go while it is looked at: its errors are ignored here.
  XSync(d, False);
  auto* oldHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  auto matches = [&](Window w) {
    XClassHint hint{};
    if (!XGetClassHint(d, w, &hint)) return false;
    const bool m = hint.res_class && std::strcmp(hint.res_class, cls) == 0;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return m;
  };
  const Window root = DefaultRootWindow(d);
  Window rootOut = 0, parent = 0, found = 0, top = 0;
  Window* kids = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, root, &rootOut, &parent, &kids, &n)) {
    // From the topmost down; a window manager's frame holds the client one
    // level below it.
    for (unsigned i = n; i-- > 0 && !found;) {
      if (matches(kids[i])) {
        found = top = kids[i];
        break;
      }
      Window* sub = nullptr;
      unsigned m = 0;
      Window r2 = 0, p2 = 0;
      if (XQueryTree(d, kids[i], &r2, &p2, &sub, &m)) {
        for (unsigned j = 0; j < m && !found; ++j)
          if (matches(sub[j])) found = sub[j], top = kids[i];
        if (sub) XFree(sub);
      }
    }
    if (kids) XFree(kids);
  }
  if (found) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = found;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;   // asked for by the user through this program
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XMapRaised(d, top);
  }
  XSync(d, False);
  XSetErrorHandler(oldHandler);
  return found != 0;
}
