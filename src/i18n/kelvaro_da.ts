<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="da_DK">
<context>
    <name>DocumentBrowser</name>
    <message>
        <source>Large icons</source>
        <translation>Store ikoner</translation>
    </message>
    <message>
        <source>Small icons</source>
        <translation>Små ikoner</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Detaljer</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Åbn</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Omdøb</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Flyt til papirkurven</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Egenskaber</translation>
    </message>
    <message>
        <source>Error setting path: &quot;%1&quot;</source>
        <translation>Fejl ved angivelse af stien: &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>DocumentListModel</name>
    <message>
        <source>Name</source>
        <translation>Navn</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Størrelse</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Date modified</source>
        <translation>Ændringsdato</translation>
    </message>
</context>
<context>
    <name>FailureMessage</name>
    <message>
        <source>Unknown error (code %1)</source>
        <translation>Ukendt fejl (kode %1)</translation>
    </message>
    <message>
        <source>%1    Document ID: %2</source>
        <translation>%1    Dokument-id: %2</translation>
    </message>
</context>
<context>
    <name>FailureReview</name>
    <message>
        <source>The support mail could not be opened: no mail program could be started.

Write to the support address:
%1

The mail link was:
%2</source>
        <translation>E-mailen til support kunne ikke åbnes: intet e-mailprogram kunne startes.

Skriv til supportadressen:
%1

E-maillinket var:
%2</translation>
    </message>
    <message>
        <source>(none is set)</source>
        <translation>(ingen er angivet)</translation>
    </message>
    <message>
        <source>Error message</source>
        <translation>Fejlmeddelelse</translation>
    </message>
    <message>
        <source>Click on the error message for options</source>
        <translation>Klik på fejlmeddelelsen for at se valgmulighederne</translation>
    </message>
    <message>
        <source>Show error messages</source>
        <translation>Vis fejlmeddelelser</translation>
    </message>
    <message>
        <source>&amp;Copy error message to clipboard</source>
        <translation>&amp;Kopiér fejlmeddelelsen til udklipsholderen</translation>
    </message>
    <message>
        <source>&amp;Send mail to support at Quorvane </source>
        <translation>&amp;Send e-mail til support hos Quorvane </translation>
    </message>
    <message>
        <source>Cancel menu</source>
        <translation>Luk menuen</translation>
    </message>
</context>
<context>
    <name>KelvaroRequest</name>
    <message>
        <source>Usage: kelvaro-request [OPTION]... REQUEST...

