/*
 * Carries a script's member access on a host object to that object's IDispatch and brings the
 * answer back. The proxy's traps enter through has, get and put, while reading a method yields a
 * function that later enters call. Names are resolved to a DISPID first, script values become
 * VARIANTs, and a failed HRESULT ends as a script error. An object in a result is wrapped again,
 * so a chain such as a.b.c passes through a new bridge at each step.
 */
#include "CDispatchBridge.h"

#include <QJSEngine>

#include <cmath>
#include <vector>

namespace {
// The length is passed in UTF-16 units, so a text with embedded nulls keeps its full length.
BSTR ToBstr(const QString& s) { return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.utf16()), (UINT)s.size()); }

QString FromBstr(BSTR b) { return b ? QString::fromUtf16(reinterpret_cast<const char16_t*>(b), SysStringLen(b)) : QString(); }

// Resetting the struct after freeing lets it be cleared again or reused without freeing a text
// twice.
void ClearInfo(EXCEPINFO& info) {
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  info = EXCEPINFO{};
}
}  // namespace

CDispatchBridge::CDispatchBridge(QJSEngine* engine, IDispatch* object, QObject* parent)
    : QObject(parent), m_engine(engine), m_object(object) {
  // The bridge's own reference; the caller of Wrap still has to release the one it holds.
  m_object->AddRef();
}

CDispatchBridge::~CDispatchBridge() { m_object->Release(); }

QJSValue CDispatchBridge::Wrap(QJSEngine* engine, IDispatch* object, QObject* parent) {
  if (!object) return QJSValue(QJSValue::NullValue);
  // Only string names the object has reach it; other look-ups (the engine's
  // own conversions to text or number, symbols) find a plain object's.
  static const char* const kProxy =
      "(function (bridge) {\n"
      "  return new Proxy({}, {\n"
      "    get: function (t, name) {"
      " return typeof name === 'string' && bridge.has(name) ? bridge.get(name) : t[name]; },\n"
      "    set: function (t, name, value) { if (typeof name !== 'string') return false;"
      " bridge.put(name, value); return true; },\n"
      "    has: function (t, name) { return typeof name === 'string' && bridge.has(name); }\n"
      "  });\n"
      "})";
  QJSValue make = engine->evaluate(QString::fromLatin1(kProxy));
  auto* bridge = new CDispatchBridge(engine, object, parent);
  // Without this, newQObject could hand a bridge that has no parent to the script's garbage
  // collector.
  QJSEngine::setObjectOwnership(bridge, QJSEngine::CppOwnership);
  return make.call({engine->newQObject(bridge)});
}

BOOL CDispatchBridge::Lookup(const QString& name, DISPID* id) {
  // GetIDsOfNames takes non-const name pointers, so it gets a writable copy.
  std::u16string wide(reinterpret_cast<const char16_t*>(name.utf16()), (size_t)name.size());
  OLECHAR* names[1] = {wide.data()};
  return SUCCEEDED(m_object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, id));
}

void CDispatchBridge::Throw(HRESULT hr, EXCEPINFO& info, const QString& name) {
  QString text;
  // The object's own description wins. Otherwise the code picks the text: E_FAIL from a member Foo
  // gives "Foo failed (0x80004005)".
  if (hr == DISP_E_EXCEPTION && info.bstrDescription) text = FromBstr(info.bstrDescription);
  else if (hr == DISP_E_UNKNOWNNAME || hr == DISP_E_MEMBERNOTFOUND)
    text = QStringLiteral("Object doesn't support this property or method: ") + name;
  else if (hr == DISP_E_TYPEMISMATCH) text = QStringLiteral("Type mismatch: ") + name;
  else if (hr == DISP_E_BADPARAMCOUNT) text = QStringLiteral("Wrong number of arguments: ") + name;
  else text = QStringLiteral("%1 failed (0x%2)").arg(name).arg((quint32)hr, 8, 16, QLatin1Char('0'));
  ClearInfo(info);
  // This only marks the error as pending and the C++ code runs on, so callers must return straight
  // away; the script sees the throw once the invoked method returns.
  m_engine->throwError(text);
}

QJSValue CDispatchBridge::Result(HRESULT hr, VARIANT& result, EXCEPINFO& info, const QString& name) {
  if (FAILED(hr)) {
    VariantClear(&result);
    Throw(hr, info, name);
    return QJSValue();
  }
  ClearInfo(info);
  // Convert before clearing: FromVariant copies a text, or takes a new reference to an object,
  // while the VARIANT still holds it.
  QJSValue out = FromVariant(result);
  VariantClear(&result);
  return out;
}

bool CDispatchBridge::has(const QString& name) {
  DISPID id;
  return Lookup(name, &id);
}

