/*
 * Builds the shared frame of the side windows: a fixed-size dialog in night colours, a bar below
 * its client area, and helpers that create menu items, image buttons and controls tied to command
 * ids. Triggering an item or clicking a button ends in the virtual OnCommand, so a derived window
 * handles its commands in one place. The bar must be created before image buttons are added to it.
 * Enter and the title bar's close button both go through the virtual accept, while Escape is left
 * to QDialog. The free functions at the end serve layout, display switches and painting.
 */
#include "windows/sidewindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "ephemeris/planet.h"
#include "platform/qt/nightvision.h"
#include "platform/qt/qtbridge.h"

CSideWindow::CSideWindow(int nClientWidth, int nClientHeight, const QString& title,
                         QWidget* pParent)
    : QDialog(pParent), m_nWidth(nClientWidth), m_nHeight(nClientHeight) {
    setWindowTitle(title);
    // The bar's height is added to the client height, so the client area keeps its full size and
    // the bar starts at y = m_nHeight: a client 300 high gives a window 326 high.
    setFixedSize(nClientWidth, nClientHeight + MENU_BAR_HEIGHT);
    // One palette for the window's life: red text, dark blue text
    // background, a dark red brush for button controls, a black window;
    // every text at least 4.5 times as bright as what lies under it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, SIDE_TEXT_COLOUR);
    palette.setColor(QPalette::Button, SIDE_BUTTON_COLOUR);
    palette.setColor(QPalette::ButtonText, SIDE_TEXT_COLOUR);
    palette.setColor(QPalette::Base, QColor(0, 0, 64));
    palette.setColor(QPalette::Text, SIDE_TEXT_COLOUR);
    setPalette(palette);
    setAutoFillBackground(true);
    // Unsmoothed, as the painted texts: every stroke in the full text colour.
    QFont font = this->font();
    // Set in pixels, so that UnitsOf can read the size back and scale it. Child widgets inherit
    // this font and the palette above.
    font.setPixelSize(DIALOG_FONT_PIXELS);
    font.setStyleStrategy(QFont::NoAntialias);
    setFont(font);
}

// Stores the bar and its layout before looking at the title, so a window without a menu can still
// call AddImageButtons afterwards. The widgets are owned through their Qt parents.
QMenu* CSideWindow::CreateMenuBar(const QString& menuTitle) {
    auto* pBar = new QWidget(this);
    pBar->setGeometry(0, m_nHeight, m_nWidth, MENU_BAR_HEIGHT);
    pBar->setAutoFillBackground(true);
    // The bar starts from the inherited palette and replaces just its background and button text;
    // the window's own palette is untouched.
    QPalette palette = pBar->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 128));
    palette.setColor(QPalette::ButtonText, Qt::white);
    pBar->setPalette(palette);
    m_pBar = pBar;
    m_pBarLayout = new QHBoxLayout(pBar);
    m_pBarLayout->setContentsMargins(2, 1, 2, 1);
    m_pBarLayout->setSpacing(2);
    m_pBarLayout->setAlignment(Qt::AlignLeft);
    if (menuTitle.isEmpty()) {
        return nullptr;
    }
    auto* pButton = new QToolButton(pBar);
    pButton->setText(menuTitle);
    pButton->setPopupMode(QToolButton::InstantPopup);
    pButton->setAutoRaise(true);
    auto* pMenu = new QMenu(pButton);
    UseToolkitPalette(pMenu);  // menus keep readable colours
    pButton->setMenu(pMenu);
    m_pBarLayout->addWidget(pButton);
    return pMenu;
}

// Checks everything before it adds the first button, so a false return leaves the bar as it was.
// Three commands need a strip at least 48 pixels wide and 16 high; an image that failed to load
// has width 0 and is refused.
bool CSideWindow::AddImageButtons(int nBitmapId, std::initializer_list<ImageCommand> commands) {
    const QImage strip = LoadBitmapResource(nBitmapId);
    const int nCount = static_cast<int>(commands.size());
    if (m_pBarLayout == nullptr || strip.width() < 16 * nCount || strip.height() < 16) {
        return false;
    }
    int nImage = 0;
    for (const ImageCommand& command : commands) {
        // The click handler outlives the loop and the initializer list, so it captures this copy
        // of the id by value.
        const int nId = command.nId;
        QToolButton* pButton = ImageButton(m_pBar, strip, nImage++);
        pButton->setProperty("command", nId);
        pButton->setToolTip(QString::fromUtf8(command.tip));
        connect(pButton, &QToolButton::clicked, this, [this, nId] { OnCommand(nId); });
        m_pBarLayout->addWidget(pButton);
    }
    return true;
}

// Cuts the square starting at x = 16 * nImage, so image 2 is columns 32 to 47. The index is not
// checked against the strip's width here; AddImageButtons does that for its own calls.
QToolButton* ImageButton(QWidget* pBar, const QImage& strip, int nImage) {
    auto* pButton = new QToolButton(pBar);
    pButton->setIcon(QIcon(QPixmap::fromImage(strip.copy(16 * nImage, 0, 16, 16))));
    pButton->setIconSize(QSize(16, 16));
    pButton->setAutoRaise(true);
    return pButton;
}

