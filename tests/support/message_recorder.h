#pragma once

#include "diagnostics/message_box.h"

#include <QList>

namespace danfe::test {

// Records every message box instead of showing it; installed while it lives.  Tests read
// what would have been shown and clear it between cases.
class MessageRecorder final : public MessagePresenter {
 public:
  MessageRecorder();
  ~MessageRecorder() override;
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  void show(const MessageRequest& request) override;

  // The recorder in force, the innermost one when several are alive.
  static MessageRecorder& current();

  const QList<MessageRequest>& messages() const { return messages_; }
  QStringList texts() const;
  void clear() { messages_.clear(); }

 private:
  QList<MessageRequest> messages_;
  MessagePresenter* previous_;
  MessageRecorder* outer_;
};

}  // namespace danfe::test
