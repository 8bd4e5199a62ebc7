// Word functions: units cut at any one blank, tab or newline.
exec("testSupport/check.cs");

t("count empty", getWordCount(""), 0);
t("count blank", getWordCount(" "), 1);
t("count trailing blank", getWordCount("a "), 1);
t("count two", getWordCount("a b"), 2);
t("count empty unit", getWordCount("a  b"), 3);
t("count mixed delimiters", getWordCount("a\tb\nc"), 3);

t("get empty unit", getWord("a  b", 1), "");
t("get after empty unit", getWord("a  b", 2), "b");
t("get past the end", getWord("a b", 5), "");
t("get negative", getWord("a b c", -1), "");
t("get after tab", getWord("a\tb", 1), "b");
t("get last", getWord("a b c", 2), "c");
t("get of empty text", getWord("", 0), "");

t("range stops before delimiter", getWords("a b c", 0, 1), "a b");
t("range runs out", getWords("a b ", 0, 5), "a b ");
t("range last before first", getWords("a b c", 2, 1), "");
t("range to the end", getWords("a b c", 1), "b c");
t("range past the end", getWords("a b c", 5), "");
t("range keeps delimiters", getWords("a\tb c", 0, 1), "a\tb");

t("set pads with blanks", setWord("a b", 4, "x"), "a b   x");
t("set middle", setWord("a b c", 1, "x"), "a x c");
t("set negative", setWord("a b", -1, "x"), "a b");
t("set in empty text", setWord("", 0, "x"), "x");
t("set one past the end", setWord("a b", 2, "x"), "a b x");
t("set keeps other delimiters", setWord("a\tb c", 1, "x"), "a\tx c");
t("set after trailing blank", setWord("a ", 2, "x"), "a  x");

t("remove only word", removeWord("abc", 0), "");
t("remove past the end", removeWord("a b", 7), "a b");
t("remove last takes blank before", removeWord("a b c", 2), "a b");
t("remove first", removeWord("a b c", 0), "b c");
t("remove middle", removeWord("a b c", 1), "a c");
t("remove negative", removeWord("a b c", -1), "a b c");
t("remove before trailing blank", removeWord("a b ", 1), "a ");

report("words");
quit();
