#pragma once

#include <QByteArray>
#include <QString>

namespace danfe {

// A job the CUPS scheduler accepted: its queue and its number there.
struct PrintJob {
  QString queue;
  int id = 0;
};

// Sends the PDF `pdf` as one job titled `title` to the CUPS queue `queue`, or to the user's
// default queue when `queue` is empty (LPDEST, PRINTER, lpoptions, then the scheduler's own),
// and returns once the scheduler has accepted the whole document: the printer itself may
// still be busy with it.  A queue that does not exist, no default queue, a scheduler that
// does not answer or refuses the job raise failure 482 with the reason.
PrintJob sendToPrintQueue(const QString& queue, const QString& title, const QByteArray& pdf);

}  // namespace danfe
