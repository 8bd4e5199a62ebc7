/*
 * Turns script source text into tokens for the grammar. lex skips blanks and // comments, then
 * scanToken picks a scanner from the first character: strings, variables, identifiers and
 * keywords, numbers, then three-, two- and one-character operators. String literals are copied
 * into the NodeAllocator and names go through intern; each token's value goes into the CMDSTYPE
 * union. Two counters are kept: mLine counts line feeds only and is used for token values and the
 * error line, while mLineBreaks counts CR and LF separately and is printed in the advanced report.
 * Once input ends or an escape is malformed, every later lex call returns end of file.
 */
#include "console/scanner.h"

#include <cstring>
#include <string_view>

#include "console/cmdgram.h"
#include "console/compiler.h"
#include "console/console.h"
#include "core/strConvert.h"

namespace
{
// ASCII-only tests that ignore the locale, so bytes of 128 and above are never letters or digits
// and end up as TOK_ILLEGAL.
bool isLetter(char c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
   return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
   return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isIdentStart(char c)
{
   return isLetter(c) || c == '_';
}

// ':' is not an identifier character; only the variable scanner accepts it inside a name.
bool isIdentChar(char c)
{
   return isIdentStart(c) || isDigit(c);
}

bool isLineBreak(char c)
{
   return c == '\n' || c == '\r';
}

// A spelling and its token; the tables below are searched in order with linear scans.
struct Word
{
   std::string_view text;
   int token;
};

// Keywords and the concatenation words are case-sensitive.
constexpr Word kKeywords[] = {
   {"break", TOK_rwBREAK},   {"case", TOK_rwCASE},       {"continue", TOK_rwCONTINUE}, {"datablock", TOK_rwDATABLOCK},
   {"default", TOK_rwDEFAULT}, {"else", TOK_rwELSE},     {"for", TOK_rwFOR},           {"function", TOK_rwDEFINE},
   {"if", TOK_rwIF},         {"new", TOK_rwNEW},         {"or", TOK_rwCASEOR},         {"package", TOK_rwPACKAGE},
   {"return", TOK_rwRETURN}, {"switch", TOK_rwSWITCH},   {"while", TOK_rwWHILE},
};

// Tried before the two-character table so that "<<=" is not read as "<<" followed by "=", and
// "!$=" is not read as "!" followed by "$=".
constexpr Word kOperators3[] = {
   {"!$=", TOK_opSTRNE},
   {"<<=", TOK_opSLASN},
   {">>=", TOK_opSRASN},
};

constexpr Word kOperators2[] = {
   {"==", TOK_opEQ},     {"!=", TOK_opNE},         {">=", TOK_opGE},         {"<=", TOK_opLE},
   {"&&", TOK_opAND},    {"||", TOK_opOR},         {"::", TOK_opCOLONCOLON}, {"--", TOK_opMINUSMINUS},
   {"++", TOK_opPLUSPLUS}, {"$=", TOK_opSTREQ},    {"<<", TOK_opSHL},        {">>", TOK_opSHR},
   {"+=", TOK_opPLASN},  {"-=", TOK_opMIASN},      {"*=", TOK_opMLASN},      {"/=", TOK_opDVASN},
   {"%=", TOK_opMODASN}, {"&=", TOK_opANDASN},     {"^=", TOK_opXORASN},     {"|=", TOK_opORASN},
};

// Each of these is returned with its own byte value as the token.
constexpr std::string_view kSingleChars = "!%&()*+,-./:;<=>?[]^{|}~";

// Counts syntax errors for $ScriptErrorHash, which scripts compare to notice
// that a new error happened.
int sScriptErrorHash = 1000;
} // namespace

// A null text scans as empty. The length is measured once, so the text must be zero-terminated and
// must not change while it is being scanned. A null fileName selects the short error message in
// reportSyntaxError.
Scanner::Scanner(const char* text, const char* fileName, NodeAllocator& strings)
   : mText(text ? text : ""), mLength(std::strlen(mText)), mFileName(fileName), mStrings(strings)
{
}

void Scanner::skipBlanks()
{
   while (mPos < mLength)
   {
      const char c = mText[mPos];
      if (c == '\n')
      {
         ++mLine;
         ++mLineBreaks;
         ++mPos;
      }
      else if (c == '\r')
      {
         ++mLineBreaks;
         ++mPos;
      }
      else if (c == ' ' || c == '\t' || c == '\v' || c == '\f')
         ++mPos;
      else if (c == '/' && mPos + 1 < mLength && mText[mPos + 1] == '/')
      {
         // Comment up to (not including) the line feed.
         while (mPos < mLength && mText[mPos] != '\n')
         {
            // A CR inside a comment is counted here; the LF that ends the comment is left for the
            // outer loop, which counts it.
            if (mText[mPos] == '\r')
               ++mLineBreaks;
            ++mPos;
         }
      }
      else
         break;
   }
}

int Scanner::lex(CMDSTYPE* value)
{
   // mEnded makes end of input sticky, including the early end caused by a bad escape.
   if (mEnded)
      return TOK_YYEOF;
   skipBlanks();
   if (mPos >= mLength)
   {
      // An error at the end of input belongs to the last line with a token,
      // not to the blank lines after it.
      mLine = mLineAtTokenEnd;
      mEnded = true;
      return TOK_YYEOF;
   }
   const int token = scanToken(value);
   // Records the line after each token so an end-of-input error can go back to it.
   mLineAtTokenEnd = mLine;
   return token;
}

// Moves past the whole oversized token so its tail is not scanned again as fresh tokens.
int Scanner::tokenOverflow(size_t end)
{
   Con::error(Con::TypeScript, "CMDlex: Token buffer overflow");
   mPos = end;
   return TOK_ILLEGAL;
}

int Scanner::scanString(CMDSTYPE* value, char quote)
{
   const size_t start = mPos;
   size_t i = mPos + 1;
   for (;;)
   {
      // Reading past the end gives '\0', which also stops at an embedded zero byte.
      const char c = i < mLength ? mText[i] : '\0';
      if (c == quote)
         break;
      if (c == '\0' || isLineBreak(c))
      {
         // Unterminated: the quote alone is an illegal character.
         mPos = start + 1;
         return TOK_ILLEGAL;
      }
      if (c == '\\')
      {
         const char escaped = i + 1 < mLength ? mText[i + 1] : '\0';
         if (escaped == '\0' || isLineBreak(escaped))
         {
            mPos = start + 1;
            return TOK_ILLEGAL;
         }
         // Skips the backslash and the escaped character together, so in "a\"b" the middle quote
         // does not end the string.
         i += 2;
      }
      else
         ++i;
   }
   const size_t end = i + 1;
   // The measured length includes both quotes.
   if (end - start > kMaxTokenLength)
      return tokenOverflow(end);
   mPos = end;

   // Only the text between the quotes is copied, then escapes are collapsed in that copy.
   char* text = mStrings.copyString(std::string_view(mText + start + 1, end - start - 2));
   if (!collapseEscape(text))
   {
      // A malformed \x or \c escape ends the input here.
      mEnded = true;
      return TOK_YYEOF;
   }
   value->str = text;
   // Single quotes give a tagged string token, double quotes a plain string.
   return quote == '"' ? TOK_STRATOM : TOK_TAGATOM;
}

int Scanner::scanNumber(CMDSTYPE* value)
{
   const size_t start = mPos;
   const char* p = mText + start;
   size_t end = start;

   // A hex digit is needed after "0x": "0xg" is read as 0 followed by the identifier "xg".
   if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && isHexDigit(p[2]))
   {
      end = start + 2;
      uint64_t v = 0;
      while (end < mLength && isHexDigit(mText[end]))
      {
         const char c = mText[end];
         const uint32_t digit = isDigit(c) ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
         // Read as unsigned 32 bits; larger values stick at the maximum.
         v = v * 16 + digit;
         // Capping at 2^32 keeps the next v * 16 + digit from overflowing 64 bits; the cap is then
         // clamped to 0xFFFFFFFF. For example, "0x1FFFFFFFF" and "0xFFFFFFFF" both give the int
         // -1.
         if (v > 0xFFFFFFFFull)
            v = 0x100000000ull;
         ++end;
      }
      // Checked only after all digits are read, so the whole token is skipped on overflow.
      if (end - start > kMaxTokenLength)
         return tokenOverflow(end);
      mPos = end;
      value->i = static_cast<int>(static_cast<uint32_t>(v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v));
      return TOK_INTCONST;
   }

