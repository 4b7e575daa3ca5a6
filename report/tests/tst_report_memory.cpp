// SPDX-License-Identifier: MIT
// The real tintwise-report's memory, measured by the kernel (the peak resident memory of the run):
// one picture of each reader path takes no more than the cost it is budgeted at, a budget with
// room for one large picture keeps a second out of memory until the first is done, and a picture
// that needs more than the budget is refused by name of --memory.
#include "picturefile/PictureFile.h"
#include "report/PictureCost.h"
#include "report/ReportSearch.h"
#include "report/tests/ReportProcess.h"
#include "testsupport/PictureFixtures.h"

#include <QtTest>

using namespace picturefixtures;

namespace {

// The sanitizers' own memory (shadow memory, freed blocks kept in quarantine) is no program's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A 24-bit BMP of the picture, its rows written whole (encodeBmp takes a pixel at a time).
QByteArray wideBmp(const QImage& picture)
{
    const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
    const qsizetype stride = (qsizetype(picture.width()) * 3 + 3) / 4 * 4;
    QByteArray rows;
    rows.reserve(stride * picture.height());
    for (int y = picture.height() - 1; y >= 0; --y) // bottom-up, as BMPs are stored
        rows += QByteArray(reinterpret_cast<const char*>(bgr.constScanLine(y)),
                           qsizetype(picture.width()) * 3)
                    .leftJustified(stride, '\0');
    return bmpFile(picture.width(), picture.height(), 24, 0, {}, rows);
}

QByteArray pictureFile(const QString& kind, QSize size)
{
    const QImage picture = gradientFixture(size.width(), size.height());
    JpegOptions options;
    options.quality = 90;
    if (kind == QLatin1String("JPEG"))
        return encodeJpeg(picture, options);
    options.progressive = true;
    if (kind == QLatin1String("JPEG progressive 4:4:4"))
        return encodeJpeg(picture, options);
    options.subsampled = true;
    if (kind == QLatin1String("JPEG progressive 4:2:0"))
        return encodeJpeg(picture, options);
    if (kind == QLatin1String("PNG"))
        return encodeWithQt(picture, "PNG");
    if (kind == QLatin1String("PNG 16 bits"))
        return encodeWithQt(picture.convertToFormat(QImage::Format_RGBX64), "PNG");
    if (kind == QLatin1String("BMP"))
        return wideBmp(picture);
    return runLengthBmp(size.width(), size.height());
}

} // namespace

class TestReportMemory : public QObject {
    Q_OBJECT

