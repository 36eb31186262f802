#pragma once

#include "diagnostics/message_box.h"

#include <cstdio>
#include <cstdlib>

namespace danfe::test {

// For fuzz targets: a failure that reaches the error path is a finding, so the message is
// printed and the run aborts for libFuzzer to keep the input.
class AbortingPresenter final : public MessagePresenter {
 public:
  void show(const MessageRequest& request) override {
    std::fprintf(stderr, "%s\n", qPrintable(request.text));
    std::abort();
  }

  // Puts one presenter in force for the rest of the process.
  static void install() {
    static AbortingPresenter presenter;
    static const bool installed = (setMessagePresenter(&presenter), true);
    (void)installed;
  }
};

}  // namespace danfe::test