   while (end < mLength && isDigit(mText[end]))
      ++end;
   size_t floatEnd = end;
   // A fraction needs digits on both sides of the '.': "1." is 1 then '.'.
   if (floatEnd + 1 < mLength && mText[floatEnd] == '.' && isDigit(mText[floatEnd + 1]))
   {
      floatEnd += 2;
      while (floatEnd < mLength && isDigit(mText[floatEnd]))
         ++floatEnd;
   }
   // Exponent: 'e' or 'E', optional sign, digits.
   if (floatEnd < mLength && (mText[floatEnd] == 'e' || mText[floatEnd] == 'E'))
   {
      size_t e = floatEnd + 1;
      if (e < mLength && (mText[e] == '+' || mText[e] == '-'))
         ++e;
      if (e < mLength && isDigit(mText[e]))
      {
         while (e < mLength && isDigit(mText[e]))
            ++e;
         floatEnd = e;
      }
   }

   // A fraction or exponent moves floatEnd past the digits, so "2.5e-3" is a float and "25" stays
   // an int.
   const bool isFloat = floatEnd > end;
   if (isFloat)
      end = floatEnd;
   if (end - start > kMaxTokenLength)
      return tokenOverflow(end);
   mPos = end;

   const std::string text(mText + start, end - start);
   if (isFloat)
   {
      value->f = StrConvert::toFloat(text.c_str());
      return TOK_FLTCONST;
   }
   value->i = StrConvert::toInt(text.c_str());
   return TOK_INTCONST;
}

