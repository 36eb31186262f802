#include "diagnostics/rotinas_erros.h"
#include "invoice/class_nota.h"
#include "render/blocos_produtos_totais.h"
#include "render/render_values.h"
#include "render/rotinas_danfe.h"
#include "render/textos_grade.h"

namespace danfe {
namespace {

constexpr int32_t kColunaCodigo = 0;
constexpr int32_t kColunaDescricao = 2160;
constexpr int32_t kColunaQuantidade = 7200;
constexpr int32_t kFimDaQuantidadeDaGrade = 1980;

bool fEntraNoRomaneio(const ClassItem& objItem) {
  return objItem.UsaGrade || objItem.UsaSerie || objItem.UsaTapete || objItem.PedeSerie;
}

// The list has no page of its own: what does not fit goes on to a new sheet rather than off
// the bottom of this one.
void sNovaFolhaSeNaoCouber(int32_t linhas) {
  DrawingTarget& target = objImpressora();
  if (target.currentY() + linhas * target.lineHeight() > target.scaleHeight()) target.newPage();
}

void sImprimeNaPosicao(const QString& texto, int32_t x, bool lineBreak) {
  DrawingTarget& target = objImpressora();
  target.setCurrentX(x);
  target.print(texto, lineBreak);
}

void sImprimeCabecalhoDoItem(const ClassItem& objItem) {
  sPulaLinhas(2);
  sNovaFolhaSeNaoCouber(2);
  sImprimeNaPosicao(QStringLiteral("Código"), kColunaCodigo, false);
  sImprimeNaPosicao(QStringLiteral("Descrição"), kColunaDescricao, false);
  sImprimeNaPosicao(QStringLiteral("Quantidade"), kColunaQuantidade, true);
  sImprimeNaPosicao(objItem.Codigo, kColunaCodigo, false);
  sImprimeEsquerda(objItem.Descricao, kColunaDescricao, false, kColunaQuantidade - kColunaDescricao);
  sImprimeNaPosicao(fFormataQuantidade(objItem.Quantidade), kColunaQuantidade, true);
}

void sImprimeCorTamanho(const ClassGrade& objGrade) {
  sPulaLinhas(1);
  sNovaFolhaSeNaoCouber(1);
  sImprimeDireita(fTextoQuantidadeSimples(objGrade.Quantidade), kFimDaQuantidadeDaGrade, false,
                  kColunaDescricao);
  sImprimeEsquerda(fTextoCorTamanho(objGrade), kColunaDescricao, false,
                   renderValues().vLarguraUtil - kColunaDescricao);
}

void sImprimeLista(const QString& sAcumulado) {
  const QString texto = sAcumulado + QLatin1Char(' ');
  const int32_t largura = renderValues().vLarguraUtil - kColunaDescricao;
  sNovaFolhaSeNaoCouber(fContaLinhas(texto, largura, true, false));
  sImprimeTextoQuebrado(texto, kColunaDescricao, kColunaDescricao, largura, true, false, 0);
}

void sImprimeItemDoRomaneio(const ClassItem& objItem) {
  sImprimeCabecalhoDoItem(objItem);
  QString sAcumulado;
  for (const ClassGrade& objGrade : objItem.Grades) {
    if (objItem.UsaGrade) {
      sImprimeCorTamanho(objGrade);
    } else if (objItem.UsaSerie || objItem.PedeSerie) {
      sAcrescentaSerie(sAcumulado, objGrade);
    } else {
      sAcrescentaTapete(sAcumulado, objGrade);
    }
  }
  if (!objItem.UsaGrade && !sAcumulado.isEmpty()) sImprimeLista(sAcumulado);
}

}  // namespace

void sub_Imprime_Romaneio_Grade() {
  guarded(QStringLiteral("Impressao_Danfe.sub_Imprime_Romaneio_Grade"), [] {
    const ClassNota& nota = objNota();
    DrawingTarget& target = objImpressora();
    target.setFontItalic(false);
    target.setFontSize(12);
    target.setFontBold(true);
    target.print(QStringLiteral("Romaneio da NFe No. ") + QString::number(nota.Numero), true);
    target.print(QStringLiteral("Para: ") + nota.NomeDest, true);
    target.setFontSize(10);
    target.setFontBold(false);
    for (const ClassItem& objItem : nota.itens()) {
      if (fEntraNoRomaneio(objItem)) sImprimeItemDoRomaneio(objItem);
    }
  });
}

}  // namespace danfe
