// The platform's backend, played by a test: it counts the reads and answers
// when the test says so. Like a backend, it reports every change of Qt's
// clipboard, ours included.
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <optional>
#include <stdexcept>

#include "platform_clipboard.h"

class FakePlatformClipboard : public PlatformClipboard {
 public:
  // kept: where keepAfterExit() puts the text it was given.
  explicit FakePlatformClipboard(std::optional<QByteArray>* kept)
      : kept_(kept) {
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &PlatformClipboard::changed);
  }

  void read() override {
    ++reads;
    if (failNextRead) {
      failNextRead = false;
      throw std::runtime_error("the reader failed");
    }
  }
  void keepAfterExit(const ClipboardSnapshot& written) override {
    *kept_ = written.text;
  }
  void answer(const ClipboardSnapshot& snapshot) { emit finished(snapshot); }
  void answerText(const QByteArray& text) {
    ClipboardSnapshot snapshot;
    snapshot.text = text;
    answer(snapshot);
  }
  void answerUnanswered() {
    ClipboardSnapshot snapshot;
    snapshot.answered = false;
    answer(snapshot);
  }
  // A change that the backend has seen but the event loop not yet
  // delivered.
  void changeQueued() {
    QMetaObject::invokeMethod(
        this, [this] { emit changed(); }, Qt::QueuedConnection);
  }

  int reads = 0;
  bool failNextRead = false;

 private:
  std::optional<QByteArray>* kept_;
};
