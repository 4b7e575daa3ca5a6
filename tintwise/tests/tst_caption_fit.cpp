// SPDX-License-Identifier: MIT
// The tool strip at the text sizes desktops set: run in a real X server (xvfb-run) once at the
// normal 96 dots per inch and once for each larger setting, given either as QT_FONT_DPI or as the
// X resource Xft.dpi (CAPTION_FIT_XFT_DPI, written to the screen's resources before the
// application starts). The window grows with the setting (120 dpi: 1.25 times, 144 dpi: 1.5 times
// its size at 96 dpi, in the X server's own pixels), and on a screenshot of the window every
// caption's glyphs lie whole inside its control.
//
// A caption's glyphs are found by painting its text in another colour and comparing the two
// screenshots: the pixels that change are the glyphs. Whole means as wide and as high as the same
// text drawn by itself in the control's font, at the same scale.
#include "tintwise/frmMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr QColor kInk(0, 0, 0);
constexpr QColor kOtherInk(255, 255, 255);

// The dots per inch the run was started with: QT_FONT_DPI, or the Xft.dpi resource, or 96.
int requestedDpi()
{
    if (qEnvironmentVariableIsSet("QT_FONT_DPI"))
        return qEnvironmentVariableIntValue("QT_FONT_DPI");
    if (qEnvironmentVariableIsSet("CAPTION_FIT_XFT_DPI"))
        return qEnvironmentVariableIntValue("CAPTION_FIT_XFT_DPI");
    return 96;
}

// Sets the X resource Xft.dpi on the screen's root window, as a desktop does for larger text. The
// connection that set it is returned, to be kept open: when its last client leaves, the X server
// starts afresh and forgets its resources.
xcb_connection_t* setXftDpi(int dpi)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const QByteArray resources = "Xft.dpi:\t" + QByteArray::number(dpi) + '\n';
    const xcb_void_cookie_t cookie = xcb_change_property_checked(
        connection, XCB_PROP_MODE_REPLACE, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING,
        8, uint32_t(resources.size()), resources.constData());
    if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
        std::free(error);
        xcb_disconnect(connection);
        return nullptr;
    }
    return connection;
}

// The window's size as the X server has it.
QSize serverSize(const QWidget& window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_get_geometry_cookie_t cookie =
        xcb_get_geometry(connection, xcb_drawable_t(window.winId()));
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
        xcb_get_geometry_reply(connection, cookie, nullptr), &std::free);
    const QSize size = reply ? QSize(reply->width, reply->height) : QSize();
    xcb_disconnect(connection);
    return size;
}

// The bounding box of the pixels where two images differ.
QRect changedPixels(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The size of the ink of a text drawn by itself in a font, in device pixels at a scale.
QSize inkSize(const QString& text, const QFont& font, qreal ratio)
{
    const QFontMetrics metrics(font);
    const QSize room(metrics.horizontalAdvance(text) + 40, metrics.height() + 40);
    QImage blank(room * ratio, QImage::Format_RGB32);
    blank.setDevicePixelRatio(ratio);
    blank.fill(Qt::white);
    QImage drawn = blank;
    QPainter painter(&drawn);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(20, 20 + metrics.ascent()), text);
    painter.end();
    return changedPixels(blank, drawn).size();
}

void setInk(QWidget* control, const QColor& ink)
{
    QPalette palette = control->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, ink);
    control->setPalette(palette);
}

struct Caption {
    const char* name;
    QWidget* control;
    QString text;
};

} // namespace

class TestCaptionFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_ratio = requestedDpi() / 96.0;
        QCOMPARE(qApp->devicePixelRatio(), m_ratio);
        m_window = std::make_unique<frmMain>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanupTestCase() { m_window.reset(); }

    // The window grows with the text size, in the server's pixels, and its layout in Qt's units
    // stays the one of 96 dots per inch.
    void windowGrows()
    {
        QCOMPARE(m_window->size(), QSize(755, 594));
        QCOMPARE(serverSize(*m_window), QSize(qRound(755 * m_ratio), qRound(594 * m_ratio)));
        QCOMPARE(m_window->PicMenu->height(), 64);
        QCOMPARE(m_window->PicPan->y(), 64);
    }

    void captionFits_data()
    {
        QTest::addColumn<int>("index");
        const QList<Caption> captions = this->captions();
        for (int i = 0; i < captions.size(); ++i)
            QTest::newRow(captions[i].name) << i;
    }
    void captionFits()
    {
        QFETCH(int, index);
        const Caption caption = captions()[index];
        QCOMPARE(caption.control->property("text").isValid()
                     ? caption.control->property("text").toString()
                     : caption.control->property("title").toString(),
                 caption.text);

        // Every widget in one ink (so that none follows a container's change), then this
        // caption's control in another.
        for (QWidget* each : m_window->findChildren<QWidget*>())
            setInk(each, kInk);
        const QImage before = screenshot();
        setInk(caption.control, kOtherInk);
        const QImage after = screenshot();
        setInk(caption.control, kInk);

        const QRect glyphs = changedPixels(before, after);
        QVERIFY2(!glyphs.isEmpty(), "the caption's glyphs were not found on the screen");
        // Where the control shows: its own rectangle as far as its containers let it show.
        QRect shown(caption.control->mapTo(m_window.get(), QPoint(0, 0)), caption.control->size());
        for (QWidget* container = caption.control->parentWidget(); container != m_window.get();
             container = container->parentWidget())
            shown &= QRect(container->mapTo(m_window.get(), QPoint(0, 0)), container->size());
        const QRect shownDevice(
            QPoint(qRound(shown.left() * m_ratio), qRound(shown.top() * m_ratio)),
            QPoint(qRound((shown.right() + 1) * m_ratio) - 1,
                   qRound((shown.bottom() + 1) * m_ratio) - 1));
        QVERIFY2(shownDevice.contains(glyphs),
                 qPrintable(QStringLiteral("glyphs at %1,%2 %3x%4 reach out of the control at "
                                           "%5,%6 %7x%8")
                                .arg(glyphs.x())
                                .arg(glyphs.y())
                                .arg(glyphs.width())
                                .arg(glyphs.height())
                                .arg(shownDevice.x())
                                .arg(shownDevice.y())
                                .arg(shownDevice.width())
                                .arg(shownDevice.height())));
        // Whole: as large as the text drawn by itself, within a pixel of anti-aliasing either
        // way, in the control's font or its bold form (a style may set titles in bold).
        QFont bold = caption.control->font();
        bold.setBold(true);
        QStringList sizes;
        bool whole = false;
        for (const QFont& font : {caption.control->font(), bold}) {
            const QSize ink = inkSize(caption.text, font, m_ratio);
            whole = whole
                    || (qAbs(glyphs.width() - ink.width()) <= 1
                        && qAbs(glyphs.height() - ink.height()) <= 1);
            sizes << QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height());
        }
        QVERIFY2(whole, qPrintable(QStringLiteral("glyphs %1x%2 on the screen; whole: %3")
                                       .arg(glyphs.width())
                                       .arg(glyphs.height())
                                       .arg(sizes.join(QStringLiteral(" or ")))));
    }

private:
    QList<Caption> captions() const
    {
        frmMain& w = *m_window;
        return {
            {"Open", w.cmdBt[0], QStringLiteral("Open")},
            {"Reset", w.cmdBt[2], QStringLiteral("Reset")},
            {"mono/Gray Color Pixel", w.Frame1, QStringLiteral("mono/Gray Color Pixel")},
            {"Color Range", w.Label1, QStringLiteral("Color Range")},
            {"colour range value", w.LabRange, QStringLiteral("0")},
            {"Find Pixel (mono/gray)", w.cmdBt[1], QStringLiteral("Find Pixel")},
            {"Low Saturation Pixel", w.Frame2, QStringLiteral("Low Saturation Pixel")},
            {"check 0%", w.Check1, QStringLiteral("check 0%")},
            {"threshold value", w.Label3, QStringLiteral("1%")},
            {"Find Pixel (low saturation)", w.cmdBt[5], QStringLiteral("Find Pixel")},
            {"about", w.cmdBt[3], QStringLiteral("about")},
        };
    }

    // The window as the X server shows it, one pixel per server pixel.
    QImage screenshot() const
    {
        m_window->repaint();
        QCoreApplication::processEvents();
        return m_window->screen()
            ->grabWindow(m_window->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    qreal m_ratio = 1;
    std::unique_ptr<frmMain> m_window;
};

int main(int argc, char** argv)
{
    xcb_connection_t* resources = nullptr;
    if (qEnvironmentVariableIsSet("CAPTION_FIT_XFT_DPI")) {
        resources = setXftDpi(qEnvironmentVariableIntValue("CAPTION_FIT_XFT_DPI"));
        if (!resources) {
            std::fprintf(stderr, "cannot set Xft.dpi on the X server\n");
            return 1;
        }
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        TestCaptionFit test;
        status = QTest::qExec(&test, argc, argv);
    }
    if (resources)
        xcb_disconnect(resources);
    return status;
}

#include "tst_caption_fit.moc"
