// SPDX-License-Identifier: MIT
// Message boxes and the file dialog. A worker's MessagePopup is queued to the GUI thread as a
// request that the worker waits on; the request is answered when its box is dismissed, or at once
// by DismissWorkerPopups, by a GUI-thread wait with kWaitDismissPopups, or by shut-down.
#include "cindral/engine/Popups.h"

#include "appsupport/SessionFileDialog.h"
#include "cindral/engine/EngineLog.h"
#include "cindral/engine/GuiHandOver.h"
#include "cindral/engine/RunTime.h"
#include "cindral/engine/RunTimeTesting.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace rt {
namespace {

struct WorkerPopup {
    QString title;
    QString message;
    bool answered = false;     // guarded by PopupState::mutex
    QPointer<QMessageBox> box; // GUI thread
};

struct PopupState {
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<std::shared_ptr<WorkerPopup>> pending; // guarded by mutex
    bool shutDown = false;                             // guarded by mutex; set by ShutdownPopups
    int dismissWhileWaiting = 0;                       // GUI thread
    MessagePopupHook messageHook;                      // GUI thread
    FileDialogHook fileHook;                           // GUI thread
    std::optional<QString> fileAnswer;                 // GUI thread: FileSelectAnswer
};

using PopupLock = std::unique_lock<std::mutex>;

PopupState& Popups()
{
    static PopupState* popups = new PopupState;
    return *popups;
}

// Answers a worker popup; `held` is the caller's lock of the popups' mutex.
void Answer(const PopupLock& held, const std::shared_ptr<WorkerPopup>& popup)
{
    PopupState& s = Popups();
    Q_ASSERT(held.owns_lock() && held.mutex() == &s.mutex);
    if (popup->answered)
        return;
    popup->answered = true;
    s.pending.erase(std::remove(s.pending.begin(), s.pending.end(), popup), s.pending.end());
    s.answered.notify_all();
}

void ShowBox(const QString& title, const QString& message, QPointer<QMessageBox>* track)
{
    PopupState& s = Popups();
    if (s.messageHook) {
        MessagePopupHook hook = s.messageHook; // the hook may replace itself
        hook(title, message);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    if (track)
        *track = &box;
    box.exec();
}

void ShowWorkerPopup(const std::shared_ptr<WorkerPopup>& popup)
{
    PopupState& s = Popups();
    QString title, message;
    {
        PopupLock lock(s.mutex);
        if (popup->answered)
            return;
        if (s.dismissWhileWaiting > 0 || s.shutDown) {
            Answer(lock, popup);
            return;
        }
        title = popup->title;
        message = popup->message;
    }
    ShowBox(title, message, &popup->box);
    PopupLock lock(s.mutex);
    Answer(lock, popup);
}

// "*.bmp;*.jpg" -> "*.bmp *.jpg"
QString Patterns(const char* list)
{
    QStringList parts = QString::fromUtf8(list ? list : "").split(u';', Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = part.trimmed();
    parts.removeAll(QString());
    return parts.join(u' ');
}

// Builds Qt's file dialog and runs it, or hands it to the test hook. The chosen path, if any.
std::optional<QString> ChooseInQtFileDialog(const QString& title, const QString& directory,
                                            const QStringList& filters, const QString& acceptLabel,
                                            bool makeDirectory)
{
    SessionFileDialog dialog(nullptr, title, directory);
    // Without make-directory the dialog neither makes folders nor renames or deletes files, and
    // its "Create New Folder" button (which a read-only dialog only greys out) is not shown.
    dialog.setOption(QFileDialog::ReadOnly, !makeDirectory);
    if (auto* newFolder = dialog.findChild<QWidget*>(QStringLiteral("newFolderButton")))
        newFolder->setVisible(makeDirectory);
    dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The names of picture files differ in case from one camera to another: match them all.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);

    PopupState& s = Popups();
    if (s.fileHook) {
        FileDialogHook hook = s.fileHook;
        return hook(dialog);
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().constFirst();
    return std::nullopt;
}

// The accept button's text for each button-label code of FileSelectPopup.
const char* const kAcceptLabels[] = {
    QT_TRANSLATE_NOOP("Popups", "OK"),
    QT_TRANSLATE_NOOP("Popups", "Save"),
    QT_TRANSLATE_NOOP("Popups", "Select"),
    QT_TRANSLATE_NOOP("Popups", "Load"),
};

int32_t RunFileDialog(const char* defaultDirectory, const char* defaultFileSpec,
                      const char* fileTypeList, const char* title, int32_t buttonLabel,
                      bool makeDirectory, char* pathName)
{
    QStringList filters;
    const QString types = Patterns(fileTypeList), defaults = Patterns(defaultFileSpec);
    if (!defaults.isEmpty() && defaults != types)
        filters << defaults;
    if (!types.isEmpty())
        filters << types;
    const QString acceptLabel = QCoreApplication::translate("Popups", kAcceptLabels[buttonLabel]);
    // An answer given in advance stands for the dialog, and is taken whatever becomes of it.
    std::optional<QString> chosen = std::exchange(Popups().fileAnswer, std::nullopt);
    if (!chosen)
        chosen = ChooseInQtFileDialog(QString::fromUtf8(title ? title : ""),
                                      QString::fromUtf8(defaultDirectory ? defaultDirectory : ""),
                                      filters, acceptLabel, makeDirectory);
    if (!chosen || chosen->isEmpty())
        return kFileSelectCancelled;
    const QByteArray path = QFileInfo(*chosen).absoluteFilePath().toUtf8();
    if (path.size() + 1 > kMaxPathLength)
        return kRtErrPathTooLong;
    memcpy(pathName, path.constData(), static_cast<size_t>(path.size()) + 1);
    return kFileSelected;
}

} // namespace

void ShutdownPopups()
{
    Q_ASSERT(OnGuiThread());
    PopupState& s = Popups();
    std::vector<QPointer<QMessageBox>> boxes;
    {
        PopupLock lock(s.mutex);
        s.shutDown = true;
        for (const auto& popup : std::vector(s.pending)) {
            boxes.push_back(popup->box);
            Answer(lock, popup);
        }
    }
    for (auto& box : boxes)
        if (box)
            box->done(QMessageBox::Ok);
}

void SetDismissWhileWaiting(bool on)
{
    Q_ASSERT(OnGuiThread());
    Popups().dismissWhileWaiting += on ? 1 : -1;
}

FileSelectAnswer::FileSelectAnswer(const QString& path)
{
    Q_ASSERT(OnGuiThread());
    Popups().fileAnswer = path;
}
FileSelectAnswer::~FileSelectAnswer()
{
    Popups().fileAnswer.reset();
}

} // namespace rt

using namespace rt;

int32_t MessagePopup(const char* title, const char* message)
{
    if (!GuiThreadBound())
        return kRtErrNotInitialised;
    const QString t = QString::fromUtf8(title ? title : ""),
                  m = QString::fromUtf8(message ? message : "");
    PopupState& s = Popups();
    if (OnGuiThread()) {
        bool shutDown = false;
        {
            PopupLock lock(s.mutex);
            shutDown = s.shutDown;
        }
        if (shutDown)
            qCInfo(cindralEngineLog) << "a message box after shut-down was not shown:" << t;
        else
            ShowBox(t, m, nullptr);
        return 0;
    }
    auto popup = std::make_shared<WorkerPopup>();
    popup->title = t;
    popup->message = m;
    {
        PopupLock lock(s.mutex);
        if (s.shutDown) {
            lock.unlock();
            qCInfo(cindralEngineLog)
                << "a worker's message box after shut-down was not shown:" << t;
            return 0;
        }
        s.pending.push_back(popup);
    }
    PostToGui([popup](bool cancelled) {
        if (cancelled) {
            PopupLock lock(Popups().mutex);
            Answer(lock, popup);
        } else {
            ShowWorkerPopup(popup);
        }
    });
    std::unique_lock lock(s.mutex);
    s.answered.wait(lock, [&popup] { return popup->answered; });
    return 0;
}

int32_t DismissWorkerPopups()
{
    PopupState& s = Popups();
    std::vector<std::shared_ptr<WorkerPopup>> popups;
    {
        // Answered at once, so each worker goes on even while its box is still unwinding.
        PopupLock lock(s.mutex);
        popups = s.pending;
        for (const auto& popup : popups)
            Answer(lock, popup);
    }
    // The boxes belong to the GUI thread: close them there.
    auto close = [popups] {
        for (const auto& popup : popups)
            if (QMessageBox* box = popup->box.data())
                box->done(QMessageBox::Ok);
    };
    if (!popups.empty())
        DoOnGui(close);
    return static_cast<int32_t>(popups.size());
}

int32_t FileSelectPopup(const char* defaultDirectory, const char* defaultFileSpec,
                        const char* fileTypeList, const char* title, int32_t buttonLabel, int32_t,
                        int32_t, int32_t, int32_t allowMakeDirectory, char pathName[kMaxPathLength])
{
    if (!pathName)
        return kRtErrBadArgument;
    pathName[0] = '\0';
    if (buttonLabel < 0 || buttonLabel >= int32_t(std::size(kAcceptLabels)))
        return kRtErrBadArgument;
    if (!GuiThreadBound())
        return kRtErrNotInitialised;
    int32_t result = kFileSelectCancelled;
    RunOnGui([&] {
        result = RunFileDialog(defaultDirectory, defaultFileSpec, fileTypeList, title, buttonLabel,
                               allowMakeDirectory != 0, pathName);
    });
    return result;
}

void SetMessagePopupHook(MessagePopupHook hook)
{
    Popups().messageHook = std::move(hook);
}
void SetFileDialogHook(FileDialogHook hook)
{
    Popups().fileHook = std::move(hook);
}
