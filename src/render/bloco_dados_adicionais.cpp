#include "diagnostics/rotinas_erros.h"
#include "diagnostics/value.h"
#include "invoice/class_nota.h"
#include "render/blocos_produtos_totais.h"
#include "render/caixas.h"
#include "render/formats.h"
#include "render/impressao_danfe.h"
#include "render/render_values.h"
#include "render/print_plan.h"
#include "render/rotinas_danfe.h"
#include "render/text_lines.h"

#include <algorithm>

namespace danfe {
namespace {

constexpr int32_t kAlturaCaixa = 420;
constexpr int16_t kLinhasMinimas = 10;
const QString kSemValor = QStringLiteral("x-x-x-x-x");
const QString kFimDeLinha = QStringLiteral("\r\n");

QString fTextoDaUltimaPagina(const ClassNota& nota) {
  QString texto = nota.DadosAdicionais;
  if (!nota.ProtocoloNFe.isEmpty()) {
    if (!texto.endsWith(kFimDeLinha)) texto += kFimDeLinha;
    texto += QStringLiteral("Protocolo: ") + nota.ProtocoloNFe;
  }
  return texto;
}

QString fTextoContinua(int16_t vPagina) {
  return QStringLiteral("Página %1/%2. Continua...").arg(vPagina).arg(renderValues().vTotalPaginas);
}

// The trailing blank lets the wrap reach the line end before the last line.
QString fTextoDaCaixa(bool ultima, int16_t vPagina) {
  return (ultima ? fTextoDaUltimaPagina(objNota()) : fTextoContinua(vPagina)) + QLatin1Char(' ');
}

int32_t fLarguraDoTexto() {
  return toInt32(renderValues().vLarguraUtil * 0.5 - 2 * renderValues().vMargem);
}

// The box of a page: its wrapped lines, its height in lines, and how many of the lines it
// shows when they do not all fit above the footer: then the last line but one says where the
// rest continues and the protocol, always shown, closes the box.
struct CaixaDeDados {
  QStringList linhas;
  int32_t altura = kLinhasMinimas;
  int32_t mostradas = 0;
  int32_t protocolo = 0;
  bool continua = false;
};

CaixaDeDados fCaixaDeDados(const QString& texto, int32_t top, bool ultima) {
  const ClassNota& nota = objNota();
  const int32_t largura = fLarguraDoTexto();
  CaixaDeDados caixa;
  caixa.linhas = wrappedLines(texto, largura);
  const auto total = int32_t(caixa.linhas.size());
  if (ultima && !nota.ProtocoloNFe.isEmpty()) {
    caixa.protocolo = int32_t(wrappedLines(QStringLiteral("Protocolo: ") + nota.ProtocoloNFe + QLatin1Char(' '),
                                           largura).size());
  }
  const int32_t cabem = (lowestBottomAboveFooter() - top) / impressaoDanfe().vAlturaLinha8;
  caixa.altura = std::min(std::max<int32_t>(kLinhasMinimas, total), cabem);
  caixa.mostradas = total;
  if (total > caixa.altura) {
    // The box keeps its last line clear: a full box's text would reach below its frame.
    caixa.altura = std::max(caixa.altura, caixa.protocolo + 2);
    caixa.mostradas = caixa.altura - 2 - caixa.protocolo;
    caixa.continua = true;
  }
  return caixa;
}

void sImprimeLinhaDaCaixa(const QString& linha, int32_t x) {
  DrawingTarget& target = objImpressora();
  target.setCurrentX(x);
  target.print(linha, true);
}

void sImprimeLinhasDaCaixa(const CaixaDeDados& caixa, int32_t x) {
  for (int32_t i = 0; i < caixa.mostradas; ++i) sImprimeLinhaDaCaixa(caixa.linhas.at(i), x);
  if (!caixa.continua) return;
  sImprimeLinhaDaCaixa(continuationNote(ContinuationPart::Kind::AdditionalData), x);
  for (qsizetype i = caixa.linhas.size() - caixa.protocolo; i < caixa.linhas.size(); ++i) {
    sImprimeLinhaDaCaixa(caixa.linhas.at(i), x);
  }
}

}  // namespace

int32_t func_Imprime_Danfe_Calculo_ISSQN(int32_t X, int32_t& y, bool vEmBranco) {
  int32_t proximo = 0;
  guarded(QStringLiteral("Impressao.func_Imprime_Danfe_Calculo_ISSQN"), [&] {
    const ClassNota& nota = objNota();
    const int32_t largura = fracaoDaLargura(0.25);
    const auto box = [&](const char* caption, const QString& value, double left) {
      return Caixa{QString::fromUtf8(caption), vEmBranco ? kSemValor : value,
                   X + fracaoDaLargura(left), largura, kAlinhaDireita};
    };
    const auto dinheiro = [](Money value) { return formatNumber(value, QStringLiteral("0.00")); };
    y = toInt32(sImprimeTitulo(QStringLiteral("CÁLCULO DO ISSQN"), X, y));
    sImprimeCaixas(y, kAlturaCaixa,
                   {box("Inscrição Municipal", impressaoDanfe().objDadosCliente.IM(), 0),
                    box("Valor Total dos Serviços", dinheiro(servicesTotal(nota)), 0.25),
                    box("Base de Cálculo do ISSQN", dinheiro(nota.Base_ISS), 0.5),
                    box("Valor do ISSQN", dinheiro(nota.Valor_ISS), 0.75)});
    proximo = y + 510;
  });
  return proximo;
}

// The invoice keeps no total of its services: it is the gross value of the service lines, as
// the products total is a gross value.
Money servicesTotal(const ClassNota& nota) {
  if (nota.Fiscal.ValorTotalServicos) return *nota.Fiscal.ValorTotalServicos;
  Money total;
  for (const ClassItem& objItem : nota.itens()) {
    if (objItem.Tipo_do_Produto == 1) total += objItem.Valor_Bruto;
  }
  return total;
}

QStringList continuedAdditionalData(int32_t top) {
  objImpressora().setFontSize(8);
  const CaixaDeDados caixa = fCaixaDeDados(fTextoDaCaixa(true, 0), top, true);
  if (!caixa.continua) return {};
  return caixa.linhas.mid(caixa.mostradas, caixa.linhas.size() - caixa.mostradas - caixa.protocolo);
}

int32_t func_Imprime_Danfe_Dados_Adicionais(int32_t X, int32_t& y, bool vEmBranco, int16_t vPagina) {
  int32_t proximo = 0;
  guarded(QStringLiteral("Impressao.func_Imprime_Danfe_Dados_Adicionais"), [&] {
    y = toInt32(sImprimeTitulo(QStringLiteral("DADOS ADICIONAIS"), X, y));
    DrawingTarget& target = objImpressora();
    target.setFontSize(8);
    const int32_t metade = fracaoDaLargura(0.5);
    const CaixaDeDados caixa = fCaixaDeDados(fTextoDaCaixa(!vEmBranco, vPagina), y, !vEmBranco);
    const int32_t H = impressaoDanfe().vAlturaLinha8 * caixa.altura;
    sImprimeBoxComValor(QStringLiteral("Informações Complementares"), QString(), kAlinhaEsquerda,
                        X, y, metade, H);
    target.setFontSize(8);
    target.setFontBold(false);
    sImprimeLinhasDaCaixa(caixa, X + renderValues().vMargem);
    sImprimeBoxComValor(QStringLiteral("Reservado ao Fisco"), QString(), kAlinhaEsquerda,
                        X + metade, y, metade, H);
    target.setFontSize(6);
    target.setFontBold(false);
    proximo = y + H + 90;
  });
  return proximo;
}

}  // namespace danfe
