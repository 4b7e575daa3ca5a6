// SPDX-License-Identifier: MIT
#include "tintwise/cCd.h"

#include "tintwise/platform/CommonDialog.h"

#include <QByteArray>

namespace {

constexpr QChar kNul(u'\0');

// The dialog's narrow text is UTF-8; NULs inside a text are kept.
QByteArray toNarrow(const QString& text)
{
    return text.toUtf8();
}

// Reads back the first size bytes of a buffer the dialog may have written.
QString fromNarrow(const QByteArray& buffer, uint32_t size)
{
    return QString::fromUtf8(buffer.constData(), qMin(buffer.size(), qsizetype(size)));
}

// The text padded with NULs to length characters.
QString padWithNulls(const QString& text, qsizetype length)
{
    return text + QString(length - text.size(), kNul);
}

void requireAtMost(const QString& text, qsizetype limit, const char* what)
{
    if (text.size() > limit)
        throw cCdLimitError(std::string(what) + " is longer than " + std::to_string(limit)
                            + " characters.");
}

} // namespace

QString cCd::StrBeforeNull(const QString& s)
{
    const qsizetype end = s.indexOf(kNul);
    return end < 0 ? s : s.left(end);
}

QString cCd::TrimTrailingNulls(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == kNul)
        --end;
    return s.left(end);
}

QString cCd::FilterPairAt(const QString& list, int32_t index)
{
    if (list.isEmpty() || index < 1)
        return {};
    // Each element runs from its start up to the second NUL after it; the next starts just past
    // that NUL. Every step moves on by at least two characters, so the walk ends.
    qsizetype start = 0;
    for (int32_t n = 1;; ++n) {
        const qsizetype first = list.indexOf(kNul, start);
        if (first < 0)
            return {};
        const qsizetype second = list.indexOf(kNul, first + 1);
        if (second < 0)
            return {};
        if (n == index)
            return list.mid(start, second - start);
        start = second + 1;
    }
}

bool cCd::VBGetOpenMultFile(QString& Filename, OpenMultFileArgs& args)
{
    return VBGetOpenMultFile(Filename, &args.FileTitle, args.FileMustExist, args.MultiSelect,
                             &args.ReadOnly, args.HideReadOnly, &args.Filter, &args.FilterIndex,
                             args.InitDir, args.DlgTitle, args.DefaultExt, args.Owner, &args.flags);
}

bool cCd::VBGetOpenMultFile(QString& Filename, QString* FileTitle, bool FileMustExist,
                            bool MultiSelect, bool* ReadOnly, bool HideReadOnly, QString* Filter,
                            int32_t* FilterIndex, const std::optional<QString>& InitDir,
                            const std::optional<QString>& DlgTitle,
                            const std::optional<QString>& DefaultExt, qintptr Owner, int32_t* flags)
{
    // Parameters the caller left out are read from and written to these.
    QString titleValue;
    bool readOnlyValue = false;
    QString filterValue = kDefaultFilter;
    int32_t filterIndexValue = 1;
    int32_t flagsValue = 0;
    QString& title = FileTitle ? *FileTitle : titleValue;
    bool& readOnly = ReadOnly ? *ReadOnly : readOnlyValue;
    QString& filter = Filter ? *Filter : filterValue;
    int32_t& filterIndex = FilterIndex ? *FilterIndex : filterIndexValue;
    int32_t& dialogFlags = flags ? *flags : flagsValue;

    m_APIReturn = 0;
    m_ExtendedError = 0;
    requireAtMost(Filename, kMaxFile, "The file name");
    requireAtMost(title, kMaxFileTitle, "The file title");
    requireAtMost(filter, kMaxFilter, "The file filter");

    OPENFILENAMEA ofn{};
    ofn.lStructSize = kOpenFileNameSize;

    uint32_t request = OFN_EXPLORER;
    if (FileMustExist)
        request |= OFN_FILEMUSTEXIST;
    if (MultiSelect)
        request |= OFN_ALLOWMULTISELECT;
    if (readOnly)
        request |= OFN_READONLY;
    if (HideReadOnly)
        request |= OFN_HIDEREADONLY;
    request |= uint32_t(dialogFlags) & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
    ofn.Flags = request;

    if (Owner != -1)
        ofn.hwndOwner = WId(Owner);

    // Unset texts stay null pointers.
    const QByteArray initDir = InitDir ? toNarrow(*InitDir) : QByteArray();
    const QByteArray dlgTitle = DlgTitle ? toNarrow(*DlgTitle) : QByteArray();
    const QByteArray defaultExt = DefaultExt ? toNarrow(*DefaultExt) : QByteArray();
    ofn.lpstrInitialDir = InitDir ? initDir.constData() : nullptr;
    ofn.lpstrTitle = DlgTitle ? dlgTitle.constData() : nullptr;
    ofn.lpstrDefExt = DefaultExt ? defaultExt.constData() : nullptr;

    // "|" and ":" separate descriptions and patterns; two NULs end the list.
    QString filterList = filter;
    for (QChar& c : filterList) {
        if (c == u'|' || c == u':')
            c = kNul;
    }
    filterList += QString(2, kNul);
    const QByteArray narrowFilter = toNarrow(filterList);
    ofn.lpstrFilter = narrowFilter.constData();
    ofn.nFilterIndex = uint32_t(filterIndex);

    // The buffers hold at least their character count in bytes; the dialog is given that count.
    QByteArray fileBuffer = toNarrow(padWithNulls(Filename, kMaxFile));
    ofn.lpstrFile = fileBuffer.data();
    ofn.nMaxFile = uint32_t(kMaxFile);
    QByteArray titleBuffer = toNarrow(padWithNulls(title, kMaxFileTitle));
    ofn.lpstrFileTitle = titleBuffer.data();
    ofn.nMaxFileTitle = uint32_t(kMaxFileTitle);

    m_APIReturn = GetOpenFileNameA(&ofn);

    if (m_APIReturn == 1) {
        Filename = TrimTrailingNulls(fromNarrow(fileBuffer, ofn.nMaxFile));
        title = StrBeforeNull(fromNarrow(titleBuffer, ofn.nMaxFileTitle));
        dialogFlags = int32_t(ofn.Flags);
        filterIndex = int32_t(ofn.nFilterIndex);
        filter = FilterPairAt(filterList, filterIndex);
        // A ticked box sets ReadOnly; a cleared one leaves it as it was passed, so a caller's
        // true stays true.
        if (ofn.Flags & OFN_READONLY)
            readOnly = true;
        return true;
    }

    if (m_APIReturn != 0)
        m_ExtendedError = int32_t(CommDlgExtendedError());
    Filename.clear();
    title.clear();
    dialogFlags = 0;
    filterIndex = -1;
    filter.clear();
    return false;
}
