#pragma once

#include <functional>

class QDialog;

namespace danfe {

// Shows a window modally and returns once it is hidden or closed.  The program waits in the
// window's own event loop; tests install a runner that answers the window instead, so that no
// test ever waits on it.
using ModalRunner = std::function<void(QDialog&)>;

// Installs a runner (nullptr restores the real modal wait) and returns the one it replaces.
ModalRunner setModalRunner(ModalRunner runner);

void showModal(QDialog& window);

}  // namespace danfe
