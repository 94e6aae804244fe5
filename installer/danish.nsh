; The installer's own texts in Danish (the pages' standard texts come with Modern UI).
LangString KelvaroStartProgram ${LANG_DANISH} "&Start Kelvaro"
LangString KelvaroShortcutComment ${LANG_DANISH} "Lås dokumenter fra Quorvane Foundation op"
LangString KelvaroRunning ${LANG_DANISH} "Kelvaro kører.$\r$\n$\r$\nLuk Kelvaro, og vælg derefter Prøv igen for at fortsætte, eller Annuller for at stoppe uden at ændre noget."
