#include "windows/constellationdlg.h"

#include <QAction>
#include <QBitmap>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

#include "catalogue/catalogues.h"
#include "catalogue/constellationfile.h"
#include "platform/messagebox.h"
#include "platform/qt/qtbridge.h"

namespace {

constexpr int IDB_TOOLBAR = 142;
constexpr int IDB_CROSS = 147;
constexpr int IDB_TICK = 148;
constexpr int MARK_TICK = 0;
constexpr int MARK_CROSS = 1;

// A 10 x 10 list mark whose black pixels are transparent.
QIcon Mark(int nBitmapId) {
    const QPixmap picture = QPixmap::fromImage(LoadBitmapResource(nBitmapId));
    QPixmap marked = picture;
    if (!picture.isNull()) {
        marked.setMask(picture.createMaskFromColor(Qt::black));
    }
    return QIcon(marked);
}

QString Hemispheres(std::uint32_t flags) {
    QString text;
    if ((flags & CF_NORTH) != 0) {
        text += QLatin1Char('N');
    }
    if ((flags & CF_SOUTH) != 0) {
        text += QLatin1Char('S');
    }
    return text;
}

}  // namespace

CConstellationDlg::CConstellationDlg(int nClientWidth, int nClientHeight, QWidget* pParent)
    : CSideWindow(nClientWidth, nClientHeight, QStringLiteral("Dialog"), pParent) {
    m_marks[MARK_TICK] = Mark(IDB_TICK);
    m_marks[MARK_CROSS] = Mark(IDB_CROSS);
    QMenu* pView = CreateMenuBar(true);
    if (pView == nullptr ||
        !AddImageButtons(IDB_TOOLBAR, {ID_CON_ALL, ID_CON_NONE, ID_CON_NORTH, ID_CON_SOUTH,
                                       ID_CON_VISIBLE, ID_CON_ZODIAC})) {
        ShowMessageBox(L"Error Creating Menu Bar", nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
    if (pView != nullptr) {
        AddItem(pView, QStringLiteral("Names"), ID_CON_NAMES, true);
        AddItem(pView, QStringLiteral("Zodiac Symbols"), ID_CON_ZODIAC_SYMBOLS, true);
    }

    const int w = nClientWidth;
    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("list%1").arg(IDC_CONSTELLATION_LIST));
    m_pList->setGeometry(0, 0, w, nClientHeight);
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
    m_pList->setHeaderLabels({QStringLiteral("Short"), QStringLiteral("Full Name"),
                              QStringLiteral("NS"), QStringLiteral("V")});
    const int widths[4] = {w * 45 / 240, w * 130 / 240, w * 30 / 240, w * 20 / 240};
    m_pList->header()->setMinimumSectionSize(1);
    for (int c = 0; c < 4; ++c) {
        m_pList->setColumnWidth(c, widths[c]);
        m_pList->headerItem()->setTextAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_pList->header()->setStretchLastSection(false);
    connect(m_pList, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* pItem) { OnTap(pItem); });

    FillList();
    if (g_pConstellations != nullptr) {
        if (QAction* pItem = Item(ID_CON_NAMES)) {
            pItem->setChecked(g_pConstellations->m_bShowNames == 1);
        }
        if (QAction* pItem = Item(ID_CON_ZODIAC_SYMBOLS)) {
            pItem->setChecked(g_pConstellations->m_bShowZodiacSymbols == 1);
        }
    }
}

void CConstellationDlg::FillList() {
    m_pList->clear();
    char abbreviation[4] = {};
    const char* pName = nullptr;
    std::uint32_t flags = 0;
    bool bMore = g_pConstellations != nullptr &&
                 g_pConstellations->GetFirstConstellation(abbreviation, &pName, &flags);
    if (!bMore) {
        ShowMessageBox(L"Constellation Data not found.", nullptr, MB_OK | MB_ICONSTOP);
        return;
    }
    while (bMore) {
        auto* pRow = new QTreeWidgetItem(m_pList);
        SetMark(pRow, (flags & CF_SHOWN) != 0);
        pRow->setText(0, QString::fromLatin1(abbreviation));
        pRow->setText(1, QString::fromLatin1(pName != nullptr ? pName : ""));
        pRow->setText(2, Hemispheres(flags));
        pRow->setText(3, (flags & CF_ABOVE_HORIZON) != 0 ? QStringLiteral("V") : QString());
        bMore = g_pConstellations->GetNextConstellation(abbreviation, &pName, &flags);
    }
}

void CConstellationDlg::RefreshList() {
    if (g_pConstellations == nullptr) {
        return;
    }
    char abbreviation[4] = {};
    const char* pName = nullptr;
    std::uint32_t flags = 0;
    int nRow = 0;
    for (bool bMore = g_pConstellations->GetFirstConstellation(abbreviation, &pName, &flags);
         bMore && nRow < m_pList->topLevelItemCount();
         bMore = g_pConstellations->GetNextConstellation(abbreviation, &pName, &flags), ++nRow) {
        QTreeWidgetItem* pRow = m_pList->topLevelItem(nRow);
        SetMark(pRow, (flags & CF_SHOWN) != 0);
        pRow->setText(0, QString::fromLatin1(abbreviation));
    }
    m_pList->viewport()->update();
}

void CConstellationDlg::ToggleRow(int nRow) {
    QTreeWidgetItem* pRow = m_pList->topLevelItem(nRow);
    if (g_pConstellations == nullptr || pRow == nullptr) {
        return;  // a row the table does not have
    }
    SetMark(pRow, g_pConstellations->ToggleShown(nRow));
}

void CConstellationDlg::SetMark(QTreeWidgetItem* pRow, bool bShown) {
    pRow->setIcon(0, m_marks[bShown ? MARK_TICK : MARK_CROSS]);
    pRow->setData(0, Qt::UserRole, bShown);
}

void CConstellationDlg::OnTap(QTreeWidgetItem* pItem) {
    if (pItem != nullptr) {
        ToggleRow(m_pList->indexOfTopLevelItem(pItem));
    }
}

bool CConstellationDlg::RowTicked(int nRow) const {
    const QTreeWidgetItem* pRow = m_pList->topLevelItem(nRow);
    return pRow != nullptr && pRow->data(0, Qt::UserRole).toBool();
}

void CConstellationDlg::OnCommand(int nId) {
    if (g_pConstellations == nullptr) {
        return;
    }
    CConstellationFile& table = *g_pConstellations;
    switch (nId) {
        case ID_CON_ALL:
        case ID_CON_NONE:
            table.SetAllShown(nId == ID_CON_ALL);
            break;
        case ID_CON_NORTH:
            table.ToggleShownWhere(CF_NORTH);
            break;
        case ID_CON_SOUTH:
            table.ToggleShownWhere(CF_SOUTH);
            break;
        case ID_CON_VISIBLE:
            table.ToggleShownWhere(CF_ABOVE_HORIZON);
            break;
        case ID_CON_ZODIAC:
            for (const int nRow : ZODIAC_ROWS) {
                ToggleRow(nRow);
            }
            return;
        case ID_CON_NAMES:
        case ID_CON_ZODIAC_SYMBOLS: {
            unsigned char& bSwitch =
                nId == ID_CON_NAMES ? table.m_bShowNames : table.m_bShowZodiacSymbols;
            bSwitch = bSwitch != 0 ? 0 : 1;
            if (QAction* pItem = Item(nId)) {
                pItem->setChecked(bSwitch == 1);
            }
            return;
        }
        default:
            return;
    }
    RefreshList();
}
