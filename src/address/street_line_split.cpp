#include "address/street_line_split.h"

#include "address/blanks.h"
#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"

#include <limits>
#include <utility>

namespace danfe {
namespace {

// Marks cleared from both ends of every result, in the order they are tried.
const QString kStripCharacters = QStringLiteral(u",-'/\\:.\u00B4[]()_\u00A8`*");
// Cuts the runs of numbersInText apart.
constexpr QChar kRunSeparator = u'\u00A7';

int16_t toPosition(qsizetype value) {
  if (value > std::numeric_limits<int16_t>::max()) raiseFailure(errnum::kOverflow);
  return static_cast<int16_t>(value);
}

// One character at a time, so that positions in the copy are positions in the original.
QString upperCharByChar(QString text) {
  for (QChar& c : text) c = c.toUpper();
  return text;
}

bool isDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Runs are all digits or all non-digits; the empty piece beside a dropped separator is neither.
bool isDigitRun(const QString& run) { return !run.isEmpty() && isDecimalDigit(run.front()); }

void appendWithDigit(QStringList& keywords, const QString& prefix) {
  for (char digit = '0'; digit <= '9'; ++digit) keywords << prefix + QChar::fromLatin1(digit);
}

// The text before a 1-based position and the text from it on, both trimmed.
std::pair<QString, QString> cutAt(const QString& text, int16_t position) {
  return {trimBlanks(text.left(position - 1)), trimBlanks(text.mid(position - 1))};
}

struct AddressParts {
  QString street;
  QString number;
  QString complement;
};

// The working values of one split and its steps.
class LineSplitter {
 public:
  explicit LineSplitter(const QString& line)
      : line_(line), numberMarkers_(numberMarkers()), complementKeywords_(complementKeywords()),
        searchStart_(searchStartPosition(toPosition(line.size()))) {}

  const AddressParts& split() {
    if (!splitAtNumberMarker()) splitAtComplementKeyword();
    if (isBlank(parts_.number)) takeNumberFromDigitRuns();
    return parts_;
  }

 private:
  int16_t find(const QStringList& keywords, const QString& text, int16_t start) const {
    int16_t length = 0;
    return findFirstOf(keywords, text, length, start);
  }

  bool splitAtNumberMarker() {
    const int16_t marker = find(numberMarkers_, line_, searchStart_);
    if (marker == 0) return false;
    std::tie(parts_.street, parts_.number) = cutAt(line_, marker);
    const int16_t keyword = find(complementKeywords_, parts_.number, 1);
    if (keyword > 0) std::tie(parts_.number, parts_.complement) = cutAt(parts_.number, keyword);
    return true;
  }

  // The first keyword found wins by table order, not by place, so the street part may still
  // hold a keyword further left ("RUA X APTO 3 BLOCO 2" cuts at BLOCO).  The second search
  // moves that group, keyword included, behind the first one in the complement.  It starts
  // where the first searches did, so that a keyword inside the head of the street name
  // ("AV. CASA VERDE") is taken as part of the name there too.
  void splitAtComplementKeyword() {
    const int16_t keyword = find(complementKeywords_, line_, searchStart_);
    if (keyword == 0) {
      parts_.street = line_;
      return;
    }
    std::tie(parts_.street, parts_.complement) = cutAt(line_, keyword);
    const int16_t second = find(complementKeywords_, parts_.street, searchStart_);
    if (second == 0) return;
    auto [before, after] = cutAt(parts_.street, second);
    parts_.complement = trimBlanks(parts_.complement + u' ' + after);
    parts_.street = before;
  }

  // The leftmost digit run becomes the number, the other digit runs go to the complement
  // from right to left, and the street keeps the rest.
  void takeNumberFromDigitRuns() {
    const QStringList runs = numbersInText(parts_.street);
    if (runs.size() < 2) return;
    QString rebuiltStreet;
    bool numberTaken = false;
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
      if (!isDigitRun(*run)) {
        rebuiltStreet = trimBlanks(*run + u' ' + rebuiltStreet);
        continue;
      }
      if (numberTaken) {
        if (!isBlank(parts_.complement)) parts_.complement += u' ';
        parts_.complement += parts_.number;
      }
      parts_.number = *run;
      numberTaken = true;
    }
    if (!isBlank(rebuiltStreet)) parts_.street = rebuiltStreet;
  }

