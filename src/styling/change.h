#pragma once

#include <QString>
#include <QWidget>

namespace danfe {

// The marker control: setting its caption tells the form styling that the form's values were
// saved, so the edited fields turn white again.  It raises its event on every assignment,
// even of the same text.  Always 240 x 240 twips, light grey; not meant for the operator.
class Change : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString caption READ caption WRITE setCaption)

 public:
  static constexpr int kSizeTwips = 240;

  explicit Change(QWidget* parent = nullptr);

  QString caption() const { return caption_; }
  void setCaption(const QString& caption);

 signals:
  void changeRaised();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace danfe