// Requires mPos < mLength, which lex ensures. Lookahead past the end reads as '\0'.
int Scanner::scanToken(CMDSTYPE* value)
{
   const size_t start = mPos;
   const char c = mText[start];
   const char c1 = start + 1 < mLength ? mText[start + 1] : '\0';
   const char c2 = start + 2 < mLength ? mText[start + 2] : '\0';

   if (c == '"' || c == '\'')
      return scanString(value, c);

   // Variables: a sigil, a letter or '_', then letters, digits, '_' and ':'
   // ending in a letter, digit or '_' ("$a::" is the variable "$a", then "::").
   if ((c == '$' || c == '%') && isIdentStart(c1))
   {
      // The sigil and the first name character are already checked, so the scan starts after them.
      size_t end = start + 2;
      size_t lastGood = end;
      while (end < mLength && (isIdentChar(mText[end]) || mText[end] == ':'))
      {
         // lastGood stops after the last non-colon, so "$a:b:" gives the variable "$a:b", followed
         // by ':'.
         if (mText[end] != ':')
            lastGood = end + 1;
         ++end;
      }
      if (lastGood - start > kMaxTokenLength)
         return tokenOverflow(lastGood);
      mPos = lastGood;
      // The sigil is part of the interned name.
      value->s = intern(std::string_view(mText + start, lastGood - start));
      return TOK_VAR;
   }

   if (isIdentStart(c))
   {
      size_t end = start + 1;
      while (end < mLength && isIdentChar(mText[end]))
         ++end;
      if (end - start > kMaxTokenLength)
         return tokenOverflow(end);
      const std::string_view word(mText + start, end - start);

      // "switch$" is one token, longer than the identifier "switch".
      if (word == "switch" && end < mLength && mText[end] == '$')
      {
         mPos = end + 1;
         // Like the keywords, it carries the current line as its value.
         value->i = static_cast<int>(mLine);
         return TOK_rwSWITCHSTR;
      }
      mPos = end;
      if (word == "NL" || word == "TAB" || word == "SPC")
      {
         // The value is the joining character; '@' below uses 0 for a plain join.
         value->i = word == "NL" ? '\n' : word == "TAB" ? '\t' : ' ';
         return TOK_opCAT;
      }
      for (const Word& keyword : kKeywords)
         if (word == keyword.text)
         {
            value->i = static_cast<int>(mLine);
            return keyword.token;
         }
      // Because matching is case-sensitive, "True" is an ordinary identifier.
      if (word == "true" || word == "false")
      {
         value->i = word == "true" ? 1 : 0;
         return TOK_INTCONST;
      }
      value->s = intern(word);
      return TOK_IDENT;
   }

   if (isDigit(c))
      return scanNumber(value);

   // Near the end the lookahead is '\0', which no operator contains, so no false match is
   // possible.
   for (const Word& op : kOperators3)
      if (c == op.text[0] && c1 == op.text[1] && c2 == op.text[2])
      {
         mPos = start + 3;
         value->i = op.token;
         return op.token;
      }
   for (const Word& op : kOperators2)
      if (c == op.text[0] && c1 == op.text[1])
      {
         mPos = start + 2;
         value->i = op.token;
         return op.token;
      }
   // The character is consumed even when it is illegal, so scanning always moves forward.
   mPos = start + 1;
   if (c == '@')
   {
      value->i = 0;
      return TOK_opCAT;
   }
   if (kSingleChars.find(c) != std::string_view::npos)
   {
      value->i = c;
      return static_cast<unsigned char>(c);
   }
   // '#', '`', a backslash, a lone '$', bytes of 128 and above...
   return TOK_ILLEGAL;
}

