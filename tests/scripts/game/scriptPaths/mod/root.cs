echo("in root");
