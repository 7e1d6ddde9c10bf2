// One Lumvik per user and display. The first start holds a lock file and
// listens on a local socket beside it, both in the user's runtime directory;
// a later start hands its request to the first and ends. A lock left by a
// program that died is taken over, and its socket replaced.
#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include "display_session.h"

class QLocalServer;

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Start {
    First,       // no other instance: this one now listens for later ones
    HandedOver,  // a running instance took the request
    NoAnswer,    // an instance holds the lock but does not answer
  };

  // name: the same for every start on one display, a valid file name.
  explicit SingleInstance(const QString& name, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Either becomes the first instance or hands request (one line) over.
  Start Begin(const QByteArray& request);

 signals:
  // A later start's request; answered once the handlers have run.
  void requested(const QByteArray& request);

 private:
  void Listen();
  void Answer();
  bool HandOver(const QByteArray& request);

  QString path_;
  QLockFile lock_;
  QLocalServer* server_ = nullptr;
};

// The name of the one instance of a session: its platform and its display.
QString InstanceName(const DisplaySession& session);
