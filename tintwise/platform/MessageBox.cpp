// SPDX-License-Identifier: MIT
#include "tintwise/platform/MessageBox.h"
#include "tintwise/platform/MessageBoxTesting.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {
struct Text {
    // Gives this plain struct a tr() with the translation context "MessageBox", without needing
    // QObject.
    Q_DECLARE_TR_FUNCTIONS(MessageBox)
};

MessageBoxHandler& installedHandler()
{
    // Built on first use and empty until a handler is set, so MsgBox shows the real dialog by
    // default.
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

QString AppTitle()
{
    return Text::tr("Tintwise");
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

void MsgBox(const QString& text, QWidget* owner)
{
    if (const MessageBoxHandler& handler = installedHandler()) {
        // The handler gets the text as passed in, with any CR LF still in it.
        handler(text);
        return;
    }
    // Texts break their lines with CR LF; the dialog wants plain line feeds.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, AppTitle(), shown, QMessageBox::Ok, owner);
    box.exec();
}
