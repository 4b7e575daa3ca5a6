// SPDX-License-Identifier: MIT
// What a screen reader hears for each control of the panel: every widget has a name, the readouts
// the one their label shows, the canvas what it holds; no text on the panel changes for it.
#include "cindral/tests/Harness.h"
#include "testsupport/AccessibleNames.h"

#include <QLabel>

using accessible_names::nameOf;

class TestAccessibleNames : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(program.start()); }
    void cleanup() { program.finish(); }

    void controlNames_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("canvas") << PANEL_CANVAS << "Picture";
        QTest::newRow("Open") << PANEL_OPEN << "Open";
        QTest::newRow("Gen") << PANEL_GEN << "Gen";
        QTest::newRow("Exit") << PANEL_EXIT << "Exit";
        QTest::newRow("width") << PANEL_WIDTH << "Width";
        QTest::newRow("height") << PANEL_HEIGHT << "Height";
        QTest::newRow("row") << PANEL_ROW << "Row";
        QTest::newRow("column") << PANEL_COL << "Col";
        QTest::newRow("x") << PANEL_X << "X";
        QTest::newRow("y") << PANEL_Y << "Y";
        QTest::newRow("red") << PANEL_R << "R";
        QTest::newRow("green") << PANEL_G << "G";
        QTest::newRow("blue") << PANEL_B << "B";
    }
    void controlNames()
    {
        QFETCH(int, control);
        QFETCH(QString, name);
        QWidget* widget = ControlWidget(panelHandle, control);
        QVERIFY(widget);
        QCOMPARE(nameOf(widget), name);
    }

    // Nothing a reader is told of on the panel is nameless, and a readout's name follows its label's text.
    void everyWidgetNamed()
    {
        QWidget* panel = PanelWidget(panelHandle);
        QVERIFY(panel);
        const QStringList nameless = accessible_names::namelessUnder(panel);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));
        auto* label = panel->findChild<QLabel*>(QStringLiteral("label_WIDTH"));
        QVERIFY(label);
        label->setText(QStringLiteral("Breite"));
        QCOMPARE(nameOf(ControlWidget(panelHandle, PANEL_WIDTH)), QStringLiteral("Breite"));
    }

private:
    harness::Program program;
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