std::string Scanner::errorContext() const
{
   // At end of input the position is clamped to the length, and the marked character is then
   // empty.
   const size_t pos = mPos < mLength ? mPos : mLength;

   // Up to 246 characters before the read position, stopping at a line break
   // more than 64 characters back.
   size_t begin = pos;
   // Walks back up to 246 characters but stops at a line break found more than 64 back, so at
   // least 64 characters are always kept. For example, at pos 300 with a line feed at 200 (100
   // back), begin is 201.
   for (size_t back = 1; back <= 246 && back <= pos; ++back)
   {
      if (back > 64 && isLineBreak(mText[pos - back]))
         break;
      begin = pos - back;
   }
   const size_t before = pos - begin;

   // Up to 127 after it, never more than 247 with the part before.
   size_t end = pos < mLength ? pos + 1 : pos;
   // Limits the part after pos so that before plus ahead stays at or below 247; with before = 246,
   // only one character follows the marked one.
   for (size_t ahead = 1; ahead <= 127 && before + ahead <= 247 && pos + ahead < mLength; ++ahead)
   {
      if (ahead > 64 && isLineBreak(mText[pos + ahead]))
         break;
      end = pos + ahead + 1;
   }

   std::string out;
   out.reserve(end - begin + 4);
   auto put = [&](size_t i) {
      char ch = mText[i];
      // A lone carriage return would swallow the line on a terminal.
      if (ch == '\r' && (i + 1 >= mLength || mText[i + 1] != '\n'))
         ch = '\n';
      out += ch;
   };
   for (size_t i = begin; i < pos; ++i)
      put(i);
   // The character at the error position sits between two ## pairs; at end of input the result
   // ends in "####".
   out += "##";
   if (pos < mLength)
      put(pos);
   out += "##";
   for (size_t i = pos + 1; i < end; ++i)
      put(i);
   return out;
}

void Scanner::reportSyntaxError() const
{
   if (!mFileName)
   {
      Con::error(Con::TypeScript, "Syntax error in input.");
      return;
   }
   // mLine is used here, while the advanced report below prints mLineBreaks.
   Con::error(Con::TypeScript, "%s Line: %u - Syntax error.", mFileName, mLine);

   const std::string context = errorContext();
   Con::warn(Con::TypeScript, ">>> Advanced script error report.  Line %u.", mLineBreaks);
   Con::warn(Con::TypeScript, ">>> Some error context, with ## on sides of error halt:");
   Con::error(Con::TypeScript, "%s", context.c_str());
   Con::warn(Con::TypeScript, ">>> Error report complete.\n");

   const std::string previous = Con::getVar("$ScriptError");
   // Each new error is appended after the earlier ones on a new line.
   std::string message = previous.empty()
      ? StrConvert::formatString("%s Line: %u - Syntax error.", mFileName, mLine)
      : StrConvert::formatString("%s\n%s Line: %u - Syntax error.", previous.c_str(), mFileName, mLine);
   // Truncation keeps the earliest errors and cuts the newest ones.
   if (message.size() > 255)
      message.resize(255);
   Con::setVar("$ScriptError", message.c_str());
   // The hash is post-incremented, so the first error reports 1000 and each later one reports a
   // higher value.
   Con::setIntVar("$ScriptErrorHash", sScriptErrorHash++);
}