Sends each REQUEST (a request text such as
http://127.0.0.1:8080/?Request=ClientCheckUpdate) as an HTTP GET through one
client, in order, so that cookies carry over from one request to the next.
Prints one line per request on stdout: the reply text as UTF-8, with
backslash, CR and LF written as \\, \r and \n; an empty line when there was
no reply (any failure, which is also reported on stderr).

Why an exchange failed is written to the log,
${XDG_STATE_HOME:-~/.local/state}/Quorvane/Relicor/kelvaro.log
(KELVARO_LOG=debug adds the detail around it).

Options:
  -v, --verbose  also print on stderr why an exchange failed
  -h, --help     show this help

Exit status: 0 when every request got a reply; 1 when one did not; 2 on a
usage error.
</source>
        <translation>Brug: kelvaro-request [TILVALG]... REQUEST...

Sender hver REQUEST (en anmodningstekst som
http://127.0.0.1:8080/?Request=ClientCheckUpdate) som en HTTP GET gennem én
klient, i rækkefølge, så cookies føres videre fra den ene anmodning til den
næste. Skriver én linje pr. anmodning på stdout: svarteksten som UTF-8, med
omvendt skråstreg, CR og LF skrevet som \\, \r og \n; en tom linje, når der
ikke kom noget svar (enhver fejl, som også meldes på stderr).

Hvorfor en udveksling mislykkedes, skrives i loggen,
${XDG_STATE_HOME:-~/.local/state}/Quorvane/Relicor/kelvaro.log
(KELVARO_LOG=debug tilføjer detaljerne omkring det).

Tilvalg:
  -v, --verbose  skriv også på stderr, hvorfor en udveksling mislykkedes
  -h, --help     vis denne hjælp

Afslutningsstatus: 0, når hver anmodning fik et svar; 1, når en ikke gjorde;
2 ved forkert brug.
</translation>
    </message>
    <message>
        <source>Try &apos;kelvaro-request --help&apos;.</source>
        <translation>Prøv &apos;kelvaro-request --help&apos;.</translation>
    </message>
    <message>
        <source>unknown option: %1</source>
        <translation>ukendt tilvalg: %1</translation>
    </message>
    <message>
        <source>no REQUEST given</source>
        <translation>ingen REQUEST angivet</translation>
    </message>
    <message>
        <source>no reply (or an empty one) to %1</source>
        <translation>intet svar (eller et tomt svar) på %1</translation>
    </message>
</context>
<context>
    <name>KelvaroScan</name>
    <message>
        <source>Try &apos;kelvaro-scan --help&apos;.</source>
        <translation>Prøv &apos;kelvaro-scan --help&apos;.</translation>
    </message>
    <message>
        <source>a read failed, or an identifier is longer than %1 bytes</source>
        <translation>en læsning mislykkedes, eller et id er længere end %1 byte</translation>
    </message>
    <message>
        <source>cannot read the identifiers of %1: %2</source>
        <translation>kan ikke læse id&apos;erne i %1: %2</translation>
    </message>
    <message>
        <source>%1 is a file, not a folder</source>
        <translation>%1 er en fil, ikke en mappe</translation>
    </message>
    <message>
        <source>cannot read the folder %1: %2</source>
        <translation>kan ikke læse mappen %1: %2</translation>
    </message>
    <message>
        <source>--jobs needs a number</source>
        <translation>--jobs kræver et tal</translation>
    </message>
    <message>
        <source>--jobs needs a number from 1 to 1024</source>
        <translation>--jobs kræver et tal fra 1 til 1024</translation>
    </message>
    <message>
        <source>unknown option: %1</source>
        <translation>ukendt tilvalg: %1</translation>
    </message>
    <message>
        <source>no FILE given</source>
        <translation>ingen FILE angivet</translation>
    </message>
    <message>
        <source>no DIR given</source>
        <translation>ingen DIR angivet</translation>
    </message>
    <message>
        <source>Usage: kelvaro-scan [--jobs N] DIR...
       kelvaro-scan --ids FILE...

Without --ids, prints the full path of every document of each DIR that the
document browser lists, one per line, in name order: regular, non-hidden files
whose extension is exactly &quot;.pdf&quot; and that carry both &quot;/FOPN_foweb/&quot; and
&quot;/SVID(QV&quot;. Other entries are never opened.
  --jobs N   test N files at a time (default: the number of cores)

With --ids, prints one line per FILE: the path, the document ID, the service ID
and the GUID (the part after the first &quot;_&quot; of a composite service ID, else
empty), separated by tabs.

In both modes, control characters in what is printed are escaped: backslash,
tab, CR and LF as \\, \t, \r and \n, the other C0 controls and DEL as \xHH, the C1
controls as \u00HH, and each byte of a file name that is not UTF-8 as \xHH (a
Latin-1 &quot;\xc5rsrapport.pdf&quot;). Paths are printed
as the system writes them; on Windows a backslash between two names stays as it
is. Output is UTF-8; on a Windows console, the console&apos;s own text.
A FILE is opened by its name&apos;s own bytes.

Exit status: 0 on success; 1 when a DIR cannot be read or a FILE&apos;s identifiers
cannot be read (a message says why on stderr, the others are still done); 2 on
a usage error.
</source>
        <translation>Brug: kelvaro-scan [--jobs N] DIR...
      kelvaro-scan --ids FILE...

Uden --ids skrives den fulde sti til hvert dokument i hver DIR, som
dokumentbrowseren viser, ét pr. linje, ordnet efter navn: almindelige, ikke
skjulte filer, hvis filtype er præcis &quot;.pdf&quot;, og som indeholder både
&quot;/FOPN_foweb/&quot; og &quot;/SVID(QV&quot;. Andre poster åbnes aldrig.
  --jobs N   test N filer ad gangen (standard: antallet af kerner)

Med --ids skrives én linje pr. FILE: stien, dokument-id&apos;et, tjeneste-id&apos;et og
GUID&apos;en (delen efter det første &quot;_&quot; i et sammensat tjeneste-id, ellers tom),
adskilt af tabulatorer.

I begge tilstande skrives kontroltegn i udskriften med escape-tegn: omvendt
skråstreg, tabulator, CR og LF som \\, \t, \r og \n, de øvrige C0-kontroltegn og DEL
som \xHH, C1-kontroltegnene som \u00HH, og hver byte i et filnavn, der ikke er
UTF-8, som \xHH (et Latin-1 &quot;\xc5rsrapport.pdf&quot;). Stier skrives, som systemet
skriver dem; på Windows bliver en omvendt skråstreg mellem to navne stående. Udskriften er UTF-8; i en
Windows-konsol konsollens egen tekst.
En FILE åbnes ved sit navns egne byte.

Afslutningsstatus: 0 ved succes; 1, når en DIR ikke kan læses, eller en FILEs
id&apos;er ikke kan læses (en meddelelse på stderr fortæller hvorfor, de øvrige
udføres stadig); 2 ved forkert brug.
</translation>
    </message>
</context>
<context>
    <name>KelvaroUnlock</name>
    <message>
        <source>Try &apos;kelvaro-unlock --help&apos;.</source>
        <translation>Prøv &apos;kelvaro-unlock --help&apos;.</translation>
    </message>
    <message>
        <source>no such file or folder: %1</source>
        <translation>filen eller mappen findes ikke: %1</translation>
    </message>
    <message>
        <source>cannot read the file %1: %2</source>
        <translation>kan ikke læse filen %1: %2</translation>
    </message>
    <message>
        <source>cannot read the folder %1: %2</source>
        <translation>kan ikke læse mappen %1: %2</translation>
    </message>
    <message>
        <source>no document found: the folders given hold no document protected for Quorvane Foundation</source>
        <translation>intet dokument fundet: de angivne mapper indeholder intet dokument, der er beskyttet for Quorvane Foundation</translation>
    </message>
    <message>
        <source>unknown option: %1</source>
        <translation>ukendt tilvalg: %1</translation>
    </message>
    <message>
        <source>no PATH given</source>
        <translation>ingen PATH angivet</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 ready to send, %2 failed</source>
        <translation>%1 klar til afsendelse, %2 mislykkedes</translation>
    </message>
    <message>
        <source>%1 unlocked, %2 failed</source>
        <translation>%1 låst op, %2 mislykkedes</translation>
    </message>
    <message>
        <source>Usage: kelvaro-unlock [OPTION]... PATH...

Asks the permission server of Quorvane Foundation to lift the licence lock of
documents, as the Kelvaro window does, and prints the status lines of its
processing page as it goes.

Each PATH is a document or a folder. A folder contributes the documents the
window&apos;s document browser lists there, in the same order, not those of its
subfolders. A document named on the command line is taken as it is, as if
selected in the window.

At the end comes one line per document that failed, with its message, and a
summary &quot;N unlocked, M failed&quot;. Control characters in what is printed are
escaped, in --verbose and the log too: backslash, tab, CR and LF as \\, \t, \r and
\n, the other C0 controls and DEL as \xHH, the C1 controls as \u00HH, and each byte
of a file name that is not UTF-8 as \xHH. Documents are opened by their
names&apos; own bytes. Output is UTF-8; on a Windows console, the console&apos;s own text.

The server is the program&apos;s own; KELVARO_PERMISSION_SERVER (a base address such
as http://127.0.0.1:8080) replaces it. No settings are read and no update check
is made.

Options:
  --dry-run    print the request each document would send, and send nothing
  -q, --quiet  print only the failures and the summary
  --verbose    also print on stderr why a document or an exchange failed (-v)
  -h, --help   show this help
  --version    show the version

Why a document or an exchange failed is also written to the log,
${XDG_STATE_HOME:-~/.local/state}/Quorvane/Relicor/kelvaro.log
(KELVARO_LOG=debug adds the detail around it).

Exit status: 0 when every document was unlocked; 1 when any failed; 2 on a
usage error, a PATH that does not exist or cannot be read (a file that cannot
be opened for reading, a folder that cannot be listed), or when no document is
found. Status 2 is decided before anything is sent: nothing is sent then.
</source>
        <translation>Brug: kelvaro-unlock [TILVALG]... PATH...

Beder tilladelsesserveren hos Quorvane Foundation om at fjerne licenslåsen på
dokumenter, som Kelvaro-vinduet gør, og skriver statuslinjerne fra dets
behandlingsside undervejs.

Hver PATH er et dokument eller en mappe. En mappe bidrager med de dokumenter,
som vinduets dokumentbrowser viser der, i samme rækkefølge, ikke dem i dens
undermapper. Et dokument, der er nævnt på kommandolinjen, tages, som det er,
som om det var valgt i vinduet.

Til sidst kommer én linje pr. dokument, der mislykkedes, med dets meddelelse,
og en opsummering &quot;N låst op, M mislykkedes&quot;. Kontroltegn i udskriften skrives
med escape-tegn, også i --verbose og i loggen: omvendt skråstreg, tabulator,
CR og LF som \\, \t, \r og \n, de øvrige C0-kontroltegn og DEL som \xHH,
C1-kontroltegnene som \u00HH, og hver byte i et filnavn, der ikke er UTF-8, som
\xHH. Dokumenter åbnes ved deres navnes egne byte. Udskriften er UTF-8; i en
Windows-konsol konsollens egen tekst.

Serveren er programmets egen; KELVARO_PERMISSION_SERVER (en basisadresse som
http://127.0.0.1:8080) erstatter den. Ingen indstillinger læses, og der søges
ikke efter opdateringer.

Tilvalg:
  --dry-run    skriv den anmodning, hvert dokument ville sende, og send intet
  -q, --quiet  skriv kun fejlene og opsummeringen
  --verbose    skriv også på stderr, hvorfor et dokument eller en udveksling
               mislykkedes (-v)
  -h, --help   vis denne hjælp
  --version    vis versionen

Hvorfor et dokument eller en udveksling mislykkedes, skrives også i loggen,
${XDG_STATE_HOME:-~/.local/state}/Quorvane/Relicor/kelvaro.log
(KELVARO_LOG=debug tilføjer detaljerne omkring det).

Afslutningsstatus: 0, når hvert dokument blev låst op; 1, når et mislykkedes;
2 ved forkert brug, en PATH, der ikke findes eller ikke kan læses (en fil, der
ikke kan åbnes for læsning, en mappe, der ikke kan vises), eller når intet
dokument findes. Status 2 afgøres, før noget sendes: så sendes intet.
</translation>
    </message>
</context>
<context>
    <name>PageCancel</name>
    <message>
        <source>You pressed the &quot;Cancel&quot; key</source>
        <translation>Du har trykket på knappen &quot;Annuller&quot;</translation>
    </message>
    <message>
        <source>Confirm you want to close the application by pressing &quot;Finish&quot;</source>
        <translation>Bekræft, at du vil lukke programmet, ved at trykke på &quot;Afslut&quot;</translation>
    </message>
</context>
<context>
    <name>PageConfirmDocuments</name>
    <message>
        <source>Documents to unlock</source>
        <translation>Dokumenter, der skal låses op</translation>
    </message>
    <message>
        <source>Confirm unlock of the license on the selected documents</source>
        <translation>Bekræft oplåsning af licensen på de valgte dokumenter</translation>
    </message>
    <message>
        <source>The following documents have been marked for removal of the license. Please confirm your selection by pressing the &quot;Next&quot; key.</source>
        <translation>Følgende dokumenter er markeret til fjernelse af licensen. Bekræft dit valg ved at trykke på knappen &quot;Næste&quot;.</translation>
    </message>
</context>
<context>
    <name>PageError</name>
    <message>
        <source>Documents not unlocked</source>
        <translation>Dokumenter, der ikke blev låst op</translation>
    </message>
    <message>
        <source>The unlock process was not successful</source>
        <translation>Oplåsningen lykkedes ikke</translation>
    </message>
    <message>
        <source>Errors occurred while attempting to unlock the selected documents.  Please press the &quot;Back&quot; key if you want to retry unlocking these documents or press &quot;Cancel&quot; to quit.</source>
        <translation>Der opstod fejl under forsøget på at låse de valgte dokumenter op.  Tryk på knappen &quot;Tilbage&quot;, hvis du vil prøve at låse disse dokumenter op igen, eller tryk på &quot;Annuller&quot; for at afslutte.</translation>
    </message>
</context>
<context>
    <name>PageHelp</name>
    <message>
        <source>Help &amp; Information</source>
        <translation>Hjælp &amp; information</translation>
    </message>
    <message>
        <source>In order to supply you with the most up-to-date information, all help and information is available on-line.</source>
        <translation>For at give dig de mest aktuelle oplysninger findes al hjælp og information online.</translation>
    </message>
</context>
<context>
    <name>PageProcessDocuments</name>
    <message>
        <source>Processing the selected documents.</source>
        <translation>De valgte dokumenter behandles.</translation>
    </message>
    <message>
        <source>The program will attempt to remove the license locks on the selected documents. PLEASE NOTE: it is not possible to cancel this process.</source>
        <translation>Programmet vil forsøge at fjerne licenslåsene på de valgte dokumenter. BEMÆRK: Denne proces kan ikke afbrydes.</translation>
    </message>
    <message>
        <source>Status of the document in process</source>
        <translation>Status for dokumentet, der behandles</translation>
    </message>
    <message>
        <source>Documents:</source>
        <translation>Dokumenter:</translation>
    </message>
    <message>
        <source>Succes:</source>
        <translation>Lykkedes:</translation>
    </message>
    <message>
        <source>Fail:</source>
        <translation>Mislykkedes:</translation>
    </message>
    <message>
        <source>Processing the selected documents</source>
        <translation>De valgte dokumenter behandles</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>I/T</translation>
    </message>
</context>
<context>
    <name>PageSelectDocuments</name>
    <message>
        <source>Select documents to unlock</source>
        <translation>Vælg dokumenter, der skal låses op</translation>
    </message>
    <message>
        <source>Please note - you will be able to select documents sold and encrypted by Quorvane Foundation only.</source>
        <translation>Bemærk - du kan kun vælge dokumenter, der er solgt og krypteret af Quorvane Foundation.</translation>
    </message>
</context>
<context>
    <name>PageSuccess</name>
    <message>
        <source>Unlock successful</source>
        <translation>Oplåsningen lykkedes</translation>
    </message>
    <message>
        <source>The selected documents have been successfully unlocked.</source>
        <translation>De valgte dokumenter er blevet låst op.</translation>
    </message>
    <message>
        <source>The documents have been successfully unlocked</source>
        <translation>Dokumenterne er blevet låst op</translation>
    </message>
</context>
<context>
    <name>PageWelcome</name>
    <message>
        <source>Welcome to the &quot;Kelvaro&quot; program</source>
        <translation>Velkommen til programmet &quot;Kelvaro&quot;</translation>
    </message>
    <message>
        <source>This program will unlock the license for documents obtained from Quorvane Foundation.</source>
        <translation>Dette program låser licensen op for dokumenter, der er købt hos Quorvane Foundation.</translation>
    </message>
    <message>
        <source>Your computer is not connected to the internet at the moment.
The program requires an internet connection to continue.</source>
        <translation>Din computer har ingen forbindelse til internettet i øjeblikket.
Programmet kræver en internetforbindelse for at fortsætte.</translation>
    </message>
</context>
<context>
    <name>ProcessFile</name>
    <message>
        <source>The document %1 has not been encrypted by %2</source>
        <translation>Dokumentet %1 er ikke krypteret af %2</translation>
    </message>
    <message>
        <source>The document %1 could not be read.</source>
        <translation>Dokumentet %1 kunne ikke læses.</translation>
    </message>
    <message>
        <source>Analyzing the document....</source>
        <translation>Dokumentet analyseres....</translation>
    </message>
    <message>
        <source>Finished analyzing the document.</source>
        <translation>Analysen af dokumentet er færdig.</translation>
    </message>
    <message>
        <source>Collecting machine information....</source>
        <translation>Oplysninger om computeren indsamles....</translation>
    </message>
    <message>
        <source>The unique ID for this machine cannot be extracted.</source>
        <translation>Computerens entydige id kan ikke aflæses.</translation>
    </message>
    <message>
        <source>The current user ID for this machine cannot be extracted.</source>
        <translation>Den aktuelle brugers id på denne computer kan ikke aflæses.</translation>
    </message>
    <message>
        <source>The host ID for this machine cannot be extracted.</source>
        <translation>Computerens værts-id kan ikke aflæses.</translation>
    </message>
    <message>
        <source>Finished collecting machine information.</source>
        <translation>Oplysningerne om computeren er indsamlet.</translation>
    </message>
    <message>
        <source>Communicating with the permission server hosted by %1....</source>
        <translation>Kommunikerer med tilladelsesserveren hos %1....</translation>
    </message>
    <message>
        <source>Finished communicating with the permission server hosted by %1....</source>
        <translation>Kommunikationen med tilladelsesserveren hos %1 er afsluttet....</translation>
    </message>
    <message>
        <source>Unable to contact the permission server hosted by %1....</source>
        <translation>Tilladelsesserveren hos %1 kunne ikke kontaktes....</translation>
    </message>
</context>
<context>
    <name>PropertiesDialog</name>
    <message>
        <source>%1 Properties</source>
        <translation>Egenskaber for %1</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Navn</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Mappe</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Størrelse</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 byte)</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Oprettet</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Ændret</translation>
    </message>
    <message>
        <source>Accessed</source>
        <translation>Åbnet</translation>
    </message>
</context>
<context>
    <name>ResultCode</name>
    <message>
        <source>Unlock of document finished successfully</source>
        <translation>Oplåsningen af dokumentet er gennemført</translation>
    </message>
    <message>
        <source>No document ID found in the document</source>
        <translation>Der blev ikke fundet noget dokument-id i dokumentet</translation>
    </message>
    <message>
        <source>Unable to retrieve the disk ID for this machine</source>
        <translation>Computerens disk-id kunne ikke hentes</translation>
    </message>
    <message>
        <source>Unable to retrieve the user ID for this machine</source>
        <translation>Brugerens id på denne computer kunne ikke hentes</translation>
    </message>
    <message>
        <source>Unable to retrieve the host name for this machine</source>
        <translation>Computerens værtsnavn kunne ikke hentes</translation>
    </message>
    <message>
        <source>Unable to connect to the DRM server</source>
        <translation>Der kunne ikke oprettes forbindelse til DRM-serveren</translation>
    </message>
    <message>
        <source>The DRM server was unable to unlock the license for the document</source>
        <translation>DRM-serveren kunne ikke låse licensen til dokumentet op</translation>
    </message>
    <message>
        <source>The unlock process was interrupted by the user</source>
        <translation>Oplåsningen blev afbrudt af brugeren</translation>
    </message>
    <message>
        <source>Error not defined</source>
        <translation>Udefineret fejl</translation>
    </message>
    <message>
        <source>Unlock successful</source>
        <translation>Oplåsningen lykkedes</translation>
    </message>
    <message>
        <source>Unlock not allowed</source>
        <translation>Oplåsning er ikke tilladt</translation>
    </message>
    <message>
        <source>Unlock failed - unspecified error</source>
        <translation>Oplåsningen mislykkedes - uspecificeret fejl</translation>
    </message>
    <message>
        <source>Unlock failed - the document may already be unlocked</source>
        <translation>Oplåsningen mislykkedes - dokumentet er muligvis allerede låst op</translation>
    </message>
    <message>
        <source>Unlock failed - the database is not accessible</source>
        <translation>Oplåsningen mislykkedes - databasen er ikke tilgængelig</translation>
    </message>
    <message>
        <source>Unlock failed - the DRM server returned an unknown error</source>
        <translation>Oplåsningen mislykkedes - DRM-serveren returnerede en ukendt fejl</translation>
    </message>
</context>
<context>
    <name>TextResources</name>
    <message>
        <source>An error occurred during load of the license text.</source>
        <translation>Der opstod en fejl under indlæsning af licensteksten.</translation>
    </message>
    <message>
        <source>An error occurred during load of the help text.</source>
        <translation>Der opstod en fejl under indlæsning af hjælpeteksten.</translation>
    </message>
</context>
<context>
    <name>TfrmAboutBox</name>
    <message>
        <source>Warning: this program and the documents it unlocks are protected by copyright law and by their licence terms. Copying or passing them on beyond what those terms allow is not permitted.</source>
        <translation>Advarsel: Dette program og de dokumenter, det låser op, er beskyttet af loven om ophavsret og af deres licensvilkår. Kopiering eller videregivelse ud over, hvad vilkårene tillader, er ikke tilladt.</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Om programmet</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Released %1</source>
        <translation>Udgivet %1</translation>
    </message>
    <message>
        <source>All rights reserved</source>
        <translation>Alle rettigheder forbeholdes</translation>
    </message>
</context>
<context>
    <name>TfrmRelicorMain</name>
    <message>
        <source>The program will terminate</source>
        <translation>Programmet afsluttes</translation>
    </message>
</context>
<context>
    <name>UnlockBatch</name>
    <message>
        <source>Now processing document &quot;%1&quot;</source>
        <translation>Dokumentet &quot;%1&quot; behandles nu</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>A new program version (%1) is available. Download it &lt;link&gt;here&lt;/link&gt;</source>
        <translation>En ny programversion (%1) er tilgængelig. Hent den &lt;link&gt;her&lt;/link&gt;</translation>
    </message>
    <message>
        <source>The web page could not be opened: no web browser could be started.

Copy its address into a web browser:
%1</source>
        <translation>Websiden kunne ikke åbnes: ingen webbrowser kunne startes.

Kopiér dens adresse ind i en webbrowser:
%1</translation>
    </message>
</context>
<context>
    <name>WindowHeader</name>
    <message>
        <source>Terminate the application</source>
        <translation>Afslut programmet</translation>
    </message>
</context>
<context>
    <name>WizardControl</name>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>To &amp;Last Page</source>
        <translation>Til si&amp;dste side</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Tilbage</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Næste</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Afslut</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuller</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hjælp</translation>
    </message>
</context>
</TS>
