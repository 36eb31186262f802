#pragma once

#include "styling/control_styling.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace danfe {

// Styles a form once at its load: one ControlStyling per control (so that edited fields turn
// light yellow until the form's values are saved), the progress bars' colour, and the frame
// named "SELECAO" kept for the forms that have one.  The wrappers live as long as this object.
class FormStyling {
 public:
  // `markEdits` wraps every control so that its edits colour it; without it only the progress
  // bars and the selection frame are looked at.
  void style(const QList<QWidget*>& controls, bool markEdits);
  // The form's values were saved: its edited fields turn white again (resetFormColours).
  void markSaved() const { resetFormColours(form_); }

  QWidget* form() const { return form_; }
  QWidget* selectionFrame() const { return selectionFrame_; }
  const std::vector<std::unique_ptr<ControlStyling>>& stylings() const { return stylings_; }

 private:
  QPointer<QWidget> form_;
  QPointer<QWidget> selectionFrame_;
  std::vector<std::unique_ptr<ControlStyling>> stylings_;
};

}  // namespace danfe
