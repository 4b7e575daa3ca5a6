// SPDX-License-Identifier: MIT
// The tree's includes against the layers of README.md's layout table, and the check itself on
// small trees that break the table one way each.
#include "testsupport/IncludeLayers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

using Files = std::map<QString, QString>; // path -> text

const char* const kSmallReadme = R"(# A tree

## Layout

| Folder | Layer | What it holds |
|---|---|---|
| `low/` | 1 | the bottom |
| `side/` | 1 | beside it |
| `top/`, `top.*` | 2 | above both |
| `*/tests/` | 3 | tests |
| `docs/` | | no code |

## After
| `late/` | 1 | not in the table |
)";

// Writes the files into a temporary folder and returns what checkTree finds there against
// kSmallReadme. Trouble with the writing comes back in the same list, so it fails a row that
// expects no problem, and also a row that expects one, since the text does not match.
QStringList checkSmallTree(const Files& files)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return {QStringLiteral("no temporary folder")};
    for (const auto& [path, text] : files) {
        QDir(dir.path()).mkpath(QFileInfo(path).path());
        QFile file(dir.filePath(path));
        if (!file.open(QIODevice::WriteOnly))
            return {QStringLiteral("cannot write ") + path};
        // Text still buffered is written out when `file` is destroyed at the end of this pass, so
        // the check reads complete files.
        file.write(text.toUtf8());
    }
    return includelayers::checkTree(dir.path(), includelayers::readLayoutTable(kSmallReadme));
}

} // namespace

class TestIncludeLayers : public QObject {
    Q_OBJECT
private slots:
    void theTreeKeepsItsLayers()
    {
        QFile readme(QStringLiteral(COLOURLESS_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const includelayers::LayoutTable table =
            includelayers::readLayoutTable(QString::fromUtf8(readme.readAll()));
        // Comes before the check, so that a table that cannot be read is reported as such and not
        // as problems in the tree.
        QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
        const QStringList problems = includelayers::checkTree(COLOURLESS_SOURCE_DIR, table);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void readsTheLayersOfTheTable()
    {
        const includelayers::LayoutTable table = includelayers::readLayoutTable(kSmallReadme);
        QVERIFY(table.error.isEmpty());
        QCOMPARE(table.rows.size(), 4);
        QCOMPARE(table.rows[2].folders, QStringList({"top/", "top.*"}));
        QCOMPARE(table.rows[2].layer, 2);
        // A text without the table has to give an error: theTreeKeepsItsLayers relies on it to
        // notice a README that lost its table.
        QVERIFY(!includelayers::readLayoutTable("# No layout\n").error.isEmpty());
    }

    void smallTrees_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("problem"); // a part of the one problem expected; empty: none

        // gen.moc is no file of this tree, and Helper.h is named without its folder; neither may
        // be reported.
        QTest::newRow("down edges and own folder") << Files{
            {"low/A.h", "#pragma once\n"},
            {"low/A.cpp", "#include \"low/A.h\"\n#include \"low/B.h\"\n"},
            {"low/B.h", "#pragma once\n#include <vector>\n"},
            {"top/T.cpp", "#include \"low/A.h\"\n#include \"side/S.h\"\n#include \"gen.moc\"\n"},
            {"top.h", "#pragma once\n"},
            {"top/T.h", "#pragma once\n"},
            {"side/S.h", "#pragma once\n"},
            {"top/tests/tst_t.cpp", "#include \"top/T.h\"\n#include \"Helper.h\"\n"},
            {"top/tests/Helper.h", "#pragma once\n"},
        } << QString();
        QTest::newRow("planted back edge")
            << Files{{"low/A.cpp", "#include \"top/T.h\"\n"}, {"top/T.h", "#pragma once\n"}}
            << QStringLiteral("low/A.cpp includes top/T.h: low/ is on layer 1, top/ on layer 2");
        // top.h lies in no listed folder; the top.* pattern alone puts it on layer 2, above low/.
        QTest::newRow("file of a name on its row")
            << Files{{"low/A.cpp", "#include \"top.h\"\n"}, {"top.h", "#pragma once\n"}}
            << QStringLiteral("low/A.cpp includes top.h");
        QTest::newRow("same layer, other folder")
            << Files{{"low/A.cpp", "#include \"side/S.h\"\n"}, {"side/S.h", "#pragma once\n"}}
            << QStringLiteral("low/ is on layer 1, side/ on layer 1");
        QTest::newRow("product code includes a test header")
            << Files{{"top/T.cpp", "#include \"top/tests/Helper.h\"\n"},
                     {"top/tests/Helper.h", "#pragma once\n"}}
            << QStringLiteral("top/T.cpp includes top/tests/Helper.h");
        QTest::newRow("a test includes another folder's test header")
            << Files{{"top/tests/tst_t.cpp", "#include \"low/tests/Helper.h\"\n"},
                     {"low/tests/Helper.h", "#pragma once\n"}}
            << QStringLiteral("top/tests/ is on layer 3, low/tests/ on layer 3");
        // The headers alone make no cycle: A.h leads to B.h, and only B.cpp leads back to A.h. It
        // shows once a header and its source file count as one unit.
        QTest::newRow("cycle through a source file")
            << Files{{"low/A.h", "#pragma once\n#include \"low/B.h\"\n"},
                     {"low/B.h", "#pragma once\n"},
                     {"low/B.cpp", "#include \"low/A.h\"\n"}}
            << QStringLiteral("include cycle: low/A <-> low/B");
        QTest::newRow("folder outside the table")
            << Files{{"late/L.h", "#pragma once\n"}}
            << QStringLiteral("late/L.h: no row of the layout table holds its folder");
        // The include would be a back edge, low/ to top/, if build-asan/ were searched.
        QTest::newRow("build folders are not the tree")
            << Files{{"build-asan/low/A.cpp", "#include \"top/T.h\"\n"},
                     {"top/T.h", "#pragma once\n"}}
            << QString();
    }
    void smallTrees()
    {
        QFETCH(Files, files);
        QFETCH(QString, problem);
        const QStringList problems = checkSmallTree(files);
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
            return;
        }
        // Exactly one, so a single break must not set off a second message.
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].contains(problem), qPrintable(problems[0]));
    }
};

QTEST_GUILESS_MAIN(TestIncludeLayers)
#include "tst_include_layers.moc"
