// SPDX-License-Identifier: MIT
#pragma once
// Qt's messages (qDebug, qInfo, qWarning, qCritical, categorised or not) raised on one thread while
// a QtMessageCatch lives there, kept by the catch instead of going on to the message handler,
// which writes them to the standard error. Qt's image readers and QImage speak of a file that way,
// on whatever thread reads it.
//
// A catch belongs to its thread: what other threads raise meanwhile, and what this one raises once
// the catch has ended, goes where it went before. Catches nest; the innermost one takes what is
// raised. A fatal message is never caught (Qt ends the program after it). The handler that sorts
// the messages is installed for the whole process by the first catch, once, over the handler set
// at that time, to which it passes every message it does not catch; a handler installed after it
// comes first.
#include <QString>
#include <QStringList>

namespace picturefile {

class QtMessageCatch {
public:
    // At most this many messages are kept (a damaged file may raise one for each of its parts);
    // the rest are only counted.
    static constexpr int kKept = 8;

    QtMessageCatch();
    // Ends the catch unless end() did.
    ~QtMessageCatch();
    QtMessageCatch(const QtMessageCatch&) = delete;
    QtMessageCatch& operator=(const QtMessageCatch&) = delete;

    // Ends the catch (on its own thread, innermost first) and gives the first kKept messages in
    // the order raised, each as "category: text", or as the text alone for the default category.
    QStringList end();
    // How many messages were raised into the catch, those beyond kKept included.
    int count() const { return m_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QtMessageCatch* m_outer = nullptr;
    bool m_catching = true;
    QStringList m_kept;
    int m_count = 0;
};

} // namespace picturefile
