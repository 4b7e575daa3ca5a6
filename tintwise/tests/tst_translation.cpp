// SPDX-License-Identifier: MIT
// Every text Tintwise shows goes through Qt's translation, and lupdate found each one: with a
// translator installed that marks what it translates, the window, its caption, the dialog and the
// messages show nothing unmarked but numbers, paths and the maker's names; and every text looked
// up is in translations/tintwise.ts.
#include "testsupport/AccessibleNames.h"
#include "testsupport/MarkingTranslator.h"
#include "testsupport/OpenEnd.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/TintwiseHarness.h"
#include "tintwise/cCd.h"
#include "tintwise/frmMain.h"
#include "tintwise/platform/CommonDialog.h"
#include "tintwise/platform/CommonDialogTesting.h"
#include "tintwise/platform/MessageBox.h"
#include "tintwise/platform/MessageBoxTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>

using translation_testing::untranslatedPart;

namespace {

// Words that escaped translation: letters left once the translated parts are taken out.
bool hasWords(const QString& text)
{
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    return letter.match(text).hasMatch();
}

} // namespace

class TestTranslation : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        setMessageBoxHandler([this](const QString& text) { m_messages << text; });
    }
    void cleanup()
    {
        setMessageBoxHandler(nullptr);
        setOpenFileNameHandler(nullptr);
        setFileDialogHook(nullptr);
        m_messages.clear();
    }

    void windowTexts()
    {
        frmMain window;
        window.show();
        window.HSSatu->setValue(7);
        QStringList shown{window.windowTitle()};
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
            shown << button->text();
        for (const QGroupBox* frame : window.findChildren<QGroupBox*>())
            shown << frame->title();
        for (const QLabel* label : window.findChildren<QLabel*>())
            shown << label->text();
        QCOMPARE(shown.size(), 1 + 6 + 2 + 3);
        for (const QString& text : shown)
            QVERIFY2(!hasWords(untranslatedPart(text)), qPrintable(text));
        QCOMPARE(window.Label3->text(), QStringLiteral("⟦7%⟧"));
        // What a screen reader says for each control, numbers aside, in the same language.
        for (QWidget* control : window.findChildren<QWidget*>()) {
            const QString name = accessible_names::nameOf(control);
            QVERIFY2(!hasWords(untranslatedPart(name)), qPrintable(name));
        }

        window.PicOrg->setPicture(
            picturefixtures::gradientFixture(8, 8).convertToFormat(QImage::Format_RGB32));
        window.PicPhoto->setPicture(window.PicOrg->picture());
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 4),
                         window.PicPhoto->mapToGlobal(QPointF(3, 4)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window.PicPhoto, &move);
        QVERIFY2(window.windowTitle().startsWith(QStringLiteral("⟦Tintwise - X:3 Y:4 R:")),
                 qPrintable(window.windowTitle()));
        QCOMPARE(untranslatedPart(window.windowTitle()), QString());
    }

    void aboutAndTheCloseGuard()
    {
        frmMain window;
        window.show();
        window.cmdBt[3]->click();
        window.Busy = true;
        window.close();
        window.Busy = false;
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(untranslatedPart(m_messages[0]),
                 QStringLiteral(
                     "Quillfern\r\n\r\nhttps://tintwise.example.org\r\n\r\ntintwise@example.org"));
        QCOMPARE(m_messages[1], QStringLiteral("⟦in process...⟧"));
    }

    // The file type the dialog offers, and the read-only box of the real dialog.
    void openDialog()
    {
        static const char expected[] = "⟦Jpg File (*.jpg)⟧\0*.jpg\0"; // and the closing NUL
        QByteArray filter;
        setOpenFileNameHandler([&filter](OPENFILENAMEA& ofn) {
            filter = QByteArray(ofn.lpstrFilter, sizeof expected);
            return 0;
        });
        frmMain window;
        window.show();
        window.cmdBt[0]->click();
        waitForOpen(window);
        QCOMPARE(filter, QByteArray(expected, sizeof expected));

        setOpenFileNameHandler(nullptr);
        QString readOnlyBox;
        setFileDialogHook([&readOnlyBox](QFileDialog& dialog) {
            if (const auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("readOnlyBox")))
                readOnlyBox = box->text();
            QTimer::singleShot(0, &dialog, &QDialog::reject);
        });
        cCd dialog;
        QString filename;
        QVERIFY(!dialog.VBGetOpenMultFile(filename, cCd::OpenMultFileArgs{}));
        QCOMPARE(readOnlyBox, QStringLiteral("⟦Open as read-only⟧"));
    }

    // What Open says about a file it cannot open, one that opens damaged, and a path too long for
    // the dialog.
    void openMessages_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not a picture") << QByteArray("just some text\n");
        QTest::newRow("GIF picture") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
        const QByteArray jpeg =
            picturefixtures::encodeJpeg(picturefixtures::gradientFixture(64, 64));
        QTest::newRow("JPEG cut short") << jpeg.left(jpeg.size() * 2 / 3);
    }
    void openMessages()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        setOpenFileNameHandler([path](OPENFILENAMEA& ofn) { return answerOpenDialog(ofn, path); });
        frmMain window;
        window.show();
        window.cmdBt[0]->click();
        waitForOpen(window);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].contains(kOpenParagraphs), qPrintable(m_messages[0]));
        QCOMPARE(untranslatedPart(m_messages[0]), QString());
    }

    void pathTooLong()
    {
        setOpenFileNameHandler([](OPENFILENAMEA&) {
            setCommDlgExtendedError(FNERR_BUFFERTOOSMALL);
            return 0;
        });
        frmMain window;
        window.show();
        window.cmdBt[0]->click();
        waitForOpen(window);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(untranslatedPart(m_messages[0]), QString());
    }

    // Runs last: every text looked up above is in the translation source.
    void everyTextIsInTheTranslationSource()
    {
        const auto used = m_translator.used();
        QVERIFY(used.size() > 20);
        const QString missing =
            translation_testing::notInTranslationSources(used, TRANSLATION_SOURCES);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

private:
    // The messages of Open come in two translated paragraphs: what happened and why.
    static inline const QString kOpenParagraphs = QStringLiteral("⟧\r\n\r\n⟦");

    translation_testing::MarkingTranslator m_translator;
    QStringList m_messages;
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
