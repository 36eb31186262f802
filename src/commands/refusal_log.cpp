#include "commands/refusal_log.h"

#include "commands/pdf_command.h"
#include "diagnostics/error_path.h"

#include <utility>

namespace danfe {

RefusalLog::RefusalLog() : shown_(setMessagePresenter(this)), failuresBefore_(failuresReported()) {}

RefusalLog::~RefusalLog() { setMessagePresenter(shown_); }

void RefusalLog::show(const MessageRequest& request) {
  if (request.icon == MessageIcon::Error) lastError_ = request.text;
  shown_->show(request);
}

QString RefusalLog::documentEnded(int status) {
  QString reason = std::exchange(lastError_, QString());
  const bool logged = failuresReported() != std::exchange(failuresBefore_, failuresReported());
  if (status != kPdfWritten && status != kWrongUsage && !logged && !reason.isEmpty())
    appendToLog(QStringLiteral("Err"),
                reason.simplified() + QStringLiteral(" (") + executableBaseName() +
                    QStringLiteral(": saída %1)").arg(status),
                true);
  return reason;
}

}  // namespace danfe
