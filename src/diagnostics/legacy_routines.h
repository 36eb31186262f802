#pragma once

#include <QString>

namespace danfe::routine {

// The old program's routine names, byte for byte: the error path shows them to operators and
// writes them in the log.  They live here, so that one look finds the code behind a message.
// The collections compose theirs ("ClassItens.Add") from the prefix each one is given.

inline const QString kModulo11CheckDigit = QStringLiteral("Rotinas_NFe.Func_Calcula_DV_Modulo11");
inline const QString kLoadFromDatabase =
    QStringLiteral("ClassGetDadosCliente.Sub_Get_Dados_Cliente");
inline const QString kFindProduct = QStringLiteral("ClassItens.Func_Pesq_Produto");
inline const QString kLoadInvoice = QStringLiteral("ClassNota.Caregar_Nota");
inline const QString kLoadRecipient = QStringLiteral("ClassNota.Func_Get_Destinatario");
inline const QString kLoadCarrier = QStringLiteral("ClassNota.Func_Get_Transportadora");
inline const QString kDanfePdfOpenDatabase = QStringLiteral("danfe-pdf.AbreBancoDeDados");
inline const QString kDanfePdfSendToQueue = QStringLiteral("danfe-pdf.ImprimeNaFila");
inline const QString kFormatCnpjOrCpf = QStringLiteral("Impressao.func_Formata_CNPJ_ou_CPF");
inline const QString kDrawHeaderBlock = QStringLiteral("Impressao.func_Imprime_Danfe_Cabecalho");
inline const QString kDrawTaxBlock = QStringLiteral("Impressao.func_Imprime_Danfe_Calculo_Imposto");
inline const QString kDrawIssqnBlock = QStringLiteral("Impressao.func_Imprime_Danfe_Calculo_ISSQN");
inline const QString kDrawAdditionalDataBlock =
    QStringLiteral("Impressao.func_Imprime_Danfe_Dados_Adicionais");
inline const QString kDrawRecipientBlock =
    QStringLiteral("Impressao.func_Imprime_Danfe_Destinatario");
inline const QString kDrawInstallmentsBlock = QStringLiteral("Impressao.func_Imprime_Danfe_Fatura");
inline const QString kDrawProductsBlock = QStringLiteral("Impressao.func_Imprime_Danfe_Produtos");
inline const QString kDrawReceiptBlock = QStringLiteral("Impressao.func_Imprime_Danfe_Recibo");
inline const QString kDrawCarrierBlock =
    QStringLiteral("Impressao.func_Imprime_Danfe_Transportador");
inline const QString kPrintDanfe = QStringLiteral("Impressao.sub_Imprimir_Danfe");
inline const QString kDrawProductsHeader =
    QStringLiteral("Impressao_Danfe.sub_Imprime_Produtos_Cabecalho");
inline const QString kDrawProductBreakdown =
    QStringLiteral("Impressao_Danfe.sub_Imprime_Produtos_Grade");
inline const QString kDrawProductLine =
    QStringLiteral("Impressao_Danfe.sub_Imprime_Produtos_Itens");
inline const QString kDrawPackingList =
    QStringLiteral("Impressao_Danfe.sub_Imprime_Romaneio_Grade");
inline const QString kDrawPage = QStringLiteral("Impressao_Danfe.sub_Imprimir_Pagina");
inline const QString kDrawCutLine = QStringLiteral("Impressao_Danfe.sub_Linha_de_Corte");
inline const QString kMainWindowPrintClick = QStringLiteral("Principal.bt_Imprimir_Click");
inline const QString kMainWindowFormActivate = QStringLiteral("Principal.Form_Activate");
inline const QString kMainWindowFormLoad = QStringLiteral("Principal.Form_Load");
inline const QString kWriteEntriesToInvoice = QStringLiteral("Principal.sGravaDadosNaNota");
inline const QString kFitToWidth = QStringLiteral("Rotinas_Danfe.fTamanho");
inline const QString kIbgeMunicipalityCode = QStringLiteral("Rotinas_DANFe.Func_Get_Codigo_IBGE");
inline const QString kFormatAddress = QStringLiteral("Rotinas_Danfe.Func_Get_Endereco_Formatado");
inline const QString kDrawCaptionBox = QStringLiteral("Rotinas_Danfe.sImprimeBox");
inline const QString kDrawValueBox = QStringLiteral("Rotinas_Danfe.sImprimeBoxComValor");
inline const QString kComplementKeywords =
    QStringLiteral("Rotinas_Endereco.Func_Get_Col_Delimitador_Compl");
inline const QString kNumberMarkers =
    QStringLiteral("Rotinas_Endereco.Func_Get_Col_Delimitador_Num");
inline const QString kFindFirstOf = QStringLiteral("Rotinas_Endereco.Func_Get_Instr");
inline const QString kNumbersInText = QStringLiteral("Rotinas_Endereco.Func_Get_Numero_Texto");
inline const QString kCollapseRepeatedSpaces =
    QStringLiteral("Rotinas_Endereco.Func_Tira_Espaço_Repetido");
inline const QString kTrimEnds = QStringLiteral("Rotinas_Endereco.Func_Tira_Inicio_Fim");
inline const QString kSplitStreetNumberComplement =
    QStringLiteral("Rotinas_Endereco.Sub_Get_Endereco_Numero_Complemento");
inline const QString kAppendToLog = QStringLiteral("Rotinas_Erros.sub_Grava_Log");
inline const QString kShowAndLogError = QStringLiteral("Rotinas_Erros.Sub_MsgErr_GravaLog");
inline const QString kPreviewWindowFormLoad = QStringLiteral("Visualizador.Form_Load");
inline const QString kPreviewWindowFormResize = QStringLiteral("Visualizador.Form_Resize");
inline const QString kPreviewWindowPrintClick = QStringLiteral("Visualizador.bt_Imprimir_Click");

}  // namespace danfe::routine
