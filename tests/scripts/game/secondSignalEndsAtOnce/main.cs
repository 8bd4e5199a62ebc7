// A second termination signal ends a stuck player at once, without waiting
// for the quit deadline, with the second signal's status.
echo("spinning");
while (1) {}
