#include "support/message_recorder.h"

#include <cassert>

namespace danfe::test {
namespace {
MessageRecorder* innermost = nullptr;
}

MessageRecorder::MessageRecorder() : previous_(setMessagePresenter(this)), outer_(innermost) {
  innermost = this;
}

MessageRecorder::~MessageRecorder() {
  setMessagePresenter(previous_);
  innermost = outer_;
}

void MessageRecorder::show(const MessageRequest& request) { messages_.append(request); }

MessageRecorder& MessageRecorder::current() {
  assert(innermost);
  return *innermost;
}

QStringList MessageRecorder::texts() const {
  QStringList list;
  for (const auto& m : messages_) list << m.text;
  return list;
}

}  // namespace danfe::test