QJSValue CDispatchBridge::get(const QString& name) {
  DISPID id;
  if (!Lookup(name, &id)) return QJSValue(QJSValue::UndefinedValue);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info{};
  HRESULT hr = m_object->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, &info, nullptr);
  if (hr == DISP_E_MEMBERNOTFOUND) {
    // A method: reading it gives a function that calls it by name.
    ClearInfo(info);
    QJSValue make = m_engine->evaluate(QStringLiteral(
        "(function (bridge, name) { return function () {"
        " return bridge.call(name, Array.prototype.slice.call(arguments)); }; })"));
    // The function keeps the name and not the DISPID, so it looks the member up anew at each call.
    // It ignores its own "this" and works when stored in a variable.
    return make.call({m_engine->newQObject(this), QJSValue(name)});
  }
  return Result(hr, result, info, name);
}

void CDispatchBridge::put(const QString& name, const QJSValue& value) {
  DISPID id;
  if (!Lookup(name, &id)) {
    EXCEPINFO info{};
    Throw(DISP_E_UNKNOWNNAME, info, name);
    return;
  }
  VARIANT arg;
  VariantInit(&arg);
  EXCEPINFO info{};
  if (!ToVariant(value, &arg)) {
    Throw(DISP_E_TYPEMISMATCH, info, name);
    return;
  }
  // IDispatch expects the new value of a property put as an argument named DISPID_PROPERTYPUT.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&arg, &named, 1, 1};
  HRESULT hr = m_object->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, &info, nullptr);
  VariantClear(&arg);
  if (FAILED(hr)) Throw(hr, info, name);
}

QJSValue CDispatchBridge::call(const QString& name, const QJSValue& args) {
  DISPID id;
  EXCEPINFO info{};
  if (!Lookup(name, &id)) {
    Throw(DISP_E_UNKNOWNNAME, info, name);
    return QJSValue();
  }
  const int n = args.property(QStringLiteral("length")).toInt();
  // The dispatch order is the last argument first.
  std::vector<VARIANT> argv((size_t)n);
  // All are initialised before any is filled, so the early exit below can clear the whole vector.
  // With three arguments, the first script argument lands in argv[2].
  for (auto& v : argv) VariantInit(&v);
  for (int i = 0; i < n; ++i) {
    if (!ToVariant(args.property((quint32)i), &argv[(size_t)(n - 1 - i)])) {
      for (auto& v : argv) VariantClear(&v);
      Throw(DISP_E_TYPEMISMATCH, info, name);
      return QJSValue();
    }
  }
  DISPPARAMS params{argv.data(), nullptr, (UINT)n, 0};
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = m_object->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, &info, nullptr);
  for (auto& v : argv) VariantClear(&v);
  return Result(hr, result, info, name);
}

BOOL CDispatchBridge::ToVariant(const QJSValue& value, VARIANT* out) {
  VariantInit(out);
  // Undefined stays VT_EMPTY, as VariantInit left it, which keeps it distinct from null.
  if (value.isUndefined()) return TRUE;
  if (value.isNull()) {
    out->vt = VT_NULL;
  } else if (value.isBool()) {
    out->vt = VT_BOOL;
    out->boolVal = value.toBool() ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (value.isNumber()) {
    double d = value.toNumber();
    // Whole numbers in the 32-bit range go as integers: 3.0 becomes VT_I4 3, while 2147483648 and
    // 0.5 stay VT_R8. NaN fails the first comparison and infinity the range check, so the cast
    // never meets them.
    if (std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0) {
      out->vt = VT_I4;
      out->lVal = (LONG)d;
    } else {
      out->vt = VT_R8;
      out->dblVal = d;
    }
  } else if (value.isString()) {
    out->vt = VT_BSTR;
    out->bstrVal = ToBstr(value.toString());
  } else {
    return FALSE;
  }
  return TRUE;
}

QJSValue CDispatchBridge::FromVariant(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return QJSValue(QJSValue::UndefinedValue);
    case VT_NULL: return QJSValue(QJSValue::NullValue);
    case VT_BOOL: return QJSValue(v.boolVal != VARIANT_FALSE);
    case VT_BSTR: return QJSValue(FromBstr(v.bstrVal));
    // Every conversion makes a new proxy, so the same object read twice gives two values that are
    // not === to each other.
    case VT_DISPATCH: return Wrap(m_engine, v.pdispVal, parent());
    case VT_R8: return QJSValue(v.dblVal);
    case VT_R4: return QJSValue((double)v.fltVal);
    default: {
      VARIANT d;
      VariantInit(&d);
      // Other types, VT_I4 among them, reach the script as a double; the converted VARIANT holds
      // no resource and needs no clearing.
      if (SUCCEEDED(VariantChangeType(&d, &v, 0, VT_R8))) return QJSValue(d.dblVal);
      return QJSValue(QJSValue::UndefinedValue);
    }
  }
}
