echo("source entry runs"); quit();
