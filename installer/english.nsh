; The installer's own texts in English (the pages' standard texts come with Modern UI).
LangString KelvaroStartProgram ${LANG_ENGLISH} "&Start Kelvaro"
LangString KelvaroShortcutComment ${LANG_ENGLISH} "Unlock documents from Quorvane Foundation"
LangString KelvaroRunning ${LANG_ENGLISH} "Kelvaro is running and must be closed first.$\r$\n$\r$\nClose Kelvaro and try again. Nothing has been changed yet."
LangString KelvaroFileInUse ${LANG_ENGLISH} "In use by another program: $KelvaroBusyFile"
LangString KelvaroFileInUseAsk ${LANG_ENGLISH} "The file $KelvaroBusyFile of Kelvaro is in use by another program.$\r$\n$\r$\nClose that program and try again. Nothing has been changed yet."
LangString KelvaroNotInstalled ${LANG_ENGLISH} "Kelvaro was not installed: the file $KelvaroBusyFile is in use by another program. Nothing has been changed."
LangString KelvaroNotWritten ${LANG_ENGLISH} "Kelvaro was not installed: its files could not be written in $INSTDIR. Nothing has been changed."
LangString KelvaroNotRemoved ${LANG_ENGLISH} "Kelvaro was not removed: the file $KelvaroBusyFile is in use by another program. Nothing has been removed."
