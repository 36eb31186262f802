#include "commands/refusal_log.h"

#include "commands/pdf_command.h"
#include "diagnostics/error_path.h"

#include <utility>

namespace danfe {

RefusalLog::RefusalLog() : shown_(setMessagePresenter(this)) {}

RefusalLog::~RefusalLog() { setMessagePresenter(shown_); }

void RefusalLog::show(const MessageRequest& request) {
  if (request.icon == MessageIcon::Error) lastError_ = request.text;
  shown_->show(request);
}

QString RefusalLog::documentEnded(const DocumentOutcome& outcome) {
  QString reason = std::exchange(lastError_, QString());
  const int status = outcome.status;
  if (status != kPdfWritten && status != kWrongUsage && !outcome.failure && !reason.isEmpty())
    appendToLog(QStringLiteral("Err"),
                reason.simplified() + QStringLiteral(" (") + executableBaseName() +
                    QStringLiteral(": saída %1)").arg(status),
                true);
  return reason;
}

}  // namespace danfe
