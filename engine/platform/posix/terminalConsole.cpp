/*
 * Runs the game's text console on the controlling terminal. A single TerminalConsole, made by
 * create and reached through get, switches standard input to unbuffered input without echo and
 * listens to the engine's log output. Each log line is printed above the line being typed, then
 * the prompt and the typed text are drawn again. process is called repeatedly: it reads whatever
 * bytes are ready, and handleInput turns them into echo text and finished lines, which are
 * submitted as console-line events. The saved terminal settings are put back on disable, at exit,
 * or from a signal handler through restoreTerminalFromSignal.
 */
#include "platform/posix/terminalConsole.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "console/consoleLog.h"
#include "platform/event.h"
#include "platform/eventSink.h"
#include "platform/platform.h"

namespace
{
// Cap on the characters copied from one log line into printLine's output.
constexpr size_t OutputBufferSize = 4096;

std::unique_ptr<TerminalConsole> gConsole;

// The terminal's settings before raw input, put back however the process
// ends (shutdown, exit after a fatal assertion).
// The flag is atomic because a termination signal's handler restores too.
struct termios gSavedTerminal;
std::atomic<bool> gTerminalSaved{false};

void restoreSavedTerminal()
{
   // exchange makes the restore happen at most once, however many of destroy, the exit hook and a
   // signal handler run.
   if (gTerminalSaved.exchange(false))
      tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTerminal);
}

// Reading the terminal from a background job would stop the process.
bool ownsTerminal()
{
   // In a background job, tcgetpgrp names a different process group than ours.
   return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

std::string printable(std::string_view text)
{
   std::string out;
   for (char c : text)
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
         out += c;
   return out;
}
} // namespace

void TerminalConsole::create()
{
   // Repeated calls keep the existing console.
   if (!gConsole)
      gConsole.reset(new TerminalConsole());
}

void TerminalConsole::destroy()
{
   gConsole.reset();
}

void TerminalConsole::restoreTerminalFromSignal()
{
   restoreSavedTerminal();
}

TerminalConsole* TerminalConsole::get()
{
   return gConsole.get();
}

TerminalConsole::~TerminalConsole()
{
   enable(false);
}

void TerminalConsole::enable(bool enabled)
{
   if (enabled == mEnabled)
      return;
   if (!enabled)
   {
      // The listener is removed first, so no log line is drawn after raw mode ends.
      Con::removeOutputListener(&TerminalConsole::printListener);
      restoreTerminal();
      mEnabled = false;
      return;
   }
   // When the process is not in the terminal's foreground, the console stays disabled and a later
   // call can try again.
   if (!ownsTerminal())
      return;

   if (tcgetattr(STDIN_FILENO, &gSavedTerminal) == 0)
   {
      static bool exitHookInstalled = false;
      if (!exitHookInstalled)
      {
         // Registered only once per process, since enable can run many times.
         std::atexit(restoreSavedTerminal);
         exitHookInstalled = true;
      }
      gTerminalSaved = true;
      struct termios raw = gSavedTerminal;
      // Characters arrive one by one without echo; signals keep working.
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      // VMIN 0 and VTIME 0 make read return at once with whatever is buffered, possibly nothing.
      raw.c_cc[VMIN] = 0;
      raw.c_cc[VTIME] = 0;
      // If tcgetattr or tcsetattr fails, the console is still enabled for output, but process
      // reads nothing while mRawMode is false.
      mRawMode = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
   }
   mEnabled = true;
   // Erase-line escapes are used only when standard output is a terminal.
   mClearLine = isatty(STDOUT_FILENO);
   Con::addOutputListener(&TerminalConsole::printListener);

   std::string title = printable(Platform::textConsoleTitle());
   if (!title.empty() && mClearLine)
      write("\033]0;" + title + "\007");
   write(Platform::textConsolePrompt());
}

void TerminalConsole::restoreTerminal()
{
   if (mRawMode)
      restoreSavedTerminal();
   mRawMode = false;
}

void TerminalConsole::write(std::string_view text) const
{
   while (!text.empty())
   {
      ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
      // Gives up on an error or a zero-length write, and the rest of the text is lost.
      if (n <= 0)
         return;
      text.remove_prefix(static_cast<size_t>(n));
   }
}

void TerminalConsole::printListener(int, const char* text)
{
   if (gConsole && gConsole->mEnabled)
      gConsole->printLine(text);
}

void TerminalConsole::printLine(const char* text)
{
   // Print above the line being typed, then show the prompt and the typed
   // text again so log output never breaks the input line.
   std::string out = mClearLine ? "\r\033[K" : "\r";
   size_t room = OutputBufferSize;
   for (const char* p = text; *p && room > 0; p++, room--)
      out += *p == '\t' ? '^' : *p;
   out += '\n';
   out += Platform::textConsolePrompt();
   out.append(mInput.data(), mInputLength);
   write(out);
}

