// SPDX-License-Identifier: MIT
#include "tintwise/platform/CommonDialog.h"
#include "tintwise/platform/CommonDialogTesting.h"

#include "appsupport/SessionFileDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QThread>

#include <cstring>
#include <optional>
#include <utility>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(CommonDialog)
};

thread_local uint32_t lastError = 0;
thread_local std::optional<QString> preselectedAnswer; // OpenFileNameAnswer

OpenFileNameHandler& installedHandler()
{
    static OpenFileNameHandler handler;
    return handler;
}

FileDialogHook& installedHook()
{
    static FileDialogHook hook;
    return hook;
}

int fail(uint32_t code)
{
    lastError = code;
    return 0;
}

// One pair of the filter list: its description, and the pair as the Qt dialog takes it.
struct NameFilter {
    QString description;
    QString qt;
};

// One pair of the filter list as the Qt dialog takes it: "description (pattern pattern ...)". The
// dialog is told to show only the description, as the list's own reader would.
QString qtNameFilter(const QString& description, const QString& patterns)
{
    QStringList qtPatterns;
    for (const QString& part : patterns.split(u';')) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty())
            continue;
        // "*.*" means every file, with or without an extension.
        qtPatterns << (pattern == u"*.*" ? QStringLiteral("*") : pattern);
    }
    return description + QStringLiteral(" (") + qtPatterns.join(u' ') + u')';
}

// Which of the filters the dialog names as chosen, -1 if none. Depending on the Qt version it
// names it in full or only by the description it shows.
qsizetype chosenFilter(const QList<NameFilter>& filters, const QString& chosen)
{
    for (qsizetype i = 0; i < filters.size(); ++i) {
        if (filters[i].qt == chosen)
            return i;
    }
    for (qsizetype i = 0; i < filters.size(); ++i) {
        if (filters[i].description.trimmed() == chosen)
            return i;
    }
    return -1;
}

// Reads "description NUL pattern NUL ... NUL": pairs up to the empty description that ends the
// list. A description left without a pattern ends it as well.
QList<NameFilter> readFilterList(const char* list)
{
    QList<NameFilter> filters;
    if (!list)
        return filters;
    const char* p = list;
    while (*p != '\0') {
        const char* description = p;
        p += std::strlen(p) + 1;
        if (*p == '\0')
            break;
        const char* patterns = p;
        p += std::strlen(p) + 1;
        const QString text = QString::fromUtf8(description);
        filters.append({text, qtNameFilter(text, QString::fromUtf8(patterns))});
    }
    return filters;
}

// Copies text (terminators included) into a buffer of size bytes and clears the rest, so nothing of
// the buffer's earlier content trails the result.
void fill(char* buffer, uint32_t size, const QByteArray& text)
{
    std::memcpy(buffer, text.constData(), size_t(text.size()));
    std::memset(buffer + text.size(), 0, size_t(size) - size_t(text.size()));
}

QByteArray narrow(const QString& text)
{
    return text.toUtf8();
}

} // namespace

