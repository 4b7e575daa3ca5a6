// SPDX-License-Identifier: MIT
// The file dialog component: what it puts in the dialog structure, what it hands back on confirm,
// cancel and failure, its limits and helpers; and, through the real Qt dialog, the listing, the
// choice and its UTF-8 round trip.
#include "tintwise/cCd.h"
#include "tintwise/platform/CommonDialog.h"
#include "tintwise/platform/CommonDialogTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A text with NULs inside, written with "\0" escapes.
QString nuls(const char16_t* text, qsizetype size)
{
    // The size is passed on because fromUtf16 without one stops at the first NUL.
    return QString::fromUtf16(text, size);
}
template <qsizetype N> QString nuls(const char16_t (&text)[N])
{
    // N counts the literal's own closing NUL, which is dropped here: u"\0" has N = 2 and becomes a
    // text of one NUL.
    return nuls(text, N - 1);
}

// Bytes written with "\0" escapes.
template <qsizetype N> QByteArray bytes(const char (&text)[N])
{
    // The length is given for the same reason as in nuls(): "\0\0" has N = 3 and yields two bytes,
    // where the one-argument constructor would yield none.
    return QByteArray(text, N - 1);
}

// A dialog list as the structure holds it: up to and including the first two NULs in a row.
QByteArray listBytes(const char* list)
{
    // The list must not be null and must hold two NULs in a row, or the loop runs past its end.
    // For "Jpg\0*.jpg\0\0" it stops at n = 9 and 11 bytes are copied; for an empty list it stops
    // at once and copies the 2 NULs. An empty element inside a list would also end the copy there.
    qsizetype n = 0;
    while (!(list[n] == '\0' && list[n + 1] == '\0'))
        ++n;
    return QByteArray(list, n + 2);
}

// Installs a stand-in for the dialog while in scope.
class HandlerScope {
public:
    // Setting a handler returns the one it replaces. The destructor puts that one back, so scopes
    // can nest, and a test that returns early on a failed check does not leave its handler to the
    // next test. Handlers capture the test's locals by reference, which is why the scope has to
    // end with the test.
    explicit HandlerScope(OpenFileNameHandler handler)
        : m_previous(setOpenFileNameHandler(std::move(handler)))
    {
    }
    ~HandlerScope() { setOpenFileNameHandler(std::move(m_previous)); }
    // A copy would put the previous handler back a second time, possibly over one installed since.
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    OpenFileNameHandler m_previous;
};

// Writes a result the way the dialog does: the text, then NULs to the end of the buffer.
void writeResult(char* buffer, uint32_t size, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The size must be strictly smaller, so at least one NUL follows the text. When the check
    // fails, QVERIFY records it and returns from this helper alone; the handler that called it
    // still runs on and returns its result.
    QVERIFY(uint32_t(bytes.size()) < size);
    // Copying by size keeps NULs inside the text, which a string copy would stop at. That is how a
    // folder followed by several names gets into the buffer.
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    std::memset(buffer + bytes.size(), 0, size - size_t(bytes.size()));
}

// Answers the real Qt dialog: once its event loop runs, answer() looks at it and picks a file; it
// returns true to accept. A dialog still open afterwards (refused choice, failed check) is
// rejected, and a watchdog closes any modal window left over, so a failing test cannot hang.
class RealDialog {
public:
    using Answer = std::function<bool(QFileDialog&)>;
    // The hook runs before the dialog's event loop, so it merely queues the answer with a zero
    // timer. The dialog is the timer's context object: if it is destroyed first, the answer is
    // dropped and not run on a dangling reference. The hook also captures this, so the object must
    // outlive the dialogs it answers.
    explicit RealDialog(Answer answer)
        : m_previous(setFileDialogHook([this, answer](QFileDialog& dialog) {
              ++shown;
              QTimer::singleShot(0, &dialog, [&dialog, answer] {
                  // accept() is protected in QFileDialog but public in QDialog. Being virtual, the
                  // call through the base still reaches QFileDialog's override.
                  if (answer(dialog))
                      static_cast<QDialog&>(dialog).accept(); // QFileDialog's own check runs
                  // An accepted dialog is hidden by now. One still visible would keep its modal
                  // loop running and the test waiting, so it is rejected and the call under test
                  // comes back as cancelled.
                  if (dialog.isVisible())
                      dialog.reject();
              });
          }))
    {
        // The timer repeats, so stacked modal windows are closed one every 20 seconds. This covers
        // a message box that QFileDialog opens from inside accept(), where the code after accept()
        // cannot run until the box is gone.
        m_watchdog.setInterval(20000);
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        m_watchdog.start();
    }
    ~RealDialog() { setFileDialogHook(std::move(m_previous)); }
    RealDialog(const RealDialog&) = delete;
    RealDialog& operator=(const RealDialog&) = delete;

    // Counts the dialogs that reached the hook. A test expecting a refusal checks for 0, which
    // shows that it came before a dialog was made.
    int shown = 0;

private:
    FileDialogHook m_previous;
    QTimer m_watchdog;
};

// Names the dialog lists as choosable in its current folder.
QStringList listedNames(QFileDialog& dialog)
{
    QStringList names;
    // The view is found by the object name it has in Qt's own widget dialog. Without it the result
    // is an empty list, which fails the comparison in the test instead of crashing it.
    const auto* view = dialog.findChild<QListView*>(u"listView"_s);
    if (!view || !view->model())
        return names;
    const QAbstractItemModel* model = view->model();
    // The view's root is the folder on show, so its direct children are that folder's entries; the
    // model itself holds the whole tree.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (model->flags(index) & Qt::ItemIsEnabled)
            names << index.data().toString();
    }
    // QString sorts by code unit here, upper case before lower: "IMG_0001.JPG" comes before
    // "b.jpg". The expected lists in the data rows have to be in this order.
    names.sort();
    return names;
}

