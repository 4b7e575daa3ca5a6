// SPDX-License-Identifier: MIT
// The session file dialog: nothing read from or written to the user's configuration folder, the
// history kept from one dialog to the next within the run.
#include "appsupport/NoDisplayGuard.h"
#include "appsupport/SessionFileDialog.h"

#include <QApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lists the files at every depth, hidden ones too, so that a file saved under a dot name or in a
// subfolder is not missed. Folders themselves are not listed.
QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

class TestSessionFileDialog : public QObject {
    Q_OBJECT
private slots:
    void nothingReadOrWrittenHistoryKeptForTheRun()
    {
        QTemporaryDir a, b;
        {
            // The first dialog lives only in this inner scope: it is destroyed before the second
            // is made, so what the second knows must have outlived the object that recorded it.
            // Both temporary folders are declared outside and still exist then.
            SessionFileDialog first(nullptr, QStringLiteral("first"), a.path());
            // This path is in the settings file main() writes before Qt starts. Finding it here
            // would mean the dialog had read that file.
            QVERIFY(!first.history().contains(QStringLiteral("/left/by/an/earlier/run")));
            QVERIFY(first.testOption(QFileDialog::DontUseNativeDialog));
            first.setDirectory(b.path());
        }
        SessionFileDialog second;
        // Either folder will do: the test asks that something was carried over, not whether the
        // starting folder or the later one is recorded.
        QVERIFY2(second.history().contains(a.path()) || second.history().contains(b.path()),
                 qPrintable(second.history().join(u", ")));
        QVERIFY(!second.history().contains(QStringLiteral("/left/by/an/earlier/run")));
        const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
        // The whole list is compared, so one additional file anywhere below the configuration
        // folder fails the test, not just a changed settings file.
        QCOMPARE(FilesUnder(config), QStringList{config + QStringLiteral("/QtProject.conf")});
        QFile earlier(config + QStringLiteral("/QtProject.conf"));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        // The list of names cannot show that the existing file was rewritten, so its content is
        // searched as well. The first dialog is already destroyed here, which covers anything
        // saved on closing.
        QVERIFY(!earlier.readAll().contains(a.path().toUtf8()));
    }

    void noDisplayMessage_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("line");
        QTest::newRow("with Qt's reason")
            << "could not connect to display :7\n"
            << "Tintwise: cannot start: no display could be opened (could not "
               "connect to display :7). Start it in a desktop session, or set DISPLAY.";
        // An empty reason must leave no empty parentheses behind. In the row above, the line break
        // that ends Qt's reason must not reach the message.
        QTest::newRow("without")
            << ""
            << "Tintwise: cannot start: no display could be opened. Start it in a desktop "
               "session, or set DISPLAY.";
        // Here the plugin is at fault, so the message takes its name from the quotes in the reason
        // and points to QT_QPA_PLATFORM instead of DISPLAY.
        QTest::newRow("a plugin that does not exist")
            << "Could not find the Qt platform plugin \"nosuch\" in \"\""
            << "Tintwise: cannot start: the window system plugin \"nosuch\" could not be started "
               "(Could not find the Qt platform plugin \"nosuch\" in \"\"). Check "
               "QT_QPA_PLATFORM, or leave it unset.";
        // This reason quotes a plugin name too, but the plugin was found and the display failed.
        // The name alone must therefore not select the plugin wording.
        QTest::newRow("a plugin that failed on its display")
            << "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found; "
               "could not connect to display :7"
            << "Tintwise: cannot start: no display could be opened (Could not load the Qt "
               "platform plugin \"xcb\" in \"\" even though it was found; could not connect to "
               "display :7). Start it in a desktop session, or set DISPLAY.";
    }
    void noDisplayMessage()
    {
        QFETCH(QString, reason);
        QFETCH(QString, line);
        QCOMPARE(NoDisplayMessage(QStringLiteral("Tintwise"), reason), line);
    }
};

int main(int argc, char** argv)
{
    // The configuration folder for this whole run, set before Qt reads where it is. It starts with
    // a settings file that names a history folder, as an earlier run of a plain QFileDialog leaves.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QFile earlier(config.filePath(QStringLiteral("QtProject.conf")));
    if (!earlier.open(QIODevice::WriteOnly))
        return 1;
    earlier.write("[FileDialog]\nhistory=/left/by/an/earlier/run\nlastVisited=file:///left/by/an/"
                  "earlier/run\n");
    // QFile buffers its writes; closing puts the text on disk before any dialog could read it.
    earlier.close();
    QApplication app(argc, argv);
    TestSessionFileDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_session_file_dialog.moc"
