// Killing a saving game at a random moment: a forked child does the work
// and says once that it got going (after its first save, say); the parent
// waits for that word, lets the child go on for a while and SIGKILLs it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

struct KilledChild {
  bool got_going = false;  // the child said so within the time-out
  bool killed = false;     // it died of the SIGKILL, not by itself
  int status = 0;          // as waitpid gave it
};

// `work` runs in the child with a `ready` to call once it got going; it
// should never return (it ends the child with ::_exit(code) on a failure, a
// return ends it with 0). The child is always reaped, even when it never got
// going, so no run leaves one behind.
inline KilledChild Kill_After(const std::function<void(const std::function<void()>& ready)>& work,
                              std::chrono::microseconds after_ready,
                              std::chrono::milliseconds ready_timeout = std::chrono::seconds(20)) {
  KilledChild r;
  int ready[2];
  if (::pipe(ready) != 0) return r;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return r;
  }
  if (child == 0) {
    ::close(ready[0]);
    bool said = false;
    work([&] {
      if (said) return;
      said = true;
      if (::write(ready[1], "1", 1) != 1) ::_exit(6);
    });
    ::_exit(0);
  }
  ::close(ready[1]);
  // However loaded the machine is, the kill falls after the child got going.
  pollfd p{ready[0], POLLIN, 0};
  char c = 0;
  r.got_going = ::poll(&p, 1, static_cast<int>(ready_timeout.count())) == 1 && ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  if (r.got_going) std::this_thread::sleep_for(after_ready);
  ::kill(child, SIGKILL);
  ::waitpid(child, &r.status, 0);
  r.killed = WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL;
  return r;
}

}  // namespace test_support
