#pragma once

#include <QString>

#include <chrono>
#include <cstdint>

class QSqlDriver;

namespace danfe {

// How long one exchange with a database server may take before the program gives up on it.
// The server cancels a statement of its own after kServerStatementTimeout; the program stops
// waiting a little later, when a server (or a proxy in front of it) has stopped answering at
// all, which no socket option notices while the peer still acknowledges what it is sent.
inline constexpr std::chrono::milliseconds kServerStatementTimeout{10'000};
inline constexpr std::chrono::milliseconds kServerSilenceLimit{12'000};

// While it lives, a call into the server connection of `driver` has until the silence limit;
// past it the connection's socket is shut down, so that the driver's wait ends as with a lost
// connection, and the connection stays unusable.  Opening the connection is such a call too:
// after the login the driver runs queries of its own.  Does nothing for a file database.
// `server` names the server in the failure (without its password).
class ServerDeadline {
 public:
  ServerDeadline(const QSqlDriver* driver, QString server);
  ~ServerDeadline();
  ServerDeadline(const ServerDeadline&) = delete;
  ServerDeadline& operator=(const ServerDeadline&) = delete;

  // Raises failure 3146, naming the server, when the limit ended the call.
  void raiseIfExpired() const;

 private:
  int64_t id_ = 0;  // 0 when nothing is watched
  QString server_;
};

}  // namespace danfe
