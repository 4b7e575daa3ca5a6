// SPDX-License-Identifier: MIT
#pragma once
// cCd: the file dialog component. Its dialog method takes its settings through reference
// parameters, most of them optional, shows the modal dialog and hands the user's choice back
// through the same parameters, returning true when the user confirmed and false otherwise.
//
// The Open command's call, passing only what it needs (the other settings keep their defaults):
//
//     cCd dlg;
//     QString Filename;
//     if (dlg.VBGetOpenMultFile(Filename, {.Filter = QStringLiteral("Jpg File (*.jpg)|*.jpg"),
//                                          .FilterIndex = 1,
//                                          .Owner = qintptr(winId()),
//                                          .flags = 0})) {
//         // Filename holds the chosen path.
//     }
//
// Given a temporary argument set, only Filename comes back; pass a named cCd::OpenMultFileArgs
// variable to read the other results too.
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <stdexcept>

// Raised when an argument is too long for the dialog's buffers; nothing is shown and no argument
// is changed.
class cCdLimitError : public std::length_error {
public:
    using std::length_error::length_error;
};

class cCd {
public:
    // The value the last dialog function returned, and the dialog's extended error code; both are
    // set to 0 when a dialog method starts.
    int32_t APIReturn() const { return m_APIReturn; }
    int32_t ExtendedError() const { return m_ExtendedError; }

    static constexpr qsizetype kMaxFile = 1260;     // longest Filename
    static constexpr qsizetype kMaxFileTitle = 260; // longest FileTitle
    static constexpr qsizetype kMaxFilter = 32767;  // longest Filter
    static inline const QString kDefaultFilter = QStringLiteral("All (*.*)| *.*");

    // Open dialog for one or several files. In-out parameters are pointers: null means "not
    // given" (the default goes in and the result is dropped). InitDir, DlgTitle and DefaultExt
    // left unset reach the dialog as no value at all, which is not the same as an empty text.
    //
    // Filename: initial name in; out the full path of one file, or for several the directory and
    //   the names, each separated by one NUL.
    // FileTitle: out the chosen file's name.
    // ReadOnly: in the read-only box's first state; out its final state when the user confirmed.
    // Filter: descriptions and patterns separated by "|" or ":" (so a description cannot hold a
    //   colon); out the chosen description and pattern joined by one NUL.
    // FilterIndex: the filter shown first (from 1); out the chosen one.
    // Owner: window handle (QWidget::winId()), -1 for none.
    // flags: extra dialog flags (0x20 and 0x40 are dropped); out the flags the dialog returned.
    //
    // On cancel or failure Filename, FileTitle and Filter become empty, FilterIndex -1, flags 0,
    // and ReadOnly keeps the value passed. Throws cCdLimitError, before anything is shown, when
    // Filename is longer than kMaxFile, FileTitle than kMaxFileTitle or Filter than kMaxFilter.
    bool VBGetOpenMultFile(QString& Filename, QString* FileTitle = nullptr,
                           bool FileMustExist = true, bool MultiSelect = false,
                           bool* ReadOnly = nullptr, bool HideReadOnly = false,
                           QString* Filter = nullptr, int32_t* FilterIndex = nullptr,
                           const std::optional<QString>& InitDir = std::nullopt,
                           const std::optional<QString>& DlgTitle = std::nullopt,
                           const std::optional<QString>& DefaultExt = std::nullopt,
                           qintptr Owner = -1, int32_t* flags = nullptr);

    // The same parameters by name, with the same defaults, for designated initialisers. The
    // in-out members receive their results.
    struct OpenMultFileArgs {
        QString FileTitle{};
        bool FileMustExist = true;
        bool MultiSelect = false;
        bool ReadOnly = false;
        bool HideReadOnly = false;
        QString Filter = kDefaultFilter;
        int32_t FilterIndex = 1;
        std::optional<QString> InitDir{};
        std::optional<QString> DlgTitle{};
        std::optional<QString> DefaultExt{};
        qintptr Owner = -1;
        int32_t flags = 0;
    };
    bool VBGetOpenMultFile(QString& Filename, OpenMultFileArgs& args);
    bool VBGetOpenMultFile(QString& Filename, OpenMultFileArgs&& args)
    {
        return VBGetOpenMultFile(Filename, args);
    }

private:
    friend class TestCCd;

    // The characters before the first NUL (all of s when it holds none).
    static QString StrBeforeNull(const QString& s);
    // s without the run of NULs at its end; NULs inside stay.
    static QString TrimTrailingNulls(const QString& s);
    // Element number index (from 1) of a dialog filter list: a description, a NUL and its pattern.
    // Empty for an empty list and for an index outside 1 to the number of pairs.
    static QString FilterPairAt(const QString& list, int32_t index);

    int32_t m_APIReturn = 0;
    int32_t m_ExtendedError = 0;
};
