// SPDX-License-Identifier: MIT
#include "picturefile/QtMessageCatch.h"

#include <QtGlobal>

#include <cstring>
#include <mutex>

namespace picturefile {
namespace {

thread_local QtMessageCatch* t_innermost = nullptr;

// The handler this one was installed over, set once. Every message reads it under the lock, so
// that one raised on another thread while it is being installed waits until it is known.
std::mutex g_installing;
QtMessageHandler g_previous = nullptr;

QtMessageHandler previousHandler()
{
    const std::lock_guard<std::mutex> lock(g_installing);
    return g_previous;
}

} // namespace

void QtMessageCatch::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QtMessageCatch* caught = t_innermost;
    if (!caught || type == QtFatalMsg) {
        previousHandler()(type, context, text);
        return;
    }
    if (caught->m_count++ >= kKept)
        return;
    const char* category = context.category;
    caught->m_kept << (category && std::strcmp(category, "default") != 0
                           ? QString::fromUtf8(category) + QStringLiteral(": ") + text
                           : text);
}

QtMessageCatch::QtMessageCatch() : m_outer(t_innermost)
{
    {
        const std::lock_guard<std::mutex> lock(g_installing);
        if (!g_previous)
            g_previous = qInstallMessageHandler(handle); // never null: Qt's own when none was set
    }
    t_innermost = this;
}

QtMessageCatch::~QtMessageCatch()
{
    if (m_catching)
        end();
}

QStringList QtMessageCatch::end()
{
    Q_ASSERT(m_catching && t_innermost == this);
    t_innermost = m_outer;
    m_catching = false;
    return m_kept;
}

} // namespace picturefile
