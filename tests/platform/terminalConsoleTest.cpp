/*
 * Tests TerminalConsole::handleInput, which takes raw terminal bytes and returns the text to echo
 * and the lines completed; an unfinished line is kept between calls.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/posix/terminalConsole.h"

using Lines = std::vector<std::string>;

TEST(TerminalConsole, TypedLinesAreEditedAndCompletedOncePerReturn)
{
   Con::setVar("$Con::Prompt", "% ");
   TerminalConsole console;

   // DEL (0x7f) erases the 'x' and echoes "\b \b"; "\r\n" ends only one line, and the echo then
   // prints the prompt.
   TerminalConsole::Typed typed = console.handleInput("ecx\x7fho(1);\r\n");
   EXPECT_EQ(typed.echo, "ecx\b \bho(1);\n% ");
   EXPECT_EQ(typed.lines, (Lines{"echo(1);"}));
   // Both "\n" and "\r" end a line on their own.
   EXPECT_EQ(console.handleInput("a\nb\r").lines, (Lines{"a", "b"}));
   EXPECT_EQ(console.handleInput("half").lines, Lines{});
   EXPECT_EQ(console.handleInput(" done\r").lines, (Lines{"half done"}));
}

TEST(TerminalConsole, ArrowKeysWalkTheHistory)
{
   Con::setVar("$Con::Prompt", "");
   TerminalConsole console;
   console.handleInput("one\rtwo\r");

   EXPECT_EQ(console.handleInput("\033[A").echo, "two");
   // Each "\b \b" erases one character of "two" before "one" is shown.
   EXPECT_EQ(console.handleInput("\033[A").echo, "\b \b\b \b\b \bone");
   // Both the ESC [ and ESC O forms of the arrow keys are accepted.
   EXPECT_EQ(console.handleInput("\033OB").echo, "\b \b\b \b\b \btwo");
   EXPECT_EQ(console.handleInput("!\r").lines, (Lines{"two!"}));
}

TEST(TerminalConsole, OverlongLinesStopAtTheLineLimit)
{
   TerminalConsole console;
   Lines lines = console.handleInput(std::string(600, 'x') + "\r").lines;
   ASSERT_EQ(lines.size(), 1u);
   // Characters past MaxLine are dropped, not carried into a second line.
   EXPECT_EQ(lines[0], std::string(TerminalConsole::MaxLine, 'x'));
}