// The id is kept in the action's data, where Item finds it. Only a user's choice emits triggered;
// setChecked does not, so CheckItem can be called from OnCommand without running the command
// again.
QAction* CSideWindow::AddItem(QMenu* pMenu, const QString& text, int nId, bool bCheckable) {
    QAction* pAction = pMenu->addAction(text);
    pAction->setData(nId);
    pAction->setCheckable(bCheckable);
    connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
    m_items.append(pAction);
    return pAction;
}

// Searches in the order of adding, so with a duplicate id the first item wins.
QAction* CSideWindow::Item(int nId) const {
    for (QAction* pAction : m_items) {
        if (pAction->data().toInt() == nId) {
            return pAction;
        }
    }
    return nullptr;
}

QLabel* CSideWindow::AddLabel(const QString& text, const QPoint& at) {
    auto* pLabel = new QLabel(text, this);
    pLabel->move(at);
    // Without a layout nothing else sizes the label. The size fits this text in the present font;
    // a longer text set later needs another adjustSize.
    pLabel->adjustSize();
    return pLabel;
}

QLineEdit* CSideWindow::AddEdit(int nId, const QRect& place) {
    auto* pEdit = new QLineEdit(this);
    pEdit->setGeometry(place);
    AddControl(nId, pEdit);
    return pEdit;
}

QPushButton* CSideWindow::AddButton(int nId, const QString& text, const QRect& place) {
    auto* pButton = new QPushButton(text, this);
    pButton->setGeometry(place);
    pButton->setAutoDefault(false);  // Enter stays the window's OK
    connect(pButton, &QPushButton::clicked, this, [this, nId] { OnCommand(nId); });
    AddControl(nId, pButton);
    return pButton;
}

// The id, written in decimal, becomes the object name that Control compares. The list holds plain
// pointers, so a registered control must live as long as lookups are made.
void CSideWindow::AddControl(int nId, QWidget* pControl) {
    pControl->setObjectName(QString::number(nId));
    m_controls.append(pControl);
}

QWidget* CSideWindow::Control(int nId) const {
    for (QWidget* pControl : m_controls) {
        if (pControl->objectName() == QString::number(nId)) {
            return pControl;
        }
    }
    return nullptr;
}

void CSideWindow::CheckItem(int nId, bool bChecked) const {
    if (QAction* pAction = Item(nId)) {
        pAction->setChecked(bChecked);
    }
}

// Measures the font first and then scales both units down, never up. With an average width of 6
// the unit is 1.5; 200 units would take 300 pixels, so a client 240 wide gives fitX 0.8 and a unit
// of 1.2. Call it before placing controls, since it may change the font they inherit.
DialogUnits UnitsOf(CSideWindow& dialog, int nUnitsWide, int nUnitsHigh) {
    const QFontMetrics metrics(dialog.font());
    const double x = metrics.averageCharWidth() / 4.0;
    const double y = metrics.height() / 8.0;
    const double fitX = std::min(1.0, dialog.ClientWidth() / (nUnitsWide * x));
    const double fitY = std::min(1.0, dialog.ClientHeight() / (nUnitsHigh * y));
    if (fitX < 1.0) {
        // Texts are as wide as the units across: narrower units, a narrower font.
        QFont font = dialog.font();
        // Qt reports a pixel size of -1 for a font that was set in points, hence the fallback.
        const int nPixels =
            font.pixelSize() > 0 ? font.pixelSize() : CSideWindow::DIALOG_FONT_PIXELS;
        // The cast rounds down, so 11 pixels at 0.8 become 8, and the size never goes below 7.
        font.setPixelSize(std::max(7, static_cast<int>(nPixels * fitX)));
        dialog.setFont(font);
    }
    return {x * fitX, y * fitY};
}

// Returns a pointer to member, not a value: the caller applies it to whichever CPlanet it means,
// after testing for nullptr.
unsigned char CPlanet::*BodySwitchOf(int nCommand) {
    switch (nCommand) {
        case 32835:
            return &CPlanet::m_bShowSymbol;
        case 32836:
            return &CPlanet::m_bShowName;
        case 32837:
            return &CPlanet::m_bShowCross;
        default:
            return nullptr;
    }
}

void CSideWindow::closeEvent(QCloseEvent* pEvent) {
    // The title bar's close button is the window's OK command.
    pEvent->ignore();
    // The event is ignored so that Qt does not close the window itself; accept, which a derived
    // window may override, decides whether it closes.
    accept();
}

void CSideWindow::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
        // Returning here keeps the key from QDialog, which would otherwise look for a default
        // button to click.
        accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);  // Escape: reject
}

QFont PaintedTextFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage TintedBitmap(int nBitmapId, const QColor& colour) {
    const QImage mono = LoadBitmapResource(nBitmapId);
    // A format with an alpha channel is needed for the transparent ground. Pixels with a grey
    // value from 0 to 127 take the colour; the others stay as filled.
    QImage tinted(mono.size(), QImage::Format_ARGB32);
    tinted.fill(Qt::transparent);
    for (int y = 0; y < mono.height(); ++y) {
        for (int x = 0; x < mono.width(); ++x) {
            if (qGray(mono.pixel(x, y)) < 128) {
                tinted.setPixelColor(x, y, colour);
            }
        }
    }
    return tinted;
}
