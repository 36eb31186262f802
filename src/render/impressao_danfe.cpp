#include "render/impressao_danfe.h"

#include "diagnostics/process_values.h"
#include "diagnostics/rotinas_erros.h"
#include "diagnostics/value.h"
#include "invoice/class_nota.h"
#include "render/blocos_produtos_totais.h"
#include "render/blocos_topo.h"
#include "render/print_plan.h"
#include "render/render_values.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>

namespace danfe {
namespace {

constexpr int32_t kItensPorPagina = 25;
constexpr int32_t kMargemEsquerda = 15;
constexpr double kTwipsPorPixelDeTela = 1440.0 / 96.0;

DrawingTarget*& paper() {
  static DrawingTarget* current = nullptr;
  return current;
}

// The logo looks under the log's base folder once it is known, else under the working folder;
// it never sets that base, so that the log stays where it is.
QString logoUnderBase() {
  const QString base = sPathBase().trimmed().isEmpty() ? QDir::currentPath() : sPathBase();
  const QString folder = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
  return folder + QStringLiteral("Fundos/") + QLatin1String(kLogoFileName);
}

// Height of one empty line at the given size, measured by printing it.
int32_t measureLine(DrawingTarget& target, double points) {
  target.setFontSize(points);
  const double before = target.currentY();
  target.print(QString(), true);
  return toInt32(target.currentY() - before);
}

void pointAtTarget(bool vTela, DrawingTarget* Tela) {
  RenderValues& values = renderValues();
  values.vTela = vTela;
  values.objImpressora = vTela ? Tela : currentPaper();
  if (!values.objImpressora) raiseFailure(errnum::kObjectNotSet);
  if (!vTela) values.objImpressora->setOrientation(processValues().vOrientacao);
}

void setPageMetrics() {
  RenderValues& values = renderValues();
  ImpressaoDanfe& window = impressaoDanfe();
  DrawingTarget& target = objImpressora();
  if (values.vTela) target.cls();
  values.vMargem = values.vTela ? 60 : 90;
  values.vEspessuraLinha = values.vTela ? 1 : 6;
  target.setFontName(QStringLiteral("Arial"));
  target.setFontBold(false);
  values.vLarguraUtil = toInt32(target.scaleWidth() - 30);
  window.vAlturaLinha5 = measureLine(target, 5);
  window.vAlturaLinha8 = measureLine(target, 8);
}

void printEveryPage() {
  RenderValues& values = renderValues();
  DrawingTarget& target = objImpressora();
  for (values.vPagina = 1; values.vPagina <= values.vTotalPaginas; ++values.vPagina) {
    sub_Imprimir_Pagina(values.vPagina);
    if (values.vPagina < values.vTotalPaginas) target.newPage();
  }
  if (impressaoDanfe().vImprimeRomaneio) {
    target.newPage();
    sub_Imprime_Romaneio_Grade();
  }
  target.endDoc();
}

// The record and the emitter are in place: count the pages, measure, draw.
void drawLoadedInvoice(bool vTela) {
  setPageMetrics();
  planPrint();
  if (vTela) {
    sub_Imprimir_Pagina(renderValues().vPagina);
  } else {
    printEveryPage();
  }
}

// A document of the test environment carries no fiscal value, and every page says so.  Drawn
// first, in light grey, so that the blocks stay readable over it.
void printTestEnvironmentMark() {
  if (!objNota().Fiscal.Homologacao) return;
  DrawingTarget& target = objImpressora();
  const double size = target.fontSize();
  const bool bold = target.fontBold();
  const bool italic = target.fontItalic();
  const QString mark = QStringLiteral("SEM VALOR FISCAL");
  target.setFontSize(44);
  target.setFontBold(true);
  target.setFontItalic(false);
  target.setCurrentX((target.scaleWidth() - target.textWidth(mark)) / 2);
  target.setCurrentY((target.scaleHeight() - target.lineHeight()) / 2);
  target.printShaded(mark);
  target.setFontSize(size);
  target.setFontBold(bold);
  target.setFontItalic(italic);
}

void printFooter(int32_t y) {
  DrawingTarget& target = objImpressora();
  target.setCurrentY(y - 60);
  target.setFontSize(6);
  target.setFontItalic(true);
  target.setCurrentX(kMargemEsquerda);
  if (target.currentY() + impressaoDanfe().vAlturaLinha8 >= target.scaleHeight()) return;
  const ProcessValues& process = processValues();
  target.print(QStringLiteral("Impresso por Arvel - Gestão Comercial Versão ") + process.sVersaoArvel +
                   QStringLiteral(" - Tavira.dll Versão ") + process.sVersaoDanfe,
               true);
}

}  // namespace

ImpressaoDanfe::ImpressaoDanfe() { Form_Load(); }

void ImpressaoDanfe::Form_Load() {
  const QString inDlls = QDir::current().filePath(QStringLiteral("Dlls/") + QLatin1String(kLogoFileName));
  if (Func_Existe_Arquivo(inDlls)) {
    Logotipo = loadLogotipo(inDlls);
    return;
  }
  const QString inFundos = logoUnderBase();
  Logotipo = Func_Existe_Arquivo(inFundos) ? loadLogotipo(inFundos) : danfe::Logotipo{};
}

ImpressaoDanfe& impressaoDanfe() {
  static ImpressaoDanfe window;
  return window;
}

Logotipo loadLogotipo(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  Logotipo logo;
  logo.picture = reader.read();
  if (logo.picture.isNull()) return {};
  logo.Width = logo.picture.width() * kTwipsPorPixelDeTela;
  logo.Height = logo.picture.height() * kTwipsPorPixelDeTela;
  return logo;
}

void setCurrentPaper(DrawingTarget* target) { paper() = target; }

DrawingTarget* currentPaper() { return paper(); }

bool sub_Imprimir_Danfe(bool vTela, DrawingTarget* Tela) {
  ImpressaoDanfe& window = impressaoDanfe();
  bool chegouAoFim = false;
  guarded(QStringLiteral("Impressao.sub_Imprimir_Danfe"), [&] {
    QCoreApplication::processEvents();
    ClassNota& nota = renewObjNota();
    const ProcessValues& process = processValues();
    if (!nota.Caregar_Nota(process.sPathNameDB, process.vLink, false, QStringLiteral("Item"))) return;
    pointAtTarget(vTela, Tela);
    window.objDadosCliente.Sub_Get_Dados_Cliente();
    window.vImprimeRomaneio = nota.Quantidade_itens + nota.Quantidade_Linhas() > kItensPorPagina;
    drawLoadedInvoice(vTela);
    chegouAoFim = true;
  });
  return chegouAoFim;
}

bool printGivenInvoice(ClassNota nota, const ClassGetDadosCliente& emitente) {
  ImpressaoDanfe& window = impressaoDanfe();
  bool chegouAoFim = false;
  guarded(QStringLiteral("Impressao.sub_Imprimir_Danfe"), [&] {
    renewObjNota() = std::move(nota);
    pointAtTarget(false, nullptr);
    window.objDadosCliente = emitente;
    window.vImprimeRomaneio = false;
    drawLoadedInvoice(false);
    chegouAoFim = true;
  });
  return chegouAoFim;
}

void sub_Imprimir_Pagina(int16_t vPagina) {
  guarded(QStringLiteral("Impressao_Danfe.sub_Imprimir_Pagina"), [&] {
    const int32_t X = kMargemEsquerda;
    if (vPagina > danfePages()) return printFooter(sImprimeFolhaDeContinuacao(X, vPagina));
    const bool naoUltima = vPagina != danfePages();
    int32_t y = kMargemEsquerda;
    printTestEnvironmentMark();
    y = func_Imprime_Danfe_Recibo(X, y, false);
    y = func_Imprime_Danfe_Cabecalho(X, y, vPagina);
    y = func_Imprime_Danfe_Destinatario(X, y);
    y = func_Imprime_Danfe_Fatura(X, y, vPagina != 1);
    int32_t xProdutos = X;
    y = func_Imprime_Danfe_Produtos(xProdutos, y, vPagina);
    if (objNota().Quantidade_Servicos > 0) y = func_Imprime_Danfe_Calculo_ISSQN(X, y, naoUltima);
    y = func_Imprime_Danfe_Calculo_Imposto(X, y, naoUltima);
    y = func_Imprime_Danfe_Transportador(X, y, naoUltima);
    int32_t topoDosDados = y;
    y = func_Imprime_Danfe_Dados_Adicionais(X, topoDosDados, naoUltima, vPagina);
    printPlan().additionalDataTop = topoDosDados;
    printFooter(y);
  });
}

}  // namespace danfe
