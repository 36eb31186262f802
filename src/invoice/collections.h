#pragma once

#include "diagnostics/error_path.h"
#include "diagnostics/money.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace danfe {

// An ordered list with 1-based positions.  Add and Remove are guarded routines that report
// under "<collection>.Add"/"<collection>.Remove" and return normally; Item out of range
// raises 9 to its caller.
template <class Element>
class OrderedCollection {
 public:
  explicit OrderedCollection(const char* routinePrefix) : routinePrefix_(routinePrefix) {}

  Element& Item(int16_t iIndex) { return elements_[position(iIndex)]; }
  const Element& Item(int16_t iIndex) const { return elements_[position(iIndex)]; }
  int32_t Count() const { return static_cast<int32_t>(elements_.size()); }
  // Appends at the end; a non-zero iIndex is the element's key (a key used twice is 457).
  void Add(Element element, int16_t iIndex = 0);
  void Remove(int16_t iIndex);

  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

 protected:
  size_t position(int16_t iIndex) const;  // 0-based; 9 when outside 1..Count
  const char* routinePrefix_;
  std::vector<Element> elements_;
  std::vector<int16_t> keys_;  // 0 for an element added without key
};

template <class Element>
size_t OrderedCollection<Element>::position(int16_t iIndex) const {
  if (iIndex < 1 || iIndex > Count()) raiseFailure(errnum::kSubscriptOutOfRange);
  return static_cast<size_t>(iIndex - 1);
}

template <class Element>
void OrderedCollection<Element>::Add(Element element, int16_t iIndex) {
  guarded(QString::fromLatin1(routinePrefix_) + QStringLiteral(".Add"), [&] {
    if (iIndex != 0 && std::find(keys_.begin(), keys_.end(), iIndex) != keys_.end())
      raiseFailure(errnum::kDuplicateKey);
    elements_.push_back(std::move(element));
    keys_.push_back(iIndex);
  });
}

template <class Element>
void OrderedCollection<Element>::Remove(int16_t iIndex) {
  guarded(QString::fromLatin1(routinePrefix_) + QStringLiteral(".Remove"), [&] {
    const auto at = static_cast<std::ptrdiff_t>(position(iIndex));
    elements_.erase(elements_.begin() + at);
    keys_.erase(keys_.begin() + at);
  });
}

struct SizeColourLine {
  QString Codigo;
  int32_t Item = 0;
  QString Cor;
  QString DescricaoCor;
  QString Tamanho;
  QString Extensao;
  QString Numero_serie;
  double Quantidade = 0;
};

class SizeColourLines : public OrderedCollection<SizeColourLine> {
 public:
  SizeColourLines() : OrderedCollection("ClassGrades") {}
};

struct InvoiceItem {
  int32_t Link = 0;
  int16_t Tipo = 0;
  int32_t Numero = 0;
  QString Dia;
  QString Codigo;
  double Quantidade = 0;
  Money Desconto;
  Money Valor;
  Money Valor_Bruto;
  Money Valor_Unitario_Bruto;
  Money Valor_Unitario_Liquido;
  Money Rateio_frete;
  Money Rateio_despacess;
  QString Extensao;
  int16_t Num_maquina = 0;
  double Qt_Retornada = 0;
  Money Rateio_seguro;
  bool Situacao = false;
  Money Valor_Compra;
  float Fator_conversao = 0;
  QString Cor;
  QString Tamanho;
  int32_t Unidade_Negocio = 0;
  double Qt_consignada = 0;
  QString Numero_serie;
  Money Valor_Comissao;
  Money Rateio_Retencao;
  int16_t Item = 0;
  QString Cfop;
  int32_t Funcionario = 0;
  QString NomeFuncionario;
  Money Valor_ICM;
  Money Base_ICM;
  Money Aliquota_ICM;
  int32_t Situacao_Tributaria_ICM = 0;
  Money Valor_ICM_ST;
  Money Base_ICM_ST;
  Money Aliquota_ICM_ST;
  Money Custo_sem_ICM;
  Money Valor_IPI;
  Money Base_IPI;
  Money Aliquota_IPI;
  Money Situacao_Tributaria_IPI;
  Money Valor_PIS;
  Money Base_PIS;
  Money Aliquota_PIS;
  Money Situacao_Tributaria_PIS;
  Money Valor_Cofins;
  Money Base_Cofins;
  Money Aliquota_Cofins;
  Money Situacao_Tributaria_Cofins;
  Money Valor_ISS;
  Money Base_ISS;
  Money Aliquota_ISS;
  int32_t Lista_Servico = 0;
  int32_t Procedencia = 0;
  int32_t Tipo_do_Produto = 0;  // 1 = service
  QString Descricao;
  QString Descricao_reduzida;
  QString NCM;
  QString Localizacao;
  QString Classe_fiscal;
  QString Calculo_PIS;
  QString Calculo_Cofins;
  QString Calculo_IPI;
  QString Unidade;
  bool UsaGrade = false;
  bool UsaSerie = false;
  bool PedeSerie = false;
  bool UsaTapete = false;
  SizeColourLines Grades;

  // What an NF-e XML states of the item; the database load keeps the defaults.
  struct Stated {
    bool withoutIcms = false;       // a service under ISSQN alone: it has no CST nor ICMS values
    bool discountAsAmount = false;  // the document states the discount in R$ (vDesc)
  } stated;
};

class InvoiceItems : public OrderedCollection<InvoiceItem> {
 public:
  InvoiceItems() : OrderedCollection("ClassItens") {}
  // The first item whose Codigo equals sCodigo exactly, or nullptr.
  InvoiceItem* findProduct(const QString& sCodigo);
};

struct Installment {
  double Prazo = 0;
  double Dinheiro = 0;
  double Cheque = 0;
  double ticket = 0;
  double vale = 0;
  QString Duplicata;
  QString Vencimento;
};

class Installments : public OrderedCollection<Installment> {
 public:
  Installments() : OrderedCollection("ClassDuplicatas") {}
};

}  // namespace danfe
