; The installer's own texts in Danish (the pages' standard texts come with Modern UI).
LangString KelvaroStartProgram ${LANG_DANISH} "&Start Kelvaro"
LangString KelvaroShortcutComment ${LANG_DANISH} "Lås dokumenter fra Quorvane Foundation op"
LangString KelvaroRunning ${LANG_DANISH} "Kelvaro kører og skal lukkes først.$\r$\n$\r$\nLuk Kelvaro, og prøv igen. Der er endnu ikke ændret noget."
