// SPDX-License-Identifier: MIT
#include "tintwise/PhotoOpener.h"

#include "tintwise/PhotoOpenerTesting.h"

#include "picturefile/LargeImage.h"
#include "picturefile/PictureFile.h"
#include "tintwise/marking/MarkScan.h"
#include "tintwise/marking/PictureLoadingLimits.h"
#include "tintwise/platform/PictureBox.h"
#include "tintwise/StillStandIn.h"

#include <QCoreApplication>
#include <QLabel>

using picturefile::ImageBytes;
using picturefile::LargeBuffer;
using picturefile::PictureReading;

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(PhotoOpener)
};

constexpr QImage::Format kFormat = QImage::Format_RGB32;

std::function<void(PhotoOpener::State)>& stateObserver()
{
    static std::function<void(PhotoOpener::State)> observer;
    return observer;
}

// Every row of `reading` into `memory`, which is replaced by fresh memory when the picture does not
// fit in it. The memory given goes only once the fresh memory is there: when there is none, the
// picture fails for want of memory and the memory given is left as it was. Fresh pages, or the part
// of a kept buffer that a smaller picture gave back, are faulted in on the side, from the end,
// while the decoder fills the picture from the top.
LoadedPicture decodeInto(PictureReading& reading, std::shared_ptr<LargeBuffer>& memory)
{
    const QSize size = reading.size();
    if (!memory || !memory->fits(size, kFormat)) {
        if (std::shared_ptr<LargeBuffer> fresh = LargeBuffer::allocate(ImageBytes(size, kFormat)))
            memory = std::move(fresh);
    }
    // Null when the memory does not fit the picture.
    QImage pixels = memory ? memory->image(size, kFormat) : QImage();
    // Without memory there are no pixels, and nothing is faulted in.
    const picturefile::FaultInFromTheEnd faultIn(memory, pixels.sizeInBytes());
    return LoadedFrom(reading.finish(std::move(pixels)));
}

// A sentence that follows a colon, begun in lower case; a first word in capitals (JPEG) stays.
QString continuingAfterColon(QString sentence)
{
    if (sentence.size() > 1 && sentence[0].isUpper() && !sentence[1].isUpper())
        sentence[0] = sentence[0].toLower();
    return sentence;
}

} // namespace

// One Open. The loading thread touches it only during a step, the window's thread only between
// steps: each step starts through the pool's queue and comes back through the inbox.
struct PhotoOpener::Run {
    QString path;
    Ended ended;
    PictureReading reading;
    QByteArray fileBytes; // the new file's bytes, as they are read

    bool handedOver = false;
    int shownColumns = 0; // the marks shown over the old picture
    // When those marks follow from the picture by their rule, they are made again if it comes
    // back.
    std::shared_ptr<const MarkTable> markRule;
    QSize markedSize;
    bool marksLost = false;              // no memory for them when the picture came back
    QByteArray oldFileBytes;             // the old picture's, once handed over
    std::shared_ptr<LargeBuffer> memory; // what the new picture is decoded into
};

PhotoOpener::PhotoOpener(PictureBox& unmarked, PictureBox& working, QWidget& viewport)
    : m_unmarked(unmarked), m_working(working), m_viewport(viewport)
{
}

PhotoOpener::~PhotoOpener()
{
    m_step.reset(); // waits for the loading thread
}

void setPhotoOpenerStateObserver(std::function<void(PhotoOpenState)> observer)
{
    stateObserver() = std::move(observer);
}

void PhotoOpener::enter(State state)
{
    if (stateObserver())
        stateObserver()(state);
}

bool PhotoOpener::running() const
{
    return m_run != nullptr;
}

