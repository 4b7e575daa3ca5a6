// SPDX-License-Identifier: MIT
#include "tintwise/frmMain.h"

#include "tintwise/marking/ClassifyAhead.h"
#include "tintwise/marking/MarkRule.h"
#include "tintwise/marking/MarkScan.h"
#include "tintwise/marking/RoundToInt.h"
#include "tintwise/modColorConvert2.h"
#include "tintwise/PhotoOpener.h"
#include "tintwise/PhotoOpening.h"
#include "tintwise/platform/Application.h"
#include "tintwise/platform/EventYield.h"
#include "tintwise/platform/FocusFramedScrollBar.h"
#include "tintwise/platform/MessageBox.h"
#include "tintwise/platform/RepaintPacer.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>

#include <chrono>
#include <memory>
#include <optional>

namespace {

// The form is laid out in twips; at 96 dots per inch 15 twips are one pixel.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

constexpr QSize kClientSize(11325 / 15, 8910 / 15);

// A single-precision value as text: whole values as plain integers, others with up to seven
// significant digits.
QString singleText(float value)
{
    return QString::number(double(value), 'g', 7);
}

// The program's icon, the same SVG file that is installed for the desktop.
QIcon programIcon()
{
    return QIcon(QStringLiteral(":/icons/org.colourless.Tintwise.svg"));
}

// Left and Right step a horizontal scroll bar towards the side they name. Qt's scroll bars swap
// them (their controls are inverted so that the wheel and Up and Down scroll the usual way).
class ArrowKeysStepTowards : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Left && key != Qt::Key_Right)
            return false;
        static_cast<QScrollBar*>(watched)->triggerAction(
            key == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                : QAbstractSlider::SliderSingleStepAdd);
        return true;
    }
};

} // namespace

frmMain::frmMain(QWidget* parent) : Form(parent)
{
    buildControls();
    m_opener = std::make_unique<PhotoOpener>(*PicOrg, *PicPhoto, *PicPan);
    Form_Load();
}

frmMain::~frmMain() = default;

