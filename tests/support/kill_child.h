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

// `work` runs in a forked child with a `ready` to call once it got going; it
// should not return while the parent needs it (it ends the child with
// ::_exit(code) on a failure, a return ends it with 0). The child is always
// killed and reaped, at the latest when this goes out of scope.
class Child {
 public:
  using Work = std::function<void(const std::function<void()>& ready)>;

  Child(const Work& work, std::chrono::milliseconds ready_timeout = std::chrono::seconds(20)) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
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
    if (pid_ > 0) {
      // However loaded the machine is, what follows comes after the child got going.
      pollfd p{ready[0], POLLIN, 0};
      char c = 0;
      result_.got_going = ::poll(&p, 1, static_cast<int>(ready_timeout.count())) == 1 && ::read(ready[0], &c, 1) == 1;
    }
    ::close(ready[0]);
  }
  ~Child() { kill(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool got_going() const { return result_.got_going; }

  // SIGKILLs and reaps the child (once; later calls answer the same).
  KilledChild kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &result_.status, 0);
      result_.killed = WIFSIGNALED(result_.status) && WTERMSIG(result_.status) == SIGKILL;
      pid_ = -1;
    }
    return result_;
  }

 private:
  pid_t pid_ = -1;
  KilledChild result_;
};

// Kills the child `after_ready` after it got going.
inline KilledChild Kill_After(const Child::Work& work, std::chrono::microseconds after_ready,
                              std::chrono::milliseconds ready_timeout = std::chrono::seconds(20)) {
  Child child(work, ready_timeout);
  if (child.got_going()) std::this_thread::sleep_for(after_ready);
  return child.kill();
}

}  // namespace test_support