void PhotoOpener::open(const QString& path, Ended ended)
{
    Q_ASSERT(!running());
    auto run = std::make_shared<Run>();
    run->path = path;
    run->ended = std::move(ended);
    m_run = run;
    m_step = std::make_unique<handoff::Continuation<LoadedPicture>>(
        m_inbox,
        [run] {
            run->reading =
                PictureReading::file(run->path, TintwisePictureLimits(), &run->fileBytes);
            return run->reading.needsPixels() ? LoadedPicture() : LoadedFrom(run->reading.finish());
        },
        [this](const LoadedPicture& readWhole) { checked(readWhole); });
    enter(State::Checking);
}

// Both boxes show the picture the last Open put into the kept memory, the working box with no
// drawing of its own (its marks lie apart from the pixels), and its file's bytes were kept.
bool PhotoOpener::canHandOver() const
{
    return m_memory && !m_fileBytes.isEmpty() && m_memory->holds(m_unmarked.picture())
           && m_memory->holds(m_working.picture()) && m_memory->holds(m_unmarked.baseBitmap())
           && m_memory->holds(m_working.baseBitmap());
}

void PhotoOpener::checked(const LoadedPicture& readWhole)
{
    if (!m_run->reading.needsPixels()) {
        if (readWhole.ok()) {
            show(readWhole);
            end(State::Shown, readWhole);
        } else {
            end(State::Failed, readWhole);
        }
        return;
    }
    if (canHandOver()) {
        if (!obtainMemoryFor(m_run->reading.size()))
            return;
        handOver();
    }
    decode();
}

// A new picture larger than the kept memory gets memory of its own before the picture on screen
// is handed over, and the old one comes back into that if need be. When there is none, the Open
// ends here as failed, with the picture on screen and its marks untouched.
bool PhotoOpener::obtainMemoryFor(QSize size)
{
    if (m_memory->fits(size, kFormat))
        return true;
    m_run->memory = LargeBuffer::allocate(ImageBytes(size, kFormat));
    if (m_run->memory)
        return true;
    end(State::Failed, LoadedFrom(m_run->reading.finish(QImage()))); // not enough memory
    return false;
}

void PhotoOpener::handOver()
{
    Run& run = *m_run;
    // The still is taken first, with the marks shown: the window looks the same while its picture
    // and marks are away.
    m_standIn = showStillOver(m_viewport);
    MarkPlane& marks = m_working.marks();
    run.shownColumns = marks.shownColumns();
    // The picture's memory is decoded into only when no image is left over it once both boxes let
    // go of it. When something else still holds the picture, handing it over would free nothing:
    // both boxes get it back, and the new picture goes into fresh memory beside it.
    const QImage picture = m_unmarked.picture();
    m_unmarked.releasePicture();
    m_working.releasePicture();
    const bool memoryFree = picture.isDetached() && m_memory.use_count() == 2;
    if (!run.memory && !memoryFree) {
        m_unmarked.setPicture(picture);
        m_working.setPicture(m_unmarked.picture());
        marks.show(run.shownColumns);
        m_standIn.reset();
        return;
    }
    // Marks that are not shown need not come back, and marks that follow from the picture by
    // their rule are made again if it does: either way their memory goes meanwhile.
    if (run.shownColumns == 0 || marks.rule()) {
        run.markRule = run.shownColumns > 0 ? marks.rule() : nullptr;
        run.markedSize = marks.size();
        marks.release();
    }
    run.handedOver = true;
    run.oldFileBytes = std::move(m_fileBytes);
    m_fileBytes.clear();
    std::shared_ptr<LargeBuffer> memory = std::move(m_memory);
    if (!run.memory)
        run.memory = std::move(memory);
    enter(State::HandedOver);
}

void PhotoOpener::decode()
{
    const std::shared_ptr<Run> run = m_run;
    m_step = std::make_unique<handoff::Continuation<LoadedPicture>>(
        m_inbox, [run] { return decodeInto(run->reading, run->memory); },
        [this](const LoadedPicture& loaded) { decoded(loaded); });
    enter(State::Decoding);
}

