// kelvaro-request in the language the locale variables name, as a POSIX system gives it.
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct LocaleRun
{
    // -1 stays if the process never ran, so a missing binary cannot pass as exit code 0.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

LocaleRun runWith(const QStringList &arguments, const QHash<QString, QString> &variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The inherited locale variables are removed first, so only the ones a case names decide the
    // language.
    for (const char *variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        environment.remove(QString::fromLatin1(variable));
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(environment);
    // Text mode makes line ends "\n", matching the expected strings.
    process.start(QStringLiteral(KELVARO_REQUEST_BINARY), arguments,
                  QIODevice::ReadWrite | QIODevice::Text);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Its own words follow the locale variables; statuses and what a script reads do not.
TEST(KelvaroRequestTool, SpeaksTheLanguageOfTheLocaleVariables)
{
    // With no variables the tool speaks English, and LANG alone selects Danish. LANGUAGE wins over
    // an English LANG, while LC_ALL=C wins over a Danish LANG and gives English.
    const struct
    {
        QHash<QString, QString> variables;
        QByteArray refusal;
        QByteArray usage;
    } cases[] = {
        {{},
         "kelvaro-request: no REQUEST given\nTry 'kelvaro-request --help'.\n",
         "Usage: kelvaro-request [OPTION]... REQUEST...\n"},
        {{{u"LANG"_qs, u"da_DK.UTF-8"_qs}},
         "kelvaro-request: ingen REQUEST angivet\nPr\xc3\xb8v 'kelvaro-request --help'.\n",
         "Brug: kelvaro-request [TILVALG]... REQUEST...\n"},
        {{{u"LANGUAGE"_qs, u"da"_qs}, {u"LANG"_qs, u"en_US.UTF-8"_qs}},
         "kelvaro-request: ingen REQUEST angivet\nPr\xc3\xb8v 'kelvaro-request --help'.\n",
         "Brug: kelvaro-request [TILVALG]... REQUEST...\n"},
        {{{u"LC_ALL"_qs, u"C"_qs}, {u"LANG"_qs, u"da_DK.UTF-8"_qs}},
         "kelvaro-request: no REQUEST given\nTry 'kelvaro-request --help'.\n",
         "Usage: kelvaro-request [OPTION]... REQUEST...\n"},
    };
    for (const auto &c : cases) {
        // With no REQUEST the tool exits with 2, writes nothing to stdout and puts the refusal on
        // stderr.
        const LocaleRun refused = runWith({}, c.variables);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.out, QByteArray());
        EXPECT_EQ(refused.err, c.refusal);
        const LocaleRun help = runWith({u"--help"_qs}, c.variables);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith(c.usage)) << help.out.constData();
        // The option names stay untranslated in every language.
        EXPECT_TRUE(help.out.contains("--verbose")) << help.out.constData();
    }
}

} // namespace
