#include "styling/form_metrics.h"
#include "support/modal_answer.h"
#include "support/modal_guard.h"
#include "windows/printer_dialog.h"
#include "windows/printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace danfe {
namespace {

using test::ModalAnswer;

struct Row {
  QString name;
  int iconId;
  bool selected;
  friend bool operator==(const Row&, const Row&) = default;
  friend void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name.toStdString() << '/' << row.iconId << (row.selected ? "*" : "");
  }
};

}  // namespace

void PrintTo(const PrinterChoice& choice, std::ostream* out) {
  *out << choice.printer.toStdString() << '/' << int(choice.orientation);
}

namespace {

PrinterDialog& asPrinterDialog(QDialog& window) { return dynamic_cast<PrinterDialog&>(window); }

std::vector<Row> rowsOf(const PrinterDialog& dialog) {
  std::vector<Row> rows;
  for (int i = 0; i < dialog.listView()->count(); ++i) {
    const QListWidgetItem* item = dialog.listView()->item(i);
    rows.push_back(
        {item->text(), item->data(PrinterDialog::kIconIdRole).toInt(), item->isSelected()});
  }
  return rows;
}

void selectRow(PrinterDialog& dialog, const QString& name) {
  const auto found = dialog.listView()->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  dialog.listView()->setCurrentItem(found[0]);
}

class PrinterDialogRun : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSource_ = setPrinterListSource([this] { return printers_; });
  }
  void TearDown() override { setPrinterListSource(previousSource_); }

  QStringList printers_{"Laser Fiscal", "PDF", "Matricial"};

 private:
  PrinterListSource previousSource_;
};

// A DANFE is a portrait form: the first print of a run offers portrait.
TEST_F(PrinterDialogRun, FirstPrintOffersPortraitAndConfirmingGivesPortrait) {
  ModalAnswer answer([](QDialog& window) {
    PrinterDialog& dialog = asPrinterDialog(window);
    EXPECT_EQ(dialog.tag(), "CANCELADO");
    EXPECT_TRUE(dialog.orientationFrame()->isEnabled());
    EXPECT_TRUE(dialog.orientationButton(Orientation::Portrait)->isChecked());
    EXPECT_FALSE(dialog.orientationButton(Orientation::Landscape)->isChecked());
    EXPECT_EQ(rowsOf(dialog),
              (std::vector<Row>{
                  {"Laser Fiscal", 74, false}, {"PDF", 88, true}, {"Matricial", 74, false}}));
    dialog.printButton()->click();
  });
  EXPECT_EQ(choosePrinter({"PDF", Orientation::Portrait}),
            (PrinterChoice{"PDF", Orientation::Portrait}));
  EXPECT_EQ(answer.shown(), 1);
}

TEST_F(PrinterDialogRun, SecondPrintOffersTheEarlierChoiceAndMarksTheChosenPrinter) {
  std::optional<PrinterChoice> chosen;
  {
    ModalAnswer answer([](QDialog& window) {
      PrinterDialog& dialog = asPrinterDialog(window);
      selectRow(dialog, "Matricial");
      dialog.orientationButton(Orientation::Landscape)->setChecked(true);
      dialog.printButton()->click();
    });
    chosen = choosePrinter({"PDF", Orientation::Portrait});
  }
  ASSERT_EQ(chosen, (PrinterChoice{"Matricial", Orientation::Landscape}));

  ModalAnswer answer([](QDialog& window) {
    PrinterDialog& dialog = asPrinterDialog(window);
    EXPECT_FALSE(dialog.orientationButton(Orientation::Portrait)->isChecked());
    EXPECT_TRUE(dialog.orientationButton(Orientation::Landscape)->isChecked());
    EXPECT_EQ(rowsOf(dialog),
              (std::vector<Row>{
                  {"Laser Fiscal", 74, false}, {"PDF", 74, false}, {"Matricial", 88, true}}));
    dialog.orientationButton(Orientation::Portrait)->setChecked(true);
    dialog.printButton()->click();
  });
  EXPECT_EQ(choosePrinter(*chosen), (PrinterChoice{"Matricial", Orientation::Portrait}));
}

// Every way out other than confirming answers no choice: the run keeps its printer and
// orientation.
TEST_F(PrinterDialogRun, CancelCloseBoxAndEscapeKeepThePreviousChoice) {
  const std::vector<std::pair<const char*, std::function<void(PrinterDialog&)>>> ways{
      {"Cancelar", [](PrinterDialog& dialog) { dialog.cancelButton()->click(); }},
      {"close box", [](PrinterDialog& dialog) { dialog.close(); }},
      {"Esc",
       [](PrinterDialog& dialog) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(&dialog, &escape);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.first);
    const auto& leave = way.second;
    bool hidden = false;
    ModalAnswer answer([&](QDialog& window) {
      PrinterDialog& dialog = asPrinterDialog(window);
      selectRow(dialog, "Matricial");
      dialog.orientationButton(Orientation::Landscape)->setChecked(true);
      leave(dialog);
      hidden = !dialog.isVisible();
    });
    EXPECT_EQ(choosePrinter({"Laser Fiscal", Orientation::Portrait}), std::nullopt);
    EXPECT_TRUE(hidden) << "the dialog must be hidden";
  }
}