void PhotoOpener::decoded(const LoadedPicture& loaded)
{
    if (loaded.ok()) {
        show(loaded);
        end(State::Shown, loaded);
    } else if (m_run->handedOver) {
        bringBack(loaded);
    } else {
        end(State::Failed, loaded);
    }
}

// The new file failed after the old picture was handed over: it is decoded again from its file's
// bytes, into the same memory when that is still there.
void PhotoOpener::bringBack(const LoadedPicture& failed)
{
    const std::shared_ptr<Run> run = m_run;
    run->reading = PictureReading();
    run->fileBytes.clear(); // the new file's memory is the old picture's to take
    // The marks' plane is readied here and filled by the loading thread; nothing shows it until
    // the picture is back.
    MarkPlane& marks = m_working.marks();
    uint8_t* codes = nullptr;
    qsizetype bytesPerLine = 0;
    if (run->markRule) {
        if (marks.prepare(run->markedSize, run->markRule->palette())) {
            codes = marks.codes();
            bytesPerLine = marks.bytesPerLine();
        } else {
            run->markRule.reset();
            run->shownColumns = 0;
            run->marksLost = true;
        }
    }
    m_step = std::make_unique<handoff::Continuation<LoadedPicture>>(
        m_inbox,
        [run, codes, bytesPerLine] {
            run->reading = PictureReading::bytes(run->oldFileBytes, TintwisePictureLimits());
            LoadedPicture old = run->reading.needsPixels() ? decodeInto(run->reading, run->memory)
                                                           : LoadedFrom(run->reading.finish());
            if (old.ok() && codes)
                classifyArea(old.image, old.image.rect() & QRect(QPoint(0, 0), run->markedSize),
                             MarkClassifier(*run->markRule), codes, bytesPerLine);
            return old;
        },
        [this, failed](const LoadedPicture& old) { broughtBack(failed, old); });
    enter(State::BringingBack);
}

void PhotoOpener::broughtBack(LoadedPicture failed, const LoadedPicture& old)
{
    Run& run = *m_run;
    if (old.ok()) {
        m_unmarked.setPicture(old.image);
        m_working.setPicture(m_unmarked.picture());
        MarkPlane& marks = m_working.marks();
        if (run.markRule)
            marks.setRule(run.markRule);
        marks.show(run.shownColumns);
        m_memory = std::move(run.memory);
        m_fileBytes = std::move(run.oldFileBytes);
        m_standIn.reset();
        if (run.marksLost)
            //: After the reason why a picture could not be opened, when the picture that was open
            //: before is shown again without the marks of the last search.
            failed.error += QStringLiteral("\r\n\r\n")
                            + Text::tr("There was not enough memory to show the marks of the last "
                                       "search again.");
        end(State::BroughtBack, failed);
        return;
    }
    // Only when the memory for it is gone: the boxes stay empty, and the user is told.
    m_working.marks().release();
    m_memory.reset();
    m_fileBytes.clear();
    m_standIn.reset();
    //: After the reason why a picture could not be opened; %1 is the reason why the picture
    //: that was open before cannot be shown again, a sentence begun in lower case.
    failed.error += QStringLiteral("\r\n\r\n")
                    + Text::tr("The picture that was open could not be shown again: %1")
                          .arg(continuingAfterColon(old.error));
    end(State::Lost, failed);
}

// Both boxes get the new picture before anything is painted, and then the still goes.
void PhotoOpener::show(const LoadedPicture& loaded)
{
    Run& run = *m_run;
    m_unmarked.setPicture(loaded.image);
    m_working.setPicture(m_unmarked.picture());
    m_memory = run.memory && run.memory->holds(loaded.image) ? std::move(run.memory) : nullptr;
    m_fileBytes = m_memory ? std::move(run.fileBytes) : QByteArray();
    m_standIn.reset();
}

void PhotoOpener::end(State state, const LoadedPicture& loaded)
{
    enter(state);
    const Ended ended = std::move(m_run->ended);
    m_run.reset();
    ended(loaded);
}
