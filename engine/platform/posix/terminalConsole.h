#pragma once
// The text console on the terminal the game was started from: log lines are
// printed above a prompt, and typed lines become console-line events. Inert
// when standard input is not a terminal.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TerminalConsole
{
public:
   static constexpr size_t MaxLine = 511;
   static constexpr size_t HistorySize = 10;

   static void create();
   static void destroy();
   static TerminalConsole* get();
   /// Puts back the terminal settings raw input replaced, for a process that
   /// ends from a signal handler (async-signal-safe).
   static void restoreTerminalFromSignal();

   ~TerminalConsole();

   /// Switches the terminal to unbuffered input and starts printing the log;
   /// false restores the terminal. Does nothing without a terminal.
   void enable(bool enabled);
   bool isEnabled() const { return mEnabled; }

   /// Reads whatever was typed since the last pass (never blocks).
   void process();

   struct Typed
   {
      std::string echo; // what the terminal shows for the keys
      std::vector<std::string> lines; // completed lines, in order
   };
   /// Handles typed bytes: line editing, history, completion. process()
   /// writes the echo, then submits each line as a console-line event.
   Typed handleInput(std::string_view bytes);

private:
   enum class Escape
   {
      None,
      Started, // after ESC
      Sequence, // after ESC [ or ESC O
   };

   static void printListener(int level, const char* text);
   void printLine(const char* text);
   void write(std::string_view text) const;
   void restoreTerminal();

   void replaceInput(std::string_view text, std::string& echo);
   void historyStep(int direction, std::string& echo);
   void complete(bool forward, std::string& echo);
   void finishLine(Typed& typed);

   bool mEnabled = false;
   bool mRawMode = false;
   bool mClearLine = false; // standard output is a terminal too
   Escape mEscape = Escape::None;
   bool mLastWasReturn = false;
   std::array<char, MaxLine + 1> mInput{};
   size_t mInputLength = 0;
   std::array<std::string, HistorySize> mHistory;
   size_t mHistoryNext = 0; // slot the next submitted line goes to
   size_t mHistoryBrowse = 0; // slot shown by the last up/down
};
