// Termination signals become quit requests. The main loop only sees a flag,
// so a script stuck in a loop would keep the player alive for ever: the first
// signal therefore also starts a short deadline, and a second signal or the
// deadline ends the process at once. Everything the handlers do is
// async-signal-safe: lock-free atomics, write(2), alarm(2), tcsetattr(3)
// (the terminal console's raw mode) and _exit(2).
#include <atomic>
#include <csignal>
#include <iterator>

#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/terminalConsole.h"

namespace
{
constexpr unsigned kQuitDeadlineSeconds = 2;
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "signal handlers need lock-free flags");

// The first quit signal's number, kept for the deadline's exit status.
std::atomic<int> gReceived{0};
// Set by a quit signal, cleared when the main loop takes the request.
std::atomic<bool> gPending{false};

bool gInstalled = false;
struct sigaction gPrevious[std::size(kQuitSignals) + 1]; // the quit signals, then SIGALRM

template <size_t N>
[[noreturn]] void endNow(const char (&why)[N], int signalNumber)
{
   // Nothing useful can be done when standard error is gone.
   [[maybe_unused]] ssize_t written = write(STDERR_FILENO, why, N - 1);
   TerminalConsole::restoreTerminalFromSignal();
   _exit(128 + signalNumber);
}

void onQuitSignal(int signalNumber)
{
   int earlier = 0;
   if (!gReceived.compare_exchange_strong(earlier, signalNumber))
      endNow("Second termination signal: ending at once.\n", signalNumber);
   gPending.store(true);
   alarm(kQuitDeadlineSeconds);
}

void onQuitDeadline(int)
{
   int signalNumber = gReceived.load();
   if (signalNumber == 0)
      return; // an alarm that is not ours
   endNow("The game did not quit in time after a termination signal: ending at once.\n", signalNumber);
}

void install(int signalNumber, void (*handler)(int), struct sigaction& previous)
{
   struct sigaction action = {};
   action.sa_handler = handler;
   // One handler at a time, so the first and the second signal never overlap.
   sigemptyset(&action.sa_mask);
   for (int quitSignal : kQuitSignals)
      sigaddset(&action.sa_mask, quitSignal);
   sigaddset(&action.sa_mask, SIGALRM);
   action.sa_flags = SA_RESTART;
   if (sigaction(signalNumber, nullptr, &previous) != 0)
      return;
   // A signal ignored by whoever started us (nohup, a background job) stays ignored.
   if (previous.sa_handler == SIG_IGN && signalNumber != SIGALRM)
      return;
   sigaction(signalNumber, &action, nullptr);
}
} // namespace

namespace Platform
{
void installQuitSignals()
{
   if (gInstalled)
      return;
   gReceived.store(0);
   gPending.store(false);
   size_t i = 0;
   for (int quitSignal : kQuitSignals)
      install(quitSignal, onQuitSignal, gPrevious[i++]);
   install(SIGALRM, onQuitDeadline, gPrevious[i]);
   gInstalled = true;
}

void removeQuitSignals()
{
   if (!gInstalled)
      return;
   alarm(0);
   size_t i = 0;
   for (int quitSignal : kQuitSignals)
      sigaction(quitSignal, &gPrevious[i++], nullptr);
   sigaction(SIGALRM, &gPrevious[i], nullptr);
   gInstalled = false;
}

bool takeQuitSignal()
{
   return gPending.exchange(false);
}
} // namespace Platform
