; The installer's own texts in Danish (the pages' standard texts come with Modern UI).
LangString KelvaroStartProgram ${LANG_DANISH} "&Start Kelvaro"
LangString KelvaroShortcutComment ${LANG_DANISH} "Lås dokumenter fra Quorvane Foundation op"
LangString KelvaroRunning ${LANG_DANISH} "Kelvaro kører og skal lukkes først.$\r$\n$\r$\nLuk Kelvaro, og prøv igen. Der er endnu ikke ændret noget."
LangString KelvaroFileInUse ${LANG_DANISH} "I brug af et andet program: $KelvaroBusyFile"
LangString KelvaroFileInUseAsk ${LANG_DANISH} "Filen $KelvaroBusyFile fra Kelvaro er i brug af et andet program.$\r$\n$\r$\nLuk det program, og prøv igen. Der er endnu ikke ændret noget."
LangString KelvaroNotInstalled ${LANG_DANISH} "Kelvaro blev ikke installeret: filen $KelvaroBusyFile er i brug af et andet program. Der er ikke ændret noget."
LangString KelvaroNotWritten ${LANG_DANISH} "Kelvaro blev ikke installeret: filerne kunne ikke skrives i $INSTDIR. Der er ikke ændret noget."
LangString KelvaroNotRemoved ${LANG_DANISH} "Kelvaro blev ikke fjernet: filen $KelvaroBusyFile er i brug af et andet program. Der er ikke fjernet noget."
