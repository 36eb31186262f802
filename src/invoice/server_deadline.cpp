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
#include <thread>
#include <utility>

namespace danfe {
namespace {

using Clock = std::chrono::steady_clock;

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

  int64_t watch(int socket) {
    std::lock_guard lock(mutex_);
    const int64_t id = ++lastId_;
    calls_[id] = Call{socket, Clock::now() + kServerSilenceLimit, false};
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
        if (call.deadline <= Clock::now()) {
          ::shutdown(call.socket, SHUT_RDWR);
          call.expired = true;
        } else {
          next = std::min(next, call.deadline);
        }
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

// The socket of a server connection, -1 for any other.
int serverSocket(const QSqlDriver* driver) {
  if (driver == nullptr || !driver->isOpen()) return -1;
  const QVariant handle = driver->handle();
  // The driver's handle is named by the structure behind libpq's typedef.
  if (!handle.isValid() ||
      (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
    return -1;
  const PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
  const SocketOfConnection socketOf = socketOfConnection();
  return connection && socketOf ? socketOf(connection) : -1;
}

}  // namespace

ServerDeadline::ServerDeadline(const QSqlDriver* driver, QString server)
    : server_(std::move(server)) {
  const int socket = serverSocket(driver);
  if (socket >= 0) id_ = Watchdog::instance().watch(socket);
}

ServerDeadline::~ServerDeadline() {
  if (id_) Watchdog::instance().release(id_);
}

void ServerDeadline::raiseIfExpired() const {
  if (id_ == 0 || !Watchdog::instance().expired(id_)) return;
  countServerLoss();
  raiseFailure(
      errnum::kDbGeneric,
      QStringLiteral("O servidor de banco de dados %1 não respondeu em %2 segundos; a "
                     "conexão foi encerrada")
          .arg(server_)
          .arg(std::chrono::duration_cast<std::chrono::seconds>(kServerSilenceLimit).count()));
}

}  // namespace danfe
