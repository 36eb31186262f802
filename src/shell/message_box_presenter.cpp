#include "shell/message_box_presenter.h"

#include <QApplication>

namespace danfe {
namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Error: break;
  }
  return QMessageBox::Critical;
}

}  // namespace

std::unique_ptr<QMessageBox> MessageBoxPresenter::buildBox(const MessageRequest& request,
                                                           QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(boxIcon(request.icon), request.title, request.text,
                                           QMessageBox::Ok, parent);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

void MessageBoxPresenter::show(const MessageRequest& request) {
  QWidget* parent = QApplication::activeModalWidget();
  if (!parent) parent = QApplication::activeWindow();
  buildBox(request, parent)->exec();
}

}  // namespace danfe
