#pragma once

#include <functional>

class QWidget;

namespace danfe {

// The main window's preview command: the write-back, then page 1 drawn on the preview window's
// canvas, and the window shown modally over the main window.  Nothing is shown when the
// write-back fails.
void comandoVisualizar(QWidget* window, const std::function<bool()>& writeEntriesToInvoice);

}  // namespace danfe
