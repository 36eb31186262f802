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

int16_t toPosition(qsizetype vValor) {
  if (vValor > std::numeric_limits<int16_t>::max()) raiseFailure(errnum::kOverflow);
  return static_cast<int16_t>(vValor);
}

// One character at a time, so that positions in the copy are positions in the original.
QString upperCharByChar(QString sTexto) {
  for (QChar& c : sTexto) c = c.toUpper();
  return sTexto;
}

bool isDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Runs are all digits or all non-digits; the empty piece beside a dropped separator is neither.
bool isDigitRun(const QString& sRun) { return !sRun.isEmpty() && isDecimalDigit(sRun.front()); }

void appendWithDigit(QStringList& colChaves, const QString& sPrefixo) {
  for (char digito = '0'; digito <= '9'; ++digito)
    colChaves << sPrefixo + QChar::fromLatin1(digito);
}

// The text before a 1-based position and the text from it on, both trimmed.
std::pair<QString, QString> cutAt(const QString& sTexto, int16_t vPosicao) {
  return {trimBlanks(sTexto.left(vPosicao - 1)), trimBlanks(sTexto.mid(vPosicao - 1))};
}

struct AddressParts {
  QString sRua;
  QString sNumero;
  QString sComplemento;
};

// The working values of one split and its steps.
class LineSplitter {
 public:
  explicit LineSplitter(const QString& sLinha)
      : sLinha_(sLinha), colNumero_(numberMarkers()), colComplemento_(complementKeywords()),
        vInicio_(searchStartPosition(toPosition(sLinha.size()))) {}

  const AddressParts& split() {
    if (!splitAtNumberMarker()) splitAtComplementKeyword();
    if (isBlank(partes_.sNumero)) takeNumberFromDigitRuns();
    return partes_;
  }

 private:
  int16_t find(const QStringList& colChaves, const QString& sTexto, int16_t vInicio) const {
    int16_t vTamanho = 0;
    return findFirstOf(colChaves, sTexto, vTamanho, vInicio);
  }

  bool splitAtNumberMarker() {
    const int16_t vMarcador = find(colNumero_, sLinha_, vInicio_);
    if (vMarcador == 0) return false;
    std::tie(partes_.sRua, partes_.sNumero) = cutAt(sLinha_, vMarcador);
    const int16_t vChave = find(colComplemento_, partes_.sNumero, 1);
    if (vChave > 0)
      std::tie(partes_.sNumero, partes_.sComplemento) = cutAt(partes_.sNumero, vChave);
    return true;
  }

  // The first keyword found wins by table order, not by place, so the street part may still
  // hold a keyword further left ("RUA X APTO 3 BLOCO 2" cuts at BLOCO).  The second search
  // moves that group, keyword included, behind the first one in the complement.  It starts
  // where the first searches did, so that a keyword inside the head of the street name
  // ("AV. CASA VERDE") is taken as part of the name there too.
  void splitAtComplementKeyword() {
    const int16_t vChave = find(colComplemento_, sLinha_, vInicio_);
    if (vChave == 0) {
      partes_.sRua = sLinha_;
      return;
    }
    std::tie(partes_.sRua, partes_.sComplemento) = cutAt(sLinha_, vChave);
    const int16_t vSegunda = find(colComplemento_, partes_.sRua, vInicio_);
    if (vSegunda == 0) return;
    auto [sAntes, sDepois] = cutAt(partes_.sRua, vSegunda);
    partes_.sComplemento = trimBlanks(partes_.sComplemento + u' ' + sDepois);
    partes_.sRua = sAntes;
  }

  // The leftmost digit run becomes the number, the other digit runs go to the complement
  // from right to left, and the street keeps the rest.
  void takeNumberFromDigitRuns() {
    const QStringList colRuns = numbersInText(partes_.sRua);
    if (colRuns.size() < 2) return;
    QString sRuaRefeita;
    bool bNumeroTomado = false;
    for (auto run = colRuns.crbegin(); run != colRuns.crend(); ++run) {
      if (!isDigitRun(*run)) {
        sRuaRefeita = trimBlanks(*run + u' ' + sRuaRefeita);
        continue;
      }
      if (bNumeroTomado) {
        if (!isBlank(partes_.sComplemento)) partes_.sComplemento += u' ';
        partes_.sComplemento += partes_.sNumero;
      }
      partes_.sNumero = *run;
      bNumeroTomado = true;
    }
    if (!isBlank(sRuaRefeita)) partes_.sRua = sRuaRefeita;
  }

  const QString sLinha_;
  const QStringList colNumero_;
  const QStringList colComplemento_;
  const int16_t vInicio_;
  AddressParts partes_;
};

}  // namespace

