// SPDX-License-Identifier: MIT
// What the cindral tests share: the program started without its event loop, answers for its
// popups, and compare helpers that name the first pixel that differs.
#pragma once

#include "cindral/cindral.h"
#include "cindral/engine/RunTimeTesting.h"
#include "testsupport/PictureFixtures.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QTest>

#include <cstring>
#include <optional>

namespace harness {

// Message boxes the program showed, as (title, message).
using Popups = QList<QPair<QString, QString>>;

// The program as WinMain leaves it once its panel is shown, with every popup answered: message
// boxes are recorded, the file dialog answers with `choice` (nullopt: Cancel). The buffer is
// filled with 0xA5 so that what Open writes, and what it must not, can be told apart.
struct Program {
    Popups popups;
    std::optional<QString> choice;
    QString dialogTitle;
    QString dialogDirectory;
    QStringList dialogFilters;
    bool started = false;

    // Answers the popups from now on (start() does this too).
    void answerPopups()
    {
        popups.clear();
        SetMessagePopupHook([this](const QString& title, const QString& message) {
            popups.append({title, message});
        });
        SetFileDialogHook([this](QFileDialog& dialog) -> std::optional<QString> {
            dialogTitle = dialog.windowTitle();
            dialogDirectory = dialog.directory().absolutePath();
            dialogFilters = dialog.nameFilters();
            return choice;
        });
    }

    bool start()
    {
        popups.clear();
        choice.reset();
        answerPopups();
        if (cindralStart(qApp) != 0)
            return false;
        started = true;
        std::memset(bit_data, 0xA5, BIT_DATA_SIZE);
        return true;
    }

    // Quits through Exit (unless a test has quit already) and ends as WinMain does after its loop.
    void finish()
    {
        if (started) {
            if (bit_data != nullptr)
                cmdExit(panelHandle, PANEL_EXIT, kEventCommit, nullptr, 0, 0);
            TakeQuitRequest();
            cindralFinish();
            started = false;
        }
        SetMessagePopupHook({});
        SetFileDialogHook({});
    }

    // Presses Open, answering the dialog with `path` (nullopt: Cancel).
    void open(const std::optional<QString>& path)
    {
        choice = path;
        cmdOpen(panelHandle, PANEL_OPEN, kEventCommit, nullptr, 0, 0);
    }

    // Presses Gen and waits for the worker to end.
    void gen()
    {
        cmdGen(panelHandle, PANEL_GEN, kEventCommit, nullptr, 0, 0);
        waitForWorker();
    }

    static void waitForWorker()
    {
        WaitForPoolFunction(kDefaultPool, ThreadID, 0);
        ProcessPendingRepaints();
    }

    static int shown(int control)
    {
        ProcessPendingRepaints();
        return ShownValue(panelHandle, control).value_or(INT32_MIN);
    }

    static QImage canvas() { return CanvasPixels(panelHandle, PANEL_CANVAS); }
};

// The canvas as it should look: white, with `picture` at the top-left corner (clipped).
inline QImage canvasWith(const QImage& canvas, const QImage& picture)
{
    QImage expected(canvas.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    for (int y = 0; y < qMin(picture.height(), expected.height()); ++y)
        for (int x = 0; x < qMin(picture.width(), expected.width()); ++x)
            expected.setPixel(x, y, picture.pixel(x, y) | 0xff000000u);
    return expected;
}

using picturefixtures::firstDifference;

// The picture that the buffer holds (4 bytes a pixel: blue, green, red, unused).
inline QImage bufferPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = bit_data + (size_t(y) * width + x) * 4;
            picture.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    return picture;
}

} // namespace harness