// Confirming with no row to take (no printer installed, or the current printer is not among
// the installed ones and the operator chose none) is a cancel and must not fail.
TEST_F(PrinterDialogRun, ConfirmingWithoutARowActsAsCancel) {
  const std::vector<QStringList> machines{{}, {"Laser Fiscal", "Matricial"}};
  for (const QStringList& machine : machines) {
    SCOPED_TRACE(machine.join(',').toStdString());
    printers_ = machine;
    ModalAnswer answer([&](QDialog& window) {
      PrinterDialog& dialog = asPrinterDialog(window);
      EXPECT_EQ(dialog.listView()->count(), machine.size());
      EXPECT_EQ(dialog.listView()->selectedItems().size(), 0);
      dialog.printButton()->click();
    });
    EXPECT_EQ(choosePrinter({"PDF", Orientation::Portrait}), std::nullopt);
  }
}

TEST_F(PrinterDialogRun, APrinterRemovedWhileTheDialogIsOpenKeepsTheCurrentPrinter) {
  ModalAnswer answer([this](QDialog& window) {
    PrinterDialog& dialog = asPrinterDialog(window);
    selectRow(dialog, "Matricial");
    printers_.removeAll("Matricial");
    dialog.printButton()->click();
  });
  EXPECT_EQ(choosePrinter({"PDF", Orientation::Portrait}),
            (PrinterChoice{"PDF", Orientation::Portrait}));
}

// Without a test's answer the dialog waits in its own modal loop until the operator leaves it.
TEST_F(PrinterDialogRun, WaitsModallyUntilConfirmed) {
  test::RealModalWait realWait;
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<PrinterDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->printButton()->click();
  });
  EXPECT_EQ(choosePrinter({"PDF", Orientation::Portrait}),
            (PrinterChoice{"PDF", Orientation::Portrait}));
}

TEST_F(PrinterDialogRun, HiddenOrientationIsDisabledAndNotTicked) {
  PrinterDialog dialog(true, Orientation::Landscape);
  EXPECT_FALSE(dialog.orientationFrame()->isEnabled());
  EXPECT_FALSE(dialog.orientationButton(Orientation::Portrait)->isEnabled());
  EXPECT_FALSE(dialog.orientationButton(Orientation::Landscape)->isEnabled());
  EXPECT_FALSE(dialog.orientationButton(Orientation::Portrait)->isChecked());
}

// Every caption is whole at this platform's fonts: no button is narrower than its text.
TEST_F(PrinterDialogRun, EveryButtonIsAsWideAsItsCaption) {
  PrinterDialog dialog(false);
  const auto buttons = dialog.findChildren<QAbstractButton*>();
  ASSERT_GE(buttons.size(), 4);
  for (const QAbstractButton* button : buttons) {
    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
  }
}

TEST_F(PrinterDialogRun, CaptionsAndSizes) {
  PrinterDialog dialog(false);
  EXPECT_EQ(dialog.windowTitle(), "Imprimir");
  EXPECT_EQ(dialog.size(), QSize(twipsToPixels(8115, &dialog), twipsToPixels(4020, &dialog)));
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  const auto* tabs = dialog.findChild<QTabWidget*>("SSTab1");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->count(), 1);
  EXPECT_EQ(tabs->tabText(0), "Geral");
  EXPECT_EQ(dialog.findChild<QGroupBox*>("fraImpressoras")->title(), "Selecionar Impressora");
  EXPECT_EQ(dialog.orientationFrame()->title(), "Orientação");
  EXPECT_EQ(dialog.orientationButton(Orientation::Portrait)->text(), "Retrato");
  EXPECT_EQ(dialog.orientationButton(Orientation::Landscape)->text(), "Paisagem");
  EXPECT_EQ(dialog.printButton()->text(), "Im&primir");
  EXPECT_EQ(dialog.cancelButton()->text(), "&Cancelar");
  EXPECT_EQ(dialog.printButton()->geometry(),
            QRect(twipsToPixels(5100, &dialog), twipsToPixels(3600, &dialog),
                  twipsToPixels(1410, &dialog), twipsToPixels(315, &dialog)));
}

}  // namespace
}  // namespace danfe
