#include "diagnostics/failure.h"

#include <utility>

namespace danfe {

QString standardDescription(int32_t number) {
  switch (number) {
    case errnum::kInvalidCall:
      return QStringLiteral("Chamada de procedimento ou argumento inválido");
    case errnum::kOverflow: return QStringLiteral("Estouro");
    case errnum::kOutOfMemory: return QStringLiteral("Memória insuficiente");
    case errnum::kSubscriptOutOfRange: return QStringLiteral("Subscrito fora do intervalo");
    case errnum::kDivisionByZero: return QStringLiteral("Divisão por zero");
    case errnum::kTypeMismatch: return QStringLiteral("Tipos incompatíveis");
    case errnum::kFileNotFound: return QStringLiteral("Arquivo não encontrado");
    case errnum::kFileAlreadyExists: return QStringLiteral("O arquivo já existe");
    case errnum::kDiskFull: return QStringLiteral("Disco cheio");
    case errnum::kPermissionDenied: return QStringLiteral("Permissão negada");
    case errnum::kPathFileAccess: return QStringLiteral("Erro de acesso ao caminho/arquivo");
    case errnum::kPathNotFound: return QStringLiteral("Caminho não encontrado");
    case errnum::kObjectNotSet:
      return QStringLiteral("Variável de objeto ou variável do bloco With não definida");
    case errnum::kInvalidNull: return QStringLiteral("Uso inválido de Null");
    case errnum::kPrinterError: return QStringLiteral("Erro de impressora");
    case errnum::kDuplicateKey:
      return QStringLiteral("Esta chave já está associada a um elemento desta coleção");
    default: return {};
  }
}

Failure::Failure(int32_t number, QString description)
    : number_(number), description_(std::move(description)) {}

Failure::Failure(int32_t number) : Failure(number, standardDescription(number)) {}

Failure Failure::serverLostFailure(QString description) {
  Failure failure(errnum::kDbGeneric, std::move(description));
  failure.serverLost_ = true;
  return failure;
}

QString Failure::message() const {
  return QStringLiteral("Ocorreu o erro ") + QString::number(number_) + QStringLiteral(" - ") +
         description_;
}

void raiseFailure(int32_t number) { throw Failure(number); }

void raiseFailure(int32_t number, const QString& description) {
  throw Failure(number, description);
}

}  // namespace danfe
