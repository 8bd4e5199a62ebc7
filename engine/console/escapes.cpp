/*
 * Converts text between raw bytes and the console's backslash escape forms, and strips bytes a
 * terminal must not receive. expandEscape passes each byte through appendEscaped, and
 * collapseEscape undoes that in place, so the two must agree on every form. kColorBytes maps the
 * \c digits in both directions, and byte 15 pairs with \cr.
 */
#include "console/escapes.h"

#include <cstring>
#include <string>

#include "console/console.h"

namespace
{
// Colour-code bytes written as \c0 ... \c9, in digit order.
constexpr unsigned char kColorBytes[10] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 14};

// Returns the value of one hex digit in either case, or -1, which collapseEscape treats as a
// malformed \x escape.
int hexValue(char c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
   return -1;
}

void appendEscaped(std::string& out, unsigned char c)
{
   static const char hex[] = "0123456789ABCDEF";
   switch (c)
   {
   case '"': out += "\\\""; return;
   case '\\': out += "\\\\"; return;
   case '\r': out += "\\r"; return;
   case '\n': out += "\\n"; return;
   case '\t': out += "\\t"; return;
   case '\'': out += "\\'"; return;
   case 15: out += "\\cr"; return;
   default: break;
   }
   // Colour bytes are checked after the named escapes: byte 3, entry 2 of the table, becomes
   // "\c2".
   for (int i = 0; i < 10; ++i)
      if (kColorBytes[i] == c)
      {
         out += "\\c";
         out += static_cast<char>('0' + i);
         return;
      }
   // Any other control byte becomes two upper-case hex digits: 31 gives "\x1F", which
   // collapseEscape reads back as 1*16+15.
   if (c < 32)
   {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
      return;
   }
   out += static_cast<char>(c);
}
} // namespace

std::string expandEscape(std::string_view text)
{
   std::string out;
   out.reserve(text.size());
   for (char c : text)
      appendEscaped(out, static_cast<unsigned char>(c));
   return out;
}

// out must have room for the expanded text and its terminator, up to four times strlen(text) plus
// one byte.
void expandEscape(char* out, const char* text)
{
   std::string expanded = expandEscape(std::string_view(text));
   std::memcpy(out, expanded.c_str(), expanded.size() + 1);
}

// write never passes read, because each escape yields one byte from at least two (\c0 at the start
// yields two from three), so the text can be rewritten in place.
bool collapseEscape(char* text)
{
   char* read = text;
   char* write = text;
   while (*read)
   {
      if (*read != '\\')
      {
         *write++ = *read++;
         continue;
      }
      char kind = read[1];
      switch (kind)
      {
      case 'r': *write++ = '\r'; read += 2; break;
      case 'n': *write++ = '\n'; read += 2; break;
      case 't': *write++ = '\t'; read += 2; break;
      case 'c': {
         char code = read[2];
         if (code == 'r')
            *write++ = 15;
         else if (code == 'p')
            *write++ = 16;
         else if (code == 'o')
            *write++ = 17;
         else if (code >= '0' && code <= '9')
         {
            // \c0 opening a text also switches to the default colour first.
            if (code == '0' && read == text)
            {
               *write++ = 2;
               *write++ = 1;
            }
            else
               *write++ = static_cast<char>(kColorBytes[code - '0']);
         }
         else
         {
            *write = 0;
            return false;
         }
         read += 3;
         break;
      }
      case 'x': {
         int hi = hexValue(read[2]);
         int lo = hi < 0 ? -1 : hexValue(read[3]);
         if (hi < 0 || lo < 0)
         {
            *write = 0;
            return false;
         }
         *write++ = static_cast<char>(hi * 16 + lo);
         read += 4;
         break;
      }
      case 0:
         // A lone trailing backslash stands for itself.
         *write++ = '\\';
         ++read;
         break;
      default:
         *write++ = kind;
         read += 2;
         break;
      }
   }
   *write = 0;
   return true;
}

void cleanOutputText(char* text)
{
   char* write = text;
   for (char* read = text; *read; ++read)
   {
      unsigned char c = static_cast<unsigned char>(*read);
      // Keeps backspace, tab, newline, carriage return and the bytes 18 to 127, so a byte of 5 or
      // 200 is dropped.
      if ((c < 18 && c != 8 && c != 9 && c != 10 && c != 13) || c >= 128)
         continue;
      *write++ = *read;
   }
   *write = 0;
}
