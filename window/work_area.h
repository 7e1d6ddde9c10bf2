// The two boxes of the hidden work area. They are never shown, so they keep
// their texts as the bytes that came and lay nothing out.
#pragma once

#include <QByteArray>
#include <QWidget>

// Takes in the clipboard's text.
class WorkAreaMemo : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  void clear() { text_.clear(); }
  void paste(const QByteArray& text) { text_ = text; }
  const QByteArray& text() const { return text_; }

 private:
  QByteArray text_;
};

// Holds the converted text on its way to the clipboard.
class WorkAreaEdit : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  void setText(QByteArray text) { text_ = std::move(text); }
  const QByteArray& text() const { return text_; }

 private:
  QByteArray text_;
};
