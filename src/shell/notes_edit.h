#pragma once

#include <QPlainTextEdit>

namespace danfe {

// The free-text box of a data-entry form.  Tab and Shift+Tab move on to the next or previous
// field, as in every other field, so that no tab lands in the invoice by accident; Ctrl+Tab
// types one on purpose.  A tab already in the text is kept as it is.
class NotesEdit final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit NotesEdit(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace danfe
