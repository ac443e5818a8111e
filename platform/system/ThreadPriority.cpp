#include "platform/system/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace vorlix::platform {

namespace {

// Low in the real-time range: above every ordinary thread, below the system's own.
constexpr int kRealTimePriority = 10;
constexpr int kBestNice = -20;

// The nice value of the thread before its first raise; the value to go back to.
thread_local std::optional<int> normalNice;

int ThreadNice() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  return errno == 0 ? nice : 0;
}

void SetThreadNice(int nice) { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice); }

bool EnterRealTime() {
  int priority = kRealTimePriority;
  rlimit limit{};
  // Without the capability, the real-time limit caps the priority.
  if (geteuid() != 0 && getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    priority = std::min<int>(priority, static_cast<int>(limit.rlim_cur));
  }
  if (priority <= 0) return false;
  const sched_param param{priority};
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// RLIMIT_NICE allows nice values down to 20 - limit; CAP_SYS_NICE any.
void TakeBestNice() {
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBestNice) == 0) return;
  rlimit limit{};
  if (getrlimit(RLIMIT_NICE, &limit) != 0) return;
  const int allowed =
      limit.rlim_cur == RLIM_INFINITY ? kBestNice : 20 - static_cast<int>(limit.rlim_cur);
  if (allowed < ThreadNice()) SetThreadNice(std::max(allowed, kBestNice));
}

}  // namespace

void SetThreadTimeCritical(bool timeCritical) {
  if (!normalNice) normalNice = ThreadNice();
  if (timeCritical) {
    if (!EnterRealTime()) TakeBestNice();
    return;
  }
  const sched_param param{0};
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
  SetThreadNice(*normalNice);
}

}  // namespace vorlix::platform
