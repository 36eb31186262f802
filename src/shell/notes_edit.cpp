#include "shell/notes_edit.h"

#include <QKeyEvent>

namespace danfe {

NotesEdit::NotesEdit(QWidget* parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

void NotesEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
    insertPlainText(QStringLiteral("\t"));
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace danfe
