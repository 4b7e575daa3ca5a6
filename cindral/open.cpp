// SPDX-License-Identifier: MIT
// Open: choose a BMP or JPG, copy its pixels into the buffer, show its size and draw it.
#include "cindral/cindral.h"

#include "picturefile/SizeText.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>

int w = 0;
int h = 0;
int pixel_depth = 0;
int bytes_per_row = 0;
int color_table[32] = {};

namespace {

int bitmapID = 0; // the bitmap of the last successful Open; 0 before the first
char projectDir[kMaxPathLength];
char imagePath[kMaxPathLength];

struct Text {
    Q_DECLARE_TR_FUNCTIONS(cindral)
};

const char kFileTypes[] = "*.bmp;*.jpg";
constexpr int kButtonLabel = 2;

void drawPicture()
{
    if (bitmapID != 0)
        CanvasDrawBitmap(panelHandle, PANEL_CANVAS, bitmapID, MakeRect(0, 0, -1, -1),
                         MakeRect(0, 0, -2, -2));
}

// Tells the user why nothing was opened and puts the previous picture back on the cleared canvas.
void refuse(const QString& message)
{
    showMessage(Text::tr("Error"), message);
    drawPicture();
}

QString pathText(const char* path)
{
    return QString::fromUtf8(path);
}

// The engine words its reasons as clauses that follow a colon.
QString cannotOpen(const char* path, const char* reason)
{
    //: %1 is the file's path, %2 the reason, a clause without a full stop.
    return Text::tr("\u201c%1\u201d cannot be opened: %2.")
        .arg(pathText(path), QString::fromUtf8(reason));
}

QString tooLarge(const char* path, int64_t width, int64_t height)
{
    const qint64 bytes = picturefile::PixelBytes(width, height);
    const qint64 most = picturefile::PixelBytes(BIT_DATA_WIDTH, BIT_DATA_HEIGHT);
    QString bytesText = picturefile::DataSizeText(bytes);
    QString mostText = picturefile::DataSizeText(most);
    // A picture just over the limit rounds to the limit's size: then both are given exactly.
    if (bytesText == mostText) {
        //: An exact size in bytes, for two sizes that rounding would show alike.
        bytesText = Text::tr("%1 bytes").arg(bytes);
        mostText = Text::tr("%1 bytes").arg(most);
    }
    return Text::tr("\u201c%1\u201d is too large to open: it has %2 pixels (%3 x %4, %5), and this "
                    "program holds at most %6 pixels (%7 x %8, %9).")
        .arg(pathText(path), QString::number(width * height), QString::number(width),
             QString::number(height), bytesText,
             QString::number(int64_t(BIT_DATA_WIDTH) * BIT_DATA_HEIGHT),
             QString::number(BIT_DATA_WIDTH), QString::number(BIT_DATA_HEIGHT), mostText);
}

QString damaged(const char* path, const QString& reason)
{
    //: %1 is the file's path, %2 what is wrong with it, a clause without a full stop.
    return Text::tr("\u201c%1\u201d was opened, but %2.").arg(pathText(path), reason);
}

// A dialog that failed; the only failure it has when used as Open uses it is a path too long.
QString dialogFailed(int status)
{
    if (status == kRtErrPathTooLong)
        return Text::tr("The chosen file cannot be opened: its path is longer than %1 bytes.")
            .arg(kMaxPathLength - 1);
    return Text::tr("The file dialog failed (%1).")
        .arg(QString::fromUtf8(GetRunTimeErrorString(status)));
}

} // namespace

int cmdOpen(int /*panel*/, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
            int /*eventData2*/)
{
    if (event != kEventCommit)
        return 0;
    stopGen(); // the worker reads the buffer and the globals rewritten below
    if (bit_data == nullptr)
        return 0;

    CanvasClear(panelHandle, PANEL_CANVAS, MakeRect(0, 0, -1, -1));
    GetProjectDir(projectDir);
    //: The title of Open's file dialog, in Korean: "Please choose an image file."
    const QByteArray dialogTitle = Text::tr("이미지 파일을 선택하세요.").toUtf8();
    const int chosen = FileSelectPopup(projectDir, kFileTypes, kFileTypes, dialogTitle.constData(),
                                       kButtonLabel, 0, 0, 1, 0, imagePath);
    if (chosen != kFileSelected) {
        if (chosen < 0)
            showMessage(Text::tr("Error"), dialogFailed(chosen));
        drawPicture();
        return 0;
    }

    // Refuse a picture that does not fit from its header, before anything is decoded.
    int32_t headerWidth = 0;
    int32_t headerHeight = 0;
    int64_t headerBytes = 0;
    if (QueryBitmapFile(imagePath, &headerWidth, &headerHeight, &headerBytes) < 0) {
        refuse(cannotOpen(imagePath, GetLastBitmapError()));
        return 0;
    }
    if (headerBytes > BIT_DATA_SIZE) {
        refuse(tooLarge(imagePath, headerWidth, headerHeight));
        return 0;
    }

    int32_t loadedID = 0;
    const int loaded = GetBitmapFromFile(imagePath, &loadedID);
    if (loaded < 0) {
        refuse(cannotOpen(imagePath, GetLastBitmapError()));
        return 0;
    }
    const QString damage =
        loaded == kBitmapDamaged ? QString::fromUtf8(GetLastBitmapError()) : QString();

    // The loaded size is what gets copied; hold it against the buffer again, in case the file
    // changed since its header was read.
    int32_t tableBytes = 0;
    int32_t dataBytes = 0;
    int32_t loadedWidth = 0;
    int32_t loadedHeight = 0;
    GetBitmapInfo(loadedID, &tableBytes, &dataBytes, nullptr);
    GetBitmapData(loadedID, nullptr, nullptr, &loadedWidth, &loadedHeight, nullptr, nullptr,
                  nullptr);
    if (dataBytes < 0 || dataBytes > BIT_DATA_SIZE || tableBytes < 0
        || size_t(tableBytes) > sizeof color_table) {
        DiscardBitmap(loadedID);
        refuse(tooLarge(imagePath, loadedWidth, loadedHeight));
        return 0;
    }

    if (bitmapID != 0)
        DiscardBitmap(bitmapID);
    bitmapID = loadedID;
    GetBitmapData(bitmapID, &bytes_per_row, &pixel_depth, &w, &h, color_table, bit_data, nullptr);
    SetCtrlVal(panelHandle, PANEL_WIDTH, w);
    SetCtrlVal(panelHandle, PANEL_HEIGHT, h);
    drawPicture();

    if (loaded == kBitmapDamaged)
        showMessage(Text::tr("Warning"), damaged(imagePath, damage));
    return 0;
}

void closeImage()
{
    if (bitmapID != 0)
        DiscardBitmap(bitmapID);
    bitmapID = 0;
    w = 0;
    h = 0;
    pixel_depth = 0;
    bytes_per_row = 0;
}
