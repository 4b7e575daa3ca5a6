// SPDX-License-Identifier: MIT
// GetRunTimeErrorString: the description of each status code, in the user's language.
#include "cindral/engine/RunTime.h"

#include <QByteArray>
#include <QCoreApplication>

#include <mutex>
#include <set>

namespace {

// The English description of a status code; "" for 0 and positive values.
const char* Description(int32_t status)
{
    // QT_TRANSLATE_NOOP only marks a literal for the translation tools and yields it unchanged, so
    // this returns English. Its context, "RunTimeErrors", must match the one GetRunTimeErrorString
    // passes to translate, or the lookup finds nothing and the text stays English.
    switch (status) {
    case kRtErrNotInitialised:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "The run-time engine is not initialised");
    case kRtErrWrongThread:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Must be called on the user-interface thread");
    case kRtErrBadPanel:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Invalid panel handle");
    case kRtErrBadControl:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Invalid control ID");
    case kRtErrBadAttribute:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Attribute not supported by this control");
    case kRtErrBadArgument:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Invalid argument");
    case kRtErrFileNotFound:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "File not found");
    case kRtErrNotRegularFile:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Not a regular file");
    case kRtErrFileRead:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "The file could not be read");
    case kRtErrBadPanelFile:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Invalid panel file");
    case kRtErrResourceNotFound:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "No panel with that resource ID in the file");
    case kRtErrUnknownCallback:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Unknown callback name in the panel file");
    case kRtErrTooManyPanels:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Too many panels");
    case kRtErrBadBitmap:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Invalid bitmap ID");
    case kRtErrUnsupportedFormat:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Unsupported picture format");
    case kRtErrDecode:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "The picture data cannot be decoded");
    case kRtErrTooLarge:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Too large");
    case kRtErrPathTooLong:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Path too long");
    case kRtErrBadPool:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Invalid thread pool");
    case kRtErrBadFunctionId:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Invalid thread function ID");
    case kRtErrWouldDeadlock:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "A thread function cannot wait for itself");
    case kRtErrOutOfMemory:
        return QT_TRANSLATE_NOOP("RunTimeErrors", "Out of memory");
    default:
        // Non-error results end here too: kFileSelected (1) gives "", while a negative code
        // without a case, such as -23, gives "Unknown error". A new kRtErr code therefore needs
        // its own case above.
        return status < 0 ? QT_TRANSLATE_NOOP("RunTimeErrors", "Unknown error") : "";
    }
}

// The same text for as long as the process runs, so that the pointer handed out stays valid as a
// string literal's does. There are only a few dozen texts in any one language. Any thread.
const char* Kept(const QByteArray& text)
{
    // Both objects are allocated once and never deleted, so no destructor at process exit can free
    // a text that a caller still points to.
    static std::mutex* mutex = new std::mutex;
    static std::set<QByteArray>* texts = new std::set<QByteArray>;
    const std::lock_guard lock(*mutex);
    // An equal text already in the set is reused, so repeated calls add nothing. Set nodes do not
    // move on later inserts and their elements are const, so the returned pointer keeps its place
    // and content.
    return texts->insert(text).first->constData();
}

} // namespace

const char* GetRunTimeErrorString(int32_t status)
{
    const char* description = Description(status);
    // The empty literal already lives as long as the process, so it needs neither translation nor
    // the lock in Kept.
    if (*description == '\0')
        return description;
    // Translating on each call follows a change of language at run time; pointers given out
    // earlier keep the old text. The QByteArray from toUtf8 is a temporary that dies with this
    // statement, so its own data pointer could not be returned.
    return Kept(QCoreApplication::translate("RunTimeErrors", description).toUtf8());
}
