#include "invoice/server_deadline.h"

#include "diagnostics/failure.h"
#include "invoice/engine.h"

#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <libpq-fe.h>
#include <sys/socket.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace danfe {
namespace {

using Clock = std::chrono::steady_clock;

// libpq's PQsocket, looked up in the libpq that Qt's driver has loaded: linking libpq into
// the programs would load it and its dozen libraries at every start, server or not.
using SocketOfConnection = decltype(&PQsocket);
SocketOfConnection socketOfConnection() {
  static const SocketOfConnection function = [] {
    void* library = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    return library ? reinterpret_cast<SocketOfConnection>(dlsym(library, "PQsocket")) : nullptr;
  }();
  return function;
}

// The libpq connection behind a server driver's handle, whether it is open yet or not.
std::optional<const PGconn*> serverConnection(const QSqlDriver* driver) {
  if (driver == nullptr) return std::nullopt;
  const QVariant handle = driver->handle();
  // The driver's handle is named by the structure behind libpq's typedef.
  if (!handle.isValid() ||
      (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
    return std::nullopt;
  return *static_cast<PGconn* const*>(handle.constData());
}

// The socket of a server connection, -1 for any other or before the login is over.
int connectionSocket(const QSqlDriver* driver) {
  const std::optional<const PGconn*> connection = serverConnection(driver);
  const SocketOfConnection socketOf = socketOfConnection();
  return connection && *connection && socketOf ? socketOf(*connection) : -1;
}

// How soon a connection still logging in when its time ran out is looked at again.
constexpr std::chrono::milliseconds kLookAgain{100};

// One thread for the process watches every call in progress and shuts the socket of one
// whose time ran out.  The socket is shut down under the lock, while the call that owns it
// is still registered, so that a descriptor reused by another file is never touched.
class Watchdog {
 public:
  static Watchdog& instance() {
    // Never destroyed: its thread may still wait when the process ends.
    static Watchdog* watchdog = new Watchdog;
    return *watchdog;
  }

  // `socket` is -1 while the connection of `driver` is being opened: it is looked up when the
  // time has run out, by then the login is over or the driver's own timeout has ended it.
  int64_t watch(const QSqlDriver* driver, int socket) {
    std::lock_guard lock(mutex_);
    const int64_t id = ++lastId_;
    calls_[id] = Call{driver, socket, Clock::now() + kServerSilenceLimit, false};
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    wake_.notify_one();
    return id;
  }

  bool expired(int64_t id) {
    std::lock_guard lock(mutex_);
    const auto found = calls_.find(id);
    return found != calls_.end() && found->second.expired;
  }

  void release(int64_t id) {
    std::lock_guard lock(mutex_);
    calls_.erase(id);
  }

 private:
  struct Call {
    const QSqlDriver* driver;
    int socket;
    Clock::time_point deadline;
    bool expired;
  };

  Watchdog() = default;

  [[noreturn]] void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      Clock::time_point next = Clock::time_point::max();
      for (auto& [id, call] : calls_) {
        if (call.expired) continue;
        if (call.deadline <= Clock::now() && call.socket < 0)
          call.socket = connectionSocket(call.driver);
        if (call.deadline <= Clock::now() && call.socket >= 0) {
          ::shutdown(call.socket, SHUT_RDWR);
          call.expired = true;
          continue;
        }
        // A connection still logging in has no socket yet: its own timeout ends the login.
        if (call.deadline <= Clock::now()) call.deadline = Clock::now() + kLookAgain;
        next = std::min(next, call.deadline);
      }
      if (next == Clock::time_point::max()) {
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, next);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::map<int64_t, Call> calls_;
  int64_t lastId_ = 0;
  std::thread thread_;
};

}  // namespace

// A connection being opened is watched too: the driver runs queries of its own after the login.
ServerDeadline::ServerDeadline(const QSqlDriver* driver, QString server)
    : server_(std::move(server)) {
  if (!serverConnection(driver)) return;
  const int socket = connectionSocket(driver);
  if (!driver->isOpen() || socket >= 0) id_ = Watchdog::instance().watch(driver, socket);
}

ServerDeadline::~ServerDeadline() {
  if (id_) Watchdog::instance().release(id_);
}

void ServerDeadline::raiseIfExpired() const {
  if (id_ == 0 || !Watchdog::instance().expired(id_)) return;
  throw Failure::serverLostFailure(
      QStringLiteral("O servidor de banco de dados %1 não respondeu em %2 segundos; a "
                     "conexão foi encerrada")
          .arg(server_)
          .arg(std::chrono::duration_cast<std::chrono::seconds>(kServerSilenceLimit).count()));
}

}  // namespace danfe
