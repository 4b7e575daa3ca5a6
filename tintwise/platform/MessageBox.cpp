// SPDX-License-Identifier: MIT
#include "MessageBox.h"

#include <QMessageBox>

namespace {
MessageBoxHandler& installedHandler()
{
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

void MsgBox(const QString& text, QWidget* owner)
{
    if (const MessageBoxHandler& handler = installedHandler()) {
        handler(text);
        return;
    }
    // Texts break their lines with CR LF; the dialog wants plain line feeds.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, shown, QMessageBox::Ok, owner);
    box.exec();
}
