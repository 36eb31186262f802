#include "styling/column_combo_box.h"
#include "styling/form_styling.h"
#include "styling/numeric_edit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace danfe {
namespace {

const QColor kYellow(255, 255, 192);
const QColor kWhite(255, 255, 255);

// A small form with one control of every kind, some of them inside a group box.
class StyledForm : public ::testing::Test {
 protected:
  StyledForm() {
    auto* group = new QGroupBox(QStringLiteral("Grupo"), &form);
    text = new QLineEdit(group);
    notes = new QPlainTextEdit(&form);
    weight = new NumericEdit(&form);
    list = new ColumnComboBox(&form);
    plainList = new QComboBox(&form);
    check = new QCheckBox(QStringLiteral("Marcar"), group);
    button = new QPushButton(QStringLiteral("Ok"), &form);
    label = new QLabel(QStringLiteral("Rótulo"), &form);
    bar = new QProgressBar(&form);
    list->addEntry(QStringLiteral("A\t1"));
    list->addEntry(QStringLiteral("B\t2"));
    plainList->addItems({QStringLiteral("x"), QStringLiteral("y")});
  }

  void style(bool markEdits = true) { styling.style(formControls(&form), markEdits); }

  static QColor base(const QWidget* w) { return w->palette().color(QPalette::Base); }
  static QColor window(const QWidget* w) { return w->palette().color(w->backgroundRole()); }

  QWidget form;
  QLineEdit* text;
  QPlainTextEdit* notes;
  NumericEdit* weight;
  ColumnComboBox* list;
  QComboBox* plainList;
  QCheckBox* check;
  QPushButton* button;
  QLabel* label;
  QProgressBar* bar;
  FormStyling styling;
};

TEST_F(StyledForm, FindsTheControlsInTheFormsOrderWithoutTheirInnerParts) {
  const QList<QWidget*> controls = formControls(&form);
  EXPECT_EQ(controls.size(), 10);  // the group box and the nine controls
  EXPECT_EQ(controls.indexOf(text), 1);
  EXPECT_EQ(controls.indexOf(check), 2);
  EXPECT_EQ(controls.last(), bar);
  EXPECT_FALSE(controls.contains(notes->viewport()));
  EXPECT_FALSE(controls.contains(static_cast<QWidget*>(list->view())));
}

TEST_F(StyledForm, TellsTheKindsApartMostSpecificFirst) {
  EXPECT_EQ(controlKind(list), ControlKind::ColumnComboBox);
  EXPECT_EQ(controlKind(plainList), ControlKind::ComboBox);
  EXPECT_EQ(controlKind(weight), ControlKind::NumericEdit);
  EXPECT_EQ(controlKind(text), ControlKind::TextBox);
  EXPECT_EQ(controlKind(notes), ControlKind::TextBox);
  EXPECT_EQ(controlKind(check), ControlKind::CheckBox);
  EXPECT_EQ(controlKind(button), ControlKind::CommandButton);
  EXPECT_EQ(controlKind(bar), ControlKind::ProgressBar);
  EXPECT_EQ(controlKind(label), ControlKind::None);
}

TEST_F(StyledForm, EditsTurnFieldsYellowAndSavingTurnsThemWhite) {
  style();
  QTest::keyClicks(text, QStringLiteral("abc"));
  QTest::keyClicks(weight, QStringLiteral("12,5"));
  notes->setPlainText(QStringLiteral("linha"));
  list->setCurrentIndex(1);
  plainList->setCurrentIndex(1);
  QTest::mouseClick(check, Qt::LeftButton);
  for (QWidget* field :
       {static_cast<QWidget*>(text), static_cast<QWidget*>(notes), static_cast<QWidget*>(weight),
        static_cast<QWidget*>(list), static_cast<QWidget*>(plainList)})
    EXPECT_EQ(base(field), kYellow) << field->metaObject()->className();
  EXPECT_EQ(window(check), kYellow);
  const QColor labelBefore = window(label);

  styling.markSaved();
  for (QWidget* field :
       {static_cast<QWidget*>(text), static_cast<QWidget*>(notes), static_cast<QWidget*>(weight),
        static_cast<QWidget*>(list), static_cast<QWidget*>(plainList)})
    EXPECT_EQ(base(field), kWhite) << field->metaObject()->className();
  EXPECT_EQ(window(check), kWhite);
  EXPECT_EQ(window(label), labelBefore);
  EXPECT_EQ(base(button), QApplication::palette().color(QPalette::Base));
}

TEST_F(StyledForm, EverySaveResetsTheFields) {
  style();
  styling.markSaved();
  text->setText(QStringLiteral("editado"));
  ASSERT_EQ(base(text), kYellow);
  styling.markSaved();
  EXPECT_EQ(base(text), kWhite);
}

TEST_F(StyledForm, ButtonFaceFieldsNeverChangeButCheckBoxesAlwaysDo) {
  setFieldBackground(text, buttonFaceColour());
  setFieldBackground(check, buttonFaceColour());
  style();
  text->setText(QStringLiteral("editado"));
  check->setChecked(true);
  EXPECT_EQ(base(text), buttonFaceColour());
  EXPECT_EQ(window(check), kYellow);
  styling.markSaved();
  EXPECT_EQ(base(text), buttonFaceColour());
  EXPECT_EQ(window(check), kWhite);
}

TEST_F(StyledForm, WithoutEditableFieldsNothingIsWrappedButProgressBarsAreStyled) {
  style(false);
  text->setText(QStringLiteral("editado"));
  EXPECT_EQ(base(text), kWhite);
  EXPECT_TRUE(styling.stylings().empty());
  EXPECT_EQ(bar->palette().color(QPalette::Highlight), QColor(101, 147, 207));
}

TEST_F(StyledForm, KeepsOneWrapperPerControlAndTheFormOfThosePlacedOnIt) {
  style();
  const QList<QWidget*> controls = formControls(&form);
  ASSERT_EQ(styling.stylings().size(), size_t(controls.size()));
  EXPECT_EQ(styling.form(), &form);
  for (qsizetype i = 0; i < controls.size(); ++i) {
    const bool onTheForm = controls[i]->parentWidget() == &form;
    EXPECT_EQ(styling.stylings()[i]->form(), onTheForm ? &form : nullptr) << i;
    EXPECT_EQ(styling.stylings()[i]->kind(), controlKind(controls[i]));
  }
}

TEST_F(StyledForm, KeepsTheSelectionFrame) {
  auto* frame = new QGroupBox(&form);
  frame->setObjectName(QStringLiteral("Selecao"));
  style();
  EXPECT_EQ(styling.selectionFrame(), frame);
}

}  // namespace
}  // namespace danfe
