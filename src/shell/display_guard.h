#pragma once

namespace danfe {

// While it lives, a fatal message of the toolkit (no display to open a window on) ends the
// program with a clear message and exit status 1 instead of an abort.  Made before the
// QApplication and dropped once it stands.
class DisplayGuard {
 public:
  DisplayGuard();
  ~DisplayGuard();
  DisplayGuard(const DisplayGuard&) = delete;
  DisplayGuard& operator=(const DisplayGuard&) = delete;
};

}  // namespace danfe
