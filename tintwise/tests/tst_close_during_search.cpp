// SPDX-License-Identifier: MIT
// Closing the window during a search, asked through a real X server as a window manager asks it,
// after an Open that went into the memory of the picture on screen: the request reaches the window
// while the search runs, and the window refuses it with "in process...", every time. The search
// runs over columns that lie outside the viewport, where it has nothing to paint. Run under
// xvfb-run.
#include "testsupport/PictureFixtures.h"
#include "testsupport/XDriver.h"
#include "tintwise/frmMain.h"
#include "tintwise/platform/CommonDialog.h"
#include "tintwise/platform/MessageBox.h"
#include "tintwise/platform/MessageBoxTesting.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestCloseDuringSearch : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        setMessageBoxHandler([this](const QString& text) { m_messages << text; });
    }
    void cleanup()
    {
        setMessageBoxHandler(nullptr);
        m_messages.clear();
    }

    void refusedDuringASearchAfterAnOpenIntoMemoryInUse()
    {
        frmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        openFile(window, QStringLiteral("small.jpg"), picturefixtures::noiseFixture(64, 48, 1));
        openFile(window, QStringLiteral("wide.jpg"), picturefixtures::noiseFixture(24000, 40, 2));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
        QCOMPARE(window.PicOrg->picture().size(), QSize(24000, 40));
        window.HSSatu->setValue(20);
        window.Check1->setChecked(true);
        clickThroughX(window, 5);
        QVERIFY(!window.Busy && window.cmdBt[5]->isEnabled());

        // Only the last columns are in the viewport.
        window.PicPhoto->Move(float(window.PicPan->width() - 24000), 0);
        const QString id = QString::number(window.winId());
        bool sent = false;
        QTimer asker;
        asker.setInterval(0);
        connect(&asker, &QTimer::timeout, this, [&] {
            if (window.Busy && !sent) {
                sent = XDriver::requestClose(id);
                asker.stop();
            }
        });
        asker.start();
        clickThroughX(window, 5);
        asker.stop();

        QVERIFY(sent);
        QCOMPARE(m_messages, QStringList{QStringLiteral("in process...")});
        QVERIFY(window.isVisible());
    }

private:
    void openFile(frmMain& window, const QString& name, const QImage& picture)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        const QByteArray bytes = picturefixtures::encodeJpeg(picture);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        const OpenFileNameAnswer answer(path);
        clickThroughX(window, 0);
    }

    // Clicks the button through the X server, as a user does, and handles events until the command
    // it started has ended.
    static void clickThroughX(frmMain& window, int index)
    {
        QPushButton* button = window.cmdBt[size_t(index)];
        bool started = false;
        const QMetaObject::Connection watch =
            connect(button, &QPushButton::pressed, button, [&started] { started = true; });
        XDriver::clickAt(button->mapToGlobal(button->rect().center()));
        while (!started || window.Busy || !button->isEnabled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        disconnect(watch);
    }

    QTemporaryDir m_dir;
    QStringList m_messages;
};

QTEST_MAIN(TestCloseDuringSearch)
#include "tst_close_during_search.moc"
