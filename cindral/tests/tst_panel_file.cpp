// SPDX-License-Identifier: MIT
// The panel files of both deliverables against the control map in PanelIds.h, and the panel
// files that are variants of the release one against it.
#include "cindral/PanelIds.h"

#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Reads Designer panel files as plain XML, without creating widgets, and compares them with the ID
// constants and with each other. One path streams a file into a flat list of controls, which is
// checked against a table of expected IDs, classes and callbacks. The other loads whole documents,
// undoes the one permitted difference in a variant and compares the written-out text with that of
// the release file. Both readers report failure through a string that is empty on success, so the
// tests check it before using the data. The tests share no state and read their files afresh.
struct Control {
    QString widgetClass;
    QString name;
    // Stays -1 when the file gives no ID; readPanelFile leaves such nested widgets out of the
    // list.
    int id = -1;
    QString callback;
    bool fileDrop = false; // a file dropped on the panel presses it
};

// The top widget (the panel) and every control that carries an ID, read from a panel file.
struct PanelFile {
    Control panel;
    QList<Control> controls;
    QString error;
};

// Keeps a stack of open widgets: a start tag pushes one, its properties fill the top entry, and
// the end tag pops it. Nesting is thereby flattened, and controls are listed in the order their
// tags close.
PanelFile readPanelFile(const QString& path)
{
    PanelFile result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = path + ": " + file.errorString();
        return result;
    }
    QXmlStreamReader xml(&file);
    QList<Control> open; // the widgets being read, outermost first
    QString property;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"widget") {
                Control c;
                c.widgetClass = xml.attributes().value("class").toString();
                c.name = xml.attributes().value("name").toString();
                open.append(c);
            } else if (xml.name() == u"property" && !open.isEmpty()) {
                // The value sits in a child element of the property, so the name is kept until
                // that child is read.
                property = xml.attributes().value("name").toString();
            } else if (!open.isEmpty()
                       && (xml.name() == u"number" || xml.name() == u"string"
                           || xml.name() == u"bool")) {
                // Consumes the element up to its end tag. An element nested inside it raises a
                // reader error, which ends the loop and is reported after it.
                const QString text = xml.readElementText();
                // toInt turns text that is no number into 0, not -1, so a control with a garbled
                // ID is still listed and compared.
                if (property == "ctrlId" || property == "panelId")
                    open.last().id = text.toInt();
                else if (property == "callback")
                    open.last().callback = text;
                else if (property == "fileDrop")
                    open.last().fileDrop = text == "true";
            }
        } else if (xml.isEndElement()) {
            // Without this, a string outside a property, such as a tab title in an attribute
            // element, would be stored under the last property's name.
            if (xml.name() == u"property") {
                property.clear();
            } else if (xml.name() == u"widget") {
                // An empty stack after the pop means the outermost widget has closed: that is the
                // panel, kept even without an ID.
                const Control c = open.takeLast();
                if (open.isEmpty())
                    result.panel = c;
                else if (c.id != -1)
                    result.controls.append(c);
            }
        }
    }
    if (xml.hasError())
        result.error = path + ": " + xml.errorString();
    return result;
}

// Leaves error untouched on success, so a caller can load two files with one string and check it
// once; if both fail, the second message replaces the first.
QDomDocument readDocument(const QString& path, QString& error)
{
    QDomDocument document;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + ": " + file.errorString();
        return document;
    }
    QString message;
    int line = 0;
    if (!document.setContent(&file, &message, &line))
        error = QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(message);
    return document;
}

// Gives the first match in document order, or a null element, on which further lookups yield null
// elements and empty text.
QDomElement widgetNamed(const QDomDocument& document, const QString& name)
{
    const QDomNodeList widgets = document.elementsByTagName(QStringLiteral("widget"));
    for (int i = 0; i < widgets.size(); ++i) {
        const QDomElement widget = widgets.at(i).toElement();
        if (widget.attribute(QStringLiteral("name")) == name)
            return widget;
    }
    return {};
}

// Looks at direct children only, so a property of a nested widget is never taken for one of the
// outer widget.
QDomElement propertyOf(const QDomElement& widget, const QString& name)
{
    for (QDomElement p = widget.firstChildElement(QStringLiteral("property")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("property"))) {
        if (p.attribute(QStringLiteral("name")) == name)
            return p;
    }
    return {};
}

// The text of one number of the canvas's geometry ("width", "height", ...).
QString canvasGeometry(const QDomDocument& document, const QString& field)
{
    return propertyOf(widgetNamed(document, QStringLiteral("CANVAS")), QStringLiteral("geometry"))
        .firstChildElement(QStringLiteral("rect"))
        .firstChildElement(field)
        .text();
}

void setCanvasGeometry(QDomDocument& document, const QString& field, const QString& value)
{
    QDomElement number =
        propertyOf(widgetNamed(document, QStringLiteral("CANVAS")), QStringLiteral("geometry"))
            .firstChildElement(QStringLiteral("rect"))
            .firstChildElement(field);
    // Element objects refer to the document's own nodes, so this changes the document itself. The
    // number must already be there as text: without a text node nothing is set.
    number.firstChild().setNodeValue(value);
}

} // namespace

class TestPanelFile : public QObject {
    Q_OBJECT

private slots:
    void controlMap_data();
    void controlMap();
    void debugPanelOnlyBindsTheProbe();
    void benchmarkPanelOnlyWidensTheCanvas();
    void callbackNamesAreNotTranslated_data();
    void callbackNamesAreNotTranslated();
};

void TestPanelFile::controlMap_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("canvasCallback");
    QTest::newRow("cindral") << QString(CINDRAL_PANEL_RELEASE) << QString();
    QTest::newRow("cindral_dbg") << QString(CINDRAL_PANEL_DEBUG) << QString("cvsc");
}

