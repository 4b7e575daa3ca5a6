// SPDX-License-Identifier: MIT
// Open: choose a BMP or JPG, copy its pixels into the buffer, show its size and draw it.
#include "cindral.h"

#include "SizeText.h"

#include <cstdint>
#include <string>

int w = 0;
int h = 0;
int pixel_depth = 0;
int bytes_per_row = 0;
int color_table[32] = {};

namespace {

int bitmapID = 0;  // the bitmap of the last successful Open; 0 before the first
char projectDir[kMaxPathLength];
char imagePath[kMaxPathLength];

const char kFileTypes[] = "*.bmp;*.jpg";
const char kDialogTitle[] = "이미지 파일을 선택하세요.";
constexpr int kButtonLabel = 2;

void drawPicture()
{
    if (bitmapID != 0)
        CanvasDrawBitmap(panelHandle, PANEL_CANVAS, bitmapID, MakeRect(0, 0, -1, -1),
                         MakeRect(0, 0, -2, -2));
}

// Tells the user why nothing was opened and puts the previous picture back on the cleared canvas.
void refuse(const std::string& message)
{
    MessagePopup("Error", message.c_str());
    drawPicture();
}

std::string quoted(const char* path)
{
    return std::string("\u201c") + path + "\u201d";
}

// The engine words its reasons as clauses that follow a colon.
std::string cannotOpen(const char* path, const char* reason)
{
    return quoted(path) + " cannot be opened: " + reason + ".";
}

std::string pixelsText(int64_t width, int64_t height)
{
    return std::to_string(width * height) + " pixels (" + std::to_string(width) + " x "
           + std::to_string(height) + ", "
           + picturefile::DataSizeText(picturefile::PixelBytes(width, height)).toStdString() + ")";
}

std::string tooLarge(const char* path, int64_t width, int64_t height)
{
    return quoted(path) + " is too large to open: it has " + pixelsText(width, height)
           + ", and this program holds at most " + pixelsText(BIT_DATA_WIDTH, BIT_DATA_HEIGHT) + ".";
}

std::string damaged(const char* path, const std::string& reason)
{
    return quoted(path) + " was opened, but " + reason + ".";
}

// A dialog that failed; the only failure it has when used as Open uses it is a path too long.
std::string dialogFailed(int status)
{
    if (status == kRtErrPathTooLong)
        return "The chosen file cannot be opened: its path is longer than "
               + std::to_string(kMaxPathLength - 1) + " bytes.";
    return std::string("The file dialog failed (") + GetRunTimeErrorString(status) + ").";
}

}  // namespace

int cmdOpen(int /*panel*/, int /*control*/, int event, void* /*callbackData*/, int /*eventData1*/,
            int /*eventData2*/)
{
    if (event != kEventCommit)
        return 0;
    stopGen();  // the worker reads the buffer and the globals rewritten below
    if (bit_data == nullptr)
        return 0;

    CanvasClear(panelHandle, PANEL_CANVAS, MakeRect(0, 0, -1, -1));
    GetProjectDir(projectDir);
    const int chosen = FileSelectPopup(projectDir, kFileTypes, kFileTypes, kDialogTitle, kButtonLabel,
                                       0, 0, 1, 0, imagePath);
    if (chosen != kFileSelected) {
        if (chosen < 0)
            MessagePopup("Error", dialogFailed(chosen).c_str());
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
    const std::string damage = loaded == kBitmapDamaged ? GetLastBitmapError() : "";

    // The loaded size is what gets copied; hold it against the buffer again, in case the file
    // changed since its header was read.
    int32_t tableBytes = 0;
    int32_t dataBytes = 0;
    int32_t loadedWidth = 0;
    int32_t loadedHeight = 0;
    GetBitmapInfo(loadedID, &tableBytes, &dataBytes, nullptr);
    GetBitmapData(loadedID, nullptr, nullptr, &loadedWidth, &loadedHeight, nullptr, nullptr, nullptr);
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
        MessagePopup("Warning", damaged(imagePath, damage).c_str());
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
