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
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok, owner);
    box.exec();
}
