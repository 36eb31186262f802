#pragma once

#include "diagnostics/value.h"

#include <QString>

#include <functional>

namespace danfe {

// Reads one field of a database row by its name; a Null field comes back as a Null Value.
// An empty reader stands for "no row".
using FieldReader = std::function<Value(const QString& field)>;

// Joins street, number and complement into the address line the DANFE prints.  When a row is
// given and the three parts are blank, they are read from its fields Endereco_Logradouro,
// Endereco_Numero and Endereco_Complemento.  A failure goes through the error path under
// "Rotinas_Danfe.Func_Get_Endereco_Formatado" and gives the empty text.
QString formatAddress(QString street, QString number, QString complement,
                      const FieldReader& row = {});

}  // namespace danfe
