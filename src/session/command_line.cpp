#include "session/command_line.h"

#include "diagnostics/failure.h"
#include "invoice/engine.h"

#include <QRegularExpression>

namespace danfe {
namespace {

// The line cut at its ';'s; a server URI stays one piece whatever ';' its user part holds.
QStringList piecesOf(const QString& line) {
  if (!isServerUri(line)) return line.split(QLatin1Char(';'));
  const qsizetype length = serverUriLength(line);
  QStringList pieces{line.left(length)};
  if (length < line.size()) pieces += line.mid(length + 1).split(QLatin1Char(';'));
  return pieces;
}

const QString& piece(const QStringList& pieces, int index) {
  if (index >= pieces.size()) raiseFailure(errnum::kSubscriptOutOfRange);
  return pieces.at(index);
}

// A link is a whole number: blanks around it and a sign are allowed, a fraction, an exponent
// or a decimal comma are not, so that no text ever rounds to another invoice.
int32_t parseLink(const QString& text) {
  static const QRegularExpression wholeNumber(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
  if (!wholeNumber.match(text).hasMatch()) raiseFailure(errnum::kTypeMismatch);
  bool fits = false;
  const int32_t link = text.trimmed().toInt(&fits);
  if (!fits) raiseFailure(errnum::kOverflow);
  return link;
}

constexpr qsizetype kMostLinksInABatch = 100000;

// "7" or "7-9": a link or a range of them, each a whole number as above.
void appendLinks(const QString& piece, QList<int32_t>& links) {
  static const QRegularExpression range(
      QStringLiteral("^\\s*([+-]?[0-9]+)\\s*-\\s*([+-]?[0-9]+)\\s*$"));
  const QRegularExpressionMatch match = range.match(piece);
  if (!match.hasMatch()) {
    links.append(parseLink(piece));
    return;
  }
  const int32_t first = parseLink(match.captured(1));
  const int32_t last = parseLink(match.captured(2));
  if (last < first || last - int64_t(first) >= kMostLinksInABatch - links.size())
    raiseFailure(errnum::kOverflow);
  for (int64_t link = first; link <= last; ++link) links.append(int32_t(link));
}

}  // namespace

QString joinArguments(const QStringList& argumentsAfterProgramName) {
  return argumentsAfterProgramName.join(QLatin1Char(' '));
}

bool isEmptyCommandLine(const QString& commandLine) { return commandLine.trimmed().isEmpty(); }

QList<PrintRequest> parseBatchLine(const QString& batchLine, PrintOptions options) {
  const QStringList pieces = piecesOf(batchLine);
  QList<int32_t> links;
  for (const QString& item : piece(pieces, 1).split(QLatin1Char(','))) appendLinks(item, links);
  if (links.size() > kMostLinksInABatch) raiseFailure(errnum::kOverflow);
  QList<PrintRequest> requests;
  for (const int32_t link : links)
    requests.append({piece(pieces, 0), link, piece(pieces, 2), options});
  return requests;
}

PrintRequest parseCommandLine(const QString& commandLine, PrintOptions options) {
  const QStringList pieces = piecesOf(commandLine);
  PrintRequest request;
  request.source = piece(pieces, 0);
  request.link = parseLink(piece(pieces, 1));
  request.erpVersion = piece(pieces, 2);
  request.options = options;
  return request;
}

}  // namespace danfe
