#include "diagnostics/rotinas_erros.h"
#include "diagnostics/value.h"
#include "invoice/class_nota.h"
#include "render/blocos_produtos_totais.h"
#include "render/caixas.h"
#include "render/formats.h"
#include "render/impressao_danfe.h"
#include "render/render_values.h"
#include "render/rotinas_danfe.h"

#include <algorithm>

namespace danfe {
namespace {

constexpr int32_t kAlturaCaixa = 420;
constexpr int16_t kLinhasMinimas = 10;
const QString kSemValor = QStringLiteral("x-x-x-x-x");
const QString kFimDeLinha = QStringLiteral("\r\n");

// The invoice keeps no total of its services.  The box shows what the services are worth
// before discounts, as the products total beside it does: the gross value of the service
// lines.
Money fValorTotalServicos(const ClassNota& nota) {
  if (nota.Fiscal.ValorTotalServicos) return *nota.Fiscal.ValorTotalServicos;
  Money total;
  for (const ClassItem& objItem : nota.itens()) {
    if (objItem.Tipo_do_Produto == 1) total += objItem.Valor_Bruto;
  }
  return total;
}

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
                    box("Valor Total dos Serviços", dinheiro(fValorTotalServicos(nota)), 0.25),
                    box("Base de Cálculo do ISSQN", dinheiro(nota.Base_ISS), 0.5),
                    box("Valor do ISSQN", dinheiro(nota.Valor_ISS), 0.75)});
    proximo = y + 510;
  });
  return proximo;
}

int32_t func_Imprime_Danfe_Dados_Adicionais(int32_t X, int32_t& y, bool vEmBranco, int16_t vPagina) {
  int32_t proximo = 0;
  guarded(QStringLiteral("Impressao.func_Imprime_Danfe_Dados_Adicionais"), [&] {
    y = toInt32(sImprimeTitulo(QStringLiteral("DADOS ADICIONAIS"), X, y));
    DrawingTarget& target = objImpressora();
    const int32_t vMargem = renderValues().vMargem;
    target.setFontSize(8);
    const int32_t metade = fracaoDaLargura(0.5);
    const int32_t largura = toInt32(renderValues().vLarguraUtil * 0.5 - 2 * vMargem);
    // The trailing blank lets the wrap reach the line end before the last line.
    const QString texto =
        (vEmBranco ? fTextoContinua(vPagina) : fTextoDaUltimaPagina(objNota())) + QLatin1Char(' ');
    const int16_t linhas = std::max(kLinhasMinimas, fContaLinhas(texto, largura, true, false));
    const int32_t H = impressaoDanfe().vAlturaLinha8 * linhas;
    sImprimeBoxComValor(QStringLiteral("Informações Complementares"), QString(), kAlinhaEsquerda,
                        X, y, metade, H);
    target.setFontSize(8);
    target.setFontBold(false);
    sImprimeTextoQuebrado(texto, X + vMargem, X + vMargem, largura, true, false, linhas);
    sImprimeBoxComValor(QStringLiteral("Reservado ao Fisco"), QString(), kAlinhaEsquerda,
                        X + metade, y, metade, H);
    target.setFontSize(6);
    target.setFontBold(false);
    proximo = y + H + 90;
  });
  return proximo;
}

}  // namespace danfe
