// Field functions: units cut at a tab or newline; a blank belongs to the field.
exec("testSupport/check.cs");

t("count with blank inside", getFieldCount("a b\tc"), 2);
t("count with newline", getFieldCount("a\nb\tc"), 3);
t("count trailing tab", getFieldCount("a\t"), 1);
t("count empty", getFieldCount(""), 0);

t("get keeps blanks", getField("a b\tc", 0), "a b");
t("get after newline", getField("a\nb\tc", 1), "b");
t("get empty unit", getField("a\t\tc", 1), "");

t("range", getFields("a\tb\tc", 1), "b\tc");
t("range of one", getFields("a\tb\tc", 0, 0), "a");
t("range runs out", getFields("a\tb\t", 1, 9), "b\t");

t("set pads with tabs", setField("a", 2, "x"), "a\t\tx");
t("set middle", setField("a b\tc d\te", 1, "x y"), "a b\tx y\te");
t("set negative", setField("a\tb", -2, "x"), "a\tb");

t("remove first", removeField("a b\tc d", 0), "c d");
t("remove last takes tab before", removeField("a\tb\tc", 2), "a\tb");
t("remove past the end", removeField("a\tb", 2), "a\tb");

report("fields");
quit();
