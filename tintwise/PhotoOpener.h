// SPDX-License-Identifier: MIT
#pragma once
// Open, from the chosen file to the picture on screen, and the memory that the picture on screen
// keeps for the next Open.
//
// A 24-megapixel photo takes 96 MB, and opening the next one beside it would take twice that at
// the peak. So the next picture is decoded into the memory of the one on screen, whose pages are
// already there, once its file has passed every check that comes before its pixels; a larger one
// gets memory of its own first, so that nothing is let go before the new picture has its memory.
// The picture on screen is handed over only when it can be brought back: its memory is ours
// alone, and the bytes read of its file were kept (a JPEG's, about a tenth of its pixels). If the
// new file fails after all, the old picture is decoded again from those bytes into the same memory
// and given back to both boxes with the marks that were shown; the window is as it was. The marks'
// memory goes meanwhile too, unless they must be kept: marks that are not shown need not come
// back, and marks that follow from the picture by the rule of their search are made again from it.
//
// One Open goes through these states; each step off the window's thread is a continuation that
// comes back through the window's event loop, so no handler of the window runs inside another:
//
//   Checking      on a loading thread: the new file is read up to its pixels (its headers, its
//                 size, its scan count, every scan of a progressive file); a PNG or BMP is read
//                 whole. Nothing on screen changes.
//     -> Failed   the file was refused, or a new picture larger than the kept memory found no
//                 memory of its own (asked for before anything is handed over): nothing changed.
//     -> Shown    a PNG or BMP, read into memory of its own.
//     -> HandedOver, when the picture on screen can be brought back: a still of the viewport,
//                 marks and all, stands in for it (it takes no pointer input), then both boxes
//                 let go of its memory, and the marks of theirs. Then Decoding.
//     -> Decoding otherwise, into fresh memory, the picture on screen untouched.
//   Decoding      on a loading thread: every row into the memory handed over, or into the memory
//                 obtained for a larger new picture.
//     -> Shown    both boxes show the new picture; its memory and its file's bytes are kept.
//     -> Failed   nothing had been handed over: nothing changed.
//     -> BringingBack, after a hand-over.
//   BringingBack  on a loading thread: the new file's bytes are let go, and the old picture is
//                 decoded again from its own into the memory the new one failed in, which holds
//                 it; its marks are made again.
//     -> BroughtBack  both boxes show it again, with its marks.
//     -> Lost     the decoder found no working memory for it: both boxes are empty, and the
//                 message says so.
//
// Shown, BroughtBack, Failed and Lost are where an Open ends, and the next one starts from any of
// them.
#include "handoff/Continuation.h"
#include "handoff/GuiInbox.h"
#include "tintwise/marking/PictureLoading.h"
#include "tintwise/PhotoOpenState.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace picturefile {
class LargeBuffer;
}
class PictureBox;
class QLabel;
class QWidget;

class PhotoOpener {
public:
    using State = PhotoOpenState;

    // Called once an Open has ended, from the event loop. When `loaded` holds a picture, both
    // boxes already show it; otherwise both hold what they held before, and the working box shows
    // the same marks (Failed, BroughtBack), or they are empty (Lost); `loaded.error` says why.
    using Ended = std::function<void(const LoadedPicture& loaded)>;

    // `unmarked` keeps the picture as loaded; `working` shows it, with its marks, in `viewport`.
    PhotoOpener(PictureBox& unmarked, PictureBox& working, QWidget& viewport);
    // Waits for a loading thread still at work; `ended` is then never called.
    ~PhotoOpener();
    PhotoOpener(const PhotoOpener&) = delete;
    PhotoOpener& operator=(const PhotoOpener&) = delete;

    // Starts opening the file at `path` and returns at once; only while no Open runs.
    void open(const QString& path, Ended ended);

    bool running() const;

private:
    struct Run;

    bool canHandOver() const;
    void checked(const LoadedPicture& readWhole);
    bool obtainMemoryFor(QSize size);
    void handOver();
    void decode();
    void decoded(const LoadedPicture& loaded);
    void bringBack(const LoadedPicture& failed);
    void broughtBack(LoadedPicture failed, const LoadedPicture& old);
    void show(const LoadedPicture& loaded);
    void end(State state, const LoadedPicture& loaded);
    void enter(State state);

    PictureBox& m_unmarked;
    PictureBox& m_working;
    QWidget& m_viewport;
    handoff::GuiInbox m_inbox; // where the loading thread's results come back

    // The picture on screen as the last Open left it: its memory and what was read of its file.
    std::shared_ptr<picturefile::LargeBuffer> m_memory;
    QByteArray m_fileBytes;

    std::shared_ptr<Run> m_run;        // the Open that runs
    std::unique_ptr<QLabel> m_standIn; // only while the picture on screen is handed over
    std::unique_ptr<handoff::Continuation<LoadedPicture>> m_step; // the loading thread's step
};
