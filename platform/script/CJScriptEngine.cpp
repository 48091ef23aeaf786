#include "CJScriptEngine.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QObject>

#include "CDispatchBridge.h"
#include "CScriptError.h"

namespace {
QString ToQString(const std::u16string& s) { return QString::fromUtf16(s.data(), (qsizetype)s.size()); }

std::u16string ToU16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), (size_t)s.size()); }

// Line n (from 1) of a text whose lines end in LF or CR LF; empty past its end.
std::u16string LineOf(const std::u16string& text, ULONG n) {
  size_t begin = 0;
  for (ULONG i = 1; i < n; ++i) {
    size_t nl = text.find(u'\n', begin);
    if (nl == std::u16string::npos) return {};
    begin = nl + 1;
  }
  size_t end = text.find(u'\n', begin);
  std::u16string line = text.substr(begin, end == std::u16string::npos ? std::u16string::npos : end - begin);
  if (!line.empty() && line.back() == u'\r') line.pop_back();
  return line;
}
}  // namespace

CJScriptEngine::CJScriptEngine() = default;

CJScriptEngine::~CJScriptEngine() {
  DropEngine();
  if (m_site) m_site->Release();
}

HRESULT CJScriptEngine::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IActiveScript) *out = static_cast<IActiveScript*>(this);
  else if (iid == IID_IActiveScriptParse) *out = static_cast<IActiveScriptParse*>(this);
  else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CJScriptEngine::AddRef() { return ++m_refs; }

ULONG CJScriptEngine::Release() {
  ULONG n = --m_refs;
  if (n == 0) delete this;
  return n;
}

HRESULT CJScriptEngine::SetScriptSite(IActiveScriptSite* site) {
  if (!site) return E_POINTER;
  if (m_state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  site->AddRef();
  if (m_site) m_site->Release();
  m_site = site;
  return S_OK;
}

HRESULT CJScriptEngine::GetScriptSite(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!m_site) return S_FALSE;
  return m_site->QueryInterface(iid, out);
}

HRESULT CJScriptEngine::InitNew() {
  // The script engine lives in the program's Qt application.
  if (m_state != SCRIPTSTATE_UNINITIALIZED || !QCoreApplication::instance()) return E_UNEXPECTED;
  m_js = std::make_unique<QJSEngine>();
  m_bridges = std::make_unique<QObject>();
  ChangeState(SCRIPTSTATE_INITIALIZED);
  return S_OK;
}

