// The first instance's local socket, on which a later start hands over its
// request: one line, answered "ok" once handled. A few connections are
// served at a time, each for a moment only, so that idle ones cost nothing
// lasting; running out of descriptors pauses the listening, never ends it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;

class RequestListener : public QObject {
  Q_OBJECT

 public:
  // Connections served at once; later ones wait in the socket's queue.
  static constexpr int kConnectionLimit = 4;
  // A later start sends its line as soon as it is connected.
  static constexpr int kConnectionDeadlineMs = 1000;
  static constexpr int kRequestLimit = 64;
  static constexpr char kAnswer[] = "ok\n";

  explicit RequestListener(QObject* parent = nullptr);
  // Removes the socket.
  ~RequestListener() override;

  // Listens on a new socket at path, in place of any there, that only this
  // user can use; false, with the reason in why, when it cannot.
  bool Listen(const QString& path, QString* why);

 signals:
  // A later start's request; answered once the handlers have run.
  void requested(const QByteArray& request);

 private:
  void Accept();
  void Serve(int fd);
  void Served();

  QString path_;
  int fd_ = -1;
  QSocketNotifier* incoming_ = nullptr;
  // After a failed accept, such as for want of descriptors.
  QTimer resume_;
  bool failing_ = false;
  int serving_ = 0;
};
