#pragma once

#include "diagnostics/message_box.h"

#include <QMessageBox>

#include <memory>

namespace danfe {

// Shows every message of the program as a modal box with an OK button over the active window.
class MessageBoxPresenter final : public MessagePresenter {
 public:
  void show(const MessageRequest& request) override;

  // The box that show() runs, built apart so that its icon, title and text can be checked.
  static std::unique_ptr<QMessageBox> buildBox(const MessageRequest& request, QWidget* parent);
};

}  // namespace danfe