// Fills in the name box and no more; accepting is left to the caller's return value. Quoted names
// separated by blanks stand for several files.
void typeName(QFileDialog& dialog, const QString& text)
{
    if (auto* edit = dialog.findChild<QLineEdit*>(u"fileNameEdit"_s))
        edit->setText(text);
}

// mkpath also succeeds for a folder that is already there, so data rows may share one. The files
// are created empty, which is enough because the dialog looks at names and existence. An empty
// list of names makes just the folder.
bool makeFiles(const QString& dir, const QStringList& names)
{
    if (!QDir().mkpath(dir))
        return false;
    for (const QString& name : names) {
        QFile file(dir + u'/' + name);
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

} // namespace

// The tests come in two kinds. Those with a HandlerScope replace the dialog and check what the
// component passes in and takes back; those with a RealDialog run the real dialog and answer it
// from a timer. Qt Test runs each slot once per row of its _data partner, so the locals start
// fresh for each row, while m_temp is shared by the whole run.
class TestCCd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The Qt dialog keeps its state in the user's settings; keep ours out of them.
        QStandardPaths::setTestModeEnabled(true);
        // A failed check in initTestCase keeps the test functions from running, so they may rely
        // on the folder.
        QVERIFY(m_temp.isValid());
    }

    // The filter text becomes the dialog's list, and a confirmed choice comes back as its pair.
    void filterList_data()
    {
        // The optional keeps "no filter given" apart from an empty filter: the first is passed as
        // a null pointer and brings the default list, the second gives an empty list.
        QTest::addColumn<std::optional<QString>>("filter");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("pair");
        QTest::newRow("jpg") << std::optional<QString>(u"Jpg File (*.jpg)|*.jpg"_s)
                             << bytes("Jpg File (*.jpg)\0*.jpg\0\0") << 1
                             << nuls(u"Jpg File (*.jpg)\0*.jpg");
        QTest::newRow("default keeps the blank before *.*")
            << std::optional<QString>() << bytes("All (*.*)\0 *.*\0\0") << 1
            << nuls(u"All (*.*)\0 *.*");
        // The handler picks 2, so the pair is made of the third and fourth elements, "All" and
        // "*.*".
        QTest::newRow("second of two pairs")
            << std::optional<QString>(u"Jpg|*.jpg|All|*.*"_s) << bytes("Jpg\0*.jpg\0All\0*.*\0\0")
            << 2 << nuls(u"All\0*.*");
        // The text splits into three elements, "Photos", " JPEG" and "*.jpg". Pairs are counted
        // two elements at a time, so the first pair is the two halves of the description and does
        // not reach the pattern.
        QTest::newRow("a colon splits like a bar")
            << std::optional<QString>(u"Photos: JPEG|*.jpg"_s) << bytes("Photos\0 JPEG\0*.jpg\0\0")
            << 1 << nuls(u"Photos\0 JPEG");
        // A hexadecimal escape takes in every hex digit after it. Here a blank, an "r" and "\0"
        // follow the escapes; a letter from a to f would need the literal to be split.
        QTest::newRow("non-ASCII description in UTF-8")
            << std::optional<QString>(u"Billeder på Ærø|*.jpg"_s)
            << bytes("Billeder p\xC3\xA5 \xC3\x86r\xC3\xB8\0*.jpg\0\0") << 1
            << nuls(u"Billeder på Ærø\0*.jpg");
        // An empty filter still gives the two closing NULs, and its first pair is two empty
        // elements with one NUL between them.
        QTest::newRow("empty") << std::optional<QString>(u""_s) << bytes("\0\0") << 1
                               << nuls(u"\0");
    }
    void filterList()
    {
        QFETCH(std::optional<QString>, filter);
        QFETCH(QByteArray, list);
        QFETCH(int, chosen);
        QFETCH(QString, pair);
        QByteArray seen;
        uint32_t shownIndex = 0;
        HandlerScope scope([&](OPENFILENAMEA& ofn) {
            // The list is copied while the call lasts, since nothing here keeps the pointer valid
            // afterwards.
            seen = listBytes(ofn.lpstrFilter);
            shownIndex = ofn.nFilterIndex;
            // Writing the index stands for the user picking a filter; the component has to read it
            // back and look up the pair that belongs to it.
            ofn.nFilterIndex = uint32_t(chosen);
            return 1;
        });
        cCd dlg;
        QString Filename;
        QString Filter = filter.value_or(QString());
        int32_t FilterIndex = 1;
        QVERIFY(dlg.VBGetOpenMultFile(Filename, nullptr, true, false, nullptr, false,
                                      filter ? &Filter : nullptr, &FilterIndex));
        QCOMPARE(seen, list);
        QCOMPARE(shownIndex, 1u);
        QCOMPARE(FilterIndex, chosen);
        // Without a filter a null pointer was passed, so there is no text for the pair to come
        // back in, and the pair column of that row is not compared.
        if (filter)
            QCOMPARE(Filter, pair);
    }

    // Everything the component puts in the structure; texts left unset are null, empty ones are not.
    void structure_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::newRow("unset") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(u""_s);
        QTest::newRow("non-ASCII with spaces") << std::optional<QString>(u"Fotos 2026/Ærø café"_s);
    }
    void structure()
    {
        QFETCH(std::optional<QString>, text);
        OPENFILENAMEA seen;
        std::optional<QByteArray> initDir, title, defExt;
        QByteArray file, fileTitle;
        HandlerScope scope([&](OPENFILENAMEA& ofn) {
            // This copies the structure's pointers and not the texts behind them. After the call
            // the pointers are tested for null and not followed; the texts are copied separately
            // below.
            seen = ofn;
            // Turning null into nullopt keeps an unset text apart from an empty one, which a plain
            // QByteArray comparison would treat as equal.
            auto copy = [](const char* p) {
                return p ? std::optional<QByteArray>(QByteArray(p)) : std::nullopt;
            };
            initDir = copy(ofn.lpstrInitialDir);
            title = copy(ofn.lpstrTitle);
            defExt = copy(ofn.lpstrDefExt);
            // The explicit size takes the whole buffer, so the NULs after the name are compared as
            // well.
            file = QByteArray(ofn.lpstrFile, ofn.nMaxFile);
            fileTitle = QByteArray(ofn.lpstrFileTitle, ofn.nMaxFileTitle);
            return 0;
        });
        cCd dlg;
        QString Filename = u"café.jpg"_s;
        QString FileTitle = u"x"_s;
        QVERIFY(!dlg.VBGetOpenMultFile(Filename, &FileTitle, true, false, nullptr, false, nullptr,
                                       nullptr, text, text, text));
        // This is a fixed number and not sizeof(OPENFILENAMEA): layerRefusals passes that sizeof
        // as the wrong size.
        QCOMPARE(seen.lStructSize, 76u);
        QCOMPARE(seen.nMaxFile, 1260u);
        QCOMPARE(seen.nMaxFileTitle, 260u);
        // The name has 8 characters but 9 bytes in UTF-8, because é takes two. Padded to 1260
        // characters it makes 1261 bytes, and the buffer drops the last one, a NUL.
        QCOMPARE(
            file,
            (u"café.jpg"_s + QString(1260 - 8, u'\0')).toUtf8().left(1260)); // 1260 bytes of 1261
        QCOMPARE(fileTitle, QByteArray("x") + QByteArray(259, '\0'));
        // The same text is passed for folder, title and extension, so one expected value serves
        // the three comparisons.
        const std::optional<QByteArray> expected =
            text ? std::optional<QByteArray>(text->toUtf8()) : std::nullopt;
        QCOMPARE(initDir, expected);
        QCOMPARE(title, expected);
        QCOMPARE(defExt, expected);
        QVERIFY(!seen.hInstance && !seen.lpstrCustomFilter && seen.nMaxCustFilter == 0
                && seen.nFileOffset == 0 && seen.nFileExtension == 0 && seen.lCustData == 0
                && !seen.lpfnHook && !seen.lpTemplateName);
    }

    void flagsAndOwner_data()
    {
        QTest::addColumn<bool>("mustExist");
        QTest::addColumn<bool>("multiSelect");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("hideReadOnly");
        QTest::addColumn<int>("flags");
        QTest::addColumn<qlonglong>("owner");
        QTest::addColumn<uint>("expectedFlags");
        QTest::addColumn<qulonglong>("expectedOwner");
        // The bit 0x80000 is there in every row and 0x1000 comes from mustExist, which makes
        // 0x81000. The rows below add 0x200 for multiSelect, 0x1 for readOnly and 0x4 for
        // hideReadOnly. An owner of -1 arrives as 0.
        QTest::newRow("defaults, no owner")
            << true << false << false << false << 0 << -1LL << 0x81000u << 0ULL;
        QTest::newRow("nothing asked")
            << false << false << false << false << 0 << -1LL << 0x80000u << 0ULL;
        QTest::newRow("multiselect")
            << true << true << false << false << 0 << 5LL << 0x81200u << 5ULL;
        QTest::newRow("read-only ticked")
            << true << false << true << false << 0 << 5LL << 0x81001u << 5ULL;
        QTest::newRow("read-only hidden")
            << true << false << false << true << 0 << 5LL << 0x81004u << 5ULL;
        QTest::newRow("hook and template bits removed")
            << true << false << false << false << 0x60 << 0LL << 0x81000u << 0ULL;
        // Of 0x80000062 the bits 0x60 are taken out and 0x80000 is added, which leaves 0x80080002.
        // The top bit shows that the sign survives the trip through int, and the owner, wider than
        // 32 bits, shows that the handle is not cut.
        QTest::newRow("other caller bits kept")
            << false << false << false << false << int(0x80000062u) << 0x1'0000'0001LL
            << 0x80080002u << 0x1'0000'0001ULL;
    }
    void flagsAndOwner()
    {
        QFETCH(bool, mustExist);
        QFETCH(bool, multiSelect);
        QFETCH(bool, readOnly);
        QFETCH(bool, hideReadOnly);
        QFETCH(int, flags);
        QFETCH(qlonglong, owner);
        QFETCH(uint, expectedFlags);
        QFETCH(qulonglong, expectedOwner);
        uint32_t seenFlags = 0;
        WId seenOwner = 0;
        HandlerScope scope([&](OPENFILENAMEA& ofn) {
            seenFlags = ofn.Flags;
            seenOwner = ofn.hwndOwner;
            return 1;
        });
        cCd dlg;
        QString Filename;
        // Designated initialisers must stand in the order in which the structure declares its
        // members; a new one has to go in its place or the code does not compile.
        cCd::OpenMultFileArgs args{.FileMustExist = mustExist,
                                   .MultiSelect = multiSelect,
                                   .ReadOnly = readOnly,
                                   .HideReadOnly = hideReadOnly,
                                   .Owner = qintptr(owner),
                                   .flags = flags};
        QVERIFY(dlg.VBGetOpenMultFile(Filename, args));
        QCOMPARE(seenFlags, expectedFlags);
        QCOMPARE(qulonglong(seenOwner), expectedOwner);
        QCOMPARE(uint32_t(args.flags), expectedFlags); // the flags as the dialog left them
    }

    void confirm_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("writtenTitle");
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("title");
        QTest::newRow("one file, non-ASCII") << u"/Fotos 2026/Ærø café.jpg"_s << u"Ærø café.jpg"_s
                                             << u"/Fotos 2026/Ærø café.jpg"_s << u"Ærø café.jpg"_s;
        // The extra NUL at the end of the written text is the list's own ending, and the rest of
        // the buffer is NULs too. The component has to take off that whole run and keep the single
        // NULs between the names.
        QTest::newRow("three files") << nuls(u"/photos\0a.jpg\0b.jpg\0c.jpg\0") << QString()
                                     << nuls(u"/photos\0a.jpg\0b.jpg\0c.jpg") << QString();
    }
    void confirm()
    {
        QFETCH(QString, written);
        QFETCH(QString, writtenTitle);
        QFETCH(QString, filename);
        QFETCH(QString, title);
        HandlerScope scope([&](OPENFILENAMEA& ofn) {
            writeResult(ofn.lpstrFile, ofn.nMaxFile, written);
            writeResult(ofn.lpstrFileTitle, ofn.nMaxFileTitle, writtenTitle);
            // This bit is not among those the component asks for, so it can come back in one way:
            // 0x80000 and 0x1000 from the call plus 0x400 from here give the 0x81400 expected
            // below.
            ofn.Flags |= 0x400;
            return 1;
        });
        cCd dlg;
        QString Filename;
        cCd::OpenMultFileArgs args{.Filter = u"Jpg File (*.jpg)|*.jpg"_s, .flags = 0};
        QVERIFY(dlg.VBGetOpenMultFile(Filename, args));
        QCOMPARE(Filename, filename);
        QCOMPARE(args.FileTitle, title);
        QCOMPARE(args.FilterIndex, 1);
        QCOMPARE(args.Filter, nuls(u"Jpg File (*.jpg)\0*.jpg"));
        QCOMPARE(args.flags, 0x81400);
        QCOMPARE(dlg.APIReturn(), 1);
        QCOMPARE(dlg.ExtendedError(), 0);
    }

    // Cancel (0) and failure (anything else but 1) reset the in-out parameters; only a failure
    // reports the extended error, and the next call starts from 0 again.
    void cancelAndFailure_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("extendedError");
        QTest::newRow("cancel") << 0 << false << 0;
        QTest::newRow("cancel keeps ReadOnly true") << 0 << true << 0;
        QTest::newRow("failure") << 2 << false << 0x3003;
        QTest::newRow("negative failure") << -1 << true << 0x3003;
    }
    void cancelAndFailure()
    {
        QFETCH(int, result);
        QFETCH(bool, readOnly);
        QFETCH(int, extendedError);
        // The optional allows the handler to be replaced in mid-test: emplace first destroys the
        // old scope, which puts the previous handler back, and then installs the new one.
        auto scope = std::make_optional<HandlerScope>([&](OPENFILENAMEA& ofn) {
            // The handler leaves a file name, a flag and an error behind whatever it returns. A
            // cancel must therefore ignore the three of them, and a failure must take over the
            // error alone.
            writeResult(ofn.lpstrFile, ofn.nMaxFile, u"/photos/a.jpg"_s);
            ofn.Flags |= OFN_READONLY;
            setCommDlgExtendedError(FNERR_BUFFERTOOSMALL);
            return result;
        });
        cCd dlg;
        QString Filename = u"start.jpg"_s;
        cCd::OpenMultFileArgs args{.FileTitle = u"start.jpg"_s,
                                   .ReadOnly = readOnly,
                                   .Filter = u"Jpg|*.jpg"_s,
                                   .FilterIndex = 1,
                                   .flags = 0x8};
        QVERIFY(!dlg.VBGetOpenMultFile(Filename, args));
        QCOMPARE(dlg.APIReturn(), result);
        QCOMPARE(dlg.ExtendedError(), extendedError);
        QCOMPARE(Filename, QString());
        QCOMPARE(args.FileTitle, QString());
        QCOMPARE(args.Filter, QString());
        QCOMPARE(args.FilterIndex, -1);
        QCOMPARE(args.flags, 0);
        // The handler set OFN_READONLY, yet the value passed in has to stay: after a cancel or a
        // failure the flags are not read back into ReadOnly.
        QCOMPARE(args.ReadOnly, readOnly);

        scope.emplace([](OPENFILENAMEA&) { return 1; });
        // The same object is used again on purpose, since it holds the last result and error; a
        // new one would start from 0 anyway.
        QVERIFY(dlg.VBGetOpenMultFile(Filename, {}));
        QCOMPARE(dlg.APIReturn(), 1);
        QCOMPARE(dlg.ExtendedError(), 0);
    }

    // A ticked box sets ReadOnly; a cleared one leaves the value passed in, so true stays true.
    void readOnly_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("boxTicked");
        QTest::addColumn<bool>("result");
        QTest::newRow("ticked by the user") << false << true << true;
        QTest::newRow("cleared by the user: true stays true") << true << false << true;
        QTest::newRow("left ticked") << true << true << true;
        QTest::newRow("left clear") << false << false << false;
    }
    void readOnly()
    {
        QFETCH(bool, passed);
        QFETCH(bool, boxTicked);
        QFETCH(bool, result);
        bool startedTicked = false;
        HandlerScope scope([&](OPENFILENAMEA& ofn) {
            startedTicked = ofn.Flags & OFN_READONLY;
            // The bit is cleared before it is set, so the outcome depends on the box alone, and
            // the other flags go back as they came.
            ofn.Flags = (ofn.Flags & ~OFN_READONLY) | (boxTicked ? OFN_READONLY : 0);
            return 1;
        });
        cCd dlg;
        QString Filename;
        bool ReadOnly = passed;
        QVERIFY(dlg.VBGetOpenMultFile(Filename, nullptr, true, false, &ReadOnly));
        QCOMPARE(startedTicked, passed);
        QCOMPARE(ReadOnly, result);
    }

    // Texts too long for their buffers are refused before any dialog, and nothing is changed.
    void limits_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("refused");
        const QString jpg = u"Jpg|*.jpg"_s;
        // At 1260 characters the name fills the buffer to its last byte with no NUL after it, and
        // is still allowed; one more is refused.
        QTest::newRow("file name of 1260") << QString(1260, u'x') << QString() << jpg << false;
        QTest::newRow("file name of 1261") << QString(1261, u'x') << QString() << jpg << true;
        QTest::newRow("file title of 260") << QString() << QString(260, u'x') << jpg << false;
        QTest::newRow("file title of 261") << QString() << QString(261, u'x') << jpg << true;
        // A filter of nothing but bars is as good as any here, since it is the length of the text
        // that decides.
        QTest::newRow("filter of 32767") << QString() << QString() << QString(32767, u'|') << false;
        QTest::newRow("filter of 32768") << QString() << QString() << QString(32768, u'|') << true;
    }
    void limits()
    {
        QFETCH(QString, filename);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(bool, refused);
        int calls = 0;
        QByteArray seenFile;
        HandlerScope scope([&](OPENFILENAMEA& ofn) {
            ++calls;
            seenFile = QByteArray(ofn.lpstrFile, ofn.nMaxFile);
            return 0;
        });
        cCd dlg;
        QString Filename = filename;
        // The index 3 and the flags 7 differ from the -1 and 0 that a cancel leaves, so a refusal
        // that had reset its arguments would show below.
        cCd::OpenMultFileArgs args{
            .FileTitle = title, .Filter = filter, .FilterIndex = 3, .flags = 7};
        if (refused) {
            // The component reports an argument over its limit by throwing, unlike a cancel or a
            // failed dialog, which return false.
            QVERIFY_THROWS_EXCEPTION(cCdLimitError, dlg.VBGetOpenMultFile(Filename, args));
            QCOMPARE(calls, 0);
            QCOMPARE(Filename, filename);
            QCOMPARE(args.FileTitle, title);
            QCOMPARE(args.Filter, filter);
            QCOMPARE(args.FilterIndex, 3);
            QCOMPARE(args.flags, 7);
        } else {
            QVERIFY(!dlg.VBGetOpenMultFile(Filename, args));
            QCOMPARE(calls, 1);
            // For a name of 1260 characters the padding has length 0 and the buffer is the name
            // alone. The names are ASCII, so characters and bytes count the same.
            QCOMPARE(seenFile, (filename + QString(1260 - filename.size(), u'\0')).toUtf8());
        }
    }

    void filterPairAt_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("pair");
        // The index counts pairs from 1: pair n is elements 2n - 1 and 2n, joined by the NUL
        // between them. An index outside the list gives an empty text.
        const QString two = nuls(u"Jpg\0*.jpg\0All\0*.*\0\0");
        QTest::newRow("empty list") << QString() << 1 << QString();
        QTest::newRow("first") << two << 1 << nuls(u"Jpg\0*.jpg");
        QTest::newRow("last") << two << 2 << nuls(u"All\0*.*");
        QTest::newRow("one past the last") << two << 3 << QString();
        // Twice this index does not fit in an int, so the row checks that the search ends without
        // going wrong on the arithmetic.
        QTest::newRow("far past the last") << two << std::numeric_limits<int>::max() << QString();
        QTest::newRow("zero") << two << 0 << QString();
        QTest::newRow("negative") << two << -1 << QString();
        QTest::newRow("no NUL") << u"Jpg"_s << 1 << QString();
        // The second element has no NUL after it, so the pair does not count as complete and
        // nothing is returned. The row "first" has the same pair with its NUL.
        QTest::newRow("one NUL only") << nuls(u"Jpg\0*.jpg") << 1 << QString();
        // The elements are A, B, C and an empty one. Pair 2 is therefore C with an empty partner,
        // and its NUL stays in the result.
        QTest::newRow("element left by a colon") << nuls(u"A\0B\0C\0\0") << 2 << nuls(u"C\0");
    }
    void filterPairAt()
    {
        QFETCH(QString, list);
        QFETCH(int, index);
        QFETCH(QString, pair);
        QCOMPARE(cCd::FilterPairAt(list, index), pair);
    }

    void nullHelpers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("beforeNull");
        QTest::addColumn<QString>("trimmed");
        // The two helpers part ways here: one cuts at the first NUL, the other takes off the run
        // at the end and keeps the NULs between the names.
        QTest::newRow("NULs inside and after")
            << nuls(u"dir\0a\0b\0\0\0") << u"dir"_s << nuls(u"dir\0a\0b");
        QTest::newRow("NULs only") << nuls(u"\0\0\0") << QString() << QString();
        QTest::newRow("leading NUL") << nuls(u"\0a") << QString() << nuls(u"\0a");
        QTest::newRow("no NUL") << u"a"_s << u"a"_s << u"a"_s;
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void nullHelpers()
    {
        QFETCH(QString, text);
        QFETCH(QString, beforeNull);
        QFETCH(QString, trimmed);
        QCOMPARE(cCd::StrBeforeNull(text), beforeNull);
        QCOMPARE(cCd::TrimTrailingNulls(text), trimmed);
    }

    // The layer refuses what it cannot show, with its extended error, before any dialog.
    void layerRefusals_data()
    {
        // The number chooses the one thing that is wrong in the structure; the rest of it stays
        // valid, so the error can be traced to that defect.
        QTest::addColumn<int>("defect");
        QTest::addColumn<uint>("error");
        QTest::newRow("no structure") << 0 << CDERR_STRUCTSIZE;
        QTest::newRow("wrong structure size") << 1 << CDERR_STRUCTSIZE;
        QTest::newRow("no file buffer") << 2 << CDERR_INITIALIZATION;
        QTest::newRow("owner that is no window") << 3 << CDERR_DIALOGFAILURE;
    }
    void layerRefusals()
    {
        QFETCH(int, defect);
        QFETCH(uint, error);
        // A real dialog hook is used, since the layer itself is under test. If a dialog did open,
        // the answer would reject it and the count would give it away.
        RealDialog dialog([](QFileDialog&) { return false; });
        char file[16] = {};
        OPENFILENAMEA ofn;
        ofn.lStructSize = defect == 1 ? sizeof(ofn) : kOpenFileNameSize;
        ofn.lpstrFile = defect == 2 ? nullptr : file;
        ofn.nMaxFile = sizeof(file);
        ofn.hwndOwner = defect == 3 ? WId(0x7fff'fff0) : 0;
        QCOMPARE(GetOpenFileNameA(defect == 0 ? nullptr : &ofn), 0);
        QCOMPARE(CommDlgExtendedError(), error);
        QCOMPARE(dialog.shown, 0);
    }

    // The real dialog lists the files of the chosen filter, ignoring case; "*.*" takes every file.
    void realListing_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("*.jpg ignores case")
            << u"Jpg File (*.jpg)|*.jpg"_s
            << QStringList{u"IMG_0001.JPG"_s, u"b.jpg"_s, u"notes.txt"_s}
            << QStringList{u"IMG_0001.JPG"_s, u"b.jpg"_s};
        // Read as a plain wildcard, "*.*" would ask for a dot and leave out README. The row holds
        // because the pattern is widened to every name.
        QTest::newRow("default *.* takes names without a dot")
            << cCd::kDefaultFilter << QStringList{u"README"_s, u"b.jpg"_s}
            << QStringList{u"README"_s, u"b.jpg"_s};
        // The blank after the semicolon must not become part of the second pattern, or a.PNG would
        // be missing.
        QTest::newRow("two patterns")
            << u"Pictures|*.jpg; *.png"_s << QStringList{u"a.PNG"_s, u"b.jpg"_s, u"c.gif"_s}
            << QStringList{u"a.PNG"_s, u"b.jpg"_s};
    }
    void realListing()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, files);
        QFETCH(QStringList, listed);
        // Each row gets a folder named after its tag, so files made for one row are not listed in
        // another. A tag may therefore not contain a slash.
        const QString dir = m_temp.filePath(u"listing "_s + QTest::currentDataTag());
        QVERIFY(makeFiles(dir, files));
        QStringList seen;
        QString shownFilter;
        RealDialog dialog([&](QFileDialog& d) {
            (void)QTest::qWaitFor([&] { return listedNames(d) == listed; }); // compared below
            // Qt's file model fills in the background, hence the wait. The list is read again
            // whether or not the wait succeeded, so a failed comparison prints what was really
            // listed.
            seen = listedNames(d);
            if (auto* combo = d.findChild<QComboBox*>(u"fileTypeCombo"_s))
                shownFilter = combo->currentText();
            // The dialog has to end with a valid choice for the call to return true, and the first
            // listed name will do.
            typeName(d, listed.front());
            return true;
        });
        cCd dlg;
        QString Filename;
        cCd::OpenMultFileArgs args{.Filter = filter, .InitDir = dir};
        QVERIFY(dlg.VBGetOpenMultFile(Filename, args));
        QCOMPARE(seen, listed);
        // The combo box shows the description without the pattern list, which is the part before
        // the first bar.
        QCOMPARE(shownFilter, filter.section(u'|', 0, 0));
        QCOMPARE(Filename, QDir::toNativeSeparators(dir + u'/' + listed.front()));
        QCOMPARE(args.FileTitle, listed.front());
        QCOMPARE(args.FilterIndex, 1);
    }

    // A choice typed in the real dialog comes back whole: spaces, non-ASCII letters, the default
    // extension, several names; nothing of a longer initial name is left behind.
    void realChoice_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("defaultExt");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("initial");
        QTest::newRow("spaces and non-ASCII")
            << u"Fotos 2026"_s << QStringList{u"Ærø café.jpg"_s} << u"Ærø café.jpg"_s
            << std::optional<QString>() << QStringList{u"Ærø café.jpg"_s} << QString();
        QTest::newRow("upper-case extension")
            << u"upper"_s << QStringList{u"IMG_0001.JPG"_s} << u"IMG_0001.JPG"_s
            << std::optional<QString>() << QStringList{u"IMG_0001.JPG"_s} << QString();
        // No file is called "photo", so the dialog accepts the name just because the extension is
        // added before it checks that the file exists.
        QTest::newRow("default extension added")
            << u"ext"_s << QStringList{u"photo.jpg"_s} << u"photo"_s
            << std::optional<QString>(u"jpg"_s) << QStringList{u"photo.jpg"_s} << QString();
        // The dialog takes several names when each is in quotes, which also keeps the blank in "b
        // é.jpg" from splitting it.
        QTest::newRow("three files")
            << u"Fotos 2026 tre"_s << QStringList{u"a.jpg"_s, u"b é.jpg"_s, u"c.jpg"_s}
            << u"\"a.jpg\" \"b é.jpg\" \"c.jpg\""_s << std::optional<QString>()
            << QStringList{u"a.jpg"_s, u"b é.jpg"_s, u"c.jpg"_s} << QString();
        // The buffer starts with 1200 characters of the initial name. If the shorter answer did
        // not overwrite them up to the end, the returned name would carry a tail of n's.
        QTest::newRow("shorter than the initial name")
            << u"short"_s << QStringList{u"b.jpg"_s} << u"b.jpg"_s << std::optional<QString>()
            << QStringList{u"b.jpg"_s} << QString(1200, u'n');
    }
    void realChoice()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, files);
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, defaultExt);
        QFETCH(QStringList, chosen);
        QFETCH(QString, initial);
        const QString dir = m_temp.filePath(folder);
        QVERIFY(makeFiles(dir, files));
        QString shownDir;
        QString shownTitle;
        RealDialog dialog([&](QFileDialog& d) {
            shownDir = d.directory().absolutePath();
            shownTitle = d.windowTitle();
            typeName(d, typed);
            return true;
        });
        cCd dlg;
        QString Filename = initial;
        // Several names need multi-selection, and it also changes the form of the result, so it is
        // switched on just for the rows with more than one file.
        cCd::OpenMultFileArgs args{.MultiSelect = chosen.size() > 1,
                                   .Filter = u"Jpg File (*.jpg)|*.jpg"_s,
                                   .InitDir = dir,
                                   .DlgTitle = u"Åbn billede"_s,
                                   .DefaultExt = defaultExt};
        QVERIFY(dlg.VBGetOpenMultFile(Filename, args));
        QCOMPARE(shownDir, dir);
        QCOMPARE(shownTitle, u"Åbn billede"_s);
        if (chosen.size() == 1) {
            QCOMPARE(Filename, QDir::toNativeSeparators(dir + u'/' + chosen.front()));
            QCOMPARE(args.FileTitle, chosen.front());
        } else {
            // Several files come back as the folder and then the bare names, with a NUL between
            // each two. A single file comes back as one full path, and only then is there a file
            // title.
            QCOMPARE(Filename, QDir::toNativeSeparators(dir) + QChar(0) + chosen.join(QChar(0)));
            QCOMPARE(args.FileTitle, QString());
        }
    }

    // The filter shown first is FilterIndex; the one the user picks comes back with its pair.
    void realFilterChoice()
    {
        const QString dir = m_temp.filePath(u"filters"_s);
        QVERIFY(makeFiles(dir, {u"notes.txt"_s}));
        QString shownFirst;
        RealDialog dialog([&](QFileDialog& d) {
            if (auto* combo = d.findChild<QComboBox*>(u"fileTypeCombo"_s))
                shownFirst = combo->currentText();
            // The call starts on the second filter and this moves to the first, so an index that
            // was merely passed through would come back as 2 and fail.
            d.selectNameFilter(d.nameFilters().front());
            typeName(d, u"notes.txt"_s);
            return true;
        });
        cCd dlg;
        QString Filename;
        cCd::OpenMultFileArgs args{
            .Filter = u"Text|*.txt|Jpg File (*.jpg)|*.jpg"_s, .FilterIndex = 2, .InitDir = dir};
        QVERIFY(dlg.VBGetOpenMultFile(Filename, args));
        QCOMPARE(shownFirst, u"Jpg File (*.jpg)"_s);
        QCOMPARE(args.FilterIndex, 1);
        QCOMPARE(args.Filter, nuls(u"Text\0*.txt"));
    }

    void realReadOnlyBox_data()
    {
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("result");
        QTest::newRow("ticked by the user") << false << false << true << true;
        QTest::newRow("cleared by the user: true stays true") << true << false << false << true;
        QTest::newRow("hidden box keeps the value") << true << true << false << true;
    }
    void realReadOnlyBox()
    {
        QFETCH(bool, passed);
        QFETCH(bool, hidden);
        QFETCH(bool, tick);
        QFETCH(bool, result);
        const QString dir = m_temp.filePath(u"read-only"_s);
        QVERIFY(makeFiles(dir, {u"a.jpg"_s}));
        bool hadBox = false;
        bool startedTicked = false;
        RealDialog dialog([&](QFileDialog& d) {
            auto* box = d.findChild<QCheckBox*>(u"readOnlyBox"_s);
            // A box may exist and still be hidden, so what counts is whether the user can see it.
            hadBox = box && box->isVisible();
            if (box) {
                startedTicked = box->isChecked();
                box->setChecked(tick);
            }
            typeName(d, u"a.jpg"_s);
            return true;
        });
        cCd dlg;
        QString Filename;
        cCd::OpenMultFileArgs args{.ReadOnly = passed, .HideReadOnly = hidden, .InitDir = dir};
        QVERIFY(dlg.VBGetOpenMultFile(Filename, args));
        QCOMPARE(hadBox, !hidden);
        if (!hidden)
            QCOMPARE(startedTicked, passed);
        // A cleared box leaves this true when true was passed in, while the flag compared next
        // follows the box and is then clear. The two are allowed to differ.
        QCOMPARE(args.ReadOnly, result);
        // A visible box decides the flag. With the box hidden nobody can change it, so the value
        // passed in comes back.
        QCOMPARE(bool(args.flags & OFN_READONLY), tick || (hidden && passed));
    }

    // The owner is the window the handle names; -1 (and 0) give none. Cancel resets and reports no
    // error.
    void realOwnerAndCancel_data()
    {
        QTest::addColumn<bool>("owned");
        QTest::newRow("no owner") << false;
        QTest::newRow("owner window") << true;
    }
    void realOwnerAndCancel()
    {
        QFETCH(bool, owned);
        QWidget window;
        // winId() creates the native window, so there is a valid handle although the widget is
        // never shown.
        const qintptr handle = owned ? qintptr(window.winId()) : -1;
        // Starting from a window and not from null means that the null expected without an owner
        // has to come from the dialog itself.
        QWidget* parent = &window;
        RealDialog dialog([&](QFileDialog& d) {
            parent = d.parentWidget();
            return false;
        });
        cCd dlg;
        QString Filename = u"start.jpg"_s;
        cCd::OpenMultFileArgs args{.Filter = u"Jpg File (*.jpg)|*.jpg"_s, .Owner = handle};
        QVERIFY(!dlg.VBGetOpenMultFile(Filename, args));
        QCOMPARE(dialog.shown, 1);
        QCOMPARE(parent, owned ? &window : nullptr);
        QCOMPARE(dlg.APIReturn(), 0);
        QCOMPARE(CommDlgExtendedError(), 0u);
        QCOMPARE(Filename, QString());
        QCOMPARE(args.FilterIndex, -1);
    }

    // The initial name shows in the name box; one that fills the whole buffer has no NUL after it
    // and must still be read only up to the buffer's end.
    void realInitialName_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::newRow("short") << u"b é.jpg"_s;
        // The buffer holds 1260 bytes, so reading this name up to a NUL would run beyond it. The
        // text seen in the name box must have exactly this length.
        QTest::newRow("fills the buffer") << QString(1260, u'x');
    }
    void realInitialName()
    {
        QFETCH(QString, initial);
        const QString dir = m_temp.filePath(u"initial"_s);
        QVERIFY(makeFiles(dir, {}));
        QString shown;
        RealDialog dialog([&](QFileDialog& d) {
            if (auto* edit = d.findChild<QLineEdit*>(u"fileNameEdit"_s))
                shown = edit->text();
            return false;
        });
        cCd dlg;
        QString Filename = initial;
        // The dialog is rejected, so the call returns false; what is checked is the name box as it
        // looked before that.
        QVERIFY(!dlg.VBGetOpenMultFile(Filename, {.InitDir = dir}));
        QCOMPARE(shown, initial);
    }

    // A choice longer than the caller's buffer fails with the layer's error and leaves the buffer
    // as it was.
    void realBufferTooSmall_data()
    {
        QTest::addColumn<uint>("fileSize");
        QTest::addColumn<uint>("titleSize");
        // The name needs 13 bytes and a NUL, so 64 bytes hold the title, while 8 are too few for
        // the path. The next row turns this round with 4 bytes for the title, so that each buffer
        // is the cause once.
        QTest::newRow("file buffer") << 8u << 64u;
        QTest::newRow("title buffer") << 1024u << 4u;
    }
    void realBufferTooSmall()
    {
        QFETCH(uint, fileSize);
        QFETCH(uint, titleSize);
        const QString dir = m_temp.filePath(u"small"_s);
        QVERIFY(makeFiles(dir, {u"long name.jpg"_s}));
        RealDialog dialog([&](QFileDialog& d) {
            typeName(d, u"long name.jpg"_s);
            return true;
        });
        QByteArray file(int(fileSize), '\0');
        QByteArray title(int(titleSize), '\0');
        // A letter followed by NULs marks each buffer. A partial write or a clearing would change
        // it, including a write to the buffer that was large enough.
        file[0] = 'q';
        title[0] = 't';
        // The structure keeps a bare pointer to these bytes, so they need a variable that lives
        // until the call is over.
        const QByteArray initDir = dir.toUtf8();
        OPENFILENAMEA ofn;
        ofn.lStructSize = kOpenFileNameSize;
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = fileSize;
        ofn.lpstrFileTitle = title.data();
        ofn.nMaxFileTitle = titleSize;
        ofn.lpstrInitialDir = initDir.constData();
        QCOMPARE(GetOpenFileNameA(&ofn), 0);
        QCOMPARE(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
        // A count of 1 shows that the failure came after the user's choice, unlike the refusals in
        // layerRefusals.
        QCOMPARE(dialog.shown, 1);
        QCOMPARE(file, QByteArray("q") + QByteArray(int(fileSize) - 1, '\0'));
        QCOMPARE(title, QByteArray("t") + QByteArray(int(titleSize) - 1, '\0'));
    }

private:
    // Qt replaces the X's to get a folder name not yet in use, and removes the folder with its
    // contents when the object goes. Tests share it, so each uses a subfolder name of its own.
    QTemporaryDir m_temp{QDir::tempPath() + u"/TestCCd-XXXXXX"_s};
};

// With Qt Widgets included, this main() creates a QApplication, which the dialogs and widgets in
// the tests need.
QTEST_MAIN(TestCCd)
#include "tst_cCd.moc"
