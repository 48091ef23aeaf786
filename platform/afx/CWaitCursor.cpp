/*
 * Sets and restores Qt's override cursor, doing nothing without a QApplication.
 */
#include "CWaitCursor.h"

#include <QApplication>
#include <QCursor>

CWaitCursor::CWaitCursor() { AfxBeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { AfxEndWaitCursor(); }

void AfxBeginWaitCursor() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void AfxEndWaitCursor() {
  // An end without an override cursor in place is ignored.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
}
