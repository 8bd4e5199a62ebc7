#pragma once
// Cuts one script text into tokens for the parser. A scanner belongs to one
// parse: it holds the text, the file name for messages, the read position and
// the line counters, so parses never share scanning state.
#include <cstddef>
#include <cstdint>
#include <string>

union CMDSTYPE;
class NodeAllocator;

class Scanner
{
public:
   /// Longest token accepted; a longer one is an illegal token.
   static constexpr size_t kMaxTokenLength = 4095;

   /// text is zero-terminated; fileName is none for typed text. String
   /// literal texts are copied into `strings`.
   Scanner(const char* text, const char* fileName, NodeAllocator& strings);

   /// The next token kind (0 at end of input) with its value.
   int lex(CMDSTYPE* value);

   const char* fileName() const { return mFileName; }
   /// Counted by line feeds; at end of input the line of the last token.
   uint32_t line() const { return mLine; }
   /// Every carriage return and line feed read, from 1.
   uint32_t lineBreakCount() const { return mLineBreaks; }
   size_t position() const { return mPos; }

   /// The text around the read position with "##" on both sides of the
   /// character there, as the syntax error report shows it.
   std::string errorContext() const;
   /// The syntax error report: console messages, $ScriptError and
   /// $ScriptErrorHash.
   void reportSyntaxError() const;

private:
   void skipBlanks();
   int scanToken(CMDSTYPE* value);
   int scanString(CMDSTYPE* value, char quote);
   int scanNumber(CMDSTYPE* value);
   int tokenOverflow(size_t end);

   const char* mText;
   size_t mLength;
   const char* mFileName;
   NodeAllocator& mStrings;
   size_t mPos = 0;
   uint32_t mLine = 1;
   uint32_t mLineBreaks = 1;
   uint32_t mLineAtTokenEnd = 1;
   bool mEnded = false;
};