    ScratchFolder m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (!QFile::exists(QStringLiteral("/usr/bin/time")))
            QSKIP("GNU time is not installed (scripts/deps.sh installs it)");
    }

    // A picture of 16 megapixels through each reader, alone and with every output: what the run
    // takes beyond the same run on a tiny picture is within the cost it reserves.
    void costCoversThePeak_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("everyOutput");
        for (const char* kind : {"JPEG", "JPEG progressive 4:4:4", "JPEG progressive 4:2:0", "PNG",
                                 "PNG 16 bits", "BMP", "BMP run-length"}) {
            QTest::addRow("%s", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s, marks, gray mask and page", kind)
                << QString::fromLatin1(kind) << true;
        }
    }
    void costCoversThePeak()
    {
        if (kSanitized)
            QSKIP("a sanitizer's own memory would be counted as the program's");
        QFETCH(QString, kind);
        QFETCH(bool, everyOutput);
        const QString suffix = kind.startsWith(QLatin1String("JPEG"))  ? QStringLiteral(".jpg")
                               : kind.startsWith(QLatin1String("PNG")) ? QStringLiteral(".png")
                                                                       : QStringLiteral(".bmp");
        const QString large = m_dir.filePath(QStringLiteral("large") + suffix);
        const QString tiny = m_dir.filePath(QStringLiteral("tiny") + suffix);
        writeFile(large, pictureFile(kind, QSize(4096, 4096)));
        writeFile(tiny, pictureFile(kind, QSize(16, 16)));

        QStringList arguments{"--mono", "--jobs=1", "--format=csv"};
        PictureOutputs outputs;
        if (everyOutput) {
            arguments << "--range=2"
                      << "--marks=" + m_dir.filePath(QStringLiteral("marks"))
                      << "--mask=" + m_dir.filePath(QStringLiteral("masks"))
                      << "--html=" + m_dir.filePath(QStringLiteral("page.html"));
            outputs = {"marks", false, "masks", true};
        }
        const MeasuredRun base = runMeasured(arguments + QStringList{tiny}, m_dir.path());
        QVERIFY2(base.exitCode == 0, base.err.constData());
        const MeasuredRun run = runMeasured(arguments + QStringList{large}, m_dir.path());
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.outLines().size(), 2);

        const ReportSearch search({1, everyOutput ? 2 : 0, 1, false});
        const qint64 cost =
            pictureCost(picturefile::ReadPictureFileSize(large), outputs, search.markColours());
        const qint64 taken = run.peakBytes - base.peakBytes;
        QVERIFY2(
            taken <= cost,
            qPrintable(
                QStringLiteral("took %1 MiB, budgeted %2 MiB").arg(taken >> 20).arg(cost >> 20)));
        // The picture itself was in memory (less what the start-up had freed by then).
        QVERIFY2(taken >= qint64(4096) * 4096 * 4 * 3 / 4, qPrintable(QString::number(taken)));
    }

    // Run-length BMPs of 16384 x 16384 (2 MB each, a GiB and more once read) under a budget with
    // room for one and a half: however many workers there are, the second is read only once
    // the first is done, so the run's peak stays near that of one picture alone.
    void budgetKeepsASecondPictureOut()
    {
        if (kSanitized)
            QSKIP("a sanitizer's own memory would be counted as the program's");
        const QByteArray bmp = runLengthBmp(16384, 16384);
        QVERIFY(bmp.size() < 3 * 1024 * 1024);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("large")));
        for (const char* name : {"large/a.bmp", "large/b.bmp", "large/c.bmp"})
            writeFile(m_dir.filePath(QLatin1String(name)), bmp);
        const QString first = m_dir.filePath(QStringLiteral("large/a.bmp"));
        const qint64 cost = pictureCost(picturefile::ReadPictureFileSize(first), {}, 1);
        const QString memory = QStringLiteral("--memory=%1").arg(cost + cost / 2);

        const MeasuredRun alone =
            runMeasured({"--mono", "--format=csv", memory, first}, m_dir.path());
        QVERIFY2(alone.exitCode == 0, alone.err.constData());
        const MeasuredRun three = runMeasured(
            {"--mono", "--format=csv", "--jobs=3", memory, "large"}, m_dir.path(), m_dir.path());
        QVERIFY2(three.exitCode == 0, three.err.constData());
        QCOMPARE(three.outLines().size(), 4);
        QVERIFY2(three.peakBytes < alone.peakBytes + alone.peakBytes / 4,
                 qPrintable(QStringLiteral("one picture: %1 MiB, three: %2 MiB")
                                .arg(alone.peakBytes >> 20)
                                .arg(three.peakBytes >> 20)));
    }

    // A picture that needs more than --memory is refused, by name of the option, and the run
    // goes on to the next one.
    void aPictureBeyondTheBudgetIsRefused()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("budget")));
        writeFile(m_dir.filePath(QStringLiteral("budget/large.bmp")), runLengthBmp(2000, 1000));
        writeFile(m_dir.filePath(QStringLiteral("budget/small.bmp")), runLengthBmp(20, 10));
        const qint64 cost = pictureCost(
            picturefile::ReadPictureFileSize(m_dir.filePath(QStringLiteral("budget/large.bmp"))),
            {}, 1);
        const ReportRun run = runReport(
            {"--mono", "--format=csv", QStringLiteral("--memory=%1").arg(cost - 1), "budget"},
            m_dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.outLines().size(), 2);
        QVERIFY(run.outLines().at(1).startsWith("budget/small.bmp,20,10,"));
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY2(run.err.startsWith("tintwise-report: budget/large.bmp: refused: ")
                     && run.err.contains("--memory"),
                 run.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestReportMemory)
#include "tst_report_memory.moc"