void frmMain::buildControls()
{
    setWindowTitle(AppTitle());
    setWindowIcon(programIcon());
    resize(kClientSize);

    PicMenu = new PictureBox(this);
    PicMenu->setGeometry(twips(0, 0, 11325, 960));
    PicMenu->setBackColor(palette().color(QPalette::Window));

    auto makeButton = [this](int16_t index, QWidget* container, const QString& caption,
                             const QRect& geometry) {
        auto* button = new QPushButton(caption, container);
        button->setGeometry(geometry);
        connect(button, &QPushButton::clicked, this, [this, index] { cmdBt_Click(index); });
        cmdBt[index] = button;
    };
    auto makeLabel = [](QWidget* container, const QString& caption, const QRect& geometry) {
        auto* label = new QLabel(caption, container);
        label->setGeometry(geometry);
        label->setAutoFillBackground(false);
        return label;
    };
    auto makeScrollBar = [](QWidget* container, int minimum, int maximum, const QRect& geometry) {
        auto* bar = new FocusFramedScrollBar(Qt::Horizontal, container);
        bar->setGeometry(geometry);
        bar->setRange(minimum, maximum);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setValue(minimum);
        // Report a change on an arrow or page click and at the end of a thumb drag, not during it.
        bar->setTracking(false);
        // Tab reaches the bar and the arrow keys step it; a click leaves the focus where it is.
        bar->setFocusPolicy(Qt::TabFocus);
        bar->installEventFilter(new ArrowKeysStepTowards(bar));
        return bar;
    };

    makeButton(0, PicMenu, tr("Open"), twips(45, 135, 825, 375));
    OpenDroppedFileWith(cmdBt[0]);
    // The usual key for Open presses the button, so it does nothing while the button is disabled.
    auto* openKey = new QShortcut(QKeySequence::Open, this);
    connect(openKey, &QShortcut::activated, cmdBt[0], &QPushButton::click);
    makeButton(2, PicMenu, tr("Reset"), twips(45, 495, 825, 330));

    Frame1 = new QGroupBox(tr("mono/Gray Color Pixel"), PicMenu);
    Frame1->setGeometry(twips(900, 45, 4515, 825));
    Label1 = makeLabel(Frame1, tr("Color Range"), twips(90, 360, 1185, 240));
    HScroll1 = makeScrollBar(Frame1, 0, 5, twips(1215, 270, 1410, 330));
    LabRange = makeLabel(Frame1, QStringLiteral("0"), twips(2745, 360, 90, 180));
    LabRange->adjustSize();
    makeButton(1, Frame1, tr("Find Pixel"), twips(3015, 225, 1320, 420));

    Frame2 = new QGroupBox(tr("Low Saturation Pixel"), PicMenu);
    Frame2->setGeometry(twips(5445, 45, 4920, 825));
    Check1 = new QCheckBox(tr("check 0%"), Frame2);
    Check1->setGeometry(twips(135, 345, 1230, 240));
    HSSatu = makeScrollBar(Frame2, 1, 20, twips(1395, 270, 1410, 330));
    //: The saturation threshold, a whole percent.
    Label3 = makeLabel(Frame2, tr("%1%").arg(HSSatu->value()), twips(2925, 360, 240, 180));
    Label3->adjustSize();
    makeButton(5, Frame2, tr("Find Pixel"), twips(3420, 225, 1320, 420));

    makeButton(3, PicMenu, tr("about"), twips(10395, 360, 645, 285));

    PicOrg = new PictureBox(PicMenu);
    PicOrg->setGeometry(twips(11295, 90, 1410, 465));
    PicOrg->setAutoRedraw(true);
    PicOrg->setAutoSize(true);
    PicOrg->hide();

    PicPan = new PictureBox(this);
    PicPan->setGeometry(twips(0, 675, 12570, 10005));

    PicPhoto = new PictureBox(PicPan);
    PicPhoto->setGeometry(twips(405, 630, 25230, 16830));
    PicPhoto->setAutoRedraw(true);
    PicPhoto->setAutoSize(true);

    nameForScreenReaders();

    PicMenu->raise(); // the strip stays on top of the viewport

    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(HSSatu, &QScrollBar::valueChanged, this, [this] { HSSatu_Change(); });
    connect(PicPhoto, &PictureBox::MouseDown, this, &frmMain::PicPhoto_MouseDown);
    connect(PicPhoto, &PictureBox::MouseMove, this, &frmMain::PicPhoto_MouseMove);
}

// What a screen reader says for the controls whose text on screen does not tell what they are:
// the scroll bars by what they set (a reader would otherwise give their group's title), the two
// Find Pixel buttons by their search (each name holds the caption, so a spoken "Find Pixel"
// still reaches them), the picture boxes by what they show.
void frmMain::nameForScreenReaders()
{
    HScroll1->setAccessibleName(tr("Color Range"));
    //: The scroll bar that sets the saturation below which a pixel is marked.
    HSSatu->setAccessibleName(tr("Saturation threshold"));
    //: The Find Pixel button of the mono/gray search, as a screen reader says it.
    cmdBt[1]->setAccessibleName(tr("Find Pixel: mono/gray color"));
    //: The Find Pixel button of the low-saturation search, as a screen reader says it.
    cmdBt[5]->setAccessibleName(tr("Find Pixel: low saturation"));
    //: The strip at the top of the window that holds the commands and the search settings.
    PicMenu->setAccessibleName(tr("Commands and settings"));
    //: The area under the strip in which the picture is shown and panned.
    PicPan->setAccessibleName(tr("Picture view"));
    //: The working picture, on which the searches mark pixels.
    PicPhoto->setAccessibleName(tr("Picture"));
    //: The picture as opened, kept unmarked and never shown.
    PicOrg->setAccessibleName(tr("Original picture"));
}

void frmMain::Form_Load()
{
    PicPan->Move(0, PicMenu->Top() + PicMenu->Height());
    PicPhoto->Move(0, 0);
}

void frmMain::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    Form_Resize();
}