OpenFileNameHandler setOpenFileNameHandler(OpenFileNameHandler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

FileDialogHook setFileDialogHook(FileDialogHook hook)
{
    return std::exchange(installedHook(), std::move(hook));
}

void setCommDlgExtendedError(uint32_t code)
{
    lastError = code;
}

uint32_t CommDlgExtendedError()
{
    return lastError;
}

namespace {

// What the user confirmed: the chosen files, the chosen filter (-1 when the dialog does not say) and
// the read-only box's state (nullopt: no box shown).
struct Choice {
    QStringList files;
    qsizetype filterIndex = -1;
    std::optional<bool> readOnly;
};

// The pair of the filter list shown first: 0 or a number past the list shows the first pair.
qsizetype shownFilter(const OPENFILENAMEA& ofn, const QList<NameFilter>& filters)
{
    const uint32_t shown = ofn.nFilterIndex;
    return shown >= 1 && shown <= uint32_t(filters.size()) ? qsizetype(shown) - 1 : 0;
}

// Shows the Qt dialog that ofn describes; nullopt when the user cancels.
std::optional<Choice> runDialog(const OPENFILENAMEA& ofn, QWidget* owner,
                                const QList<NameFilter>& filters)
{
    const uint32_t flags = ofn.Flags;
    SessionFileDialog dialog(owner);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Patterns match regardless of case, as on the file systems the filter lists were made for:
    // "*.jpg" lists IMG_0001.JPG.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (flags & OFN_ALLOWMULTISELECT)
        dialog.setFileMode(
            QFileDialog::ExistingFiles); // the Qt dialog picks several existing files only
    else
        dialog.setFileMode((flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (ofn.lpstrTitle)
        dialog.setWindowTitle(QString::fromUtf8(ofn.lpstrTitle));
    if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir)
        dialog.setDirectory(QString::fromUtf8(ofn.lpstrInitialDir));

    if (!filters.isEmpty()) {
        QStringList qtFilters;
        for (const NameFilter& filter : filters)
            qtFilters << filter.qt;
        dialog.setNameFilters(qtFilters);
        dialog.selectNameFilter(qtFilters.at(shownFilter(ofn, filters)));
    }
    if (ofn.lpstrDefExt && *ofn.lpstrDefExt)
        dialog.setDefaultSuffix(QString::fromUtf8(ofn.lpstrDefExt));

    // The buffer need not end in a NUL when the initial name fills it.
    const QString initial =
        QString::fromUtf8(ofn.lpstrFile, qsizetype(qstrnlen(ofn.lpstrFile, ofn.nMaxFile)));
    if (!initial.isEmpty())
        dialog.selectFile(initial);

    QCheckBox* readOnlyBox = nullptr;
    if (!(flags & OFN_HIDEREADONLY)) {
        readOnlyBox = new QCheckBox(Text::tr("Open as read-only"), &dialog);
        readOnlyBox->setObjectName(QStringLiteral("readOnlyBox"));
        readOnlyBox->setChecked(flags & OFN_READONLY);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(readOnlyBox, grid->rowCount(), 0, 1, grid->columnCount());
        else if (dialog.layout())
            dialog.layout()->addWidget(readOnlyBox);
    }

    if (const FileDialogHook& hook = installedHook())
        hook(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    Choice choice;
    choice.files = dialog.selectedFiles();
    if (choice.files.isEmpty())
        return std::nullopt;
    choice.filterIndex = chosenFilter(filters, dialog.selectedNameFilter());
    if (readOnlyBox)
        choice.readOnly = readOnlyBox->isChecked();
    return choice;
}

// The answer given in advance, as if the user had chosen that file with the filter shown first and
// confirmed without touching the read-only box.
Choice answeredChoice(const QString& path, const OPENFILENAMEA& ofn,
                      const QList<NameFilter>& filters)
{
    Choice choice;
    choice.files = {QFileInfo(path).absoluteFilePath()};
    if (!filters.isEmpty())
        choice.filterIndex = shownFilter(ofn, filters);
    return choice;
}

} // namespace

OpenFileNameAnswer::OpenFileNameAnswer(const QString& path)
{
    preselectedAnswer = path;
}

OpenFileNameAnswer::~OpenFileNameAnswer()
{
    preselectedAnswer.reset();
}

int GetOpenFileNameA(OPENFILENAMEA* ofn)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    lastError = 0;
    if (!ofn)
        return fail(CDERR_STRUCTSIZE);
    // An answer given in advance is taken by this call, whatever becomes of it.
    const std::optional<QString> answer = std::exchange(preselectedAnswer, std::nullopt);
    if (!answer) {
        if (const OpenFileNameHandler& handler = installedHandler())
            return handler(*ofn);
    }
    if (ofn->lStructSize != kOpenFileNameSize)
        return fail(CDERR_STRUCTSIZE);
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread() || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return fail(CDERR_INITIALIZATION);
    QWidget* owner = nullptr;
    if (ofn->hwndOwner != 0) {
        owner = QWidget::find(ofn->hwndOwner);
        if (!owner)
            return fail(CDERR_DIALOGFAILURE);
    }

    const QList<NameFilter> filters = readFilterList(ofn->lpstrFilter);
    const std::optional<Choice> choice =
        answer ? answeredChoice(*answer, *ofn, filters) : runDialog(*ofn, owner, filters);
    if (!choice)
        return 0;
    const QStringList& chosen = choice->files;

    // One file: its full path. Several: the directory, then each name, each followed by a NUL, and
    // one more NUL at the end.
    QByteArray file;
    QByteArray title;
    if (chosen.size() == 1) {
        file = narrow(QDir::toNativeSeparators(chosen.front()));
        file += '\0';
        title = narrow(QFileInfo(chosen.front()).fileName());
        title += '\0';
    } else {
        const QDir dir = QFileInfo(chosen.front()).absoluteDir();
        file = narrow(QDir::toNativeSeparators(dir.absolutePath()));
        file += '\0';
        for (const QString& path : chosen) {
            file += narrow(QDir::toNativeSeparators(dir.relativeFilePath(path)));
            file += '\0';
        }
        file += '\0';
        title = QByteArray(1, '\0');
    }
    const bool wantTitle = ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0;
    if (uint32_t(file.size()) > ofn->nMaxFile
        || (wantTitle && uint32_t(title.size()) > ofn->nMaxFileTitle))
        return fail(FNERR_BUFFERTOOSMALL);

    fill(ofn->lpstrFile, ofn->nMaxFile, file);
    if (wantTitle)
        fill(ofn->lpstrFileTitle, ofn->nMaxFileTitle, title);
    if (choice->filterIndex >= 0)
        ofn->nFilterIndex = uint32_t(choice->filterIndex + 1);
    if (choice->readOnly)
        ofn->Flags = (ofn->Flags & ~OFN_READONLY) | (*choice->readOnly ? OFN_READONLY : 0);
    return 1;
}
