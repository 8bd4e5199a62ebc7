#pragma once
// The small XML document of level sets ("params.xml") and of the level-set
// service's list replies: elements with sorted attributes, text and child
// elements. Comments, a declaration and either quote are read; entities are
// not. The text comes from files and the network, so nesting stops at
// kMaxDepth and every read is bounded.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace LssXml
{
constexpr int kMaxDepth = 64;

struct Element
{
   std::string name;
   /// Sorted by name in byte order; setting a name again replaces it.
   std::map<std::string, std::string> attributes;
   std::string text;
   std::vector<std::unique_ptr<Element>> children;

   /// The attribute's value, or null.
   const std::string* attribute(std::string_view attributeName) const;
   void setAttribute(std::string_view attributeName, std::string_view value);
   Element& addChild(std::string_view childName);
   std::unique_ptr<Element> clone() const;
};

/// The root element of a document; null when the text is not one.
std::unique_ptr<Element> parse(std::string_view text);
/// The engine's own form: one line per element, a tab per depth, each
/// attribute as ` name="value" `, "/>" for an element with no text or
/// children.
std::string write(const Element& root);
} // namespace LssXml
