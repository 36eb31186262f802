#include "address/address_line.h"
#include "diagnostics/error_path.h"
#include "qstring_printer.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include <QHash>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::MessageRecorder;

struct FormatRow {
  const char* name;
  const char* street;
  const char* number;
  const char* complement;
  const char* line;
  friend void PrintTo(const FormatRow& row, std::ostream* out) { *out << row.name; }
};

class AddressLine : public ::testing::TestWithParam<FormatRow> {
 protected:
  void SetUp() override { MessageRecorder::current().clear(); }
};

TEST_P(AddressLine, JoinsTheThreeParts) {
  const FormatRow& row = GetParam();
  const QString line = formatAddress(QString::fromUtf8(row.street), QString::fromUtf8(row.number),
                                     QString::fromUtf8(row.complement));
  EXPECT_EQ(line, QString::fromUtf8(row.line));
  EXPECT_TRUE(MessageRecorder::current().messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Parts, AddressLine,
    ::testing::Values(
        FormatRow{"StreetAndNumber", "RUA X", "100", "", "RUA X, 100"},
        FormatRow{"WithComplement", "RUA X", "100", "APTO 3", "RUA X, 100/APTO 3"},
        FormatRow{"NumberHoldingASlash", "RUA X", "10/20", "APTO 3", "RUA X, 10/20 / APTO 3"},
        FormatRow{"NumberEndingInSlash", "RUA X", "100/", "APTO 3", "RUA X, 100/APTO 3"},
        FormatRow{"NumberStartingWithSlash", "RUA X", "/100", "APTO 3", "RUA X, /100/APTO 3"},
        FormatRow{"ComplementStartingWithSlash", "RUA X", "100", "/FUNDOS", "RUA X, 100/FUNDOS"},
        FormatRow{"SlashBehindBlanksOfComplement", "RUA X", "100", " /FUNDOS", "RUA X, 100/FUNDOS"},
        FormatRow{"StreetEndingInComma", "RUA X,", "100", "", "RUA X, 100"},
        FormatRow{"NumberStartingWithComma", "RUA X", ",100", "", "RUA X ,100"},
        FormatRow{"StreetOnly", "RUA X", "", "", "RUA X "},
        FormatRow{"BlankNumberGetsNoComma", "RUA X", "  ", "", "RUA X   "},
        FormatRow{"NoNumberButComplement", "RUA X", "", "APTO 3", "RUA X /APTO 3"},
        FormatRow{"NumberOnly", "", "100", "", ", 100"}, FormatRow{"NothingAtAll", "", "", "", " "},
        FormatRow{"StreetAndComplementTrimmed", "  RUA X  ", "100", " APTO 3 ",
                  "RUA X, 100/APTO 3"},
        FormatRow{"NumberKeptAsGiven", "RUA X", " 100 ", "", "RUA X,  100 "}),
    [](const auto& info) { return std::string(info.param.name); });

// A row of the database as the formatting reads it; a missing field stands for Null.
FieldReader rowWith(QHash<QString, QString> fields, int* reads = nullptr) {
  return [fields, reads](const QString& field) {
    if (reads) ++*reads;
    return fields.contains(field) ? Value(fields.value(field)) : Value();
  };
}

TEST(AddressLineFromRow, ReadsTheRowOnlyWhenThePartsAreBlank) {
  MessageRecorder::current().clear();
  const QHash<QString, QString> fields = {{"Endereco_Logradouro", "AV. BRASIL"},
                                          {"Endereco_Numero", "500"}};
  EXPECT_EQ(formatAddress(" ", "", "  ", rowWith(fields)), "AV. BRASIL, 500");
  int reads = 0;
  EXPECT_EQ(formatAddress("RUA X", "", "", rowWith(fields, &reads)), "RUA X ");
  EXPECT_EQ(reads, 0);
  EXPECT_TRUE(MessageRecorder::current().messages().isEmpty());
}

TEST(AddressLineFromRow, AFailingRowIsReportedAndGivesAnEmptyLine) {
  MessageRecorder::current().clear();
  test::TempBase base;
  const FieldReader missingColumn = [](const QString&) -> Value {
    raiseFailure(3265, "Item não encontrado nesta coleção.");
  };
  EXPECT_EQ(formatAddress("", "", "", missingColumn), "");
  EXPECT_EQ(MessageRecorder::current().texts(),
            QStringList{"Ocorreu o erro 3265 - Item não encontrado nesta coleção.!\r\n"
                        "(Rotinas_Danfe.Func_Get_Endereco_Formatado)"});
}

}  // namespace
}  // namespace danfe