int16_t searchStartPosition(int16_t vTamanhoLinha) {
  const int vInicio = 3 * vTamanhoLinha / 10;
  return static_cast<int16_t>(vInicio == 0 ? 1 : vInicio);
}

void splitStreetNumberComplement(QString& sLogradouro, QString& sNumero, QString& sComplemento) {
  guarded(routine::kSplitStreetNumberComplement, [&] {
    sLogradouro = trimBlanks(collapseRepeatedSpaces(sLogradouro));
    const AddressParts partes = LineSplitter(sLogradouro).split();
    sComplemento = trimEnds(partes.sComplemento);
    sNumero = trimEnds(partes.sNumero);
    sLogradouro = trimEnds(partes.sRua);
  });
}

QStringList numberMarkers() {
  QStringList colMarcadores;
  guarded(routine::kNumberMarkers, [&] {
    colMarcadores = {QStringLiteral(u"N\u00BA"), QStringLiteral(u"N\u00B0"), QStringLiteral("N."),
                     QStringLiteral(","), QStringLiteral(";")};
  });
  return colMarcadores;
}

QStringList complementKeywords() {
  QStringList colChaves;
  const QString sRotina = routine::kComplementKeywords;
  const bool bCompleta = guarded(sRotina, [&] {
    colChaves << "CONJUNTO"
              << "CONJUNT"
              << "CONJ."
              << "CONJ:"
              << "CNJ"
              << "CJ."
              << "CJ:"
              << "CJ"
              << "BLOCO"
              << "BLOC";
    appendWithDigit(colChaves, "BL ");
    appendWithDigit(colChaves, "BL.");
    colChaves << "APARTAMENTO"
              << "APT.:"
              << "APTO";
    appendWithDigit(colChaves, "AP. ");
    appendWithDigit(colChaves, "AP;");
    appendWithDigit(colChaves, "AP.");
    colChaves << "APT.";
    appendWithDigit(colChaves, "AP ");
    appendWithDigit(colChaves, "AP");
    colChaves << "APT"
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
  return bCompleta ? colChaves : QStringList();
}

int16_t findFirstOf(const QStringList& colDelimitadores, const QString& sTexto, int16_t& vTamanho,
                    int16_t vInicio) {
  vTamanho = 0;
  int16_t vPosicao = 0;
  int16_t vTamanhoAchado = 0;
  const bool bConcluida = guarded(routine::kFindFirstOf, [&] {
    if (vInicio < 1) raiseFailure(errnum::kInvalidCall);
    const QString sMaiusculo = upperCharByChar(sTexto);
    for (const QString& sChave : colDelimitadores) {
      const qsizetype vIndice = sMaiusculo.indexOf(sChave, vInicio - 1, Qt::CaseSensitive);
      if (vIndice < 0) continue;
      vPosicao = toPosition(vIndice + 1);
      vTamanhoAchado = toPosition(sChave.size());
      return;
    }
  });
  if (!bConcluida) return 0;
  vTamanho = vTamanhoAchado;
  return vPosicao;
}

QStringList numbersInText(const QString& sTexto) {
  QStringList colRuns;
  guarded(routine::kNumbersInText, [&] {
    if (isBlank(sTexto)) return;
    QString sMarcado;
    sMarcado.reserve(sTexto.size() * 2);
    for (qsizetype i = 0; i < sTexto.size(); ++i) {
      if (i > 0 && isDecimalDigit(sTexto[i - 1]) != isDecimalDigit(sTexto[i]))
        sMarcado += kRunSeparator;
      sMarcado += sTexto[i];
    }
    colRuns = sMarcado.split(kRunSeparator);
  });
  return colRuns;
}

QString trimEnds(const QString& sTexto) {
  QString sLimpo;
  guarded(routine::kTrimEnds, [&] {
    QString sResto = trimBlanks(sTexto);
    for (QChar c : kStripCharacters) {
      if (sResto.endsWith(c)) sResto = trimBlanks(sResto.chopped(1));
      if (sResto.startsWith(c)) sResto = trimBlanks(sResto.mid(1));
    }
    sLimpo = sResto;
  });
  return sLimpo;
}

QString collapseRepeatedSpaces(const QString& sTexto) {
  QString sLimpo;
  guarded(routine::kCollapseRepeatedSpaces, [&] {
    const QString sAparado = trimBlanks(sTexto);
    QString sResto;
    sResto.reserve(sAparado.size());
    QChar anterior;
    for (QChar c : sAparado) {
      if (c != u' ' || anterior != u' ') sResto += c;
      anterior = c;
    }
    sLimpo = trimBlanks(sResto);
  });
  return sLimpo;
}

}  // namespace danfe
