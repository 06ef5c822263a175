// Counts every heap allocation of a benchmark program, so a bench can report
// how many a frame makes. Replaces the global operator new and delete:
// include it in exactly one file of a program (each bench is one file).
//
// Finding them: a bench may wrap the parts it measures in trace_begin() and
// trace_end(); with HOLDOUT_BENCH_ALLOC_TRACE=1 in the environment each
// allocation in between has its call stack counted in a fixed table (the
// tracer allocates nothing itself), and trace_report() prints the stacks to
// stderr, most frequent first, as binary(+offset) lines for addr2line -f -C.
// Only the first report of a run prints; pick the case with
// --benchmark_filter.
#pragma once

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bench_support {
inline std::atomic<long> g_allocations{0};

struct Trace_Stack {
  void* frames[20];
  int depth = 0;
  long count = 0;
};
inline constexpr int kTrace_Stacks = 256;
inline Trace_Stack g_trace_stacks[kTrace_Stacks];
inline std::atomic<bool> g_tracing{false};
inline std::atomic_flag g_trace_lock = ATOMIC_FLAG_INIT;
inline std::atomic<bool> g_traced_once{false};
inline thread_local bool t_in_trace = false;

inline void trace_allocation() {
  if (t_in_trace) return;
  t_in_trace = true;
  void* frames[20];
  const int depth = backtrace(frames, 20);
  while (g_trace_lock.test_and_set(std::memory_order_acquire)) {
  }
  for (Trace_Stack& s : g_trace_stacks) {
    if (s.depth == 0) {
      std::memcpy(s.frames, frames, sizeof(void*) * static_cast<size_t>(depth));
      s.depth = depth;
    }
    if (s.depth == depth && std::memcmp(s.frames, frames, sizeof(void*) * static_cast<size_t>(depth)) == 0) {
      ++s.count;
      break;
    }
  }
  g_trace_lock.clear(std::memory_order_release);
  t_in_trace = false;
}

// Counts the allocations from here to trace_end() (again after each pause).
inline void trace_begin() {
  if (g_traced_once.load()) return;
  const char* on = std::getenv("HOLDOUT_BENCH_ALLOC_TRACE");
  if (!on || on[0] != '1') return;
  void* warm[2];
  backtrace(warm, 2);  // its first call loads the unwinder, which allocates
  g_tracing = true;
}

inline void trace_end() { g_tracing = false; }

// Prints the stacks counted so far, once a run.
inline void trace_report() {
  g_tracing = false;
  if (g_traced_once.exchange(true)) return;
  int order[kTrace_Stacks];
  int n = 0;
  for (int i = 0; i < kTrace_Stacks && g_trace_stacks[i].depth; ++i) order[n++] = i;
  for (int i = 1; i < n; ++i) {
    for (int j = i; j > 0 && g_trace_stacks[order[j]].count > g_trace_stacks[order[j - 1]].count; --j) {
      const int t = order[j];
      order[j] = order[j - 1];
      order[j - 1] = t;
    }
  }
  for (int i = 0; i < n; ++i) {
    Trace_Stack& s = g_trace_stacks[order[i]];
    std::fprintf(stderr, "--- %ld allocations from:\n", s.count);
    std::fflush(stderr);
    backtrace_symbols_fd(s.frames, s.depth, STDERR_FILENO);
    s = Trace_Stack{};
  }
}
}  // namespace bench_support

void* operator new(std::size_t n) {
  bench_support::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (bench_support::g_tracing.load(std::memory_order_relaxed)) bench_support::trace_allocation();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// GCC cannot see that the operator new above is malloc's, and warns of a
// mismatch where there is none.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
