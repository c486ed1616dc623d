#include "platform/qt/screenfit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// What a window manager's frame takes around a dialog: its borders and its
// title bar.
constexpr int FRAME_WIDTH = 8;
constexpr int FRAME_HEIGHT = 32;

}  // namespace

QSize DialogRoom(const QDialog& dialog) {
    const QScreen* pScreen = dialog.screen();
    if (pScreen == nullptr) {
        pScreen = QGuiApplication::primaryScreen();
    }
    if (pScreen == nullptr) {
        return {1 << 16, 1 << 16};
    }
    const QSize available = pScreen->availableGeometry().size();
    return {std::max(available.width() - FRAME_WIDTH, 1),
            std::max(available.height() - FRAME_HEIGHT, 1)};
}

int ExecFitting(QDialog& dialog) {
    return ExecFitting(dialog, DialogRoom(dialog));
}

int ExecFitting(QDialog& dialog, const QSize& room) {
    dialog.ensurePolished();
    const QSize wanted = dialog.sizeHint().expandedTo(dialog.minimumSizeHint());
    if (wanted.width() <= room.width() && wanted.height() <= room.height()) {
        return dialog.exec();
    }
    // The dialog as the content of a frame of the room's size, whose scroll
    // bars reach what the room cannot show; its own buttons end both.
    QWidget* pParent = dialog.parentWidget();
    const Qt::WindowFlags flags = dialog.windowFlags();
    QDialog frame(pParent);
    frame.setPalette(dialog.palette());  // its scroll bars in the dialog's colours
    frame.setWindowTitle(dialog.windowTitle());
    frame.setObjectName(QStringLiteral("screenFitFrame"));
    auto* pLayout = new QVBoxLayout(&frame);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pScroll = new QScrollArea(&frame);
    pScroll->setWidgetResizable(true);
    pLayout->addWidget(pScroll);
    dialog.setParent(nullptr, Qt::Widget);
    dialog.setMinimumSize(wanted);
    pScroll->setWidget(&dialog);
    dialog.show();
    QObject::connect(&dialog, &QDialog::finished, &frame, &QDialog::done);
    frame.resize(room.boundedTo(wanted + QSize(24, 24)));
    frame.exec();
    const int nResult = frame.result();
    pScroll->takeWidget();
    dialog.hide();
    dialog.setParent(pParent, flags);
    return nResult;
}
