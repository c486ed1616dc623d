/*
 * Builds the list and its two mark icons for windows that derive from it. The icons are made once
 * in the constructor; the derived window then calls CreateList, adds its own rows and calls
 * SetMark on them. SetMark stores the state in the row beside the icon, and RowTicked reads that
 * stored state back. Clicks reach the derived window through OnTap as a row index.
 */
#include "windows/marklist.h"

#include <QBitmap>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include "platform/qt/nightvision.h"
#include "platform/qt/qtbridge.h"

#include <algorithm>

namespace {

constexpr int IDB_CROSS = 147;
constexpr int IDB_TICK = 148;

// A list mark whose black pixels are transparent. At night the marks are
// red, each pixel as bright as its brightest part, so the green tick stays.
QIcon Mark(int nBitmapId) {
    QImage image = LoadBitmapResource(nBitmapId).convertToFormat(QImage::Format_RGB32);
    if (NightVision()) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Taking the red part alone would turn a pure green pixel black, and the mask
                // below would then make it vanish; the brightest part turns (0, 192, 0) into (192,
                // 0, 0). Black stays black, so the transparent area is unchanged.
                image.setPixel(x, y, qRgb(std::max({qRed(p), qGreen(p), qBlue(p)}), 0, 0));
            }
        }
    }
    const QPixmap picture = QPixmap::fromImage(image);
    QPixmap marked = picture;
    if (!picture.isNull()) {
        marked.setMask(picture.createMaskFromColor(Qt::black));
    }
    return QIcon(marked);
}

}  // namespace

// The marks take their night colours here only, so switching night vision later leaves those of an
// open window as they are.
CMarkListWindow::CMarkListWindow(int nClientWidth, int nClientHeight, const QString& title,
                                 QWidget* pParent)
    : CSideWindow(nClientWidth, nClientHeight, title, pParent),
      m_marks{Mark(IDB_TICK), Mark(IDB_CROSS)} {}

void CMarkListWindow::CreateList(int nControlId, const QRect& geometry,
                                 std::initializer_list<std::pair<const char*, int>> columns) {
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("list%1").arg(nControlId));
    m_pList->setGeometry(geometry);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setIconSize(QSize(10, 10));
    m_pList->setTextElideMode(Qt::ElideNone);  // a narrow column cuts the text, as it fits
    QFont font = m_pList->font();
    font.setPixelSize(11);
    m_pList->setFont(font);
    QPalette palette = m_pList->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Text, QColor(255, 0, 255));
    m_pList->setPalette(palette);
    m_pList->setColumnCount(static_cast<int>(columns.size()));
    QHeaderView* pHeader = m_pList->header();
    // A stretched last column or the style's own minimum width would override the widths worked
    // out below.
    pHeader->setStretchLastSection(false);
    pHeader->setMinimumSectionSize(1);
    // The columns share what the vertical scroll bar leaves of the list's
    // width, in the proportions given, so no horizontal bar is ever needed.
    int nTotal = 0;
    for (const auto& column : columns) {
        nTotal += column.second;
    }
    const int nRoom = geometry.width() - 2 * m_pList->frameWidth() -
                      m_pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pList);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int c = 0;
    int nGiven = 0;
    for (const auto& [header, width] : columns) {
        m_pList->headerItem()->setText(c, QString::fromLatin1(header));
        m_pList->headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        int nWidth = width;
        // Widths that fit are used as given. Otherwise, three columns of 100 in a room of 200 get
        // 66 and 66 by truncation, and the last takes the remaining 68, so the sum is exactly the
        // room.
        if (nTotal > nRoom && nTotal > 0) {
            nWidth = c + 1 == static_cast<int>(columns.size())
                         ? nRoom - nGiven
                         : static_cast<int>(static_cast<long long>(width) * nRoom / nTotal);
        }
        m_pList->setColumnWidth(c, nWidth);
        nGiven += nWidth;
        ++c;
    }
    connect(m_pList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* pItem) {
        if (pItem != nullptr) {
            OnTap(m_pList->indexOfTopLevelItem(pItem));
        }
    });
}

void CMarkListWindow::SetMark(QTreeWidgetItem* pRow, bool bShown) {
    pRow->setIcon(0, m_marks[bShown ? 0 : 1]);
    pRow->setData(0, Qt::UserRole, bShown);
}

bool CMarkListWindow::RowTicked(int nRow) const {
    // An index outside the list gives a null item, which reads as not ticked, as does a row that
    // was never marked.
    const QTreeWidgetItem* pRow = m_pList != nullptr ? m_pList->topLevelItem(nRow) : nullptr;
    return pRow != nullptr && pRow->data(0, Qt::UserRole).toBool();
}
