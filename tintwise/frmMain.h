// SPDX-License-Identifier: MIT
#pragma once
// The main window: a tool strip with the commands and the settings of the two searches, and under
// it a viewport that shows the working picture.
#include "tintwise/marking/ChannelRange.h"
#include "tintwise/platform/Form.h"
#include "tintwise/platform/PictureBox.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

class PhotoOpener;
struct LoadedPicture;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;

class frmMain : public Form {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The largest minus the smallest of one or more values (ChannelRange.h).
    template <typename... Values> static int16_t ChannelRange(int first, Values... rest)
    {
        return ::ChannelRange(first, rest...);
    }

    // Controls, as the window's code and its tests reach them. Command buttons form one array
    // indexed as on the form; index 4 is unused.
    std::array<QPushButton*, 6> cmdBt{};
    PictureBox* PicMenu;
    PictureBox* PicPan;
    PictureBox* PicPhoto;
    PictureBox* PicOrg;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QLabel* Label1;
    QLabel* LabRange;
    QLabel* Label3;
    QScrollBar* HScroll1;
    QScrollBar* HSSatu;
    QCheckBox* Check1;

    bool Busy = false; // a search or an Open runs: the commands are disabled and closing is refused
    int32_t DownX = 0; // the last mouse-down on PicPhoto, in its pixels
    int32_t DownY = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void nameForScreenReaders();
    void Form_Load();
    void Form_Resize();
    void cmdBt_Click(int16_t index);
    void HScroll1_Change();
    void HSSatu_Change();
    void PicPhoto_MouseDown(int16_t button, int16_t shift, float x, float y);
    void PicPhoto_MouseMove(int16_t button, int16_t shift, float x, float y);

    void OpenPhoto();
    void PhotoOpened(const QString& path, const LoadedPicture& loaded);
    void ResetPhoto();
    void ShowAbout();
    void FindPixel(int16_t monoMode);
    void setCommandsEnabled(bool enabled);
    // A search or an Open starts and ends: the commands out of reach and closing refused between
    // the two, and the keyboard focus back afterwards where it was when `command` was given.
    void beginBusy(QPushButton* command);
    void endBusy();

    bool m_shownOnce = false;
    QPointer<QWidget> m_focusAfterBusy;    // where the keyboard focus goes when the commands return
    std::unique_ptr<PhotoOpener> m_opener; // Open, and the picture's memory kept for the next one
};