HRESULT CJScriptEngine::AddNamedItem(LPCOLESTR name, DWORD) {
  if (!name || !*name) return E_INVALIDARG;
  if (m_state == SCRIPTSTATE_UNINITIALIZED || m_state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  m_items.emplace_back(name);
  m_bound = false;
  return S_OK;
}

HRESULT CJScriptEngine::ParseScriptText(LPCOLESTR code, LPCOLESTR, IUnknown*, LPCOLESTR, DWORD_PTR cookie,
                                        ULONG startLine, DWORD, VARIANT* result, EXCEPINFO* info) {
  if (result) VariantInit(result);
  if (info) *info = EXCEPINFO{};
  if (!m_js || m_state == SCRIPTSTATE_CLOSED) return E_UNEXPECTED;
  Text text{code ? std::u16string(code) : std::u16string(), QJSValue(), cookie, startLine ? startLine : 1,
            QStringLiteral("script-%1").arg(++m_texts)};
  const QString body = ToQString(text.code);
  // The function constructor checks the text as a function's body and runs
  // none of it. Only a valid body is then compiled again as a function
  // expression of its own file name, which numbers its lines as the text
  // does and marks its frames in an error's stack: a valid body cannot end
  // the expression early, so this runs nothing either.
  QJSValue ctor = m_js->globalObject().property(QStringLiteral("Function"));
  QJSValue checked = ctor.callAsConstructor({QJSValue(body)});
  if (checked.isError() || !checked.isCallable()) {
    ReportError(SyntaxErrorOf(body), text, TRUE);
    return OLESCRIPT_E_SYNTAX;
  }
  text.function = m_js->evaluate(QStringLiteral("(function () {") + body + QStringLiteral("\n})"), text.file, 1);
  if (text.function.isError() || !text.function.isCallable()) {
    ReportError(text.function, text, TRUE);
    return OLESCRIPT_E_SYNTAX;
  }
  if (m_state == SCRIPTSTATE_STARTED || m_state == SCRIPTSTATE_CONNECTED) RunText(text);
  else m_pending.push_back(std::move(text));
  return S_OK;
}

QJSValue CJScriptEngine::SyntaxErrorOf(const QString& body) {
  // The constructor's error tells no line; compiling the text in the form
  // that does happens in an engine of its own that holds no object of the
  // host and is dropped after, since a text that is no valid body may close
  // the function expression and run what follows.
  QJSEngine scratch;
  QJSValue e = scratch.evaluate(QStringLiteral("(function () {") + body + QStringLiteral("\n})"), QStringLiteral("syntax"), 1);
  QJSValue out = m_js->newObject();
  out.setProperty(QStringLiteral("name"), QStringLiteral("SyntaxError"));
  out.setProperty(QStringLiteral("message"), e.isError() ? e.property(QStringLiteral("message")).toString()
                                                         : QStringLiteral("Syntax error"));
  out.setProperty(QStringLiteral("line"), e.isError() ? e.property(QStringLiteral("lineNumber")).toInt() : 1);
  return out;
}

HRESULT CJScriptEngine::SetScriptState(SCRIPTSTATE state) {
  if (!m_js) return E_UNEXPECTED;
  switch (state) {
    case SCRIPTSTATE_STARTED:
    case SCRIPTSTATE_CONNECTED: {
      ChangeState(state);
      std::vector<Text> texts;
      texts.swap(m_pending);
      for (const Text& t : texts) RunText(t);
      return S_OK;
    }
    case SCRIPTSTATE_INITIALIZED:
    case SCRIPTSTATE_DISCONNECTED:
      ChangeState(state);
      return S_OK;
    case SCRIPTSTATE_CLOSED:
      return Close();
    default:
      return E_INVALIDARG;
  }
}

HRESULT CJScriptEngine::GetScriptState(SCRIPTSTATE* state) {
  if (!state) return E_POINTER;
  *state = m_state;
  return S_OK;
}

HRESULT CJScriptEngine::Close() {
  m_pending.clear();
  m_items.clear();
  DropEngine();
  if (m_state != SCRIPTSTATE_CLOSED) ChangeState(SCRIPTSTATE_CLOSED);
  if (m_site) {
    m_site->Release();
    m_site = nullptr;
  }
  return S_OK;
}

void CJScriptEngine::DropEngine() {
  // The engine goes first: no script value refers to a bridge after it.
  m_js.reset();
  m_bridges.reset();
  m_bound = false;
}

void CJScriptEngine::ChangeState(SCRIPTSTATE state) {
  m_state = state;
  if (m_site) m_site->OnStateChange(state);
}

void CJScriptEngine::BindItems() {
  if (m_bound || !m_site) return;
  m_bound = true;
  for (const std::u16string& name : m_items) {
    IUnknown* unknown = nullptr;
    if (FAILED(m_site->GetItemInfo(name.c_str(), SCRIPTINFO_IUNKNOWN, &unknown, nullptr)) || !unknown) continue;
    IDispatch* object = nullptr;
    if (SUCCEEDED(unknown->QueryInterface(IID_IDispatch, (void**)&object)) && object) {
      m_js->globalObject().setProperty(ToQString(name), CDispatchBridge::Wrap(m_js.get(), object, m_bridges.get()));
      object->Release();
    }
    unknown->Release();
  }
}

void CJScriptEngine::RunText(const Text& text) {
  BindItems();
  // Whatever the text throws (an error object or any other value) comes
  // back as the one element of an array; a normal end gives undefined.
  QJSValue runner = m_js->evaluate(QStringLiteral(
      "(function (f) { try { f(); return undefined; } catch (e) { return [e]; } })"));
  if (m_site) m_site->OnEnterScript();
  QJSValue out = runner.call({text.function});
  if (m_site) m_site->OnLeaveScript();
  if (out.isError()) ReportError(out, text, FALSE);
  else if (out.isArray()) ReportError(out.property(0), text, FALSE);
}

int CJScriptEngine::LineOfError(const QJSValue& error, const Text& text) {
  if (error.hasOwnProperty(QStringLiteral("line"))) return error.property(QStringLiteral("line")).toInt();
  if (!error.isError()) return 1;   // a thrown plain value has no position
  // The innermost frame of the text's own file: an error raised in a call
  // to the host (a proxy's trap) has frames of other code above it.
  const QStringList frames = error.property(QStringLiteral("stack")).toString().split(QLatin1Char('\n'));
  for (const QString& frame : frames) {
    int colon = frame.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) continue;
    QString file = frame.left(colon);
    int at = file.indexOf(QLatin1Char('@'));
    if (at >= 0) file = file.mid(at + 1);
    if (file == text.file || file.endsWith(QLatin1Char(':') + text.file) || file.endsWith(QLatin1Char('/') + text.file))
      return frame.mid(colon + 1).toInt();
  }
  return error.property(QStringLiteral("lineNumber")).toInt();
}

void CJScriptEngine::ReportError(const QJSValue& error, const Text& text, BOOL syntax) {
  if (!m_site) return;
  int line = LineOfError(error, text);
  if (line < 1) line = 1;
  ULONG number = (ULONG)line + text.startLine - 1;
  QString name = error.isObject() ? error.property(QStringLiteral("name")).toString() : QString();
  QString message = error.isObject() ? error.property(QStringLiteral("message")).toString() : QString();
  if (message.isEmpty()) message = error.toString();
  std::u16string source = syntax ? u"Compilation error" : u"Runtime error";
  if (!name.isEmpty()) source += u": " + ToU16(name);
  auto* e = new CScriptError(syntax ? OLESCRIPT_E_SYNTAX : E_FAIL, source, ToU16(message), (DWORD)text.cookie,
                             number, LineOf(text.code, (ULONG)line));
  m_site->OnScriptError(e);
  e->Release();
}
