// The yardstick of the start-up benchmark: a plain Qt main window that
// reports its first paint the way the program does.
#include <QApplication>
#include <QMainWindow>
#include <QPaintEvent>
#include <unistd.h>

#include <cstdlib>

namespace {
class Window : public QMainWindow {
public:
  int fd = -1;

protected:
  void paintEvent(QPaintEvent* e) override {
    QMainWindow::paintEvent(e);
    if (fd >= 0) {
      char c = 1;
      ssize_t n = write(fd, &c, 1);
      (void)n;
      ::close(fd);
      fd = -1;
    }
  }
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window w;
  if (const char* fd = std::getenv("FRETMORA_FIRST_PAINT_FD")) w.fd = std::atoi(fd);
  w.setWindowTitle("hello");
  w.resize(800, 600);
  w.show();
  return app.exec();
}
