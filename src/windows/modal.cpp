#include "windows/modal.h"

#include <QDialog>

#include <utility>

namespace danfe {
namespace {

ModalRunner& currentRunner() {
  static ModalRunner runner;
  return runner;
}

}  // namespace

ModalRunner setModalRunner(ModalRunner runner) {
  return std::exchange(currentRunner(), std::move(runner));
}

void showModal(QDialog& window) {
  if (!currentRunner()) {
    window.exec();
    return;
  }
  window.setModal(true);
  currentRunner()(window);
  // A runner that leaves the window open must not leave a modal window behind.
  window.hide();
}

}  // namespace danfe
