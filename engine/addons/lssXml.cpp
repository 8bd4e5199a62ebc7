/*
 * Parses text into an Element tree by recursive descent and writes a tree back as indented text.
 * Parser keeps a view of the text and a position that only moves forward. document() skips leading
 * comments and declarations, then reads one element. element() reads the start tag and its
 * attributes, the trimmed text before the first child, the children through recursion, and then
 * the matching end tag. Any malformed part makes the whole parse return null, and text after the
 * root's end tag is never examined.
 */
#include "addons/lssXml.h"

namespace LssXml
{
const std::string* Element::attribute(std::string_view attributeName) const
{
   auto it = attributes.find(std::string(attributeName));
   // This points into the map's node, and std::map keeps it valid across later inserts; setting
   // the same name again changes the value it points at.
   return it == attributes.end() ? nullptr : &it->second;
}

void Element::setAttribute(std::string_view attributeName, std::string_view value)
{
   attributes[std::string(attributeName)] = std::string(value);
}

Element& Element::addChild(std::string_view childName)
{
   children.push_back(std::make_unique<Element>());
   children.back()->name = std::string(childName);
   // Children are held through unique_ptr, so this reference stays valid when more children are
   // pushed.
   return *children.back();
}

std::unique_ptr<Element> Element::clone() const
{
   auto copy = std::make_unique<Element>();
   copy->name = name;
   copy->attributes = attributes;
   copy->text = text;
   for (const auto& child : children)
      copy->children.push_back(child->clone());
   return copy;
}

namespace
{
bool isBlank(char c)
{
   return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameChar(char c)
{
   // Any byte other than blanks and these delimiters counts, so names may hold ':' or non-ASCII
   // bytes.
   return !isBlank(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != '"' && c != '\'' && c != '\0';
}

class Parser
{
public:
   explicit Parser(std::string_view text) : mText(text) {}

   std::unique_ptr<Element> document()
   {
      // An unclosed leading comment or declaration gives null.
      if (!skipMisc())
         return nullptr;
      return element(0);
   }

private:
   bool atEnd() const { return mPos >= mText.size(); }
   // substr shortens the count at the end of the text, so near the end this is false unless all of
   // s is present.
   bool startsWith(std::string_view s) const { return mText.substr(mPos, s.size()) == s; }
   void skipBlanks()
   {
      while (!atEnd() && isBlank(mText[mPos]))
         ++mPos;
   }
   /// Skips blanks, comments and declarations; false on an unclosed one.
   bool skipMisc()
   {
      for (;;)
      {
         skipBlanks();
         if (startsWith("<!--"))
         {
            // The search starts after "<!--", so "<!-->" does not close itself.
            size_t end = mText.find("-->", mPos + 4);
            if (end == std::string_view::npos)
               return false;
            mPos = end + 3;
         }
         else if (startsWith("<?"))
         {
            // The search starts after "<?", so "<?>" does not close itself.
            size_t end = mText.find("?>", mPos + 2);
            if (end == std::string_view::npos)
               return false;
            mPos = end + 2;
         }
         else
            return true;
      }
   }
   std::string_view name()
   {
      size_t start = mPos;
      while (!atEnd() && isNameChar(mText[mPos]))
         ++mPos;
      return mText.substr(start, mPos - start);
   }

   std::unique_ptr<Element> element(int depth)
   {
      // Depths 0 to kMaxDepth - 1 are read, so at most 64 levels nest.
      if (depth >= kMaxDepth || atEnd() || mText[mPos] != '<')
         return nullptr;
      ++mPos;
      auto result = std::make_unique<Element>();
      result->name = std::string(name());
      // "<>" and "< a" both fail here.
      if (result->name.empty())
         return nullptr;
      for (;;)
      {
         skipBlanks();
         if (atEnd())
            return nullptr;
         if (startsWith("/>"))
         {
            mPos += 2;
            return result;
         }
         if (mText[mPos] == '>')
         {
            ++mPos;
            break;
         }
         std::string_view attributeName = name();
         skipBlanks();
         // An attribute must have '='; for example "<a b>" is rejected, and so is "<a / >",
         // because '/' gives an empty name.
         if (attributeName.empty() || atEnd() || mText[mPos] != '=')
            return nullptr;
         ++mPos;
         skipBlanks();
         if (atEnd() || (mText[mPos] != '"' && mText[mPos] != '\''))
            return nullptr;
         char quote = mText[mPos++];
         // The value runs to the next quote of the same kind, so the other kind may appear inside
         // it, and no entities are decoded.
         size_t end = mText.find(quote, mPos);
         if (end == std::string_view::npos)
            return nullptr;
         // If an attribute repeats, the later value replaces the earlier one.
         result->setAttribute(attributeName, mText.substr(mPos, end - mPos));
         mPos = end + 1;
      }
      // Content: text before the first child, then children, then the end tag.
      size_t textStart = mPos;
      while (!atEnd() && mText[mPos] != '<')
         ++mPos;
      std::string_view text = mText.substr(textStart, mPos - textStart);
      // "  hi \n" becomes "hi", and text with no '<' after it reaches the end and fails in the
      // loop below.
      while (!text.empty() && isBlank(text.front()))
         text.remove_prefix(1);
      while (!text.empty() && isBlank(text.back()))
         text.remove_suffix(1);
      result->text = std::string(text);
      for (;;)
      {
         // Comments between children are skipped, and reaching the end before an end tag gives
         // null.
         if (!skipMisc() || atEnd())
            return nullptr;
         if (startsWith("</"))
         {
            mPos += 2;
            std::string_view closing = name();
            skipBlanks();
            // The end tag must repeat the name exactly; blanks may come before its '>' but not
            // after "</".
            if (closing != result->name || atEnd() || mText[mPos] != '>')
               return nullptr;
            ++mPos;
            return result;
         }
         auto child = element(depth + 1);
         // One failed child fails every enclosing element, so the caller only ever sees null or a
         // complete tree.
         if (!child)
            return nullptr;
         result->children.push_back(std::move(child));
         // Text between children is not kept.
         while (!atEnd() && mText[mPos] != '<')
            ++mPos;
      }
   }

   std::string_view mText;
   size_t mPos = 0;
};

void writeElement(const Element& element, int depth, bool first, std::string& out)
{
   if (!first)
      out += '\n';
   out.append(static_cast<size_t>(depth), '\t');
   out += '<';
   out += element.name;
   for (const auto& [name, value] : element.attributes)
   {
      out += ' ';
      out += name;
      out += "=\"";
      out += value;
      // The blank after each closing quote is read back by the parser's skipBlanks.
      out += "\" ";
   }
   // For example, `<a x="1" />` is written on its own line.
   if (element.text.empty() && element.children.empty())
   {
      out += "/>";
      return;
   }
   out += '>';
   // The parser trims the newline and tabs written after this text, so reading the output back
   // gives the same text.
   out += element.text;
   for (const auto& child : element.children)
      writeElement(*child, depth + 1, false, out);
   out += '\n';
   out.append(static_cast<size_t>(depth), '\t');
   out += "</";
   out += element.name;
   out += '>';
}
} // namespace

std::unique_ptr<Element> parse(std::string_view text)
{
   return Parser(text).document();
}

std::string write(const Element& root)
{
   std::string out;
   // Passing first as true writes no newline before the root.
   writeElement(root, 0, true, out);
   return out;
}
} // namespace LssXml
