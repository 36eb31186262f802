#pragma once

#include <QString>

namespace danfe {

enum class MessageIcon { Error, Information, Warning, Question };

struct MessageRequest {
  MessageIcon icon = MessageIcon::Error;
  QString title;
  QString text;
};

// Every message box of the program goes through the one presenter in force, so that the
// program shows real modal boxes, the headless tools print to stderr and tests answer them.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual void show(const MessageRequest& request) = 0;
};

// Prints "title: text" on stderr; the default until a window presenter is installed.
class StderrPresenter final : public MessagePresenter {
 public:
  void show(const MessageRequest& request) override;
};

// Installs a presenter (not owned; nullptr restores the stderr presenter) and returns the
// one it replaces.
MessagePresenter* setMessagePresenter(MessagePresenter* presenter);

// Shows an OK message box with the program's name as its title; returns when dismissed.
void showMessage(MessageIcon icon, const QString& text);

QString messageTitle();

}  // namespace danfe
