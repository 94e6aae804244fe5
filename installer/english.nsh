; The installer's own texts in English (the pages' standard texts come with Modern UI).
LangString KelvaroStartProgram ${LANG_ENGLISH} "&Start Kelvaro"
LangString KelvaroShortcutComment ${LANG_ENGLISH} "Unlock documents from Quorvane Foundation"
LangString KelvaroRunning ${LANG_ENGLISH} "Kelvaro is running and must be closed first.$\r$\n$\r$\nClose Kelvaro and try again. Nothing has been changed yet."