void frmMain::Form_Resize()
{
    // The strip is docked to the top edge; each size of the viewport is applied on its own, and one
    // that cannot be applied (a negative height when the window is shorter than the strip) is
    // skipped.
    PicMenu->setWidth(ScaleWidth());
    PicPan->setWidth(ScaleWidth());
    const float height = ScaleHeight() - PicMenu->Height();
    if (height >= 0)
        PicPan->setHeight(height);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (Busy) {
        event->ignore();
        MsgBox(tr("in process..."), this);
        return;
    }
    event->accept();
}

void frmMain::cmdBt_Click(int16_t index)
{
    switch (index) {
    case 0:
        OpenPhoto();
        break;
    case 1:
        FindPixel(1);
        break;
    case 2:
        ResetPhoto();
        break;
    case 3:
        ShowAbout();
        break;
    case 5:
        FindPixel(0);
        break;
    default:
        break;
    }
}

void frmMain::HScroll1_Change()
{
    LabRange->setText(QString::number(HScroll1->value()));
    LabRange->adjustSize();
}

void frmMain::HSSatu_Change()
{
    //: The saturation threshold, a whole percent.
    Label3->setText(tr("%1%").arg(HSSatu->value()));
    Label3->adjustSize();
}

void frmMain::ResetPhoto()
{
    PicPhoto->setPicture(PicOrg->picture());
}

void frmMain::ShowAbout()
{
    // The maker's name and addresses are names, the same in every language.
    const QString version = tr("Tintwise Ver.%1.%2.%3")
                                .arg(QString::number(App::Major), QString::number(App::Minor),
                                     QString::number(App::Revision));
    const QStringList lines{version, QStringLiteral("Quillfern"),
                            QStringLiteral("https://tintwise.example.org"),
                            QStringLiteral("tintwise@example.org")};
    MsgBox(lines.join(QStringLiteral("\r\n\r\n")), this);
}

void frmMain::OpenPhoto()
{
    QString path;
    if (!askForPhoto(path, this))
        return;

    // The picture is decoded off this thread while the window stays live; the commands stay out of
    // reach meanwhile and closing is refused, as during a search. It may be decoded into the memory
    // of the picture on screen, which then comes back if the new file fails (see PhotoOpener).
    beginBusy(cmdBt[0]);
    m_opener->open(path, [this, path](const LoadedPicture& loaded) { PhotoOpened(path, loaded); });
}

// The end of an Open, from the event loop: a new picture is already on both boxes.
void frmMain::PhotoOpened(const QString& path, const LoadedPicture& loaded)
{
    endBusy();
    if (!loaded.ok()) {
        MsgBox(describeOpenFailure(path, loaded), this);
        return;
    }
    DownX = 0;
    DownY = 0;
    PicPhoto->Move(0, 0);
    if (!loaded.warning.isEmpty())
        MsgBox(describeOpenWarning(path, loaded), this);
}

// Every command button, both frames with what they hold, and both scroll bars.
void frmMain::setCommandsEnabled(bool enabled)
{
    for (QPushButton* button : cmdBt)
        if (button)
            button->setEnabled(enabled);
    Frame1->setEnabled(enabled);
    Frame2->setEnabled(enabled);
    HScroll1->setEnabled(enabled);
    HSSatu->setEnabled(enabled);
}

// Disabling the commands takes the keyboard focus from them; it is kept to come back at the end:
// where it was (on the command's own button after a click or Space on it), or on the command's
// button when nothing in the window had it.
void frmMain::beginBusy(QPushButton* command)
{
    QWidget* focused = QApplication::focusWidget();
    m_focusAfterBusy = focused && focused->window() == this ? focused : command;
    setCommandsEnabled(false);
    Busy = true;
}

void frmMain::endBusy()
{
    Busy = false;
    setCommandsEnabled(true);
    if (m_focusAfterBusy)
        m_focusAfterBusy->setFocus(Qt::OtherFocusReason);
    m_focusAfterBusy = nullptr;
}

