// SPDX-License-Identifier: MIT
// Every text cindral shows goes through Qt's translation, and lupdate found each one: with a
// translator installed that marks what it translates, the panel, the file dialog and the messages
// of the program and of its engine show nothing unmarked but numbers and paths; and every text
// looked up is in translations/cindral.ts or in the picture reader's translation source. The panel
// loads under that translator too, which it could not if the callback names in the panel file were
// translated.
#include "cindral/CindralTesting.h"
#include "cindral/tests/Fixtures.h"
#include "cindral/tests/Harness.h"
#include "testsupport/AccessibleNames.h"
#include "testsupport/MarkingTranslator.h"
#include "testsupport/PictureFixtures.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>

using harness::Program;
using translation_testing::untranslatedPart;

namespace {

// Letters left once the translated parts and the chosen path are taken out.
bool hasWordsBesides(QString text, const QString& path)
{
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    return letter.match(untranslatedPart(text.remove(path))).hasMatch();
}

void* failingAlloc(size_t)
{
    return nullptr;
}

} // namespace

class TestTranslation : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        QVERIFY(program.start());
    }
    void cleanup()
    {
        bit_data_alloc = std::malloc;
        program.finish();
    }

    void panelTexts()
    {
        const QWidget* panel = PanelWidget(panelHandle);
        QVERIFY(panel);
        QStringList shown{panel->windowTitle()};
        for (const QAbstractButton* button : panel->findChildren<QAbstractButton*>())
            shown << button->text();
        for (const QLabel* label : panel->findChildren<QLabel*>())
            shown << label->text();
        QCOMPARE(shown.size(), 1 + 3 + 9);
        for (const QString& text : shown)
            QVERIFY2(text.startsWith(translation_testing::kOpen)
                         && untranslatedPart(text).isEmpty(),
                     qPrintable(text));
        // What a screen reader says for each control, in the same language.
        for (QWidget* control : panel->findChildren<QWidget*>()) {
            if (!control->property("ctrlId").isValid())
                continue;
            const QString name = accessible_names::nameOf(control);
            QVERIFY2(name.startsWith(translation_testing::kOpen)
                         && untranslatedPart(name).isEmpty(),
                     qPrintable(control->objectName() + ": " + name));
        }
    }

    void fileDialog()
    {
        QString acceptLabel;
        SetFileDialogHook([&](QFileDialog& dialog) -> std::optional<QString> {
            program.dialogTitle = dialog.windowTitle();
            acceptLabel = dialog.labelText(QFileDialog::Accept);
            return std::nullopt;
        });
        cmdOpen(panelHandle, PANEL_OPEN, kEventCommit, nullptr, 0, 0);
        QCOMPARE(program.dialogTitle, QStringLiteral("⟦이미지 파일을 선택하세요.⟧"));
        QCOMPARE(acceptLabel, QStringLiteral("⟦Select⟧"));
    }

    // What Open and Gen say: the title and the whole message translated, the path aside.
    void messages_data()
    {
        QTest::addColumn<QString>("name");     // file name in the temporary directory
        QTest::addColumn<QByteArray>("bytes"); // what the file holds (empty: no file)
        QTest::addColumn<QString>("title");
        const QByteArray jpeg =
            picturefixtures::encodeJpeg(picturefixtures::gradientFixture(64, 64));
        QTest::newRow("missing file") << "gone.jpg" << QByteArray() << "⟦Error⟧";
        QTest::newRow("a GIF picture")
            << "moving.jpg" << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14) << "⟦Error⟧";
        QTest::newRow("JPEG with a bogus marker length")
            << "bogus.jpg" << QByteArray::fromHex("ffd8ffdb0001ffd9") << "⟦Error⟧";
        QTest::newRow("too large")
            << "wide.bmp" << fixtures::bmpHeader(BIT_DATA_WIDTH + 1, BIT_DATA_HEIGHT, 32)
            << "⟦Error⟧";
        QTest::newRow("JPEG cut short")
            << "short.jpg" << jpeg.left(jpeg.size() * 2 / 3) << "⟦Warning⟧";
        QTest::newRow("path too long for the dialog's buffer")
            << QString(300, 'a') << QByteArray() << "⟦Error⟧";
    }
    void messages()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        const QString path = dir.filePath(name);
        if (!bytes.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        program.open(path);
        QCOMPARE(program.popups.size(), 1);
        QCOMPARE(program.popups[0].first, title);
        const QString& message = program.popups[0].second;
        QVERIFY2(message.startsWith(translation_testing::kOpen) && !hasWordsBesides(message, path),
                 qPrintable(message));
    }

    void genWithoutAPicture()
    {
        program.gen();
        QCOMPARE(program.popups.size(), 1);
        QCOMPARE(program.popups[0].first, QStringLiteral("⟦Error⟧"));
        QCOMPARE(program.popups[0].second,
                 QStringLiteral("⟦This image doesn't have RGB information⟧"));
    }

    void noBuffer()
    {
        program.finish();
        program.answerPopups();
        bit_data_alloc = failingAlloc;
        QCOMPARE(cindralStart(qApp), -1);
        QCOMPARE(program.popups.size(), 1);
        QCOMPARE(program.popups[0].first, QStringLiteral("⟦Error⟧"));
        QCOMPARE(untranslatedPart(program.popups[0].second), QString());
    }

    // The engine's descriptions of its status codes, kept for the life of the process.
    void runTimeErrorStrings()
    {
        const char* text = GetRunTimeErrorString(kRtErrBadPanel);
        QCOMPARE(QString::fromUtf8(text), QStringLiteral("⟦Invalid panel handle⟧"));
        QCOMPARE(GetRunTimeErrorString(kRtErrBadPanel), text);
        QCOMPARE(GetRunTimeErrorString(0), "");
    }

    // Runs last: every text looked up above is in one of the translation sources.
    void everyTextIsInTheTranslationSource()
    {
        const auto used = translator.used();
        QVERIFY(used.size() > 20);
        const QString missing =
            translation_testing::notInTranslationSources(used, TRANSLATION_SOURCES);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

private:
    translation_testing::MarkingTranslator translator; // before the program starts
    QTemporaryDir dir;
    Program program;
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
