#pragma once

#include "windows/modal.h"

#include <QCoreApplication>
#include <QDialog>

#include <functional>
#include <utility>

namespace danfe::test {

// Answers every modal window shown while it lives: the window is shown (without waiting), the
// answer acts on it (ticks, selects, clicks), and the window is hidden afterwards.
class ModalAnswer {
 public:
  explicit ModalAnswer(std::function<void(QDialog&)> answer)
      : previous_(setModalRunner([this, answer = std::move(answer)](QDialog& window) {
          ++shown_;
          window.show();
          QCoreApplication::processEvents();
          answer(window);
        })) {}
  ~ModalAnswer() { setModalRunner(std::move(previous_)); }
  ModalAnswer(const ModalAnswer&) = delete;
  ModalAnswer& operator=(const ModalAnswer&) = delete;

  int shown() const { return shown_; }

 private:
  ModalRunner previous_;
  int shown_ = 0;
};

}  // namespace danfe::test
