// SPDX-License-Identifier: MIT
// A picture's row depends on its file alone: not on the files a worker read before it (whose
// memory the next picture may be given), nor on how many workers share the run. The real
// tintwise-report reports the crafted files of the shared table and a few 16-bit PNGs of one size
// in the order named, in the reverse order and in the order of the folder's walk, on one worker
// and on eight; every run must give the same rows and the same problem lines.
#include "report/tests/ReportProcess.h"
#include "testsupport/PictureFileTable.h"
#include "testsupport/PictureFixtures.h"

#include <QtTest>

#include <algorithm>

namespace {

// 32 x 32 RGB at 16 bits a sample, each row led by its filter byte (none): gray where x is a
// multiple of 3, a little more blue elsewhere, the levels running over the picture; or one gray
// all over.
QByteArray sixteenBitRows(bool flat)
{
    QByteArray rows;
    for (int y = 0; y < 32; ++y) {
        rows += '\0';
        for (int x = 0; x < 32; ++x) {
            const quint16 level = flat ? 30000 : quint16(x * 2048 + y * 64);
            const quint16 samples[3] = {level, level, quint16(level + (x % 3) * 128)};
            for (const quint16 sample : samples)
                rows += char(sample >> 8) + QByteArray(1, char(sample & 0xff));
        }
    }
    return rows;
}

} // namespace

class TestReportFileAlone : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        using picturefixtures::pngChunk;
        using picturefixtures::pngFile;
        // 16-bit RGB with a colour made transparent (tRNS, here black): Qt's reader left pixels of
        // it unwritten, and its gray count followed what the worker had read before (476, 450,
        // 589 in runs of the same folder).
        write(QStringLiteral("16-bit-transparent-black.png"),
              pngFile(32, 32, 16, 2, sixteenBitRows(false), pngChunk("tRNS", QByteArray(6, '\0'))));
        // Pictures of its size and depth, read before it in one order and after it in the other.
        write(QStringLiteral("16-bit-gray.png"), pngFile(32, 32, 16, 2, sixteenBitRows(true)));
        write(QStringLiteral("16-bit-levels.png"), pngFile(32, 32, 16, 2, sixteenBitRows(false)));
    }

    void collectCraftedFiles_data()
    {
        picturefiletable::addColumns();
        picturefiletable::addRows();
    }
    void collectCraftedFiles() { m_names << writeCraftedFile(m_files.path()); }

    // The first run, the files named in the order written on one worker, is what every other run
    // must give.
    void sameRowsWhateverRanBefore_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("jobs");
        for (const char* order : {"named", "reversed", "walked"})
            for (const int jobs : {1, 8})
                QTest::addRow("%s, %s", order, jobs == 1 ? "one worker" : "eight workers")
                    << QString::fromLatin1(order) << jobs;
    }
    void sameRowsWhateverRanBefore()
    {
        QFETCH(QString, order);
        QFETCH(int, jobs);
        QStringList arguments{"--low-saturation", "--threshold=20",
                              "--check-zero",     "--format=csv",
                              "--no-header",      QStringLiteral("--jobs=%1").arg(jobs)};
        QStringList names;
        for (const QString& name : m_names)
            names << QStringLiteral("./") + name; // as the walk of "." names them
        if (order == QLatin1String("reversed"))
            std::reverse(names.begin(), names.end());
        arguments << (order == QLatin1String("walked") ? QStringList{"."} : names);

        const ReportRun run = runReport(arguments, m_files.path());
        QCOMPARE(run.exitCode, 1); // the table's refused files
        const QByteArrayList rows = sortedLines(run.out);
        const QByteArrayList problems = sortedLines(run.err);
        QCOMPARE(rows.size(), m_names.size() - refusals(problems));
        for (const QByteArray& line : problems) // one line a file, and each of them ours
            QVERIFY2(line.startsWith("tintwise-report: ./"), line.constData());
        if (m_rows.isEmpty()) {
            m_rows = rows;
            m_problems = problems;
            return;
        }
        QCOMPARE(rows, m_rows);
        QCOMPARE(problems, m_problems);
    }

private:
    static qsizetype refusals(const QByteArrayList& problems)
    {
        return std::count_if(problems.begin(), problems.end(),
                             [](const QByteArray& line) { return line.contains(": refused: "); });
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        writeFile(m_files.filePath(name), bytes);
        m_names << name;
    }

    QTemporaryDir m_files;
    QStringList m_names;
    QByteArrayList m_rows;
    QByteArrayList m_problems;
};

QTEST_GUILESS_MAIN(TestReportFileAlone)
#include "tst_report_file_alone.moc"
