#include "unit1.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLoggingCategory>
#include <QShowEvent>
#include <QStringList>
#include <algorithm>
#include <string>
#include <string_view>

#include "clipboard.h"
#include "clipboard_log.h"
#include "conversion.h"
#include "lumvik_identity.h"
#include "utf8_text.h"

namespace {

Q_LOGGING_CATEGORY(lcWindow, "lumvik.window")

const QString kOnText = QStringLiteral("Pracuję...");
const QString kSwitchOnCaption = QStringLiteral("&Włącz");
const QString kSwitchOffCaption = QStringLiteral("&Wyłącz");
constexpr int kInterval = 1000;
constexpr QSize kOuterSize(632, 305);
constexpr int kHidden = -999;
constexpr int kLabelLeft = 25;

const char* const kInstructions[] = {
    "1. Będąc w dowolnym edytorze HTML (np. Notepad++) zaznacz",
    "    wybrany fragment tekstu.",
    "2. Skopiuj zaznaczony tekst (CTRL+C lub CTRL+INS).",
    "3. Poczekaj około 5 sekund.",
    "4. Wklej tekst (CTRL+V lub SHIFT+INS) w miejsce starego.",
    "5. Gotowe.",
};

// A disabled control is drawn as usual, not greyed out.
void DrawDisabledAsEnabled(QWidget* widget) {
  QPalette palette = widget->palette();
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto r = static_cast<QPalette::ColorRole>(role);
    palette.setColor(QPalette::Disabled, r, palette.color(QPalette::Active, r));
  }
  widget->setPalette(palette);
}

// The font that stands in for a missing Tahoma is often wider (DejaVu Sans
// on Debian). The instructions keep their six rows: the size steps down half
// a point at a time until the widest line and all rows fit the box.
QFont FontThatFits(QFont font, const QStringList& lines, QSizeF room) {
  constexpr qreal kSmallest = 6;
  while (font.pointSizeF() > kSmallest) {
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& line : lines)
      widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest <= room.width() &&
        metrics.lineSpacing() * lines.size() <= room.height())
      break;
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  return font;
}

// The one conversion of the window, for the plain text and for the HTML. In
// blocks, so that a big text is not held once more as a string on its way
// into the byte array.
QByteArray Converted(const QByteArray& text, const lumvik::Options& options) {
  constexpr std::size_t kBlock = 1 << 20;
  const std::string_view whole = AsUtf8(text);
  lumvik::Converter converter(options);
  QByteArray converted;
  converted.reserve(text.size() + text.size() / 8);
  std::string block;
  for (std::size_t at = 0; at < whole.size(); at += kBlock) {
    converter.Feed(whole.substr(at, kBlock), block);
    AppendUtf8(converted, block);
    block.clear();
  }
  converter.Finish(block);
  AppendUtf8(converted, block);
  return converted;
}

}  // namespace

