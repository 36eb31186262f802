#include "support/modal_guard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>

namespace danfe::test {
namespace {

int realWaits = 0;

void failUnanswered(const QWidget& window) {
  ADD_FAILURE() << "modal window without a prepared answer: "
                << ModalGuard::describe(window).toStdString();
}

int eventLoopLevel() { return QThread::currentThread()->loopLevel(); }

// A window shown modally and then waited on in an event loop of its own (exec()) is found
// when that loop runs; one shown by an answering runner is handled at its own loop level.
void watchForOwnLoop(QWidget& window) {
  const int levelAtShow = eventLoopLevel();
  QTimer::singleShot(0, &window, [window = QPointer<QWidget>(&window), levelAtShow] {
    if (!window || !window->isVisible() || eventLoopLevel() <= levelAtShow) return;
    failUnanswered(*window);
    if (auto* dialog = qobject_cast<QDialog*>(window.data()))
      dialog->reject();
    else
      window->close();
  });
}

}  // namespace

ModalGuard::ModalGuard()
    : previous_(setModalRunner([](QDialog& window) { failUnanswered(window); })) {
  qApp->installEventFilter(this);
}

ModalGuard::~ModalGuard() {
  qApp->removeEventFilter(this);
  setModalRunner(std::move(previous_));
}

QString ModalGuard::describe(const QWidget& window) {
  return QStringLiteral("\"%1\" (%2)")
      .arg(window.windowTitle(), QLatin1String(window.metaObject()->className()));
}

bool ModalGuard::eventFilter(QObject* watched, QEvent* event) {
  if (realWaits == 0 && event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->isWindow() && widget->isModal()) watchForOwnLoop(*widget);
  }
  return QObject::eventFilter(watched, event);
}

RealModalWait::RealModalWait() : previous_(setModalRunner(nullptr)) { ++realWaits; }

RealModalWait::~RealModalWait() {
  --realWaits;
  setModalRunner(std::move(previous_));
}

}  // namespace danfe::test
