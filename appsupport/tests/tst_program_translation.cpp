// SPDX-License-Identifier: MIT
// A program's translation is found for the user's language and only then, and with it the
// translation of a library it carries; the sample program's one language is German
// (:/i18n/sample_de.qm, and its library's :/libraries/samplelib/samplelib_de.qm).
#include "appsupport/ProgramTranslation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

class TestProgramTranslation : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Runs first: nothing is installed yet.
    void otherLanguagesKeepTheSourceTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_GB";
        QTest::newRow("French") << "fr_FR";
        QTest::newRow("no language") << "C";
    }
    void otherLanguagesKeepTheSourceTexts()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        QVERIFY(!InstallProgramTranslation(QStringLiteral(":/i18n"), QStringLiteral("sample")));
        QCOMPARE(QCoreApplication::translate("Sample", "Open"), QStringLiteral("Open"));
        QCOMPARE(QCoreApplication::translate("SampleLibrary", "Close"), QStringLiteral("Close"));
    }

    void anotherProgramsNameFindsNothing()
    {
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QVERIFY(!InstallProgramTranslation(QStringLiteral(":/i18n"), QStringLiteral("other")));
        QCOMPARE(QCoreApplication::translate("Sample", "Open"), QStringLiteral("Open"));
        // Without the program's translation, its libraries stay in English too.
        QCOMPARE(QCoreApplication::translate("SampleLibrary", "Close"), QStringLiteral("Close"));
    }

    // A regional variant of the language finds the language's translation.
    void theUsersLanguageIsInstalled()
    {
        QLocale::setDefault(QLocale(QStringLiteral("de_AT")));
        QVERIFY(InstallProgramTranslation(QStringLiteral(":/i18n"), QStringLiteral("sample")));
        QCOMPARE(QCoreApplication::translate("Sample", "Open"), QStringLiteral("Öffnen"));
        QCOMPARE(QCoreApplication::translate("SampleLibrary", "Close"),
                 QStringLiteral("Schließen"));
    }
};

QTEST_MAIN(TestProgramTranslation)
#include "tst_program_translation.moc"
