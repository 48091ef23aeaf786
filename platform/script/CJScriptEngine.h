// The JScript engine: script texts in the ECMAScript language, run by the
// Qt JavaScript engine on the calling thread. Each parsed text is compiled
// as the body of a function (so parsing runs nothing) and called in parse
// order when the engine is connected. Named items are globals of the
// scripts whose members go to the site's object through IDispatch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QJSValue>
#include <QString>

#include "ActivScp.h"

class QJSEngine;
class QObject;

class CJScriptEngine final : public IActiveScript, public IActiveScriptParse {
public:
  // Starts with one reference, owned by the creator.
  CJScriptEngine();

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;

  STDMETHOD(SetScriptSite)(IActiveScriptSite* site) override;
  STDMETHOD(GetScriptSite)(REFIID iid, void** out) override;
  STDMETHOD(SetScriptState)(SCRIPTSTATE state) override;
  STDMETHOD(GetScriptState)(SCRIPTSTATE* state) override;
  STDMETHOD(Close)() override;
  STDMETHOD(AddNamedItem)(LPCOLESTR name, DWORD flags) override;

  STDMETHOD(InitNew)() override;
  STDMETHOD(ParseScriptText)(LPCOLESTR code, LPCOLESTR itemName, IUnknown* context, LPCOLESTR delimiter,
                             DWORD_PTR sourceContextCookie, ULONG startLine, DWORD flags, VARIANT* result,
                             EXCEPINFO* info) override;

private:
  ~CJScriptEngine();
  struct Text {
    std::u16string code;
    QJSValue function;
    DWORD_PTR cookie;
    ULONG startLine;
    QString file;   // the name its compiled form carries in error stacks
  };
  void ChangeState(SCRIPTSTATE state);
  // Puts the named items into the scripts' globals (once per run).
  void BindItems();
  // Runs one parsed text; an error is told to the site.
  void RunText(const Text& text);
  // Tells the site of an error value of the script engine met in the text.
  void ReportError(const QJSValue& error, const Text& text, BOOL syntax);
  // The line (from 1) of the text an error value points at.
  static int LineOfError(const QJSValue& error, const Text& text);
  // The syntax error of a text that is no valid function body, as an error
  // value with its line.
  QJSValue SyntaxErrorOf(const QString& body);
  void DropEngine();

  ULONG m_refs = 1;
  SCRIPTSTATE m_state = SCRIPTSTATE_UNINITIALIZED;
  IActiveScriptSite* m_site = nullptr;
  std::unique_ptr<QJSEngine> m_js;
  std::unique_ptr<QObject> m_bridges;   // the bridges of the site's objects
  std::vector<Text> m_pending;          // parsed, not yet run
  std::vector<std::u16string> m_items;
  bool m_bound = false;
  int m_texts = 0;
};
