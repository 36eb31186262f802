#pragma once

#include "session/print_request.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace danfe {

// The ERP passes one argument.  A shell splits an unquoted line at blanks; joining the pieces
// with one blank each gives back a database path that held spaces.
QString joinArguments(const QStringList& argumentsAfterProgramName);

// A line of blanks names nothing, so it counts as empty.
bool isEmptyCommandLine(const QString& commandLine);

// Splits the line at every ";" into the database (unchanged; a server URI keeps any ";" of its
// user part), the link (a 32-bit whole number: failure 13 for a text that is not one,
// fractions included, 6 when it does not fit) and the ERP's version; a missing piece raises 9.
// Pieces after the third are ignored.
PrintRequest parseCommandLine(const QString& commandLine, PrintOptions options = {});

// "<database>;<links>;<version>" of many invoices at once: the links separated by commas, each
// a link or a range ("1,2,7-9"), read as above; one request per link, in the order given.  A
// range that runs backwards or more than 100 000 links in all raise 6.
QList<PrintRequest> parseBatchLine(const QString& batchLine, PrintOptions options = {});

}  // namespace danfe
