// Record functions: units cut at a newline only; a carriage return stays in
// the record.
exec("testSupport/check.cs");

t("count with tab inside", getRecordCount("a\tb\nc"), 2);
t("count trailing newline", getRecordCount("a\n"), 1);
t("count CR LF", getRecordCount("a\r\nb"), 2);
t("count empty", getRecordCount(""), 0);

t("get keeps tabs and blanks", getRecord("a\t b\nc", 0), "a\t b");
t("get keeps carriage return", getRecord("a\r\nb", 0), "a\r");
t("get past the end", getRecord("a\nb", 2), "");

t("range", getRecords("a\nb\nc", 1, 2), "b\nc");
t("range runs out", getRecords("a\nb\n", 0, 7), "a\nb\n");

t("set in empty text", setRecord("", 0, "x"), "x");
t("set pads with newlines", setRecord("a", 2, "x"), "a\n\nx");
t("set first", setRecord("a\nb", 0, "x y"), "x y\nb");

t("remove last takes newline before", removeRecord("a\nb\nc", 2), "a\nb");
t("remove first", removeRecord("a\nb\nc", 0), "b\nc");
t("remove only", removeRecord("a b", 0), "");

report("records");
quit();