void frmMain::FindPixel(int16_t monoMode)
{
    PicPhoto->Cls();

    const int W = roundToInt(PicOrg->Width());
    const int H = roundToInt(PicOrg->Height());
    const SearchSettings search{monoMode, HScroll1->value(), HSSatu->value(), Check1->isChecked()};
    const auto marksByExtremes = std::make_shared<const MarkTable>(
        [&search](int red, int green, int blue) { return markFor(search, red, green, blue); });
    const MarkClassifier classifier(*marksByExtremes);

    // The source keeps its bitmap for the whole scan: nothing can replace it while the commands
    // are disabled, and this shared copy would keep it alive even then.
    const QImage source = PicOrg->hDC()->bitmap();
    const int columns = std::min(W, source.width());
    const int rows = std::min(H, source.height());
    HDC target = PicPhoto->hDC();

    // The marks go to the working box's mark plane, over its unchanged bitmap, where they fall
    // inside it. A worker classifies ahead; this thread shows each finished column, refreshes and
    // yields, column after column.
    MarkPlane& plane = PicPhoto->marks();
    const QSize marked(std::max(0, std::min(columns, target->bitmap().width())),
                       std::max(0, std::min(rows, target->bitmap().height())));
    if (!marked.isEmpty() && !plane.prepare(marked, marksByExtremes->palette())) {
        // Without room for the marks there is no search to show: the picture stays unmarked, the
        // controls stay as they are, and the user is told.
        //: When a search cannot start; %1 x %2 is the picture's size in pixels.
        MsgBox(tr("There is not enough memory to mark this picture (%1 x %2 pixels).")
                   .arg(marked.width())
                   .arg(marked.height()),
               this);
        return;
    }

    plane.setRule(marksByExtremes);
    beginBusy(cmdBt[monoMode == 1 ? 1 : 5]);

    std::optional<ClassifyAhead> ahead;
    if (!marked.isEmpty())
        ahead.emplace(source, marked, classifier, plane.codes(), plane.bytesPerLine());

    // After each column the box is refreshed and the window yields; the repaints reach the
    // screen at its own pace, and a yield costs next to nothing while no event is waiting.
    using Clock = std::chrono::steady_clock;
    RepaintPacer repaints(*PicPhoto);
    EventYield events;
    for (int x = 0; x < columns; ++x) {
        if (ahead && x < marked.width()) {
            while (!ahead->waitForColumn(x, std::chrono::milliseconds(2)))
                events.yieldNow(Clock::now());
            plane.show(x + 1);
            target->markDirty(QRect(x, 0, 1, marked.height()));
        }
        const Clock::time_point now = Clock::now();
        repaints.refresh(now);
        events.yield(now);
    }
    repaints.refreshNow(Clock::now());
    events.yieldNow(Clock::now());
    ahead.reset();

    endBusy();
}

void frmMain::PicPhoto_MouseDown(int16_t /*button*/, int16_t /*shift*/, float x, float y)
{
    DownX = roundToInt(x);
    DownY = roundToInt(y);
}

void frmMain::PicPhoto_MouseMove(int16_t button, int16_t /*shift*/, float x, float y)
{
    const COLORREF colour = GetPixel(PicOrg->hDC(), roundToInt(x), roundToInt(y));
    uint8_t bytes[4];
    RtlMoveMemory(bytes, &colour, 4);
    const int red = bytes[0], green = bytes[1], blue = bytes[2];
    const modColorConvert2::HSBColor hsb =
        modColorConvert2::RGBToHSB(int16_t(red), int16_t(green), int16_t(blue));

    //: The caption while the pointer is over the picture: its position, then the red, green and
    //: blue values under it, then their hue, saturation and brightness (the second "B").
    setWindowTitle(tr("Tintwise - X:%1 Y:%2 R:%3 G:%4 B:%5 H:%6 S:%7 B:%8")
                       .arg(singleText(x), singleText(y), QString::number(red),
                            QString::number(green), QString::number(blue), QString::number(hsb.H),
                            QString::number(hsb.S), QString::number(hsb.B)));

    if (button != 1)
        return;
    int left = roundToInt(double(PicPhoto->Left()) - DownX + double(x));
    int top = roundToInt(double(PicPhoto->Top()) - DownY + double(y));
    if (left >= 0)
        left = 0;
    if (top >= 0)
        top = 0;
    PicPhoto->setLeft(float(left));
    PicPhoto->setTop(float(top));
}
