#include "diagnostics/rotinas_erros.h"
#include "diagnostics/legacy_routines.h"
#include "diagnostics/value.h"
#include "invoice/class_nota.h"
#include "render/blocos_produtos_totais.h"
#include "render/caixas.h"
#include "render/formats.h"
#include "render/print_plan.h"
#include "render/render_context.h"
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

QString fTextoContinua(RenderContext& run, int16_t vPagina) {
  return QStringLiteral("Página %1/%2. Continua...").arg(vPagina).arg(run.pageCount);
}

// The trailing blank lets the wrap reach the line end before the last line.
QString fTextoDaCaixa(RenderContext& run, bool ultima, int16_t vPagina) {
  return (ultima ? fTextoDaUltimaPagina(run.invoice()) : fTextoContinua(run, vPagina)) +
         QLatin1Char(' ');
}

int32_t fLarguraDoTexto(RenderContext& run) {
  return toInt32(run.usableWidth * 0.5 - 2 * run.margin);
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

CaixaDeDados fCaixaDeDados(RenderContext& run, const QString& texto, int32_t top, bool ultima) {
  const ClassNota& nota = run.invoice();
  const int32_t largura = fLarguraDoTexto(run);
  CaixaDeDados caixa;
  caixa.linhas = wrappedLines(run, texto, largura);
  const auto total = int32_t(caixa.linhas.size());
  if (ultima && !nota.ProtocoloNFe.isEmpty()) {
    caixa.protocolo = int32_t(
        wrappedLines(run, QStringLiteral("Protocolo: ") + nota.ProtocoloNFe + QLatin1Char(' '),
                     largura)
            .size());
  }
  const int32_t cabem = (lowestBottomAboveFooter(run) - top) / run.lineHeight8;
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

void sImprimeLinhaDaCaixa(RenderContext& run, const QString& linha, int32_t x) {
  DrawingTarget& target = run.target();
  target.setCurrentX(x);
  target.print(linha, true);
}

void sImprimeLinhasDaCaixa(RenderContext& run, const CaixaDeDados& caixa, int32_t x) {
  for (int32_t i = 0; i < caixa.mostradas; ++i) sImprimeLinhaDaCaixa(run, caixa.linhas.at(i), x);
  if (!caixa.continua) return;
  sImprimeLinhaDaCaixa(run, continuationNote(run, ContinuationPart::Kind::AdditionalData), x);
  for (qsizetype i = caixa.linhas.size() - caixa.protocolo; i < caixa.linhas.size(); ++i) {
    sImprimeLinhaDaCaixa(run, caixa.linhas.at(i), x);
  }
}

}  // namespace

int32_t func_Imprime_Danfe_Calculo_ISSQN(RenderContext& run, int32_t X, int32_t& y,
                                         bool vEmBranco) {
  int32_t proximo = 0;
  guardedStep(run, routine::kDrawIssqnBlock, [&] {
    const ClassNota& nota = run.invoice();
    const int32_t largura = fracaoDaLargura(run, 0.25);
    const auto box = [&](const char* caption, const QString& value, double left) {
      return Caixa{QString::fromUtf8(caption), vEmBranco ? kSemValor : value,
                   X + fracaoDaLargura(run, left), largura, kAlinhaDireita};
    };
    const auto dinheiro = [](Money value) { return formatNumber(value, QStringLiteral("0.00")); };
    y = toInt32(sImprimeTitulo(run, QStringLiteral("CÁLCULO DO ISSQN"), X, y));
    sImprimeCaixas(run, y, kAlturaCaixa,
                   {box("Inscrição Municipal", run.emitter().IM(), 0),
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

QStringList continuedAdditionalData(RenderContext& run, int32_t top) {
  run.target().setFontSize(8);
  const CaixaDeDados caixa = fCaixaDeDados(run, fTextoDaCaixa(run, true, 0), top, true);
  if (!caixa.continua) return {};
  return caixa.linhas.mid(caixa.mostradas, caixa.linhas.size() - caixa.mostradas - caixa.protocolo);
}

int32_t func_Imprime_Danfe_Dados_Adicionais(RenderContext& run, int32_t X, int32_t& y,
                                            bool vEmBranco, int16_t vPagina) {
  int32_t proximo = 0;
  guardedStep(run, routine::kDrawAdditionalDataBlock, [&] {
    y = toInt32(sImprimeTitulo(run, QStringLiteral("DADOS ADICIONAIS"), X, y));
    DrawingTarget& target = run.target();
    target.setFontSize(8);
    const int32_t metade = fracaoDaLargura(run, 0.5);
    const CaixaDeDados caixa =
        fCaixaDeDados(run, fTextoDaCaixa(run, !vEmBranco, vPagina), y, !vEmBranco);
    const int32_t H = run.lineHeight8 * caixa.altura;
    sImprimeBoxComValor(run, QStringLiteral("Informações Complementares"), QString(),
                        kAlinhaEsquerda, X, y, metade, H);
    target.setFontSize(8);
    target.setFontBold(false);
    sImprimeLinhasDaCaixa(run, caixa, X + run.margin);
    sImprimeBoxComValor(run, QStringLiteral("Reservado ao Fisco"), QString(), kAlinhaEsquerda,
                        X + metade, y, metade, H);
    target.setFontSize(6);
    target.setFontBold(false);
    proximo = y + H + 90;
  });
  return proximo;
}

}  // namespace danfe
