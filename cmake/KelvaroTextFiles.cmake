# The text files the program reads in its working folder (resources/), by name pattern: the
# installation rules of every platform take what matches from resources/ when they install or
# package, so texts added later go along.
set(KELVARO_TEXT_FILE_PATTERNS "EULA_*.txt" "HelpLink_*.txt")
