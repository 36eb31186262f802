#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace danfe::test {

// A TCP proxy on 127.0.0.1 in front of the test server's Unix socket.  It passes bytes both
// ways until the client sends some holding `trigger` (at once when the trigger is empty); from
// then on it takes what the client sends and answers nothing, never closing: a server, or a
// firewall in front of one, that stopped answering while the network still acknowledges.
class SilentProxy {
 public:
  SilentProxy(const QString& serverSocket, QByteArray trigger);
  ~SilentProxy();
  SilentProxy(const SilentProxy&) = delete;
  SilentProxy& operator=(const SilentProxy&) = delete;

  int port() const { return port_; }
  // The test server's database `database` through the proxy.
  QString uri(const QString& database) const;

 private:
  void run();
  void serve(int client);

  QString serverSocket_;
  QByteArray trigger_;
  int listener_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

// The Unix socket of the test server (from DANFE_TEST_POSTGRES), empty without one.
QString testServerSocket();

}  // namespace danfe::test
