// SPDX-License-Identifier: MIT
#include "tintwise/PhotoMemory.h"

#include "tintwise/PhotoOpening.h"
#include "tintwise/platform/PictureBox.h"
#include "tintwise/StillStandIn.h"

#include <QCoreApplication>
#include <QLabel>

using picturefile::ImageBytes;
using picturefile::LargeBuffer;

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(PhotoMemory)
};

} // namespace

// What the loading thread and the window share during one Open. The loading thread reads the first
// three; the window's thread does the hand-over in a call the loading thread waits for (through
// the inbox); the window reads the rest once the load is over.
struct PhotoMemory::HandOver {
    QString path; // the old picture's file and what was read of it
    picturefile::SourceFingerprint source;
    bool possible = false; // the old picture may be handed over

    picturefile::SourceBytes oldBytes; // its file, read back
    bool handedOver = false;
    int shownColumns = 0;              // the marks shown over it
    std::shared_ptr<LargeBuffer> kept; // its memory, once handed over, while nothing else holds it
    std::shared_ptr<LargeBuffer> used; // where the new picture was decoded
    std::unique_ptr<picturefile::FaultInFromTheEnd> faultIn; // its pages, while the decoder writes
};

PhotoMemory::PhotoMemory(PictureBox& unmarked, PictureBox& working, QWidget& viewport)
    : m_unmarked(unmarked), m_working(working), m_viewport(viewport)
{
}

PhotoMemory::~PhotoMemory() = default;

// Both boxes show the picture the last Open put into the kept memory, the working box with no
// drawing of its own (its marks lie apart from the pixels), and its file was fingerprinted.
bool PhotoMemory::canHandOver() const
{
    return m_buffer && m_source.isValid() && m_buffer->holds(m_unmarked.picture())
           && m_buffer->holds(m_working.picture()) && m_buffer->holds(m_unmarked.baseBitmap())
           && m_buffer->holds(m_working.baseBitmap());
}

LoadedPicture PhotoMemory::open(const QString& path)
{
    HandOver state;
    state.path = m_path;
    state.source = m_source;
    state.possible = canHandOver();
    LoadedPicture loaded = loadPhotoWhileResponsive(m_inbox, [this, &state, &path] {
        LoadedPicture result = LoadPicture(path, [this, &state](QSize size, QImage::Format format) {
            return allocate(state, size, format);
        });
        state.faultIn.reset();
        return result;
    });
    if (!loaded.ok()) {
        if (state.handedOver)
            bringBack(state, loaded);
        return loaded;
    }
    m_path = path;
    m_source = loaded.source;
    m_buffer = state.used && state.used->holds(loaded.image) ? state.used : nullptr;
    m_standIn.reset();
    return loaded;
}

// On the loading thread, once the new picture's size is known and its file has passed every check
// before its pixels.
QImage PhotoMemory::allocate(HandOver& state, QSize size, QImage::Format format)
{
    if (state.possible) {
        state.oldBytes = picturefile::ReadSameSource(state.path, state.source);
        if (!state.oldBytes.isEmpty())
            m_inbox.callAndWait([this, &state] { handOver(state); });
    }
    if (state.kept && state.kept->fits(size, format)) {
        state.used = state.kept;
    } else {
        state.kept.reset(); // a larger picture: the old memory goes before the new is asked for
        state.used = LargeBuffer::allocate(ImageBytes(size, format));
    }
    if (!state.used)
        return QImage();
    QImage image = state.used->image(size, format);
    // Fresh pages (or the part of a kept buffer given back by a smaller picture) are faulted in
    // on the side, from the end, while the decoder fills the picture from the top.
    if (!image.isNull())
        state.faultIn =
            std::make_unique<picturefile::FaultInFromTheEnd>(state.used, image.sizeInBytes());
    return image;
}

// On the window's thread, while the loading thread waits.
void PhotoMemory::handOver(HandOver& state)
{
    if (!canHandOver())
        return;
    state.shownColumns = m_working.marks().shownColumns();
    m_standIn = showStillOver(m_viewport);
    m_unmarked.releasePicture();
    m_working.releasePicture();
    state.handedOver = true;
    // Decoded into only when no image is left over it.
    std::shared_ptr<LargeBuffer> kept = std::move(m_buffer);
    if (kept.use_count() == 1)
        state.kept = std::move(kept);
}

// The new file failed after the old picture was handed over: it is decoded again from its file's
// bytes and given back to both boxes, with the marks shown as before.
void PhotoMemory::bringBack(HandOver& state, LoadedPicture& failed)
{
    std::shared_ptr<LargeBuffer> target = state.used ? state.used : state.kept;
    state.used.reset();
    state.kept.reset();
    const LoadedPicture old = loadPhotoWhileResponsive(m_inbox, [&state, &target] {
        return LoadPictureAgain(state.oldBytes.bytes(),
                                [&target](QSize size, QImage::Format format) {
                                    if (!target || !target->fits(size, format))
                                        target = LargeBuffer::allocate(ImageBytes(size, format));
                                    return target ? target->image(size, format) : QImage();
                                });
    });
    if (old.ok()) {
        m_unmarked.setPicture(old.image);
        m_working.setPicture(m_unmarked.picture());
        m_working.marks().show(state.shownColumns);
        m_buffer = std::move(target);
    } else {
        // Only when the memory for it is gone: the boxes stay empty, and the user is told.
        m_path.clear();
        m_source = {};
        //: After the reason why a picture could not be opened; %1 is the reason why the picture
        //: that was open before cannot be shown again.
        failed.error +=
            QStringLiteral("\r\n\r\n")
            + Text::tr("The picture that was open could not be shown again: %1").arg(old.error);
    }
    m_standIn.reset();
}
