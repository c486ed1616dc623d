#pragma once
// What the program's side windows share: the client size of the main
// window, a menu bar along the bottom (background RGB(0, 0, 128)), the OK
// command (the title bar's close button, Enter) and the Cancel command
// (Escape), and the control colours (red text on dark blue, a dark red
// background brush kept for the window's life).

#include <QColor>
#include <QDialog>
#include <QList>
#include <initializer_list>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QMenu;
class QToolButton;

// The side windows' texts (red, bright enough to read on black, on their
// dark blue text background and on their buttons) and their buttons' brush.
inline const QColor SIDE_TEXT_COLOUR(255, 0, 0);
inline const QColor SIDE_BUTTON_COLOUR(20, 0, 0);

class CSideWindow : public QDialog {
  public:
    static constexpr int DIALOG_FONT_PIXELS = 11;
    static constexpr int MENU_BAR_HEIGHT = 26;

    CSideWindow(int nClientWidth, int nClientHeight, const QString& title, QWidget* pParent);

    int ClientWidth() const { return m_nWidth; }
    int ClientHeight() const { return m_nHeight; }
    // The menu item of a command id, or nullptr.
    QAction* Item(int nId) const;
    // Checks or clears a command's menu item, when there is one.
    void CheckItem(int nId, bool bChecked) const;
    // Flips a 0/1 display switch and checks its item when it is 1.
    template <typename Switch>
    void FlipSwitch(Switch& bSwitch, int nId) const {
        bSwitch = bSwitch != 0 ? 0 : 1;
        CheckItem(nId, bSwitch == 1);
    }

  protected:
    // The bottom bar; with a menu title, a button of that title whose menu
    // is returned (nullptr without a title).
    QMenu* CreateMenuBar(const QString& menuTitle);
    // A menu item carrying its command id; triggering it calls OnCommand.
    QAction* AddItem(QMenu* pMenu, const QString& text, int nId, bool bCheckable);
    // Buttons on the bar with the 16 x 16 images of a bitmap strip, in
    // order, one per command with its tool tip; false when the bar or the
    // images are missing.
    struct ImageCommand {
        int nId;
        const char* tip;
    };
    bool AddImageButtons(int nBitmapId, std::initializer_list<ImageCommand> commands);
    virtual void OnCommand(int nId) { (void)nId; }

    // Controls named by their ids; a button's click calls OnCommand(nId).
    QLabel* AddLabel(const QString& text, const QPoint& at);
    QLineEdit* AddEdit(int nId, const QRect& place);
    QPushButton* AddButton(int nId, const QString& text, const QRect& place);
    // Registers another control under its id.
    void AddControl(int nId, QWidget* pControl);

  public:
    QWidget* Control(int nId) const;

  protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

    int m_nWidth;
    int m_nHeight;

  private:
    QList<QAction*> m_items;
    QList<QWidget*> m_controls;
    QWidget* m_pBar = nullptr;
    QHBoxLayout* m_pBarLayout = nullptr;
};

// A flat button showing image nImage (16 x 16) of a bitmap strip.
QToolButton* ImageButton(QWidget* pBar, const QImage& strip, int nImage);

// A dialog's layout unit, from its font: a quarter of the average character
// width across, an eighth of the character height down. A layout of
// nUnitsWide x nUnitsHigh units that would not fit the client area shrinks
// to fit each way on its own: a short client (landscape) packs the rows
// closer and keeps the full width; a narrow one narrows the units and the
// dialog's font with them, so that no text outgrows its control.
struct DialogUnits {
    double x;
    double y;
    QRect Rect(int left, int top, int width, int height) const {
        return {static_cast<int>(left * x), static_cast<int>(top * y), static_cast<int>(width * x),
                static_cast<int>(height * y)};
    }
};
DialogUnits UnitsOf(CSideWindow& dialog, int nUnitsWide, int nUnitsHigh);

class CPlanet;

// The display switch of a body that a Symbol, Name or Cross command
// (32835, 32836, 32837) stands for; nullptr for another command.
unsigned char CPlanet::*BodySwitchOf(int nCommand);

// The font the windows paint their own texts in: 11-pixel Tahoma, not smoothed.
QFont PaintedTextFont();

// A monochrome bitmap resource as a picture: its set (black) pixels in
// colour, the rest transparent.
QImage TintedBitmap(int nBitmapId, const QColor& colour);
