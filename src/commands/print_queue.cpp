#include "commands/print_queue.h"

#include "diagnostics/failure.h"

#include <cups/cups.h>

#include <memory>

namespace danfe {
namespace {

// How long the scheduler may stay silent, taking the connection or answering a request, before
// the print is given up: a scheduler that stopped answering must not hold a batch forever.
constexpr int kSchedulerSilenceMilliseconds = 12000;

using Connection = std::unique_ptr<http_t, decltype(&httpClose)>;

QString lastCupsReason() { return QString::fromUtf8(cupsLastErrorString()); }

// Nobody is at a terminal to type a password: a queue that asks for one refuses the job.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

[[noreturn]] void raiseSchedulerSilent() {
  raiseFailure(errnum::kPrinterError, QStringLiteral("O CUPS não responde em %1 (%2)")
                                          .arg(QString::fromUtf8(cupsServer()), lastCupsReason()));
}

// A connection to the scheduler of this machine, or the one CUPS_SERVER or client.conf names.
Connection connectToScheduler() {
  Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                               kSchedulerSilenceMilliseconds, nullptr),
                  &httpClose);
  if (!http) raiseSchedulerSilent();
  // Without a callback, a read that waits longer than this fails instead of waiting on.
  httpSetTimeout(http.get(), kSchedulerSilenceMilliseconds / 1000.0, nullptr, nullptr);
  cupsSetPasswordCB2(noPassword, nullptr);
  // One question on this connection first: when a queue is not found, libcups asks again on
  // a connection of its own, which knows no limit, so a silent scheduler is caught here.
  ipp_t* answer = cupsDoRequest(http.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  if (!answer) raiseSchedulerSilent();
  ippDelete(answer);
  return http;
}

// The queue named, or the user's default one (LPDEST, PRINTER, lpoptions, the scheduler's).
QByteArray queueOrDefault(http_t* http, const QString& queue) {
  const QByteArray asked = queue.toUtf8();
  cups_dest_t* destination =
      cupsGetNamedDest(http, queue.isEmpty() ? nullptr : asked.constData(), nullptr);
  if (!destination && queue.isEmpty())
    raiseFailure(errnum::kPrinterError,
                 QStringLiteral("Não há fila de impressão padrão no CUPS (%1); dê o nome da fila "
                                "em --impressora FILA")
                     .arg(lastCupsReason()));
  if (!destination)
    raiseFailure(errnum::kPrinterError,
                 QStringLiteral("A fila de impressão \"%1\" não existe no CUPS").arg(queue));
  QByteArray name(destination->name);
  cupsFreeDests(1, destination);
  return name;
}

// The document of the job written whole and closed: whether the scheduler took it.
bool sendDocument(http_t* http, const QByteArray& queue, int job, const QByteArray& title,
                  const QByteArray& pdf) {
  return cupsStartDocument(http, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) ==
             HTTP_STATUS_CONTINUE &&
         cupsWriteRequestData(http, pdf.constData(), static_cast<size_t>(pdf.size())) ==
             HTTP_STATUS_CONTINUE &&
         cupsFinishDocument(http, queue.constData()) < IPP_STATUS_REDIRECTION_OTHER_SITE;
}

}  // namespace

PrintJob sendToPrintQueue(const QString& queue, const QString& title, const QByteArray& pdf) {
  const Connection http = connectToScheduler();
  const QByteArray name = queueOrDefault(http.get(), queue);
  const QByteArray jobTitle = title.toUtf8();
  const int job = cupsCreateJob(http.get(), name.constData(), jobTitle.constData(), 0, nullptr);
  if (job != 0 && sendDocument(http.get(), name, job, jobTitle, pdf))
    return {QString::fromUtf8(name), job};
  const QString reason = lastCupsReason();
  // A job left without its document would stay in the queue, held, until someone removed it.
  if (job != 0) cupsCancelJob2(http.get(), name.constData(), job, 1);
  raiseFailure(errnum::kPrinterError, QStringLiteral("O CUPS não aceitou o trabalho na fila "
                                                     "\"%1\" (%2)")
                                          .arg(QString::fromUtf8(name), reason));
}

}  // namespace danfe
