#pragma once

// What a benchmark's child process costs, as the kernel counts it per child (wait4).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace danfe::bench {

// What one finished child process cost, as the kernel counted it.
struct ChildCost {
  double cpuSeconds = 0;
  double peakMegabytes = 0;
  int status = -1;
};

// Runs `program` to its end with `input` on standard input and its output thrown away.
inline ChildCost runChild(const QString& program, const QStringList& arguments,
                          const QString& input) {
  std::vector<QByteArray> words{QFile::encodeName(program)};
  for (const QString& argument : arguments) words.push_back(QFile::encodeName(argument));
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, QFile::encodeName(input).constData(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  ChildCost cost;
  rusage usage{};
  if (spawned != 0 || ::wait4(pid, &cost.status, 0, &usage) != pid) return cost;
  cost.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  cost.peakMegabytes = usage.ru_maxrss / 1024.0;
  cost.status = WIFEXITED(cost.status) ? WEXITSTATUS(cost.status) : -1;
  return cost;
}

}  // namespace danfe::bench
