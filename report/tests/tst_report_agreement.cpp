// SPDX-License-Identifier: MIT
// tintwise-report against the window, file for file: each picture opened with the window's Open
// and searched with its Find Pixel button, and the same file through the real tintwise-report with
// the same settings. The picture the window shows with its marks and the report's marked PNG must
// be equal pixel for pixel, and the report's counts those of the window's marks, whether or not
// the report writes marked pictures.
#include "report/tests/ReportProcess.h"
#include "testsupport/MarkCounts.h"
#include "testsupport/OpenEnd.h"
#include "testsupport/PictureFileTable.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/SearchSettingRows.h"
#include "testsupport/TintwiseHarness.h"
#include "tintwise/frmMain.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QtTest>

#include <cstring>
#include <optional>

namespace {

// A photograph's ingredients at a small size: gradients, fine noise, neutral patches of every
// level and near-gray skin, written as a camera would (4:2:0, quality 90).
QByteArray photoLikeJpeg()
{
    QImage photo(320, 200, QImage::Format_RGB32);
    QRandomGenerator random(99);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            const int noise = random.bounded(-4, 5);
            int r = x * 255 / photo.width(), g = y * 255 / photo.height(), b = (r + 2 * g) / 3;
            if ((x / 40 + y / 40) % 3 == 0)
                r = g = b = (x * 3 + y) % 256;
            else if ((x / 40 + y / 40) % 3 == 1)
                g = b = r - r / 16;
            photo.setPixel(x, y,
                           qRgb(std::clamp(r + noise, 0, 255), std::clamp(g + noise, 0, 255),
                                std::clamp(b + noise / 2, 0, 255)));
        }
    picturefixtures::JpegOptions options;
    options.quality = 90;
    options.subsampled = true;
    return picturefixtures::encodeJpeg(photo, options);
}

// Every pair of largest and smallest channel, with the middle one between them and the order of
// the channels turning, so that each of red, green and blue is the largest somewhere. Lossless.
QByteArray everyExtremePairBmp()
{
    QImage picture(256, 256, QImage::Format_RGB32);
    for (int largest = 0; largest < 256; ++largest)
        for (int smallest = 0; smallest < 256; ++smallest) {
            const int low = std::min(largest, smallest), high = std::max(largest, smallest);
            const int mid =
                (low + high + (largest % 3)) / 2 > high ? high : (low + high + (largest % 3)) / 2;
            const int c[3] = {high, mid, low};
            const int turn = (largest + smallest) % 6;
            const int order[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                     {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
            picture.setPixel(largest, smallest,
                             qRgb(c[order[turn][0]], c[order[turn][1]], c[order[turn][2]]));
        }
    return picturefixtures::encodeBmp(picture, 24, false);
}

struct Settings {
    Search search;
    int colourRange;
    int threshold;
    bool checkZero;
};

QStringList reportArguments(const Settings& s)
{
    if (s.search == Mono)
        return {"--mono", QStringLiteral("--range=%1").arg(s.colourRange)};
    QStringList arguments{"--low-saturation", QStringLiteral("--threshold=%1").arg(s.threshold)};
    if (s.checkZero)
        arguments << QStringLiteral("--check-zero");
    return arguments;
}

} // namespace

class TestReportAgreement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        m_harness.emplace(); // the warnings of damaged files are kept, not shown
        write(QStringLiteral("photo.jpg"), photoLikeJpeg());
        write(QStringLiteral("every-extreme-pair.bmp"), everyExtremePairBmp());
    }
    void cleanupTestCase() { m_harness.reset(); }

    // Runs first: every file of the shared table of crafted files joins the folder, under the
    // name of its row (refused ones too: the report must get past them).
    void collectCraftedFiles_data()
    {
        picturefiletable::addColumns();
        picturefiletable::addRows();
    }
    void collectCraftedFiles() { m_names << writeCraftedFile(m_files.path()); }

    void agrees_data() { addSearchSettingRows(); }
    void agrees()
    {
        QFETCH(int, search);
        QFETCH(int, colourRange);
        QFETCH(int, threshold);
        QFETCH(bool, checkZero);
        const Settings settings{Search(search), colourRange, threshold, checkZero};

        QTemporaryDir marks;
        const ReportRun run = runReport(
            reportArguments(settings)
                + QStringList{"--format=csv", "--marks", marks.path(), "--marks-format=png", "."},
            m_files.path());
        QVERIFY2(run.exitCode == 1, run.err.constData()); // the table's refused files
        // Counting alone, with nothing written, counts each row as it is decoded: the same rows.
        const ReportRun countsOnly =
            runReport(reportArguments(settings) + QStringList{"--format=csv", "."}, m_files.path());
        QCOMPARE(countsOnly.exitCode, run.exitCode);
        QCOMPARE(countsOnly.outLines(), run.outLines());
        QHash<QString, QStringList> rows;
        for (const QByteArray& line : run.outLines().mid(1)) {
            const QStringList fields = QString::fromUtf8(line).split(QLatin1Char(','));
            rows.insert(fields.first().mid(2), fields); // without "./"
        }

        int compared = 0;
        for (const QString& name : m_names) {
            frmMain window;
            m_harness->openPath = m_files.filePath(name);
            window.cmdBt[0]->click();
            waitForOpen(window);
            if (!window.PicOrg->hasPicture()) {
                QVERIFY2(!rows.contains(name),
                         qPrintable(name + QStringLiteral(": refused by the window only")));
                continue;
            }
            QVERIFY2(rows.contains(name),
                     qPrintable(name + QStringLiteral(": refused by the report only")));
            window.HScroll1->setValue(colourRange);
            window.HSSatu->setValue(threshold);
            window.Check1->setChecked(checkZero);
            window.cmdBt[search]->click();

            const QImage shown = window.PicPhoto->bitmap();
            const QImage reported = QImage(marks.filePath(name + QStringLiteral(".png")))
                                        .convertToFormat(shown.format());
            const QString difference = picturefixtures::firstDifference(reported, shown, 0);
            QVERIFY2(difference.isEmpty(), qPrintable(name + QStringLiteral(": ") + difference));

            const auto [red, other] = countMarks(window.PicPhoto->marks());
            const QStringList& row = rows[name];
            QCOMPARE(row.value(1).toInt(), shown.width());
            QCOMPARE(row.value(2).toInt(), shown.height());
            QCOMPARE(row.value(3).toLongLong(), red);
            QCOMPARE(row.value(5).toLongLong(), other);
            ++compared;
        }
        QVERIFY(compared >= 10);
    }

private:
    void write(const QString& name, const QByteArray& bytes)
    {
        writeFile(m_files.filePath(name), bytes);
        m_names << name;
    }

    QTemporaryDir m_files;
    QStringList m_names;
    std::optional<TintwiseHarness> m_harness;
};

QTEST_MAIN(TestReportAgreement)
#include "tst_report_agreement.moc"