TForm1::TForm1(std::unique_ptr<PlatformClipboard> platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      Timer1(new IntervalTimer(this)),
      clipboard_(new Clipboard(std::move(platform), this)) {
  setupUi(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  connect(Timer1, &IntervalTimer::tick, this, [this] { Timer1Timer(Timer1); });
  connect(SpeedButton1, &QToolButton::clicked, this,
          [this] { SpeedButton1Click(SpeedButton1); });
  connect(SpeedButton2, &QToolButton::clicked, this,
          [this] { SpeedButton2Click(SpeedButton2); });
  // Another program's copy is converted at once.
  connect(clipboard_, &Clipboard::changed, this, &TForm1::ConvertClipboard);
  connect(clipboard_, &Clipboard::pasted, this, &TForm1::ConvertPasted);
  FormCreate(this);
}

TForm1::~TForm1() { FormDestroy(this); }

void TForm1::FormCreate(QObject*) {
  FormResize(this);
  setWindowTitle(QStringLiteral(LUMVIK_CAPTION));
  setWindowFlag(Qt::WindowStaysOnTopHint);
}

void TForm1::FormResize(QObject*) {
  // The window manager's frame is known only once the window is shown; the
  // outer size stays 632 x 305 whatever it is.
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize inner = kOuterSize - frame;
  if (size() != inner || minimumSize() != inner || maximumSize() != inner)
    setFixedSize(inner);
  ScrollBox1->resize(320, 200);
  ScrollBox1->move(kHidden, kHidden);
  ScrollBox1->setVisible(false);
}

void TForm1::FormShow(QObject*) {
  QFont windowFont = font();
  windowFont.setPointSize(13);
  setFont(windowFont);

  SetOn(false);
  QPalette labelPalette = Label1->palette();
  labelPalette.setColor(QPalette::Window, palette().color(QPalette::Window));
  labelPalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
  Label1->setPalette(labelPalette);
  Label1->setAutoFillBackground(true);
  QFont labelFont = font();
  labelFont.setBold(true);
  labelFont.setItalic(true);
  Label1->setFont(labelFont);
  Label1->setVisible(false);
  Label1->move(kHidden, Label1->y());

  SpeedButton2->setText(QStringLiteral("&Zamknij"));

  GroupBox1->setTitle(QStringLiteral("Instrukcja obsługi"));
  GroupBox1->setEnabled(false);
  DrawDisabledAsEnabled(GroupBox1);

  QStringList lines;
  for (const char* line : kInstructions) lines << QString::fromUtf8(line);
  // The text lies within the frame and the document's margin on each side;
  // one pixel more leaves room for the cursor the layout reserves.
  const qreal margin = 2 * Memo1->document()->documentMargin() + 1;
  Memo1->setFont(FontThatFits(
      QFont(QStringLiteral("Tahoma"), 13), lines,
      QSizeF(Memo1->contentsRect().size()) - QSizeF(margin, margin)));
  QPalette memoPalette = Memo1->palette();
  memoPalette.setColor(QPalette::Text, Qt::black);
  memoPalette.setColor(QPalette::Base, Qt::white);
  Memo1->setPalette(memoPalette);
  DrawDisabledAsEnabled(Memo1);
  Memo1->setPlainText(lines.join(u'\n'));
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  Timer1->setInterval(kInterval);
  Timer1->setEnabled(true);
}

void TForm1::FormDestroy(QObject*) { Timer1->setEnabled(false); }

void TForm1::Timer1Timer(QObject*) {
  Timer1->setInterval(kInterval);
  Timer1->setEnabled(false);
  Memo2->clear();
  ConvertClipboard();
  Timer1->setEnabled(true);
}

void TForm1::ConvertClipboard() {
  try {
    if (!IsOn()) {
      Label1->move(kHidden, Label1->y());
      Label1->setVisible(false);
      return;
    }
    Label1->move(kLabelLeft, Label1->y());
    Label1->setVisible(true);

    Memo2->clear();
    clipboard_->paste();
  } catch (...) {
    // A failed tick leaves the clipboard as it was; the next tries afresh.
    qCWarning(lcWindow).noquote()
        << "cannot look at the clipboard:" << CaughtCause();
  }
}

void TForm1::ConvertPasted(const ClipboardSnapshot& pasted) {
  try {
    if (!IsOn()) {
      // Switched off while the clipboard was read: switching on again
      // converts what is there then.
      clipboard_->forgetLastLook();
      return;
    }
    Memo2->clear();
    Edit1->setText({});
    if (pasted.text) {
      Memo2->paste(*pasted.text);
      Edit1->setText(Converted(Memo2->text(), {}));
    }
    // The HTML keeps its lines, which a browser shows as spaces anyway. One
    // that is not UTF-8 cannot be converted safely and is left out.
    std::optional<QByteArray> html;
    if (pasted.html && pasted.html->isValidUtf8())
      html = Converted(*pasted.html, {.markup = true,
                                      .lineBreaks = lumvik::LineBreaks::kKeep});
    // Rewriting unchanged texts would only take the clipboard from its owner
    // and drop its other formats.
    const bool textChanged =
        !Edit1->text().isEmpty() && Edit1->text() != Memo2->text();
    const bool htmlChanged = html && *html != *pasted.html;
    if (!textChanged && !htmlChanged) return;
    clipboard_->copy(textChanged ? Edit1->text() : pasted.text, html);
    emit converted();
  } catch (...) {
    // A failed conversion leaves the clipboard as it was.
    qCWarning(lcWindow).noquote()
        << "cannot convert the clipboard, left as it was:" << CaughtCause();
  }
}

void TForm1::SpeedButton2Click(QObject*) { QCoreApplication::quit(); }

void TForm1::SpeedButton1Click(QObject*) { SetOn(!IsOn()); }

void TForm1::SetOn(bool on) {
  on_ = on;
  Label1->setText(on ? kOnText : QString());
  SpeedButton1->setText(on ? kSwitchOffCaption : kSwitchOnCaption);
  emit switched(on);
}

void TForm1::SwitchOn() {
  if (!IsOn()) SpeedButton1Click(SpeedButton1);
}

void TForm1::KeepClipboardAfterExit() { clipboard_->keepAfterExit(); }

void TForm1::ShowInFront() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}

void TForm1::WarnClipboardUnwatched() {
  // Below the instructions, where nothing else is drawn, in a size that
  // leaves room for the tallest title bars.
  auto* Label2 = new QLabel(
      QStringLiteral("Pod Waylandem Lumvik nie odczyta schowka: uruchom go "
                     "przez XWayland."),
      this);
  Label2->setObjectName(QStringLiteral("Label2"));
  QFont small = font();
  small.setPointSize(10);
  Label2->setFont(small);
  Label2->setGeometry(25, 238, 561, 24);
  Label2->setWordWrap(true);
  QPalette palette = Label2->palette();
  palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
  Label2->setPalette(palette);
  Label2->show();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize(this);
}

void TForm1::moveEvent(QMoveEvent* event) {
  // The window manager's frame, and with it the outer size, arrives with
  // the first move after the window is shown.
  QWidget::moveEvent(event);
  FormResize(this);
}

void TForm1::showEvent(QShowEvent* event) {
  // Restoring from the taskbar is no new showing.
  if (!event->spontaneous()) FormShow(this);
  QWidget::showEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // A button's accelerator letter works typed alone as well as with Alt.
  const Qt::KeyboardModifiers held =
      event->modifiers() & ~Qt::ShiftModifier & ~Qt::KeypadModifier;
  if (held == Qt::NoModifier) {
    const QKeySequence withAlt(Qt::ALT | Qt::Key(event->key()));
    for (QToolButton* button : {SpeedButton1, SpeedButton2}) {
      if (QKeySequence::mnemonic(button->text()) == withAlt) {
        button->animateClick();
        return;
      }
    }
  }
  QWidget::keyPressEvent(event);
}
