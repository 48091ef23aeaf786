// For tests: acts on the next colour picker (CColorDialog) once it is shown,
// as a user would (set a colour, then accept or reject it).
#pragma once

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <functional>

namespace fmtest {

inline void AnswerColorDialog(std::function<void(QColorDialog*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    timer->stop();
    timer->deleteLater();
    act(dlg);
  });
  timer->start();
}

}  // namespace fmtest