  const QString line_;
  const QStringList numberMarkers_;
  const QStringList complementKeywords_;
  const int16_t searchStart_;
  AddressParts parts_;
};

}  // namespace

int16_t searchStartPosition(int16_t lineLength) {
  const int start = 3 * lineLength / 10;
  return static_cast<int16_t>(start == 0 ? 1 : start);
}

void splitStreetNumberComplement(QString& street, QString& number, QString& complement) {
  guarded(routine::kSplitStreetNumberComplement, [&] {
    street = trimBlanks(collapseRepeatedSpaces(street));
    const AddressParts parts = LineSplitter(street).split();
    complement = trimEnds(parts.complement);
    number = trimEnds(parts.number);
    street = trimEnds(parts.street);
  });
}

QStringList numberMarkers() {
  QStringList markers;
  guarded(routine::kNumberMarkers, [&] {
    markers = {QStringLiteral(u"N\u00BA"), QStringLiteral(u"N\u00B0"), QStringLiteral("N."),
               QStringLiteral(","), QStringLiteral(";")};
  });
  return markers;
}

QStringList complementKeywords() {
  QStringList keywords;
  const bool complete = guarded(routine::kComplementKeywords, [&] {
    keywords << "CONJUNTO"
             << "CONJUNT"
             << "CONJ."
             << "CONJ:"
             << "CNJ"
             << "CJ."
             << "CJ:"
             << "CJ"
             << "BLOCO"
             << "BLOC";
    appendWithDigit(keywords, "BL ");
    appendWithDigit(keywords, "BL.");
    keywords << "APARTAMENTO"
             << "APT.:"
             << "APTO";
    appendWithDigit(keywords, "AP. ");
    appendWithDigit(keywords, "AP;");
    appendWithDigit(keywords, "AP.");
    keywords << "APT.";
    appendWithDigit(keywords, "AP ");
    appendWithDigit(keywords, "AP");
    keywords << "APT"
             << "AP:"
             << "CASA"
             << "EDIF"
             << "LOJA"
             << "LOJ."
             << "LJ."
             << "SALA"
             << "SL "
             << "/"
             << "ANEXO"
             << "PARADA"
             << "KM"
             << "LOTE"
             << "ANDAR";
  });
  return complete ? keywords : QStringList();
}

int16_t findFirstOf(const QStringList& keywords, const QString& text, int16_t& length,
                    int16_t start) {
  length = 0;
  int16_t position = 0;
  int16_t foundLength = 0;
  const bool completed = guarded(routine::kFindFirstOf, [&] {
    if (start < 1) raiseFailure(errnum::kInvalidCall);
    const QString upper = upperCharByChar(text);
    for (const QString& keyword : keywords) {
      const qsizetype index = upper.indexOf(keyword, start - 1, Qt::CaseSensitive);
      if (index < 0) continue;
      position = toPosition(index + 1);
      foundLength = toPosition(keyword.size());
      return;
    }
  });
  if (!completed) return 0;
  length = foundLength;
  return position;
}

QStringList numbersInText(const QString& text) {
  QStringList runs;
  guarded(routine::kNumbersInText, [&] {
    if (isBlank(text)) return;
    QString marked;
    marked.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (i > 0 && isDecimalDigit(text[i - 1]) != isDecimalDigit(text[i])) marked += kRunSeparator;
      marked += text[i];
    }
    runs = marked.split(kRunSeparator);
  });
  return runs;
}

QString trimEnds(const QString& text) {
  QString cleaned;
  guarded(routine::kTrimEnds, [&] {
    QString rest = trimBlanks(text);
    for (QChar c : kStripCharacters) {
      if (rest.endsWith(c)) rest = trimBlanks(rest.chopped(1));
      if (rest.startsWith(c)) rest = trimBlanks(rest.mid(1));
    }
    cleaned = rest;
  });
  return cleaned;
}

QString collapseRepeatedSpaces(const QString& text) {
  QString cleaned;
  guarded(routine::kCollapseRepeatedSpaces, [&] {
    const QString trimmed = trimBlanks(text);
    QString rest;
    rest.reserve(trimmed.size());
    QChar previous;
    for (QChar c : trimmed) {
      if (c != u' ' || previous != u' ') rest += c;
      previous = c;
    }
    cleaned = trimBlanks(rest);
  });
  return cleaned;
}

}  // namespace danfe
