// SPDX-License-Identifier: MIT
#include "testsupport/XDriver.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace XDriver {

bool requestClose(const QString& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return false;
    xcb_connection_t* connection = x11->connection();
    auto atom = [&](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window.toULong());
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    if (event.window == 0 || event.type == XCB_ATOM_NONE || event.data.data32[0] == XCB_ATOM_NONE)
        return false;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    return xcb_flush(connection) > 0;
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList& arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(pollMs);
    }
    return true;
}

QString windowNamed(const QString& pattern)
{
    return xdotool({"search", "--onlyvisible", "--name", pattern}).section('\n', 0, 0);
}

QRect geometryOf(const QString& window)
{
    QRect geometry;
    for (const QString& line : xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
        const int value = line.section('=', 1).toInt();
        if (line.startsWith("X="))
            geometry.moveLeft(value);
        else if (line.startsWith("Y="))
            geometry.moveTop(value);
        else if (line.startsWith("WIDTH="))
            geometry.setWidth(value);
        else if (line.startsWith("HEIGHT="))
            geometry.setHeight(value);
    }
    return geometry;
}

QImage screenshot(const QRect& area)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot =
        area.isNull() ? screen->grabWindow(0)
                      : screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

void clickAt(QPoint onScreen)
{
    // No --sync: it waits for the pointer to move, forever when it is there already. The server
    // handles the faked move before the faked click anyway.
    xdotool(
        {"mousemove", QString::number(onScreen.x()), QString::number(onScreen.y()), "click", "1"});
}

bool openThroughDialog(const QString& fileName)
{
    QString dialog;
    if (!waitUntil([&] { return !(dialog = windowNamed("^Open$")).isEmpty(); }))
        return false;
    // The dialog starts in the program's working folder, so the name is all there is to type. The
    // dialog is given the keyboard first: keys sent before the program itself hands it over would
    // go to the main window. The name is typed again if the dialog stays open.
    auto dialogClosed = [] { return windowNamed("^Open$").isEmpty(); };
    for (int attempt = 0; attempt < 4; ++attempt) {
        xdotool({"windowfocus", "--sync", dialog});
        xdotool({"key", "--delay", "50", "ctrl+a", "BackSpace"});
        xdotool({"type", "--delay", "50", fileName});
        xdotool({"key", "Return"});
        if (waitUntil(dialogClosed, 3000))
            return true;
        xdotool({"key", "Return"}); // that Return may only have taken the completer's suggestion
        if (waitUntil(dialogClosed, 3000))
            return true;
    }
    return false;
}

} // namespace XDriver
