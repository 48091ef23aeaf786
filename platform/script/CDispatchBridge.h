// One object of the host as a script sees it: member reads, writes and calls
// of the script turn into IDispatch calls on the object, and the values
// between script values and VARIANTs. The script reaches it through a proxy
// (Wrap) that forwards every string-named member here.
#pragma once

#include <QJSValue>
#include <QObject>

#include "com/OleAuto.h"

class QJSEngine;

class CDispatchBridge : public QObject {
  Q_OBJECT
public:
  // Holds one reference to the object until destroyed. The parent owns the
  // bridge (never the script engine's collector).
  CDispatchBridge(QJSEngine* engine, IDispatch* object, QObject* parent);
  ~CDispatchBridge() override;

  // The script value of an object: a proxy over a new bridge owned by the
  // parent (null gives the script's null).
  static QJSValue Wrap(QJSEngine* engine, IDispatch* object, QObject* parent);

  // A property's value; for a method a function that calls it; undefined
  // for a name the object does not have.
  Q_INVOKABLE QJSValue get(const QString& name);
  // Writes a property; a name the object lacks or a value it refuses throws.
  Q_INVOKABLE void put(const QString& name, const QJSValue& value);
  // Calls a method with the arguments (a script array) and gives its result.
  Q_INVOKABLE QJSValue call(const QString& name, const QJSValue& args);
  Q_INVOKABLE bool has(const QString& name);

  // Script value <-> VARIANT. FALSE for a script value no VARIANT holds here
  // (objects, functions). Objects in a VARIANT become bridges of the parent.
  static BOOL ToVariant(const QJSValue& value, VARIANT* out);
  QJSValue FromVariant(const VARIANT& v);

private:
  BOOL Lookup(const QString& name, DISPID* id);
  // Throws a script error for a failed call; EXCEPINFO's texts are freed.
  void Throw(HRESULT hr, EXCEPINFO& info, const QString& name);
  // The script value of a call's result (freed), or the call's error thrown.
  QJSValue Result(HRESULT hr, VARIANT& result, EXCEPINFO& info, const QString& name);
  QJSEngine* m_engine;
  IDispatch* m_object;
};
