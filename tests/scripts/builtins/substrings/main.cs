// Comparison, search, trimming, cutting, tags, escapes and the tokenizer.
exec("testSupport/check.cs");

t("strcmp equal", strcmp("abc", "abc"), 0);
t("strcmp case counts", strcmp("ABC", "abc") < 0, 1);
t("strcmp greater", strcmp("abd", "abc") > 0, 1);
t("stricmp ignores case", stricmp("ABC", "abc"), 0);
t("stricmp less", stricmp("abc", "ABD") < 0, 1);
t("strlen", strlen("hello"), 5);
t("strlen empty", strlen(""), 0);

t("strstr", strstr("abcabc", "ca"), 2);
t("strstr absent", strstr("abc", "x"), -1);
t("strstr empty find", strstr("abc", ""), 0);
t("strpos from start", strpos("abcabc", "c", 3), 5);
t("strpos negative start", strpos("abc", "c", -1), -1);
t("strpos default start", strpos("abcabc", "b"), 1);
t("strpos empty find at end", strpos("abc", "", 3), 3);
t("strpos start past end", strpos("abc", "", 4), -1);

t("ltrim", ltrim(" \t\nx y "), "x y ");
t("rtrim", rtrim(" x y \t\n"), " x y");
t("trim", trim("\t x \n"), "x");
t("trim keeps carriage return", trim("\rx\r"), "\rx\r");
t("trim all blank", trim("  "), "");
t("stripChars", stripChars("a-b_c-d", "-_"), "abcd");
t("strlwr", strlwr("MiXeD 1"), "mixed 1");
t("strupr", strupr("MiXeD 1"), "MIXED 1");
t("strchr", strchr("path/to/file", "/t"), "/to/file");
t("strchr absent", strchr("abc", "x"), "");

t("strreplace overlapping", strreplace("aaa", "aa", "b"), "ba");
t("strreplace empty from", strreplace("abc", "", "x"), "abc");
t("strreplace grows", strreplace("a.b.c", ".", "::"), "a::b::c");
t("strreplace to nothing", strreplace("a.b.c", ".", ""), "abc");

t("getSubStr cut at end", getSubStr("hello", 1, 100), "ello");
t("getSubStr past end", getSubStr("hello", 6, 1), "");
t("getSubStr at end", getSubStr("hello", 5, 1), "");
t("getSubStr middle", getSubStr("hello", 1, 3), "ell");
t("getSubStr negative", getSubStr("hello", -1, 2), "");

t("stripTrailingSpaces", stripTrailingSpaces("name__ _"), "name");
t("stripTrailingSpaces only", stripTrailingSpaces(" _ "), "");
t("firstWord blanks only", firstWord("a\tb c"), "a\tb");
t("firstWord without blank", firstWord("abc"), "abc");
t("restWords", restWords("a b c"), "b c");
t("restWords without blank", restWords("abc"), "");

$tagged = "\x0112 Hello there";
t("detag", detag($tagged), "Hello there");
t("getTag", getTag($tagged), "12");
t("detag without text", detag("\x0112"), "");
t("getTag without text", getTag("\x0112"), "12");
t("detag plain", detag("plain"), "plain");
t("getTag plain", getTag("plain"), "plain");

t("expandEscape", expandEscape("q\"b\\t\tn\n\x01"), "q\\\"b\\\\t\\tn\\n\\c0");
t("collapseEscape", collapseEscape("a\\tb\\x41\\c1"), "a\tbA\x02");

function tokenize(%text)
{
   %rest = NextToken(%text, "tok", " ,");
   return %tok @ "|" @ %rest;
}
t("NextToken local", tokenize("  one, two"), "one|two");
t("NextToken last", tokenize("two"), "two|");
$rest = NextToken(",,a,b", "globalTok", ",");
t("NextToken global", $globalTok @ "|" @ $rest, "a|b");
t("NextToken no delimiters", NextToken("a b", "whole", "") @ "|" @ $whole, "|a b");

report("substrings");
quit();