void TerminalConsole::process()
{
   if (!mEnabled || !mRawMode || !ownsTerminal())
      return;
   // The terminal may have been put back into line mode (job control), where
   // a read would block: read only what is ready.
   struct pollfd ready = {STDIN_FILENO, POLLIN, 0};
   if (poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN))
      return;
   char bytes[256];
   // At most 256 bytes per call; the rest stays for the next process call.
   ssize_t n = ::read(STDIN_FILENO, bytes, sizeof(bytes));
   if (n <= 0)
      return;
   Typed typed = handleInput(std::string_view(bytes, static_cast<size_t>(n)));
   if (!typed.echo.empty())
      write(typed.echo);
   for (std::string& line : typed.lines)
      Platform::submitEvent(Event(ConsoleLineRecord{std::move(line)}));
}

TerminalConsole::Typed TerminalConsole::handleInput(std::string_view bytes)
{
   Typed typed;
   std::string& echo = typed.echo;
   for (char c : bytes)
   {
      bool wasReturn = mLastWasReturn;
      mLastWasReturn = false;
      if (mEscape == Escape::Started)
      {
         // Only ESC [ and ESC O start a sequence; any other byte after ESC is dropped along with
         // it.
         mEscape = (c == '[' || c == 'O') ? Escape::Sequence : Escape::None;
         continue;
      }
      if (mEscape == Escape::Sequence)
      {
         // Parameters run until the final byte of the sequence.
         if (c >= 0x40 && c <= 0x7e)
         {
            mEscape = Escape::None;
            // Up and down arrows step through history and shift-tab completes backwards. The
            // sequences of other keys are swallowed.
            if (c == 'A')
               historyStep(-1, echo);
            else if (c == 'B')
               historyStep(1, echo);
            else if (c == 'Z')
               complete(false, echo); // shift-tab
         }
         continue;
      }
      switch (c)
      {
      case '\033':
         mEscape = Escape::Started;
         break;
      case '\b':
      case 0x7f:
         if (mInputLength > 0)
         {
            mInput[--mInputLength] = 0;
            echo += "\b \b";
         }
         break;
      case '\t':
         complete(true, echo);
         break;
      case '\n':
         // CR LF ends one line, not two. A lone LF also ends a line.
         if (wasReturn)
            break; // the second half of a CR LF pair
         finishLine(typed);
         break;
      case '\r':
         finishLine(typed);
         mLastWasReturn = true;
         break;
      default:
         // Other control bytes are ignored, and input beyond MaxLine bytes is dropped without
         // echo.
         if (static_cast<unsigned char>(c) >= 0x20 && mInputLength < MaxLine)
         {
            mInput[mInputLength++] = c;
            mInput[mInputLength] = 0;
            echo += c;
         }
         break;
      }
   }
   return typed;
}

void TerminalConsole::replaceInput(std::string_view text, std::string& echo)
{
   // Erases the shown input one character at a time before drawing the new text.
   for (size_t i = 0; i < mInputLength; i++)
      echo += "\b \b";
   mInputLength = std::min(text.size(), MaxLine);
   std::memcpy(mInput.data(), text.data(), mInputLength);
   mInput[mInputLength] = 0;
   echo.append(mInput.data(), mInputLength);
}

void TerminalConsole::historyStep(int direction, std::string& echo)
{
   // Adding HistorySize - 1 steps back one slot without going negative, so from slot 0 it wraps to
   // HistorySize - 1.
   mHistoryBrowse = (mHistoryBrowse + (direction < 0 ? HistorySize - 1 : 1)) % HistorySize;
   replaceInput(mHistory[mHistoryBrowse], echo);
}

void TerminalConsole::complete(bool forward, std::string& echo)
{
   std::array<char, MaxLine + 1> buffer = mInput;
   Platform::completeTextConsoleInput(buffer.data(), mInputLength, buffer.size(), forward);
   // Forces a terminator into the last byte, so replaceInput never reads past the buffer, whatever
   // the completion wrote.
   buffer.back() = 0;
   replaceInput(buffer.data(), echo);
}

void TerminalConsole::finishLine(Typed& typed)
{
   std::string line(mInput.data(), mInputLength);
   // Every finished line, empty ones too, overwrites the oldest slot of the ring.
   mHistory[mHistoryNext] = line;
   mHistoryNext = (mHistoryNext + 1) % HistorySize;
   // Browsing restarts at the slot after the newest line, so the first up arrow shows that line.
   mHistoryBrowse = mHistoryNext;
   mInputLength = 0;
   mInput[0] = 0;
   typed.echo += "\n";
   typed.echo += Platform::textConsolePrompt();
   typed.lines.push_back(std::move(line));
}

namespace Platform
{
void enableTextConsole(bool enabled)
{
   // Does nothing before create.
   if (TerminalConsole* console = TerminalConsole::get())
      console->enable(enabled);
}

bool isTextConsoleEnabled()
{
   const TerminalConsole* console = TerminalConsole::get();
   return console && console->isEnabled();
}
} // namespace Platform
