#pragma once

#include "windows/modal.h"

#include <QObject>
#include <QString>

class QWidget;

namespace danfe::test {

// Fails the running test at once, naming the window, when a modal window or message box comes
// up that no test prepared an answer for (a ModalAnswer or the message recorder), and closes
// it: a test must never wait on a window that nobody will close.  Installed while it lives;
// the shared test main keeps one for the whole run.
class ModalGuard final : public QObject {
 public:
  ModalGuard();
  ~ModalGuard() override;
  ModalGuard(const ModalGuard&) = delete;
  ModalGuard& operator=(const ModalGuard&) = delete;

  // "title" (class), as the failure names a window.
  static QString describe(const QWidget& window);

 protected:
  // Catches the modal windows that bypass the modal runner: a box or dialog run by exec().
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ModalRunner previous_;
};

// For a test of the real modal wait itself, which answers the window from a timer: while it
// lives, windows wait in their own event loop and the guard leaves them alone.
class RealModalWait {
 public:
  RealModalWait();
  ~RealModalWait();
  RealModalWait(const RealModalWait&) = delete;
  RealModalWait& operator=(const RealModalWait&) = delete;

 private:
  ModalRunner previous_;
};

}  // namespace danfe::test
