// Two loggers at different levels copy the same console lines into their
// files, each line once, with CR LF line ends.
new ConsoleLogger(AllLog, "logs/all.log");
new ConsoleLogger(WarnLog, "logs/warn.log");
WarnLog.level = "warning";

echo("normal line");
warn("warning line");
error("error line");
function nested() { error("nested error"); }
nested();

AllLog.delete();
WarnLog.delete();
echo("after delete");
quit();
