// SPDX-License-Identifier: MIT
#include "appsupport/NoDisplayGuard.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Owns its text, because the strings in Qt's message context are plain pointers that may not
// outlive the handler call, and a held message must last until the guard's destructor.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

// One guard at a time, on the thread that makes the application object.
struct GuardState {
    QByteArray program;
    int exitStatus = 1;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
};
GuardState* gGuard = nullptr;

void handleWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        gGuard->held.push_back(
            {type, context.file, context.function, context.category, context.line, text});
        return;
    }
    // The earliest held message serves as the reason; the fatal message's own text is dropped.
    const QString reason = gGuard->held.empty() ? QString() : gGuard->held.front().text;
    const QByteArray line =
        NoDisplayMessage(QString::fromLocal8Bit(gGuard->program), reason).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    // Qt aborts once a handler returns from a fatal message, so this must not return. _Exit runs
    // no destructors or exit handlers and need not flush stdio, hence the fflush before it.
    std::_Exit(gGuard->exitStatus);
}

} // namespace

QString NoDisplayMessage(const QString& programName, const QString& reason)
{
    const QString why = reason.simplified();
    const QString because = why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why);
    // A platform plugin that Qt could not find or load, while nothing was said of a display: the
    // display is not what is missing.
    static const QRegularExpression pluginFailure(
        QStringLiteral("^Could not (?:find|load) the Qt platform plugin \"([^\"]*)\""));
    // The two-argument arg fills both places in one pass, so a "%1" inside the reason stays as it
    // is.
    if (const QRegularExpressionMatch plugin = pluginFailure.match(why);
        plugin.hasMatch() && !why.contains(QStringLiteral("display"), Qt::CaseInsensitive))
        return programName
               + QStringLiteral(": cannot start: the window system plugin \"%1\" could not be "
                                "started%2. Check QT_QPA_PLATFORM, or leave it unset.")
                     .arg(plugin.captured(1), because);
    return programName + QStringLiteral(": cannot start: no display could be opened") + because
           + QStringLiteral(". Start it in a desktop session, or set DISPLAY.");
}

NoDisplayGuard::NoDisplayGuard(const char* programPath, int exitStatus)
{
    QByteArray name(programPath ? programPath : "");
    // "/usr/bin/app" has its last slash at 8, so mid(9) gives "app"; with no slash, -1 + 1 keeps
    // the whole name.
    name = name.mid(name.lastIndexOf('/') + 1);
    // Set before the handler is installed, since the handler dereferences it.
    gGuard = new GuardState{name, exitStatus, nullptr, {}};
    gGuard->previous = qInstallMessageHandler(handleWhileStarting);
}

NoDisplayGuard::~NoDisplayGuard()
{
    // Restored before the replay, so that a message raised meanwhile cannot grow the list being
    // walked.
    qInstallMessageHandler(gGuard->previous);
    for (const HeldMessage& m : gGuard->held) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                         m.category.constData());
        gGuard->previous(m.type, context, m.text);
    }
    delete gGuard;
    gGuard = nullptr;
}
