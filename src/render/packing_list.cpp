#include "diagnostics/rotinas_erros.h"
#include "diagnostics/legacy_routines.h"
#include "invoice/class_nota.h"
#include "render/blocos_produtos_totais.h"
#include "render/render_context.h"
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
void sNovaFolhaSeNaoCouber(RenderContext& run, int32_t linhas) {
  DrawingTarget& target = run.target();
  if (target.currentY() + linhas * target.lineHeight() > target.scaleHeight()) target.newPage();
}

void sImprimeNaPosicao(RenderContext& run, const QString& texto, int32_t x, bool lineBreak) {
  DrawingTarget& target = run.target();
  target.setCurrentX(x);
  target.print(texto, lineBreak);
}

void sImprimeCabecalhoDoItem(RenderContext& run, const ClassItem& objItem) {
  sPulaLinhas(run, 2);
  sNovaFolhaSeNaoCouber(run, 2);
  sImprimeNaPosicao(run, QStringLiteral("Código"), kColunaCodigo, false);
  sImprimeNaPosicao(run, QStringLiteral("Descrição"), kColunaDescricao, false);
  sImprimeNaPosicao(run, QStringLiteral("Quantidade"), kColunaQuantidade, true);
  sImprimeNaPosicao(run, objItem.Codigo, kColunaCodigo, false);
  sImprimeEsquerda(run, objItem.Descricao, kColunaDescricao, false,
                   kColunaQuantidade - kColunaDescricao);
  sImprimeNaPosicao(run, fFormataQuantidade(objItem.Quantidade), kColunaQuantidade, true);
}

void sImprimeCorTamanho(RenderContext& run, const ClassGrade& objGrade) {
  sPulaLinhas(run, 1);
  sNovaFolhaSeNaoCouber(run, 1);
  sImprimeDireita(run, fTextoQuantidadeSimples(objGrade.Quantidade), kFimDaQuantidadeDaGrade, false,
                  kColunaDescricao);
  sImprimeEsquerda(run, fTextoCorTamanho(objGrade), kColunaDescricao, false,
                   run.usableWidth - kColunaDescricao);
}

void sImprimeLista(RenderContext& run, const QString& sAcumulado) {
  const QString texto = sAcumulado + QLatin1Char(' ');
  const int32_t largura = run.usableWidth - kColunaDescricao;
  sNovaFolhaSeNaoCouber(run, fContaLinhas(run, texto, largura, true, false));
  sImprimeTextoQuebrado(run, texto, kColunaDescricao, kColunaDescricao, largura, true, false, 0);
}

void sImprimeItemDoRomaneio(RenderContext& run, const ClassItem& objItem) {
  sImprimeCabecalhoDoItem(run, objItem);
  QString sAcumulado;
  for (const ClassGrade& objGrade : objItem.Grades) {
    if (objItem.UsaGrade) {
      sImprimeCorTamanho(run, objGrade);
    } else if (objItem.UsaSerie || objItem.PedeSerie) {
      sAcrescentaSerie(sAcumulado, objGrade);
    } else {
      sAcrescentaTapete(sAcumulado, objGrade);
    }
  }
  if (!objItem.UsaGrade && !sAcumulado.isEmpty()) sImprimeLista(run, sAcumulado);
}

}  // namespace

void sub_Imprime_Romaneio_Grade(RenderContext& run) {
  guardedStep(run, routine::kDrawPackingList, [&] {
    const ClassNota& nota = run.invoice();
    DrawingTarget& target = run.target();
    target.setFontItalic(false);
    target.setFontSize(12);
    target.setFontBold(true);
    target.print(QStringLiteral("Romaneio da NFe No. ") + QString::number(nota.Numero), true);
    target.print(QStringLiteral("Para: ") + nota.NomeDest, true);
    target.setFontSize(10);
    target.setFontBold(false);
    for (const ClassItem& objItem : nota.itens()) {
      if (fEntraNoRomaneio(objItem)) sImprimeItemDoRomaneio(run, objItem);
    }
  });
}

}  // namespace danfe
