#include "support/silent_proxy.h"

#include <QUrl>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

namespace danfe::test {
namespace {

int connectUnix(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = path.toLocal8Bit();
  std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool forward(int from, int to) {
  char buffer[16384];
  const ssize_t got = ::read(from, buffer, sizeof buffer);
  return got > 0 && ::write(to, buffer, size_t(got)) == got;
}

}  // namespace

QString testServerSocket() {
  const QUrl uri(qEnvironmentVariable("DANFE_TEST_POSTGRES"));
  const QString folder = QUrlQuery(uri).queryItemValue(QStringLiteral("host"));
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/.s.PGSQL.5432");
}

SilentProxy::SilentProxy(const QString& serverSocket, QByteArray trigger)
    : serverSocket_(serverSocket), trigger_(std::move(trigger)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 8);
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  if (::pipe(stop_) != 0) return;
  thread_ = std::thread([this] { run(); });
}

SilentProxy::~SilentProxy() {
  if (stop_[1] >= 0 && ::write(stop_[1], "x", 1) != 1) {
  }
  if (thread_.joinable()) thread_.join();
  for (const int fd : {listener_, stop_[0], stop_[1]})
    if (fd >= 0) ::close(fd);
}

QString SilentProxy::uri(const QString& database) const {
  return QStringLiteral("postgresql://postgres@127.0.0.1:%1/%2?sslmode=disable")
      .arg(port_)
      .arg(database);
}

// Each client on a thread of its own: a run may open a second session while one is kept.
void SilentProxy::run() {
  std::vector<std::thread> clients;
  for (;;) {
    pollfd watched[] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0 || watched[1].revents) break;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    clients.emplace_back([this, client] {
      serve(client);
      ::close(client);
    });
  }
  for (std::thread& client : clients) client.join();
}

void SilentProxy::serve(int client) {
  const int server = connectUnix(serverSocket_);
  bool silent = trigger_.isEmpty();
  QByteArray seen;  // the client's last bytes, so that a trigger split over two reads counts
  for (;;) {
    // Once silent, the server is no longer listened to: what it still says is left unread.
    pollfd watched[] = {
        {client, POLLIN, 0}, {silent ? -1 : server, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(watched, 3, -1) < 0 || watched[2].revents) break;
    if (watched[0].revents) {
      char buffer[16384];
      const ssize_t got = ::read(client, buffer, sizeof buffer);
      if (got <= 0) break;
      seen = seen.right(trigger_.size()) + QByteArray(buffer, got);
      if (!silent && seen.contains(trigger_)) silent = true;
      if (!silent && ::write(server, buffer, size_t(got)) != got) break;
    }
    if (watched[1].revents && !forward(server, client)) break;
  }
  if (server >= 0) ::close(server);
}

}  // namespace danfe::test
