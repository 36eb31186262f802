#include "diagnostics/message_box.h"

#include <cstdio>

namespace danfe {
namespace {

StderrPresenter& stderrPresenter() {
  static StderrPresenter presenter;
  return presenter;
}

MessagePresenter*& currentPresenter() {
  static MessagePresenter* presenter = &stderrPresenter();
  return presenter;
}

}  // namespace

void StderrPresenter::show(const MessageRequest& request) {
  std::fprintf(stderr, "%s: %s\n", qUtf8Printable(request.title), qUtf8Printable(request.text));
}

MessagePresenter* setMessagePresenter(MessagePresenter* presenter) {
  MessagePresenter* previous = currentPresenter();
  currentPresenter() = presenter ? presenter : &stderrPresenter();
  return previous;
}

QString messageTitle() { return QStringLiteral("Impressão da Danfe"); }

void showMessage(MessageIcon icon, const QString& text) {
  currentPresenter()->show(MessageRequest{icon, messageTitle(), text});
}

}  // namespace danfe
