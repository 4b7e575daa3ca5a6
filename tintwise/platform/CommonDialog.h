// SPDX-License-Identifier: MIT
#pragma once
// The open-file dialog in the narrow-character form that the file dialog component calls: a
// structure that describes the dialog, GetOpenFileNameA that shows it, and CommDlgExtendedError
// that tells why the last call failed. The dialog itself is Qt's own (non-native) QFileDialog.
//
// Narrow text in this layer is UTF-8, so every path the file system holds survives the round trip.
#include <QString>
#include <QWidget> // WId

#include <cstdint>

// Dialog flags understood here; all other bits pass through unchanged.
inline constexpr uint32_t OFN_READONLY = 0x1;        // read-only box ticked (in and out)
inline constexpr uint32_t OFN_HIDEREADONLY = 0x4;    // no read-only box
inline constexpr uint32_t OFN_ENABLEHOOK = 0x20;     // not supported: ignored
inline constexpr uint32_t OFN_ENABLETEMPLATE = 0x40; // not supported: ignored
inline constexpr uint32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr uint32_t OFN_EXPLORER = 0x80000; // multiple choice: dir NUL name NUL ... NUL NUL

// Extended error codes, as CommDlgExtendedError reports them after a call that returned 0.
inline constexpr uint32_t CDERR_STRUCTSIZE = 0x0001;     // no structure, or lStructSize is not 76
inline constexpr uint32_t CDERR_INITIALIZATION = 0x0002; // no widget application, not its thread,
                                                         // or no file-name buffer
inline constexpr uint32_t CDERR_DIALOGFAILURE = 0xFFFF;  // hwndOwner names no window of ours
inline constexpr uint32_t FNERR_BUFFERTOOSMALL = 0x3003; // the choice does not fit lpstrFile or
                                                         // lpstrFileTitle; both are left untouched

// The value lStructSize must hold: the size of the structure's 32-bit layout (19 words). Here the
// structure is laid out for the host, so the value is checked, not sizeof'd.
inline constexpr uint32_t kOpenFileNameSize = 76;

// Everything is narrow (UTF-8) text; the lengths nMaxFile and nMaxFileTitle count bytes and
// include the terminating NUL(s). Fields this layer does not use are kept for the layout's sake
// and stay zero.
struct OPENFILENAMEA {
    uint32_t lStructSize = 0;          // must be kOpenFileNameSize
    WId hwndOwner = 0;                 // owner window (QWidget::winId()), 0 = none
    void* hInstance = nullptr;         // unused
    const char* lpstrFilter = nullptr; // description NUL pattern[;pattern] NUL ... NUL; or null
    char* lpstrCustomFilter = nullptr; // unused
    uint32_t nMaxCustFilter = 0;       // unused
    uint32_t nFilterIndex = 0;         // 1-based pair shown first; the chosen pair out
    char* lpstrFile = nullptr;         // initial name in, the choice out
    uint32_t nMaxFile = 0;
    char* lpstrFileTitle = nullptr; // name of the chosen file out (empty for several); or null
    uint32_t nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;     // null: the dialog's own title
    uint32_t Flags = 0;                   // OFN_* in; OFN_READONLY reflects the box out
    uint16_t nFileOffset = 0;             // unused
    uint16_t nFileExtension = 0;          // unused
    const char* lpstrDefExt = nullptr;    // added to a typed name that has no extension
    intptr_t lCustData = 0;               // unused
    void* lpfnHook = nullptr;             // unused
    const char* lpTemplateName = nullptr; // unused
};

// Shows the modal open dialog described by ofn. Returns 1 when the user confirmed a choice (the
// buffers, nFilterIndex and Flags then hold it), 0 when the user cancelled or the call failed
// (CommDlgExtendedError tells which: 0 for a cancel). GUI thread only.
int GetOpenFileNameA(OPENFILENAMEA* ofn);

// The reason the last GetOpenFileNameA call on this thread failed, 0 if it did not.
uint32_t CommDlgExtendedError();

// An answer given in advance: while this object lives, the next GetOpenFileNameA on this thread
// shows no dialog and answers as if the user had chosen `path` (made absolute) with the filter
// shown first and confirmed. Everything else stays the same: the structure is checked, a path too
// long for lpstrFile fails with FNERR_BUFFERTOOSMALL, and the file is neither looked at nor
// required to exist (the caller opens it and reports what is wrong). The call takes the answer
// whatever becomes of it; an answer no call took goes with this object. A file dropped on a window
// reaches its Open command this way.
class OpenFileNameAnswer {
public:
    explicit OpenFileNameAnswer(const QString& path);
    ~OpenFileNameAnswer();
    OpenFileNameAnswer(const OpenFileNameAnswer&) = delete;
    OpenFileNameAnswer& operator=(const OpenFileNameAnswer&) = delete;
};
