// SPDX-License-Identifier: MIT
#pragma once
// The memory of the picture on screen, and opening the next picture into it.
//
// A 24-megapixel photo takes 96 MB, and opening the next one beside it would take twice that at
// the peak. So once the new file has passed every check the decoder makes before it needs memory
// for the pixels (headers, size, scan count, and every scan of a progressive file), the picture on
// screen is handed over: a still image of the viewport stands in for it, both picture boxes let go
// of its pixels, and the new picture is decoded into the same buffer, whose pages are already
// there (no fresh pages for the system to clear either).
//
// The picture on screen is handed over only when it can be brought back: when its file still
// holds the very bytes it was decoded from, and those bytes have been read back into memory
// first. If the new file then fails after all, the old picture is decoded again from them, into
// the same buffer, and given back to both boxes with the marks that were shown; the window is as
// it was. Otherwise (no picture yet, a picture that did not come from a JPEG file, a file changed
// since, a PNG or BMP being opened) the picture on screen stays untouched while the new one is
// decoded into fresh memory.
#include "handoff/GuiInbox.h"
#include "picturefile/LargeImage.h"
#include "tintwise/marking/PictureLoading.h"

#include <QString>

#include <memory>

class PictureBox;
class QLabel;
class QWidget;

class PhotoMemory {
public:
    // `unmarked` keeps the picture as loaded; `working` shows it, with its marks, in `viewport`.
    PhotoMemory(PictureBox& unmarked, PictureBox& working, QWidget& viewport);
    ~PhotoMemory();

    // Loads the picture at `path` on a worker thread while the window's events go on. When it
    // loads, both boxes may already have let go of the old picture: the caller gives them the new
    // one at once, before anything is painted. When it does not load, both boxes hold what they
    // held before, and the working box shows the same marks.
    LoadedPicture open(const QString& path);

private:
    struct HandOver;

    bool canHandOver() const;
    QImage allocate(HandOver& handOver, QSize size, QImage::Format format);
    void handOver(HandOver& handOver);
    void bringBack(HandOver& handOver, LoadedPicture& failed);

    PictureBox& m_unmarked;
    PictureBox& m_working;
    QWidget& m_viewport;
    std::unique_ptr<QLabel> m_standIn; // only while the picture on screen is handed over
    handoff::GuiInbox m_inbox;         // the loading thread's calls to the window's thread

    // The picture on screen as the last Open left it: its file, what was read of it, its memory.
    QString m_path;
    picturefile::SourceFingerprint m_source;
    std::shared_ptr<picturefile::LargeBuffer> m_buffer;
};
