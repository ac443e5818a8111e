#pragma once

namespace vorlix::platform {

// The calling thread's priority: time-critical (true) or normal (false).
//
// Time-critical is the real-time class (SCHED_FIFO) where the process may use it (root,
// CAP_SYS_NICE or an RLIMIT_RTPRIO above 0), otherwise the best nice value the process may take
// (RLIMIT_NICE). Normal is the ordinary class at the nice value the thread had before its first
// raise. A refusal by the system is not reported: the thread runs on at what it has.
void SetThreadTimeCritical(bool timeCritical);

}  // namespace vorlix::platform