void TestPanelFile::controlMap()
{
    QFETCH(QString, path);
    QFETCH(QString, canvasCallback);
    const PanelFile file = readPanelFile(path);
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));

    QCOMPARE(file.panel.id, PANEL);
    QCOMPARE(file.panel.callback, QString("pnlc"));

    struct Expected {
        const char* name;
        int id;
        const char* widgetClass;
        QString callback;
    };
    const QList<Expected> expected = {
        {"CANVAS", PANEL_CANVAS, "CanvasControl", canvasCallback},
        {"OPEN", PANEL_OPEN, "QPushButton", "cmdOpen"},
        {"GEN", PANEL_GEN, "QPushButton", "cmdGen"},
        {"EXIT", PANEL_EXIT, "QPushButton", "cmdExit"},
        {"HEIGHT", PANEL_HEIGHT, "QSpinBox", {}},
        {"WIDTH", PANEL_WIDTH, "QSpinBox", {}},
        {"B", PANEL_B, "QSpinBox", {}},
        {"G", PANEL_G, "QSpinBox", {}},
        {"R", PANEL_R, "QSpinBox", {}},
        {"Y", PANEL_Y, "QSpinBox", {}},
        {"X", PANEL_X, "QSpinBox", {}},
        {"ROW", PANEL_ROW, "QSpinBox", {}},
        {"COL", PANEL_COL, "QSpinBox", {}},
    };
    QMap<QString, Control> byName;
    for (const Control& c : file.controls)
        byName.insert(c.name, c);
    // Counts the list, not the map, in which two controls of one name would collapse into one
    // entry. With 13 names expected, a 14th control fails here even if each expected name is
    // present.
    QCOMPARE(file.controls.size(), expected.size()); // every control of the file is in the map
    for (const Expected& e : expected) {
        QVERIFY2(byName.contains(e.name), e.name);
        const Control c = byName.value(e.name);
        QCOMPARE(c.id, e.id);
        QCOMPARE(c.widgetClass, QString(e.widgetClass));
        QCOMPARE(c.callback, e.callback);
        // A dropped file opens as Open does, and presses nothing else.
        QCOMPARE(c.fileDrop, c.name == "OPEN");
    }
}

// The debug panel is the release panel with cvsc bound to the canvas, and nothing else changed:
// both are edited in Designer, so a change made to one only would otherwise go unnoticed.
void TestPanelFile::debugPanelOnlyBindsTheProbe()
{
    QString error;
    const QDomDocument release = readDocument(CINDRAL_PANEL_RELEASE, error);
    QDomDocument debug = readDocument(CINDRAL_PANEL_DEBUG, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QDomElement canvas = widgetNamed(debug, QStringLiteral("CANVAS"));
    const QDomElement callback = propertyOf(canvas, QStringLiteral("callback"));
    // An absent binding reads as empty text and ends the test here, so removeChild gets a real
    // node.
    QCOMPARE(callback.firstChildElement(QStringLiteral("string")).text(), QStringLiteral("cvsc"));
    canvas.removeChild(callback);
    QCOMPARE(debug.toString(), release.toString());
}

// The benchmark's panel is the release panel with a canvas of 1920 x 1080.
void TestPanelFile::benchmarkPanelOnlyWidensTheCanvas()
{
    QString error;
    const QDomDocument release = readDocument(CINDRAL_PANEL_RELEASE, error);
    QDomDocument bench = readDocument(CINDRAL_PANEL_BENCH, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The size is checked before it is overwritten with the release values, which would hide a
    // wrong one.
    QCOMPARE(canvasGeometry(bench, QStringLiteral("width")), QStringLiteral("1920"));
    QCOMPARE(canvasGeometry(bench, QStringLiteral("height")), QStringLiteral("1080"));
    setCanvasGeometry(bench, QStringLiteral("width"),
                      canvasGeometry(release, QStringLiteral("width")));
    setCanvasGeometry(bench, QStringLiteral("height"),
                      canvasGeometry(release, QStringLiteral("height")));
    QCOMPARE(bench.toString(), release.toString());
}

// The panel's texts are offered for translation, its callback names never: a translated name would
// bind to no function. Designer writes a string it is told not to translate with notr="true".
void TestPanelFile::callbackNamesAreNotTranslated_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("release") << QString(CINDRAL_PANEL_RELEASE);
    QTest::newRow("debug") << QString(CINDRAL_PANEL_DEBUG);
    QTest::newRow("benchmark") << QString(CINDRAL_PANEL_BENCH);
}

void TestPanelFile::callbackNamesAreNotTranslated()
{
    QFETCH(QString, path);
    QString error;
    const QDomDocument document = readDocument(path, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QDomNodeList properties = document.elementsByTagName(QStringLiteral("property"));
    int callbacks = 0;
    for (int i = 0; i < properties.size(); ++i) {
        const QDomElement property = properties.at(i).toElement();
        if (property.attribute(QStringLiteral("name")) != QStringLiteral("callback"))
            continue;
        const QDomElement name = property.firstChildElement(QStringLiteral("string"));
        // A missing attribute reads as an empty string and fails too; the message names the
        // callback.
        QVERIFY2(name.attribute(QStringLiteral("notr")) == QStringLiteral("true"),
                 qPrintable(name.text()));
        ++callbacks;
    }
    // The panel and the three command buttons make four, and the debug canvas a fifth. Without
    // this check, a file in which no callback was found would pass.
    QVERIFY(callbacks >= 4);
}

QTEST_APPLESS_MAIN(TestPanelFile)
#include "tst_panel_file.moc"
