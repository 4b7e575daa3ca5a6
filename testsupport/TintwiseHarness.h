// SPDX-License-Identifier: MIT
#pragma once
// Tintwise's modal dialogs answered by a test: the message boxes' texts kept instead of shown, and
// Open's dialog answered with a path as a user's pick leaves it.
#include "tintwise/platform/CommonDialog.h"
#include "tintwise/platform/CommonDialogTesting.h"
#include "tintwise/platform/MessageBoxTesting.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstring>

// Puts `path` into the dialog's file buffer as the user's choice and returns 1, as
// GetOpenFileNameA does; an empty path is a cancel (0).
inline int answerOpenDialog(OPENFILENAMEA& ofn, const QString& path)
{
    if (path.isEmpty())
        return 0;
    const QByteArray bytes = path.toUtf8();
    std::memcpy(ofn.lpstrFile, bytes.constData(), size_t(bytes.size()) + 1);
    return 1;
}

// While it lives, every message box's text goes to `messages`, and Open's dialog picks `openPath`
// (a cancel while it is empty), each time counted in `dialogs`. The handlers it replaced come back
// when it goes.
class TintwiseHarness {
public:
    TintwiseHarness()
        : m_previousMessages(
            setMessageBoxHandler([this](const QString& text) { messages << text; })),
          m_previousOpen(setOpenFileNameHandler([this](OPENFILENAMEA& ofn) {
              ++dialogs;
              return answerOpenDialog(ofn, openPath);
          }))
    {
    }
    ~TintwiseHarness()
    {
        setOpenFileNameHandler(std::move(m_previousOpen));
        setMessageBoxHandler(std::move(m_previousMessages));
    }
    TintwiseHarness(const TintwiseHarness&) = delete;
    TintwiseHarness& operator=(const TintwiseHarness&) = delete;

    QStringList messages;
    QString openPath;
    int dialogs = 0;

private:
    MessageBoxHandler m_previousMessages;
    OpenFileNameHandler m_previousOpen;
};
