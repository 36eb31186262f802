#pragma once

#include "commands/pdf_output_file.h"
#include "diagnostics/message_box.h"

#include <QString>


namespace danfe {

// While it lives, every message passes through it on its way to the presenter in force, and it
// keeps the last error said.  A document that ends without its PDF has that reason written to
// the error log, as the failures of the error path are, unless the error path logged one on
// its way (the outcome's failure); wrong usage (exit 2) is said only.
class RefusalLog final : public MessagePresenter {
 public:
  RefusalLog();
  ~RefusalLog() override;
  RefusalLog(const RefusalLog&) = delete;
  RefusalLog& operator=(const RefusalLog&) = delete;

  void show(const MessageRequest& request) override;

  // The document ended with `outcome`: answers the last error said since the previous one
  // ended (empty when none was), logged as above; the next document starts afresh.
  QString documentEnded(const DocumentOutcome& outcome);

 private:
  MessagePresenter* shown_;
  QString lastError_;
};

}  // namespace danfe
